// One frame of the HUD's bottom bar on the large screen (1219 x 897, RGB555): the bar, the
// drop-clean switch, four pinned skills, four abilities, ten quick-slot skills with their
// labels and cooldown covers, the belt, the page, the experience, HP and MP gauges with the
// two-colour MP numbers. The reference in the same run is a memcpy of the pixels the bar
// covers (800 x 106). Sprites are one-colour frames at the demo set's sizes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "client/data/skill_table.h"
#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/actor.h"
#include "client/hero/hero.h"
#include "client/hud/hud_bar.h"
#include "client/state/config_record.h"
#include "client/state/game_mode_state.h"
#include "client/state/hero.h"
#include "engine/core/byte_order.h"
#include "engine/render/render_target.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/font_slots.h"
#include "engine/ui/text.h"
#include "platform/clock.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_sprites.h"

namespace {

constexpr int kScreenW = 1219, kScreenH = 897;
constexpr int kBarW = 800, kBarH = 106, kBarTop = 494;
constexpr int kHero = 4;

struct BarFrame {
    std::vector<uint16_t> screen = std::vector<uint16_t>(static_cast<size_t>(kScreenW) * kScreenH, 0);
    std::vector<uint16_t> copy = screen;
    testkit::TempDir dir;
    bool ok = false;

    BarFrame() {
        plat::useManualClock(1'000'000);
        selectPixelFormat(PIXFMT_RGB555);
        initRenderer();
        setRenderTarget(screen.data(), kScreenW, kScreenH);
        createFontSlot(0, 12, "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e", 0, 400);  // MS Gothic
        setScreenLayout(true);

        std::vector<testkit::SolidFrame> bottom(77 + 35 * 5 + 32, testkit::SolidFrame{1, 1, 0});
        bottom[0] = {kBarW, kBarH, 0x1084};
        for (int f = 1; f <= 58; ++f) bottom[f] = {45, 19, 0x2529};
        bottom[59] = bottom[60] = {73, 4, 0x7EE0};
        for (int f = 61; f < 77; ++f) bottom[f] = {180, 14, 0x6000};
        for (int f = 77; f < static_cast<int>(bottom.size()); ++f) bottom[f] = {184, 14, 0x001F};
        std::vector<testkit::SolidFrame> labels(205, testkit::SolidFrame{34, 34, 0x7C1F});
        for (int f = 195; f < 205; ++f) labels[f] = {6, 8, 0x7FFF};
        ok = testkit::loadSolidSprite(s_bottomSprite, dir.file("bottom.sd"), bottom) == 1 &&
             testkit::loadSolidSprite(s_interface2Sprite, dir.file("interface2.sd"), labels) == 1 &&
             testkit::loadSolidSprite(s_popupBoxSprite, dir.file("popupBox.sd"), {{1, 1, 0}, {58, 19, 0x2529},
                                                                                 {58, 19, 0x0320}, {58, 19, 0x0190}}) == 1;

        resetHero();
        resetSkillTable();
        s_hero.resetSession(1);
        s_hero.m_job = 0;
        s_hero.m_level = 40;
        s_hero.m_exp = 12345;
        s_hero.m_hp = 45000;
        s_hero.m_mp = 8000;
        s_hero.m_actorIndex = kHero;
        cACTOR& a = s_actors[kHero];
        a.m_wId = kHero;
        a.m_wState = kActorActive;
        a.m_iHP = a.m_iMaxHP = 90000;
        s_pPlayerActor = &a;
        // Ten skills on the page, half of them cooling down, four of them pinned.
        for (int n = 0; n < 10; ++n) {
            SkillRecord& r = skillRecords()[100 + n];
            SkillRecord::setDefaults(r);
            writeU16LE(r.b + 0, static_cast<uint16_t>(100 + n));
            writeU16LE(r.b + 228, static_cast<uint16_t>(n % 5));
            writeU16LE(r.b + 230, 1200);
            writeU16LE(r.b + 1308, 0xffff);
            s_hero.m_skills[n] = {static_cast<uint16_t>(100 + n), 3};
            s_hero.m_userData.m_wQuickSlots[0][n][0] = static_cast<uint16_t>(n);
            if (n % 2) s_hero.m_groupCooldowns[n % 5] = 7;
        }
        for (int k = 0; k < 4; ++k) s_hero.m_userData.m_wPinnedSkills[0][k] = static_cast<uint16_t>(k);
        s_hero.m_abilities[0] = 0;
        s_hero.m_abilities[2] = 1;
        buildHudButtons();
    }
    ~BarFrame() {
        resetHud();
        s_pPlayerActor = nullptr;
        resetActorTable();
        resetHero();
        resetSkillTable();
        s_bottomSprite.Release();
        s_interface2Sprite.Release();
        s_popupBoxSprite.Release();
        setScreenLayout(false);
        plat::useSystemClock();
    }
};

BarFrame& scene() {
    static BarFrame f;
    return f;
}

void BM_HudBarFrame(benchmark::State& state) {
    BarFrame& f = scene();
    if (!f.ok) {
        state.SkipWithError("the bar's sprite sets did not load");
        return;
    }
    for (auto _ : state) {
        drawHudBar();
        ++s_frameCounter;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_HudBarFrame);

// The reference: the bar's covered rows copied once.
void BM_CopyBarPixels(benchmark::State& state) {
    BarFrame& f = scene();
    const int left = s_hudOrigin.x, top = s_hudOrigin.y + kBarTop;
    for (auto _ : state) {
        for (int y = top; y < top + kBarH; ++y)
            std::memcpy(&f.copy[static_cast<size_t>(y) * kScreenW + left], &f.screen[static_cast<size_t>(y) * kScreenW + left],
                        kBarW * sizeof(uint16_t));
        benchmark::DoNotOptimize(f.copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t{kBarW} * kBarH * 2);
}
BENCHMARK(BM_CopyBarPixels);

}  // namespace
