// The chapter scene (panel 37) on the manual clock with the presenter's fades run frame by
// frame: the opening's twenty-step road (darkness, title card, picture alpha, typing) ending in
// command 10 byte for byte on loopback; typing that counts a double-byte character once and
// steps over blanks; the empty text; the ending with and without its picture; the refusals;
// the unit events 78 and 91; every opener refused while the scene plays (a session the server
// opened ended with its close request); the large layout's places; and a chapter past the table.
#include "client/panels/chapter_scene.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "client/app/popup_menu.h"
#include "client/app/scene_answers.h"
#include "client/data/item_model.h"
#include "client/data/item_pieces.h"
#include "client/data/quest_table.h"
#include "client/data/text_table.h"
#include "client/data/sprite_registry.h"
#include "client/field/combat_services_install.h"
#include "client/field/open_panel.h"
#include "client/field/sprite_effect_pool.h"
#include "client/hud/guide_window.h"
#include "client/hud/hud_keys.h"
#include "client/hud/status_window.h"
#include "client/hero/net_links.h"
#include "client/panels/book_reader.h"
#include "client/panels/help_window.h"
#include "client/panels/option_editor.h"
#include "client/panels/panel_manager.h"
#include "client/panels/warehouse.h"
#include "client/panels/world_map_data.h"
#include "client/panels/world_map_panel.h"
#include "client/state/config_record.h"
#include "client/state/hero.h"
#include "client/state/scene_context.h"
#include "engine/core/byte_order.h"
#include "engine/core/error_box.h"
#include "engine/display/canvas.h"
#include "engine/display/input_device.h"
#include "engine/ui/text.h"
#include "platform/clock.h"
#include "platform/font.h"
#include "testkit/chapter_book_writers.h"
#include "testkit/data_writers.h"
#include "testkit/item_service_writers.h"
#include "testkit/item_use_writers.h"
#include "testkit/item_writers.h"
#include "testkit/layout_writers.h"
#include "testkit/npc_shop_writers.h"
#include "testkit/shop_message_writers.h"
#include "testkit/trade_storage_writers.h"
#include "testkit/test_server_storage.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_sprites.h"
#include "testkit/ui_surface.h"
#include "testkit/unit_event_writers.h"
#include "testkit/wm_config_writer.h"
#include "testkit/world_map_writers.h"
#include "tests/client/hero/hero_net_fixture.h"
#include "tests/client/net/frame_delivery.h"
#include "tests/client/panels/panel_open_steps.h"
#include "tests/client/panels/panel_openers.h"

namespace {

using testkit::Frame;
constexpr int kFrameLimit = 4000;
constexpr uint16_t kArrowA = 0x7C00, kArrowB = 0x03E0;
constexpr uint16_t kPartnerActor = 12;

std::vector<plat::DrawnText> g_drawn;
std::vector<std::string> g_drawnTexts;

class ChapterSceneTest : public herotest::HeroNetTest {
protected:
    void SetUp() override {
        HeroNetTest::SetUp();
        plat::useManualClock(1'000'000'000);
        surface = std::make_unique<testkit::UiSurface>(800, 600);
        testkit::useCellFontSlots();
        text.SetFont(0, 1);
        text.m_bShadow = 0;
        resetPanelManager();
        resetChapterScene();
        resetInputDevice();
        resetSpriteEffectPools();
        s_screenWidth = 800;
        s_screenHeight = 600;
        std::memcpy(savedStart, s_startDir, sizeof s_startDir);
        std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
        writeSets(2);
        g_chapterManager.reset();
        // Chapter 0 types "ab <double-byte>c": four characters, the blank taken along.
        setChapter(0, "The Ferry", "ab \x82\xa0" "c", "Gone.");
        setChapter(1, "Quiet", "", "");
        g_chapterManager.m_count = 2;
        s_canvas.m_iType = kPresenterLayer;
        s_canvas.m_layer.m_fade = FadeControl{};
        installPanelManager();
        setUpChapterScene(&text);
        s_chapterSceneHooks.resumeMusic = [] { ++s_resumed; };
        s_resumed = 0;
        connect();
        g_drawn.clear();
        g_drawnTexts.clear();
    }
    void TearDown() override {
        plat::observeDrawnText(nullptr);
        // What the opener rows loaded for the panels they open.
        g_helpText = nullptr;
        resetHelpWindow();
        resetGuideWindow();
        resetIntegratedStatus();
        setUpIntegratedStatus(nullptr);
        resetWorldMapPanel();
        resetWorldMapData();
        s_worldMapSprite.Release();
        resetBookReader();
        resetChapterScene();
        resetPanelManager();
        resetPanelState();
        resetInputDevice();
        resetSpriteEffectPools();
        g_chapterManager.reset();
        s_canvas.m_layer.m_fade = FadeControl{};
        std::memcpy(s_startDir, savedStart, sizeof s_startDir);
        s_screenWidth = 800;
        s_screenHeight = 600;
        surface.reset();
        testkit::resetUiState();
        plat::useSystemClock();
        HeroNetTest::TearDown();
    }
    void writeSets(int chapters) {
        testkit::writeDataFile(dir.path(), "data/interface/game/main_quest_image_japan.sad",
                               testkit::chapterImageFile(chapters, 40, 30));
        // Frames 11 and 12 the arrow's phases in two colours, 13 its overlay (empty).
        std::vector<uint8_t> set = testkit::solidSpriteSet(14, {{8, 8}}, 0x0210);
        testkit::writeDataFile(dir.path(), "data/interface/game/main_quest.sd", set);
        std::vector<testkit::SolidFrame> frames(14, testkit::SolidFrame{8, 8, 0x0210});
        frames[11] = {6, 6, kArrowA};
        frames[12] = {6, 6, kArrowB};
        frames[13] = {1, 1, 0};
        arrowSet = frames;
    }
    static void setChapter(int c, const char* title, const char* opening, const char* ending) {
        const testkit::Bytes r = testkit::chapterRecord(title, opening, ending);
        std::memcpy(g_chapterManager.m_chapters[c], r.data(), r.size());
    }
    // One frame: the scene's update, then the presenter's fade as the present would run it.
    void frame() {
        updateChapterScene();
        s_canvas.fadeStep();
        s_canvas.m_layer.m_fade.apply(fadeBuffer, 4, true);
        plat::advanceManualClock(16'000);
        s_anyInput = 0;
    }
    // Frames until the step is reached (or the limit, which fails the test).
    bool runTo(int step) {
        for (int i = 0; i < kFrameLimit; ++i) {
            if (s_chapterScene.step == step) return true;
            frame();
        }
        ADD_FAILURE() << "step " << step << " not reached; stands at " << s_chapterScene.step;
        return false;
    }
    Frame received(uint16_t opcode, int count) {
        pumpUntil(server, [&] { return server.countOf(opcode) >= count; });
        const testkit::ReceivedFrame* r = server.lastOf(opcode);
        if (!r) return {};
        Frame f = r->plain;
        f[4] = f[5] = 0;
        return f;
    }

    static inline int s_resumed = 0;
    std::unique_ptr<testkit::UiSurface> surface;
    cTEXT text;
    testkit::TempDir dir;
    char savedStart[sizeof s_startDir];
    uint16_t fadeBuffer[4] = {};
    std::vector<testkit::SolidFrame> arrowSet;
};

const Frame kCommandTen = {20, 0, 0xbf, 0x10, 0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

TEST_F(ChapterSceneTest, TheOpeningRunsItsStepsAndEndsWithCommandTen) {
    ASSERT_EQ(openChapterOpening(0), 1);
    EXPECT_EQ(s_currentPanel, kPanelChapterScene);
    EXPECT_EQ(s_chapterScene.step, 1);
    EXPECT_EQ(s_chapterScene.darkness, kChapterStartDarkness);
    EXPECT_EQ(chapterSceneHidesCursor(), 1);
    EXPECT_EQ(s_spriteEffectPools[2].liveCount(), 1) << "the opening's sprite at the hero";
    EXPECT_EQ(closeCurrentPanel(), 1);
    EXPECT_EQ(s_currentPanel, kPanelChapterScene) << "nothing closes the scene from outside";
    // Step 1: the darkness falls by 50 a frame to 1600 and the 8.5 s wait runs on the clock.
    for (int i = 0; i < 40; ++i) frame();
    EXPECT_EQ(s_chapterScene.step, 1);
    EXPECT_EQ(s_chapterScene.darkness, kChapterLeastDarkness);
    EXPECT_EQ(s_fullScreenPanel, 0);
    ASSERT_TRUE(runTo(2));
    EXPECT_EQ(s_canvas.m_layer.m_fade.mode, 2) << "a fade-out started";
    ASSERT_TRUE(runTo(3));
    EXPECT_EQ(s_fullScreenPanel, 1);
    EXPECT_EQ(s_chapterScene.titleX, 400 - text.GetWidth("The Ferry") / 2);
    EXPECT_EQ(s_chapterScene.titleY, 290);
    ASSERT_TRUE(runTo(6));
    EXPECT_EQ(s_chapterScene.titleX, 142);
    EXPECT_EQ(s_chapterScene.titleY, 16);
    ASSERT_TRUE(runTo(7));
    EXPECT_EQ(s_chapterScene.pictureAlpha, 32);
    ASSERT_TRUE(runTo(8));
    EXPECT_EQ(s_chapterScene.pictureAlpha, 15) << "the wait starts at 16 and the alpha still drops once";
    EXPECT_EQ(s_chapterScene.total, 4);
    ASSERT_TRUE(runTo(9));
    EXPECT_EQ(s_chapterScene.shown, 4);
    EXPECT_EQ(chapterSceneHidesCursor(), 0) << "the arrow shows the cursor again";
    // Nothing moves on without input; a held key moves on.
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_EQ(s_chapterScene.step, 9);
    EXPECT_EQ(server.countOf(0x10bf), 0);
    updateChapterScene();
    s_anyInput = 1;
    frame();
    EXPECT_EQ(s_chapterScene.step, 10);
    ASSERT_TRUE(runTo(11));
    EXPECT_EQ(s_fullScreenPanel, 0);
    ASSERT_TRUE(runTo(0));
    EXPECT_EQ(s_currentPanel, kPanelNone);
    EXPECT_EQ(s_resumed, 1) << "the music resumes";
    EXPECT_EQ(received(0x10bf, 1), kCommandTen);
}

TEST_F(ChapterSceneTest, TypingCountsADoubleByteCharacterOnceAndStepsOverBlanks) {
    ASSERT_EQ(openChapterOpening(0), 1);
    ASSERT_TRUE(runTo(8));
    const std::vector<std::string> expected = {"a", "ab", "ab \x82\xa0", "ab \x82\xa0" "c"};
    for (size_t n = 1; n <= expected.size(); ++n) {
        ASSERT_EQ(s_chapterScene.shown, static_cast<int>(n));
        EXPECT_EQ(std::string(g_chapterManager.getTextA(0, s_chapterScene.shown)), expected[n - 1]);
        if (n == expected.size()) break;
        const uint64_t start = chapterSceneNow();
        while (s_chapterScene.shown == static_cast<int>(n) && s_chapterScene.step == 8) frame();
        EXPECT_GE(chapterSceneNow() - start, 50u);
    }
    // All shown: the pause of 1.5 s, then the arrow.
    const uint64_t shownAt = chapterSceneNow();
    ASSERT_TRUE(runTo(9));
    EXPECT_GE(chapterSceneNow() - shownAt, 1500u - 50u);
}

TEST_F(ChapterSceneTest, AnEmptyTextPausesAtOnceAndDrawsNothing) {
    ASSERT_EQ(openChapterOpening(1), 1);
    ASSERT_TRUE(runTo(8));
    EXPECT_EQ(s_chapterScene.total, 0);
    frame();
    EXPECT_NE(s_chapterScene.timer, 0u) << "the pause starts on the first typing frame";
    plat::observeDrawnText([](const plat::DrawnText& d) { g_drawnTexts.emplace_back(d.text, d.length); });
    drawChapterScene();
    for (const std::string& t : g_drawnTexts) EXPECT_EQ(t, "Quiet") << "only the title is drawn";
    ASSERT_TRUE(runTo(9));
}

TEST_F(ChapterSceneTest, TheEndingShowsItsPictureForItsSecondsOrGoesStraightToThePage) {
    // With picture 2 for 3 seconds: 13 -> 14 -> 15 (3 s) -> 16 -> 17.
    ASSERT_EQ(openChapterEnding(0, 2, 3), 1);
    EXPECT_EQ(s_chapterScene.step, 13);
    EXPECT_EQ(s_canvas.m_layer.m_fade.mode, 2);
    ASSERT_TRUE(runTo(15));
    const uint64_t shownFrom = chapterSceneNow();
    ASSERT_TRUE(runTo(16));
    EXPECT_GE(chapterSceneNow() - shownFrom, 3000u);
    EXPECT_LT(chapterSceneNow() - shownFrom, 3100u);
    ASSERT_TRUE(runTo(18));
    EXPECT_EQ(s_chapterScene.total, 5);
    ASSERT_TRUE(runTo(19));
    EXPECT_EQ(s_chapterScene.pictureAlpha, 16) << "lowered, not below 16";
    s_anyInput = 1;
    frame();
    ASSERT_TRUE(runTo(0));
    EXPECT_EQ(received(0x10bf, 1), kCommandTen);
    // Without a picture the fade-out leads to the ending page at once.
    ASSERT_EQ(openChapterEnding(1, 0, 9), 1);
    frame();
    frame();
    for (int i = 0; i < 40 && s_chapterScene.step == 13; ++i) frame();
    EXPECT_EQ(s_chapterScene.step, 17);
}

TEST_F(ChapterSceneTest, RefusalsChangeNothingAndAMissingSetIsTriedAgain) {
    s_pPlayerActor = nullptr;
    EXPECT_EQ(openChapterOpening(0), 0);
    EXPECT_EQ(s_currentPanel, kPanelNone);
    EXPECT_EQ(s_chapterScene.step, 0);
    s_pPlayerActor = &s_actors[kHeroActor];
    const std::string image = dir.file(kChapterImagePath), away = image + ".away";
    ASSERT_EQ(std::rename(image.c_str(), away.c_str()), 0);
    const int errors = s_errorCount;
    EXPECT_EQ(openChapterOpening(0), 0);
    EXPECT_EQ(openChapterEnding(0, 1, 1), 0);
    EXPECT_EQ(s_currentPanel, kPanelNone);
    EXPECT_EQ(s_chapterScene.loaded, 0);
    EXPECT_GE(s_errorCount, errors);
    ASSERT_EQ(std::rename(away.c_str(), image.c_str()), 0);
    EXPECT_EQ(openChapterEnding(0, 1, 1), 1);
    EXPECT_EQ(s_chapterScene.loaded, 1);
}

// Both scenes open as a panel does: a hero walking to a clicked target stops wanting it and
// the mouse and the hover words are let go; a refused opening leaves them alone.
TEST_F(ChapterSceneTest, OpeningEitherSceneDropsThePendingTargetAndTheHoverWords) {
    struct Case {
        const char* scene;
        int (*open)();
        bool needsActor;
    } cases[] = {
        {"opening", [] { return openChapterOpening(0); }, true},
        {"ending", [] { return openChapterEnding(0, 1, 1); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        resetPanelState();
        s_pPlayerActor = nullptr;
        paneltest::holdOpenStepWords();
        if (c.needsActor) {
            EXPECT_EQ(c.open(), 0) << "no player actor";
            EXPECT_EQ(s_hero.m_pendingTargetActor, 7) << "a refused opening drops nothing";
        }
        s_pPlayerActor = &s_actors[kHeroActor];
        ASSERT_EQ(c.open(), 1);
        ASSERT_EQ(s_currentPanel, kPanelChapterScene);
        paneltest::expectOpenStepsRan();
    }
}

TEST_F(ChapterSceneTest, UnitEventsStoreTheProgressAndOpenTheScenes) {
    installWorldNetServices();
    installCombatServices();
    nettest::deliverFrame(testkit::makeUnitEvent(78, {1, 3}));
    EXPECT_EQ(s_hero.m_chapterProgress[0], 1);
    EXPECT_EQ(s_hero.m_chapterProgress[1], 3);
    EXPECT_EQ(s_currentPanel, kPanelNone) << "a step other than 0 opens nothing";
    nettest::deliverFrame(testkit::makeUnitEvent(78, {1, 0}));
    EXPECT_EQ(s_hero.m_chapterProgress[0], 1);
    EXPECT_EQ(s_hero.m_chapterProgress[1], 0);
    EXPECT_EQ(s_currentPanel, kPanelChapterScene);
    EXPECT_EQ(s_chapterScene.chapter, 1);
    EXPECT_EQ(s_chapterScene.step, 1);
    resetPanelState();
    nettest::deliverFrame(testkit::makeUnitEvent(91, {0, 4, 7}));
    EXPECT_EQ(s_chapterScene.step, 13);
    EXPECT_EQ(s_chapterScene.endingPicture, 4);
    EXPECT_EQ(s_chapterScene.endingSeconds, 7);
}

// Nothing displaces the scene: each opener, the server's open-by-type with its lock and the
// fallen hero's menu among them, leaves it where it stood and sends nothing; the scene then
// plays to its end through the frame's panel update and tells the server (command 10).
TEST_F(ChapterSceneTest, EveryOpenerLeavesTheSceneToPlayToItsEnd) {
    installWorldNetServices();
    installCombatServices();
    installInventoryPanel();
    const auto panelFrame = [this] {
        updatePanels();
        s_canvas.fadeStep();
        s_canvas.m_layer.m_fade.apply(fadeBuffer, 4, true);
        plat::advanceManualClock(16'000);
        s_anyInput = 0;
    };
    std::vector<paneltest::Opener> rows = paneltest::panelOpeners(kHeroActor);
    rows.push_back({"unit event 78, another chapter's opening", kPanelChapterScene,
                    [] { nettest::deliverFrame(testkit::makeUnitEvent(78, {1, 0})); }, nullptr});
    rows.push_back({"unit event 91, a chapter's ending", kPanelChapterScene,
                    [] { nettest::deliverFrame(testkit::makeUnitEvent(91, {1, 0, 1})); }, nullptr});
    const testkit::StorageScript storage;
    rows.push_back({"a storage visit (the server's open)", kPanelStorage,
                    [this, &storage] {
                        testkit::openStorageVisit(server, server.lastConnection(), storage);
                        for (int i = 0; i < 5; ++i) {
                            pumpRounds(server, 2);
                            s_agent.dispatchPackets();
                        }
                    },
                    nullptr, 0x1064});
    // The trade and the second storage list as their messages open them.
    std::strcpy(place(kPartnerActor, 420, 300).m_szName, "Mira");
    rows.push_back({"a trade (the server's open)", kPanelTradeWindow,
                    [] { nettest::deliverFrame(testkit::makeTradeOpened(kPartnerActor, 3, "Mira", 4)); }, nullptr,
                    0x1052});
    rows.push_back({"a second storage list (the server's open)", kPanelStorage2,
                    [] { nettest::deliverFrame(testkit::makeStorage2Open(1, 1, std::vector<uint8_t>(12, 0))); },
                    nullptr, 0x107d});
    // The option editor's question, still up when the scene took the editor's place, and the
    // item-service results that show the bag again: the answer and the results leave the scene.
    constexpr uint16_t kTool = 300, kSword = 301;
    testkit::putItemTemplate(kTool, {.id = kTool, .name = "Tool", .itemClass = 43, .kind = 40, .jobMask = 0xFFFFFFFF});
    testkit::putItemTemplate(kSword,
                             {.id = kSword, .name = "Sword", .itemClass = 20, .fixedOption = 1, .jobMask = 0xFFFFFFFF});
    testkit::putOptionRecord({.index = 10, .code = 7, .minA = 1, .maxA = 9, .name = "Opt10", .levelAdd = 10});
    const auto carryToolAndSword = [] {
        *s_hero.getItem(0, 0, 1) = testkit::makeItem(testkit::itemOf(kTool));
        testkit::ItemSpec sword = testkit::itemOf(kSword);
        sword.flags = 0x2;
        sword.options[0] = {10, 3, 0};
        *s_hero.getItem(5, 0, 1) = testkit::makeItem(sword);
    };
    for (const int answer : {kOptionEditorCopyAnswer, kOptionEditorTakeOutAnswer}) {
        rows.push_back({"the option editor's answer " + std::to_string(answer), kPanelNone,
                        [answer] { runSceneAnswer(answer); }, nullptr, 0,
                        [carryToolAndSword, answer] {
                            carryToolAndSword();
                            nettest::deliverFrame(
                                testkit::makeUnitEvent(232, {0, 5, answer == kOptionEditorCopyAnswer ? 0u : 1u}));
                            ASSERT_EQ(s_currentPanel, kPanelOptionEditor);
                        }});
    }
    for (const uint16_t code : {137, 139, 140}) {
        rows.push_back({"item-service result " + std::to_string(code), kPanelInventory,
                        [code] { nettest::deliverFrame(testkit::makeItemServiceResult(code, 0, 5)); },
                        [] { s_messageBox.close(); }, 0, carryToolAndSword});
    }
    // The item-service panels the server opens by unit event: the option editor (232) on the
    // tool and the sword, the option remover (37) on a remover and the sword, the marked list
    // (34) on a marked item, the piece combiner (35) on the pieces of a set.
    constexpr uint16_t kRemover = 302, kPiece = 303, kGem = 304;
    testkit::putItemTemplate(kRemover,
                             {.id = kRemover, .name = "Remover", .itemClass = 43, .kind = 213, .jobMask = 0xFFFFFFFF});
    testkit::putItemTemplate(kPiece, {.id = kPiece, .name = "Piece", .itemClass = 43, .kind = 211, .jobMask = 0xFFFFFFFF});
    testkit::putItemTemplate(kGem, {.id = kGem, .name = "Gem", .itemClass = 50, .jobMask = 0xFFFFFFFF});
    const std::vector<testkit::Bytes> pieces = {
        testkit::pieceRecord({}),
        testkit::pieceRecord({.number = 1, .countWord = 2, .image = testkit::itemOf(kGem), .prices = {5}})};
    allocateItemPieceRecords(static_cast<int>(pieces.size()));
    for (size_t i = 0; i < pieces.size(); ++i)
        std::memcpy(g_itemPieceRecords.data() + i * kItemPieceRecordSize, pieces[i].data(), kItemPieceRecordSize);
    g_itemPieceTable.rebuildIndex();
    rows.push_back({"unit event 232, the option editor", kPanelOptionEditor,
                    [] { nettest::deliverFrame(testkit::makeUnitEvent(232, {0, 5, 0})); }, nullptr, 0,
                    carryToolAndSword});
    rows.push_back({"unit event 37, the option remover", kPanelOptionRemover,
                    [] { nettest::deliverFrame(testkit::makeUnitEvent(37, {2, 5})); }, nullptr, 0,
                    [carryToolAndSword] {
                        carryToolAndSword();
                        *s_hero.getItem(2, 0, 1) = testkit::makeItem(testkit::itemOf(kRemover));
                    }});
    rows.push_back({"unit event 34, the marked list", kPanelMarkedItemList,
                    [] { nettest::deliverFrame(testkit::makeUnitEvent(34, {9})); }, nullptr, 0,
                    [] { *s_hero.getItem(3, 0, 1) = testkit::makeItem(testkit::markedItemOf(kGem)); }});
    rows.push_back({"unit event 35, the piece combiner", kPanelPieceCombiner,
                    [] { nettest::deliverFrame(testkit::makeUnitEvent(35, {9})); }, nullptr, 0,
                    [] {
                        *s_hero.getItem(6, 0, 1) = testkit::makeItem(testkit::pieceItemOf(kPiece, 1, 0));
                        *s_hero.getItem(7, 0, 1) = testkit::makeItem(testkit::pieceItemOf(kPiece, 1, 1));
                    }});
    // An NPC's shop (0x115F) and a visit to a player's shop (its contents), as their messages
    // open them.
    testkit::NpcShopWriter shop;
    shop.rows = {testkit::shopItem(kGem, 1, 100)};
    rows.push_back({"an NPC's shop (0x115F)", kPanelNpcShop, [shop] { nettest::deliverFrame(testkit::makeNpcShop(shop)); },
                    nullptr});
    testkit::PersonalShopContentsWriter visit;
    visit.shopId = 3;
    visit.owner = "Mira";
    rows.push_back({"a visit to a player's shop", kPanelPersonalShop,
                    [visit] { nettest::deliverFrame(testkit::makePersonalShopContents(visit)); }, nullptr});
    // The keys the bar reads in the frame's panel update: F1 help (on the help text the start
    // loads), H the guide (on its two sprite sets).
    static char helpText[] = "Help";
    g_helpText = helpText;
    for (const char* set : {"data/interface/game/Integrated_Guide.sd", "data/interface/game/guide_screenshot.sd"})
        testkit::writeDataFile(dir.path(), set, testkit::solidSpriteSet(4, {{8, 8}}, 0x0210));
    const auto pressKey = [](int key) {
        s_keyPressed[key] = 1;
        updatePanels();
        s_keyPressed[key] = 0;
    };
    rows.push_back({"F1, help", kPanelHelp, [pressKey] { pressKey(kKeyF1); }, nullptr});
    rows.push_back({"H, the guide", kPanelGuideWindow, [pressKey] { pressKey(kKeyH); }, nullptr});
    // The status window, by the server's open-by-type, on its layouts and sprite set (read
    // from the current folder).
    ASSERT_TRUE(testkit::writeDemoStatusFiles(dir.path()));
    testkit::writeDataFile(dir.path(), kStatusSpritePath, testkit::solidSpriteSet(testkit::kStatusFrameCount, {{4, 4}}, 0x0210));
    const testkit::ScopedCurrentDir inGameFolder(dir.path());
    setUpIntegratedStatus(&text);
    rows.push_back({"event 0xf4 type 2, the status window", kPanelIntegratedStatus,
                    [] { nettest::deliverFrame(testkit::makeOpenPanelByType({kPanelIntegratedStatus, 0, 1})); },
                    nullptr});
    // The item menu's entries: the world map (2) on the world's files, and a book's reader (65)
    // on the book in the slot the menu is about.
    std::vector<testkit::SolidFrame> mapFrames(80, testkit::SolidFrame{4, 4, 0});
    ASSERT_TRUE(testkit::loadSolidSprite(s_worldMapSprite, dir.file("worldMap.sd"), mapFrames));
    testkit::writeWorldMapFiles(dir.path(), {{.id = 0, .map = 1, .code = "Tow", .x0 = 10, .y0 = 10, .x1 = 101, .y1 = 101}},
                                {}, {});
    testkit::writeWorldMapConfigFile(dir.path(), testkit::demoWorldMapConfig());
    rows.push_back({"the item menu's world map", kPanelWorldMap, [] { runPopupMenuChoice(2); }, nullptr});
    constexpr uint16_t kBook = 305;
    testkit::putItemTemplate(kBook, {.id = kBook, .name = "Book", .itemClass = 43, .kind = kBookItemKind, .jobMask = 0xFFFFFFFF});
    rows.push_back({"the item menu's book reader", kPanelBookReader, [] { runPopupMenuChoice(65); }, nullptr, 0,
                    [] {
                        *s_hero.getItem(8, 0, 1) = testkit::makeItem(testkit::itemOf(kBook));
                        s_sceneContext.menuSlot = 8;
                    }});
    // Command 10 among the requests of the general command 0x10bf the rows' closes send too.
    const auto tens = [this] {
        int n = 0;
        for (const testkit::ReceivedFrame& f : server.received())
            if (f.opcode == 0x10bf && f.plain.size() > 6 && f.plain[6] == kChapterCommand) ++n;
        return n;
    };
    for (const paneltest::Opener& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.before) row.before();
        row.open();
        EXPECT_EQ(s_currentPanel, row.id) << "with nothing refusing, the row opens its panel";
        if (row.undo) row.undo();
        paneltest::closeAnyPanel();
        if (row.id == kPanelChapterScene) resetPanelState();
        ASSERT_EQ(s_currentPanel, kPanelNone);

        if (row.before) row.before();
        nettest::deliverFrame(testkit::makeUnitEvent(78, {0, 0}));
        ASSERT_EQ(s_currentPanel, kPanelChapterScene);
        for (int i = 0; i < 3; ++i) panelFrame();
        const ChapterScene before = s_chapterScene;
        pumpRounds(server, 3);
        const size_t sent = server.received().size();
        const int answers = row.refusalAnswer ? server.countOf(row.refusalAnswer) : 0;
        const int tensBefore = tens();
        row.open();
        EXPECT_EQ(s_currentPanel, kPanelChapterScene);
        EXPECT_EQ(s_chapterScene.chapter, before.chapter);
        EXPECT_EQ(s_chapterScene.step, before.step);
        EXPECT_EQ(s_chapterScene.timer, before.timer);
        EXPECT_EQ(s_panelInputLock, 0) << "no lock stands over the scene";
        pumpRounds(server, 3);
        if (row.refusalAnswer) {
            EXPECT_EQ(server.countOf(row.refusalAnswer), answers + 1) << "the server's session was left open";
            EXPECT_EQ(server.received().size(), sent + 1) << "the refused opening sent more than its close";
        } else {
            EXPECT_EQ(server.received().size(), sent) << "the refused opening sent something";
        }
        for (int i = 0; i < kFrameLimit && s_chapterScene.step != 0; ++i) {
            if (s_chapterScene.step == 9) s_anyInput = 1;
            panelFrame();
        }
        ASSERT_EQ(s_chapterScene.step, 0) << "the scene did not play to its end";
        EXPECT_EQ(s_currentPanel, kPanelNone);
        if (row.undo) row.undo();
        EXPECT_TRUE(pumpUntil(server, [&] { return tens() == tensBefore + 1; })) << "no command 10";
        EXPECT_EQ(received(0x10bf, 1), kCommandTen);
    }
}

// On 1219 x 897 the picture is scaled to 152 %, the text starts at x 287 and the arrow stands
// at (1063, 814); a chapter past the table draws no title, text or chapter frame.
TEST_F(ChapterSceneTest, LargeLayoutPlacesAndAChapterPastTheTable) {
    surface.reset();
    surface = std::make_unique<testkit::UiSurface>(1219, 897);
    testkit::useCellFontSlots();
    text.SetFont(0, 1);
    s_screenWidth = 1219;
    s_screenHeight = 897;
    ASSERT_TRUE(testkit::loadSolidSprite(s_chapterSprite, dir.file("arrow.sd"), arrowSet));
    s_chapterScene.loaded = 1;
    ASSERT_TRUE(s_chapterImage.Load(dir.file("data/interface/game/main_quest_image_japan.sad").c_str(), 1));
    ASSERT_EQ(openChapterOpening(0), 1);
    ASSERT_TRUE(runTo(9));
    plat::observeDrawnText([](const plat::DrawnText& d) {
        g_drawn.push_back(d);
        g_drawnTexts.emplace_back(d.text, d.length);
    });
    drawChapterScene();
    bool typed = false;
    for (size_t i = 0; i < g_drawn.size(); ++i)
        if (const plat::DrawnText& d = g_drawn[i]; g_drawnTexts[i].find('a') == 0) {
            typed = true;
            EXPECT_EQ(d.left, 287);
            EXPECT_EQ(d.top, 97);
        }
    EXPECT_TRUE(typed);
    // (The overlay, one pixel at the arrow's corner, blends that pixel; the next one is the arrow's.)
    const uint16_t arrow = surface->at(1065, 816);
    EXPECT_EQ(surface->at(1062, 816), 0) << "nothing left of the arrow";
    EXPECT_TRUE(arrow == kArrowA || arrow == kArrowB) << arrow;
    // The picture, 40 x 30 scaled by 152 %, reaches x 60 but not 61.
    EXPECT_NE(surface->at(59, 44), 0);
    EXPECT_EQ(surface->at(62, 44), 0);
    // Chapter 5 of a table of 2: no title, no text, no header frame, no error.
    plat::observeDrawnText(nullptr);
    resetPanelState();
    const int errors = s_errorCount;
    ASSERT_EQ(openChapterOpening(5), 1);
    s_chapterScene.step = 9;
    s_chapterScene.shown = 3;
    g_drawn.clear();
    plat::observeDrawnText([](const plat::DrawnText& d) { g_drawn.push_back(d); });
    surface->clear();
    drawChapterScene();
    EXPECT_TRUE(g_drawn.empty());
    EXPECT_EQ(s_errorCount, errors);
    EXPECT_EQ(surface->at(59, 44), 0) << "no chapter picture";
}

}  // namespace
