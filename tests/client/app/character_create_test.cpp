// Character create (mode 7) against the demo world's login server: the offered jobs in
// both layouts, the name rules on the create button, the request byte for byte and what
// each of the server's answers does.
#include "client/app/character_create.h"

#include <array>
#include <cstring>
#include <string>

#include "client/app/install_folder.h"
#include "client/app/loading_mode.h"
#include "client/app/startup.h"
#include "client/data/job_table.h"
#include "client/state/login_session.h"
#include "engine/core/byte_order.h"
#include "engine/ui/button_group.h"
#include "engine/ui/edit_box.h"
#include "platform/input.h"
#include "platform/text_input.h"
#include "testkit/job_data_writer.h"
#include "testkit/sprite_tree.h"
#include "testkit/test_server_create.h"
#include "tests/client/app/front_end_fixture.h"

namespace {

using testkit::TestServer;

// The wait box has closed: the answer arrived (a box of its own may follow).
bool waitBoxGone() { return !s_messageBox.m_bActive || s_messageBox.awaitedMessage == -1; }

// Creation flags: 0 not offered, 2 offered on server kinds 1 and 2 only.
constexpr std::array<uint16_t, 26> kFlags = {1, 1, 0, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1,
                                              1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

// Runs the create screen over real files in a temporary install folder and a login server inside
// the test. SetUp leaves the data loaded but the screen closed, so a test can still change the
// flags, the world or the layout before it calls enterCreate.
class CharacterCreate : public frontend::FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        // Set before the screen is entered, because that is when the name box is created.
        s_mainWindow.m_hWnd = window;  // the name box is a child of the main window
        put("data/interface/create_avatar.sd", testkit::tinySpriteFile(31, 0x07E0));
        put("data/interface/light.sad", testkit::tinyAnimationFile(0xFFE0));
        // Texts again, now with the 26 job names and the two word lists.
        resetTextTables();
        // Table 5 holds the job captions and table 9 one forbidden word; "badname" goes into a
        // separate list. The two words let a test reach both checks on a name.
        testkit::TextDataContent content;
        content.tables[0] = testkit::messageTable(2200, messages());
        for (int j = 0; j < 26; ++j) content.tables[5].push_back("Job" + std::to_string(j));
        content.tables[9] = {"swindler"};
        testkit::writeTextDataFolder(dir.path(), content, testkit::TextFrameForm::A, {"badname"});
        ASSERT_EQ(s_loadTextData.load(), 1);
        writeFlags(kFlags);
    }
    // These globals outlive the test, so a dev flag or job data left behind would change which
    // jobs the next test is offered. The screen is released first, while the fixture beneath it
    // still stands.
    void TearDown() override {
        resetCharacterCreate();
        s_mainWindow.m_hWnd = 0;
        s_isDevPC = 0;
        resetSmallDataFiles();
        FrontEndTest::TearDown();
    }
    std::vector<std::pair<int, std::string>> messages() const override {
        return {{19, "OK"},          {21, "cannot create"}, {42, "cancel"},     {48, "created"},
                {49, "name in use"}, {50, "no room"},       {51, "creating"},   {350, "hint"},
                {361, "bad word"},   {774, "Job"},          {775, "Name"},      {996, "cannot connect"}};
    }
    // Rewrites the file and loads it again at once. A screen that is already open isn't rebuilt
    // here, so call this before entering it.
    void writeFlags(const std::array<uint16_t, 26>& flags) {
        put("data/jobDataForJapan.dat", testkit::jobDataForJapanFile(flags));
        ASSERT_EQ(loadJobDataForJapan(), 1);
    }
    // Logged in on the demo world, the character list in, then the create screen running.
    void enterCreate() {
        testkit::serveDemoWorld(server, world);
        ASSERT_TRUE(connectTo(server));
        ASSERT_EQ(s_agent.sendLogin("demo", "demo", "Dusk Vale", 540, 0), 1);
        // The run phase alone isn't enough to wait for: the character list comes over the
        // connection, and tests that look at its entries need the first one filled.
        at(kModeCharacterCreate, kPhaseEnter);
        ASSERT_TRUE(framesUntil(
            server, [] { return s_gameModeState.phase == kPhaseRun && s_characterList[0].name()[0] != 0; }));
    }
    // The screen again, on the same connection.
    void reenter() {
        // Drops the old screen's state first, so entering builds the buttons and the name box
        // anew. The login and the character list are kept.
        resetCharacterCreate();
        at(kModeCharacterCreate, kPhaseEnter);
        ASSERT_TRUE(framesUntil(server, [] { return s_gameModeState.phase == kPhaseRun; }));
    }
    void enterIn(bool large) {
        // The layout has to be set before the screen is entered, since the buttons get their
        // places on entry.
        setScreenLayout(large);
        enterCreate();
    }
    // Presses at the middle of the button in one frame and lets go in the next, as a click needs
    // both. The pointer then returns to the corner so that it doesn't rest on the button in later
    // frames.
    void click(cBUTTONGROUP& group, int id) {
        ButtonRect r{};
        ASSERT_TRUE(group.GetButtonRect(id, &r)) << id;
        s_mousePos = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        s_leftPressed = s_leftDown = 1;
        frame();
        s_leftPressed = s_leftDown = 0;
        frame();
        s_mousePos = {0, 0};
    }
    // Replaces the whole text without going through the keyboard; the frame afterwards lets the
    // screen judge the new name and switch the create button.
    void typeName(const char* name) {
        createNameBox().SetText(0, name);
        frame();
    }
    bool createEnabled() { return createMenuButtons().IsEnabled(kCreateConfirm) != 0; }
    bool jobEnabled(int job) { return createJobButtons().IsEnabled(job) != 0; }

    TestServer server;
};

// ---- Jobs and layouts ----

struct RowCase {
    bool large;
    int job, x, y;  // x from the HUD's 9/10
};

// The parameter is the layout: true for the large one.
class CreateLayouts : public CharacterCreate, public ::testing::WithParamInterface<bool> {};

TEST_P(CreateLayouts, JobButtonsSitInTheRowsOfTheLayoutAndJobZeroIsChecked) {
    const RowCase cases[] = {
        {false, 0, 491, 121}, {false, 1, 633, 121}, {false, 9, 491, 142}, {false, 8, 633, 142},
        {false, 2, 491, 226}, {false, 24, 491, 373}, {true, 0, 498, 180},  {true, 1, 645, 180},
        {true, 2, 498, 217},  {true, 9, 645, 328},  {true, 24, 498, 624},
    };
    const bool large = GetParam();
    enterIn(large);
    EXPECT_EQ(largeCreateLayout(), large);
    // The expected x values are relative to nine tenths of the layout offset, in whole numbers: an
    // offset of 112 would shift them by 100. The y values take no offset.
    const int hx = s_layoutOffsetX * 9 / 10;
    const cBUTTONGROUP& g = createJobButtons();
    for (const RowCase& c : cases) {
        if (c.large != large) continue;
        const int i = g.FindIndex(c.job);
        // FindIndex gives 0xFFFF for a job without a button, so this check has to stop the test
        // before the entry is read.
        ASSERT_LT(i, g.m_uCount) << c.job;
        EXPECT_EQ(g.m_pEntries[i].m_iX, hx + c.x) << c.job;
        EXPECT_EQ(g.m_pEntries[i].m_iY, c.y) << c.job;
        EXPECT_STREQ(g.m_pEntries[i].m_szCaption, ("Job" + std::to_string(c.job)).c_str());
    }
    // Seven of the 26 jobs have no button at all, which leaves the 19 counted below. Job 2 is
    // different: its flag is 0, yet it has a button, which is merely disabled.
    for (int job : {3, 5, 13, 15, 19, 21, 25}) EXPECT_EQ(g.FindIndex(job), 0xFFFF) << job;
    EXPECT_EQ(g.m_uCount, 19);
    EXPECT_EQ(s_chosenJob, 0);
    EXPECT_TRUE(createNameBoxUp());
}

INSTANTIATE_TEST_SUITE_P(Layouts, CreateLayouts, ::testing::Values(false, true));

// One server setting and what it should do to the two jobs whose flags aren't 1.
struct OfferCase {
    int serverKind;
    int devPC;
    bool job2, job4;  // flag 0 and flag 2
};

TEST_F(CharacterCreate, TheJobDataAndTheServerKindDecideWhichJobsAreOffered) {
    // Job 4, with flag 2, is offered on kinds 1 and 2 but not on 0 or 3. Job 2, with flag 0,
    // appears on none of them; the dev PC switch opens both, even on kind 0.
    const OfferCase cases[] = {{0, 0, false, false}, {1, 0, false, true}, {2, 0, false, true},
                               {3, 0, false, false}, {0, 1, true, true}};
    for (const OfferCase& c : cases) {
        // The trace reads as kind then switch: 20 is kind 2 with the switch off, 1 is kind 0 with
        // it on.
        SCOPED_TRACE(c.serverKind * 10 + c.devPC);
        s_serverKind = c.serverKind;
        s_isDevPC = c.devPC;
        // No login is needed here: one frame of the enter phase sets up the job buttons.
        at(kModeCharacterCreate, kPhaseEnter);
        frame();
        EXPECT_EQ(jobEnabled(2), c.job2);
        EXPECT_EQ(jobEnabled(4), c.job4);
        EXPECT_TRUE(jobEnabled(0));
        // Without this the next case would start from the buttons of the last one.
        resetCharacterCreate();
    }
}

TEST_F(CharacterCreate, WhenJobZeroIsNotOfferedNoJobIsCheckedAndCreateStaysOff) {
    std::array<uint16_t, 26> flags = kFlags;
    // Job 0 is the one checked on entry, so taking it away leaves the choice at -1 until the
    // player picks another.
    flags[0] = 0;
    writeFlags(flags);
    enterCreate();
    EXPECT_EQ(s_chosenJob, -1);
    // A name that passes the rules, so the missing job is the sole reason for the button to stay
    // off.
    typeName("Moonpetal");
    EXPECT_FALSE(createEnabled()) << "a request for job -1 would be sent";
    click(createJobButtons(), 1);
    EXPECT_EQ(s_chosenJob, 1);
    frame();
    EXPECT_TRUE(createEnabled());
}

// ---- The name ----

TEST_F(CharacterCreate, TheNameRulesDecideWhetherCreateCanBePressed) {
    enterCreate();
    // Three characters are too few and four are enough. "gm" is refused inside a name in either
    // mix of case, as are the name "empty", a space at either end and a hyphen; a digit and an
    // underscore pass.
    const std::pair<const char*, bool> names[] = {
        {"abc", false},   {"abcd", true},  {"xGmx", false}, {"xgMx", false}, {"empty", false},
        {" abcd", false}, {"abcd ", false}, {"ab-cd", false}, {"Moon_1", true}, {"", false},
    };
    for (const auto& [name, ok] : names) {
        typeName(name);
        EXPECT_EQ(createEnabled(), ok) << "'" << name << "'";
    }
}

TEST_F(CharacterCreate, TheNameBoxTakesSixteenCharacters) {
    enterCreate();
    // Twenty letters go in as typed text, not through SetText, so the box's own limit is what cuts
    // them to sixteen.
    plat::injectTextInput("abcdefghijklmnopqrst");
    nettest::pumpClient();
    frame();
    char typed[32] = {};
    createNameBox().GetText(0, typed, sizeof typed);
    EXPECT_STREQ(typed, "abcdefghijklmnop");
}

TEST_F(CharacterCreate, ANameWithAForbiddenOrFilteredWordIsNotSent) {
    enterCreate();
    // The first matches "swindler" in spite of its capital and the digit after it; the second
    // holds "badname" in its middle.
    for (const char* name : {"Swindler1", "mybadname"}) {
        typeName(name);
        // The word lists don't disable the button: they are consulted when it is pressed.
        ASSERT_TRUE(createEnabled()) << name;
        click(createMenuButtons(), kCreateConfirm);
        EXPECT_EQ(boxText(), "bad word") << name;
        answerBox(1);
        EXPECT_EQ(boxText(), "<no box>") << "a box without an answer id still closes";
    }
    // Ten rounds give a request sent by mistake the time to reach the server, so the zero count
    // means something.
    pumpRounds(server, 10);
    EXPECT_EQ(server.countOf(0x1004), 0);
    EXPECT_EQ(s_gameModeState.currentMode, kModeCharacterCreate);
}

// ---- The request and the answers ----

struct AnswerCase {
    // One result code of the server and what the player should see after it.
    uint16_t result;
    const char* box;  // text of the box that follows, nullptr none
    int answer;       // the box's answer id
    bool focused;     // the name box was given the focus again
};

// Runs the same request once for each result code in the list below.
class CreateAnswers : public CharacterCreate, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(CreateAnswers, TheRequestGoesOutByteForByteAndTheAnswerActsAsItSays) {
    const AnswerCase& c = GetParam();
    // Set before enterCreate, which hands the world to the server.
    world.createResults = {c.result};
    enterCreate();
    click(createJobButtons(), 1);
    ASSERT_EQ(s_chosenJob, 1);
    typeName("Moonpetal");
    // Takes the focus from the name box, so the later focus check passes just when the answer gave
    // it back.
    plat::setFocusWindow(window);  // the player clicked elsewhere
    click(createMenuButtons(), kCreateConfirm);
    EXPECT_EQ(boxText(), "creating");
    EXPECT_EQ(s_messageBox.awaitedMessage, 0x1104);

    // The wait box closing and the result's own box are separate steps; the extra rounds let the
    // second one open before its text is read.
    ASSERT_TRUE(framesUntil(server, waitBoxGone));
    settle(server, 3);
    const testkit::ReceivedFrame* r = server.lastOf(0x1004);
    ASSERT_NE(r, nullptr);
    std::vector<uint8_t> got = r->plain;
    writeU16LE(got.data() + 4, 0);  // the check word is the send path's
    EXPECT_EQ(got, testkit::makeCreateRequest(1, world.loginSeed, "Moonpetal"));

    // This result brings no box: the wait box just closes and the screen stays open.
    if (!c.box) {
        EXPECT_EQ(boxText(), "<no box>");
        EXPECT_EQ(s_gameModeState.nextMode, kModeCharacterCreate);
        return;
    }
    EXPECT_EQ(boxText(), c.box);
    EXPECT_EQ(s_messageBox.buttons.m_pEntries[0].m_iId, c.answer);
    if (c.focused) { EXPECT_TRUE(createNameBox().Box(0)->HasFocus()); }
    // The new character takes entry 4, the first free one after the four listed, and the word at
    // byte 20 of the entry is its job.
    if (c.result == 0) {
        EXPECT_STREQ(s_characterList[4].name(), "Moonpetal");
        EXPECT_EQ(readU16LE(s_characterList[4].bytes + 20), 1);
    }
    answerBox(c.answer);
    // The name box goes as soon as the way to select is chosen, before the mode itself has
    // changed.
    if (c.answer == kAnswerCreatedToSelect) {
        EXPECT_EQ(s_gameModeState.nextMode, kModeCharacterSelect);
        EXPECT_FALSE(createNameBoxUp());
    } else {
        EXPECT_EQ(boxText(), "<no box>");
        EXPECT_EQ(s_gameModeState.nextMode, kModeCharacterCreate);
        EXPECT_TRUE(createNameBoxUp());
    }
}

// Results 0 and 3 both lead to select, for a full list leaves nothing to do here. The boxes of 1,
// 2 and 4 keep the player on the screen, and 2 also puts the focus back for another name.
INSTANTIATE_TEST_SUITE_P(Results, CreateAnswers,
                         ::testing::Values(AnswerCase{0, "created", kAnswerCreatedToSelect, false},
                                           AnswerCase{3, "no room", kAnswerCreatedToSelect, false},
                                           AnswerCase{2, "name in use", 1, true},
                                           AnswerCase{1, "cannot create", 1, false},
                                           AnswerCase{4, "cannot create", 1, false},
                                           AnswerCase{5, nullptr, 0, false}));

TEST_F(CharacterCreate, TheDemoWorldRefusesATakenNameAndAFullList) {
    enterCreate();
    typeName("wanderer");  // Wanderer is listed; the server compares without case
    click(createMenuButtons(), kCreateConfirm);
    ASSERT_TRUE(framesUntil(server, waitBoxGone));
    settle(server, 2);
    EXPECT_EQ(boxText(), "name in use");
    answerBox(1);
    // These two fill entries 4 and 5, the last of the six, so the third name further down finds no
    // room.
    for (const char* name : {"Fernlight", "Ashgrove"}) {
        typeName(name);
        click(createMenuButtons(), kCreateConfirm);
        ASSERT_TRUE(framesUntil(server, waitBoxGone));
        settle(server, 2);
        EXPECT_EQ(boxText(), "created") << name;
        answerBox(kAnswerCreatedToSelect);
        // The answer has set select as the next mode; entering create again directly skips that
        // screen and keeps the connection.
        reenter();
    }
    EXPECT_STREQ(s_characterList[4].name(), "Fernlight");
    EXPECT_STREQ(s_characterList[5].name(), "Ashgrove");
    typeName("Emberfall");
    click(createMenuButtons(), kCreateConfirm);
    ASSERT_TRUE(framesUntil(server, waitBoxGone));
    settle(server, 2);
    EXPECT_EQ(boxText(), "no room");
}

// A create request the connection refuses opens no wait box, which nothing would answer: a
// box says why and leads back to the title. The server leaves with bytes of the client's
// unread, so the connection is reset, and the press and release run before the client's
// socket events: the send fails before the close is heard of.
TEST_F(CharacterCreate, ARequestTheConnectionRefusesOpensNoWaitBox) {
    enterCreate();
    typeName("Moonpetal");
    ASSERT_TRUE(createEnabled());
    ButtonRect r{};
    // The place of the button is looked up before the connection is dropped, so nothing but the
    // press itself lies between the drop and the send.
    ASSERT_TRUE(createMenuButtons().GetButtonRect(kCreateConfirm, &r));
    ASSERT_EQ(s_agent.sendKeepAlive(), 1);
    server.drop(server.lastConnection());
    s_mousePos = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    s_leftPressed = s_leftDown = 1;
    // updateFrame is called directly here, not through click, to keep the client's socket events
    // from being handled first.
    ASSERT_EQ(updateFrame(), 1);
    s_leftPressed = s_leftDown = 0;
    ASSERT_EQ(updateFrame(), 1);
    s_mousePos = {0, 0};
    EXPECT_TRUE(s_messageBox.m_bActive);
    EXPECT_NE(boxText(), "creating");
    // -1 means that the box waits for no message, so the player can close it.
    EXPECT_EQ(s_messageBox.awaitedMessage, -1);
    EXPECT_EQ(s_messageBox.m_buttonIds[0], kAnswerCreateToTitle);
    answerBox(kAnswerCreateToTitle);
    EXPECT_EQ(s_gameModeState.nextMode, kModeTitle);
}

TEST_F(CharacterCreate, BackLeadsToSelectAndADroppedConnectionToTheTitle) {
    enterCreate();
    click(createMenuButtons(), kCreateBack);
    EXPECT_EQ(s_gameModeState.nextMode, kModeCharacterSelect);
    EXPECT_FALSE(createNameBoxUp());

    // Back has already closed the screen, so it is opened again for the second way out.
    reenter();
    server.drop(server.lastConnection());
    ASSERT_TRUE(framesUntil(server, [] { return s_messageBox.m_bActive != 0; }));
    EXPECT_EQ(s_messageBox.buttons.m_pEntries[0].m_iId, kAnswerCreateToTitle);
    answerBox(kAnswerCreateToTitle);
    EXPECT_EQ(s_gameModeState.nextMode, kModeTitle);
    EXPECT_FALSE(createNameBoxUp());
}

TEST_F(CharacterCreate, LeavingReleasesTheNameBoxAndTheSprites) {
    enterCreate();
    click(createMenuButtons(), kCreateBack);
    // Choosing Back sets just the next mode; the sprites and buttons are checked once the current
    // mode has really changed.
    ASSERT_TRUE(framesUntil(server, [] { return s_gameModeState.currentMode == kModeCharacterSelect; }));
    EXPECT_FALSE(createNameBoxUp());
    EXPECT_EQ(createJobButtons().m_uCount, 0);
}

// ---- The job data the loader reads ----

TEST_F(CharacterCreate, TheLoadersDefaultEquipmentStepReadsTheCreationFlags) {
    const LoaderStep* step = nullptr;
    // The step is found by name, so the test doesn't depend on its place in the loader's list.
    for (const LoaderStep& s : s_loaderSteps)
        if (std::strcmp(s.name, "default equipment") == 0) step = &s;
    ASSERT_NE(step, nullptr);
    ASSERT_NE(step->run, nullptr);
    // SetUp has loaded the flags already; they are cleared so that the values below can come from
    // this step alone.
    resetSmallDataFiles();
    EXPECT_EQ(step->run(), 1);
    // Jobs 2, 4 and 0 cover the three flag values in use: 0, 2 and 1.
    EXPECT_EQ(g_jobDataForJapan.creationFlag(2), 0);
    EXPECT_EQ(g_jobDataForJapan.creationFlag(4), 2);
    EXPECT_EQ(g_jobDataForJapan.creationFlag(0), 1);
    // With the file gone and the loaded data cleared, the same step has to report failure by
    // returning 0.
    std::remove((dir.path() + "/data/jobDataForJapan.dat").c_str());
    resetSmallDataFiles();
    EXPECT_EQ(step->run(), 0);
    EXPECT_STREQ(step->failLog, "failed to read default equipment");
}

}  // namespace
