/*
 * Builds a client whose skill window can be clicked and a server that receives its requests. SetUp
 * resets shared client state, points the global message table and the interface sprite at its own
 * data, empties the hero's skill slots and connects last. A test fills slots with give, opens the
 * window and clicks; a click runs updateSkillWindow twice, and request waits for the resulting
 * frame at the server. The window, hero and input live in globals, so TearDown has to put them
 * back for the next test.
 */
#pragma once
// The skill window on loopback: the hero with a small skill table on the job pair 2/3, the
// interface set with the window's frames, the message texts the refusals show, the manual
// clock, and frames of mouse input fed through the window's update.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "client/data/skill_table.h"
#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/center_notice.h"
#include "client/field/hover_state.h"
#include "client/field/open_panel.h"
#include "client/hud/hud_bar.h"
#include "client/net/net_services.h"
#include "client/panels/panel_manager.h"
#include "client/panels/skill_window.h"
#include "client/panels/skill_window_requirements.h"
#include "client/state/config_record.h"
#include "client/state/game_mode_state.h"
#include "engine/display/input_device.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/button_group.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "testkit/skill_window_writers.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_sprites.h"
#include "testkit/ui_surface.h"
#include "tests/client/hero/hero_net_fixture.h"

namespace skillwin {

// The window sits against the right edge of the 800 pixel screen, so its left edge is 800 - 270 =
// 530, where the click helpers start counting.
constexpr int kWindowWidth = 270, kWindowHeight = 480, kButton = 12;
constexpr int kPanelWidth = 262;

class SkillWindowTest : public herotest::HeroNetTest {
protected:
    void SetUp() override {
        HeroNetTest::SetUp();
        surface = std::make_unique<testkit::UiSurface>(800, 600);
        testkit::useCellFontSlots();
        resetClientConfig();
        resetInputDevice();
        resetButtonCapture();
        resetHoverState();
        resetHudSelection();
        resetPanelManager();
        resetSkillWindow();
        resetSkillTable();
        initPanelWidgets();
        initPanelScrollBars();
        s_screenWidth = 800;
        s_screenHeight = 600;
        s_layoutOffsetY = 0;
        s_frameCounter = 1000;
        s_netServices.frameCounter = [] { return static_cast<uint32_t>(s_frameCounter); };
        std::memset(&s_centerNotice, 0, sizeof s_centerNotice);
        // The global table keeps the raw pointer from messages.data(), so the vector gets its full
        // size first and must not grow afterwards. Numbers without a text stay null.
        messages.assign(3000, nullptr);
        for (int n : {181, 182, 183, 184, 185, 306, 2178}) setMessage(n, "refused " + std::to_string(n));
        g_textTables[kMessageSlot] = messages.data();
        s_loadTextData.m_counts[kMessageSlot] = static_cast<int>(messages.size());
        std::vector<testkit::SolidFrame> frames(200, testkit::SolidFrame{1, 1, 0});
        frames[kSkillWindowFrame] = {kWindowWidth, kWindowHeight, 0x0101};
        frames[7] = {kPanelWidth, kWindowHeight, 0x0102};
        // The colour of a button frame carries its number, 0x4000 | 135 = 0x4087 for example, so
        // drawn buttons can be told apart.
        for (int f = 135; f <= 138; ++f) frames[f] = {kButton, kButton, static_cast<uint16_t>(0x4000 | f)};
        for (int f = 157; f <= 162; ++f) frames[f] = {kButton, kButton, static_cast<uint16_t>(0x4000 | f)};
        for (int f = 29; f <= 31; ++f) frames[f] = {kButton, kButton, static_cast<uint16_t>(0x4000 | f)};
        ASSERT_TRUE(testkit::loadSolidSprite(s_interfaceSprite, dir.file("interface.sd"), frames));
        initSkillWindowButtons();
        installSkillWindow();
        s_hero.m_job = 2;
        s_hero.m_skillPoints = 10000;
        // An id of 0xFFFF marks an empty slot, which the window's list leaves out.
        for (SkillRef& s : s_hero.m_skills) s = SkillRef{0xFFFF, 0};
        connect();
    }
    void TearDown() override {
        resetSkillWindow();
        resetPanelManager();
        resetSkillTable();
        s_interfaceSprite.Release();
        g_textTables[kMessageSlot] = nullptr;
        s_loadTextData.m_counts[kMessageSlot] = 0;
        // messages holds the same pointers as owned, so the strings are freed through owned alone,
        // after the global table has let go of them.
        for (char* m : owned) std::free(m);
        resetClientConfig();
        resetInputDevice();
        resetButtonCapture();
        resetHudSelection();
        HeroNetTest::TearDown();
        surface.reset();
        testkit::resetUiState();
    }
    void setMessage(int n, const std::string& text) {
        owned.push_back(strdup(text.c_str()));
        messages[n] = owned.back();
    }
    // A skill in a slot of the hero at a level.
    void give(int slot, const testkit::WindowSkill& skill, uint16_t level) {
        testkit::defineWindowSkill(skill);
        s_hero.m_skills[slot] = SkillRef{skill.id, level};
    }
    // One frame of the window with the pointer at (x, y) and the left button's edges.
    void frame(int x, int y, int pressed, int down) {
        s_mousePos = {x, y};
        s_leftPressed = pressed;
        s_leftDown = down;
        updateSkillWindow();
        s_rightPressed = 0;
        ++s_frameCounter;
    }
    void click(int x, int y) {
        frame(x, y, 1, 1);
        frame(x, y, 0, 0);
    }
    // The grid cell i's raise and pin buttons (shown slots in order).
    int windowX() const { return 800 - kWindowWidth; }
    // Cells run in two columns 125 pixels apart and rows 43 apart. Cell 3 is column 1, row 1: x =
    // 530 + 125 + 97 + 4 = 756, y = 74 + 43 + 4 = 121.
    void clickRaise(int cell) { click(windowX() + 125 * (cell % 2) + 97 + 4, 74 + 43 * (cell / 2) + 4); }
    void clickPin(int cell) { click(windowX() + 125 * (cell % 2) + 108 + 4, 74 + 43 * (cell / 2) + 4); }
    const testkit::ReceivedFrame* request(uint16_t opcode, int count) {
        // count is the running total for the opcode, not the number of new requests, so a second
        // one is awaited with 2. A timeout marks the test failed but lets it go on, and the result
        // may then be null.
        EXPECT_TRUE(pumpUntil(server, [&] { return server.countOf(opcode) >= count; })) << std::hex << opcode;
        return server.lastOf(opcode);
    }
    // A request as sent, less the agent's check word at 4 (the server checks that).
    static std::vector<uint8_t> plain(const testkit::ReceivedFrame* r) {
        // A null frame becomes an empty vector, so the comparison fails instead of crashing.
        std::vector<uint8_t> p = r ? r->plain : std::vector<uint8_t>{};
        if (p.size() >= 6) p[4] = p[5] = 0;
        return p;
    }

    std::unique_ptr<testkit::UiSurface> surface;
    std::vector<char*> messages, owned;
    testkit::TempDir dir;
};

}  // namespace skillwin
