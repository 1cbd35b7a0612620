// Whole in-game frames held by a hash of their back buffer, so that work on the draw's speed
// can show that every picture stays the same to the pixel: the frame benchmark's scene, the
// same map at half size, the body tones, weapon glows, fading afterimages and a transformed
// body, and the HUD with a panel open (the demo data set's map after a join is held beside
// the data builder's tests). Each frame goes through the play update and the scene's draw as
// the game runs them, on the manual clock.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "client/app/game_mode.h"
#include "client/app/in_game_scene.h"
#include "client/app/scene_utils.h"
#include "client/data/sprite_registry.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/field_map.h"
#include "client/field/open_panel.h"
#include "client/field/view_globals.h"
#include "client/hud/chat_pane.h"
#include "client/hud/hud_bar.h"
#include "client/panels/panel_manager.h"
#include "client/state/game_mode_state.h"
#include "engine/display/canvas.h"
#include "engine/render/render_target.h"
#include "engine/render/wide_moves.h"
#include "engine/sprite/sprite.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "testkit/in_game_frame_scene.h"
#include "testkit/ui_sprites.h"
#include "testkit/ui_surface.h"

namespace {

using testkit::InGameFrameScene;

class FrameHash : public ::testing::Test {
protected:
    void SetUp() override {
        plat::setHeadless(true);
        plat::useManualClock(1'000'000);
        resetAll();
    }
    void TearDown() override {
        resetAll();
        releaseInterface();
        setRenderTarget(nullptr, 0, 0);
        setWideMoves(wideMovesAvailable());
        plat::useSystemClock();
    }
    // What the HUD case loads beside the scene.
    static void releaseInterface() {
        s_interfaceSprite.Release();
        s_interface2Sprite.Release();
        testkit::resetUiState();
    }
    static void resetAll() {
        resetPanelState();
        resetHud();
        resetInGameScene();
        resetGameModes();
        resetCanvas();
        resetActorTable();
        resetActorManager();
        resetViewGlobals();
        resetSpriteRegistry();
        s_field.objects.release();
        resetField();
        // What an earlier join leaves in the HUD: the map title banner sliding across the top,
        // and the chat pane with its scroll bar.
        resetSceneUtils();
        resetChatPane();
        s_pPlayerActor = nullptr;
    }
    // The play update and the draw, `frames` times, a frame of the manual clock apart.
    static void play(int frames) {
        for (int i = 0; i < frames; ++i) {
            plat::advanceManualClock(16'000);
            testkit::playInGameFrame();
        }
    }
};

TEST_F(FrameHash, EveryFrameOfTheSetKeepsItsPicture) {
    struct Case {
        const char* what;
        uint32_t mapFlags;
        std::function<void(InGameFrameScene&)> change;  // after the scene is set up
        uint64_t hash;
    };
    const Case cases[] = {
        {"the frame benchmark's scene", 0, nullptr, 0xd71c5a60e451f560ull},
        {"the same map at half size", kMapFlagHalfSize, nullptr, 0xed2df40f172a8198ull},
        {"body tones, weapon glows and a transformed body", 0,
         [](InGameFrameScene&) {
             // The player's neighbours take each tone in turn; their tones pulse with the frame.
             const int p = InGameFrameScene::kActors / 2 + 10;
             s_actors[p - 1].m_wDisplayGrade = 4;
             s_actors[p + 1].m_dwStatus[0] = 0x80000000u;
             s_actors[p - 2].m_dwStatus[1] = 0x1;
             s_actors[p + 2].m_wBlink = 60;
             s_actors[p - 3].m_dwFlags = 0x2;
             s_actors[p + 3].m_dwFlags = 0x1;
             s_actors[p - 4].m_dwStatus[0] = 0x80;
             s_actors[p + 4].m_dwStatus[0] = 0x40100;
             for (int i = 0; i < 8; ++i) s_actors[p - 20 + i].m_wLookEffect = static_cast<uint16_t>(1 + i * 5);
             s_actors[p + 20].m_bTransformed = 1;
         },
         0xb95a36d47db0d7c2ull},
        {"fading afterimages", 0,
         [](InGameFrameScene&) {
             // As a knock-back leaves them: the fading mode, the images a step apart, losing a
             // life a tick.
             const int p = InGameFrameScene::kActors / 2 + 10;
             for (int i = -3; i <= 3; ++i) {
                 cACTOR& a = s_actors[p + i];
                 a.m_bAfterimageMode = 1;
                 a.m_bAfterimageCount = 3;
                 a.m_bAfterimageFade = 1;
                 for (int k = 0; k < 3; ++k)
                     a.addAfterimage(k, {a.m_iX - 12 * (k + 1), a.m_iY + 6 * (k + 1)}, a.m_iAction, a.m_iDirection,
                                     a.m_iFrame, 32 - 6 * k);
             }
         },
         0xcd9cc4443c7a730bull},
        {"the HUD with the inventory open", 0,
         [](InGameFrameScene& scene) {
             // Every interface frame one solid block of its own colour.
             std::vector<testkit::SolidFrame> frames;
             for (int i = 0; i < 600; ++i)
                 frames.push_back({8 + i % 24, 6 + i % 18, static_cast<uint16_t>(0x0421 * (i % 31) + i)});
             ASSERT_EQ(testkit::loadSolidSprite(s_interfaceSprite, scene.dir.file("i1.sd"), frames), 1);
             ASSERT_EQ(testkit::loadSolidSprite(s_interface2Sprite, scene.dir.file("i2.sd"), frames), 1);
             testkit::useCellFontSlots();
             ASSERT_EQ(openPanel(kPanelInventory), 1);
         },
         0xa5797460f563e826ull},
    };
    // Both forms of the copy loops draw each frame, where the processor has the wide one; each
    // pass starts as the first did, on the same clock and without the HUD case's sprites. The
    // scene sets the renderer up afresh, which picks the processor's form, so the form under
    // test is chosen after it.
    for (const bool wide : {false, true}) {
        if (wide && !wideMovesAvailable()) continue;
        SCOPED_TRACE(wide ? "32-byte moves" : "16-byte moves");
        plat::useManualClock(1'000'000);
        releaseInterface();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            resetAll();
            InGameFrameScene scene(c.mapFlags);
            ASSERT_EQ(scene.error, nullptr) << scene.error;
            if (c.change) c.change(scene);
            ASSERT_TRUE(setWideMoves(wide));
            play(6);
            EXPECT_EQ(testkit::pictureHash(scene.screen), c.hash);
            setRenderTarget(nullptr, 0, 0);
        }
    }
}

}  // namespace
