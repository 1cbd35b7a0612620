// One frame of the status window on the large screen (1219 x 897, RGB555) for each of its six
// tabs, from the demo window's layouts written by the testkit: the darkened body, the frame's
// images, tab strip and close button, and the tab's page (the character page with all its
// texts, marker and stat buttons; the title page; the detail pages' rows).
// The reference in the same run is a memcpy of the window's 367 x 600 pixels. Sprites are
// one-colour frames at the demo set's sizes; text is drawn in a real face.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "client/hero/hero.h"
#include "client/hud/status_detail_pages.h"
#include "client/hud/status_title_page.h"
#include "client/hud/status_window.h"
#include "client/state/config_record.h"
#include "client/state/hero.h"
#include "engine/render/render_target.h"
#include "engine/ui/font_slots.h"
#include "engine/ui/text.h"
#include "platform/clock.h"
#include "platform/font.h"
#include "testkit/layout_writers.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_sprites.h"

namespace {

constexpr int kScreenW = 1219, kScreenH = 897;

struct WindowFrame {
    std::vector<uint16_t> screen = std::vector<uint16_t>(static_cast<size_t>(kScreenW) * kScreenH, 0);
    std::vector<uint16_t> copy = screen;
    testkit::TempDir dir;
    std::unique_ptr<testkit::ScopedCurrentDir> cwd;
    cTEXT text;
    bool ok = false;

    WindowFrame() {
        plat::useManualClock(1'000'000);
        selectPixelFormat(PIXFMT_RGB555);
        initRenderer();
        setRenderTarget(screen.data(), kScreenW, kScreenH);
        createFontSlot(0, 12, "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e", 0, 400);  // MS Gothic
        text.SetFont(0, 1);
        cwd = std::make_unique<testkit::ScopedCurrentDir>(dir.path());
        using namespace testkit;
        std::vector<SolidFrame> frames(kStatusFrameCount, SolidFrame{4, 4, 0x2108});
        frames[kStatusTitleFrame] = {367, 19, 0x2529};
        frames[kStatusBorderFrame] = {367, 600, 0x1084};
        frames[kStatusBottomFrame] = {361, 95, 0x0C63};
        for (int i = 0; i < 18; ++i) frames[static_cast<size_t>(kStatusFirstTabFrame + i)] = {59, 20, 0x2529};
        frames[kStatusCloseFrame] = frames[kStatusCloseFrame + 1] = {18, 17, 0x5000};
        frames[kStatusHeaderFrame] = {345, 18, 0x1CE7};
        for (int i = 0; i < 3; ++i) frames[static_cast<size_t>(kStatusPlusFrame + i)] = {14, 15, 0x0320};
        frames[kStatusThinLineFrame] = {340, 2, 0x6F7B};
        frames[kStatusCellFrame] = {72, 26, 0x14A5};
        frames[kStatusAlignmentBarFrame] = {196, 8, 0x4210};
        for (int i = 0; i < 6; ++i) frames[static_cast<size_t>(kStatusFirstResistFrame + i)] = {52, 14, 0x2D6B};
        for (int a = 0; a <= 20; ++a) frames[static_cast<size_t>(kStatusFirstMarkerFrame + a)] = {7, 10, 0x7C00};
        frames[kStatusRowFrame] = {290, 22, 0x0842};
        dir.write("data/interface/game/.keep", "");
        cSPRITE loaded;
        ok = loadSolidSprite(loaded, dir.file("data/interface/game/IntegratedUI.sd"), frames) == 1 &&
             writeDemoStatusFiles(dir.path());

        resetHero();
        std::snprintf(s_hero.m_name, sizeof s_hero.m_name, "%s", "Wanderer");
        s_hero.m_level = 340;
        s_hero.m_exp = 123456789;
        s_hero.m_hp = 1234567;
        s_hero.m_mp = 45600;
        s_hero.m_freeStatPoints = 25;
        s_hero.m_alignment = 37;
        s_screenWidth = kScreenW;
        s_screenHeight = kScreenH;
        setUpIntegratedStatus(&text);
        installStatusTitlePage();
        installStatusDetailPages();
        resetIntegratedStatus();
        openIntegratedStatus();
        ok = ok && isIntegratedStatusOpen();
    }
    ~WindowFrame() {
        resetIntegratedStatus();
        setUpIntegratedStatus(nullptr);
        resetHero();
        cwd.reset();
        freeFontSlots();
        plat::resetFonts();
        setRenderTarget(nullptr, 0, 0);
        plat::useSystemClock();
    }
};

WindowFrame& scene() {
    static WindowFrame f;
    return f;
}

void BM_StatusWindowTab(benchmark::State& state) {
    WindowFrame& f = scene();
    if (!f.ok) {
        state.SkipWithError("the window's files or sprites did not load");
        return;
    }
    s_integratedStatus.tab = static_cast<int>(state.range(0));
    for (auto _ : state) {
        drawIntegratedStatus();
        benchmark::ClobberMemory();
    }
    s_integratedStatus.tab = 0;
}
BENCHMARK(BM_StatusWindowTab)->DenseRange(0, kStatusTabCount - 1);

// The reference: the window's 367 x 600 pixels copied once.
void BM_CopyWindowPixels(benchmark::State& state) {
    WindowFrame& f = scene();
    const int left = kScreenW - kStatusWidth, top = (kScreenH - kStatusHeight) / 2 + 17;
    for (auto _ : state) {
        for (int y = top; y < top + kStatusHeight; ++y)
            std::memcpy(&f.copy[static_cast<size_t>(y) * kScreenW + left], &f.screen[static_cast<size_t>(y) * kScreenW + left],
                        static_cast<size_t>(kStatusWidth) * sizeof(uint16_t));
        benchmark::DoNotOptimize(f.copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t{kStatusWidth} * kStatusHeight * 2);
}
BENCHMARK(BM_CopyWindowPixels);

}  // namespace

