// 10,000 incoming chat lines (message 0x1158) through the pane: each frame is decoded, its
// text cleaned, tested against a 500-word forbidden list, stored, recorded in the history and
// added to the pane. The reference in the same run is a plain substring scan (strstr) of the same
// 500 words over the same 10,000 raw texts.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "client/data/text_table.h"
#include "client/hero/hero.h"
#include "client/hud/chat_history.h"
#include "client/hud/chat_pane.h"
#include "client/net/messages/chat_messages.h"
#include "client/net/packet.h"
#include "client/state/config_record.h"
#include "engine/core/byte_order.h"
#include "engine/render/render_target.h"
#include "engine/ui/font_slots.h"
#include "platform/clock.h"
#include "platform/font.h"

namespace {

constexpr int kLines = 10000;
constexpr int kWords = 500;

struct IncomingLine {
    std::vector<uint8_t> frame;
    std::string text;  // for the reference scan
};

// The word sits at offset 8, the name at 12, and the text follows the name's terminator; the zero
// fill supplies both terminators. For "Speaker0" and the 51-byte first text that gives 12 + 8 + 1
// + 51 + 1 = 73 bytes, with the text at offset 21. The size is passed on as 16 bits, so a frame
// must stay below 65,536 bytes.
std::vector<uint8_t> chatFrame(uint32_t word, const std::string& name, const std::string& text) {
    // Made at its full size: GCC 12 at -O2 misreads a byte vector grown by insert as written
    // past its end.
    std::vector<uint8_t> f(12 + name.size() + 1 + text.size() + 1, 0);
    writeU32LE(f.data() + 8, word);
    std::copy(name.begin(), name.end(), f.begin() + 12);
    std::copy(text.begin(), text.end(), f.begin() + 12 + static_cast<std::ptrdiff_t>(name.size()) + 1);
    writePacketHead(f.data(), static_cast<uint16_t>(f.size()), 0x1158);
    return f;
}

// The global text tables and the render target are given bare pointers into these vectors, so the
// vectors must keep their storage while the fixture lives.
struct ChatBench {
    std::vector<uint16_t> screen = std::vector<uint16_t>(800 * 600, 0);
    std::vector<char*> messages = std::vector<char*>(2200, nullptr);
    std::vector<std::string> wordTexts;
    std::vector<char*> words;
    std::vector<IncomingLine> lines;

    ChatBench() {
        plat::useManualClock(1'000'000);
        selectPixelFormat(PIXFMT_RGB555);
        initRenderer();
        setRenderTarget(screen.data(), 800, 600);
        createFontSlot(0, 12, "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e", 0, 400);  // ＭＳ ゴシック
        g_textTables[kMessageSlot] = messages.data();
        s_loadTextData.m_counts[kMessageSlot] = static_cast<int32_t>(messages.size());
        for (int i = 0; i < kWords; ++i) wordTexts.push_back("badword" + std::to_string(i));
        // Pointers are taken only once all the strings exist: a later push_back could move the
        // strings and leave earlier pointers dangling.
        for (std::string& w : wordTexts) words.push_back(w.data());
        g_textTables[kForbiddenWordSlot] = words.data();
        s_loadTextData.m_counts[kForbiddenWordSlot] = kWords;
        s_screenWidth = 800;
        s_screenHeight = 600;
        s_clientConfig.chatOption23 = 1;
        // None of these texts holds a forbidden word, so the reference scan gets no early hit and
        // searches the full text for each of the 500 words.
        static const char* const kTexts[] = {
            "hello there, anyone up for the Mistfen run tonight?",
            "\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x83\x65\x83\x4c\x83\x58\x83\x67 mixed with ASCII 100% sure",
            "selling   three   ember   stones,  whisper me",
            "C:\\path\\like text and a long tail of ordinary words to wrap the pane line",
        };
        for (int i = 0; i < kLines; ++i) {
            // The test for 2 comes first: i = 4 gives type 2, i = 6 gives type 4, and i = 34,
            // which meets both tests, gives 2. The type is placed from bit 22 up, above eleven set
            // low bits, so type 2 makes the word 0x8007ff.
            const uint32_t type = static_cast<uint32_t>(i % 5 == 4 ? 2 : i % 7 == 6 ? 4 : 0);
            lines.push_back({chatFrame(type << 22 | 0x7ff, "Speaker" + std::to_string(i % 37), kTexts[i % 4]),
                             kTexts[i % 4]});
        }
    }
    // This body runs before the members are destroyed, so the tables and the renderer let go of
    // the vectors while they still exist.
    ~ChatBench() {
        resetChatPane();
        s_chatHistory.reset();
        g_textTables[kMessageSlot] = nullptr;
        s_loadTextData.m_counts[kMessageSlot] = 0;
        g_textTables[kForbiddenWordSlot] = nullptr;
        s_loadTextData.m_counts[kForbiddenWordSlot] = 0;
        s_clientConfig = ClientConfig{};
        freeFontSlots();
        plat::resetFonts();
        setRenderTarget(nullptr, 0, 0);
        plat::useSystemClock();
    }
    // Runs untimed before each pass, so that no pass starts with the lines of the one before.
    void setUp() {
        resetChatPane();
        s_chatHistory.reset();
        setUpChat();
        s_chatText.SetFont(0, 1);
    }
};

// Built on the first call and shared by both benchmarks; each calls it ahead of its loop, which
// keeps the construction out of the timings.
ChatBench& bench() {
    static ChatBench b;
    return b;
}

void BM_IncomingChatLines(benchmark::State& state) {
    ChatBench& b = bench();
    for (auto _ : state) {
        state.PauseTiming();
        b.setUp();
        state.ResumeTiming();
        for (const IncomingLine& l : b.lines) {
            ChatLineRecord r;
            if (decodeChatLine(l.frame.data(), r)) onChatMessage(r.word, r.name, r.text, 0);
        }
        benchmark::DoNotOptimize(s_chatLog.m_iCount);
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_IncomingChatLines)->Unit(benchmark::kMillisecond);

// One pass makes 10,000 x 500 = 5,000,000 strstr calls. Items are counted in lines, as in the
// other benchmark, so the two rates compare directly.
void BM_PlainSubstringScan(benchmark::State& state) {
    ChatBench& b = bench();
    for (auto _ : state) {
        int found = 0;
        for (const IncomingLine& l : b.lines)
            for (const char* w : b.words) found += std::strstr(l.text.c_str(), w) != nullptr;
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_PlainSubstringScan)->Unit(benchmark::kMillisecond);

}  // namespace
