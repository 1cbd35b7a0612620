// The drop-clean window's rules over a small template table: which names are offered, the
// category list, the rows of a category, search, toggles and bulk actions (saved at once),
// and the window driven by real clicks on a headless main window.
#include "client/hud/drop_clean_window.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/data/item_model.h"
#include "client/data/sprite_registry.h"
#include "client/field/hud_cover_hooks.h"
#include "client/hud/chat_input_links.h"
#include "client/hud/hud_bar.h"
#include "client/hud/keyed_text.h"
#include "client/panels/panel_manager.h"
#include "client/state/config_record.h"
#include "engine/display/input_device.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/text.h"
#include "platform/font.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "testkit/drop_clean_writers.h"
#include "testkit/file_modes.h"
#include "testkit/item_writers.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_sprites.h"
#include "testkit/ui_surface.h"
#include "tests/client/hud/box_over_window.h"
#include "tests/client/hud/real_mouse.h"
#include "tests/client/panels/panel_open_steps.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Tpl {
    const char* name;
    uint16_t type;
};
// Index = template index.
const Tpl kTemplates[] = {
    {"Short Sword", 18},     {"Long Sword", 18},      {"Hunting Bow", 20},  {"Healing Potion", 34},
    {"[R]Rare Potion", 34},  {"[Event] Potion", 34},  {"Infinite Arrow", 20}, {"IF_test", 34},
    {"", 1},                 {"(unused)", 34},        {"Grade Token of Ash", 36}, {"Iron Ore", 36},
};
constexpr int kCount = static_cast<int>(std::size(kTemplates));

class DropCleanWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::setHeadless(true);
        plat::resetWindows();
        surface = std::make_unique<testkit::UiSurface>(800, 600);
        s_screenWidth = 800;
        s_screenHeight = 600;
        resetItemTables();
        for (int i = 0; i < kCount; ++i) {
            testkit::TemplateSpec form;
            form.id = i;
            form.name = kTemplates[i].name;
            form.itemClass = kTemplates[i].type;
            itemTemplateTable()[i] = testkit::itemTemplate(form);
        }
        g_itemTemplateCount = kCount;
        const std::string textPath = dir.file("dropclean_text.dat");
        ASSERT_TRUE(testkit::writeKeyedTextFile(textPath, testkit::demoDropCleanTexts()));
        loadDropCleanTexts(textPath.c_str());
        resetDropCleanProfiles();
        dc = dir.path() + "/DC";
        setDropCleanFolder(dc);
        resetDropCleanWindow();
        resetInputDevice();
    }
    void TearDown() override {
        closeDropCleanWindow();
        resetDropCleanWindow();
        resetDropCleanProfiles();
        s_dropCleanTexts.clear();
        resetItemTables();
        resetInputDevice();
        s_hudBarHooks = HudBarHooks{};
        s_hudCoverHooks = HudCoverHooks{};
        plat::resetWindows();
        surface.reset();
        testkit::resetUiState();
    }
    Bytes profileFile(const std::string& name) const {
        const std::string s = dir.read("DC/" + name + "/DC.dat");
        return Bytes(s.begin(), s.end());
    }
    static std::vector<int> rows() {
        const DropCleanWindow& w = s_dropCleanWindow;
        return std::vector<int>(w.rows, w.rows + w.rowCount);
    }
    static void showCategory(int type) {
        s_dropCleanWindow.categoryFilter = type;
        rebuildDropCleanRows();
    }
    // The window the search box lives in, handed to the drop-clean window.
    static void setUpHostWindow(cTEXT* text = nullptr) {
        plat::WindowDesc d;
        d.title = "dc";
        d.clientWidth = 800;
        d.clientHeight = 600;
        d.proc = plat::defaultWindowProc;
        const plat::WindowId window = plat::createWindow(d);
        ASSERT_NE(window, 0u);
        setUpDropCleanWindow(window, text, nullptr);
    }
    // The window opened on its host, its hooks in place.
    static void openOnAHost() {
        ASSERT_NO_FATAL_FAILURE(setUpHostWindow());
        installDropCleanHooks();
        openDropCleanWindow();
        ASSERT_TRUE(isDropCleanWindowOpen());
    }
    // One frame of the window with a click (press edge) at the point.
    static void clickAt(int x, int y) {
        s_mousePos = {x, y};
        s_leftPressed = s_leftDown = 1;
        updateDropCleanWindow();
        s_leftPressed = s_leftDown = 0;
        updateDropCleanWindow();
    }

    std::unique_ptr<testkit::UiSurface> surface;
    testkit::TempDir dir;
    std::string dc;
};

TEST_F(DropCleanWindowTest, WhichNamesAreOffered) {
    const std::string bracketPast49 = std::string(49, 'a') + "[";
    const std::pair<const char*, int> cases[] = {
        {"Short Sword", 1},      {"", 0},           {nullptr, 0},      {"(unused)", 0},
        {"[R]Rare Potion", 1},   {"[J]Jade [R]", 1}, {"[Event] Potion", 0}, {"Potion]", 0},
        {"Infinite Arrow", 0},   {"Rank Token 3", 0}, {"A Grade Token", 0}, {"IF_test", 0},
        {"Stiff_IF_", 1},
        // The bracket test looks at the first 49 characters only.
        {bracketPast49.c_str(), 1},
    };
    for (const auto& [name, listed] : cases) EXPECT_EQ(isListableItem(name), listed) << (name ? name : "(null)");
}

TEST_F(DropCleanWindowTest, TheCategoryListHasHeadersOnlyForGroupsThatOccur) {
    DropDownList list;
    buildCategoryList(list);
    std::vector<std::pair<std::string, int>> entries;
    for (int i = 0; i < list.m_iCount; ++i) entries.emplace_back(list.m_entries[i].text, list.m_entries[i].value);
    const std::vector<std::pair<std::string, int>> expected = {
        {"- Weapons -", -1}, {"Swords", 18}, {"Weapons", 20}, {"- Other -", -1}, {"Potions", 34}, {"Materials", 36}};
    EXPECT_EQ(entries, expected);
    EXPECT_EQ(list.m_iSelected, 1) << "the first type entry is chosen";
}

TEST_F(DropCleanWindowTest, RowsFollowTheCategoryAndSearchFoldsLettersOnly) {
    showCategory(34);
    EXPECT_EQ(rows(), (std::vector<int>{3, 4}));
    showCategory(-1);
    EXPECT_EQ(rows(), (std::vector<int>{0, 1, 2, 3, 4, 11}));
    uint16_t found[kDropCleanResultCapacity];
    const std::pair<const char*, std::vector<int>> searches[] = {
        {"sword", {0, 1}}, {"SWORD", {0, 1}}, {"potion", {3, 4}}, {"", {}}, {"zzz", {}}, {"[r]", {4}}};
    for (const auto& [text, expected] : searches) {
        const int n = searchTemplates(text, found, kDropCleanResultCapacity);
        EXPECT_EQ(std::vector<int>(found, found + n), expected) << text;
    }
    // At most the capacity asked for.
    EXPECT_EQ(searchTemplates("o", found, 3), 3);
}

TEST_F(DropCleanWindowTest, TogglesAndBulkActionsAreSavedAtOnce) {
    s_dropCleanProfiles.initProfiles(kCount);
    s_dropCleanProfiles.loadProfileFlags("Default", kCount);
    ASSERT_EQ(toggleTemplateFlag(2), 1);
    EXPECT_EQ(profileFile("Default")[2], 1);
    // Indexes outside the table change nothing.
    for (int bad : {-1, kCount, 70000}) EXPECT_EQ(toggleTemplateFlag(bad), 0);
    EXPECT_EQ(profileFile("Default"), ([] { Bytes b(kCount, 0); b[2] = 1; return b; })());

    showCategory(34);
    struct Case {
        int action;
        std::vector<int> hidden;
        const char* status;
    };
    const Case cases[] = {
        {kBulkListedOff, {2, 3, 4}, "Saved for the listed items."},
        {kBulkAllOn, {}, "Saved for all items."},
        {kBulkAllOff, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, "Saved for all items."},
        {kBulkListedOn, {0, 1, 2, 5, 6, 7, 8, 9, 10, 11}, "Saved for the listed items."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        ASSERT_EQ(applyBulkAction(c.action), 1);
        Bytes expected(kCount, 0);
        for (int i : c.hidden) expected[i] = 1;
        EXPECT_EQ(profileFile("Default"), expected);
        EXPECT_STREQ(s_dropCleanWindow.status, c.status);
        EXPECT_EQ(s_dropCleanWindow.statusCountdown, 192);
    }
    const Bytes before = profileFile("Default");
    EXPECT_EQ(applyBulkAction(4), -1);
    EXPECT_EQ(profileFile("Default"), before);
}

// The window opens as every panel does: a hero walking to a clicked target stops wanting it,
// and the mouse and the hover words are let go.
TEST_F(DropCleanWindowTest, OpeningDropsThePendingTargetAndTheHoverWords) {
    ASSERT_NO_FATAL_FAILURE(setUpHostWindow());
    paneltest::holdOpenStepWords();
    openDropCleanWindow();
    ASSERT_TRUE(isDropCleanWindowOpen());
    paneltest::expectOpenStepsRan();
}

TEST_F(DropCleanWindowTest, TheWindowByClicksTogglesARowSwitchesProfileAndCloses) {
    ASSERT_NO_FATAL_FAILURE(setUpHostWindow());
    installDropCleanHooks();
    ASSERT_TRUE(testkit::writeProfileFile(dc, "Farm", Bytes(kCount, 1)));

    openDropCleanWindow();
    ASSERT_TRUE(isDropCleanWindowOpen());
    EXPECT_EQ(isDropCleanOpen(), 1);
    EXPECT_EQ(s_hudCoverHooks.dropCleanWindowOpen(), 1);
    EXPECT_STREQ(s_dropCleanProfiles.m_current, "Default");
    EXPECT_EQ(s_dropCleanWindow.categoryFilter, 18);
    EXPECT_EQ(rows(), (std::vector<int>{0, 1}));
    const DropCleanWindow& w = s_dropCleanWindow;
    // The first row: 102 pixels below the title strip.
    const int rowY = w.y + w.titleHeight + 102 + 5;
    clickAt(w.x + 40, rowY + kDropCleanRowHeight);
    EXPECT_EQ(profileFile("Default")[1], 1) << "the second row's template was hidden and saved";

    // The profile list: NEW_PROFILE, Default, Farm. Open it, pick Farm.
    const DropDownList& list = w.profileList;
    ASSERT_EQ(list.m_iCount, 3);
    clickAt(list.m_iX + 10, list.m_iY + 5);
    ASSERT_TRUE(list.m_bOpen);
    clickAt(list.m_iX + 10, list.m_iY + kDropDownRowHeight * 3 + 5);
    EXPECT_STREQ(s_dropCleanProfiles.m_current, "Farm");
    EXPECT_EQ(w.confirmation, -1) << "the press that picked Farm clicked the bulk button under it";
    EXPECT_EQ(dir.read("DC/active.txt"), "Farm");
    EXPECT_EQ(s_dropCleanProfiles.m_flags[0], 1) << "Farm's flags are loaded";
    EXPECT_STREQ(w.status, "Profile Farm: 2 items listed");

    // The close button, 2 pixels inside the top right corner.
    clickAt(w.x + w.width - 6, w.y + 6);
    EXPECT_FALSE(isDropCleanWindowOpen());
    EXPECT_EQ(s_dropCleanFocus, 0);
}

// The close button and the rows act on a click with the real hand: a press dragged onto
// another row or off the button does nothing; the release a pixel away on the pressed one acts.
TEST_F(DropCleanWindowTest, RowsAndTheCloseButtonActOnAReleaseOverThePressedOne) {
    ASSERT_NO_FATAL_FAILURE(openOnAHost());
    const DropCleanWindow& w = s_dropCleanWindow;
    hudtest::RealMouse hand(updateDropCleanWindow);
    ASSERT_TRUE(hand.ok());
    const int rowY = w.y + w.titleHeight + 102 + 5;
    const int closeX = w.x + w.width - 6, closeY = w.y + 6;
    hand.click(w.x + 40, rowY + kDropCleanRowHeight, w.x + 40, rowY);  // row 1 onto row 0
    hand.click(closeX, closeY, w.x + 40, rowY);                        // off the close button
    EXPECT_TRUE(isDropCleanWindowOpen());
    EXPECT_EQ(s_dropCleanProfiles.m_flags[0], 0);
    EXPECT_EQ(s_dropCleanProfiles.m_flags[1], 0);
    hand.click(w.x + 40, rowY + kDropCleanRowHeight, w.x + 41, rowY + kDropCleanRowHeight + 1);
    EXPECT_EQ(s_dropCleanProfiles.m_flags[1], 1) << "the second row's template hidden";
    hand.click(closeX, closeY, closeX - 1, closeY + 1);
    EXPECT_FALSE(isDropCleanWindowOpen());
}

// A press that an open list or the shown search results take is no click on the bulk button
// or row under it, though the hand lets go over that part: the list picks its entry and the
// result its template, and nothing else happens.
TEST_F(DropCleanWindowTest, APressTheListsOrResultsTakeClicksNothingUnderThem) {
    ASSERT_NO_FATAL_FAILURE(openOnAHost());
    const DropCleanWindow& w = s_dropCleanWindow;
    hudtest::RealMouse hand(updateDropCleanWindow);
    ASSERT_TRUE(hand.ok());
    const int top = w.y + w.titleHeight;
    // Bulk button 0 (120 wide without its picture) and the first listed row.
    const int bulkX = w.x + (w.width - (4 * 120 + 3 * 8)) / 2 + 20, bulkY = top + 52 + 8;
    const int rowX = w.x + 420, rowY = top + 102 + 8;
    struct Case {
        const char* what;
        std::function<void()> openOverlay;
        int x, y;
        std::function<bool()> overlayTook;
    };
    const Case cases[] = {
        {"the open category list over bulk button 0",
         [&] {
             hand.click(w.categoryList.m_iX + 10, w.categoryList.m_iY + 5);
             ASSERT_TRUE(w.categoryList.m_bOpen);
         },
         bulkX, bulkY, [&] { return !w.categoryList.m_bOpen; }},
        {"the open profile list over bulk button 0",
         [&] {
             hand.click(w.profileList.m_iX + 10, w.profileList.m_iY + 5);
             ASSERT_TRUE(w.profileList.m_bOpen);
         },
         bulkX, bulkY, [&] { return !w.profileList.m_bOpen; }},
        // Six names hold an "o": the fourth result lies over the first row.
        {"the search results over the first row",
         [&] {
             cEDITBOX* box = s_dropCleanWindow.searchBox.Box(0);
             ASSERT_NE(box, nullptr);
             plat::sendMessage(box->m_hWnd, plat::kMsgChar, 'o', 0);
             hand.frame();
             ASSERT_EQ(w.resultCount, 6);
         },
         rowX, rowY, [&] { return w.highlighted == 3 && !w.resultsShown; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        closeDropCleanWindow();
        openDropCleanWindow();
        hand.moveTo(c.x, c.y);
        ASSERT_NO_FATAL_FAILURE(c.openOverlay());
        const std::vector<uint8_t> flags(s_dropCleanProfiles.m_flags, s_dropCleanProfiles.m_flags + kCount);
        hand.press(c.x, c.y);
        EXPECT_TRUE(c.overlayTook());
        hand.releaseAt(c.x + 1, c.y + 1);
        EXPECT_EQ(w.confirmation, -1) << "a bulk confirmation opened";
        EXPECT_EQ(std::vector<uint8_t>(s_dropCleanProfiles.m_flags, s_dropCleanProfiles.m_flags + kCount), flags)
            << "a row's template was toggled";
    }
}

// A press still held on a row when a message box opens is the box's: neither the frames under
// the box nor the release after it click the row. Each frame is the play frame's: the box's
// steps, then the panels' update.
TEST_F(DropCleanWindowTest, APressHeldWhenABoxOpensClicksNothingUnderIt) {
    ASSERT_TRUE(testkit::writeProfileFile(dc, "Default", Bytes(kCount, 0)));
    ASSERT_TRUE(testkit::writeActiveProfile(dc, "Default"));
    installPanelManager();
    ASSERT_NO_FATAL_FAILURE(openOnAHost());
    hudtest::BoxOverWindow box(dir);
    ASSERT_TRUE(box.ok());
    hudtest::RealMouse hand(hudtest::BoxOverWindow::stepsThenPanels);
    ASSERT_TRUE(hand.ok());
    const DropCleanWindow& w = s_dropCleanWindow;
    const int rowX = w.x + 40, rowY = w.y + w.titleHeight + 102 + 5 + kDropCleanRowHeight;
    hand.press(rowX, rowY);
    openNoticeBox("", "a notice", -1);
    for (int i = 0; i < 3; ++i) hand.frame();
    hand.releaseAt(rowX + 1, rowY + 1);
    const auto [okX, okY] = hudtest::BoxOverWindow::button(0);
    hand.click(okX, okY);
    EXPECT_FALSE(s_messageBox.m_bActive);
    hand.frame();
    EXPECT_TRUE(isDropCleanWindowOpen());
    EXPECT_EQ(std::vector<uint8_t>(s_dropCleanProfiles.m_flags, s_dropCleanProfiles.m_flags + kCount),
              Bytes(kCount, 0));
    EXPECT_EQ(profileFile("Default"), Bytes(kCount, 0));
    resetPanelManager();
}

// A change the profile's files do not take is not shown as saved: with "DC" and its profile
// folders read-only, a row's click, a bulk action's OK and a profile picked from the list
// leave the flags, "DC.dat" and the profile in use as they were, and the status says so.
TEST_F(DropCleanWindowTest, AChangeTheFilesDoNotTakeIsUndoneAndNotShownAsSaved) {
    ASSERT_TRUE(testkit::writeProfileFile(dc, "Default", Bytes(kCount, 0)));
    ASSERT_TRUE(testkit::writeProfileFile(dc, "Farm", Bytes(kCount, 1)));
    ASSERT_TRUE(testkit::writeActiveProfile(dc, "Default"));
    ASSERT_NO_FATAL_FAILURE(openOnAHost());
    const DropCleanWindow& w = s_dropCleanWindow;
    hudtest::RealMouse hand(updateDropCleanWindow);
    ASSERT_TRUE(hand.ok());
    const int top = w.y + w.titleHeight;
    const int rowX = w.x + 40, rowY = top + 102 + 5 + kDropCleanRowHeight;
    const int bulkX = w.x + (w.width - (4 * 120 + 3 * 8)) / 2 + 20, bulkY = top + 52 + 8;
    // The confirmation's OK: 560 x 124 in the middle, 80 x 20 left of the centre, 10 above the foot.
    const int okX = w.x + w.width / 2 - 8 - 40, okY = w.y + (w.height - 124) / 2 + 124 - 1 - 20;
    const DropDownList& list = w.profileList;
    struct Case {
        const char* what;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"a row's click", [&] { hand.click(rowX, rowY); }},
        {"bulk button 0 and OK",
         [&] {
             hand.click(bulkX, bulkY);
             ASSERT_EQ(w.confirmation, kBulkListedOff);
             hand.click(okX, okY);
             EXPECT_EQ(w.confirmation, -1);
         }},
        {"Farm picked from the profile list",
         [&] {
             hand.click(list.m_iX + 10, list.m_iY + 5);
             ASSERT_TRUE(list.m_bOpen);
             hand.click(list.m_iX + 10, list.m_iY + kDropDownRowHeight * 3 + 5);
         }},
    };
    for (const std::string& folder : {dc, dc + "/Default", dc + "/Farm"}) ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s_dropCleanWindow.status[0] = '\0';
        {
            testkit::ModesApply modes;
            ASSERT_NO_FATAL_FAILURE(c.act());
        }
        EXPECT_STREQ(w.status, "Could not save: the change is undone.");
        EXPECT_EQ(std::vector<uint8_t>(s_dropCleanProfiles.m_flags, s_dropCleanProfiles.m_flags + kCount),
                  Bytes(kCount, 0));
        EXPECT_EQ(profileFile("Default"), Bytes(kCount, 0));
        EXPECT_STREQ(s_dropCleanProfiles.m_current, "Default");
        EXPECT_STREQ(list.selectedText(), "Default") << "the list shows the profile in use";
        EXPECT_EQ(dir.read("DC/active.txt"), "Default");
    }
    // The game's own text file has no SAVE_FAILED: the status still says what happened.
    testkit::KeyedTexts texts = testkit::demoDropCleanTexts();
    std::erase_if(texts, [](const auto& e) { return e.first == "SAVE_FAILED"; });
    const std::string textPath = dir.file("dropclean_text.dat");
    ASSERT_TRUE(testkit::writeKeyedTextFile(textPath, texts));
    loadDropCleanTexts(textPath.c_str());
    s_dropCleanWindow.status[0] = '\0';
    {
        testkit::ModesApply modes;
        hand.click(rowX, rowY);
    }
    EXPECT_STREQ(w.status, kSaveFailedText);
    for (const std::string& folder : {dc, dc + "/Default", dc + "/Farm"}) chmod(folder.c_str(), 0755);
}

// What the bulk buttons' captions were drawn as: the text and its line height (a shadow
// strikes each a second time).
std::vector<std::pair<std::string, int>> g_captions;
void recordCaption(const plat::DrawnText& d) {
    const std::string text(d.text, static_cast<size_t>(d.length));
    if (text != "Off" && text != "Show every item again") return;
    const std::pair<std::string, int> seen{text, d.bottom - d.top};
    if (std::find(g_captions.begin(), g_captions.end(), seen) == g_captions.end()) g_captions.push_back(seen);
}

// On the button picture the captions are bold (slot 1, 13 pixels); one wider than the button
// less 8 pixels in the small size (slot 2, 11 pixels).
TEST_F(DropCleanWindowTest, BulkCaptionsAreBoldAndSmallWhenTooWide) {
    testkit::KeyedTexts texts = testkit::demoDropCleanTexts();
    for (auto& [key, value] : texts) {
        if (key == "BULK_VISIBLE_OFF") value = "Off";
        if (key == "BULK_ALL_ON") value = "Show every item again";
    }
    const std::string textPath = dir.file("captions.dat");
    ASSERT_TRUE(testkit::writeKeyedTextFile(textPath, texts));
    loadDropCleanTexts(textPath.c_str());
    testkit::useCellFontSlots();
    std::vector<testkit::SolidFrame> frames(6, testkit::SolidFrame{1, 1, 0});
    frames[3] = frames[4] = frames[5] = {80, 20, 0x5294};
    ASSERT_TRUE(testkit::loadSolidSprite(s_interfaceSprite, dir.file("interface.sd"), frames));
    cTEXT windowText;
    windowText.SetFont(0, 1);
    ASSERT_NO_FATAL_FAILURE(setUpHostWindow(&windowText));
    openDropCleanWindow();
    g_captions.clear();
    plat::observeDrawnText(recordCaption);
    drawDropCleanWindow();
    plat::observeDrawnText(nullptr);
    closeDropCleanWindow();
    s_interfaceSprite.Release();
    EXPECT_EQ(g_captions, (std::vector<std::pair<std::string, int>>{{"Off", 13}, {"Show every item again", 11}}));
}

}  // namespace
