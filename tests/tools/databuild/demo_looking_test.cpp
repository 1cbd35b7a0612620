// Looking is free: a demo character joins the demo world through the real frame, then the
// pointer sweeps the whole screen, one point a frame (the frame's update with its tooltip
// step, then the scene's draw), over every surface that shows tooltips or hover: the world
// with its actors and items, the bottom bar and the minimap with no panel open, every panel
// the panel registry opens without arguments (as the toolbar opens them; the skill window's
// own page among them: the demo hero learns no skill of its paired job, so the other page's
// tooltip is held by SkillWindowTest.TheOtherTabListsThePairedJobAndItsTooltipRestoresTheJob).
// No press is made during a sweep. The digest of the hero, the party,
// the guild, the open panel and the holds (testkit::lookDigest) is the same before and after
// each sweep, and the server received nothing but the look-ups (testkit::lookSends).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "client/app/in_game_scene.h"
#include "client/app/play_frame.h"
#include "client/app/target_action.h"
#include "client/app/world_entry.h"
#include "client/data/item_file.h"
#include "client/data/item_model.h"
#include "client/data/sprite_registry.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/field_map.h"
#include "client/field/field_net_links.h"
#include "client/field/field_objects.h"
#include "client/field/hover_state.h"
#include "client/field/open_panel.h"
#include "client/field/view_globals.h"
#include "client/hero/hero.h"
#include "client/hero/net_links.h"
#include "client/hud/count_popup.h"
#include "client/hud/drop_clean_window.h"
#include "client/hud/ground_items.h"
#include "client/hud/hud_bar.h"
#include "client/hud/minimap.h"
#include "client/hud/status_detail_pages.h"
#include "client/hud/status_title_page.h"
#include "client/net/messages/world_messages.h"
#include "client/panels/inventory_items.h"
#include "client/panels/inventory_panel.h"
#include "client/panels/mini_pet_tab.h"
#include "client/panels/panel_manager.h"
#include "client/panels/skill_window.h"
#include "client/state/game_mode_state.h"
#include "client/state/map_load_status.h"
#include "client/state/scene_context.h"
#include "engine/render/render_target.h"
#include "engine/sprite/sprite.h"
#include "platform/clock.h"
#include "testkit/look_digest.h"
#include "testkit/ui_surface.h"
#include "tests/client/app/front_end_fixture.h"
#include "tests/tools/databuild/demo_world_fixture.h"

namespace {

constexpr int kSweepStepX = 16, kSweepStepY = 16;

class DemoLooking : public demotest::DemoWorldTest {
protected:
    void SetUp() override {
        DemoWorldTest::SetUp();
        if (HasFatalFailure()) return;
        // What the start-up installs for play: the panel manager with the panels it registers,
        // the inventory with its items and pet tab, the popups, the minimap, the ground items
        // and the status window's pages.
        installPanelManager();
        installInventoryPanel();
        installInventoryItems();
        installMiniPetTab();
        installCountPopupHooks();
        installDropCleanHooks();
        installGroundItemHooks();
        installPanelTargetSteps();
        installMinimapHooks();
        installStatusTitlePage();
        installStatusDetailPages();
    }
    // One frame as the game runs it with the pointer at (x, y) and no button: the frame's
    // update, its tooltip step and the play update, then the scene's draw.
    void lookAt(int x, int y) {
        s_mousePos = {x, y};
        s_leftPressed = s_leftDown = s_rightPressed = s_rightDown = 0;
        frame();
        drawInGameScene();
    }
    // The whole screen, row by row, then the pointer back where the sweep began. Counts the
    // frames in which a tooltip or hover word was up.
    int sweep() {
        int hovered = 0;
        for (int y = 0; y < s_screenHeight; y += kSweepStepY)
            for (int x = 0; x < s_screenWidth; x += kSweepStepX) {
                lookAt(x, y);
                hovered += s_hoveredActor != 0xffff || s_hoveredGroundItem != 0xffff ||
                           s_hoveredSkillSlot < kHeroSkillSlots || s_hoveredInventorySlot != 0xffff;
            }
        lookAt(0, 0);
        return hovered;
    }
};

TEST_F(DemoLooking, SweepingThePointerOverEverySurfaceChangesNothingAndSendsNothing) {
    const testkit::DemoCharacter& who = world.characters[1];
    std::snprintf(s_gameServerHost, sizeof s_gameServerHost, "127.0.0.1");
    std::snprintf(s_characterName, sizeof s_characterName, "%s", who.name.c_str());
    s_loginKey = world.loginKey;
    testkit::TestServer server;
    testkit::serveDemoWorld(server, world);
    s_gameServerPort = server.port();
    std::vector<uint16_t> screen(static_cast<size_t>(s_screenWidth) * s_screenHeight, 0);
    setRenderTarget(screen.data(), s_screenWidth, s_screenHeight);
    at(kModeWorldEntry, kPhaseEnter);
    ASSERT_TRUE(framesUntil(server, [] { return s_gameModeState.currentMode == kModeInGame && s_joinStep == kJoinDone; }));
    ASSERT_TRUE(framesUntil(server, [] { return s_gameModeState.phase == kPhaseRun; }));
    ASSERT_NE(s_pPlayerActor, nullptr);
    pumpRounds(server, 20);
    s_agent.dispatchPackets();

    struct Surface {
        std::string name;
        std::function<void()> open;
    };
    std::vector<Surface> surfaces{{"the world, the bottom bar and the minimap", [] {}}};
    for (int id = 1; id < kPanelCount; ++id)
        if (panelEntryPoints(id).open)
            surfaces.push_back({"panel " + std::to_string(id), [id] { panelEntryPoints(id).open(); }});

    int hoveredFrames = 0;
    std::string opened;
    for (const Surface& s : surfaces) {
        SCOPED_TRACE(s.name);
        closeCurrentPanel();
        lookAt(0, 0);
        s.open();
        // What the opening asked for comes in before the look starts.
        for (int i = 0; i < 4; ++i) {
            pumpRounds(server, 3);
            lookAt(0, 0);
        }
        if (s_currentPanel != kPanelNone) opened += " " + std::to_string(s_currentPanel);
        const uint64_t before = testkit::lookDigest();
        const size_t sentBefore = server.received().size();
        hoveredFrames += sweep();
        pumpRounds(server, 3);
        EXPECT_EQ(testkit::lookDigest(), before);
        for (const uint16_t op : testkit::lookSends(server, sentBefore)) ADD_FAILURE() << "sent 0x" << std::hex << op;
    }
    std::printf("looking: %zu surfaces swept (panels open:%s), %d frames with something hovered\n", surfaces.size(),
                opened.c_str(), hoveredFrames);
    EXPECT_GT(hoveredFrames, 0);
}

}  // namespace
