// The friend list (panel 7): its rows (groups that have friends, the friends of open groups,
// nothing for a group past the ten), the buttons a list without friends disables, a click on
// a group header folding it, the right-click pop-up's entries for a friend and a group (a
// click: the release over the row the press began on), and the add command Add puts in the
// chat line.
#include "client/panels/friend_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/hover_state.h"
#include "client/field/open_panel.h"
#include "client/hero/hero.h"
#include "client/hud/chat_input.h"
#include "client/panels/panel_manager.h"
#include "client/state/config_record.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "engine/display/input_device.h"
#include "engine/render/primitives.h"
#include "engine/sprite/pixel_convert.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/button_group.h"
#include "engine/ui/scroll_bar.h"
#include "engine/ui/text.h"
#include "engine/ui/tooltip.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_sprites.h"
#include "testkit/ui_surface.h"
#include "tests/client/hud/real_mouse.h"

namespace {

constexpr int kPanelW = 262, kPanelH = 480, kTopH = 20;

class FriendListTest : public ::testing::Test {
protected:
    void SetUp() override {
        surface = std::make_unique<testkit::UiSurface>(800, 600);
        testkit::useCellFontSlots();
        resetHero();
        resetPanelManager();
        resetInputDevice();
        resetHoverState();
        resetFriendList();
        resetMessageBox();
        initPanelWidgets();
        initPanelScrollBars();
        s_screenWidth = 800;
        s_screenHeight = 600;
        s_layoutOffsetY = 0;
        messages.assign(2000, nullptr);
        g_textTables[kMessageSlot] = messages.data();
        s_loadTextData.m_counts[kMessageSlot] = static_cast<int>(messages.size());
        messages[1386] = const_cast<char*>("To %s");
        std::vector<testkit::SolidFrame> one(20, testkit::SolidFrame{1, 1, 0});
        one[0] = one[1] = one[2] = {40, 20, 0x1111};
        one[7] = {kPanelW, kPanelH, 0};
        one[15] = {kPanelW, kTopH, 0};
        ASSERT_TRUE(testkit::loadSolidSprite(s_interfaceSprite, dir.file("interface.sd"), one));
        installFriendList();
        PopupDesc menu;
        menu.frame = &s_frameBox;
        menu.text = &text;
        ASSERT_EQ(s_popupMenu.Init(menu), 1);
        for (int g = 0; g < kFriendGroupCount; ++g) std::snprintf(s_hero.m_userData.m_szGroupNames[g], 18, "G%d", g);
    }
    void TearDown() override {
        resetPanelManager();
        resetFriendList();
        s_popupMenu.Release();
        s_interfaceSprite.Release();
        g_textTables[kMessageSlot] = nullptr;
        s_loadTextData.m_counts[kMessageSlot] = 0;
        resetHero();
        resetInputDevice();
        resetHoverState();
        surface.reset();
        testkit::resetUiState();
    }
    static void addFriend(int n, const char* name, int group, bool online) {
        FriendEntry& f = s_hero.m_userData.m_friends[n];
        std::strcpy(f.m_szName, name);
        f.m_wFlags = static_cast<uint16_t>((online ? 1 : 0) | (group << 1) | (3 << 5));
    }
    static std::vector<std::pair<int, int>> rows() {
        FriendRow out[200];
        const int n = collectFriendRows(out, 200);
        std::vector<std::pair<int, int>> v;
        for (int i = 0; i < n; ++i) v.push_back({out[i].group, out[i].friendIndex});
        return v;
    }
    // The row r's band: rows are 19 pixels apart from the window's top + 8.
    static bool enabled(int id) { return s_panelButtons.m_pEntries[s_panelButtons.FindIndex(id)].m_bEnabled; }
    static int rowY(int r) { return s_friendList.m_y + 8 + 19 * r + 4; }

    std::unique_ptr<testkit::UiSurface> surface;
    testkit::TempDir dir;
    std::vector<char*> messages;
    cTEXT text;
};

TEST_F(FriendListTest, RowsAreTheGroupsWithFriendsAndTheFriendsOfOpenGroups) {
    addFriend(0, "Ann", 0, true);
    addFriend(1, "Bo", 3, false);
    addFriend(2, "Cy", 0, false);
    addFriend(3, "Dee", 12, true);  // a group past the ten draws nothing
    s_hero.m_userData.m_bGroupOpen[0] = 1;
    const std::vector<std::pair<int, int>> expected = {{0, kNoFriend}, {0, 0}, {0, 2}, {3, kNoFriend}};
    EXPECT_EQ(rows(), expected);
}

TEST_F(FriendListTest, WithoutFriendsAskAndWhisperAreDisabledAndOpeningToggles) {
    openFriendList();
    ASSERT_EQ(isFriendListOpen(), 1);
    EXPECT_EQ(s_friendList.m_x, 800 - kPanelW);
    EXPECT_EQ(s_friendList.m_y, kTopH);
    for (int id : {2, 3}) EXPECT_FALSE(enabled(id)) << id;
    EXPECT_TRUE(enabled(0));
    openFriendList();
    EXPECT_EQ(isFriendListOpen(), 0);

    addFriend(0, "Ann", 1, true);
    openFriendList();
    for (int id : {1, 2, 3}) EXPECT_TRUE(enabled(id)) << id;
}

TEST_F(FriendListTest, AClickOnAGroupFoldsItAndARightClickOffersTheOtherGroups) {
    hudtest::RealMouse hand(updateFriendList);
    ASSERT_TRUE(hand.ok());
    addFriend(0, "Ann", 2, true);
    openFriendList();
    const int x = s_friendList.m_x + 40;
    // The shut group shows its header only; the press opens it.
    hand.click(x, rowY(0));
    EXPECT_EQ(s_hero.m_userData.m_bGroupOpen[2], 1);
    EXPECT_EQ(rows().size(), 2u);

    // The right press alone offers nothing, nor a release dragged off the row.
    hand.press(x, rowY(1), 1);
    EXPECT_EQ(s_popupMenu.m_iCount, 0);
    hand.releaseAt(x, rowY(1) + 60, 1);
    EXPECT_EQ(s_popupMenu.m_iCount, 0);
    EXPECT_EQ(s_hoverOwner, kHoverNone);

    // The friend's row: one entry for each of the nine other groups.
    hand.click(x, rowY(1), 1);
    ASSERT_EQ(s_popupMenu.m_iCount, 9);
    for (int i = 0, g = 0; i < 9; ++i, ++g) {
        if (g == 2) ++g;
        EXPECT_EQ(s_popupMenu.m_pItems[i].id, kPopupFriendMoveBase + g);
    }
    EXPECT_STREQ(s_popupMenu.m_pItems[0].text, "To G0");
    EXPECT_STREQ(s_friendList.m_popupFriendName, "Ann");
    EXPECT_EQ(s_friendList.m_selectedFriend, 0);
    EXPECT_EQ(s_hoverOwner, 7);

    // The group's row: the rename entry alone.
    s_hoverOwner = kHoverNone;
    hand.click(x, rowY(0), 1);
    ASSERT_EQ(s_popupMenu.m_iCount, 1);
    EXPECT_EQ(s_popupMenu.m_pItems[0].id, kPopupFriendGroupRename);
    EXPECT_STREQ(s_friendList.m_popupGroupName, "G2");
}

// Add with no friend chosen puts the add command into the chat line with the command word and
// its blank selected, the hint after them left to read.
TEST_F(FriendListTest, AddWithoutAChoicePutsTheCommandWithItsWordSelected) {
    hudtest::RealMouse hand(updateFriendList);
    ASSERT_TRUE(hand.ok());
    messages[1042] = const_cast<char*>("friend");
    messages[1041] = const_cast<char*>("their name");
    plat::WindowDesc d;
    d.title = "chat";
    d.clientWidth = 64;
    d.clientHeight = 48;
    d.proc = plat::defaultWindowProc;
    const plat::WindowId chat = plat::createWindow(d);
    ASSERT_NE(chat, 0u);
    setUpChatInput(chat, nullptr);
    openFriendList();
    // Button 1 is the third from the right: 40 pixels wide, 2 apart, 6 from the edge.
    const int x = s_friendList.m_x + kPanelW - 46 - 2 * 42 + 10, y = s_friendList.m_y + kPanelH - 29 + 5;
    hand.click(x, y);
    ASSERT_TRUE(isChatInputOpen());
    EXPECT_STREQ(chatInputText(), "@friend their name");
    const cEDITBOX* box = s_chatEdit.Box(0);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Caret(), 8) << "the selection ends after the command word and its blank";
    releaseChatInput();
    plat::destroyWindow(chat);
}

// The selected friend's line lies on the list highlight, RGB (60, 100, 200) half-blended over
// the black backing.
TEST_F(FriendListTest, TheSelectedFriendLiesOnTheListHighlight) {
    addFriend(0, "Ann", 2, true);
    s_hero.m_userData.m_bGroupOpen[2] = 1;
    openFriendList();
    s_friendList.m_selectedFriend = 0;
    s_clientConfig.translucentPanels = 0;
    surface->clear(0);
    drawFriendList();
    const uint16_t shown = surface->at(s_friendList.m_x + 23, s_friendList.m_y + 8 + 19 - 1);
    fillRect(0, 0, 0, 0, 0);
    halfFillRect(packRGB(60, 100, 200), 0, 0, 0, 0);
    EXPECT_EQ(shown, surface->at(0, 0)) << surface->savePng("highlight");
}

}  // namespace
