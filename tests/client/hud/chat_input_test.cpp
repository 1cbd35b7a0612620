// The chat line on loopback: what Enter does with a typed line (shout and flood limits on the
// test clock, whispers and replies, the recall store, the line awaited for an item, the empty
// line that closes the box) and the per-frame rules of the open box. The box is the real edit
// box on a headless main window; what goes out is what the test server received.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/data/text_table.h"
#include "client/effects/boss_event.h"
#include "client/field/actor.h"
#include "client/field/center_notice.h"
#include "client/field/open_panel.h"
#include "client/hero/hero.h"
#include "client/hud/chat_commands.h"
#include "client/hud/chat_input.h"
#include "client/hud/chat_pane.h"
#include "client/hud/count_popup.h"
#include "client/state/config_record.h"
#include "client/state/message_box.h"
#include "engine/core/byte_order.h"
#include "engine/display/input_device.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/text_input.h"
#include "platform/window.h"
#include "client/data/sprite_registry.h"
#include "client/field/view_globals.h"
#include "client/state/config_record.h"
#include "engine/sprite/sprite.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_sprites.h"
#include "testkit/ui_surface.h"
#include "tests/client/hud/chat_line_fixture.h"

namespace {

using chattest::ChatLineTest;

TEST_F(ChatLineTest, AnOrdinaryPlayerShoutsThreeTimesPerThirtySeconds) {
    struct Step {
        uint32_t atMs;        // since the first shout
        bool goes;            // the shout is counted (not refused)
    };
    // The fourth within 30 s of the first is refused; 30 s after the third the window is new.
    const std::vector<Step> steps = {{0, true}, {1000, true}, {2000, true}, {3000, false},
                                     {31000, false}, {32001, true}, {32002, true}};
    const uint32_t start = plat::tickCount();
    for (const Step& s : steps) {
        SCOPED_TRACE(s.atMs);
        setClock(start + s.atMs);
        resetCenterNotice();
        type("! hello");
        enter();
        EXPECT_EQ(box(), "");
        EXPECT_EQ(notice(), s.goes ? "" : "three shouts per 30 seconds");
        if (s.goes) { EXPECT_EQ(s_hero.m_lastShoutTime, start + s.atMs); }
    }
}

TEST_F(ChatLineTest, StaffShoutsWithoutLimitAndKeepTheShoutMark) {
    s_hero.m_privilege = 3;
    for (int i = 0; i < 5; ++i) {
        type("! hear me");
        enter();
        EXPECT_EQ(box(), "! ");
        EXPECT_EQ(notice(), "");
    }
    EXPECT_EQ(s_clientConfig.chatOption23, 1);
}

TEST_F(ChatLineTest, ANormalLineWithinASecondOfTheLastStaysInTheBox) {
    type("first");
    enter();
    EXPECT_EQ(box(), "");
    advance(999);
    type("second");
    enter();
    EXPECT_EQ(box(), "second");
    EXPECT_EQ(notice(), "slow down");
    advance(1);
    resetCenterNotice();
    enter();
    EXPECT_EQ(box(), "");
    EXPECT_EQ(notice(), "");
    // A clock that went back holds nothing back; staff are never held back.
    setClock(s_hero.m_lastChatTime - 5000);
    type("third");
    enter();
    EXPECT_EQ(box(), "");
    s_hero.m_privilege = 3;
    type("fourth");
    enter();
    EXPECT_EQ(box(), "");
}

TEST_F(ChatLineTest, EnterOnAnEmptyBoxAsksTheDrawToCloseIt) {
    type("");
    enter();
    EXPECT_EQ(s_closeChatInput, 1);
    EXPECT_TRUE(isChatInputOpen());
    applyChatInputCloseRequest();
    EXPECT_FALSE(isChatInputOpen());
    EXPECT_EQ(s_closeChatInput, 0);
}

// The box made for a map must not look open before Enter: open without the focus, typed
// text would go to the main window and the first Enter would only close the box.
TEST_F(ChatLineTest, TheBoxMadeForAMapWaitsHiddenUntilEnterOpensItWithTheFocus) {
    releaseChatInput();
    setUpChatInput(window, nullptr);
    EXPECT_FALSE(isChatInputOpen());
    EXPECT_EQ(plat::focusWindow(), 0u);
    ASSERT_EQ(openChatInput(0, -1), 0);
    EXPECT_TRUE(isChatInputOpen());
    ASSERT_NE(s_chatEdit.Box(0), nullptr);
    EXPECT_EQ(plat::focusWindow(), s_chatEdit.Box(0)->m_hWnd);
    // A box made again for a new pane size keeps its open state.
    recreateChatInputBox();
    EXPECT_TRUE(isChatInputOpen());
    EXPECT_EQ(plat::focusWindow(), s_chatEdit.Box(0)->m_hWnd);
    hideChatInput();
    recreateChatInputBox();
    EXPECT_FALSE(isChatInputOpen());
}

// An amount being asked holds the mouse and the keyboard: the pane asks the box to close and
// Enter does not open it.
TEST_F(ChatLineTest, AnOpenCountPopupKeepsTheChatAway) {
    releaseChatInput();
    setUpChatInput(window, nullptr);
    s_countPopup.m_bOpen = 1;
    s_closeChatInput = 0;
    s_keyPressed[plat::kKeyReturn] = 1;
    updateChatPane();
    EXPECT_EQ(s_closeChatInput, 1);
    EXPECT_FALSE(isChatInputOpen());
    s_countPopup.m_bOpen = 0;
    s_closeChatInput = 0;
    updateChatPane();
    s_keyPressed[plat::kKeyReturn] = 0;
    EXPECT_EQ(s_closeChatInput, 0);
    EXPECT_TRUE(isChatInputOpen());
}

// The world map, the carrot shop and a playing boss event keep the chat away as well; with
// them gone Enter opens the box again.
TEST_F(ChatLineTest, TheWorldMapTheCarrotShopAndABossEventKeepTheChatAway) {
    releaseChatInput();
    setUpChatInput(window, nullptr);
    cBM_EventCommon event;
    const struct Case {
        const char* what;
        void (*on)(cBM_EventCommon&);
    } cases[] = {
        {"world map", [](cBM_EventCommon&) { openPanel(27); }},
        {"carrot shop", [](cBM_EventCommon&) { openPanel(30); }},
        {"boss event", [](cBM_EventCommon& e) { s_bossEventPlayer.m_current = &e; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.on(event);
        s_closeChatInput = 0;
        s_keyPressed[plat::kKeyReturn] = 1;
        updateChatPane();
        EXPECT_EQ(s_closeChatInput, 1);
        EXPECT_FALSE(isChatInputOpen());
        resetPanelState();
        s_bossEventPlayer.m_current = nullptr;
    }
    s_closeChatInput = 0;
    updateChatPane();
    s_keyPressed[plat::kKeyReturn] = 0;
    EXPECT_EQ(s_closeChatInput, 0);
    EXPECT_TRUE(isChatInputOpen());
}

TEST_F(ChatLineTest, WhisperLinesByAddresseeAndReply) {
    struct Case {
        const char* line;
        const char* lastFrom;  // the last whisperer the pane knows
        int consumed;
        const char* boxAfter;  // what the box holds afterwards
        const char* to;        // remembered addressee ("" none)
    };
    const std::vector<Case> cases = {
        {"/abc", "", 0, "", ""},                        // shorter than 6: normal chat
        {"/Bob hello", "", 0, "/Bob hello", ""},        // a 3-letter name is no addressee
        {"/Rowena hello there", "", 1, "/Rowena ", "Rowena"},
        {"/Rowena   ", "", 1, "/Rowena   ", ""},        // an addressee and no text: nothing sent
        {"/ABCDEFGHIJKLMNOPQR hi", "", 0, "/ABCDEFGHIJKLMNOPQR hi", ""},  // 18 letters
        {"/r back at you", "Merrick", 1, "/Merrick ", ""},
        {"/r back at you", "Tom", 0, "/r back at you", ""},  // a whisperer shorter than 4
        {"/r  two blanks", "Merrick", 0, "/r  two blanks", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        s_lastWhisperTo[0] = '\0';
        setLastWhisperFrom(c.lastFrom);
        setChatInputText(c.line);
        EXPECT_EQ(runWhisperCommand(c.line), c.consumed);
        EXPECT_EQ(box(), c.boxAfter);
        EXPECT_STREQ(s_lastWhisperTo, c.to);
    }
}

TEST_F(ChatLineTest, TheRecallStoreKeepsDistinctLinesNewestFirst) {
    for (const char* line : {"one", "two", "TWO", "three"}) {
        advance(1000);
        type(line);
        enter();
    }
    EXPECT_EQ(s_chatInputHistory.m_iCount, 3);  // "TWO" repeats "two" without regard to case
    std::vector<std::string> older;
    for (int i = 0; i < 4; ++i) {
        recallChatInput(1);
        older.push_back(box());
    }
    EXPECT_EQ(older, (std::vector<std::string>{"three", "two", "one", "one"}));
    recallChatInput(0);
    recallChatInput(0);
    EXPECT_EQ(box(), "two");
}

TEST_F(ChatLineTest, TheRecallStoreDropsTheOldestBeyondItsLines) {
    for (int i = 0; i < kChatInputHistoryLines + 5; ++i) addChatInputHistory(("line " + std::to_string(i)).c_str());
    EXPECT_EQ(s_chatInputHistory.m_iCount, kChatInputHistoryLines);
    std::string last;
    for (int i = 0; i < kChatInputHistoryLines + 2; ++i) {
        recallChatInput(1);
        last = box();
    }
    EXPECT_EQ(last, "line 5");
}

TEST_F(ChatLineTest, ALineAwaitedForAnItemIsAskedAboutNotSent) {
    struct Case {
        std::string line;
        const char* question;
        int firstId;
    };
    const std::vector<Case> cases = {
        {std::string(60, 'a'), "send with the item?", kAnswerChatItemSend},
        {std::string(61, 'a'), "at most 60 characters", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.size());
        s_messageBox.close();
        s_hero.m_pendingFlags = kPendingChatItemBit;
        std::memset(s_hero.m_pendingChatText, 0, sizeof s_hero.m_pendingChatText);
        type(c.line.c_str());
        pressEnterFrame();
        EXPECT_EQ(box(), "");
        EXPECT_EQ(s_hero.m_pendingFlags & kPendingChatItemBit, 0u);
        EXPECT_TRUE(s_messageBox.m_bActive);
        EXPECT_EQ(boxText(), c.question);
        EXPECT_EQ(std::string(s_hero.m_pendingChatText), c.firstId ? c.line : "");
        if (c.firstId) { EXPECT_EQ(s_messageBox.m_buttonIds[1], kAnswerChatItemCancel); }
    }
    EXPECT_TRUE(sentChat().empty());
}

// While the input method composes, Shift+Up and Shift+Down only end the composition: the box
// keeps what is typed, and once the composition is over the keys recall again.
TEST_F(ChatLineTest, TheRecallKeysOnlyEndAComposition) {
    type("older line");
    enter();
    ASSERT_EQ(box(), "");
    type("now");
    plat::injectComposition("\xe3\x81\x8b" /* ka */, 1);
    nettest::pumpClient();
    auto shiftFrame = [](int key) {
        s_keyDown[plat::kKeyLeftShift] = 1;
        s_keyPressed[key] = 1;
        updateChatPane();
        s_keyPressed[key] = 0;
        s_keyDown[plat::kKeyLeftShift] = 0;
    };
    updateChatPane();  // the box reports the composition
    shiftFrame(plat::kKeyUp);
    EXPECT_EQ(box(), "now") << "Up during the composition";
    shiftFrame(plat::kKeyDown);
    EXPECT_EQ(box(), "now") << "Down during the composition";
    plat::injectTextInput("\xe3\x81\x8b");
    nettest::pumpClient();
    updateChatPane();
    shiftFrame(plat::kKeyUp);  // the composition ended: this key only lowers the flag
    shiftFrame(plat::kKeyUp);
    EXPECT_EQ(box(), "older line");
}

TEST_F(ChatLineTest, TheOpenBoxHelpsWithSlashesAndReplies) {
    // Backspace on a box empty for more than ten frames starts a whisper.
    setChatInputText("");
    for (int i = 0; i < kEmptyFramesForSlash; ++i) frame();
    frame(0x0E);
    EXPECT_EQ(box(), "");
    frame(0x0E);
    EXPECT_EQ(box(), "/");
    // "/r " and "/ " become the last whisperer's name.
    setLastWhisperFrom("Merrick");
    for (const char* shortcut : {"/r ", "/R ", "/ "}) {
        SCOPED_TRACE(shortcut);
        setChatInputText(shortcut);
        frame();
        EXPECT_EQ(box(), "/Merrick ");
    }
}

}  // namespace

namespace {

using chattest::chatFrame;
using chattest::ChatLineTest;

TEST_F(ChatLineTest, LinesGoOutByteForByteOnTheCorrectedTab) {
    struct Case {
        int tab;
        uint16_t guild;
        const char* line;
        uint16_t kind;
        int tabAfter;
    };
    // Whispers have their own route, and party or guild lines need a party or a guild.
    const std::vector<Case> cases = {
        {0, 0xffff, "hello harbour", 0, 0},
        {1, 0xffff, "party line", 0, 0},
        {2, 0xffff, "guild line", 0, 0},
        {2, 7, "guild line", 3, 2},
        {3, 0xffff, "whisper tab line", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        s_hero.m_guildId = c.guild;
        s_chatMode = c.tab;
        advance(2000);
        type(c.line);
        enter();
        EXPECT_EQ(sentChat(), std::vector<chattest::Bytes>{chatFrame(c.kind, "", c.line)});
        EXPECT_EQ(s_chatMode, c.tabAfter);
    }
}

TEST_F(ChatLineTest, ShoutsAndWhispersGoOutByteForByte) {
    s_chatMode = 2;
    s_hero.m_guildId = 7;
    type("! anyone selling rope?");
    enter();
    EXPECT_EQ(sentChat(), std::vector<chattest::Bytes>{chatFrame(4, "", "anyone selling rope?")});
    EXPECT_EQ(s_chatMode, 0);
    advance(2000);
    type("/Rowena meet at the pier");
    enter();
    EXPECT_EQ(sentChat(), std::vector<chattest::Bytes>{chatFrame(2, "Rowena", "meet at the pier")});
    EXPECT_EQ(whispersEverywhere(), 1);
    advance(2000);
    setLastWhisperFrom("Merrick");
    type("/r on my way");
    enter();
    EXPECT_EQ(sentChat(), std::vector<chattest::Bytes>{chatFrame(2, "Merrick", "on my way")});
    EXPECT_EQ(box(), "/Merrick ");
}

TEST_F(ChatLineTest, AForbiddenWordKeepsAnOrdinaryLineOut) {
    static char word[] = "rotten";
    static char* words[] = {word};
    g_textTables[kForbiddenWordSlot] = words;
    s_loadTextData.m_counts[kForbiddenWordSlot] = 1;
    type("a rotten idea");
    enter();
    EXPECT_EQ(box(), "");
    EXPECT_TRUE(sentChat().empty());
    s_hero.m_privilege = 3;
    type("a rotten idea");
    enter();
    EXPECT_EQ(sentChat(), std::vector<chattest::Bytes>{chatFrame(0, "", "a rotten idea")});
    g_textTables[kForbiddenWordSlot] = nullptr;
    s_loadTextData.m_counts[kForbiddenWordSlot] = 0;
}

}  // namespace

namespace {

using chattest::ChatLineTest;

// The open box's frame is the chat bar's frame of the interface set, placed by the HUD's
// origin: under the play area, or at the screen's foot while the view takes the whole height.
// The chat option switch stands at the bar's place, drawn over it with the frame of the option
// bit, and a click there flips the bit.
TEST_F(ChatLineTest, TheOpenBoxIsFramedByTheChatBarWithItsSwitchAtTheHudsPlace) {
    testkit::TempDir dir;
    testkit::UiSurface surface(1024, 768);
    std::vector<testkit::SolidFrame> frames(372, testkit::SolidFrame{1, 1, 0});
    const uint16_t bar = 0x7C00, switchOn = 0x03E0, switchOff = 0x001F;
    frames[346] = {40, 6, bar};
    frames[368] = frames[369] = {8, 4, switchOn};
    frames[370] = frames[371] = {8, 4, switchOff};
    ASSERT_TRUE(testkit::loadSolidSprite(s_interfaceSprite, dir.file("interface.sd"), frames));
    setUpChat();
    const struct {
        int originX, originY, fullView;
        int x, y;  // where the bar's top left lands
    } cases[] = {{0, 0, 0, 79, 492}, {0, 0, 1, 79, 576}, {112, 84, 0, 191, 576}, {112, 84, 1, 191, 660}};
    const int keptX = s_layoutOffsetX, keptY = s_layoutOffsetY, keptFull = s_fullViewHeight;
    const int keptFlags = s_clientConfig.flags;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x * 1000 + c.y);
        s_layoutOffsetX = c.originX;
        s_layoutOffsetY = c.originY;
        s_fullViewHeight = c.fullView;
        s_clientConfig.flags &= ~kOptionChatSwitch;
        for (const bool on : {false, true}) {
            SCOPED_TRACE(on);
            const uint16_t shown = on ? switchOn : switchOff;
            surface.clear(0);
            drawChatInputFrame();
            ASSERT_EQ(surface.count(c.x, c.y, c.x + 8, c.y + 4, shown), 8 * 4);
            EXPECT_EQ(surface.count(0, 0, 1024, 768, shown), 8 * 4);
            EXPECT_EQ(surface.count(c.x, c.y, c.x + 40, c.y + 6, bar), 40 * 6 - 8 * 4);
            EXPECT_EQ(surface.count(0, 0, 1024, 768, bar), 40 * 6 - 8 * 4);
            // A click on the switch flips the option for the next picture.
            EXPECT_EQ(processChatOptionSwitch(c.x + 2, c.y + 2, 1, 1), 0);
            EXPECT_EQ(processChatOptionSwitch(c.x + 2, c.y + 2, 0, 0), 1);
            EXPECT_EQ((s_clientConfig.flags & kOptionChatSwitch) != 0, !on);
        }
    }
    // A closed box has no frame and no switch.
    hideChatInput();
    surface.clear(0);
    drawChatInputFrame();
    EXPECT_EQ(surface.count(0, 0, 1024, 768, bar), 0);
    EXPECT_EQ(surface.countNot(0, 0, 1024, 768, 0), 0);
    s_layoutOffsetX = keptX;
    s_layoutOffsetY = keptY;
    s_fullViewHeight = keptFull;
    s_clientConfig.flags = keptFlags;
    s_interfaceSprite.Release();
}

}  // namespace
