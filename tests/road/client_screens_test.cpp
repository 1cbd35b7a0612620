// The client's screens of the road on the demo data set, played as a person plays them:
// the client loads, the title shows the server list with the remembered account, the
// password is typed into its box and Enter logs in; character select shows the four
// characters, Enter chooses the first; the hero joins Oldharbor, where the server opens the
// main quest's first chapter: its title card, its typed page, a click, then the chapter's
// ending page and a click; a click on the ground walks the hero; the inventory opens from
// the HUD, a right click on the book in the bag and its menu's entry open the book reader: its
// index, a chapter's pages, its close button; the window is closed and the quit question it
// asks during play answered. Keys, text and the mouse go in through the window system's queue. Every text drawn on the title, character select,
// the field, the chapter's screens and the book is recorded: none may be a stand-in for a
// missing table entry, leave the screen or be cut, and none on the title, the chapter's
// screens or the book may overlap another; the client's log may name no missing file or
// picture. The interface's pictures are recorded too: none may run off the screen, none may
// cover a text on the title or character select, the HUD's buttons lie on the screen and
// apart, and a label picture fits the button it is drawn on. Every box shown on the title
// has its label beside it. The title, character select, the field and the chapter's and the
// book's screens are left as pictures for a person.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "client/app/character_select.h"
#include "client/app/client_config.h"
#include "client/app/game_mode.h"
#include "client/app/in_game_scene.h"
#include "client/app/scene_utils.h"
#include "client/app/startup.h"
#include "client/app/title_mode.h"
#include "client/app/world_entry.h"
#include "engine/display/canvas.h"
#include "client/field/actor.h"
#include "client/field/field_map.h"
#include "client/data/sprite_registry.h"
#include "client/hud/hud_bar.h"
#include "client/net/messages/login_messages.h"
#include "client/panels/book_reader.h"
#include "client/panels/chapter_scene.h"
#include "client/panels/inventory_items.h"
#include "client/panels/inventory_panel.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "engine/display/layer_presenter.h"
#include "engine/display/main_window.h"
#include "engine/sprite/drawn_sprites.h"
#include "engine/ui/button_group.h"
#include "engine/ui/tooltip.h"
#include "platform/input.h"
#include "platform/text_input.h"
#include "platform/window.h"
#include "testkit/png_writer.h"
#include "testkit/temp_dir.h"
#include "testkit/test_server.h"
#include "testkit/test_server_chapters.h"
#include "tests/display_x11/demo_folder.h"
#include "tests/display_x11/scripted_scene.h"
#include "tests/road/demo_install.h"
#include "tests/road/seen_texts.h"

namespace {

constexpr int kMaxFrames = 12000;
constexpr int kLookFrames = 40;  // a screen is looked at this long before the hand acts
constexpr int kWalkCells = 3;
constexpr int kSceneFrames = 3000;  // a step of the chapter's scene waits no longer
constexpr int kBookIndexMenuEntry = 65;

// What the hand does, one step at a time, each when the client shows what it waits for.
enum Step {
    kAtTitle,
    kTyped,
    kAtSelect,
    kJoining,
    kTitleCard,
    kChapterPage,
    kChapterClosing,
    kEndingPage,
    kEndingClosing,
    kOnField,
    kWalking,
    kArrived,
    kInventory,
    kBookMenu,
    kBookIndex,
    kBookPages,
    kBookClosing,
    kQuitQuestion,
    kClosed,
    kFailed
};
Step g_step = kAtTitle;
int g_frames = 0;  // frames shown of the current step's screen

// The screens left as pictures (paths made before the fork).
enum Picture : int {
    kPicTitle,
    kPicSelect,
    kPicField,
    kPicTitleCard,
    kPicChapterPage,
    kPicEndingPage,
    kPicBookIndex,
    kPicBookPages,
    kPictureCount
};
const char* const kPictureNames[kPictureCount] = {"title",        "character-select",    "field",
                                                  "chapter-title-card", "chapter-page", "chapter-ending-page",
                                                  "book-index",   "book-pages"};
std::string g_pictures[kPictureCount];

// The run's own folder for its pictures (kept for a person to look at), so that runs side
// by side never write over each other's.
std::string runPictureFolder() {
    std::string folder = (std::filesystem::temp_directory_path() / "dv-road-XXXXXX").string();
    if (!mkdtemp(folder.data())) return "";
    return folder;
}
int g_walkToX = 0, g_walkToY = 0;
void (*g_realPresent)() = nullptr;
int (*g_realLock)() = nullptr;
std::vector<std::string> g_notes;
// What is wrong with a screen's layout, as the frames showed it.
std::vector<std::string> g_layoutProblems;
// The HUD's buttons where the field showed them.
std::vector<roadtest::NamedBox> g_hudButtons;

// The interface's picture sets: their frames lie on the screen whole. The labels' set draws
// on the HUD's buttons.
std::vector<roadtest::NamedSet> interfaceSets() {
    return {{&s_bottomSprite, "bottom.sd"},         {&s_interfaceSprite, "interface.sd"},
            {&s_interface2Sprite, "interface2.sd"}, {&s_popupBoxSprite, "popupBox.sd"},
            {&s_dropCleanSprite, "drop-clean set"}, {&s_triggerGaugeSprite, "TriggerGauge.sd"}};
}
const roadtest::NamedSet kLabelSet{&s_interface2Sprite, "interface2.sd"};

// The overlays (the tooltip's frame, the message box, the second banner) are drawn over every
// screen on purpose: a waiting box that shows while the join is on its way covers the rows
// beneath it by design. Their pictures are not part of a screen's layout.
bool g_drawingOverlays = false;
void (*g_realOverlays)() = nullptr;
void overlaysApart() {
    g_drawingOverlays = true;
    g_realOverlays();
    g_drawingOverlays = false;
}

// The field's world runs past the screen's edges: there only the interface's pictures are kept.
void recordPicture(const DrawnSprite& d) {
    if (g_drawingOverlays) return;
    const std::string& screen = roadtest::currentScreen();
    static const std::vector<roadtest::NamedSet> sets = interfaceSets();
    if (screen != "title" && screen != "character select" && !roadtest::isOneOf(d.set, sets)) return;
    roadtest::recordDrawnSprite(d, sets);
}

bool running(int mode) {
    return s_gameModeState.currentMode == mode && s_gameModeState.phase == kPhaseRun;
}

// The title once its panels have slid in with the fade and the server list is there.
bool titleResting() {
    return running(kModeTitle) && s_serverCount > 0 && titleSlideOffset(0) == 0;
}

plat::WindowId mainWindow() { return s_mainWindow.m_hWnd; }

// A hand on the mouse and the keys, counting the pictures it sees: moves the mouse there
// and holds the button for a few pictures; holds a key as long.
struct Hand {
    int seen = 0;
    int pressAt = -1, releaseAt = -1;
    int button = 0;  // 0 left, 1 right
    int keyUpAt = -1, key = 0;
    void click(int x, int y, int which = 0) {
        plat::injectMouseMove(mainWindow(), x, y);
        button = which;
        pressAt = seen + 2;
        releaseAt = seen + 6;
    }
    bool idle() const { return seen >= releaseAt && seen >= keyUpAt; }
    // Let go a picture later: a key still held when the next screen comes up would act there.
    void press(int keyCode) {
        plat::injectKey(keyCode, true);
        key = keyCode;
        keyUpAt = seen + 1;
    }
    void tick() {
        ++seen;
        if (seen == pressAt) plat::injectMouseButton(mainWindow(), button, true);
        if (seen == releaseAt) plat::injectMouseButton(mainWindow(), button, false);
        if (seen == keyUpAt) plat::injectKey(key, false);
    }
};
Hand g_hand;

void fail(const char* why) {
    g_notes.push_back(std::string("step ") + std::to_string(g_step) + ": " + why);
    g_step = kFailed;
}
void go(Step s) {
    g_step = s;
    g_frames = 0;
}
// The screen a step waits for has shown long enough to be looked at; a step that waits past
// its limit for it fails. (g_frames counts the frames the screen has shown.)
int g_waited = 0;
bool looked(bool shown, int frames, const char* why) {
    if (shown && g_hand.idle()) {
        g_waited = 0;
        return g_frames >= frames;
    }
    g_frames = 0;
    if (++g_waited > kSceneFrames) fail(why);
    return false;
}
void picture(Picture p) {
    if (!testkit::writeRenderTargetPng(g_pictures[p])) fail("a picture could not be written");
}
// The centre of the screen: the scene's pages go on with any click.
void clickOnScene() { g_hand.click(s_screenWidth / 2, s_screenHeight / 2); }

// Each frame, before it is drawn: the screen its texts belong to.
int labellingLock() {
    roadtest::currentFrame() = s_frameCounter;
    roadtest::currentScreen().clear();
    if (titleResting()) roadtest::currentScreen() = "title";
    // Character select once its list has slid in with the fade.
    const FadeControl& fade = s_canvas.m_layer.m_fade;
    if (running(kModeCharacterSelect) && s_lastCharacterSlot >= 0 && (fade.mode == 0 || fade.level >= 32))
        roadtest::currentScreen() = "character select";
    // The field once its banners rest: a sliding banner passes the screen's edge.
    const auto resting = [](const SlideBanner& b) { return b.state == kBannerHolding || b.state == kBannerIdle; };
    if (running(kModeInGame) && s_pPlayerActor && resting(s_mapTitleBanner) && resting(s_secondBanner))
        roadtest::currentScreen() = "field";
    // The full-screen pages stand in place of the field.
    if (running(kModeInGame) && isChapterSceneOpen()) {
        const int step = s_chapterScene.step;
        roadtest::currentScreen() = step == 4 ? "chapter title card"
                                    : step == 9 ? "chapter page"
                                    : step == 19 ? "chapter ending page"
                                                 : "";
    }
    if (running(kModeInGame) && isBookReaderOpen()) roadtest::currentScreen() = "book reader";
    return g_realLock();
}

// The book from the inventory: a right click on it, its menu's entry, the index, a chapter's
// pages, the close button; then the window is closed.
void clickBookButton(int id) {
    for (int i = 0; i < s_bookReader.buttons.m_uCount; ++i) {
        const ButtonEntry& b = s_bookReader.buttons.m_pEntries[i];
        if (b.m_iId == id) return g_hand.click((b.m_iLeft + b.m_iRight) / 2, (b.m_iTop + b.m_iBottom) / 2);
    }
    fail("the book has no such button");
}
void playBook() {
    switch (g_step) {
    case kInventory: {
        if (!looked(isInventoryOpen() != 0, 10, "the HUD button did not open the inventory")) break;
        int ox, oy;
        inventoryItemsOrigin(ox, oy);
        const ItemRect cell = bagCellRect(ox, oy, testkit::kDemoBookSlot);
        g_hand.click((cell.x0 + cell.x1) / 2, (cell.y0 + cell.y1) / 2, 1);
        go(kBookMenu);
        break;
    }
    case kBookMenu: {
        if (!looked(s_popupMenu.m_bOpen != 0, 10, "the right click opened no menu on the book")) break;
        for (int i = 0; i < s_popupMenu.m_iCount; ++i)
            if (s_popupMenu.m_pItems[i].id == kBookIndexMenuEntry) {
                const int top = s_popupMenu.RowTop(i), bottom = s_popupMenu.RowTop(i + 1);
                g_hand.click((s_popupMenu.m_iLeft + s_popupMenu.m_iRight) / 2, (top + bottom) / 2);
                return go(kBookIndex);
            }
        fail("the book's menu has no reading entry");
        break;
    }
    case kBookIndex: {
        if (!looked(isBookReaderOpen() && !s_bookReader.reading, kLookFrames, "the menu's entry did not open the book"))
            break;
        picture(kPicBookIndex);
        // The second chapter's row.
        const int pitch = bookIndexPitch(bookChapterCount(s_bookReader.book));
        g_hand.click((s_screenWidth - 800) / 2 + s_bookReader.offsetX / 2 + 480 + 30, pitch / 2 + 110 + pitch + 8);
        go(kBookPages);
        break;
    }
    case kBookPages:
        if (!looked(isBookReaderOpen() && s_bookReader.reading, kLookFrames, "the chapter's row opened no pages")) break;
        picture(kPicBookPages);
        clickBookButton(kBookButtonClose);
        go(kBookClosing);
        break;
    case kBookClosing:
        // Closed as a window manager closes it when the person clicks the close button.
        if (!looked(!isBookReaderOpen(), kLookFrames, "the close button did not close the book")) break;
        plat::postMessage(mainWindow(), plat::kMsgClose, 0, 0);
        go(kQuitQuestion);
        break;
    case kQuitQuestion: {
        // During play the close asks first; its first button leaves the game.
        if (!looked(s_messageBox.m_bActive && s_messageBox.m_buttonIds[0] == kAnswerQuitGame, kLookFrames,
                    "the close asked no quit question"))
            break;
        int x = 0, y = 0;
        if (!x11test::findBoxButton(x, y)) {
            fail("the quit question has no button to click");
            break;
        }
        g_hand.click(x, y);
        g_step = kClosed;
        break;
    }
    default: break;
    }
}

// The boxes shown on the title: each has its label (a text of this frame ending just left of
// it, on its rows). A box parked off the screen is not shown.
void checkTitleBoxes() {
    const plat::Rect screen = plat::clientRectOnScreen(mainWindow());
    for (plat::WindowId w : s_childWindows) {
        if (!w || !plat::isWindowVisible(w)) continue;
        const plat::Rect r = plat::clientRectOnScreen(w);
        const int left = r.left - screen.left, top = r.top - screen.top;
        const int right = left + r.width(), bottom = top + r.height();
        if (right <= 0 || bottom <= 0 || left >= s_screenWidth || top >= s_screenHeight) continue;
        bool labelled = false;
        for (const roadtest::SeenText& t : roadtest::seenTexts())
            labelled = labelled || (t.frame == roadtest::currentFrame() && t.screen == "title" && t.at.right <= left + 2 &&
                                    t.at.right >= left - 24 && t.at.top < bottom && t.at.bottom > top);
        if (!labelled)
            roadtest::addOnce(g_layoutProblems, "title: a box at " + roadtest::boxText(left, top, right, bottom) +
                                                    " without a label beside it");
    }
}

// The HUD's buttons as the bar placed them, and the drop-clean switch.
void checkHudButtons() {
    std::vector<roadtest::NamedBox> boxes;
    for (int i = 0; i < s_hudButtons.m_uCount; ++i) {
        const ButtonEntry& b = s_hudButtons.m_pEntries[i];
        if (!(b.m_bVisible & 0xFF) || b.m_iRight <= b.m_iLeft || b.m_iBottom <= b.m_iTop) continue;
        boxes.push_back({std::to_string(b.m_iId), b.m_iLeft + b.m_iOffsetX, b.m_iTop + b.m_iOffsetY,
                         b.m_iRight + b.m_iOffsetX, b.m_iBottom + b.m_iOffsetY});
    }
    HudRect dc{};
    getDropCleanRect(&dc);
    boxes.push_back({"drop-clean", dc.x0, dc.y0, dc.x1, dc.y1});
    for (const std::string& p : roadtest::misplacedButtons(boxes, s_screenWidth, s_screenHeight))
        roadtest::addOnce(g_layoutProblems, "field: " + p);
    g_hudButtons = boxes;
}

// Each frame, before it is presented: the hand.
void playingPresent() {
    if (roadtest::currentScreen() == "title") checkTitleBoxes();
    if (roadtest::currentScreen() == "field") checkHudButtons();
    g_hand.tick();
    ++g_frames;
    switch (g_step) {
    case kAtTitle:
        if (!titleResting() || s_chosenServerId < 0) g_frames = 0;
        if (g_frames < kLookFrames) break;
        picture(kPicTitle);
        // The account is remembered; the password goes into its box, then Enter.
        g_hand.click(s_layoutOffsetX + 612 + 20, s_layoutOffsetY + 352 + 6);
        g_step = kTyped;
        g_frames = 0;
        break;
    case kTyped:
        if (g_frames == 10) plat::injectTextInput("demo");
        if (g_frames == 20) g_hand.press(plat::kKeyReturn);
        if (running(kModeCharacterSelect)) g_step = kAtSelect, g_frames = 0;
        if (g_frames > 600) fail("the login did not lead to character select");
        break;
    case kAtSelect:
        if (s_lastCharacterSlot < 0) g_frames = 0;
        if (g_frames == kLookFrames) {
            picture(kPicSelect);
            g_hand.press(plat::kKeyReturn);
        }
        if (running(kModeInGame)) g_step = kJoining, g_frames = 0;
        break;
    case kJoining:
        // The server opens the first chapter once the hero stands in the world.
        if (running(kModeInGame) && isChapterSceneOpen()) go(kTitleCard);
        else if (g_frames > kSceneFrames) fail("the chapter's scene did not open");
        break;
    case kTitleCard:
        // The card rests for a second: its picture on its second frame.
        if (!looked(isChapterSceneOpen() && s_chapterScene.step == 4, 2, "the title card did not show")) break;
        picture(kPicTitleCard);
        go(kChapterPage);
        break;
    case kChapterPage:
        if (!looked(isChapterSceneOpen() && s_chapterScene.step == 9, kLookFrames, "the page was not typed whole"))
            break;
        picture(kPicChapterPage);
        clickOnScene();
        go(kChapterClosing);
        break;
    case kChapterClosing:
        // The close answers the server, which sends the chapter's ending.
        if (!looked(isChapterSceneOpen() && s_chapterScene.step >= 13, 1, "the chapter's ending did not open")) break;
        go(kEndingPage);
        break;
    case kEndingPage:
        if (!looked(isChapterSceneOpen() && s_chapterScene.step == 19, kLookFrames, "the ending page did not show"))
            break;
        picture(kPicEndingPage);
        clickOnScene();
        go(kEndingClosing);
        break;
    case kEndingClosing:
        if (!looked(!isChapterSceneOpen(), 1, "the ending did not close")) break;
        go(kOnField);
        break;
    case kOnField:
        if (!s_pPlayerActor) g_frames = 0;
        if (g_frames == kLookFrames) {
            const cACTOR& hero = *s_pPlayerActor;
            g_walkToX = hero.m_iX - kWalkCells * 64;
            g_walkToY = hero.m_iY;
            g_hand.click(g_walkToX - s_field.viewX, g_walkToY - s_field.viewY);
            g_step = kWalking;
            g_frames = 0;
        }
        break;
    case kWalking:
        if (g_frames > 20 && s_pPlayerActor && !s_pPlayerActor->m_bMoving &&
            std::abs(s_pPlayerActor->m_iX - g_walkToX) <= 32 && std::abs(s_pPlayerActor->m_iY - g_walkToY) <= 16)
            g_step = kArrived, g_frames = 0;
        if (g_frames > 900) fail("the hero did not arrive");
        break;
    case kArrived:
        // The inventory from the HUD's button.
        if (g_frames == kLookFrames) {
            picture(kPicField);
            ButtonRect r{};
            if (!s_hudButtons.GetButtonRect(kInventoryHudButton, &r)) {
                fail("the HUD has no inventory button");
                break;
            }
            g_hand.click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
            go(kInventory);
        }
        break;
    default: playBook(); break;
    }
    g_realPresent();
}

[[noreturn]] void runClient(const std::string& folder, uint16_t port, const std::string& report) {
    if (chdir(folder.c_str()) != 0) _exit(100);
    x11test::registerInstallFolder(folder);
    plat::observeDrawnText(roadtest::recordDrawnText);
    observeDrawnSprites(recordPicture);
    char arg0[] = "DuskVale";
    char arg1[] = "--from-launcher";
    char* argv[] = {arg0, arg1, nullptr};
    if (!clientStartup(2, argv)) _exit(101);
    s_loginServerPort = port;
    s_gameServerPort = port;
    g_realPresent = s_frameSteps.present;
    s_frameSteps.present = playingPresent;
    g_realLock = s_frameSteps.lock;
    s_frameSteps.lock = labellingLock;
    g_realOverlays = s_frameSteps.drawOverlays;
    s_frameSteps.drawOverlays = overlaysApart;
    for (;;) {
        plat::Message msg;
        bool quit = false;
        while (plat::peekMessage(msg)) {
            if (msg.message == plat::kMsgQuit) quit = true;
            else plat::dispatchMessage(msg);
        }
        if (quit || !idleFrame() || g_step == kFailed || s_frameCounter > kMaxFrames) break;
    }
    const Step reached = g_step;
    endClient();
    const int code = clientShutdown();
    std::ofstream out(report);
    for (const std::string& n : g_notes) out << n << "\n";
    for (const std::string& p : roadtest::misplacedTexts(roadtest::seenTexts())) out << p << "\n";
    // On the title nothing covers a text. Character select puts its create button over
    // the rows of the empty slots, and on the field names follow the actors.
    std::vector<roadtest::SeenText> title;
    // Nor on the chapter's screens. The book strikes its chapter titles twice, the second a
    // pixel lower, each with its shadow.
    std::vector<roadtest::SeenText> book;
    for (const roadtest::SeenText& s : roadtest::seenTexts()) {
        if (s.screen == "title" || s.screen.rfind("chapter", 0) == 0) title.push_back(s);
        if (s.screen == "book reader") book.push_back(s);
    }
    for (const std::string& p : roadtest::overlappingTexts(title)) out << p << "\n";
    for (const std::string& p : roadtest::overlappingTexts(book, 3)) out << p << "\n";
    // Nothing is drawn over a text of the title or of a character's row on character select
    // (the create button stands on the rows of the empty slots).
    std::vector<roadtest::SeenText> fronts;
    std::vector<roadtest::SeenSprite> frontPictures;
    for (const roadtest::SeenText& s : roadtest::seenTexts())
        if (s.screen == "title" || s.screen == "character select") fronts.push_back(s);
    for (const roadtest::SeenSprite& s : roadtest::seenSprites())
        if (s.screen == "title" || s.screen == "character select") frontPictures.push_back(s);
    for (const std::string& p : roadtest::textsCoveredByPictures(fronts, frontPictures))
        out << p << "\n";
    for (const std::string& p : roadtest::spritesOffThePicture(roadtest::seenSprites(), interfaceSets()))
        out << p << "\n";
    std::vector<roadtest::SeenSprite> field;
    for (const roadtest::SeenSprite& s : roadtest::seenSprites())
        if (s.screen == "field") field.push_back(s);
    for (const std::string& p : roadtest::labelsWiderThanTheirButtons(field, {kLabelSet}, g_hudButtons))
        out << p << "\n";
    for (const std::string& p : g_layoutProblems) out << p << "\n";
    for (const char* screen : {"title", "character select", "field", "chapter title card", "chapter page",
                               "chapter ending page", "book reader"}) {
        bool seen = false;
        for (const roadtest::SeenText& s : roadtest::seenTexts()) seen = seen || s.screen == screen;
        if (!seen) out << "no text seen on the " << screen << "\n";
    }
    out.close();
    _exit(reached == kClosed ? code : 102);
}

TEST(RoadClientScreens, TitleSelectAndFieldShowEveryTextInPlaceAndTheHeroWalks) {
    testkit::TempDir dir;
    const std::string game = dir.file("game");
    ASSERT_TRUE(roadtest::buildDemoInstall(game));
    testkit::TestServer server;
    ASSERT_TRUE(server.listening());
    std::vector<std::string> events;
    testkit::DemoWorld world;
    world.onEvent = [&events](const std::string& line) { events.push_back(line); };
    testkit::addDemoBook(world);
    testkit::serveDemoWorld(server, world);
    auto chapters = std::make_shared<testkit::DemoChapterLog>();
    testkit::serveDemoChapters(server, chapters);
    const std::string pictures = runPictureFolder();
    ASSERT_FALSE(pictures.empty()) << "no folder for the pictures";
    for (int i = 0; i < kPictureCount; ++i) g_pictures[i] = pictures + "/road-" + kPictureNames[i] + ".png";

    const std::string report = dir.file("report.txt");
    const pid_t pid = fork();
    if (pid == 0) runClient(game, server.port(), report);
    const int exitCode = x11test::serveUntilExit(server, pid);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(dir.read("report.txt"), "");
    // The opening and the ending each ended with the scene's command to the server.
    EXPECT_EQ(chapters->openingsSent, 1);
    EXPECT_EQ(chapters->endings.size(), 2u);
    for (const std::string& p : g_pictures) {
        std::printf("road picture: %s\n", p.c_str());
        EXPECT_TRUE(plat::fileExists(p)) << p;
    }

    auto happened = [&](const std::string& line) {
        for (const std::string& e : events)
            if (e.find(line) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(happened("login of account \"demo\" accepted, 4 characters sent"));
    EXPECT_TRUE(happened("character \"Wanderer\" chosen"));
    EXPECT_TRUE(happened("\"Wanderer\" entered [1]Oldharbor.rmd"));
    // The hero arrived: its last request stands it where its last walk went.
    std::string lastWalk, lastMove;
    for (const std::string& e : events) {
        if (e.find("\"Wanderer\" walks from") == 0) lastWalk = lastMove = e;
        if (e.find("\"Wanderer\" stands at") == 0) lastMove = e;
    }
    ASSERT_NE(lastWalk, "");
    EXPECT_EQ(lastMove.substr(lastMove.find('(')), lastWalk.substr(lastWalk.rfind('(')));
    std::ifstream log(game + "/log.txt");
    for (std::string line; std::getline(log, line);)
        EXPECT_TRUE(line.find("can not") == std::string::npos && line.find("not found") == std::string::npos &&
                    line.find("no preview") == std::string::npos)
            << line;
}

}  // namespace
