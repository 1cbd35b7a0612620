// The guild window on loopback. The invitation box: 0x11d6 opens the box with the inviter's
// level, job name and name; either answer sends 0x1071 with the kept name and value; with
// another box open the answer 2 (busy) goes at once and nothing is shown. The pages: the
// no-guild view, the requests of the opening, the command buttons of each role, the master's
// raise buttons and the 0x1083 raise with its pending bit, the member pop-up's entries and its
// boxes and 0x10c2, a member list arriving into the open window, the weekend reminder, and
// the colours of the information page's values.
#include "client/panels/guild_window.h"
#include "client/panels/guild_window_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "client/data/text_table.h"
#include "client/hero/guild_links.h"
#include "client/app/popup_menu.h"
#include "client/net/messages/guild_messages.h"
#include "client/hero/guild_skills.h"
#include "client/net/agent.h"
#include "client/net/messages/login_messages.h"
#include "client/panels/panel_manager.h"
#include "client/state/hero.h"
#include "client/state/config_record.h"
#include "client/state/guild_info.h"
#include "client/state/login_session.h"
#include "client/state/scene_context.h"
#include "client/data/sprite_registry.h"
#include "client/field/hover_state.h"
#include "client/field/open_panel.h"
#include "engine/display/input_device.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/scroll_bar.h"
#include "engine/ui/text.h"
#include "engine/ui/tooltip.h"
#include "platform/clock.h"
#include "testkit/guild_title_file_writers.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_sprites.h"
#include "testkit/ui_surface.h"
#include "client/state/message_box.h"
#include "testkit/guild_message_writers.h"
#include "tests/client/hero/hero_net_fixture.h"
#include "tests/client/hud/real_mouse.h"
#include "tests/client/net/frame_delivery.h"

namespace {

// Runs the guild window against a loopback server: frames are delivered to the client, the
// window's handlers act on them, and the frames the server gets are compared byte by byte. This
// base fixture lends its own text tables to the globals, installs the guild services and window,
// and connects. The derived fixture adds a drawing surface, sprites, a pop-up menu and a guild, so
// that pages can be opened, drawn and clicked. Window, hero, guild and mouse state are globals
// shared between tests, so whatever a test changes has to be put back by the test or by a
// TearDown.
class GuildWindowTest : public herotest::HeroNetTest {
protected:
    void SetUp() override {
        HeroNetTest::SetUp();
        resetPanelManager();
        resetGuildWindow();
        // Unset entries stay null, so a test whose path reads another message must fill that entry
        // first.
        messages.assign(600, nullptr);
        // The arguments come in the order level, job name, inviter's name; the expected box text
        // below depends on it.
        messages[479] = const_cast<char*>("Lv%d %s %s invites you");
        // The global holds a bare pointer into the vector, so any resize that moves the storage
        // must be followed by publishing data() again.
        g_textTables[kMessageSlot] = messages.data();
        s_loadTextData.m_counts[kMessageSlot] = static_cast<int>(messages.size());
        jobs.assign(26, const_cast<char*>("job"));
        jobs[3] = const_cast<char*>("Ranger");
        g_textTables[kJobNameSlot] = jobs.data();
        s_loadTextData.m_counts[kJobNameSlot] = static_cast<int>(jobs.size());
        installGuildServices();
        installGuildWindow();
        connect();
    }
    void TearDown() override {
        // The tables point into this fixture's vectors, which die with it; clearing pointers and
        // counts keeps the next test from reading freed storage.
        g_textTables[kMessageSlot] = g_textTables[kJobNameSlot] = nullptr;
        s_loadTextData.m_counts[kMessageSlot] = s_loadTextData.m_counts[kJobNameSlot] = 0;
        resetGuildWindow();
        resetPanelManager();
        resetGuildServices();
        HeroNetTest::TearDown();
    }
    // Delivers an invitation as if the server had sent it. The name is copied without a length
    // check, so callers must keep it to 17 bytes plus the terminator. The job is an index into the
    // job name table.
    void invite(uint16_t value, const char* name, uint16_t level, uint16_t job) {
        GuildInvitationRecord r;
        r.value = value;
        std::strcpy(r.inviter, name);
        r.value26 = level;
        r.value28 = job;
        nettest::deliverFrame(testkit::makeGuildInvitation(r));
    }
    // The answers the server got, each as sent less the check word.
    std::vector<std::vector<uint8_t>> answers(size_t count) {
        // Waits for at least this many answers, then returns whatever has arrived. A surplus frame
        // therefore shows up in the callers' size checks, and a timeout is reported here while the
        // shorter list still goes back.
        EXPECT_TRUE(pumpUntil(server, [&] { return server.countOf(0x1071) >= static_cast<int>(count); }));
        std::vector<std::vector<uint8_t>> out;
        for (const testkit::ReceivedFrame& f : server.received())
            if (f.opcode == 0x1071) {
                std::vector<uint8_t> p = f.plain;
                // Bytes 4 and 5 are the check word; zeroing them lets whole frames be compared
                // with ones built by hand.
                p[4] = p[5] = 0;
                out.push_back(p);
            }
        return out;
    }
    // Builds the 28-byte answer by hand: length at 0, opcode 0x1071 low byte first at 2, answer at
    // 6, value at 8, name from 10. The value 0x1234 becomes 0x34, 0x12. The name has 18 bytes, so
    // 17 characters still leave a closing zero.
    static std::vector<uint8_t> expected(uint16_t answer, uint16_t value, const char* name) {
        std::vector<uint8_t> f(28, 0);
        f[0] = 28;
        f[2] = 0x71;
        f[3] = 0x10;
        f[6] = static_cast<uint8_t>(answer);
        f[8] = static_cast<uint8_t>(value);
        f[9] = static_cast<uint8_t>(value >> 8);
        std::memcpy(f.data() + 10, name, std::strlen(name));
        return f;
    }

    // Storage behind the two global text tables; it must outlive every lookup made during a test.
    std::vector<char*> messages, jobs;
};

TEST_F(GuildWindowTest, AnInvitationAsksAndEitherAnswerSendsTheKeptNameAndValue) {
    invite(0x1234, "Mira", 42, 3);
    ASSERT_EQ(s_messageBox.m_bActive, 1);
    // Job 3 is looked up in the table, which SetUp filled with "Ranger" at that index.
    EXPECT_STREQ(s_messageBox.m_text, "Lv42 Ranger Mira invites you");
    EXPECT_EQ(s_messageBox.m_buttonIds[0], kAnswerGuildInviteYes);
    EXPECT_EQ(s_messageBox.m_buttonIds[1], kAnswerGuildInviteNo);
    answerGuildInvitation(kAnswerGuildInviteYes);
    // The second answer goes out although the first was already sent, which shows that answering
    // does not clear the kept name and value.
    answerGuildInvitation(kAnswerGuildInviteNo);
    const auto sent = answers(2);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], expected(1, 0x1234, "Mira"));
    EXPECT_EQ(sent[1], expected(0, 0x1234, "Mira"));
}

TEST_F(GuildWindowTest, AnInviterNameThatFillsItsFieldIsKeptWhole) {
    const char* name = "Abcdefghijklmnopq";  // 17 bytes, the most the field holds
    invite(9, name, 5, 3);
    EXPECT_STREQ(s_guildWindow.m_inviterName, name);
    answerGuildInvitation(kAnswerGuildInviteYes);
    const auto sent = answers(1);
    ASSERT_EQ(sent.size(), 1u);
    // Comparing the full frame also checks its last byte: the name covers bytes 10 to 26 and byte
    // 27 must remain zero.
    EXPECT_EQ(sent[0], expected(1, 9, name));
}

TEST_F(GuildWindowTest, WhileAnotherBoxIsOpenTheInviterHearsBusyAtOnce) {
    // The other box has to be open before the invitation arrives, since that is what selects the
    // busy answer.
    openNoticeBox("", "other", -1);
    invite(7, "Olaf", 10, 3);
    const auto sent = answers(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], expected(2, 7, "Olaf"));
    EXPECT_STREQ(s_messageBox.m_text, "other");
    EXPECT_STREQ(s_guildWindow.m_inviterName, "") << "the busy answer keeps nothing";
}

TEST_F(GuildWindowTest, AJobPastTheTableHasNoName) {
    EXPECT_STREQ(guildJobName(3), "Ranger");
    // The table has 26 names, 0 to 25, so 26 is the first index past its end; 255 checks a value
    // far beyond it. Both give an empty string, not null.
    EXPECT_STREQ(guildJobName(26), "");
    EXPECT_STREQ(guildJobName(255), "");
}


// ---- The pages ----

constexpr int kPanelW = 270, kPanelH = 480, kTopH = 20;

// Adds what the pages need to open, draw and take clicks. SetUp runs the base first and TearDown
// runs it last, because the base owns the text tables and the connection that the pages use.
class GuildPagesTest : public GuildWindowTest {
protected:
    void SetUp() override {
        GuildWindowTest::SetUp();
        surface = std::make_unique<testkit::UiSurface>(800, 600);
        testkit::useCellFontSlots();
        resetInputDevice();
        resetHoverState();
        resetGuildInfo();
        initPanelWidgets();
        initPanelScrollBars();
        s_screenWidth = 800;
        s_screenHeight = 600;
        s_layoutOffsetY = 0;
        // Server kind, world value and hall flag decide which command buttons appear, so they
        // start from known values that the command page test then varies.
        s_serverKind = 1;
        s_worldValue = 0;
        s_guildHallFlag = 0;
        // Frames default to one blank pixel, and those listed after it get a real size so that
        // they can be measured, clicked or seen. The panel and top strip sizes match the constants
        // in the position checks: x is 800 - 270 = 530 and y is 20.
        std::vector<testkit::SolidFrame> frames(280, testkit::SolidFrame{1, 1, 0});
        frames[0] = frames[1] = frames[2] = {40, 20, 0x1111};
        frames[7] = {kPanelW, kPanelH, 0};
        frames[15] = frames[16] = {kPanelW, kTopH, 0};
        frames[261] = frames[267] = {50, 20, 0x2222};
        for (int f : {135, 136, 137, 138}) frames[f] = {12, 12, 0x3333};
        for (int f : {183, 184, 185, 186}) frames[f] = {120, 24, 0x4444};
        frames[189] = frames[190] = {46, 16, 0x5555};
        ASSERT_TRUE(testkit::loadSolidSprite(s_interfaceSprite, dir.file("interface.sd"), frames));
        ASSERT_TRUE(testkit::loadSolidSprite(s_interface2Sprite, dir.file("interface2.sd"), frames));
        PopupDesc menu;
        menu.frame = &s_frameBox;
        // The menu is given the address of this fixture's text object, so TearDown releases the
        // menu before that object is destroyed.
        menu.text = &text;
        ASSERT_EQ(s_popupMenu.Init(menu), 1);
        // Growing the vector may move it, which is why the table pointer and count are published
        // again below. The base's invitation text at 479 is kept.
        messages.resize(2300, nullptr);
        for (int n : {231, 489, 526, 496, 533, 518, 497, 1606, 1607, 1608, 1609, 1610, 474})
            messages[n] = const_cast<char*>("entry");
        // These three take a name as their argument, so the tests can see which member a text was
        // built for.
        messages[1605] = const_cast<char*>("to %s");
        messages[509] = const_cast<char*>("Expel %s?");
        messages[528] = const_cast<char*>("Demote %s?");
        g_textTables[kMessageSlot] = messages.data();
        s_loadTextData.m_counts[kMessageSlot] = static_cast<int>(messages.size());
        // The member pop-up test lists a member of this same name to check what the hero is
        // offered on his own row.
        std::snprintf(s_hero.m_name, sizeof s_hero.m_name, "Wanderer");
    }
    void TearDown() override {
        // The hall band test switches to the large layout; going back here keeps later tests on
        // the standard one even if that test stops early.
        setScreenLayout(false);
        s_popupMenu.Release();
        s_interfaceSprite.Release();
        s_interface2Sprite.Release();
        s_guildSkills.clear();
        resetGuildInfo();
        s_serverKind = 0;
        s_worldValue = 0;
        s_guildHallFlag = 0;
        // The weekend test installs a manual clock, which would otherwise stay in force for later
        // tests.
        plat::useSystemClock();
        resetInputDevice();
        resetHoverState();
        surface.reset();
        testkit::resetUiState();
        GuildWindowTest::TearDown();
    }
    // The hero in guild 9 with a rank; members given as {name, rank, category}.
    void joinGuild(int rank, std::vector<std::tuple<const char*, int, int>> members = {}) {
        s_hero.m_guildId = 9;
        s_hero.m_guildRank = static_cast<uint16_t>(rank);
        g_guild.m_wGuildId = 9;
        // Member records lie back to back at 21 bytes each, the form in which addMemberChunk takes
        // them.
        std::vector<uint8_t> bytes(21 * members.size(), 0);
        for (size_t i = 0; i < members.size(); ++i) {
            GuildMember m{};
            std::snprintf(m.name, sizeof m.name, "%s", std::get<0>(members[i]));
            // Rank goes in the bits from 12 up, category in bits 8 to 11, and the low byte is
            // fixed at 3. Rank 3 with category 2 gives 0x3203.
            m.info = static_cast<uint16_t>((std::get<1>(members[i]) << 12) | (std::get<2>(members[i]) << 8) | 3);
            m.state = 0x8000 | 50;
            m.write(bytes.data() + 21 * i);
        }
        // Chunk 0 starts a new list instead of adding to the old one, so loops can call this
        // helper per case without carrying members over.
        g_guild.addMemberChunk(0, bytes.data(), static_cast<int>(members.size()));
    }
    // Lists button ids in the group's order, hidden ones included; visibility has to be checked
    // separately with IsVisible.
    static std::vector<int> ids(cBUTTONGROUP& g) {
        std::vector<int> v;
        for (int i = 0; i < g.m_uCount; ++i) v.push_back(g.m_pEntries[i].m_iId);
        return v;
    }
    static std::vector<int> popupIds() {
        std::vector<int> v;
        for (int i = 0; i < s_popupMenu.m_iCount; ++i) v.push_back(s_popupMenu.m_pItems[i].id);
        return v;
    }
    // The frames of an opcode the server got, each less its check word.
    std::vector<std::vector<uint8_t>> sent(uint16_t opcode, int count) {
        // Waits for at least count frames and then returns all that have arrived. It cannot rule
        // out one still on its way; a test that needs this pumps some more rounds and counts
        // again.
        EXPECT_TRUE(pumpUntil(server, [&] { return server.countOf(opcode) >= count; })) << std::hex << opcode;
        std::vector<std::vector<uint8_t>> out;
        for (const testkit::ReceivedFrame& f : server.received())
            if (f.opcode == opcode) {
                std::vector<uint8_t> p = f.plain;
                p[4] = p[5] = 0;
                out.push_back(p);
            }
        return out;
    }
    // A right press and release over the member's row, as the hand gives it.
    static void rightClickRow(const char* member) {
        hudtest::RealMouse hand(updateGuildWindow);
        // A failed assertion leaves just this helper, not the calling test, so callers check
        // m_popupMember themselves.
        ASSERT_TRUE(hand.ok());
        // Row k ends 88 + 18k below the window's top, so 80 + 18k falls inside it: row 1 covers 88
        // to 106 and is hit at 98. The row is looked up by name because the list is sorted. The
        // final 1 selects the right button.
        hand.click(s_guildWindow.m_x + 100, s_guildWindow.m_y + 80 + 18 * g_guild.findMember(member), 1);
    }
    void openPage(int page) {
        // With this bit set, opening would send 0x106e and not ask by stamp, so it is cleared to
        // give each page the same start.
        s_hero.m_pendingFlags &= ~1u;
        // Opening an open window closes it, hence the check before the call.
        if (!isGuildWindowOpen()) openGuildWindow();
        refreshGuildWindow(page, 0);
    }

    std::unique_ptr<testkit::UiSurface> surface;
    testkit::TempDir dir;
    cTEXT text;
};

TEST_F(GuildPagesTest, WithoutAGuildTheWindowOpensOnItsFirstPageWithTheNoGuildButton) {
    // A page left over from earlier use, set to show that opening without a guild goes back to the
    // first page.
    s_guildWindow.m_page = kGuildPageMembers;
    s_hero.m_guildId = kNoGuild;
    s_hero.m_pendingFlags |= 1;
    openGuildWindow();
    ASSERT_EQ(isGuildWindowOpen(), 1);
    EXPECT_EQ(s_guildWindow.m_page, kGuildPageInfo);
    EXPECT_EQ(s_guildWindow.m_x, 800 - kPanelW);
    EXPECT_EQ(s_guildWindow.m_y, kTopH);
    EXPECT_EQ(ids(s_panelButtons), (std::vector<int>{5, 17}));
    EXPECT_EQ(s_hero.m_pendingFlags & 1, 0u) << "nothing is awaited without a guild";
    // Asking for the member page directly must not get past the missing guild either.
    refreshGuildWindow(kGuildPageMembers, 0);
    EXPECT_EQ(s_guildWindow.m_page, kGuildPageInfo);
    drawGuildWindow();
    openGuildWindow();
    EXPECT_EQ(isGuildWindowOpen(), 0) << "a second open closes";
}

TEST_F(GuildPagesTest, TheNoGuildButtonsAskForTheBoardOrStartTheSceneInviteByClick) {
    // Static so that the lambdas below can use it without capturing anything. It outlives the test
    // body, so it is also set to zero at the start.
    static int sceneAction;
    sceneAction = 0;
    s_panelSteps.targetAction = [] { return sceneAction; };
    s_panelSteps.setTargetAction = [](int bits) { sceneAction = bits; };
    s_hero.m_guildId = kNoGuild;
    openGuildWindow();
    // Presses the button with this id in two updates, one with the mouse button down and one with
    // it up, because a click needs both. The point lies 2 pixels inside the button's rectangle as
    // it is at that moment.
    const auto press = [](int id) {
        ButtonRect r{};
        ASSERT_TRUE(s_panelButtons.GetButtonRect(id, &r)) << id;
        s_mousePos = {r.left + 2, r.top + 2};
        s_leftPressed = s_leftDown = 1;
        updateGuildWindow();
        s_leftPressed = s_leftDown = 0;
        updateGuildWindow();
    };
    press(17);
    EXPECT_TRUE(s_messageBox.m_bActive);
    EXPECT_EQ(s_messageBox.m_buttonIds[0], 1137);
    resetMessageBox();
    s_hoverOwner = kHoverNone;
    // Button 5: a new hero (below level 10, never reborn) cannot recruit yet; otherwise the
    // scene's click-on-character action starts (its guild bit), the window hides and the mouse
    // goes to the pick. The level is the hero's own, with no override, as the stats' recompute
    // leaves it.
    s_hero.m_modLevel.resetPermanent();
    // The three cases pin both sides of the rule: level 9 is refused, level 10 passes, and level 9
    // passes once the hero has been reborn.
    struct Case {
        uint16_t level;
        uint32_t rebirths;
        bool picks;
    } cases[] = {{9, 0, false}, {10, 0, true}, {9, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << ", rebirths " << c.rebirths);
        resetMessageBox();
        s_hoverOwner = kHoverNone;
        sceneAction = 0;
        if (!isGuildWindowOpen()) openGuildWindow();
        s_hero.m_level = c.level;
        // The rebirth count sits in the top byte of this field, so one rebirth is 0x01000000.
        s_hero.m_statUpgrades = c.rebirths << 24;
        press(5);
        if (!c.picks) {
            EXPECT_TRUE(s_messageBox.m_bActive);
            EXPECT_EQ(sceneAction, 0);
            continue;
        }
        EXPECT_FALSE(s_messageBox.m_bActive);
        EXPECT_EQ(sceneAction, 0x20);
        EXPECT_EQ(s_itemTargetMode, 0u) << "the item pick's modes are not the scene's";
        EXPECT_EQ(s_hoverOwner, kHoverPanelPick);
        EXPECT_EQ(s_panelRect[2], 0);
        closeCurrentPanel();
        EXPECT_EQ(sceneAction, 0) << "closing ends the pick";
    }
    resetMessageBox();
    // Takes the test's hooks out again so that later tests do not run them.
    s_panelSteps = {};
}

TEST_F(GuildPagesTest, OpeningWithAGuildAsksForTheRecordByItsStampOrWithTheOpenedWord) {
    joinGuild(1);
    g_guild.m_wPoints = 77;
    s_hero.m_pendingFlags &= ~1u;
    openGuildWindow();
    auto stamp = sent(0x10a9, 1);
    ASSERT_EQ(stamp.size(), 1u);
    ASSERT_EQ(stamp[0].size(), 12u);
    // The stamp is the last four bytes of the 12-byte frame, low byte first. The top byte is
    // widened to unsigned before its shift because shifting it as an int could reach the sign bit.
    EXPECT_EQ(stamp[0][8] | (stamp[0][9] << 8) | (stamp[0][10] << 16) | (uint32_t(stamp[0][11]) << 24), g_guild.changeStamp());
    auto command = sent(0x10bf, 1);
    EXPECT_EQ(command[0][6], 9);
    EXPECT_EQ(g_guild.hasHall(), 0) << "the hall is asked again";

    // The window must be closed first, or the next open call would merely close it.
    closeCurrentPanel();
    s_hero.m_pendingFlags |= 1;
    openGuildWindow();
    auto opened = sent(0x106e, 1);
    ASSERT_EQ(opened.size(), 1u);
    // The whole frame is the length 8, the opcode, a zeroed check word and the word 1.
    EXPECT_EQ(opened[0], (std::vector<uint8_t>{8, 0, 0x6e, 0x10, 0, 0, 1, 0}));
    EXPECT_EQ(s_hero.m_pendingFlags & 1, 0u);
}

TEST_F(GuildPagesTest, TheJoiningFlagAndTheExtraBagBitAskInsteadOfOpening) {
    const struct {
        uint16_t optionBits;
        uint32_t packed;
        int answer;
    } cases[] = {{0x4, 0, 1043}, {0, 1u << 16, 1044}};
    for (const auto& c : cases) {
        // Clears the first case's box so that it cannot pass for the second one's. Each case also
        // writes both flag fields, so just one reason to refuse is set at a time.
        resetMessageBox();
        s_hero.m_optionBits = c.optionBits;
        s_hero.m_packedFlags = c.packed;
        openGuildWindow();
        EXPECT_EQ(isGuildWindowOpen(), 0);
        EXPECT_EQ(s_messageBox.m_bActive, 1);
        EXPECT_EQ(s_messageBox.m_buttonIds[0], c.answer);
    }
}

TEST_F(GuildPagesTest, TheCommandPageShowsTheButtonsOfTheHerosRoleAndServer) {
    // Neighbouring cases differ in few inputs, to show what each button depends on. Guild level 2
    // brings button 10, world value 3 brings 16, and rank 6 brings 18. The hall flag brings 11 to
    // 15 for rank 6 with mode 0, but not for rank 1 or mode 1. Server kind 4 leaves 6, 7 and 16.
    const struct {
        int rank, kind, feature, hall, level;
        uint16_t mode = 0, privilege = 0;  // the hero's 3-bit mode (join bits 7-9) and privilege
        std::vector<int> expected;
    } cases[] = {
        {1, 1, 0, 0, 1, 0, 0, {6, 7, 8, 9, 17}},
        {1, 1, 0, 0, 2, 0, 0, {6, 7, 8, 9, 10, 17}},
        {6, 1, 3, 0, 2, 0, 0, {6, 7, 16, 8, 9, 10, 18, 17}},
        {6, 1, 0, 1, 0, 0, 0, {6, 7, 8, 9, 11, 12, 13, 14, 15, 18, 17}},
        {6, 1, 0, 1, 0, 0, 4, {6, 7, 8, 9, 11, 12, 13, 14, 15, 18, 17}},  // the mode decides, not the privilege
        {6, 1, 0, 1, 0, 1, 0, {6, 7, 8, 9, 18, 17}},
        {1, 1, 0, 1, 0, 0, 0, {6, 7, 8, 9, 17}},
        {6, 4, 3, 0, 2, 0, 0, {6, 7, 16}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected.size());
        joinGuild(c.rank);
        s_serverKind = c.kind;
        s_worldValue = static_cast<uint32_t>(c.feature);
        s_guildHallFlag = c.hall;
        s_hero.m_side = c.mode;
        s_hero.m_privilege = c.privilege;
        g_guild.m_wGuildLevel = static_cast<uint16_t>(c.level);
        openPage(kGuildPageCommands);
        EXPECT_EQ(ids(s_guildWindow.m_commands), c.expected);
        drawGuildWindow();
        // Closing lets the next case open the window afresh with its own rank and server values.
        closeCurrentPanel();
    }
}

// The skill row under the mouse is the hovered skill, and its tip stands over that row.
TEST_F(GuildPagesTest, TheSkillRowUnderTheMouseShowsItsTipOverItsRow) {
    std::vector<testkit::GuildSkillDesc> skills(3);
    for (int i = 0; i < 3; ++i) {
        skills[i].number = i;
        skills[i].name = "Skill" + std::to_string(i);
    }
    const auto file = testkit::writeGuildSkillFile(skills);
    ASSERT_EQ(s_guildSkills.loadBytes(file.data(), file.size()), 1);
    joinGuild(1);
    testkit::useBareFrameBox(&text);
    openPage(kGuildPageSkills);
    drawGuildWindow();
    s_mousePos = {s_guildWindow.m_x + 12, guild_layout::skillRowY(1)};
    updateGuildWindow();
    EXPECT_EQ(s_guildWindow.m_hoverSkill, 1);
    ASSERT_NE(s_frameBox.m_pszText, nullptr);
    EXPECT_NE(std::string(s_frameBox.m_pszText).find("Skill1"), std::string::npos) << s_frameBox.m_pszText;
    // The tip is anchored 4 pixels above the top of the hovered row, not at the mouse.
    EXPECT_EQ(s_frameBox.m_anchor.top, guild_layout::skillRowY(1) - 4);
    // Off the rows, no skill is hovered.
    s_mousePos = {s_guildWindow.m_x + 12, guild_layout::skillRowY(3) + 8};
    // Three skills fill rows 0 to 2, so a point in row 3 is past the last one and the hover must
    // fall back to no row.
    updateGuildWindow();
    EXPECT_EQ(s_guildWindow.m_hoverSkill, kGuildNoRow);
}

TEST_F(GuildPagesTest, OnlyTheMasterGetsRaiseButtonsAndARaiseWaitsForItsAnswer) {
    std::vector<testkit::GuildSkillDesc> skills(4);
    for (int i = 0; i < 4; ++i) {
        skills[i].number = i;
        skills[i].name = "Skill" + std::to_string(i);
    }
    skills[2].maxLevel = 1;          // learned to its maximum below
    skills[3].flags = 1;             // the second page's
    const auto file = testkit::writeGuildSkillFile(skills);
    ASSERT_EQ(s_guildSkills.loadBytes(file.data(), file.size()), 1);
    joinGuild(1);
    g_guild.m_iCanLearn = 1;
    g_guild.m_wPoints = 5;
    g_guild.m_bSkillLevel[2] = 1;
    int rows[150];
    // Skills 0 to 2 belong to the first page and skill 3, with its flag, to the second. The second
    // call writes over the same array, so rows[0] then holds 3.
    EXPECT_EQ(collectGuildSkillRows(kGuildPageSkills, rows, 150), 3);
    EXPECT_EQ(collectGuildSkillRows(kGuildPageSkills2, rows, 150), 1);
    EXPECT_EQ(rows[0], 3);

    openPage(kGuildPageSkills);
    EXPECT_EQ(s_panelListButtons.m_uCount, 0) << "a member raises nothing";

    closeCurrentPanel();
    s_hero.m_guildRank = 6;
    openPage(kGuildPageSkills);
    // The button of skill 2 is in the group although it is hidden, so a button's id remains its
    // skill number whatever can be raised.
    ASSERT_EQ(ids(s_panelListButtons), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(s_panelListButtons.IsVisible(0));
    EXPECT_TRUE(s_panelListButtons.IsVisible(1));
    EXPECT_FALSE(s_panelListButtons.IsVisible(2)) << "at its maximum";
    g_guild.m_wPoints = 0;
    rebuildGuildSkillButtons();
    EXPECT_FALSE(s_panelListButtons.IsVisible(0)) << "no points, nothing to raise";
    // The points must be back before the click below, since without them the buttons are hidden.
    g_guild.m_wPoints = 5;
    rebuildGuildSkillButtons();
    drawGuildWindow();

    // A click on skill 1's button sends 0x1083 and sets the pending bit; a second waits.
    ButtonRect r{};
    ASSERT_TRUE(s_panelListButtons.GetButtonRect(1, &r));
    for (int i = 0; i < 2; ++i) {
        s_mousePos = {r.left + 2, r.top + 2};
        s_leftPressed = s_leftDown = 1;
        updateGuildWindow();
        s_leftPressed = s_leftDown = 0;
        updateGuildWindow();
        // Releases the pointer between the clicks, so that what holds back the second raise is the
        // pending bit and not a leftover hover owner.
        s_hoverOwner = kHoverNone;
    }
    auto raise = sent(0x1083, 1);
    // The first wait ends as soon as one frame is in. These extra rounds give a second raise time
    // to arrive before the frames are counted again.
    pumpRounds(server, 20);
    raise = sent(0x1083, 1);
    ASSERT_EQ(raise.size(), 1u);
    EXPECT_EQ(raise[0], (std::vector<uint8_t>{8, 0, 0x83, 0x10, 0, 0, 1, 0}));
    EXPECT_TRUE(s_hero.m_pendingFlags & 0x80);
}

TEST_F(GuildPagesTest, TheMemberPopUpOffersWhatTheHerosRankMayDo) {
    // Read together, the cases give the rules: entry 21 needs a higher rank than 1 and is missing
    // on the hero's own row and the master's. For rank 6, entries 17 and 18 go with a member of
    // rank 3, and 19 and 20 with one of rank 4. Entry 71 appears for Bo, the one clicked member
    // with a category.
    const struct {
        int heroRank;
        const char* member;
        std::vector<int> expected;
    } cases[] = {
        {1, "Ash", {6302}},
        {4, "Ash", {6302, 21, 16}},
        {4, "Wanderer", {6302, 16}},                       // never the hero's own expulsion
        {6, "Bo", {6302, 21, 17, 18, 67, 68, 69, 70, 71}},   // rank 3, category 2
        {6, "Cy", {6302, 21, 19, 20, 67, 68, 69, 70}},       // rank 4
        {6, "Mira", {6302, 67, 68, 69, 70}},                 // the master
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.member) + " by rank " + std::to_string(c.heroRank));
        joinGuild(c.heroRank, {{"Mira", 6, 0}, {"Ash", 1, 0}, {"Bo", 3, 2}, {"Cy", 4, 0}, {"Wanderer", 1, 0}});
        openPage(kGuildPageMembers);
        // The list keeps its own order, so the row is looked up and not taken from the position in
        // the braces.
        const int row = g_guild.findMember(c.member);
        ASSERT_NE(row, kNoMember);
        // Right click on the member's row (rows of 18 pixels ending at the top + 88 + 18 k).
        hudtest::RealMouse hand(updateGuildWindow);
        ASSERT_TRUE(hand.ok());
        hand.click(s_guildWindow.m_x + 100, s_guildWindow.m_y + 80 + 18 * row, 1);
        EXPECT_EQ(popupIds(), c.expected);
        EXPECT_EQ(s_guildWindow.m_popupMember, row);
        EXPECT_STREQ(s_sceneContext.targetName, c.member);
        // Menu, pointer owner and window are all put back, or the next case's right click could
        // meet this case's menu.
        s_popupMenu.Close();
        s_hoverOwner = kHoverNone;
        closeCurrentPanel();
    }
}

// The pop-up is a right click: the release over the row the press went down on, wherever on
// it. The press alone, a release dragged off the row, or a press begun off it opens nothing.
TEST_F(GuildPagesTest, TheMemberPopUpOpensOnARightClickOverTheRow) {
    joinGuild(6, {{"Mira", 6, 0}, {"Ash", 1, 0}, {"Bo", 3, 2}});
    openPage(kGuildPageMembers);
    hudtest::RealMouse hand(updateGuildWindow);
    ASSERT_TRUE(hand.ok());
    const int x = s_guildWindow.m_x + 100, ash = s_guildWindow.m_y + 80 + 18 * g_guild.findMember("Ash");
    const int bo = s_guildWindow.m_y + 80 + 18 * g_guild.findMember("Bo");
    hand.press(x, ash, 1);
    EXPECT_EQ(s_popupMenu.m_iCount, 0) << "the press alone";
    // Pressed over Ash and released over Bo: neither row may open the menu.
    hand.releaseAt(x, bo, 1);
    EXPECT_EQ(s_popupMenu.m_iCount, 0) << "released over another row";
    // This form takes a press point and a release point. The press is 20 below the window's top,
    // above the first row, which starts at 70.
    hand.click(x, s_guildWindow.m_y + 20, x, ash, 1);
    EXPECT_EQ(s_popupMenu.m_iCount, 0) << "begun off the rows";
    EXPECT_EQ(s_hoverOwner, kHoverNone);
    // A hand that drifts a few pixels along the row between press and release.
    hand.click(x, ash - 4, x + 30, ash + 3, 1);
    EXPECT_GT(s_popupMenu.m_iCount, 0);
    EXPECT_EQ(s_guildWindow.m_popupMember, g_guild.findMember("Ash"));
    EXPECT_STREQ(s_sceneContext.targetName, "Ash");
}

TEST_F(GuildPagesTest, PopUpChoicesAskWithTheNameOrSendTheMemberCommand) {
    joinGuild(6, {{"Mira", 6, 0}, {"Ash", 1, 0}});
    openPage(kGuildPageMembers);
    rightClickRow("Ash");
    ASSERT_EQ(s_guildWindow.m_popupMember, g_guild.findMember("Ash"));
    // Overwrites the shared target name to show that a choice takes the name from the pop-up's own
    // member and writes it back, as checked after the expel choice.
    std::snprintf(s_sceneContext.targetName, sizeof s_sceneContext.targetName, "other");
    EXPECT_EQ(onGuildPopupChoice(kGuildPopupExpel), 1);
    EXPECT_STREQ(s_messageBox.m_text, "Expel Ash?");
    EXPECT_EQ(s_messageBox.m_buttonIds[0], 1039);
    EXPECT_STREQ(s_sceneContext.targetName, "Ash");
    resetMessageBox();
    EXPECT_EQ(onGuildPopupChoice(kGuildPopupDemote), 1);
    EXPECT_EQ(s_messageBox.m_buttonIds[0], 1041);

    // These are called directly, not through the menu, so the handler is tested whether or not the
    // pop-up listed the entry.
    EXPECT_EQ(onGuildPopupChoice(68), 1);
    EXPECT_EQ(onGuildPopupChoice(kGuildPopupCategoryClear), 1);
    // An id the window does not know returns 0, and the count of two frames below shows that it
    // sent nothing.
    EXPECT_EQ(onGuildPopupChoice(22), 0) << "not the guild window's";
    const auto commands = sent(0x10c2, 2);
    ASSERT_EQ(commands.size(), 2u);
    // The command is 38 bytes: a word at 6 that is 1 to clear, the category at 8, the name from
    // 20. With the id less 66, entries 67 to 70 stand for categories 1 to 4, so 68 sends 2.
    std::vector<uint8_t> expected(38, 0);
    expected[0] = 38;
    expected[2] = 0xc2;
    expected[3] = 0x10;
    std::memcpy(expected.data() + 20, "Ash", 3);
    expected[8] = 2;  // category 2: the id less 66
    EXPECT_EQ(commands[0], expected);
    // The same buffer serves for the clear command, so both words must be set anew: the flag goes
    // on and the category back to 0.
    expected[6] = 1;
    expected[8] = 0;
    EXPECT_EQ(commands[1], expected);
}

// A member who joins while the pop-up is open sorts in above the clicked one: the choice still
// acts on the member the pop-up opened for, not on whoever now stands at his row.
TEST_F(GuildPagesTest, APopUpChoiceActsOnItsMemberAfterTheListMoves) {
    joinGuild(6, {{"Mira", 6, 0}, {"Ash", 1, 0}});
    openPage(kGuildPageMembers);
    rightClickRow("Ash");
    const int clickedRow = s_guildWindow.m_popupMember;
    GuildMemberUpdateRecord joined;
    std::snprintf(joined.name, sizeof joined.name, "Zed");
    // Rank 5 places Zed above Ash, who has rank 1, and so pushes Ash down a row.
    joined.rank = 5;
    joined.level = 40;
    joined.counters[0] = 3;
    nettest::deliverFrame(testkit::makeGuildMemberUpdate(joined));
    // Without this the test would prove nothing, since a choice that went by row number would
    // still find Ash.
    ASSERT_EQ(g_guild.findMember("Zed"), clickedRow) << "the newcomer took the clicked row";
    // Goes through the menu's own dispatch, so the path from the menu to the guild window is
    // covered as well.
    runPopupMenuChoice(kGuildPopupCategoryFirst);
    const auto commands = sent(0x10c2, 1);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_STREQ(reinterpret_cast<const char*>(commands[0].data() + 20), "Ash");
}

TEST_F(GuildPagesTest, AMemberListArrivingRebuildsTheOpenMemberPageWithoutAskingAgain) {
    joinGuild(1, {{"Mira", 6, 0}});
    openPage(kGuildPageMembers);
    EXPECT_EQ(s_panelScrollA.m_iTotal, 1);
    // The page asked for the list once; the answer clears the wait and fills it.
    EXPECT_EQ(sent(0x108c, 1).size(), 1u);
    std::vector<uint8_t> bytes(21 * 30, 0);
    for (int i = 0; i < 30; ++i) std::snprintf(reinterpret_cast<char*>(bytes.data() + 21 * i), 17, "M%d", i);
    // A chunk number other than 0 adds to the list, so Mira and the 30 newcomers make 31.
    g_guild.addMemberChunk(1, bytes.data(), 30);
    EXPECT_EQ(s_panelScrollA.m_iTotal, 31) << "the state's hook rebuilt the page";
    // With the wait bit cleared, a rebuild that asked again would no longer be held back, so the
    // count of 0x108c below is a real check.
    s_hero.m_pendingFlags &= ~1u;
    drawGuildWindow();
    // A new list and a member's change rebuild the page without asking again: each answer
    // would otherwise bring the next question.
    g_guild.addMemberChunk(0, bytes.data(), 2);
    // Changes M1 in place, which is why the total stays at the 2 members of the new list.
    g_guild.setMember("M1", 20, 1, 3, 0, 3);
    EXPECT_EQ(s_panelScrollA.m_iTotal, 2);
    EXPECT_EQ(g_guild.findMemberEntry("M1")->category(), 3);
    EXPECT_EQ(s_hero.m_pendingFlags & 1u, 0u);
    // Gives an unwanted request time to reach the server before the count is taken.
    pumpRounds(server, 10);
    EXPECT_EQ(server.countOf(0x108c), 1);
    // Turning to the page again asks.
    refreshGuildWindow(kGuildPageInfo, 1);
    refreshGuildWindow(kGuildPageMembers, 1);
    EXPECT_EQ(sent(0x108c, 2).size(), 2u);
}

TEST_F(GuildPagesTest, TheWeekendReminderWantsTenPointsAWeekPerLevelFromLevelTen) {
    plat::useManualClock();
    // At level 10 the week's target is 10 * 10 = 100 points, so 99 used is due and 100 is not. The
    // remaining cases fail on the day (Friday) or on the level (1215 points is below level 10).
    const struct {
        int day;  // December 2026: the 11th a Friday, the 12th a Saturday, the 13th a Sunday
        uint32_t points;  // level 10 from 1873 points
        uint16_t used;
        int due;
    } cases[] = {{12, 1873, 99, 1}, {13, 1873, 99, 1}, {12, 1873, 100, 0}, {11, 1873, 0, 0}, {12, 1215, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day);
        // The weekday counts from Sunday as 0, and the 6th is a Sunday: the 11th gives 5, the 12th
        // gives 6 and the 13th gives 0.
        plat::setManualCalendar({2026, 12, c.day, 10, 0, 0, (c.day - 6) % 7, 0});
        resetGuildInfo();
        // Gives the tracks plenty of used points and no level, so that the one set next is what
        // decides the result.
        for (GuildTrack& t : g_guild.m_tracks) t = {1000, 0};
        g_guild.m_tracks[5] = {c.used, c.points};
        EXPECT_EQ(guildWeekendReminderDue(), c.due);
    }
}

TEST_F(GuildPagesTest, InformationValuesAreGreenUnlessTheirRowSaysWhite) {
    messages[648] = const_cast<char*>("%d/%d");
    messages[1663] = const_cast<char*>("x%d");
    joinGuild(1, {{"Ash", 1, 0}, {"Birch", 2, 0}});
    g_guild.m_wCount1 = 3;
    g_guild.m_wLimit1 = 10;
    g_guild.m_serverValues[0] = 4;
    g_guild.m_wPoints = 77;
    openPage(kGuildPageInfo);
    // Starts from an empty surface so that the pixels counted below come from this draw.
    surface->clear(0);
    drawGuildWindow();
    const uint16_t white = testkit::uiPixel(0xFFFFFF), green = testkit::uiPixel(0x00FF00);
    const struct {
        int y;  // the row, from the window's top
        uint16_t colour;
    } rows[] = {{71, green}, {163, white}, {199, green}, {255, green}};
    const int x = s_guildWindow.m_x + 104;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.y);
        const int top = s_guildWindow.m_y + r.y;
        EXPECT_GT(surface->count(x, top, x + 100, top + 12, r.colour), 0);
        // The other colour must be missing from the same 100 by 12 area, so a value drawn partly
        // in the wrong colour fails too.
        EXPECT_EQ(surface->count(x, top, x + 100, top + 12, r.colour == white ? green : white), 0);
    }
}

// The hall rows' band stands with the rows it explains, so on the large layout it moves down
// with the window: the lease tip over its upper half, the hall tip over the lower, and the
// outline around the upper half.
TEST_F(GuildPagesTest, TheHallBandMovesWithTheWindow) {
    messages[1508] = const_cast<char*>("lease %d/%d %s");
    messages[699] = const_cast<char*>("values %d %d %d %d");
    joinGuild(1);
    GuildHallRecord lease;  // a lease of 3/4 and no hall
    lease.block[0] = 3;
    lease.block[1] = 4;
    lease.block[2] = lease.block[3] = 0xff;
    testkit::useBareFrameBox(&text);
    for (const bool large : {false, true}) {
        SCOPED_TRACE(large ? "large layout" : "standard layout");
        setScreenLayout(large);
        // Destroys the old surface first; a plain assignment would build the new one while the old
        // still existed.
        surface.reset();
        // Comes after the layout switch because the surface takes the screen size of the chosen
        // layout.
        surface = std::make_unique<testkit::UiSurface>(s_screenWidth, s_screenHeight);
        openPage(kGuildPageInfo);
        // The lease comes as the answer to the window's opening, which empties it.
        nettest::deliverFrame(testkit::makeGuildHall(lease));
        // The band starts at 236 when the layout offset is 0 and moves down by half the offset
        // otherwise.
        const int band = s_layoutOffsetY / 2 + 236, x = s_guildWindow.m_x + 30;
        surface->clear(0);
        drawGuildWindow();
        // Looks at a strip one pixel high and wants every pixel from x to the screen's right edge
        // drawn. On the 800-wide screen that is 800 - 560 = 240 pixels.
        EXPECT_EQ(surface->countNot(x, band, s_screenWidth, band + 1, 0), s_screenWidth - x) << "outline's top";
        const struct {
            int y;
            const char* tip;
        } hovers[] = {{band + 8, "lease 3/4"}, {band + 24, "values"}};
        for (const auto& h : hovers) {
            // Empties the tip box so that the lease tip cannot still be showing when the lower
            // half is checked.
            s_frameBox.Clear();
            s_mousePos = {x + 10, h.y};
            updateGuildWindow();
            ASSERT_EQ(s_frameBox.m_bActive, 1) << h.tip;
            EXPECT_NE(std::string(s_frameBox.m_pszText).find(h.tip), std::string::npos) << s_frameBox.m_pszText;
        }
        // The window is closed before the layout changes, so the next round opens it at that
        // layout's position.
        closeCurrentPanel();
    }
}

}  // namespace
