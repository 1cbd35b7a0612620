// A frame of the skill window with a full icon grid (20 learned, raisable and pinnable
// skills, a hovered cell with its tooltip), and a frame of the mini-pet tab with 16 pets
// with skills, each updated and drawn into an 800 x 600 RGB555 frame. The reference in the
// same run is a memcpy of the whole 800 x 600 frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bench/panel_bench_setup.h"
#include "client/data/skill_table.h"
#include "client/field/hover_state.h"
#include "client/panels/mini_pet_tab.h"
#include "client/panels/panel_manager.h"
#include "client/panels/skill_window.h"
#include "engine/display/input_device.h"
#include "engine/ui/scroll_bar.h"
#include "testkit/mini_pet_writers.h"
#include "testkit/skill_window_writers.h"

namespace {

// Times the update and drawing of two panels that share one set of global game state. The
// SkillFrames constructor loads solid-colour sprites, fills the skill table and the hero with
// skills and pets, and prepares the widgets. Each benchmark first opens its panel, which also
// places the pointer, then hands a per-frame function to run together with ok, the result of the
// sprite loading. Both openers reset the panel state first, so the benchmarks can run in either
// order.
constexpr int kScreenW = 800, kScreenH = 600;

struct SkillFrames : PanelBenchFrame {
    SkillFrames() : PanelBenchFrame(kScreenW, kScreenH) {
        // Frames not set below stay 1 x 1, so they cost almost nothing to draw; the indexes used
        // must stay under 200.
        std::vector<testkit::SolidFrame> one(200, testkit::SolidFrame{1, 1, 0});
        one[kSkillWindowFrame] = {270, 480, 0x0C63};
        one[7] = {262, 480, 0x0C63};
        one[9] = {250, 4, 0x1084};
        for (int f : {0, 1, 2}) one[f] = {50, 18, 0x0210};
        for (int f = 79; f <= 82; ++f) one[f] = {120, 40, 0x1084};
        for (int f = 87; f <= 104; ++f) one[f] = {12, 12, 0x0210};
        for (int f = 135; f <= 162; ++f) one[f] = {12, 12, 0x0210};
        std::vector<testkit::SolidFrame> two(200, testkit::SolidFrame{1, 1, 0});
        two[93] = two[94] = two[95] = {10, 12, 0x0210};
        two[164] = {262, 20, 0x1084};
        std::vector<testkit::SolidFrame> pets(75, testkit::SolidFrame{28, 28, 0x2000});
        // The chain stops at the first sprite that fails to load, and the rest of the setup still
        // runs; the benchmarks pass ok on to run.
        ok = testkit::loadSolidSprite(s_interfaceSprite, dir.file("i1.sd"), one) &&
             testkit::loadSolidSprite(s_interface2Sprite, dir.file("i2.sd"), two) &&
             testkit::loadSolidSprite(s_miniPetIconSprite, dir.file("pets.sd"), pets);

        resetSkillTable();
        resetHero();
        s_hero.resetSession(1);
        s_hero.m_job = 2;
        s_hero.m_skillPoints = 100000;
        // Ids 500 to 519, four in each tier from 1 to 5; the pets below take their skills from 500
        // to 510.
        for (int s = 0; s < 20; ++s) {
            testkit::defineWindowSkill({.id = static_cast<uint16_t>(500 + s), .name = "Skill " + std::to_string(s),
                                        .tier = static_cast<uint16_t>(1 + s % 5),
                                        .useKind = static_cast<uint16_t>(s % 3)});
            s_hero.m_skills[s] = SkillRef{static_cast<uint16_t>(500 + s), static_cast<uint16_t>(1 + s)};
        }
        for (int p = 0; p < 16; ++p) {
            testkit::MiniPetFields pet{.level = 10 + p, .kind = p, .endYear = 30, .endMonth = 1, .endDay = 1,
                                       .name = "Pet" + std::to_string(p)};
            for (int k = 0; k < 11; ++k) pet.skills.push_back({static_cast<uint16_t>(500 + k), k % 4, k == 3});
            const testkit::Bytes b = testkit::writeMiniPetRecord(pet);
            // The copy takes its length from the written record, so a record must fit the hero's
            // slot for one pet.
            std::memcpy(s_hero.m_miniPets[p], b.data(), b.size());
        }
        s_hero.m_activePet = 0;
        s_hero.m_activePet2 = 16;
        s_clientConfig.flags |= 0x100;
        initPanelWidgets();
        initPanelScrollBars();
        initSkillWindowButtons();
        installSkillWindow();
    }
    ~SkillFrames() {
        resetPanelManager();
        resetSkillWindow();
        resetMiniPetTab();
        resetHero();
        resetSkillTable();
        s_miniPetIconSprite.Release();
    }
    void openWindow() {
        resetPanelState();
        openSkillWindow();
        // Set after opening, so the window's position is current. The point is 10 pixels inside
        // the cell one 125-pixel step right and two 43-pixel steps down from (9, 48).
        s_mousePos = {s_skillWindow.x + 9 + 125 + 10, s_skillWindow.y + 48 + 43 * 2 + 10};
    }
    void windowFrame() {
        // Clears the owner left by the previous frame, so each update does its hover test afresh.
        s_hoverOwner = kHoverNone;
        updateSkillWindow();
        drawCurrentPanel();
        ++s_frameCounter;
    }
    void openTab() {
        resetPanelState();
        buildMiniPetTab();
        // Three 31-pixel steps along the first row put the pointer 5 pixels inside the fourth 28 x
        // 28 icon.
        s_mousePos = {s_miniPetTab.x + 12 + 31 * 3 + 5, s_miniPetTab.y + 8 + 5};
    }
    void tabFrame() {
        s_hoverOwner = kHoverNone;
        updateMiniPetTab();
        drawMiniPetTab();
        ++s_frameCounter;
    }
};

// One instance serves all the benchmarks here and is destroyed at program exit, when its
// destructor resets the globals.
SkillFrames& frames() {
    static SkillFrames f;
    return f;
}

void BM_SkillWindowFrame(benchmark::State& state) {
    SkillFrames& f = frames();
    f.openWindow();
    f.run(state, f.ok, "the interface sets could not be written", [&f] { f.windowFrame(); });
}
BENCHMARK(BM_SkillWindowFrame)->Unit(benchmark::kMicrosecond);

void BM_MiniPetTabFrame(benchmark::State& state) {
    // The benchmark library may call this function several times while it settles the iteration
    // count, so opening the tab has to be repeatable.
    SkillFrames& f = frames();
    f.openTab();
    f.run(state, f.ok, "the interface sets could not be written", [&f] { f.tabFrame(); });
}
BENCHMARK(BM_MiniPetTabFrame)->Unit(benchmark::kMicrosecond);

void BM_FrameMemcpy(benchmark::State& state) { frames().copyWholeFrame(state); }
BENCHMARK(BM_FrameMemcpy)->Unit(benchmark::kMicrosecond);

}  // namespace
