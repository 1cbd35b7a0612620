// The guide window: the serpentine band grid, the six-map ids, the lines of the four lists,
// scrolling, tabs, the close button, and the teleport request 0x10c9 on loopback, byte for
// byte and not again within a second of the manual clock.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/data/guide_table.h"
#include "client/data/sprite_registry.h"
#include "client/field/open_panel.h"
#include "client/hero/hero.h"
#include "client/hud/guide_window.h"
#include "client/hud/hud_bar.h"
#include "client/state/config_record.h"
#include "client/state/hero.h"
#include "client/state/world_input.h"
#include "engine/core/byte_order.h"
#include "engine/core/error_box.h"
#include "engine/display/input_device.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_sprites.h"
#include "tests/client/hud/real_mouse.h"
#include "tests/client/net/net_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

TEST(GuideRules, ElevenBandsLayOutAsASerpentine) {
    const int columns[11] = {0, 1, 2, 3, 4, 4, 3, 2, 1, 0, 0};
    for (int i = 0; i < 11; ++i) {
        const GuidePoint c = guideBandCell(i, 0);
        EXPECT_EQ(c.x, 45 + 94 * columns[i]) << i;
        EXPECT_EQ(c.y, 72 + 87 * (i / 5)) << i;
    }
    EXPECT_EQ(guideBandCell(7, 62).y, 72 + 87 - 62);
    EXPECT_EQ(guideMaxBandScroll(11), 0);
    EXPECT_EQ(guideMaxBandScroll(26), 6 * 87 - 381);
}

TEST(GuideRules, SixMapIdsResolveByLevel) {
    struct Case {
        int map, level, result;
    };
    const Case cases[] = {{1010, 1330, 1008}, {1131, 1250, 1007}, {1010, 1500, 1027}, {1010, 1600, 1010},
                          {1010, 1249, 1010}, {1131, 1499, 1026}, {1009, 1330, 1009}, {1010, 0, 1010}};
    for (const Case& c : cases) EXPECT_EQ(resolveGuideMapId(c.map, c.level), c.result) << c.map << " " << c.level;
}

// A guide table of `bands` bands (starting levels 1, 11, 21, ...) with lists of the counts given
// on band 0.
void fillGuideTable(int bands, int count0, int count2) {
    resetGuideTable();
    GuideTable& t = s_guideTable;
    t.m_loaded = 1;
    t.m_recordCount = bands;
    for (int i = 0; i < bands; ++i) {
        GuideRecord& r = t.m_records[i];
        std::memset(&r, 0, sizeof r);
        r.id = static_cast<uint16_t>(1 + 10 * i);
    }
    GuideRecord& r = t.m_records[0];
    r.count1 = static_cast<uint32_t>(count0);
    for (int d = 0; d < count0; ++d) r.list1[d] = {static_cast<uint16_t>(d == 0 ? 0 : 2), 1, 9, 1010};
    r.list1[0].lowLevel = 1330;
    r.count3 = static_cast<uint32_t>(count2);
    for (int d = 0; d < count2; ++d) {
        r.list3[d].lowLevel = 5;
        r.list3[d].highLevel = 8;
    }
    r.list3[1].valueCount = 1;
    r.list3[1].maps[0] = 3;
    r.count4 = 1;
    r.list4[0].level = 7;
    r.list4[0].map = 1999;
    std::strcpy(r.list4[0].name, "Arena");
    std::strcpy(t.m_fieldNames[1008], "Deep Mine");
    t.m_fieldNameSet[1008] = 1;
    std::strcpy(t.m_fieldNames[3], "Grassland");
    t.m_fieldNameSet[3] = 1;
}

TEST(GuideRules, ListLinesNameTheirMapsOrFallBack) {
    fillGuideTable(3, 7, 3);
    const GuideRecord& r = *s_guideTable.getRecord(0);
    EXPECT_EQ(s_guideTable.getRecord(3), nullptr);
    EXPECT_EQ(s_guideTable.getRecord(-1), nullptr);
    char line[256];
    guideListLine(r, 0, 0, 0, line, sizeof line);
    std::string expected = std::string("- Lv1330~9 Deep Mine ") + getGuideMapTag(0);
    EXPECT_EQ(std::string(line), expected) << "1010 at level 1330 lists map 1008";
    guideListLine(r, 0, 0, 1, line, sizeof line);
    EXPECT_STREQ(line, "- Lv1~9 MAP 1010") << "no name, no tag (kind 2)";
    guideListLine(r, 0, 2, 0, line, sizeof line);
    EXPECT_STREQ(line, "- Lv5~8 QUEST 0");
    guideListLine(r, 0, 2, 1, line, sizeof line);
    EXPECT_STREQ(line, "- Lv5~8 Grassland");
    guideListLine(r, 0, 3, 0, line, sizeof line);
    EXPECT_STREQ(line, "- Lv7 Arena") << "no pool text, no map name: the entry's own text";
    int map = 0, level = 0;
    EXPECT_EQ(guideLineTarget(r, 2, 0, &map, &level), 0) << "a quest line without its map flag";
    EXPECT_EQ(guideLineTarget(r, 0, 0, &map, &level), 1);
    EXPECT_EQ(map, 1010);
    EXPECT_EQ(level, 1330);
    const int visible[4] = {5, 5, 3, 3};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(guideVisibleLines(i), visible[i]);
    resetGuideTable();
}

// The window open on loopback with its sprite files in an install folder of its own.
class GuideWindowTest : public nettest::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
        const std::vector<testkit::SolidFrame> frames(4, testkit::SolidFrame{2, 2, 0x7fff});
        cSPRITE scratch;
        dir.write("data/interface/game/folder", "");
        ASSERT_TRUE(testkit::loadSolidSprite(scratch, dir.file("data/interface/game/Integrated_Guide.sd"), frames));
        ASSERT_TRUE(testkit::loadSolidSprite(scratch, dir.file("data/interface/game/guide_screenshot.sd"), frames));
        s_screenWidth = 800;
        s_screenHeight = 600;
        resetPanelState();
        resetGuideWindow();
        installGuideWindowLinks();
        resetHero();
        s_hero.m_level = 25;
        fillGuideTable(11, 7, 3);
        release();
        ASSERT_TRUE(connectTo(server));
        pumpRounds(server, 8);
        server.clearReceived();
    }
    void TearDown() override {
        closeCurrentPanel();
        resetPanelState();
        resetGuideWindow();
        resetGuideTable();
        s_windowOpenHooks = WindowOpenHooks{};
        release();
        s_startDir[0] = 0;
        NetTest::TearDown();
    }
    static void release() {
        s_leftDown = s_leftPressed = s_leftClick = 0;
        s_wheel = 0;
    }
    // A press on one frame and its release on the next, each followed by the window's update.
    static void clickAt(int x, int y) {
        s_mousePos.x = x;
        s_mousePos.y = y;
        s_leftDown = s_leftPressed = 1;
        updateGuideWindow();
        s_leftPressed = 0;
        s_leftDown = 0;
        s_leftClick = 1;
        updateGuideWindow();
        s_leftClick = 0;
    }
    std::vector<Bytes> teleports() {
        pumpRounds(server, 8);
        std::vector<Bytes> out;
        for (const testkit::ReceivedFrame& f : server.received())
            if (f.opcode == 0x10c9) out.push_back(Bytes(f.plain.begin(), f.plain.end()));
        server.clearReceived();
        return out;
    }

    testkit::TempDir dir;
    testkit::TestServer server;
};

TEST_F(GuideWindowTest, OpensAtThePlayersBandAndClosesOnRelease) {
    // The hover and selection words every panel's open clears.
    s_hoveredSkillSlot = 2;
    s_selectedInventorySlot = 5;
    openGuideWindow();
    ASSERT_TRUE(isGuideWindowOpen());
    EXPECT_EQ(s_hoveredSkillSlot, 0xFFFF);
    EXPECT_EQ(s_selectedInventorySlot, 0xFFFF);
    EXPECT_EQ(isAnyWindowOpen(), 1);
    const GuideWindow& w = s_guideWindow;
    EXPECT_EQ(w.band, 2) << "the last band starting at or below level 25";
    EXPECT_EQ(w.heroBand, 2);
    EXPECT_EQ(w.x, 8);
    EXPECT_EQ(w.y, 53);
    // The close box acts on the release, not on the press.
    s_mousePos = {w.x + 760, w.y + 10};
    s_leftDown = s_leftPressed = 1;
    updateGuideWindow();
    EXPECT_TRUE(isGuideWindowOpen());
    s_leftPressed = 0;
    updateGuideWindow();
    EXPECT_TRUE(isGuideWindowOpen());
    s_leftDown = 0;
    updateGuideWindow();
    EXPECT_FALSE(isGuideWindowOpen());
}

TEST_F(GuideWindowTest, MissingSpritesKeepTheWindowClosed) {
    std::snprintf(s_startDir, sizeof s_startDir, "%s", (dir.path() + "/nowhere").c_str());
    openGuideWindow();
    EXPECT_FALSE(isGuideWindowOpen());
}

TEST_F(GuideWindowTest, TabsBandsAndTheWheel) {
    openGuideWindow();
    GuideWindow& w = s_guideWindow;
    clickAt(w.x + 189 + 20, w.y + 10);
    EXPECT_EQ(w.tab, 1);
    // Closed and opened again, the window keeps the tab it was left on.
    closeGuideWindow();
    openGuideWindow();
    EXPECT_EQ(w.tab, 1);
    clickAt(w.x + 20, w.y + 10);
    EXPECT_EQ(w.tab, 0);
    // Band 0's cell chooses band 0 with nothing chosen in its lists.
    clickAt(w.x + 45 + 10, w.y + 72 + 10);
    EXPECT_EQ(w.band, 0);
    EXPECT_EQ(w.selectedList, -1);
    // List 0 has 7 entries and 5 lines: the wheel scrolls 0..2.
    s_mousePos = {w.x + 520, w.y + 37 + 30};
    for (int i = 0; i < 4; ++i) {
        s_wheel = -120;
        updateGuideWindow();
    }
    s_wheel = 0;
    EXPECT_EQ(w.listScroll[0], 2);
    // List 2 has 3 entries and 3 lines: it cannot scroll.
    s_mousePos = {w.x + 520, w.y + 307 + 30};
    s_wheel = -120;
    updateGuideWindow();
    s_wheel = 0;
    EXPECT_EQ(w.listScroll[2], 0);
}

// Presses and turns that find nothing of the grid or the lists to act on: a scroll bar drawn
// over a grid cell or a list line takes the press itself, a cell counts only where the grid
// shows it, and tabs 1 and 2 show neither grid nor lists. Each case starts on band 0, whose
// list 0 holds 7 entries, with nothing chosen.
TEST_F(GuideWindowTest, WhatTheGridAndListsDoNotShowTakesNoPress) {
    struct Case {
        const char* what;
        int bands, tab, x, y;
        bool wheel;
        int bandScroll, listScroll0;
    };
    const Case cases[] = {
        {"the grid's bar track over band 4's cell", 30, 0, 490, 100, false, 141, 0},
        {"list 0's down arrow over its line 4", 11, 0, 770, 139, false, 0, 0},
        {"a band's cell below the window", 30, 0, 55, 510, false, 0, 0},
        {"list 0's first line on tab 1", 11, 1, 520, 65, false, 0, 0},
        {"band 1's cell on tab 2", 11, 2, 45 + 94 + 10, 82, false, 0, 0},
        {"the grid's bar on tab 1", 30, 1, 490, 100, false, 0, 0},
        {"the wheel over list 0 on tab 1", 11, 1, 520, 65, true, 0, 0},
    };
    GuideWindow& w = s_guideWindow;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fillGuideTable(c.bands, 7, 3);
        openGuideWindow();
        ASSERT_TRUE(isGuideWindowOpen());
        clickAt(w.x + 20, w.y + 10);            // tab 0
        clickAt(w.x + 45 + 10, w.y + 72 + 10);  // band 0
        ASSERT_EQ(w.band, 0);
        clickAt(w.x + 189 * c.tab + 20, w.y + 10);
        ASSERT_EQ(w.tab, c.tab);
        if (c.wheel) {
            s_mousePos = {w.x + c.x, w.y + c.y};
            s_wheel = -120;
            updateGuideWindow();
            s_wheel = 0;
        } else {
            clickAt(w.x + c.x, w.y + c.y);
        }
        EXPECT_EQ(w.band, 0);
        EXPECT_EQ(w.selectedList, -1);
        EXPECT_EQ(w.boxShown, 0);
        EXPECT_EQ(w.bandScroll, c.bandScroll);
        EXPECT_EQ(w.listScroll[0], c.listScroll0);
        closeGuideWindow();
    }
    EXPECT_TRUE(teleports().empty());
}

TEST_F(GuideWindowTest, TeleportSendsOncePerSecond) {
    openGuideWindow();
    GuideWindow& w = s_guideWindow;
    clickAt(w.x + 45 + 10, w.y + 72 + 10);  // band 0
    ASSERT_EQ(w.band, 0);
    clickAt(w.x + 520, w.y + 37 + 26 + 2);  // its first hunting line
    ASSERT_EQ(w.boxShown, 1);
    ASSERT_EQ(w.selectedList, 0);
    ASSERT_EQ(w.listRow[0], 0);
    // The box's first button at scale 100: (L + 45, T + 175) with L = 235, T = 150.
    const int bx = 235 + 60, by = 150 + 180;
    clickAt(bx, by);
    std::vector<Bytes> sent = teleports();
    ASSERT_EQ(sent.size(), 1u);
    const Bytes& f = sent[0];
    ASSERT_EQ(f.size(), 12u);
    EXPECT_EQ(readU16LE(f.data()), 12);
    EXPECT_EQ(readU16LE(f.data() + 2), 0x10c9);
    EXPECT_EQ(readU16LE(f.data() + 6), 1008) << "1010 at level 1330";
    EXPECT_EQ(readU16LE(f.data() + 8), 0) << "band";
    EXPECT_EQ(readU16LE(f.data() + 10), 0) << "line";
    EXPECT_EQ(w.boxShown, 1);
    EXPECT_EQ(s_agent.isItemRequestPending(), 1) << "the teleport goes through the item-request gate";

    // Answered: from here only the window's own pause holds the request.
    s_agent.setItemRequestPending(0);
    plat::advanceManualClock(999000);
    clickAt(bx, by);
    EXPECT_TRUE(teleports().empty()) << "a second click within a second";
    plat::advanceManualClock(1000);
    clickAt(bx, by);
    EXPECT_EQ(teleports().size(), 1u);

    // The cancel button closes the box and waits for the release.
    clickAt(235 + 220, by);
    EXPECT_EQ(w.boxShown, 0);
}

// The information box's buttons take a click as a button group does: the press on a button
// and the release anywhere over it. A one-pixel move between them still teleports; a press
// dragged off the button sends nothing and leaves no button drawn pressed. The hand is the
// real input device.
TEST_F(GuideWindowTest, TheBoxButtonsActOnAReleaseOverThePressedButton) {
    openGuideWindow();
    GuideWindow& w = s_guideWindow;
    hudtest::RealMouse hand(updateGuideWindow);
    ASSERT_TRUE(hand.ok());
    hand.click(w.x + 45 + 10, w.y + 72 + 10);  // band 0
    hand.click(w.x + 520, w.y + 37 + 26 + 2);  // its first hunting line
    ASSERT_EQ(w.boxShown, 1);
    const int bx = 235 + 60, by = 150 + 180;  // the teleport button at scale 100
    hand.press(bx, by);
    hand.moveTo(bx, by + 40);                   // dragged off the button
    hand.moveTo(bx, by + 40);                   // (the device keeps a drag's first move in place)
    EXPECT_EQ(w.boxPressed, -1);
    hand.releaseAt(bx, by + 40);
    EXPECT_TRUE(teleports().empty());
    EXPECT_EQ(w.boxPressed, -1);
    hand.press(bx, by);
    hand.releaseAt(bx + 1, by + 1);             // a pixel further, still on the button
    EXPECT_EQ(teleports().size(), 1u);
    EXPECT_EQ(w.boxPressed, -1) << "not drawn pressed after the release";
}

}  // namespace
