// A screen of chat text drawn per frame: 30 lines of 60 mixed-width characters (kanji,
// kana, half-width katakana and ASCII) with colour and bold mark-up, through a text object
// on the Japanese face at 12 pixels with its drop shadow, into an 800x600 RGB555 screen.
// The reference in the same run is a memcpy of the pixels the lines cover (each line's
// width by its pitch), the data movement a pre-rendered line cache could not avoid.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/render/render_target.h"
#include "engine/ui/font_slots.h"
#include "engine/ui/text.h"
#include "platform/font.h"

namespace {

constexpr int kScreenW = 800, kScreenH = 600, kLines = 30;

struct Chat {
    std::vector<uint16_t> screen = std::vector<uint16_t>(kScreenW * kScreenH, 0);
    std::vector<uint16_t> source = std::vector<uint16_t>(kScreenW * kScreenH, 0x1234);
    std::vector<std::string> lines;
    std::vector<int> widths;
    cTEXT text;
    long coveredPixels = 0;

    Chat() {
        selectPixelFormat(PIXFMT_RGB555);
        initRenderer();
        setRenderTarget(screen.data(), kScreenW, kScreenH);
        const char* face = "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e";  // ＭＳ ゴシック
        createFontSlot(0, 12, face, 0, 400);
        createFontSlot(0, 13, face, 1, 700);
        text.SetFont(0, 1);
        // 60 characters: 20 double-byte, 6 half-width katakana, 34 ASCII.
        const std::string body =
            "<c:LTCYAN>[Guild]<n> <b>Kaede<b>: \x93\xfa\x96\x7b\x8c\xea\x82\xcc\x83\x65\x83\x4c\x83\x58\x83\x67"
            "\x82\xf0 <c:255,200,0>draw\x82\xb7\x82\xe9<n> test \xba\xc5\xc0\xb6\xc5\xb2 line "
            "\x8a\xbf\x8e\x9a\x82\xc6\x82\xa9\x82\xc8\x82\xc6 ok!";  // 日本語のテキストを draw する ｺﾅﾀｶﾅｲ 漢字とかなと
        for (int i = 0; i < kLines; ++i) {
            lines.push_back(body);
            const int w = text.GetWidth(body.c_str());
            widths.push_back(w);
            coveredPixels += static_cast<long>(w) * text.Pitch();
        }
        text.Print(0, 0, 0xFFFFFF, "%s", body.c_str());  // glyphs rasterised once, before timing
    }
    ~Chat() {
        freeFontSlots();
        plat::resetFonts();  // hands fontconfig's caches back before the leak check at exit
        setRenderTarget(nullptr, 0, 0);
    }
};

Chat& chat() {
    static Chat c;
    return c;
}

void BM_ChatScreen(benchmark::State& state) {
    Chat& c = chat();
    for (auto _ : state) {
        for (int i = 0; i < kLines; ++i) c.text.Print(8, 8 + i * c.text.Pitch(), 0xFFFFFF, "%s", c.lines[i].c_str());
        benchmark::DoNotOptimize(c.screen.data());
        benchmark::ClobberMemory();
    }
    state.counters["px"] = static_cast<double>(c.coveredPixels);
}
BENCHMARK(BM_ChatScreen)->Unit(benchmark::kMicrosecond);

void BM_CoveredMemcpy(benchmark::State& state) {
    Chat& c = chat();
    const int pitch = c.text.Pitch();
    for (auto _ : state) {
        for (int i = 0; i < kLines; ++i) {
            for (int row = 0; row < pitch; ++row) {
                const size_t at = static_cast<size_t>(8 + i * pitch + row) * kScreenW + 8;
                std::memcpy(c.screen.data() + at, c.source.data() + at, static_cast<size_t>(c.widths[i]) * 2);
            }
        }
        benchmark::DoNotOptimize(c.screen.data());
        benchmark::ClobberMemory();
    }
    state.counters["px"] = static_cast<double>(c.coveredPixels);
}
BENCHMARK(BM_CoveredMemcpy)->Unit(benchmark::kMicrosecond);

}  // namespace
