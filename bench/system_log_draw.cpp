// The HUD's text surfaces of one play frame: a full system log (nine coloured lines of
// mixed Japanese and ASCII with mark-up, on its backing box), a two-line notice banner on
// its bar, and both boost timers with the bonus line, drawn into an 800x600 RGB555 frame.
// The reference in the same run is a memcpy of that whole frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/frame_copy.h"
#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/hero/hero.h"
#include "client/hud/boost_timers.h"
#include "client/hud/notice_banner.h"
#include "client/hud/system_log.h"
#include "client/state/boost_seconds.h"
#include "client/state/config_record.h"
#include "engine/render/render_target.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/font_slots.h"
#include "engine/ui/text.h"
#include "platform/clock.h"
#include "platform/font.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_sprites.h"

namespace {

constexpr int kScreenW = 800, kScreenH = 600;

// Sets up the global state that the three HUD parts draw from. Several globals point into its
// members (the frame, the texts, the message table), so the object must live as long as anything
// draws.
struct HudText {
    std::vector<uint16_t> screen = std::vector<uint16_t>(kScreenW * kScreenH, 0);
    std::vector<uint16_t> copy = std::vector<uint16_t>(kScreenW * kScreenH, 0);
    std::vector<char*> messages = std::vector<char*>(2200, nullptr);
    std::string bonusB = "Drop +%d%% ", bonusA = "Experience +%d%%";
    cTEXT logText, bannerText, boldText;
    testkit::TempDir dir;
    bool ok = false;

    HudText() {
        // Nothing here moves the manual clock on, so the banner and the log see the same time in
        // every pass.
        plat::useManualClock(1'000'000);
        selectPixelFormat(PIXFMT_RGB555);
        initRenderer();
        setRenderTarget(screen.data(), kScreenW, kScreenH);
        const char* face = "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e";  // ＭＳ ゴシック
        // The fourth argument numbers the font slots 0, 1 and 2, which the SetFont calls below
        // select. The slots are created first.
        createFontSlot(0, 12, face, 0, 400);
        createFontSlot(0, 14, face, 1, 700);
        createFontSlot(0, 13, face, 2, 700);
        logText.SetFont(0, 1);
        bannerText.SetFont(1, 1);
        boldText.SetFont(2, 1);
        // Only frames 85 to 89 get real sizes; the others are 1 x 1 fillers that keep the indices
        // right.
        std::vector<testkit::SolidFrame> frames(90, testkit::SolidFrame{1, 1, 0});
        frames[85] = frames[87] = {12, 50, 0x0C4A};
        frames[86] = {800, 50, 0x0C4A};
        frames[88] = frames[89] = {120, 18, 0x1084};
        ok = testkit::loadSolidSprite(s_interface2Sprite, dir.file("interface2.sd"), frames) == 1;
        // The table holds plain pointers into the two strings, so these must not be reallocated
        // while it is installed.
        messages[1697] = bonusB.data();
        messages[1698] = bonusA.data();
        g_textTables[kMessageSlot] = messages.data();
        // The count goes in with the table; at 2200 it covers both ids, 1697 and 1698.
        s_loadTextData.m_counts[kMessageSlot] = static_cast<int32_t>(messages.size());
        s_screenWidth = kScreenW;
        s_screenHeight = kScreenH;

        setUpSystemLog(0, &logText);
        const std::string line =
            "<c:LTCYAN>[System]<n> \x93\xfa\x96\x7b\x8c\xea\x82\xcc\x83\x65\x83\x4c\x83\x58\x83\x67 "
            "<c:255,200,0>Gold +1,250<n> \x8a\xbf\x8e\x9a\x82\xc6\x82\xa9\x82\xc8 received";
        // The text goes in through %s, so it is not itself read as a format, and the number makes
        // each line different.
        for (int i = 0; i < kSystemLogLines; ++i) printSystemMessage(0xFFFFFF, "%s %d", line.c_str(), i);
        setUpNoticeBanner(&bannerText);
        showNoticeBanner("A world boss has appeared near Mistfen!\n\x93\xfa\x96\x7b\x8c\xea notice", 30, 0, -1, -1);
        setUpBoostTimers(&logText, &boldText);
        // 3725 seconds is 1 hour, 2 minutes and 5 seconds, while the other timer is under a
        // minute.
        s_hero.m_boost200Seconds = 3725;
        s_boostSeconds[kBoost400] = 59;
        s_hero.m_modTimedBonusA = StatModifier{5, kNoOverride, 10, 60, 0};
        s_hero.m_modTimedBonusB = StatModifier{0, 50, 0, 60, 0};
    }
    // The HUD parts are reset before the fonts, the message table and the render target they use
    // are taken away. The globals outlive this object, so their pointers into it are cleared here.
    ~HudText() {
        resetSystemLog();
        resetNoticeBanner();
        resetBoostTimers();
        resetBoostSeconds();
        resetHero();
        s_interface2Sprite.Release();
        g_textTables[kMessageSlot] = nullptr;
        s_loadTextData.m_counts[kMessageSlot] = 0;
        freeFontSlots();
        plat::resetFonts();  // hands fontconfig's caches back before the leak check at exit
        setRenderTarget(nullptr, 0, 0);
        plat::useSystemClock();
    }
    // Where the parts overlap, the later one covers the earlier, so the banner ends up on top.
    void draw() {
        drawSystemLog();
        drawBoostTimers();
        drawNoticeBanner();
    }
};

HudText& hud() {
    static HudText h;
    return h;
}

void BM_SystemLogBannerAndBoostTimers(benchmark::State& state) {
    HudText& h = hud();
    if (!h.ok) {
        state.SkipWithError("the interface sprite set could not be written");
        return;
    }
    h.draw();  // glyphs rasterised once, before timing
    for (auto _ : state) {
        h.draw();
        benchmark::DoNotOptimize(h.screen.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SystemLogBannerAndBoostTimers)->Unit(benchmark::kMicrosecond);

// Calling hud() builds the scene if this benchmark runs alone. One copy moves 800 x 600 x 2 =
// 960,000 bytes.
void BM_FrameMemcpy(benchmark::State& state) { runBackBufferCopy(state, hud().screen, hud().copy); }
BENCHMARK(BM_FrameMemcpy)->Unit(benchmark::kMicrosecond);

}  // namespace
