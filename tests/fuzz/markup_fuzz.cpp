// Hostile text through the mark-up parser, the word wrapper and the widgets that take
// text from servers and data: the first byte picks the object's modes, the second the
// box width, the rest is the text. Lines must stay inside their buffers and never end
// inside a double-byte character; every cut copy must fit its buffer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/ui/button_group.h"
#include "engine/ui/font_slots.h"
#include "engine/ui/text.h"
#include "engine/core/text_bytes.h"
#include "engine/ui/text_lines.h"
#include "platform/font.h"
#include "platform/text_encoding.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

// True when the bytes are whole characters.
bool wholeCharacters(const char* s, size_t n) {
    size_t i = 0;
    while (i < n) i += plat::isLeadByte(static_cast<unsigned char>(s[i])) ? 2 : 1;
    return i == n;
}

void require(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    fuzzinput::prepareDrawing();
    static const bool fonts = [] {
        createFontSlot(0, 12, plat::kFixedCellFace, 0, 400);
        createFontSlot(0, 13, plat::kFixedCellFace, 1, 700);
        return true;
    }();
    (void)fonts;
    const uint8_t modes = data[0];
    const int width = 1 + data[1] % 120;
    std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
    text = text.substr(0, std::min(text.find('\0'), static_cast<size_t>(4000)));

    cTEXT t;
    t.SetFont(0, 1);
    t.m_bBarBreaks = modes & 1;
    t.m_bColourOnly = (modes >> 1) & 1;
    t.m_bColourTags = (modes >> 2) & 1;
    t.m_bMarkup = (modes >> 3) & 1 ? 0 : 1;

    const int length = static_cast<int>(text.size());
    const int tags = t.FindBreak(text.c_str(), length) >= 0;
    char line[kMaxLineBytes + 1];
    int lines = 0;
    for (int pos = 0; pos < length && lines < 2000; ++lines) {
        int w = 0;
        const int next = t.NextLine(width, text.c_str(), length, pos, line, &w, tags);
        const size_t n = std::strlen(line);
        require(n <= kMaxLineBytes && next <= length);
        if (n == 0 || next <= pos) break;
        require(wholeCharacters(text.c_str() + pos, static_cast<size_t>(next - pos)));
        pos = next;
    }
    t.GetWidth(text.c_str());
    t.GetMaxLineWidth(text.c_str());
    t.GetHeight(width, text.c_str());
    t.CountLines(width, text.c_str(), modes >> 7);
    t.Print(1, 1, 0xFFFFFF, "%s", text.c_str());
    t.PrintClip(0, 0, width, 60, modes >> 6, 0xFFFFFF, "%s", text.c_str());
    t.PrintBox(0, 0, width, 60, 0, 0x00FF00, modes >> 5 & 3, "%s", text.c_str());
    t.PrintBoxBalanced(0, 0, width, 60, 0, 0x00FF00, 1, text.c_str());
    t.PrintSelection(0, 10, data[1] % 7, data[0] % 11, 0xFFFFFF, text.c_str());

    // Cut copies into the widgets' fixed buffers.
    char small[17];
    copyTextDbcs(small, text.c_str(), sizeof small);
    require(std::strlen(small) < sizeof small && wholeCharacters(small, std::strlen(small)));
    char replaced[146];
    replaceText(replaced, text.c_str(), "<b", "[b", sizeof replaced);
    require(std::strlen(replaced) < sizeof replaced);

    cTEXTLINES pane;
    pane.InitSimple({0, 0, width, 40}, &t, 4, 24);
    for (int i = 0; i < 6; ++i) pane.AddLine(0xFFFFFF, text.c_str() + std::min(length, i * 3), 1);
    require(std::strlen(pane.GetLastColumn(0)) < 24);
    pane.Draw();
    pane.HitTest(width / 2, 10);

    cBUTTONGROUP group;
    group.InitPlain(1, 0, data[1] & 1);
    group.AddTextItem(text.c_str(), 1, 0, 0, width, 16, text.c_str());
    require(std::strlen(group.m_pEntries[0].m_szCaption) < kButtonCaptionSize);
    group.Draw();
    return 0;
}
