// The help window (panel 29): the help text's tab form read as a table of cases (case-blind
// words, "__end" or the end of the text, missing strings, eleven tabs, long names cut on a
// character); the three modes by the event flags with their heights, tab rows and scroll
// bars; tab positions by their names' widths; a tab switch, the wheel and the bar's hold on
// the mouse; and the window that does not open without its text.
#include "client/panels/help_window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/field_map.h"
#include "client/field/hover_state.h"
#include "client/field/open_panel.h"
#include "client/field/view_globals.h"
#include "client/hero/hero.h"
#include "client/panels/panel_manager.h"
#include "client/state/config_record.h"
#include "client/state/event_channels.h"
#include "client/state/world_input.h"
#include "engine/core/error_box.h"
#include "engine/display/input_device.h"
#include "engine/ui/button_group.h"
#include "engine/ui/scroll_bar.h"
#include "engine/ui/text.h"
#include "testkit/chapter_book_writers.h"
#include "testkit/data_writers.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_sprites.h"
#include "testkit/ui_surface.h"
#include "tests/client/panels/panel_open_steps.h"
#include "tests/client/panels/panel_openers.h"

namespace {

// The parse and the open window both write to this one global table, so these two helpers show
// whatever the last parse or open left in it.
std::string nameOf(int i) { return s_helpTabs[i].name; }
// A tab with no text reads as "(none)". That keeps an unfilled entry apart from a tab with an
// empty text, and no string is built from a null pointer.
std::string textOf(int i) { return s_helpTabs[i].text ? s_helpTabs[i].text.get() : "(none)"; }

// The table is not cleared between cases, so each parse must also empty the entries it does not
// fill. The case of eleven tabs fills ten entries, and the one after it holds a single tab, so the
// entries from 1 on have to come back as "(none)".
TEST(HelpTabsText, ParsesTabsAsTheFormSays) {
    struct Case {
        const char* what;
        std::string text;
        int tabs;
        std::vector<std::pair<std::string, std::string>> expected;
    };
    // Builds T0 to T10, one tab more than the ten the case expects to be kept.
    const std::string eleven = [] {
        std::vector<std::pair<std::string, std::string>> t;
        for (int i = 0; i < 11; ++i) t.emplace_back("T" + std::to_string(i), "text " + std::to_string(i));
        return testkit::helpTabsText(t);
    }();
    // Seventy bytes, seven more than the 63 that a name keeps.
    const std::string longName(70, 'N');
    // 62 single bytes, then a double-byte character that would straddle the 63rd byte.
    const std::string straddling = std::string(62, 'x') + "\x82\xa0" "y";
    // In the texts "\\n" is a backslash and an n, two characters that the parse turns into one
    // line break. The expected pairs are a sample: the case of eleven tabs names just T0 and T9,
    // while the count covers the rest.
    const Case cases[] = {
        {"two tabs then __end", testkit::helpTabsText({{"Move", "Walk\\nRun"}, {"Talk", "Press"}}) + "tab \"X\" \"Y\"", 2,
         {{"Move", "Walk\nRun"}, {"Talk", "Press"}}},
        {"words in any case, others skipped", "intro TAB \"A\" \"a\" note Tab \"B\" \"b\" __END tab \"C\" \"c\"", 2,
         {{"A", "a"}, {"B", "b"}}},
        {"no __end: the end of the text", "tab \"A\" \"a\"\ntab \"B\" \"b\"", 2, {{"A", "a"}, {"B", "b"}}},
        {"no tab at all", "just words here", 0, {}},
        {"a missing string", "tab \"Only name\"", 1, {{"Only name", "stream not Found!!"}}},
        {"tabs past ten ignored", eleven, 10, {{"T0", "text 0"}, {"T9", "text 9"}}},
        {"a long name cut to 63 bytes", "tab \"" + longName + "\" \"t\"", 1, {{std::string(63, 'N'), "t"}}},
        {"cut on a character boundary", "tab \"" + straddling + "\" \"t\"", 1, {{std::string(62, 'x'), "t"}}},
        {"a tab becomes four blanks", "tab \"A\" \"a\tb\"", 1, {{"A", "a    b"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(parseHelpTabs(c.text.c_str(), s_helpTabs, kHelpTabCount), c.tabs);
        for (int i = c.tabs; i < kHelpTabCount; ++i) EXPECT_EQ(textOf(i), "(none)");
        for (const auto& [name, text] : c.expected) {
            // The tab is looked up by its name, so the order of the tabs is not checked here. With
            // no match the index stays at -1, and the assertion below ends the test before that
            // index reaches the table.
            int found = -1;
            for (int i = 0; i < c.tabs; ++i)
                if (nameOf(i) == name) found = i;
            ASSERT_GE(found, 0) << name;
            EXPECT_EQ(textOf(found), text);
        }
    }
    EXPECT_EQ(parseHelpTabs(nullptr, s_helpTabs, kHelpTabCount), 0);
    resetHelpWindow();
}

// The window, its text pointers, the event flags and the input are globals, so the fixture sets
// them all before a test and puts them back after it. Tests open the window with openHelp and
// drive it a frame at a time with updateHelp, writing the mouse and wheel values directly.
class HelpWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The drawing surface comes first and has the size given to the screen globals below, on
        // which the expected positions rest.
        surface = std::make_unique<testkit::UiSurface>(800, 600);
        testkit::useCellFontSlots();
        text.SetFont(0, 1);
        resetPanelManager();
        resetHelpWindow();
        resetInputDevice();
        resetHoverState();
        s_screenWidth = 800;
        s_screenHeight = 600;
        s_layoutOffsetX = s_layoutOffsetY = 0;
        // The old start directory is saved before the first assertion in this function. TearDown
        // runs even when SetUp fails part way, and it copies these bytes back.
        std::memcpy(savedStart, s_startDir, sizeof s_startDir);
        std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
        // Frames 189 and 190 are larger than the 4 by 4 of the rest and have another colour.
        std::vector<testkit::SolidFrame> frames(200, testkit::SolidFrame{4, 4, 0x0210});
        frames[189] = frames[190] = {20, 16, 0x0300};
        ASSERT_TRUE(testkit::loadSolidSprite(s_interfaceSprite, dir.file("interface.sd"), frames));
        initPanelWidgets();
        initPanelScrollBars();
        testkit::writeDataFile(dir.path(), "data/interface/game/help.sad", testkit::oneFrameAnimation(20, 20, 0x001F));
        // Three tabs whose names are 42, 60 and 48 pixels wide in the 12-pixel cell face.
        help = testkit::helpTabsText({{"abcdefg", longText(40)}, {"abcdefghij", "short"}, {"abcdefgh", "x"}});
        ox = "OX rules: stand on O or X.";
        word = "Word rules.";
        // The globals point straight into the fixture's strings. Those strings must not be changed
        // or destroyed while the pointers are set, which is why TearDown clears the pointers
        // first.
        g_helpText = help.data();
        g_oxQuizHelpText = ox.data();
        g_wordQuizHelpText = word.data();
        s_eventFlag0 = s_eventFlag1 = 0;
        // The manager and the window are set up last, when the sprites, the animation file and the
        // texts are all in place.
        installPanelManager();
        setUpHelpWindow(&text);
    }
    void TearDown() override {
        g_helpText = g_oxQuizHelpText = g_wordQuizHelpText = nullptr;
        s_eventFlag0 = s_eventFlag1 = 0;
        resetHelpWindow();
        resetPanelManager();
        resetPanelState();
        resetInputDevice();
        resetHoverState();
        s_interfaceSprite.Release();
        s_helpAnim.Release();
        std::memcpy(s_startDir, savedStart, sizeof s_startDir);
        surface.reset();
        testkit::resetUiState();
    }
    // Each line ends in a backslash and an n, the form the help text uses for a line break, so
    // longText(40) gives forty lines once it is parsed.
    static std::string longText(int lines) {
        std::string s;
        for (int i = 0; i < lines; ++i) s += "line " + std::to_string(i) + "\\n";
        return s;
    }

    std::unique_ptr<testkit::UiSurface> surface;
    cTEXT text;
    testkit::TempDir dir;
    char savedStart[sizeof s_startDir];
    std::string help, ox, word;
};

// Flag 0 outranks flag 1: with both set the window still shows the OX rules. The two quiz modes
// have no tab row, and their text sits in entry 0 of the tab table, where textOf(0) finds it.
TEST_F(HelpWindowTest, TheThreeModesByTheEventFlags) {
    struct Case {
        int oxFlag, wordFlag;
        int mode, height, tabs, barY, barLength;
        const char* shown;
    };
    const Case cases[] = {
        {0, 0, kHelpModeTabs, 370, 3, 85, 330, nullptr},
        {1, 0, kHelpModeOxQuiz, 520, 0, 60, 505, "OX rules: stand on O or X."},
        {1, 1, kHelpModeOxQuiz, 520, 0, 60, 505, "OX rules: stand on O or X."},
        {0, 1, kHelpModeWordQuiz, 520, 0, 60, 505, "Word rules."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        s_eventFlag0 = c.oxFlag;
        s_eventFlag1 = c.wordFlag;
        // This goes before the open and its partner expectOpenStepsRan after it, so the open steps
        // are checked for each mode.
        paneltest::holdOpenStepWords();
        ASSERT_EQ(openHelp(), 1);
        paneltest::expectOpenStepsRan();
        EXPECT_EQ(s_currentPanel, kPanelHelp);
        EXPECT_EQ(s_helpWindow.mode, c.mode);
        EXPECT_EQ(s_helpWindow.height, c.height);
        EXPECT_EQ(s_panelTabGroup.m_uCount, c.tabs);
        EXPECT_EQ(s_panelScrollA.m_iY, c.barY);
        EXPECT_EQ(s_panelScrollA.m_iVisible, c.barLength);
        if (c.shown) { EXPECT_EQ(textOf(0), c.shown); }
        // Closing at the end of each pass lets the next case open from no panel at all.
        EXPECT_EQ(closeCurrentPanel(), 1);
        EXPECT_EQ(s_currentPanel, kPanelNone);
        EXPECT_EQ(s_panelTabGroup.m_uCount, 0) << "the close resets the tab row";
    }
}

// The window brings its own close: a click where the last panel's shared button stood leaves it
// open.
TEST_F(HelpWindowTest, TheLastPanelsCloseButtonDoesNotCloseTheWindow) {
    panelEntryPoints(kPanelFriendList).open();
    ASSERT_EQ(s_currentPanel, kPanelFriendList);
    // The rectangle has to be read while the friend list is still open, since it is the place of
    // that panel's button that gets clicked later.
    ButtonRect r{};
    ASSERT_EQ(s_panelCloseButton.GetButtonRect(0, &r), 1);
    closeCurrentPanel();
    ASSERT_EQ(openHelp(), 1);
    paneltest::clickThroughPanels(r);
    EXPECT_EQ(s_currentPanel, kPanelHelp);
}

TEST_F(HelpWindowTest, TabsStandByTheirNamesWidthsAndSwitchTheText) {
    ASSERT_EQ(openHelp(), 1);
    ASSERT_EQ(s_panelTabGroup.m_uCount, 3);
    // The row starts 220 pixels left of the middle of the 800-pixel screen, at 180. With names 42
    // and 60 pixels wide and 30 pixels added after each, the tabs start at 180, 180 + 42 + 30 =
    // 252 and 252 + 60 + 30 = 342.
    const int x0 = 400 - 220;
    const int widths[3] = {text.GetWidth("abcdefg"), text.GetWidth("abcdefghij"), text.GetWidth("abcdefgh")};
    EXPECT_EQ(s_panelTabGroup.m_pEntries[0].m_iLeft, x0);
    EXPECT_EQ(s_panelTabGroup.m_pEntries[1].m_iLeft, x0 + widths[0] + 30);
    EXPECT_EQ(s_panelTabGroup.m_pEntries[2].m_iLeft, x0 + widths[0] + widths[1] + 60);
    EXPECT_EQ(s_panelTabGroup.m_pEntries[0].m_iTop, 60);
    EXPECT_EQ(s_panelTabGroup.IsChecked(0), 1);
    // The first tab's forty lines overflow the window: the wheel scrolls by 64 a step.
    EXPECT_GT(s_helpWindow.textHeight, 330);
    // The bar's range is the text height plus 20 pixels, and the same sum must hold again after
    // the switch to another tab.
    EXPECT_EQ(s_panelScrollA.m_iTotal, s_helpWindow.textHeight + 20);
    s_mousePos = {400, 200};
    // One wheel notch is 120, and a negative value scrolls down the text.
    s_wheel = -120;
    updateHelp();
    EXPECT_EQ(s_panelScrollA.m_iPosition, 64);
    s_wheel = 120;
    updateHelp();
    // The test puts the wheel back to zero itself, so the notch does not carry over into later
    // frames.
    s_wheel = 0;
    EXPECT_EQ(s_panelScrollA.m_iPosition, 0);
    // At x = 100 the pointer is left of the tab row's start at 180, so the same notch must leave
    // the bar alone.
    s_mousePos = {100, 200};
    s_wheel = -120;
    updateHelp();
    s_wheel = 0;
    EXPECT_EQ(s_panelScrollA.m_iPosition, 0) << "the wheel outside the text area";
    // A click on the second tab shows its text from the top.
    s_panelScrollA.SetScroll(64);
    const ButtonEntry& second = s_panelTabGroup.m_pEntries[1];
    s_mousePos = {second.m_iLeft + 3, second.m_iTop + 3};
    // A click takes two frames, one with the button down and one with it up. The result is checked
    // after both.
    s_leftDown = s_leftPressed = 1;
    updateHelp();
    s_leftDown = s_leftPressed = 0;
    updateHelp();
    EXPECT_EQ(s_helpWindow.selectedTab, 1);
    EXPECT_EQ(s_panelScrollA.m_iPosition, 0);
    EXPECT_EQ(s_panelScrollA.m_iTotal, s_helpWindow.textHeight + 20);
    // The second tab holds the single word "short", so its height falls far below that of the
    // forty lines.
    EXPECT_LT(s_helpWindow.textHeight, 40);
}

TEST_F(HelpWindowTest, NoTextNoWindowAndATextWithoutTabsShowsNothing) {
    g_helpText = nullptr;
    EXPECT_EQ(openHelp(), 0);
    EXPECT_EQ(s_currentPanel, kPanelNone);
    s_eventFlag0 = 1;
    g_oxQuizHelpText = nullptr;
    EXPECT_EQ(openHelp(), 0);
    EXPECT_EQ(s_currentPanel, kPanelNone);
    s_eventFlag0 = 0;
    // The string is local and gone when the body ends, with the global still pointing at it.
    // TearDown's first statement sets that pointer to null.
    std::string bare = "nothing but words";
    g_helpText = bare.data();
    ASSERT_EQ(openHelp(), 1);
    // A text without a tab still opens the window, unlike a null text, but with an empty tab row
    // and a height of zero.
    EXPECT_EQ(s_panelTabGroup.m_uCount, 0);
    EXPECT_EQ(s_helpWindow.textHeight, 0);
    drawHelp();  // nothing to show, nothing breaks
    EXPECT_EQ(updateHelp(), 1);
}

// The window stands over the middle of the screen, not at its right edge: the camera keeps the
// hero in the middle of the whole screen, and the world takes no input while it is open.
TEST_F(HelpWindowTest, TheWindowLeavesTheViewCentredAndHoldsTheWorldsInput) {
    // These tables are not part of the fixture's own reset, so the test clears them here and again
    // at its end.
    resetActorTable();
    resetActorManager();
    resetViewGlobals();
    resetHero();
    resetField();
    setFieldSize(100, 200);  // 6400 x 6400 pixels
    s_hero.m_actorIndex = 3;
    s_actorManager.setPlayerActor(s_hero);
    // At 3000 the hero is more than half a screen from each edge of the 6400-pixel field, so the
    // edges do not hold the camera back. The view starts at 3000 - 400 = 2600.
    s_pPlayerActor->setPosition(3000, 3000);
    s_actorManager.updateFollowCamera();
    const int centred = s_field.viewX;
    EXPECT_EQ(centred, 3000 - 400);
    ASSERT_EQ(openHelp(), 1);
    // The camera is run again after the open and after the close, because a shift of the view
    // would show up only once it has been updated.
    s_actorManager.updateFollowCamera();
    EXPECT_EQ(s_field.viewX, centred) << "opening help moved the view";
    EXPECT_NE(isAnyWindowOpen(), 0);
    closeCurrentPanel();
    s_actorManager.updateFollowCamera();
    EXPECT_EQ(s_field.viewX, centred);
    resetActorTable();
    resetActorManager();
    resetViewGlobals();
    resetHero();
    resetField();
}

}  // namespace
