/*
 * Drives the chat pane through the calls the game makes, such as onChatMessage, onWhisperResult,
 * showServerNotice and setChatMode, and checks the global state they leave behind. A message
 * passes the filters, may be kept as a record in s_chatStore, and then either becomes a line in
 * s_chatLog or may mark a tab unread; s_chatHistory records some kinds separately. Tab changes,
 * unhiding and refreshChatView rebuild s_chatLog from the store, which is why many tests compare
 * both counts. Since this state is global, the fixture resets it around each test. The mouse tests
 * step frames through RealMouse, running the pane's update as the frame callback.
 */
#include "client/hud/chat_pane.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/hud_cover_hooks.h"
#include "client/hud/chat_history.h"
#include "client/hud/chat_input.h"
#include "client/hud/notice_banner.h"
#include "client/hud/server_notice.h"
#include "client/state/hud_flags.h"
#include "client/state/login_session.h"
#include "client/state/scene_context.h"
#include "hud_text_fixture.h"
#include "engine/ui/tooltip.h"
#include "testkit/ui_surface.h"
#include "tests/client/hud/box_over_window.h"
#include "tests/client/hud/real_mouse.h"
#include "client/app/popup_menu.h"
#include "engine/ui/tooltip.h"

namespace {

constexpr uint32_t kStaff = kChatStaffBit;
// Packs red into the lowest byte and blue into the third, so rgb(255, 180, 0) is 0x00B4FF.
// Expected colours must be built in this order to equal what GetColour returns.
constexpr uint32_t rgb(int r, int g, int b) {
    return static_cast<uint32_t>(r) | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b) << 16;
}

// Builds the first argument of onChatMessage: the type, staff bit included, sits from bit 22 up
// and the actor index below it. Type 9 from actor 12 gives 9 << 22 | 12 = 0x240000C. The default
// 0x7ff is for lines whose speaker has no actor in the test.
uint32_t chatWord(uint32_t type, int actor = 0x7ff) { return type << 22 | static_cast<uint32_t>(actor); }

// Puts the pane, the HUD flags, the actor table, the history and the banner into a known state,
// and supplies the message texts and the forbidden word that the expected lines depend on. The
// helpers read the log back as plain strings, colours and bits.
class ChatPaneTest : public hudtest::HudTextTest {
protected:
    // The base fixture comes first, then the resets, and setUpChat runs only once the
    // configuration is in place, because the layout it makes depends on chatMode.
    void SetUp() override {
        HudTextTest::SetUp();
        resetChatPane();
        resetHudFlags();
        resetActorTable();
        s_chatHistory.reset();
        resetNoticeBanner();
        s_clientConfig.chatMode = 0;
        // With chatOption22 at 0 a whisper shows on the whisper tab but not on tab 0; at 1 it
        // shows there too. chatOption23 at 1 lets shouts show. Tests that need other values set
        // them after this.
        s_clientConfig.chatOption22 = 0;
        s_clientConfig.chatOption23 = 1;
        // Any number below 100 would serve here: whisper partners are listed by server, and from
        // 100 on no list is kept.
        s_chosenServerId = 4;
        std::strcpy(s_hero.m_name, "Hero");
        // The expected lines in the tests repeat these texts: 345 is the staff prefix, 393 the
        // friend prefix, 392 the refusal of the guild tab, and 193, 194 and 346 the answers to
        // whisper results 1, 2 and 3. Changing one here means changing the expectations too.
        setMessage(345, "[GM]");
        setMessage(393, "(F)");
        setMessage(392, "You have no guild.");
        setMessage(193, "%s is not here.");
        setMessage(194, "%s refuses whispers.");
        setMessage(346, "The whisper failed.");
        // These are the same two bytes that the CleanChatText cases expect in place of a percent
        // sign.
        setMessage(966, "\x81\x93");
        // The table slot receives a bare pointer into this vector, so the vector is a member that
        // outlives the test body, and the count set below must match its size.
        forbidden = {const_cast<char*>("darn")};
        g_textTables[kForbiddenWordSlot] = forbidden.data();
        s_loadTextData.m_counts[kForbiddenWordSlot] = 1;
        setUpChat();
        s_chatText.SetFont(0, 1);  // the cell face: one measure for every machine
    }
    // The word table is unhooked first, while the vector it points into still exists; the base
    // fixture is torn down last, after the chat state built on top of it.
    void TearDown() override {
        g_textTables[kForbiddenWordSlot] = nullptr;
        s_loadTextData.m_counts[kForbiddenWordSlot] = 0;
        s_chatHistory.reset();
        resetChatPane();
        resetHudFlags();
        resetActorTable();
        s_chosenServerId = 0;
        s_clientConfig = ClientConfig{};
        HudTextTest::TearDown();
    }
    // Returns the visible lines from first to last, markup included. Column 0 of a log line is its
    // text and column 1 the sender's name. The strings are copies, so they stay valid when the log
    // is rebuilt.
    std::vector<std::string> shown() const {
        std::vector<std::string> out;
        for (int n = 0; n < s_chatLog.m_iCount; ++n) out.emplace_back(const_cast<cTEXTLINES&>(s_chatLog).GetColumn(n, 0));
        return out;
    }
    // An empty log gives an empty string, so a line that failed to appear shows up as a mismatch
    // instead of a read before the first line.
    std::string lastShown() { return s_chatLog.m_iCount ? s_chatLog.GetColumn(s_chatLog.m_iCount - 1, 0) : ""; }
    std::string lastName() { return s_chatLog.m_iCount ? s_chatLog.GetColumn(s_chatLog.m_iCount - 1, 1) : ""; }
    // Needs at least one line in the log, unlike the two helpers above. GetColour takes a record
    // index, so the line number goes through LineRecord first.
    uint32_t lastColour() { return s_chatLog.GetColour(s_chatLog.LineRecord(s_chatLog.m_iCount - 1)); }
    // Folds the unread flags into one number, bit n for tab n, so that one comparison also catches
    // a mark on the wrong tab. Unread tabs 1 and 3 give 2 + 8 = 10.
    int marks() const {
        int bits = 0;
        for (int tab = 0; tab < kChatTabCount; ++tab) bits |= chatUnread(tab) ? 1 << tab : 0;
        return bits;
    }
    // Backs the forbidden word slot of g_textTables from SetUp until TearDown clears the slot.
    std::vector<char*> forbidden;
};

// Where each chat type shows for each tab, which mark it leaves when it does not, and what
// the history keeps of it.
TEST_F(ChatPaneTest, TypesShowByTabOrMarkTheirTab) {
    struct Case {
        uint32_t type;
        // The tab is the one the player is on when the line arrives; the other two values go into
        // chatOption22 and chatOption23.
        int tab, everywhere, shouts;
        bool shows;
        int marks;        // unread bits after the line
        int historyKind;  // -1: not recorded
    };
    // Party lines show on tabs 0 and 1, but guild lines stay off tab 0 and mark tab 2 instead. A
    // shout that the option turns off leaves no mark, since no tab would show it, and goes
    // unrecorded unless it is from staff. Staff lines and announcements otherwise show on tabs
    // that are not their own, and the announcements are not recorded.
    const Case cases[] = {
        {kChatNormal, 0, 0, 1, true, 0, kHistoryNormal},
        {kChatNormal, 1, 0, 1, false, 1 << 0, kHistoryNormal},
        {kChatParty, 0, 0, 1, true, 0, kHistoryParty},
        {kChatParty, 1, 0, 1, true, 0, kHistoryParty},
        {kChatParty, 2, 0, 1, false, 1 << 1, kHistoryParty},
        {kChatGuild, 2, 0, 1, true, 0, kHistoryGuild},
        {kChatGuild, 0, 0, 1, false, 1 << 2, kHistoryGuild},
        {kChatWhisper, 0, 0, 1, false, 1 << 3, kHistoryWhisperReceived},
        {kChatWhisper, 0, 1, 1, true, 0, kHistoryWhisperReceived},
        {kChatWhisper, 3, 0, 1, true, 0, kHistoryWhisperReceived},
        {kChatShout, 0, 0, 1, true, 0, kHistoryShout},
        {kChatShout, 1, 0, 1, false, 1 << 0, kHistoryShout},
        {kChatShout, 0, 0, 0, false, 0, -1},
        {kChatShout | kStaff, 0, 0, 0, false, 0, kHistoryShout},
        {kChatNormal | kStaff, 2, 0, 1, true, 0, kHistoryNormal},
        {kChatAnnounceNamed, 1, 0, 1, true, 0, -1},
        {kChatAnnounce, 3, 0, 1, true, 0, -1},
    };
    for (const Case& c : cases) {
        // Each row starts from an empty pane, store and history, so a mark or record from the row
        // before cannot satisfy or spoil this one.
        resetChatPane(0);
        s_chatHistory.reset();
        s_clientConfig.chatOption22 = static_cast<uint16_t>(c.everywhere);
        s_clientConfig.chatOption23 = static_cast<uint16_t>(c.shouts);
        s_hero.m_guildId = 7;
        setUpChat();
        // Assigned directly, because setChatMode would also clear the tab's unread mark and
        // rebuild the log from the store.
        s_chatMode = c.tab;
        const int before = s_chatLog.m_iCount;
        onChatMessage(chatWord(c.type), "Ann", "hello", 0);
        const std::string where = "type " + std::to_string(c.type) + " tab " + std::to_string(c.tab);
        EXPECT_EQ(s_chatLog.m_iCount - before, c.shows ? 1 : 0) << where;
        EXPECT_EQ(marks(), c.marks) << where;
        EXPECT_EQ(s_chatHistory.m_count, c.historyKind < 0 ? 0 : 1) << where;
        if (c.historyKind >= 0) { EXPECT_EQ(s_chatHistory.m_entries[0].kind, c.historyKind) << where; }
    }
}

// Checks the markup, the line colour and the name column for each kind of speaker: another player,
// the hero, a friend, staff and an announcer.
TEST_F(ChatPaneTest, LineFormatsBySpeaker) {
    s_hero.addFriendEntry("Pal", 0, 0);
    struct Case {
        uint32_t type;
        const char* name;
        const char* line;
        uint32_t colour;
        const char* nameColumn;
    };
    // The hero's own name is matched without regard to case, so "hero" gets the hero's colours.
    // The friend prefix stands outside the colour tag of the name. Staff lines and kChatAnnounce
    // lines leave the name column empty, while kChatAnnounceNamed fills it.
    const Case cases[] = {
        {kChatNormal, "Ann", "<c:GREEN>Ann<n> hi", rgb(200, 200, 200), "Ann"},
        {kChatNormal, "hero", "<c:LTGREEN>hero<n> hi", rgb(255, 255, 255), "hero"},
        {kChatNormal, "Pal", "(F)<c:GREEN>Pal<n> hi", rgb(200, 200, 200), "Pal"},
        {kChatNormal | kStaff, "Gm", "[GM]<c:BTBLUE>Gm<n> hi", rgb(180, 180, 255), ""},
        {kChatWhisper, "Ann", "<c:WHITE>from <c:LTYELLOW>Ann<n> hi", rgb(0, 255, 255), "Ann"},
        {kChatWhisper, "Pal", "<c:WHITE>from (F)<c:LTYELLOW>Pal<n> hi", rgb(0, 255, 255), "Pal"},
        {kChatParty, "Ann", "<c:GREEN>Ann<n> hi", rgb(255, 113, 255), "Ann"},
        {kChatGuild, "Hero", "<c:LTGREEN>Hero<n> hi", rgb(255, 180, 0), "Hero"},
        {kChatGuild, "Ann", "<c:GREEN>Ann<n> hi", rgb(200, 140, 0), "Ann"},
        {kChatShout, "Ann", "<c:LTYELLOW><!><n><c:GREEN>Ann<n> hi", rgb(200, 200, 200), "Ann"},
        {kChatShout, "Hero", "<c:LTYELLOW><!><n><c:LTGREEN>Hero<n> hi", rgb(255, 255, 255), "Hero"},
        {kChatShout | kStaff, "Gm", "<c:LTYELLOW><!>[GM]<c:BTBLUE>Gm<n> hi", rgb(180, 180, 255), ""},
        {kChatAnnounceNamed, "Crier", "<c:LTYELLOW><!><n><c:CTBLUE>Crier<n> hi", rgb(80, 160, 255), "Crier"},
        {kChatAnnounce, "Crier", "<c:CTBLUE>Crier<n> hi", rgb(80, 160, 255), ""},
    };
    // Lets the whisper rows show on the All tab, where this test stays for the types other than
    // guild.
    s_clientConfig.chatOption22 = 1;
    s_hero.m_guildId = 7;
    for (const Case& c : cases) {
        // The mask drops the staff bit and leaves the bare type. Guild lines need the guild tab:
        // on the All tab they would add no line, and the checks below would read the previous
        // row's line.
        s_chatMode = (c.type & 0x1f) == kChatGuild ? kChatTabGuild : kChatTabAll;
        onChatMessage(chatWord(c.type), c.name, "hi", 0);
        EXPECT_EQ(lastShown(), c.line);
        EXPECT_EQ(lastColour(), c.colour) << c.line;
        EXPECT_EQ(lastName(), c.nameColumn) << c.line;
    }
}

// Checks the limits on name length, text length and content for messages arriving from the server.
TEST_F(ChatPaneTest, LiveLinesThatAreDropped) {
    // One character over the limit: a text of 127 shows and one of 128 is dropped. Names have a
    // limit as well, with 17 characters accepted and 18 refused.
    const std::string longText(128, 'a');
    struct Case {
        const char* name;
        std::string text;
        int privilege;
        bool shows;
    };
    // "oh D A R N it" is caught by the forbidden word "darn", so the search ignores both spaces
    // and case. A line break or the two-byte space drops the line as well.
    const Case cases[] = {
        {"Ann", "fine words", 0, true},
        {"Ann", "", 0, true},  // an empty text still shows the speaker
        {"ABCDEFGHIJKLMNOPQ", "seventeen", 0, true},
        {"ABCDEFGHIJKLMNOPQR", "eighteen", 0, false},
        {"Ann", longText.substr(0, 127), 0, true},
        {"Ann", longText, 0, false},
        {"Ann", "oh D A R N it", 0, false},
        {"Ann", "oh D A R N it", 3, true},  // staff-level heroes see everything
        {"Ann", "two\nlines", 0, false},
        {"Ann", "wide\xa1\xa1space", 0, false},
    };
    for (const Case& c : cases) {
        // Set for each row, so the privilege of 3 in one row does not carry over to the two
        // dropped lines after it.
        s_hero.m_privilege = static_cast<uint16_t>(c.privilege);
        const int before = s_chatLog.m_iCount;
        onChatMessage(chatWord(kChatNormal), c.name, c.text.c_str(), 0);
        EXPECT_EQ(s_chatLog.m_iCount - before, c.shows ? 1 : 0) << c.name << " \"" << c.text << "\"";
    }
    // The last two rows were dropped, so the newest line is still the one that privilege 3 let
    // through, shown with its forbidden word unchanged.
    EXPECT_EQ(lastShown(), "<c:GREEN>Ann<n> oh D A R N it");
}

// A name the player marked is ignored: its lines neither show, nor wait in the store, nor
// mark a tab, nor speak over the speaker's head, whatever their kind or the name's case.
TEST_F(ChatPaneTest, LinesFromAMarkedNameAreDropped) {
    // Gives the speaker a live actor in slot 12, the index that chatWord puts into the message.
    // Without one, the check that no balloon appears would prove nothing.
    cACTOR& a = s_actors[12];
    a.m_wId = 12;
    a.m_wState = 0;
    a.m_wKind = 0;
    s_actorManager.clearMarkedNames();
    ASSERT_EQ(s_actorManager.toggleMarkedName("ann"), 1);
    const int shownBefore = s_chatLog.m_iCount, storedBefore = s_chatStore.m_iCount;
    // On tab 0 the whisper and guild lines of an unmarked name would leave unread marks, which
    // gives the marks() check below its meaning.
    for (uint32_t type : {kChatNormal, kChatWhisper, kChatParty, kChatGuild})
        onChatMessage(chatWord(type, 12), "Ann", "hello", 0);
    EXPECT_EQ(s_chatLog.m_iCount, shownBefore);
    EXPECT_EQ(s_chatStore.m_iCount, storedBefore);
    EXPECT_EQ(marks(), 0);
    EXPECT_EQ(a.m_wSpeechTimer, 0);
    // Others still speak; the name speaks again once unmarked.
    onChatMessage(chatWord(kChatNormal), "Bob", "hi", 0);
    EXPECT_EQ(lastShown(), "<c:GREEN>Bob<n> hi");
    // The same toggle takes the mark off again, and finds the name marked as "ann" although the
    // case differs.
    s_actorManager.toggleMarkedName("ANN");
    onChatMessage(chatWord(kChatNormal, 12), "Ann", "back", 0);
    EXPECT_EQ(lastShown(), "<c:GREEN>Ann<n> back");
    s_actorManager.clearMarkedNames();
}

// Markup typed by a player must not act as markup in the pane or the balloon. Only the opening
// bracket is exchanged, which is enough to break the tag, so the closing one stays in the expected
// text.
TEST_F(ChatPaneTest, TagsAreDisarmedAndSpeakerGetsABalloon) {
    cACTOR& a = s_actors[12];
    a.m_wId = 12;
    a.m_wState = 0;
    a.m_wKind = 0;
    a.m_wSpeechFlags = 1;  // a plate kept through the last bubble
    onChatMessage(chatWord(kChatNormal, 12), "Ann", "<b>bold <s:20>big", 0);
    EXPECT_EQ(lastShown(), "<c:GREEN>Ann<n> [b>bold [s:20>big");
    // The balloon gets the same disarmed text as the pane, but without the name and its colour
    // tags.
    EXPECT_STREQ(a.m_szSpeech, "[b>bold [s:20>big");
    EXPECT_EQ(a.m_wSpeechTimer, kChatCaptionValue);
    EXPECT_EQ(a.m_wSpeechFlags, 0) << "a new bubble lets the plate go";
    // The replacement ignores case: "<B" and "<S:" come out as "[b" and "[s:".
    onChatMessage(chatWord(kChatNormal, 12), "Ann", "<B>loud <S:30>huge", 0);
    EXPECT_EQ(lastShown(), "<c:GREEN>Ann<n> [b>loud [s:30>huge");
    // A party line is no balloon.
    a.m_wSpeechTimer = 0;
    onChatMessage(chatWord(kChatParty, 12), "Ann", "secret", 0);
    EXPECT_EQ(a.m_wSpeechTimer, 0);
}

TEST_F(ChatPaneTest, PartyLineWhileOnGuildTabIsReplayedOnPartyTab) {
    // A guild number has to be in place first, or setChatMode would refuse the guild tab and leave
    // the test on another one.
    s_hero.m_guildId = 7;
    setChatMode(kChatTabGuild);
    onChatMessage(chatWord(kChatParty), "Ann", "to the party", 0);
    onChatMessage(chatWord(kChatGuild), "Bob", "to the guild", 0);
    EXPECT_EQ(lastShown(), "<c:GREEN>Bob<n> to the guild");
    EXPECT_TRUE(chatUnread(kChatTabParty));
    setChatMode(kChatTabParty);
    EXPECT_FALSE(chatUnread(kChatTabParty));
    // Changing the tab rebuilds the log from the store by the new tab's rules, so the guild line
    // goes and the party line, never shown until now, appears.
    EXPECT_EQ(shown(), std::vector<std::string>{"<c:GREEN>Ann<n> to the party"});
    setChatMode(kChatTabAll);
    EXPECT_EQ(shown(), std::vector<std::string>{"<c:GREEN>Ann<n> to the party"});
    EXPECT_EQ(s_chatStore.m_iCount, 2);  // replays store nothing again
}

// The refusal leaves the mode and the checked button in step: both stay on the party tab, and a
// red line tells the player why.
TEST_F(ChatPaneTest, GuildTabWithoutGuildKeepsTheTab) {
    // 0xffff stands for no guild; tests that need one use 7.
    s_hero.m_guildId = 0xffff;
    setChatMode(kChatTabParty);
    setChatMode(kChatTabGuild);
    EXPECT_EQ(s_chatMode, kChatTabParty);
    EXPECT_EQ(lastShown(), "You have no guild.");
    EXPECT_EQ(lastColour(), rgb(255, 0, 0));
    EXPECT_TRUE(s_chatTabs.IsChecked(kChatTabParty));
}

// A click on the guild tab without a guild says so, whichever tab is current: also the guild
// tab itself, where a player who left the guild still stands.
TEST_F(ChatPaneTest, AClickOnTheGuildTabWithoutAGuildSaysSo) {
    // RealMouse runs the given function for each frame it steps, so a click reaches the pane
    // through its ordinary update.
    hudtest::RealMouse hand(updateChatPane);
    ASSERT_TRUE(hand.ok());
    ButtonRect tab{};
    ASSERT_EQ(s_chatTabs.GetButtonRect(kChatTabGuild, &tab), 1);
    const int x = (tab.left + tab.right) / 2, y = (tab.top + tab.bottom) / 2;
    for (const int current : {kChatTabParty, kChatTabGuild}) {
        SCOPED_TRACE(current);
        // The hero belongs to a guild just long enough for setChatMode to accept the guild tab,
        // then leaves it, which is how the current tab can be the guild tab with no guild behind
        // it.
        s_hero.m_guildId = 7;
        setChatMode(current);
        s_hero.m_guildId = 0xffff;
        // A known last line, so that the message found after the click must have been added by
        // that click.
        addChatLine(rgb(255, 255, 255), "before", nullptr);
        hand.click(x, y);
        EXPECT_EQ(s_chatMode, current);
        EXPECT_EQ(lastShown(), "You have no guild.");
        EXPECT_EQ(lastColour(), rgb(255, 0, 0));
    }
}

// A hidden pane keeps storing ordinary lines without showing them or marking a tab. A staff line
// clears the hidden bit, so the player sees it at once.
TEST_F(ChatPaneTest, HiddenPaneShowsOnlyStaffWhichUnhidesIt) {
    toggleChatPaneHidden();
    ASSERT_TRUE(s_clientConfig.chatMode & kChatPaneHiddenBit);
    onChatMessage(chatWord(kChatNormal), "Ann", "unseen", 0);
    EXPECT_EQ(s_chatLog.m_iCount, 0);
    onChatMessage(chatWord(kChatNormal | kStaff), "Gm", "listen", 0);
    EXPECT_FALSE(s_clientConfig.chatMode & kChatPaneHiddenBit);
    // Unhiding rebuilt the pane from the store: the hidden line is back, the staff line after it.
    EXPECT_EQ(shown(), (std::vector<std::string>{"<c:GREEN>Ann<n> unseen", "[GM]<c:BTBLUE>Gm<n> listen"}));
    EXPECT_EQ(marks(), 0);
}

TEST_F(ChatPaneTest, RestrictedFieldShowsStaffOnly) {
    s_restrictedField = 1;
    // Whispers would now show on any tab, so their absence is due to the restricted field and not
    // to the tab.
    s_clientConfig.chatOption22 = 1;
    onChatMessage(chatWord(kChatNormal), "Ann", "a", 0);
    onChatMessage(chatWord(kChatWhisper), "Ann", "b", 0);
    EXPECT_EQ(s_chatLog.m_iCount, 0);
    onChatMessage(chatWord(kChatParty | kStaff), "Gm", "c", 0);
    EXPECT_EQ(s_chatLog.m_iCount, 1);
}

// A banner text goes to s_noticeBanner and a growl becomes a red line of fixed text that ignores
// the message's own. Neither is stored, so a rebuild of the pane would not bring them back.
TEST_F(ChatPaneTest, BannerAndGrowlShowOnTheirOwn) {
    s_chatMode = kChatTabGuild;
    onChatMessage(chatWord(kChatBanner), "Crier", "The gates open", 0);
    EXPECT_STREQ(s_noticeBanner.text, "The gates open");
    EXPECT_EQ(s_chatStore.m_iCount, 0);
    onChatMessage(chatWord(kChatGrowl), "Wolf", "ignored", 0);
    EXPECT_EQ(lastShown(), "\xc5\xa9\xb8\xa3\xb8\xaa");
    EXPECT_EQ(lastColour(), rgb(255, 0, 0));
    onChatMessage(chatWord(9), "Ann", "unknown type", 0);
    // The one line is still the growl: type 9 is no known type and is neither shown nor stored.
    EXPECT_EQ(s_chatLog.m_iCount, 1);
    EXPECT_EQ(s_chatStore.m_iCount, 0);
}

// The partner list belongs to the chosen server, and the next and previous calls move one shared
// position through it.
TEST_F(ChatPaneTest, WhisperersAreKeptPerServer) {
    s_chatMode = kChatTabWhisper;
    onChatMessage(chatWord(kChatWhisper), "Ann", "1", 0);
    onChatMessage(chatWord(kChatWhisper), "Bob", "2", 0);
    onChatMessage(chatWord(kChatWhisper), "Ann", "3", 0);
    EXPECT_STREQ(s_lastWhisperFrom, "Ann");
    // Ann whispered twice but is listed once. Had she a second entry, the position would stand on
    // it after three steps forward, and the third step back would wrap to Ann instead of Bob.
    EXPECT_STREQ(nextWhisperPartner(), "Ann");
    EXPECT_STREQ(nextWhisperPartner(), "Bob");
    EXPECT_STREQ(nextWhisperPartner(), "Ann");  // wrapped
    EXPECT_STREQ(previousWhisperPartner(), "Bob");
    EXPECT_STREQ(previousWhisperPartner(), "Ann");
    EXPECT_STREQ(previousWhisperPartner(), "Bob");  // wrapped backwards

    // A whisper that does not show leaves the last whisperer as it was.
    s_chatMode = kChatTabAll;
    onChatMessage(chatWord(kChatWhisper), "Cid", "4", 0);
    EXPECT_STREQ(s_lastWhisperFrom, "Ann");

    // Server numbers from 100 on keep no list.
    s_chosenServerId = 100;
    // On the whisper tab the line shows, so the last whisperer is updated even though this server
    // keeps no list.
    s_chatMode = kChatTabWhisper;
    onChatMessage(chatWord(kChatWhisper), "Dee", "5", 0);
    EXPECT_STREQ(s_lastWhisperFrom, "Dee");
    EXPECT_EQ(nextWhisperPartner(), nullptr);
    // A server below 100 again, but with a list of its own: the names collected on server 4 do not
    // appear here.
    s_chosenServerId = 5;
    EXPECT_EQ(nextWhisperPartner(), nullptr);
}

// A delivered whisper is echoed like a chat line, by tab and hidden state, while results 1 to 3
// are answers the player must see on any tab and even with the pane hidden. Result 4 shows
// nothing.
TEST_F(ChatPaneTest, WhisperResults) {
    struct Case {
        int result, tab, hidden;
        const char* line;  // null: nothing shown
    };
    const Case cases[] = {
        {0, 3, 0, "<c:WHITE>to <c:YELLOW>Ann<n> psst"},
        {0, 0, 0, nullptr},
        {0, 3, 1, nullptr},
        {1, 0, 0, "Ann is not here."},
        {2, 1, 1, "Ann refuses whispers."},
        {3, 2, 1, "The whisper failed."},
        {4, 3, 0, nullptr},
    };
    for (const Case& c : cases) {
        resetChatPane(0);
        s_chatHistory.reset();
        s_hero.m_guildId = 7;
        setUpChat();
        s_chatMode = c.tab;
        if (c.hidden) toggleChatPaneHidden();
        onWhisperResult(c.result, "Ann", "psst", 0);
        const std::string where = "result " + std::to_string(c.result) + " tab " + std::to_string(c.tab);
        // The result is stored whether or not it shows, so that a later rebuild can show it on a
        // tab where it belongs.
        EXPECT_EQ(s_chatStore.m_iCount, 1) << where;
        if (!c.line) {
            EXPECT_EQ(s_chatLog.m_iCount, 0) << where;
            continue;
        }
        EXPECT_EQ(lastShown(), c.line) << where;
        EXPECT_EQ(lastName(), c.result == 0 ? "Ann" : "") << where;
        EXPECT_EQ(lastColour(), c.result == 0 ? rgb(0, 188, 188) : rgb(255, 0, 0)) << where;
    }
    // Only a delivered whisper is history.
    EXPECT_EQ(s_chatHistory.m_count, 0);
    onWhisperResult(0, "Ann", "psst", 0);
    ASSERT_EQ(s_chatHistory.m_count, 1);
    EXPECT_EQ(s_chatHistory.m_entries[0].kind, kHistoryWhisperSent);
    // Text with a line break stays out of the history even when the whisper was delivered.
    onWhisperResult(0, "Ann", "bad\nline", 0);
    EXPECT_EQ(s_chatHistory.m_count, 1);
}

// Fills the store with a received line, a sent whisper, a notice and a failed whisper, then checks
// that one refresh rebuilds them in the order they arrived.
TEST_F(ChatPaneTest, RefreshReplaysEveryRecordKind) {
    // Without this the sent whisper to Bob would stay off tab 0 and the expected list would be one
    // line shorter.
    s_clientConfig.chatOption22 = 1;
    onChatMessage(chatWord(kChatNormal), "Ann", "one", 0);
    onWhisperResult(0, "Bob", "two", 0);
    // Writes a notice record straight into the store. The last argument is the colour that the
    // rebuilt line must carry, an unusual one so that no default can match it.
    storeChatLine("", "three", 0, kNoticeWhiteLine, kChatRecordNotice, static_cast<int>(rgb(1, 2, 3)));
    onWhisperResult(1, "Cid", "four", 0);
    refreshChatView();
    EXPECT_EQ(shown(), (std::vector<std::string>{"<c:GREEN>Ann<n> one", "<c:WHITE>to <c:YELLOW>Bob<n> two", "three",
                                                 "Cid is not here."}));
    EXPECT_EQ(s_chatLog.GetColour(s_chatLog.LineRecord(2)), rgb(1, 2, 3));
    // Rebuilding only reads the store. If it stored the lines again, the four records would grow
    // with each refresh or tab change.
    EXPECT_EQ(s_chatStore.m_iCount, 4);
}

// The plain notice kinds show on whichever tab is open. Item notices need tab 0 and bit 0x20 of
// the flags clear, but are stored even when they do not show.
TEST_F(ChatPaneTest, ServerNoticesInThePane) {
    struct Case {
        int kind, tab, hideOption;
        bool shows;
        uint32_t colour;
    };
    const Case cases[] = {
        {kNoticeChatLine, 2, 0, true, rgb(80, 160, 255)},  {kNoticeWhiteLine, 1, 0, true, rgb(255, 255, 255)},
        {kNoticeItemLine, 0, 0, true, rgb(255, 255, 255)}, {kNoticeItemLine, 1, 0, false, 0},
        {kNoticeItemLine, 0, 1, false, 0},
    };
    for (const Case& c : cases) {
        resetChatPane(0);
        setUpChat();
        s_chatMode = c.tab;
        s_clientConfig.flags = c.hideOption ? 0x20 : 0;
        showServerNotice("notice", c.kind, 0, -1, 30, 1);
        EXPECT_EQ(s_chatStore.m_iCount, 1) << c.kind;
        ASSERT_EQ(s_chatLog.m_iCount, c.shows ? 1 : 0) << c.kind << " tab " << c.tab;
        if (c.shows) { EXPECT_EQ(lastColour(), c.colour); }
    }
    // With the option cleared, a refresh on tab 0 shows the stored item notice.
    s_clientConfig.flags = 0;
    s_chatMode = 0;
    // The store still holds the item notice of the last row, which was kept off the pane by the
    // option alone.
    refreshChatView();
    EXPECT_EQ(shown(), std::vector<std::string>{"notice"});
    // An empty notice is stored but adds no line.
    showServerNotice("", kNoticeChatLine, 0, -1, 30, 1);
    EXPECT_EQ(s_chatStore.m_iCount, 2);
    EXPECT_EQ(s_chatLog.m_iCount, 1);
}

// The cleaner returns 1 when the text may be used and 0 when it is refused. A null out means that
// the buffer is not checked after a refusal.
TEST_F(ChatPaneTest, CleanChatText) {
    struct Case {
        const char* in;
        int accepted;
        const char* out;
    };
    // Leading spaces go and inner runs shrink to one, while a single trailing space stays. A
    // percent sign and a backslash each become a two-byte character, so the result can be longer
    // than the input. Line breaks, markup and the two-byte space are refused.
    const Case cases[] = {
        {"   lead  and   runs ", 1, "lead and runs "},
        {"100%", 1, "100\x81\x93"},
        {"C:\\x", 1, "C:\x81\x8fx"},
        {"\x95\x5c", 1, "\x95\x5c"},  // 表: its second byte is no backslash
        {"a\xa1\xa1" "b", 0, ""},
        {"line\nbreak", 0, nullptr},
        {"<c:RED>red", 0, nullptr},
        {"<n>", 0, nullptr},
        {"x\x82", 1, "x"},  // a lead byte without its partner is dropped
    };
    for (const Case& c : cases) {
        char out[kChatCleanSize];
        // Filled with a visible letter, so that a missing terminator would lengthen the result and
        // fail the comparison.
        std::memset(out, 'Z', sizeof out);
        EXPECT_EQ(cleanChatText(c.in, out), c.accepted) << c.in;
        if (c.out) { EXPECT_STREQ(out, c.out) << c.in; }
    }
}

TEST_F(ChatPaneTest, CleanChatTextNeverOverrunsOrSplitsAPair) {
    // Each '%' and '\' doubles; a full buffer of them and a pair at the very end stay inside
    // kChatCleanSize and end on a character boundary.
    for (const std::string& in : {std::string(127, '%'), std::string(126, 'a') + "\x82\xa0",
                                 std::string(125, 'a') + "\\\\", std::string(127, '\\')}) {
        // The extra bytes behind the real size catch a write past the end; the check on
        // out[kChatCleanSize] looks at the first of them.
        char out[kChatCleanSize + 8];
        std::memset(out, 'Z', sizeof out);
        ASSERT_EQ(cleanChatText(in.c_str(), out), 1);
        // Bounded, so a buffer without a terminator gives exactly kChatCleanSize and fails the
        // next check instead of reading on.
        const size_t n = strnlen(out, kChatCleanSize);
        EXPECT_LT(n, static_cast<size_t>(kChatCleanSize));
        EXPECT_EQ(out[kChatCleanSize], 'Z');
        // A byte from 0x80 up opens a pair and the loop steps over its partner, which may itself
        // be 0x80 or more, as in \x81\x8f. Without the extra step a whole pair at the end would be
        // reported as split.
        for (size_t i = 0; i < n; ++i)
            if (static_cast<unsigned char>(out[i]) >= 0x80) {
                EXPECT_LT(i + 1, n) << "split pair at the end";
                ++i;
            }
    }
}

TEST_F(ChatPaneTest, LayoutBySizeAndScreen) {
    s_clientConfig.chatMode = 6;
    layoutChatPane(0);
    EXPECT_EQ(s_chatPaneRect.y0, 5);
    EXPECT_EQ(s_chatPaneRect.x1, 522);
    // The text area holds whole lines above the tab strip.
    const int pitch = s_chatText.m_iFontHeight + 1;
    EXPECT_EQ(s_chatTextRect.bottom, 488 - kChatTabStrip);
    EXPECT_EQ((s_chatTextRect.bottom - s_chatTextRect.top + 1) % pitch, 0);
    s_hudHidden = 1;
    layoutChatPane(0);
    EXPECT_EQ(s_chatPaneRect.y1, 568);

    resetChatPane(0);
    s_hudHidden = 0;
    s_screenWidth = 1219;
    s_screenHeight = 897;
    s_clientConfig.chatMode = 0;
    setUpChat();
    EXPECT_EQ(s_chatPaneRect.x0, 5);
    EXPECT_EQ(s_chatPaneRect.x1, 1219 - 805);
    // On a screen of 1219 by 897 the top edge moves down by 897 - 494 = 403, from 414 to 817. The
    // move must happen once: applied again by the next setUpChat, it would put the edge at 1220,
    // below the screen.
    EXPECT_EQ(s_chatPaneRect.y0, 414 + 897 - 494);
    setUpChat();  // the next map moves nothing again
    EXPECT_EQ(s_chatPaneRect.y0, 414 + 897 - 494);
}

// Probes both sides of each strip's border, so a shift of one pixel fails the test.
TEST_F(ChatPaneTest, OnlyThePanesEdgeStripsKeepTheMouseFromTheWorld) {
    installChatPaneServices();
    const ChatPaneRect r = s_chatPaneRect;
    const int midY = (r.y0 + r.y1) / 2;
    EXPECT_FALSE(chatPaneEdgeCoversPoint((r.x0 + r.x1) / 2, midY)) << "the pane's text lets the mouse through";
    // The left strip ends at x = 15 inclusive. The strip under the pane reaches 135 to the right
    // of the pane's left edge and 15 below its bottom edge, both inclusive.
    EXPECT_TRUE(chatPaneEdgeCoversPoint(15, midY));
    EXPECT_FALSE(chatPaneEdgeCoversPoint(16, midY));
    EXPECT_TRUE(chatPaneEdgeCoversPoint(r.x0 + 135, r.y1 + 15));
    EXPECT_FALSE(chatPaneEdgeCoversPoint(r.x0 + 136, r.y1 + 5));
    EXPECT_FALSE(chatPaneEdgeCoversPoint(20, r.y1 + 16));
    toggleChatPaneHidden();
    EXPECT_FALSE(chatPaneEdgeCoversPoint(5, midY)) << "no left strip beside a hidden pane";
    EXPECT_TRUE(chatPaneEdgeCoversPoint(20, r.y1 + 5));
    // A different switch from the hidden bit toggled above: that one removes the left strip and
    // keeps the bottom one, while this takes the bottom one away too.
    s_chatHidden = 1;
    EXPECT_FALSE(chatPaneEdgeCoversPoint(20, r.y1 + 5));
    // Puts the hooks back to their default, so later tests do not find the pane still answering
    // for the mouse.
    s_hudCoverHooks = HudCoverHooks{};
}

// With Shift held, a right click on another player's line offers its sender: the press and the
// release on that line, wherever on it. A press dragged onto another line, or begun off the
// lines, offers nothing. The hand is the real input device.
TEST_F(ChatPaneTest, AShiftClickOnASendersLineActsOnTheReleaseOverThatLine) {
    onChatMessage(chatWord(kChatNormal), "Ann", "hi", 0);
    onChatMessage(chatWord(kChatNormal), "Bo", "hi", 0);
    const int x = s_chatTextRect.left + 20;
    int annY = -1, boY = -1;
    // Looks for the first pixel row of each sender's line instead of computing it from the layout.
    // Because annY is the top row of Ann's line, annY + 1 is still on the same line, which the
    // last case relies on.
    for (int y = s_chatTextRect.top; y <= s_chatTextRect.bottom; ++y) {
        const int line = s_chatLog.HitTest(x, y);
        if (line >= 0 && std::string(s_chatLog.GetColumn(line, 1)) == "Ann" && annY < 0) annY = y;
        if (line >= 0 && std::string(s_chatLog.GetColumn(line, 1)) == "Bo" && boY < 0) boY = y;
    }
    ASSERT_GE(annY, 0);
    ASSERT_GE(boY, 0);
    hudtest::RealMouse hand(updateChatPane);
    ASSERT_TRUE(hand.ok());
    plat::injectKey(plat::kKeyLeftShift, true);
    // A frame has to run before the pane can see the injected key as held.
    hand.frame();
    const struct {
        const char* what;
        int pressY, releaseY;
        const char* offered;
    } cases[] = {
        {"dragged onto another line", annY, boY, ""},
        {"begun above the lines", s_chatTextRect.top - 30, annY, ""},
        {"released a pixel lower on the line", annY, annY + 1, "Ann"},
    };
    for (const auto& c : cases) {
        // Clears the target and closes the menu left by the case before, so a name found after the
        // release comes from this case.
        s_sceneContext.targetName[0] = '\0';
        s_popupMenu.Close();
        hand.press(x, c.pressY, 1);
        EXPECT_STREQ(s_sceneContext.targetName, "") << c.what << ": nothing on the press";
        hand.releaseAt(x, c.releaseY, 1);
        EXPECT_STREQ(s_sceneContext.targetName, c.offered) << c.what;
    }
    plat::injectKey(plat::kKeyLeftShift, false);
    hand.frame();
    s_popupMenu.Close();
}

// The sender menu's entries act on the sender it was opened for, not on a character picked
// before elsewhere (the player menu on an actor): the whisper entry puts the sender's name
// into the box.
TEST_F(ChatPaneTest, TheSenderMenuActsOnTheSenderItWasOpenedFor) {
    // These texts label the rows of the sender menu, with the sender's name in place of %s.
    setMessage(1289, "Friend %s");
    setMessage(1290, "Whisper %s");
    setMessage(1291, "Invite %s");
    onChatMessage(chatWord(kChatNormal), "Ann", "hi", 0);
    const int x = s_chatTextRect.left + 20;
    int annY = -1;
    for (int y = s_chatTextRect.top; y <= s_chatTextRect.bottom && annY < 0; ++y) {
        const int line = s_chatLog.HitTest(x, y);
        if (line >= 0 && std::string(s_chatLog.GetColumn(line, 1)) == "Ann") annY = y;
    }
    ASSERT_GE(annY, 0);
    PopupDesc menu;
    menu.frame = &s_frameBox;
    menu.text = &s_chatText;
    ASSERT_EQ(s_popupMenu.Init(menu), 1);
    // The menu's choice is handled after the pane has run, and an open menu is drawn in the same
    // frame.
    hudtest::RealMouse hand([] {
        updateChatPane();
        handlePopupMenuChoice();
        if (s_popupMenu.m_bOpen) s_popupMenu.Draw();
    });
    ASSERT_TRUE(hand.ok());
    // The whisper entry writes into the chat input, so the box must exist before the menu is used.
    setUpChatInput(hand.window(), nullptr);
    // Bob was picked on the field first; his menu closed without a choice.
    openPlayerMenu(300, 100, "Bob");
    s_popupMenu.Close();
    plat::injectKey(plat::kKeyLeftShift, true);
    hand.frame();
    hand.click(x, annY, 1);
    ASSERT_TRUE(s_popupMenu.m_bOpen) << "the sender menu";
    plat::injectKey(plat::kKeyLeftShift, false);
    hand.frame();
    constexpr int kWhisperRow = 1;  // entries 54, 55, 56
    // Half a font height below the top of the row, so the click lands on the row's text and not on
    // the border between two entries.
    const int rowY = s_popupMenu.RowTop(kWhisperRow) + s_chatText.m_iFontHeight / 2;
    hand.click(s_popupMenu.m_iLeft + 5, rowY);
    EXPECT_FALSE(s_popupMenu.m_bOpen);
    // The slash and name begin a whisper, and the trailing space lets the player type the text
    // straight away. "/Bob " here would mean that the menu had used the older target.
    EXPECT_STREQ(chatInputText(), "/Ann ");
    // The input was made for the window that hand owns, so it is released before hand goes out of
    // scope.
    releaseChatInput();
    s_popupMenu.Release();
}

// A popup menu over the pane (the sender menu opens on the lines) holds the mouse: a press on
// its entry over a sender's line, Shift held, is the menu's (the right button closes it), and
// its release over the line offers that sender nothing.
TEST_F(ChatPaneTest, APressAMenuTakesIsNoClickOnTheLineUnderIt) {
    onChatMessage(chatWord(kChatNormal), "Ann", "hi", 0);
    const int x = s_chatTextRect.left + 20;
    int annY = -1;
    for (int y = s_chatTextRect.top; y <= s_chatTextRect.bottom && annY < 0; ++y) {
        const int line = s_chatLog.HitTest(x, y);
        if (line >= 0 && std::string(s_chatLog.GetColumn(line, 1)) == "Ann") annY = y;
    }
    ASSERT_GE(annY, 0);
    PopupDesc menu;
    menu.frame = &s_frameBox;
    menu.text = &s_chatText;
    ASSERT_EQ(s_popupMenu.Init(menu), 1);
    // The play frame's order: the chat pane, then the menu's choice.
    hudtest::RealMouse hand([] {
        updateChatPane();
        handlePopupMenuChoice();
    });
    ASSERT_TRUE(hand.ok());
    plat::injectKey(plat::kKeyLeftShift, true);
    hand.frame();
    s_sceneContext.targetName[0] = '\0';
    // Opened slightly left of and above the point, so that the menu's first entry lies under (x,
    // annY) while Ann's line is right beneath it.
    s_popupMenu.Open(x - 2, annY - s_chatText.m_iFontHeight / 2);
    s_popupMenu.AddItem(3000, "an entry that does nothing");
    s_popupMenu.Draw();
    hand.moveTo(x, annY);
    hand.press(x, annY, 1);
    EXPECT_FALSE(s_popupMenu.m_bOpen) << "the menu took the press";
    // The same gesture as the accepted case of the Shift click test, one pixel lower on Ann's
    // line, so it would offer her name if the pane had counted the press as its own.
    hand.releaseAt(x, annY + 1, 1);
    hand.frame();
    EXPECT_STREQ(s_sceneContext.targetName, "") << "the release over the line offered its sender";
    plat::injectKey(plat::kKeyLeftShift, false);
    hand.frame();
    s_popupMenu.Release();
}

// A box that a message opens holds the mouse from its first frame, in which the chat pane runs
// before the box's answer step: a press on a chat tab in that frame is the box's, and neither
// the frames under the box nor the release switch the tab.
TEST_F(ChatPaneTest, APressInTheFirstFrameOfABoxIsNoPressOfThePane) {
    hudtest::BoxOverWindow box(dir);
    ASSERT_TRUE(box.ok());
    // Static, so the lambda below can read and clear it without a capture.
    static bool s_openBox = false;
    // The play frame's order: the frame's box step, the chat pane, the answer step, then the
    // dispatch (where a message opens the box).
    hudtest::RealMouse hand([] {
        updateFrame();
        updateChatPane();
        handleMessageBoxAnswer();
        // Opened after the pane and the answer step have run, so the box is first seen by the pane
        // in the following frame. The flag is cleared at once and the box opens a single time.
        if (s_openBox) openNoticeBox("", "a notice", -1);
        s_openBox = false;
    });
    ASSERT_TRUE(hand.ok());
    ButtonRect tab{};
    ASSERT_EQ(s_chatTabs.GetButtonRect(s_chatTabs.m_pEntries[2].m_iId, &tab), 1);
    const int x = (tab.left + tab.right) / 2, y = (tab.top + tab.bottom) / 2;
    const int mode = s_chatMode;
    // The target must differ from the current tab, or a wrong switch would leave the mode
    // unchanged and go unnoticed.
    ASSERT_NE(s_chatTabs.m_pEntries[2].m_iId, mode);
    hand.moveTo(x, y);
    s_openBox = true;
    hand.press(x, y);
    ASSERT_TRUE(s_messageBox.m_bActive);
    hand.frame();
    hand.releaseAt(x, y);
    const auto [okX, okY] = hudtest::BoxOverWindow::button(0);
    hand.click(okX, okY);
    EXPECT_FALSE(s_messageBox.m_bActive);
    // A few more frames after the box has closed give a press or release that was merely held back
    // the chance to show itself as a tab change.
    for (int i = 0; i < 3; ++i) hand.frame();
    EXPECT_EQ(s_chatMode, mode) << "the press in the box's first frame switched the chat tab";
}

TEST_F(ChatPaneTest, AHiddenPaneKeepsItsLinesWhereNoSmallBoxStands) {
    surface.reset();  // the old picture lets go of the render target as it goes
    // Without the reset above, the new surface would be built before the assignment destroyed the
    // old one, and the old one's cleanup would then run with the new one already in place.
    surface = std::make_unique<testkit::UiSurface>(800, 600);
    testkit::useBareFrameBox(&text);
    addChatLine(rgb(255, 255, 255), "MMMMMMMMMM", nullptr);
    toggleChatPaneHidden();
    const TextRect& t = s_chatTextRect;
    // 720 high: the whole pane with its lines; 600 high: only the small box beside the HUD.
    for (const auto& [height, lit] : {std::pair{720, true}, std::pair{600, false}}) {
        SCOPED_TRACE(height);
        s_screenHeight = height;
        surface->clear(0);
        drawChatPane();
        // The text rectangle includes its right and bottom edges, hence the + 1 on both. The
        // surface was cleared to 0, so a pixel of another value means that something was drawn
        // there.
        EXPECT_EQ(surface->countNot(t.left, t.top, t.right + 1, t.bottom + 1, 0) > 0, lit);
    }
    s_frameBox.Release();
}

// The blink is read from s_frameCounter, so the test sets the counter instead of running frames.
// Of a 32-frame cycle, 3 lies in the first sixteen and 20 in the second, which gives the two
// pictures 220 and 216.
TEST_F(ChatPaneTest, UnreadTabBlinksHalfOfEvery32Frames) {
    chatUnread(kChatTabWhisper) = 1;
    s_frameCounter = 3;
    updateChatTabBlink();
    ButtonRect r{};
    ASSERT_TRUE(s_chatTabs.GetButtonRect(kChatTabWhisper, &r));
    // The strip's entries are addressed by position, while the tabs are known by id; FindIndex
    // turns one into the other.
    const int entry = s_chatTabs.FindIndex(kChatTabWhisper);
    EXPECT_EQ(s_chatTabs.m_pEntries[entry].m_frameNormal, 220);
    s_frameCounter = 20;
    updateChatTabBlink();
    EXPECT_EQ(s_chatTabs.m_pEntries[entry].m_frameNormal, 216);
    // A tab without an unread mark keeps its ordinary picture in the same update.
    EXPECT_EQ(s_chatTabs.m_pEntries[s_chatTabs.FindIndex(kChatTabAll)].m_frameNormal, 213);
}

}  // namespace
