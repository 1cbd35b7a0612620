// Word wrap, box layout and measuring of text objects.
#include <algorithm>
#include <climits>
#include <cstring>

#include "engine/ui/text.h"
#include "engine/core/error_box.h"
#include "engine/core/text_bytes.h"
#include "platform/text_encoding.h"

namespace {

inline int charLen(const char* t, int i, int len) {
    return plat::isLeadByte(static_cast<unsigned char>(t[i])) && i + 1 < len ? 2 : 1;
}
inline bool isWordByte(unsigned char c) {
    return c == '.' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// What layout may change and must give back: fonts, colours and spacing.
struct DrawState {
    uint16_t slot;
    FontDesc desc;
    uint32_t textColour, bkColour;
    int32_t inverse, bkMode, lineSpacing;

    explicit DrawState(const cTEXT& t)
        : slot(t.m_iSlot), desc(t.m_fontDesc), textColour(t.m_textColour), bkColour(t.m_bkColour),
          inverse(t.m_bInverse), bkMode(t.m_iBkMode), lineSpacing(t.m_iLineSpacing) {}

    // Tags met during layout can rebuild the object's own font, so it is created again, but only
    // when its description no longer matches the saved one. Such an object goes back to
    // kOwnFontSlot, others to the saved slot.
    void restore(cTEXT& t) const {
        if (t.m_hOwnFont && std::memcmp(&t.m_fontDesc, &desc, sizeof desc) != 0) t.CreateFontFromDesc(desc);
        t.m_iSlot = t.m_hOwnFont ? kOwnFontSlot : slot;
        t.m_fontDesc = desc;
        t.m_textColour = textColour;
        t.m_bkColour = bkColour;
        t.m_bInverse = inverse;
        t.m_iBkMode = bkMode;
        t.m_iLineSpacing = lineSpacing;
    }
};

bool isBreakByte(const cTEXT& t, char c) { return c == '\r' || c == '\n' || (t.m_bBarBreaks && c == '|'); }

}  // namespace

// Returns how many bytes to give back so that a line does not end inside a word; breakIndex is the
// first byte that did not fit. In "the quick" with breakIndex 6 the last non-word byte is the
// space at 3, so 6 - 1 - 3 = 2 and "qu" moves down with the rest. The result is 0 when the byte at
// breakIndex is no word byte or when no usable gap comes before it, so an overlong word is cut at
// the width.
int cTEXT::WordBackoff(const char* text, int breakIndex) const {
    if (breakIndex < 2) return 0;
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    if (!isWordByte(s[breakIndex])) return 0;
    // Walk forward so that trail bytes of double-byte characters never count as letters.
    int lastNonWord = -1;
    bool prevWord = false;
    for (int i = 0; i < breakIndex;) {
        const int n = plat::isLeadByte(s[i]) ? 2 : 1;
        const bool word = n == 1 && isWordByte(s[i]);
        if (!word) lastNonWord = i + n - 1;
        prevWord = word;
        i += n;
    }
    if (!prevWord || lastNonWord < 1) return 0;
    return breakIndex - 1 - lastNonWord;
}

// Applies each tag for real to learn where it ends, which is why the state is saved and put back
// even though the method is const. Breaks and spaces pass as well, and an empty range gives true.
int cTEXT::IsOnlyTags(const char* text, int length) const {
    cTEXT& self = const_cast<cTEXT&>(*this);
    const DrawState saved(self);
    int pos = 0;
    bool only = true;
    while (pos < length) {
        if (text[pos] == ' ') {
            ++pos;
            continue;
        }
        int p = pos;
        if (self.ApplyTagForLayout(text, length, p) == 0) {
            only = false;
            break;
        }
        pos = p;
    }
    saved.restore(self);
    return only;
}

// Works in two passes. The loop walks from tag to tag, applying each so that the text after it is
// measured in the right font, until the width is used up or a break comes. Then the state is put
// back and, unless a break already fixed the width, DrawRun measures the finished line. The state
// is restored at the end because the caller runs the same tags again when it draws.
int cTEXT::NextLine(int width, const char* text, int length, int pos, char* line, int* lineWidth, int tags) {
    const DrawState saved(*this);
    const bool paragraphStart = pos == 0 || text[pos - 1] == '\r' || text[pos - 1] == '\n' ||
                                (m_bBarBreaks && text[pos - 1] == '|' && !isTrailByteAt(text, pos - 1));
    int penX = 0;
    int lineStart = pos;  // where the word back-off looks from
    // A continuation line never starts with a space, also when tags stand before the spaces:
    // the bytes before each run of dropped spaces are kept here, the line goes on from body.
    char kept[kMaxLineBytes];
    int keptLength = 0;
    int body = pos;
    bool brokeLine = false;
    int breakPenX = 0;
    while (pos < length) {
        // The length test keeps keptLength below kMaxLineBytes, so the copy fits and the break
        // branch still has room for its break byte. A 3-byte tag followed by two spaces leaves 3
        // bytes in kept and moves body on by 5.
        if (penX == 0 && !paragraphStart && text[pos] == ' ' && keptLength + (pos - body) < kMaxLineBytes) {
            std::memcpy(kept + keptLength, text + body, static_cast<size_t>(pos - body));
            keptLength += pos - body;
            while (pos < length && text[pos] == ' ') ++pos;
            body = pos;
            if (keptLength == 0) lineStart = pos;
            continue;
        }
        if (tags) {
            int p = pos;
            const int r = ApplyTagForLayout(text, length, p);
            if (r == 2) {  // a break ends the line after it
                int spacesStart = pos;
                while (spacesStart > body && text[spacesStart - 1] == ' ') --spacesStart;
                penX -= PieceExtent(text + spacesStart, pos - spacesStart);
                // The line is its bytes without those spaces, ended by one break byte.
                std::memcpy(line, kept, static_cast<size_t>(keptLength));
                int n = charBoundary(text + body, std::min(spacesStart - body, kMaxLineBytes - 1 - keptLength));
                std::memcpy(line + keptLength, text + body, static_cast<size_t>(n));
                n += keptLength;
                // A two-byte break that starts with '\r' is stored as '\n', so a stored '\r' means
                // a lone one, which LayoutLoop spaces differently.
                line[n++] = text[pos] == '\r' && p - pos == 2 ? '\n' : text[pos];
                line[n] = 0;
                m_iLayoutStopEnd = p;
                breakPenX = std::max(0, penX);
                brokeLine = true;
                pos = p;
                break;
            }
            if (r == 1) {
                m_iLayoutStopEnd = p;
                pos = p;
                continue;
            }
        }
        // With a width of 0 nothing fits and the line stays empty; LayoutLoop sees its length of 0
        // and stops instead of looping on the same position.
        int fit = measureFit(text + pos, length - pos, width - penX);
        if (fit < 1) break;
        if (pos + fit < length) {
            // The search starts at lineStart, not at pos, because the word may have begun before a
            // tag. If it reaches back to pos or further, back is not below fit and the whole fit
            // stays, since the bytes before pos are already on the line.
            const int back = WordBackoff(text + lineStart, pos - lineStart + fit);
            if (back > 0 && back < fit) fit -= back;
        }
        if (tags) {
            const int first = charLen(text, pos, length);
            int idx = FindBreak(text + pos, fit);
            // Index 0 means the character at pos looks like a tag but was refused above, so it is
            // taken as text and the search goes on behind it.
            if (idx == 0) {
                idx = first < fit ? FindBreak(text + pos + first, fit - first) : -1;
                if (idx >= 0) idx += first;
            }
            if (idx > 0) {
                penX += PieceExtent(text + pos, idx);
                pos += idx;
                continue;
            }
            // A tag right after a full line still belongs to it: the whole fit is taken and
            // the tag applied here, so the line is measured and spaced in the tag's font.
            if (pos + fit < length && text[pos + fit] == '<') {
                penX += PieceExtent(text + pos, fit);
                pos += fit;
                continue;
            }
        }
        pos += fit;
        break;
    }
    saved.restore(*this);
    if (brokeLine) {
        *lineWidth = breakPenX;
        return pos;
    }
    int n = pos - body;
    // The line buffer can run out before the width does. The position then moves back to the end
    // of what is copied, and the rest goes to the next line.
    if (keptLength + n > kMaxLineBytes) {
        n = charBoundary(text + body, kMaxLineBytes - keptLength);
        pos = body + n;
    }
    while (n > 0 && text[body + n - 1] == ' ') --n;
    std::memcpy(line, kept, static_cast<size_t>(keptLength));
    std::memcpy(line + keptLength, text + body, static_cast<size_t>(n));
    n += keptLength;
    line[n] = 0;
    *lineWidth = DrawRun(0, 0, line, n, tags, 0);
    saved.restore(*this);
    return pos;
}

// A count that would split a double-byte character is lowered, 5 becoming 4, but a count of 1 is
// raised to 2: NextLine takes 0 to mean that nothing fits, and the layout would stop there.
int cTEXT::measureFit(const char* text, int length, int width) const {
    InstantLogScope trace;
    if (width <= 0 || length <= 0) return 0;
    int n = plat::fitBytes(GetFontHandle(), text, length, width, m_iCharSpacing);
    // A count never ends between a lead byte and its trail byte.
    if (n > 0 && isTrailByteAt(text, n)) n = n >= 2 ? n - 1 : 2;
    return n;
}

// Cuts the line where a word follows a space and draws the pieces with the spare width shared
// among the gaps, odd pixels going to the first ones: width 200, line width 190 and 4 words leave
// 10 for 3 gaps, so 4, 3 and 3. Tags are not counted as words, but the pieces include them so that
// DrawRun applies them.
void cTEXT::DrawJustified(int x, int y, int width, const char* line, int length, int lineWidth, int tags) {
    int starts[kMaxLineBytes + 1];
    int words = 0;
    bool afterSpace = true;
    for (int i = 0; i < length;) {
        const int tagEnd = tags ? TagEnd(line, length, i) : -1;
        if (tagEnd > i) {
            i = tagEnd;
            continue;
        }
        if (line[i] == ' ') {
            afterSpace = true;
            ++i;
            continue;
        }
        if (afterSpace) starts[words++] = i;
        afterSpace = false;
        i += charLen(line, i, length);
    }
    if (words < 2) {
        DrawRun(x, y, line, length, tags, 1);
        return;
    }
    starts[0] = 0;
    const int extra = std::max(0, width - lineWidth);
    const int gaps = words - 1;
    int pen = x;
    for (int k = 0; k < words; ++k) {
        const int s = starts[k], e = k + 1 < words ? starts[k + 1] : length;
        pen = DrawRun(pen, y, line + s, e - s, tags, 1);
        if (k < gaps) pen += extra / gaps + (k < extra % gaps ? 1 : 0);
    }
}

// Cuts the text with NextLine, runs the lines through DrawRun or DrawJustified and moves penY
// down. Text above firstLine still goes through DrawRun without drawing, because its tags act on
// the lines that follow, but it adds no height.
cTEXT::LayoutResult cTEXT::LayoutLoop(int x, int y, int width, int height, int firstLine, const char* text,
                                      int centred, bool draw, bool limitHeight) {
    LayoutResult result{y, 0};
    const int length = static_cast<int>(std::strlen(text));
    const int tags = FindBreak(text, length) >= 0;
    const int savedInverse = m_bInverse, savedBkMode = m_iBkMode;
    const uint16_t startSlot = m_iSlot;
    m_bLayoutCentred = centred;
    m_iLayoutStopEnd = -1;
    int penY = y;
    int lineIndex = 0;
    bool previousBreak = false;
    int pos = 0;
    char line[kMaxLineBytes + 1];
    while (pos < length) {
        int lineWidth = 0;
        const int next = NextLine(width, text, length, pos, line, &lineWidth, tags);
        int n = static_cast<int>(std::strlen(line));
        if (n == 0 || next <= pos) break;
        ++result.lines;
        pos = next;
        const bool visible = lineIndex >= firstLine;
        const char last = line[n - 1];
        const bool endsInBreak = isBreakByte(*this, last);
        if (!endsInBreak) {
            // A line that wrapped exactly at a break does not make an empty line.
            if (m_bBarBreaks && pos < length && text[pos] == '|') {
                ++pos;
            } else {
                if (pos < length && text[pos] == '\r') ++pos;
                if (pos < length && text[pos] == '\n') ++pos;
            }
        }
        const int offset = centred ? (width - lineWidth) / 2 : 0;
        bool blank = false, justify = false;
        int drawn = n;
        if (last == '\r') {
            --drawn;
            if (drawn > 0 && line[drawn - 1] == '\n') --drawn;
            blank = IsOnlyTags(line, drawn);
        } else if (endsInBreak) {
            --drawn;
            if (previousBreak) blank = IsOnlyTags(line, drawn);
            previousBreak = true;
        } else if (!m_bBarBreaks) {
            previousBreak = false;
            justify = !(lineWidth == width || pos >= length || centred || !m_bJustify);
        }
        if (justify) {
            if (visible && draw) DrawJustified(x, penY, width, line, drawn, lineWidth, tags);
            else DrawRun(x, penY, line, drawn, tags, 0);
            if (visible) penY += Pitch();
        } else if (drawn == 0) {
            if (visible) penY += m_iEmptyLineHeight;
        } else {
            const int start = x + offset;
            const int end = DrawRun(start, penY, line, drawn, tags, visible && draw);
            // A line of tags alone does not move the pen and adds no pitch. Pitch is read after
            // the run, so a size or spacing tag inside the line already counts for that line.
            if (visible && end > start) penY += Pitch();
            if (visible && blank) penY += m_iEmptyLineHeight;
        }
        // Stops when another line would not fit. With height 50, font height 16 and spacing 2, the
        // first line leaves 18 + 16 = 34, which fits; the second leaves 36 + 16 = 52, so the
        // layout ends after two lines.
        if (limitHeight && penY + m_iFontHeight - y > height) break;
        ++lineIndex;
    }
    // A text that ends in a break or a tag counts one line more: "a\n" is laid out as one line,
    // m_iLayoutStopEnd equals the length of 2, and the result is 2.
    if (m_iLayoutStopEnd == length && length > 0) ++result.lines;
    m_bInverse = savedInverse;
    m_iBkMode = savedBkMode;
    m_bLayoutCentred = 0;
    m_iLineSpacing = m_iDefaultLineSpacing;
    if (!m_hOwnFont) m_iSlot = startSlot;
    result.penY = penY;
    return result;
}

void cTEXT::DrawBox(int x, int y, int width, int height, int firstLine, uint32_t colour, const char* text,
                    int centred) {
    if (m_bInverse) {
        m_bkColour = colour;
        m_textColour = 0xFFFFFF ^ colour;
    } else {
        m_textColour = colour;
    }
    m_defaultColour = colour;
    LayoutLoop(x, y, width, height, firstLine, text, centred, true, true);
}

int cTEXT::GetWidth(const char* text) {
    if (!text) return 0;
    AcquireDC();
    const DrawState saved(*this);
    const int length = static_cast<int>(std::strlen(text));
    const int width = DrawRun(0, 0, text, length, FindBreak(text, length) >= 0, 0);
    saved.restore(*this);
    ReleaseDC();
    return width;
}

int cTEXT::GetMaxLineWidth(const char* text) {
    if (!text) return 0;
    int widest = 0;
    const int length = static_cast<int>(std::strlen(text));
    char piece[1024];
    int start = 0;
    for (int i = 0; i <= length;) {
        if (i == length || isBreakByte(*this, text[i])) {
            const int n = charBoundary(text + start, std::min(i - start, static_cast<int>(sizeof piece) - 1));
            std::memcpy(piece, text + start, static_cast<size_t>(n));
            piece[n] = 0;
            widest = std::max(widest, GetWidth(piece));
            start = i + 1;
            ++i;
            continue;
        }
        // Stepping by whole characters keeps a Shift-JIS trail byte of value 0x7C from being taken
        // for the bar.
        i += charLen(text, i, length);
    }
    return widest;
}

int cTEXT::GetHeight(int width, const char* text) {
    if (!text) return -m_iDefaultLineSpacing;
    AcquireDC();
    const DrawState saved(*this);
    const LayoutResult r = LayoutLoop(0, 0, width, INT_MAX, 0, text, 0, false, false);
    saved.restore(*this);
    ReleaseDC();
    // Takes off the spacing below the last line: three lines of height 16 with spacing 2 end at 54
    // and give 52. The spacing is read after the restore because LayoutLoop leaves the default in
    // its place.
    return r.penY - m_iLineSpacing;
}

int cTEXT::CountLines(int width, const char* text, int centred) {
    if (!text) return 0;
    AcquireDC();
    const DrawState saved(*this);
    const LayoutResult r = LayoutLoop(0, 0, width, INT_MAX, 0, text, centred, false, false);
    saved.restore(*this);
    ReleaseDC();
    return r.lines;
}
