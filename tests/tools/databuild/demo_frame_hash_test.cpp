// A whole in-game frame of the demo data set held by a hash of its back buffer, beside the
// frames of tests/client/app/frame_hash_test.cpp: a demo character (one that keeps no guild
// companion, whose frames would come after the belongings) joins the demo world from world entry through the real frame (the map thread loads the map the welcome
// names, the world's join messages go through the dispatch), then plays on the manual clock.
// Work on the draw's speed must leave this picture the same to the pixel.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "client/app/in_game_scene.h"
#include "client/app/world_entry.h"
#include "client/data/item_file.h"
#include "client/data/item_model.h"
#include "client/data/sprite_registry.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/field_map.h"
#include "client/field/field_net_links.h"
#include "client/field/field_objects.h"
#include "client/field/view_globals.h"
#include "client/hero/hero.h"
#include "client/hero/net_links.h"
#include "client/hud/hud_bar.h"
#include "client/net/messages/world_messages.h"
#include "client/state/game_mode_state.h"
#include "client/state/map_load_status.h"
#include "client/state/scene_context.h"
#include "engine/render/render_target.h"
#include "platform/clock.h"
#include "testkit/in_game_frame_scene.h"
#include "testkit/ui_surface.h"
#include "tests/client/app/front_end_fixture.h"
#include "tests/tools/databuild/demo_world_fixture.h"

namespace {

class DemoFrameHash : public demotest::DemoWorldTest {};

TEST_F(DemoFrameHash, TheDemoMapJoinedKeepsItsPicture) {
    const testkit::DemoCharacter& who = world.characters[1];
    ASSERT_NE(who.name, world.guildKeeper);
    std::snprintf(s_gameServerHost, sizeof s_gameServerHost, "127.0.0.1");
    std::snprintf(s_characterName, sizeof s_characterName, "%s", who.name.c_str());
    s_loginKey = world.loginKey;
    testkit::TestServer server;
    testkit::serveDemoWorld(server, world);
    s_gameServerPort = server.port();
    std::vector<uint16_t> screen(static_cast<size_t>(s_screenWidth) * s_screenHeight, 0);
    setRenderTarget(screen.data(), s_screenWidth, s_screenHeight);

    // From world entry until the world has said the join is complete; the fade into the map
    // has not started, so no frame of play has run.
    at(kModeWorldEntry, kPhaseEnter);
    bool equipped = false;
    const auto sawEquipment = [&] { equipped |= s_agent.m_receivedThisPass[0x1143 - kFirstHandledOpcode] != 0; };
    ASSERT_TRUE(framesUntil(server, [&] {
        sawEquipment();
        return s_gameModeState.currentMode == kModeInGame && s_joinStep == kJoinDone;
    }));
    // The world sends the hero's belongings right after: all of them are in before play.
    if (!equipped) {
        ASSERT_TRUE(pumpUntil(server, [&] {
            s_agent.dispatchPackets();
            sawEquipment();
            return equipped;
        }));
    }
    ASSERT_TRUE(framesUntil(server, [] { return s_gameModeState.phase == kPhaseRun; }));
    ASSERT_NE(s_pPlayerActor, nullptr);
    EXPECT_GT(s_field.width, 0);

    // Play on the manual clock; nothing more is read from the world.
    for (int i = 0; i < 6; ++i) {
        plat::advanceManualClock(16'000);
        testkit::playInGameFrame();
    }
    long drawn = 0;
    for (uint16_t p : screen) drawn += p != 0;
    EXPECT_GT(drawn, static_cast<long>(screen.size() / 2));
    EXPECT_EQ(testkit::pictureHash(screen), 0x6f4c085ee6165e64ull);
}

}  // namespace
