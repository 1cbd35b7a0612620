// Character select (mode 6) against the demo world's login server: the list with its
// previews, choosing a slot, starting a character and deleting one.
#include "client/app/character_select.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/byte_order.h"
#include "engine/core/byte_scramble.h"
#include "engine/core/key_material.h"
#include "client/field/actor.h"
#include "client/field/field_map.h"
#include "client/hero/hero.h"
#include "client/state/login_session.h"
#include "engine/core/text_log.h"
#include "engine/display/canvas.h"
#include "platform/font.h"
#include "platform/input.h"
#include "testkit/map_list_writer.h"
#include "testkit/sprite_tree.h"
#include "testkit/ui_surface.h"
#include "testkit/user_data_writers.h"
#include "tests/client/app/front_end_fixture.h"

namespace {

using testkit::TestServer;

class CharacterSelect : public frontend::FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        put("data/interface/select_avatar.sd", testkit::tinySpriteFile(11, 0x07E0));
        put("data/interface/light.sad", testkit::tinyAnimationFile(0xFFE0));
        testkit::writeMapListFiles(dir.path(), {{1, "Oldharbor"}, {2, "Grassland"}, {3, "Deep Halls"}});
        ASSERT_EQ(loadMapList(), 1);
        // A list with a gap: the second slot empty, the others one further on.
        for (testkit::DemoCharacter& c : world.characters) c.slot = c.slot == 0 ? 0 : static_cast<uint16_t>(c.slot + 1);
        testkit::serveDemoWorld(server, world);
    }
    void releaseKey(int key) {
        s_keyReleased[key] = 1;
        frame();
        s_keyReleased[key] = 0;
    }
    // The 30-byte character request as the client must build it for a name.
    std::vector<uint8_t> characterRequest(uint16_t opcode, const char* name) const {
        std::vector<uint8_t> f(30, 0);
        writeU16LE(f.data(), 30);
        writeU16LE(f.data() + 2, opcode);
        writeU16LE(f.data() + 6, world.loginSeed);
        std::memcpy(f.data() + 8, kLoginCheckValue, 4);
        scrambleBytes(world.loginSeed, f.data() + 8, 4);
        std::memcpy(f.data() + 12, name, std::strlen(name));
        return f;
    }
    std::vector<uint8_t> received(uint16_t opcode) const {
        const testkit::ReceivedFrame* r = server.lastOf(opcode);
        if (!r) return {};
        std::vector<uint8_t> plain = r->plain;
        writeU16LE(plain.data() + 4, 0);  // the check word is the send path's
        return plain;
    }

    TestServer server;
};

TEST_F(CharacterSelect, TheServerListFillsTheSlotsWithPreviewsAndTheFirstIsChosen) {
    // The camera of the last map played is forgotten.
    s_field.viewX = 700;
    s_field.viewY = 300;
    enterSelect(server);
    EXPECT_EQ(s_field.viewX, 0);
    EXPECT_EQ(s_field.viewY, 0);
    const int used[] = {1, 0, 1, 1, 1, 0};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(slotIsUsed(i), used[i]) << i;
    EXPECT_STREQ(s_characterList[3].name(), "Bramble");
    EXPECT_STREQ(characterSlotLocation(0), "Oldharbor");
    EXPECT_STREQ(characterSlotLocation(2), "Grassland");
    EXPECT_STREQ(characterSlotLocation(4), "Deep Halls");
    EXPECT_EQ(s_lastCharacterSlot, 0);
    // The empty slot 1 has no row: slot 2's follows the selected one.
    EXPECT_EQ(characterRowY(1), -1);
    EXPECT_EQ(characterRowY(2), kListTopY + kSelectedRowHeight);
    // Each used slot has its preview actor, dressed from the entry.
    struct Look {
        int slot;
        uint16_t job, weapon, offHand;
    } looks[] = {{0, 0, 100, 110}, {2, 2, 101, 0xffff}, {3, 4, 102, 110}, {4, 6, 103, 0xffff}};
    for (const Look& l : looks) {
        SCOPED_TRACE(l.slot);
        EXPECT_EQ(s_previewActors[l.slot].m_wJob, l.job);
        EXPECT_EQ(s_previewActors[l.slot].m_wLookItem0, l.weapon);
        EXPECT_EQ(s_previewActors[l.slot].m_wLookItem1, l.offHand);
        EXPECT_EQ(s_previewActors[l.slot].m_wLookItem2, 0xffff);
    }
}

TEST_F(CharacterSelect, ASlotWithoutAPreviewIsNotChosenFirst) {
    world.characters[0].looks[0] = 20000;  // no such item template
    testkit::serveDemoWorld(server, world);
    enterSelect(server);
    EXPECT_TRUE(slotIsUsed(0));
    EXPECT_EQ(s_previewActors[0].m_wJob, 0xffff);
    EXPECT_EQ(s_lastCharacterSlot, 2);
    // The slot is tried once for the visit: later frames neither build nor log it again.
    auto noPreviewLines = [] {
        int n = 0;
        for (int i = 0; i < logRecordCount(); ++i)
            if (std::strstr(getLogRecord(i), "slot 0 has no preview")) ++n;
        return n;
    };
    EXPECT_EQ(noPreviewLines(), 1);
    settle(server, 20);
    EXPECT_EQ(noPreviewLines(), 1);
}

TEST_F(CharacterSelect, TheAccountsFileNamesTheCharacterChosenFirst) {
    std::snprintf(s_loginAccount, sizeof s_loginAccount, "demo");
    testkit::writeUserFile(dir.path(), "demo", "demo", "ud8", testkit::makeUserFile({"demo", "Bramble", 0x12345678, 4, {}}));
    // The list arrives after the screen opened; the preselected character can be deleted
    // and started with the buttons, as with Enter.
    const struct {
        int x, y;
        const char* box;
    } buttons[] = {{22, s_layoutOffsetY + 528, "delete Bramble?"}, {characterListX() + 535, s_layoutOffsetY + 464, "starting"}};
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.box);
        enterSelect(server);
        EXPECT_STREQ(s_lastPlayedName, "Bramble");
        EXPECT_STREQ(s_hero.m_accountName, "demo");
        EXPECT_EQ(s_lastCharacterSlot, 3);
        click(b.x, b.y);
        EXPECT_EQ(boxText(), b.box);
        settle(server, 5);
        s_agent.reset();
        resetMessageBox();
        resetGameModes();
        s_frameSteps = frontend::testSteps();
    }
    EXPECT_EQ(received(0x1006), characterRequest(0x1006, "Bramble"));
    s_loginAccount[0] = 0;
}

TEST_F(CharacterSelect, UpAndDownStepOverEmptySlotsAndStopAtTheEnds) {
    enterSelect(server);
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        releaseKey(plat::kKeyDown);
        seen.push_back(s_lastCharacterSlot);
    }
    for (int i = 0; i < 4; ++i) {
        releaseKey(plat::kKeyUp);
        seen.push_back(s_lastCharacterSlot);
    }
    EXPECT_EQ(seen, (std::vector<int>{2, 3, 4, 4, 3, 2, 0, 0}));
    // The mouse chooses the row under it, right of the list's edge.
    click(characterListX() + 560, characterRowY(3) + 5);
    EXPECT_EQ(s_lastCharacterSlot, 3);
    click(characterListX() + 500, characterRowY(4) + 5);
    EXPECT_EQ(s_lastCharacterSlot, 3);
}

std::vector<plat::DrawnText> s_listTexts;
std::vector<std::string> s_listStrings;

TEST_F(CharacterSelect, EmptySlotsGetNoRowSoTheCreateButtonCoversNone) {
    testkit::UiSurface surface(800, 600);
    testkit::useCellFontSlots();
    enterSelect(server);  // slots 0, 2, 3 and 4 used; 1 and 5 empty
    s_listTexts.clear();
    s_listStrings.clear();
    plat::observeDrawnText([](const plat::DrawnText& d) {
        s_listTexts.push_back(d);
        s_listStrings.emplace_back(d.text, static_cast<size_t>(d.length));
    });
    drawCharacterList(0);
    plat::observeDrawnText(nullptr);
    // The chosen slot 0 takes three lines of its 90-pixel row; each other used slot one line,
    // one under the other, and nothing is drawn for an empty slot.
    // The chosen slot 0 takes three lines of its 90-pixel row from y 100; each other used slot
    // one line, one under the other; nothing is drawn for an empty slot. (Each text comes with
    // its shadow, 2 pixels right and down.)
    std::vector<std::pair<int, std::string>> rows;
    int bottom = 0;
    for (size_t i = 0; i < s_listTexts.size(); ++i) {
        EXPECT_EQ(s_listStrings[i].find("EMPTY"), std::string::npos) << s_listStrings[i];
        bottom = std::max(bottom, s_listTexts[i].bottom);
        if (s_listTexts[i].left == characterListX() + 600) rows.emplace_back(s_listTexts[i].top, s_listStrings[i]);
    }
    const std::vector<std::pair<int, std::string>> expected = {
        {120, "message 258 "}, {136, "message 259 "},      {152, "message 368 "},
        {190, "Lantern(Level 7)"}, {210, "Bramble(Level 21)"}, {230, "Quill(Level 3)"}};
    EXPECT_EQ(rows, expected);
    // The create button (its top at 20 x 4 used slots + 180) lies under the last line.
    EXPECT_LE(bottom, kRowHeight * 4 + 180);
    // The row a player sees is the one the mouse takes.
    click(characterListX() + 560, 192);
    EXPECT_EQ(s_lastCharacterSlot, 2);
    testkit::resetUiState();
}

// While the screen fades the list comes in from the right, with the title frame and the
// buttons: halfway through the fade it stands 100 pixels right of its place.
TEST_F(CharacterSelect, TheListSlidesInFromTheRightDuringTheFade) {
    testkit::UiSurface surface(800, 600);
    testkit::useCellFontSlots();
    enterSelect(server);
    for (const int level : {16, 32}) {
        SCOPED_TRACE(level);
        s_canvas.m_layer.m_fade.mode = 1;
        s_canvas.m_layer.m_fade.level = level;
        s_listTexts.clear();
        s_listStrings.clear();
        plat::observeDrawnText([](const plat::DrawnText& d) {
            s_listTexts.push_back(d);
            s_listStrings.emplace_back(d.text, static_cast<size_t>(d.length));
        });
        drawCharacterSelect();
        plat::observeDrawnText(nullptr);
        int nameX = -1;
        for (size_t i = 0; i < s_listTexts.size(); ++i)  // the text, and its shadow 2 pixels right
            if (s_listStrings[i] == "Lantern(Level 7)" && (nameX < 0 || s_listTexts[i].left < nameX))
                nameX = s_listTexts[i].left;
        EXPECT_EQ(nameX, characterListX() + 600 + (32 - level) * 200 / 32);
    }
    s_canvas.m_layer.m_fade = FadeControl{};
    testkit::resetUiState();
}

TEST_F(CharacterSelect, EnterStartsTheChosenCharacterAndTheAnswerLeadsToWorldEntry) {
    enterSelect(server);
    releaseKey(plat::kKeyDown);
    ASSERT_EQ(s_lastCharacterSlot, 2);
    releaseKey(plat::kKeyReturn);
    EXPECT_EQ(boxText(), "starting");
    ASSERT_TRUE(framesUntil(server, [] { return s_gameModeState.nextMode == kModeWorldEntry; }));
    EXPECT_EQ(received(0x1006), characterRequest(0x1006, "Lantern"));
    EXPECT_STREQ(s_characterName, "Lantern");
    EXPECT_STREQ(s_lastPlayedName, "Lantern");
    EXPECT_STREQ(s_agent.m_characterName, "Lantern");
    EXPECT_STREQ(s_gameServerHost, "127.0.0.1");
    EXPECT_EQ(s_serverMoveFlag, 0);
    EXPECT_FALSE(s_messageBox.m_bActive);
    EXPECT_EQ(s_agent.m_connectionOpen, 0);
}

// A press held on a button when Enter starts the character is the start box's: let go under
// the box, it clicks nothing once the server's answer has closed the box.
TEST_F(CharacterSelect, APressHeldThroughTheStartBoxClicksNoButton) {
    const int hx = s_layoutOffsetX * 9 / 10, hy = s_layoutOffsetY;
    const struct {
        const char* what;
        InputPoint on;
    } rows[] = {{"Back", {hx + 534, hy + 525}}, {"Delete", {20, hy + 526}}};  // each button's place
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        enterSelect(server);
        s_mousePos = row.on;
        s_leftPressed = s_leftDown = 1;

        frame();
        s_leftPressed = 0;
        releaseKey(plat::kKeyReturn);
        ASSERT_EQ(boxText(), "starting");
        s_leftDown = 0;
        frame();
        ASSERT_TRUE(framesUntil(server, [this] { return boxText() != "starting"; }));
        frame();
        EXPECT_EQ(s_gameModeState.nextMode, kModeWorldEntry);
        EXPECT_EQ(boxText(), "<no box>");
        s_mousePos = {0, 0};
        s_agent.reset();
        resetMessageBox();
        resetGameModes();
        s_frameSteps = frontend::testSteps();
    }
}

TEST_F(CharacterSelect, ARefusedStartShowsWhyAndLeadsBackToTheTitle) {
    const std::pair<uint16_t, const char*> cases[] = {{2, "in use"}, {1, "cannot start"}, {5, "cannot start"}};
    for (const auto& c : cases) {
        const uint16_t result = c.first;
        const std::string box = c.second;
        SCOPED_TRACE(result);
        server.on(0x1006, [result = result, this](TestServer& s, const testkit::ReceivedFrame& r) {
            s.send(r.connection, testkit::makeCharacterChosen(world.loginSeed, result));
        });
        enterSelect(server);
        releaseKey(plat::kKeyReturn);
        ASSERT_TRUE(framesUntil(server, [&] { return boxText() == box; }));
        EXPECT_EQ(s_messageBox.m_buttonIds[0], kAnswerSelectToTitle);
        answerBox(kAnswerSelectToTitle);
        EXPECT_EQ(s_gameModeState.nextMode, kModeTitle);
        s_agent.reset();
        resetMessageBox();
        resetGameModes();
        s_frameSteps = frontend::testSteps();
    }
}

// A start or delete answer cut short is no answer: it neither leads into the world nor
// empties the slot.
TEST_F(CharacterSelect, AStartOrDeleteAnswerCutShortIsNoSuccess) {
    auto again = [] {
        s_agent.reset();
        resetMessageBox();
        resetGameModes();
        s_frameSteps = frontend::testSteps();
    };
    for (size_t length = 6; length < 12; ++length) {
        SCOPED_TRACE(testing::Message() << "start answer of " << length << " bytes");
        server.on(0x1006, [this, length](TestServer& s, const testkit::ReceivedFrame& r) {
            s.send(r.connection, testkit::cutFrame(testkit::makeCharacterChosen(world.loginSeed, 0), length));
        });
        enterSelect(server);
        resetTextLogs();
        releaseKey(plat::kKeyReturn);
        ASSERT_TRUE(framesUntil(server, [&] { return logContains("is shorter than") && s_agent.m_queue.count() == 0; }));
        settle(server, 5);
        EXPECT_NE(s_gameModeState.nextMode, kModeWorldEntry);
        EXPECT_EQ(s_agent.m_connectionOpen, 1);
        again();
    }
    for (size_t length = 6; length < 10; ++length) {
        SCOPED_TRACE(testing::Message() << "delete answer of " << length << " bytes");
        server.on(0x1005, [this, length](TestServer& s, const testkit::ReceivedFrame& r) {
            s.send(r.connection, testkit::cutFrame(testkit::makeCharacterDeleted(world.loginSeed, 0), length));
        });
        enterSelect(server);
        releaseKey(plat::kKeyDown);
        ASSERT_EQ(s_lastCharacterSlot, 2);
        click(22, s_layoutOffsetY + 528);
        resetTextLogs();
        answerBox(kAnswerDeleteConfirmed);
        ASSERT_TRUE(framesUntil(server, [&] { return logContains("is shorter than") && s_agent.m_queue.count() == 0; }));
        settle(server, 5);
        EXPECT_TRUE(slotIsUsed(2));
        EXPECT_EQ(s_lastCharacterSlot, 2);
        again();
    }
}

// A start or delete the connection refuses opens no wait box, which nothing would answer: a
// box says why and leads back to the title. The server leaves with bytes of the client's
// unread, so the connection is reset and the next send fails before the close is heard of.
TEST_F(CharacterSelect, ARequestTheConnectionRefusesOpensNoWaitBox) {
    for (const bool start : {true, false}) {
        SCOPED_TRACE(start ? "start" : "delete");
        enterSelect(server);
        if (!start) {
            click(22, s_layoutOffsetY + 528);
            ASSERT_EQ(boxText(), "delete Wanderer?");
        }
        ASSERT_EQ(s_agent.sendKeepAlive(), 1);
        server.drop(server.lastConnection());
        if (start) releaseKey(plat::kKeyReturn);
        else answerBox(kAnswerDeleteConfirmed);
        EXPECT_TRUE(s_messageBox.m_bActive);
        EXPECT_NE(boxText(), start ? "starting" : "deleting");
        EXPECT_EQ(s_messageBox.awaitedMessage, -1);
        EXPECT_EQ(s_messageBox.m_buttonIds[0], kAnswerSelectToTitle);
        answerBox(kAnswerSelectToTitle);
        EXPECT_EQ(s_gameModeState.nextMode, kModeTitle);
        s_agent.reset();
        resetMessageBox();
        resetGameModes();
        s_frameSteps = frontend::testSteps();
    }
}

TEST_F(CharacterSelect, DeletingAsksFirstAndTheAnswerRebuildsTheSlots) {
    enterSelect(server);
    releaseKey(plat::kKeyDown);
    ASSERT_EQ(s_lastCharacterSlot, 2);
    click(22, s_layoutOffsetY + 528);
    EXPECT_EQ(boxText(), "delete Lantern?");
    EXPECT_EQ(s_messageBox.m_buttonIds[0], kAnswerDeleteConfirmed);
    answerBox(kAnswerDeleteConfirmed);
    EXPECT_EQ(boxText(), "deleting");
    ASSERT_TRUE(framesUntil(server, [] { return !slotIsUsed(2); }));
    EXPECT_EQ(received(0x1005), characterRequest(0x1005, "Lantern"));
    EXPECT_EQ(s_lastCharacterSlot, 0);
    EXPECT_FALSE(s_messageBox.m_bActive);
    // The server forgot the character: a second deletion of the name is refused.
    EXPECT_EQ(s_agent.sendDeleteCharacter("Lantern"), 1);
    ASSERT_TRUE(framesUntil(server, [] { return s_messageBox.m_bActive; }));
    EXPECT_EQ(boxText(), "cannot delete");
}

TEST_F(CharacterSelect, LoginAnswersInTheListShowTheirBoxes) {
    const std::pair<uint32_t, const char*> cases[] = {
        {1, "wrong password"}, {8, "wrong password"}, {12345678, "code 12-34-56-78 maintenance"}};
    for (const auto& c : cases) {
        const uint32_t result = c.first;
        const std::string box = c.second;
        SCOPED_TRACE(result);
        enterSelect(server);
        server.send(server.lastConnection(), testkit::makeLoginResult(result, 1, world.loginSeed, "maintenance"));
        ASSERT_TRUE(framesUntil(server, [&] { return s_messageBox.m_bActive; }));
        EXPECT_EQ(boxText(), box);
        EXPECT_EQ(s_messageBox.m_buttonIds[0], kAnswerSelectToTitle);
        s_agent.reset();
        resetMessageBox();
        resetGameModes();
        s_frameSteps = frontend::testSteps();
    }
}

TEST_F(CharacterSelect, LeavingForCreateKeepsTheListAndLeavingForTheTitleMarksItStale) {
    struct Case {
        int x, y;  // the button
        int mode;
        int stale;
    } cases[] = {
        {characterListX() + 551, kRowHeight * 4 + 181, kModeCharacterCreate, 0},
        {characterListX() + 535, s_layoutOffsetY + 526, kModeTitle, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        enterSelect(server);
        s_gameModes[kModeTitle] = {[] { return 1; }, [] {}};
        s_gameModes[kModeCharacterCreate] = {[] { return 1; }, [] {}};  // only the way there is looked at
        click(c.x, c.y);
        EXPECT_EQ(s_gameModeState.nextMode, c.mode);
        for (int i = 0; i < 40 && s_gameModeState.currentMode == kModeCharacterSelect; ++i) frame();
        EXPECT_EQ(s_gameModeState.currentMode, c.mode);
        EXPECT_EQ(s_awaitCharacterList, c.stale);
        EXPECT_EQ(s_agent.m_connectionOpen == 1, c.mode == kModeCharacterCreate);
        s_agent.reset();
        resetGameModes();
        s_frameSteps = frontend::testSteps();
    }
}

TEST_F(CharacterSelect, SixCharactersLeaveNoRoomToCreate) {
    world.characters.push_back({1, "Thistle", 1, "127.0.0.1", 9, {100, 0xffff, 0xffff}, 2});
    world.characters.push_back({5, "Ember", 3, "127.0.0.1", 4, {101, 0xffff, 0xffff}, 3});
    testkit::serveDemoWorld(server, world);
    enterSelect(server);
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(slotIsUsed(i)) << i;
    click(characterListX() + 551, kRowHeight * 6 + 181);
    EXPECT_EQ(s_gameModeState.nextMode, kModeCharacterSelect);
}

TEST_F(CharacterSelect, AnswersForNoChosenSlotTouchNoSlot) {
    world.characters.clear();
    testkit::serveDemoWorld(server, world);
    enterSelect(server);
    EXPECT_EQ(s_lastCharacterSlot, kNoSlot);
    auto listBytes = [] {
        std::vector<uint8_t> all;
        for (const CharacterEntry& e : s_characterList) all.insert(all.end(), e.bytes, e.bytes + sizeof e.bytes);
        return all;
    };
    const std::vector<uint8_t> before = listBytes();
    server.send(server.lastConnection(), testkit::makeCharacterDeleted(world.loginSeed, 0));
    server.send(server.lastConnection(), testkit::makeCharacterChosen(world.loginSeed, 0));
    settle(server, 20);
    EXPECT_EQ(listBytes(), before);
    EXPECT_EQ(s_gameModeState.nextMode, kModeCharacterSelect);
    EXPECT_EQ(s_gameServerHost[0], '\0');
}

}  // namespace
