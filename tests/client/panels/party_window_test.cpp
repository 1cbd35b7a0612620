// The party window (panel 5): the buttons each role gets, leaving through the answer switch,
// the rule pop-ups and their choices as 0x10b5 at the game server, the wanted jobs as 0x700a
// and the board's pages as 0x700c at the relay, an application to a listed party, the
// invite-by-click mode hiding the window, and the application list on the manual clock.
#include "client/panels/party_window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "client/app/scene_answers.h"
#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/actor.h"
#include "client/field/field_map.h"
#include "client/field/hover_state.h"
#include "client/field/open_panel.h"
#include "client/hero/hero.h"
#include "client/hud/chat_input.h"
#include "client/hud/hud_bar_draw.h"
#include "client/net/agent.h"
#include "client/net/messages/login_messages.h"
#include "client/net/messages/party_messages.h"
#include "client/panels/panel_manager.h"
#include "client/panels/party_info.h"
#include "client/panels/party_window_layout.h"
#include "client/state/config_record.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "engine/core/byte_order.h"
#include "engine/core/text_bytes.h"
#include "engine/display/input_device.h"
#include "engine/ui/edit_box.h"
#include "engine/ui/scroll_bar.h"
#include "engine/ui/text.h"
#include "engine/ui/tooltip.h"
#include "platform/clock.h"
#include "testkit/net_frames.h"
#include "testkit/party_writers.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_sprites.h"
#include "testkit/ui_surface.h"
#include "tests/client/hud/real_mouse.h"
#include "tests/client/net/net_fixture.h"

namespace {

using testkit::Frame;

constexpr int kPanelW = 270, kPanelH = 480, kTopH = 20;
constexpr int kTexts = 2100;
constexpr uint16_t kHeroActor = 1;
constexpr uint16_t kPanelPixel = 0x1234, kSelectedPixel = 0x7bef;

int s_targetBits = 0;

class PartyWindowTest : public nettest::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        surface = std::make_unique<testkit::UiSurface>(800, 600);
        testkit::useCellFontSlots();
        resetHero();
        resetPanelManager();
        resetInputDevice();
        resetHoverState();
        resetMessageBox();
        resetPartyServices();
        resetPartyWindow();
        registerPartyMessageHandlers();
        initPanelWidgets();
        installPartyInfo();
        installPartyWindow();
        s_targetBits = 0;
        s_panelSteps.targetAction = [] { return s_targetBits; };
        s_panelSteps.setTargetAction = [](int bits) { s_targetBits = bits; };
        s_screenWidth = 800;
        s_screenHeight = 600;
        s_layoutOffsetY = 0;
        s_worldValue = 0;
        s_field.mapFlags = 0;
        store.assign(kTexts, "");
        texts.assign(kTexts, nullptr);
        for (int i = 0; i < kTexts; ++i) {
            store[i] = "T" + std::to_string(i);
            texts[i] = store[i].data();
        }
        setText(236, "Applied to %s");
        setText(1210, "Make %s the leader?");
        setText(1484, "Accept %s");
        setText(1485, "Refuse %s");
        g_textTables[kMessageSlot] = texts.data();
        s_loadTextData.m_counts[kMessageSlot] = kTexts;
        std::vector<testkit::SolidFrame> frames(330, testkit::SolidFrame{1, 1, 0});
        frames[0] = frames[1] = frames[2] = {40, 20, 0x1111};
        frames[kPartyFrameBody] = {kPanelW, kPanelH, kPanelPixel};
        frames[kPartyFrameTop] = {kPanelW, kTopH, 0x2222};
        frames[kPartyFrameSelected] = {250, 40, kSelectedPixel};
        // The scroll bars' arrows (87-92) and thumb pieces (93-98), as wide as the real ones.
        for (int f = 87; f <= 92; ++f) frames[f] = {12, 12, 0x3333};
        for (int f = 93; f <= 98; ++f) frames[f] = {12, 4, 0x4444};
        ASSERT_TRUE(testkit::loadSolidSprite(s_interfaceSprite, dir.file("interface.sd"), frames));
        // As the scene does: the bars take their sizes from the loaded pictures.
        initPanelScrollBars();
        PopupDesc menu;
        menu.frame = &s_frameBox;
        menu.text = &text;
        ASSERT_EQ(s_popupMenu.Init(menu), 1);
        s_actors[kHeroActor].m_wId = kHeroActor;
        s_hero.m_actorIndex = kHeroActor;
        copyTextDbcs(s_hero.m_name, "Hero", sizeof s_hero.m_name);
        s_pPlayerActor = &s_actors[kHeroActor];
        ASSERT_TRUE(connectTo(game));
    }
    void TearDown() override {
        s_panelSteps = {};
        resetPartyWindow();
        resetPanelManager();
        s_popupMenu.Release();
        s_interfaceSprite.Release();
        g_textTables[kMessageSlot] = nullptr;
        s_loadTextData.m_counts[kMessageSlot] = 0;
        s_pPlayerActor = nullptr;
        resetActorTable();
        resetMessageBox();
        resetPartyServices();
        resetPartyInfo();
        resetHero();
        resetInputDevice();
        resetHoverState();
        s_field.mapFlags = 0;
        s_worldValue = 0;
        surface.reset();
        testkit::resetUiState();
        NetTest::TearDown();
    }

    void setText(int n, const char* t) {
        store[n] = t;
        texts[n] = store[n].data();
    }
    static void deliver(const Frame& f) { packetHandler(packetOpcode(f.data()))(f.data()); }
    // A party of the given names in order (entry 0 leads), the rules' recruiting flag as given.
    static void party(const std::vector<std::string>& names, bool recruiting = false) {
        testkit::PartyInfoFields p;
        p.name = "Lanterns";
        p.relayPartyId = 5;
        p.memberCount = static_cast<uint16_t>(names.size());
        p.recruiting = recruiting;
        uint16_t actor = 10;
        for (const std::string& n : names) {
            testkit::PartyMemberFields m;
            m.name = n;
            m.level = 10;
            m.actorId = n == "Hero" ? kHeroActor : actor++;
            p.members.push_back(m);
        }
        deliver(testkit::makePartyInfo(p));
    }
    // A frame at the point, pressed or not, then the frame that lets go there: a press
    // released where it went down is the input's click.
    static void frame(int x, int y, bool press) {
        s_mousePos = {x, y};
        s_leftPressed = press ? 1 : 0;
        s_leftDown = press ? 1 : 0;
        updatePartyWindow();
        s_leftPressed = 0;
        s_leftDown = 0;
        s_leftClick = press ? 1 : 0;
        updatePartyWindow();
        s_leftClick = 0;
    }
    static ButtonEntry* button(int id) {
        const int i = s_partyWindow.m_buttons.FindIndex(id);
        return i < 0 ? nullptr : &s_partyWindow.m_buttons.m_pEntries[i];
    }
    static void press(int id) {
        ButtonEntry* b = button(id);
        ASSERT_NE(b, nullptr);
        frame(b->m_iX + 5, b->m_iY + 5, true);
    }
    // The ids of the built buttons from right to left, a '-' before a disabled one.
    static std::string buttons() {
        std::string out;
        const cBUTTONGROUP& g = s_partyWindow.m_buttons;
        for (int i = 0; i < g.m_uCount; ++i) {
            if (!g.m_pEntries[i].m_bEnabled) out += '-';
            out += std::to_string(g.m_pEntries[i].m_iId) + " ";
        }
        return out;
    }
    // The last request of that opcode the game server got, once `count` arrived, as the
    // window built it: the agent's check word (bytes 4-5) left out as 0.
    Frame toGame(uint16_t opcode, int count = 1) {
        pumpUntil(game, [&] { return game.countOf(opcode) >= count; });
        const auto* r = game.lastOf(opcode);
        if (!r || r->plain.size() < 6) return Frame{};
        Frame f = r->plain;
        f[4] = f[5] = 0;
        return f;
    }
    // The agent logged in at a loopback relay as "Hero", as the board and the options need.
    void logInToRelay(testkit::TestServer& relay) {
        s_agent.setRelayNames("demo", "Hero");
        ASSERT_EQ(s_agent.connectRelay("127.0.0.1", relay.port(), 9), 1);
        ASSERT_TRUE(pumpUntil(relay, [&] { return relay.countOf(0x7001) == 1; }));
        Frame login = testkit::makeFrame(0x7008, 12);
        writeU16LE(login.data() + 6, 2);
        relay.send(0, login);
        pumpUntil(relay, [] { return s_agent.m_queue.count() > 0; });
        s_agent.dispatchPackets();
    }
    std::vector<int> popupIds() const {
        std::vector<int> ids;
        for (int i = 0; i < s_popupMenu.m_iCount; ++i) ids.push_back(s_popupMenu.m_pItems[i].id);
        return ids;
    }

    std::unique_ptr<testkit::UiSurface> surface;
    testkit::TempDir dir;
    testkit::TestServer game;
    std::vector<std::string> store;
    std::vector<char*> texts;
    cTEXT text;
};

TEST_F(PartyWindowTest, EachRoleGetsItsButtons) {
    struct Case {
        const char* what;
        std::vector<std::string> names;  // empty: no party
        uint16_t selected;
        uint32_t worldValue, mapFlags;
        const char* expected;
    };
    const Case cases[] = {
        {"outside a party: the board", {}, 0, 0, 0, "3 4 1 "},
        {"a member who does not lead", {"Ann", "Hero"}, 0, 0, 0, "-5 0 -2 -1 "},
        {"the leader, another member chosen", {"Hero", "Ann"}, 1, 0, 0, "5 0 2 1 "},
        {"the leader choosing itself", {"Hero", "Ann"}, 0, 0, 0, "-5 0 -2 1 "},
        {"the leader of a full party", {"Hero", "A", "B", "C", "D", "E", "F", "G"}, 3, 0, 0, "5 0 2 -1 "},
        {"a map that keeps its parties", {"Hero", "Ann"}, 1, 0, 0x20000000, "5 -0 -2 1 "},
        {"a leader on a world of value 100", {"Hero", "Ann"}, 1, 100, 0, "3 4 7 6 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetPartyInfo();
        s_worldValue = c.worldValue;
        s_field.mapFlags = c.mapFlags;
        if (!c.names.empty()) party(c.names);
        closeCurrentPanel();
        openPartyWindow();
        ASSERT_EQ(s_currentPanel, kPanelPartyWindow);
        g_party.m_selectedMember = c.selected;
        frame(0, 0, false);
        EXPECT_EQ(buttons(), c.expected);
    }
    // The leader's board switches to the member view with button 6 on the next frame.
    press(kPartyButtonMembers);
    frame(0, 0, false);
    EXPECT_EQ(s_partyWindow.m_mode, kPartyModeMembers);
    EXPECT_EQ(buttons(), "5 0 2 1 ");
}

// A leader whose window opened on the leader's board and whose party then ends is a player
// outside a party: the next frame gives the board's buttons, the invitation among them.
TEST_F(PartyWindowTest, ALeaderWhosePartyEndsGetsTheBoardOfAPlayerOutsideAParty) {
    s_worldValue = 100;
    party({"Hero", "Ann"});
    openPartyWindow();
    frame(0, 0, false);
    ASSERT_EQ(s_partyWindow.m_mode, kPartyModeLeaderBoard);
    ASSERT_EQ(buttons(), "3 4 7 6 ");
    deliver(testkit::makePartyLeft());
    ASSERT_EQ(g_party.m_memberCount, 0);
    frame(0, 0, false);
    EXPECT_EQ(s_partyWindow.m_mode, kPartyModeBoard);
    EXPECT_EQ(buttons(), "3 4 1 ");
    // Joining a party again while the window stays open shows the member view.
    party({"Ann", "Hero"});
    frame(0, 0, false);
    EXPECT_EQ(s_partyWindow.m_mode, kPartyModeMembers);
    EXPECT_EQ(buttons(), "-5 0 -2 -1 ");
}

TEST_F(PartyWindowTest, LeavingAsksAndTheAnswerSends0x104b) {
    party({"Ann", "Hero"});
    openPartyWindow();
    press(kPartyButtonLeave);
    ASSERT_TRUE(s_messageBox.m_bActive);
    EXPECT_STREQ(s_messageBox.m_text, "T256");
    EXPECT_EQ(s_messageBox.m_buttonIds[0], kAnswerPartyLeave);
    EXPECT_EQ(s_messageBox.m_buttonIds[1], kAnswerPartyNo);
    runSceneAnswer(kAnswerPartyLeave);
    EXPECT_EQ(toGame(0x104b), (Frame{6, 0, 0x4b, 0x10, 0, 0}));
    // Opening again toggles the window shut.
    openPartyWindow();
    EXPECT_EQ(s_currentPanel, kPanelNone);
}

// The expel and hand-over boxes stay open while the server may drop a member: the answer
// names the member the box was opened for, not whoever has moved into the chosen row.
TEST_F(PartyWindowTest, ExpelAndHandOverNameTheMemberTheBoxWasOpenedFor) {
    struct Case {
        int button, answer;
        uint16_t kind;
    };
    const Case cases[] = {{kPartyButtonExpel, kAnswerPartyExpel, 0}, {kPartyButtonLeader, kAnswerPartyLeader, 1}};
    int sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        resetPartyInfo();
        resetMessageBox();
        closeCurrentPanel();
        party({"Hero", "Ann", "Bob", "Cid"});
        openPartyWindow();
        frame(0, 0, false);
        frame(s_partyWindow.m_x + 20, s_partyWindow.m_y + 6 + 2 * kPartyMemberPitch + 10, true);
        ASSERT_EQ(g_party.m_selectedMember, 2);
        press(c.button);
        ASSERT_TRUE(s_messageBox.m_bActive);
        EXPECT_EQ(s_messageBox.m_buttonIds[0], c.answer);
        if (c.answer == kAnswerPartyLeader) {
            EXPECT_STREQ(s_messageBox.m_text, "Make Bob the leader?");
        }
        // Ann leaves while the box is open: Bob moves up to row 1, Cid into row 2.
        deliver(testkit::makePartyMemberChanged(0, 1));
        ASSERT_EQ(g_party.m_memberCount, 3);
        ASSERT_STREQ(g_party.m_members[2].m_name, "Cid");
        runSceneAnswer(c.answer);
        Frame expected(26, 0);
        expected[0] = 26;
        expected[2] = 0x4c;
        expected[3] = 0x10;
        expected[6] = static_cast<uint8_t>(c.kind);
        std::memcpy(expected.data() + 8, "Bob", 3);
        EXPECT_EQ(toGame(0x104c, ++sent), expected);
    }
    // The party ends while the expel box is open: yes names no one. The leave sent after it
    // arrives behind anything the answer sent.
    resetPartyInfo();
    closeCurrentPanel();
    party({"Hero", "Ann"});
    openPartyWindow();
    frame(s_partyWindow.m_x + 20, s_partyWindow.m_y + 6 + kPartyMemberPitch + 10, true);
    press(kPartyButtonExpel);
    ASSERT_EQ(s_messageBox.m_buttonIds[0], kAnswerPartyExpel);
    deliver(testkit::makePartyMemberChanged(0, 1));
    ASSERT_EQ(g_party.m_memberCount, 0);
    runSceneAnswer(kAnswerPartyExpel);
    runSceneAnswer(kAnswerPartyLeave);
    ASSERT_FALSE(toGame(0x104b).empty());
    EXPECT_EQ(game.countOf(0x104c), sent);
}

TEST_F(PartyWindowTest, TheLeaderSetsRulesThroughPopups) {
    party({"Hero", "Ann"});
    openPartyWindow();
    const int scroll = s_panelScrollB.m_iPosition;
    const int x = s_partyWindow.m_x + kPanelW / 2;
    // rule A's line opens its three values, right-aligned at the middle of the panel less 24
    const int lineA = partyOptionLineY(kPartyOptionRuleA, scroll);
    // The press alone opens nothing: the line takes the click.
    s_mousePos = {x, lineA + 4};
    s_leftPressed = s_leftDown = 1;
    updatePartyWindow();
    s_leftPressed = s_leftDown = 0;
    EXPECT_FALSE(s_popupMenu.m_bOpen);
    frame(x, lineA + 4, true);
    ASSERT_TRUE(s_popupMenu.m_bOpen);
    EXPECT_EQ(popupIds(), (std::vector<int>{43, 44, 45}));
    EXPECT_EQ(s_popupMenu.m_iLeft + text.GetWidth("T1191"), s_partyWindow.m_x + kPanelW / 2 - 24);
    EXPECT_EQ(s_popupMenu.m_iTop, lineA);

    // a choice sends all four values; the current value sends nothing
    ASSERT_EQ(onPartyWindowChoice(45), 1);
    EXPECT_EQ(toGame(0x10b5), (Frame{8, 0, 0xb5, 0x10, 0, 0, 0x02, 0}));
    ASSERT_EQ(onPartyWindowChoice(46), 1);
    ASSERT_EQ(onPartyWindowChoice(39), 1);
    EXPECT_EQ(toGame(0x10b5, 2), (Frame{8, 0, 0xb5, 0x10, 0, 0, 0x80, 0}));
    pumpRounds(game, 10);
    EXPECT_EQ(game.countOf(0x10b5), 2);
    EXPECT_EQ(onPartyWindowChoice(60), 0);

    // recruiting needs an advertisement: with the comment " " only the notice
    std::strcpy(g_party.m_boardComment, " ");
    onPartyWindowChoice(kPopupPartyRecruitOn);
    std::strcpy(g_party.m_boardComment, "Come along");
    onPartyWindowChoice(kPopupPartyRecruitOn);
    EXPECT_EQ(toGame(0x10b5, 3), (Frame{8, 0, 0xb5, 0x10, 0, 0, 0, 0x02}));
    pumpRounds(game, 10);
    EXPECT_EQ(game.countOf(0x10b5), 3);
}

// The comment link puts the notice command into the chat line with the command word and its
// blank selected, the hint after them left for the leader to read.
TEST_F(PartyWindowTest, TheCommentLinkPutsTheNoticeCommandWithItsWordSelected) {
    setText(238, "notice");
    setText(1479, "your text");
    setUpChatInput(window, nullptr);
    party({"Hero", "Ann"});
    openPartyWindow();
    s_panelScrollB.SetScroll(140);  // the link scrolled into the options band
    const int scroll = s_panelScrollB.m_iPosition;
    const int linkX = s_partyWindow.m_x + 10 + hudText().GetWidth("T1475") + 10 + 2;
    frame(linkX, partyOptionLineY(kPartyOptionComment, scroll) + 4, true);
    ASSERT_TRUE(isChatInputOpen());
    EXPECT_STREQ(chatInputText(), "@notice your text");
    const cEDITBOX* box = s_chatEdit.Box(0);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Caret(), 8) << "the selection ends after the command word and its blank";
    releaseChatInput();
}

TEST_F(PartyWindowTest, AMemberWhoDoesNotLeadChangesNothing) {
    party({"Ann", "Hero"});
    openPartyWindow();
    const int y0 = partyOptionsTop(s_panelScrollB.m_iPosition);
    frame(s_partyWindow.m_x + kPanelW / 2, partyOptionLineY(kPartyOptionRuleB, 0) + 4, true);
    EXPECT_FALSE(s_popupMenu.m_bOpen);
    // a wanted-job cell: nothing toggles, nothing goes out
    frame(s_partyWindow.m_x + 30, y0 + 90, true);
    EXPECT_EQ(g_party.m_boardJobMask, 0u);
    // a member row is still chosen
    frame(s_partyWindow.m_x + 20, s_partyWindow.m_y + 6 + 46 + 10, true);
    EXPECT_EQ(g_party.m_selectedMember, 1);
    pumpRounds(game, 10);
    EXPECT_EQ(game.countOf(0x10b5), 0);
}

TEST_F(PartyWindowTest, TheBoardPagesAndAppliesToAListedParty) {
    openPartyWindow();
    EXPECT_EQ(g_party.m_boardCount, 0);
    testkit::BoardEntryFields a, b;
    a.id = 40;
    a.leader = "Rook";
    a.members = {{30, 2}};
    a.text = "Hunting";
    b.id = 41;
    b.leader = "Vale";
    b.members = {{12, 1}, {14, 3}};
    b.text = "Quest";
    const Frame page = testkit::makeBoardPage(2, {a, b});
    storeBoardPage(2, page.data() + 8);

    // the second row is chosen, and the invite button applies to its leader
    frame(s_partyWindow.m_x + 20, s_partyWindow.m_y + 2 + 75 + 10, true);
    EXPECT_EQ(g_party.m_boardSelected, 1);
    press(kPartyButtonInvite);
    Frame expected = {26, 0, 0x49, 0x10, 0, 0, 1, 0, 'V', 'a', 'l', 'e'};
    expected.resize(26, 0);
    EXPECT_EQ(toGame(0x1049), expected);
    EXPECT_EQ(s_targetBits, 0);

    // nothing chosen: the invite-by-click mode; the window hides and leaves the mouse to the world
    frame(s_partyWindow.m_x + 20, s_partyWindow.m_y + 400, true);
    EXPECT_EQ(g_party.m_boardSelected, -1);
    press(kPartyButtonInvite);
    EXPECT_EQ(s_targetBits, 0x01);
    EXPECT_EQ(s_panelRect[2], 0);
    EXPECT_EQ(s_hoverOwner, kHoverPanelPick);
    surface->clear(0);
    drawPartyWindow();
    EXPECT_EQ(surface->countNot(0, 0, 800, 600, 0), 0);
    EXPECT_EQ(isMouseOverPartyWindow(), 0);
    // the mode ends: the rectangle comes back
    s_targetBits = 0;
    s_hoverOwner = kHoverNone;
    frame(0, 0, false);
    EXPECT_EQ(s_panelRect[2], 800);
    s_mousePos = {790, 300};
    EXPECT_EQ(isMouseOverPartyWindow(), 1);
}

TEST_F(PartyWindowTest, TheBoardViewShowsTheChosenEntry) {
    openPartyWindow();
    testkit::BoardEntryFields a;
    a.id = 3;
    a.leader = "Rook";
    a.members = {{30, 2}};
    const Frame page = testkit::makeBoardPage(1, {a, a});
    storeBoardPage(2, page.data() + 8);
    g_party.m_boardSelected = 1;
    surface->clear(0);
    drawPartyWindow();
    // the selection bar (half-blended over the panel), stretched to 180 % of its 40 pixels,
    // behind the second row only
    const int x = s_partyWindow.m_x + 9, top = s_partyWindow.m_y - 2 + 75 + 9;
    EXPECT_NE(surface->at(x, top + 1), kPanelPixel);
    EXPECT_NE(surface->at(x, top + 70), kPanelPixel);
    EXPECT_EQ(surface->at(x, top + 74), kPanelPixel);
    EXPECT_EQ(surface->at(x, top - 75 + 1), kPanelPixel);
}

// The options' scroll bar belongs to the member view: in the board view nothing is drawn
// there, and a press where its thumb or track would lie chooses the board's row under it and
// scrolls nothing.
TEST_F(PartyWindowTest, TheBoardViewHasNoOptionsScrollBar) {
    openPartyWindow();
    testkit::BoardEntryFields a;
    a.id = 3;
    a.leader = "Rook";
    a.members = {{30, 2}};
    const Frame page = testkit::makeBoardPage(6, {a, a, a, a, a, a});
    storeBoardPage(6, page.data() + 8);
    const cSCROLLBAR& bar = s_panelScrollB;
    ASSERT_GT(bar.m_iArrowWidth, 0);
    const struct {
        const char* where;
        int y;
    } cases[] = {
        {"the thumb", bar.m_iY + bar.m_iArrowHeight + 2 * bar.m_iCapSize},
        {"the track below it", bar.m_iY + bar.m_iArrowHeight + bar.m_iTrackLength + bar.m_iCapSize + 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        g_party.m_boardSelected = -1;
        const int x = bar.m_iX + 2;
        frame(x, c.y, true);
        EXPECT_EQ(g_party.m_boardSelected, partyBoardRowAt(x, c.y));
        EXPECT_EQ(bar.m_iPosition, 0);
        EXPECT_EQ(s_hoverOwner, kHoverNone);
    }
    ASSERT_EQ(partyBoardRowAt(bar.m_iX + 2, cases[0].y), 5);
}

TEST_F(PartyWindowTest, ThePageButtonsAskTheRelay) {
    testkit::TestServer relay;
    ASSERT_NO_FATAL_FAILURE(logInToRelay(relay));

    openPartyWindow();
    testkit::BoardEntryFields a;
    a.id = 40;
    const Frame page = testkit::makeBoardPage(1, {a});
    storeBoardPage(1, page.data() + 8);
    press(kPartyButtonNextPage);
    press(kPartyButtonPrevPage);
    pumpUntil(relay, [&] { return relay.countOf(0x700c) >= 2; });
    ASSERT_EQ(relay.countOf(0x700c), 2);
    EXPECT_EQ(relay.lastOf(0x700c)->wire, (Frame{8, 0, 0x0c, 0x70, 0, 0, 39, 0}));

    // in a party the leader's wanted-job cell toggles through the relay's echo
    party({"Hero", "Ann"});
    openPartyWindow();
    openPartyWindow();
    frame(0, 0, false);
    const int y0 = partyOptionsTop(s_panelScrollB.m_iPosition);
    // the cells lie below the band until the options are scrolled
    s_panelScrollB.SetScroll(60);
    const int scrolled = partyOptionsTop(s_panelScrollB.m_iPosition);
    ASSERT_LT(scrolled, y0);
    frame(s_partyWindow.m_x + 24 + 56 * 2 + 5, scrolled + 88 + 5, true);
    pumpUntil(relay, [&] { return relay.countOf(0x700a) >= 1; });
    ASSERT_EQ(relay.countOf(0x700a), 1);
    EXPECT_EQ(relay.lastOf(0x700a)->wire, (Frame{14, 0, 0x0a, 0x70, 0, 0, 5, 0, 0x04, 0, 0, 0, 0x96, 0}));
}

TEST_F(PartyWindowTest, ApplicationsListNewestFirstAndExpireWhileOpen) {
    party({"Hero", "Ann"}, true);
    deliver(testkit::makePartyRequest(1, "Old", 2, 20));
    plat::advanceManualClock(300000ull * 1000);
    deliver(testkit::makePartyRequest(1, "New", 3, 30));
    openPartyWindow();
    EXPECT_EQ(g_party.m_newApplication, 0u);
    // the first row is the newest; a click offers accept, refuse and refuse all
    int32_t box[4];
    partyApplicationBox(2, box);
    s_mousePos = {box[0] + 10, s_partyWindow.m_y + 21 + 4};
    s_leftPressed = s_leftDown = 1;
    updatePartyWindow();
    s_leftPressed = s_leftDown = 0;
    EXPECT_FALSE(s_popupMenu.m_bOpen) << "an application row takes the click";
    frame(box[0] + 10, s_partyWindow.m_y + 21 + 4, true);
    ASSERT_TRUE(s_popupMenu.m_bOpen);
    EXPECT_EQ(popupIds(), (std::vector<int>{51, 52, 53}));
    EXPECT_STREQ(g_party.m_applications.m_chosenName, "New");
    EXPECT_EQ(isMouseOverPartyWindow(), 1);
    onPartyWindowChoice(kPopupPartyRefuse);
    ASSERT_EQ(g_party.m_applications.m_count, 1u);
    EXPECT_STREQ(g_party.m_applications.m_entries[0].m_name, "Old");
    // ten minutes after it came the old one is gone from the open window
    s_popupMenu.Close();
    s_hoverOwner = kHoverNone;
    plat::advanceManualClock(299999ull * 1000);
    frame(0, 0, false);
    EXPECT_EQ(g_party.m_applications.m_count, 1u);
    plat::advanceManualClock(1000);
    frame(0, 0, false);
    EXPECT_EQ(g_party.m_applications.m_count, 0u);
}

// A hand moves a pixel or two between press and release: the application row and the
// leader's option line the press began on still take the click; a release on another row, or
// a press begun elsewhere, takes none.
TEST_F(PartyWindowTest, ApplicationRowsAndOptionLinesTakeAReleaseOverWhereThePressBegan) {
    testkit::TestServer relay;
    ASSERT_NO_FATAL_FAILURE(logInToRelay(relay));

    party({"Hero", "Ann"}, true);
    deliver(testkit::makePartyRequest(1, "Old", 2, 20));
    deliver(testkit::makePartyRequest(1, "New", 3, 30));
    openPartyWindow();
    hudtest::RealMouse mouse([] { updatePartyWindow(); });
    ASSERT_TRUE(mouse.ok());
    int32_t box[4];
    partyApplicationBox(2, box);
    const int x = box[0] + 10, rowY = s_partyWindow.m_y + 21 + 4;
    mouse.click(x, rowY, x, rowY + 16);  // released on the older row
    EXPECT_FALSE(s_popupMenu.m_bOpen);
    mouse.click(x, rowY + 16, x, rowY);  // begun on the older row
    EXPECT_FALSE(s_popupMenu.m_bOpen);
    mouse.click(x, rowY, x + 2, rowY + 2);
    ASSERT_TRUE(s_popupMenu.m_bOpen);
    EXPECT_STREQ(g_party.m_applications.m_chosenName, "New");
    s_popupMenu.Close();
    s_hoverOwner = kHoverNone;

    // the leader's wanted-job cell, scrolled into the band
    s_panelScrollB.SetScroll(60);
    mouse.frame();
    const int cellX = s_partyWindow.m_x + 24 + 56 * 2 + 5;
    const int cellY = partyOptionsTop(s_panelScrollB.m_iPosition) + 88 + 5;
    mouse.click(cellX, cellY, cellX + 56, cellY);  // released on the next cell
    mouse.click(cellX, cellY, cellX + 1, cellY + 1);
    pumpUntil(relay, [&] { return relay.countOf(0x700a) >= 1; });
    ASSERT_EQ(relay.countOf(0x700a), 1);
    EXPECT_EQ(relay.lastOf(0x700a)->wire, (Frame{14, 0, 0x0a, 0x70, 0, 0, 5, 0, 0x04, 0, 0, 0, 0x96, 0}));
}

}  // namespace
