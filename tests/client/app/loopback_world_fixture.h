#pragma once
// The client's real frames against the demo world on loopback: the in-game state reset, the
// world's services and the in-game scene's handlers installed, Wanderer's harbour written as
// a 40 x 40 map (or the test's own, from `harbour()`), the test server serving `world` (a
// test changes `world` in its constructor, before the server takes it) and the screen's back
// buffer as the render target. A test resets its own state before this SetUp, installs its
// own services after it, and ends its own before this TearDown.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "client/app/in_game_scene.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/field_map.h"
#include "client/hero/hero.h"
#include "client/hero/net_links.h"
#include "client/net/messages/combat_services.h"
#include "client/net/messages/world_messages.h"
#include "engine/render/render_target.h"
#include "testkit/map_writer.h"
#include "testkit/test_server.h"
#include "tests/client/app/front_end_fixture.h"
#include "tests/client/app/thread_gate.h"

namespace frontend {

class LoopbackWorldTest : public FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        resetWorld();
        installWorldNetServices();
        registerInGameSceneHandlers();
        s_netServices.messageText = messageText;
        std::snprintf(s_gameServerHost, sizeof s_gameServerHost, "127.0.0.1");
        // Wanderer's last map is the harbour.
        std::snprintf(s_characterName, sizeof s_characterName, "Wanderer");
        std::snprintf(s_scenarioTitle, sizeof s_scenarioTitle, "Dusk Vale");
        testkit::writeMapFileAt(dir.path(), "Dusk Vale", "[1]Oldharbor.rmd", harbour());
        testkit::makeMapSetFolders(dir.path(), "Grassland");  // the map's set (0) has no images
        s_loginKey = world.loginKey;
        testkit::serveDemoWorld(server, world);
        s_gameServerPort = server.port();
        // The view the relevance box grows from is the screen's back buffer.
        backBuffer.assign(static_cast<size_t>(s_screenWidth) * s_screenHeight, 0);
        ASSERT_EQ(setRenderTarget(backBuffer.data(), s_screenWidth, s_screenHeight), 1);
    }
    void TearDown() override {
        gate.release();
        resetWorld();  // the map thread joined, the hook let go
        gateHeld() = nullptr;
        resetCombatServices();
        resetRenderer();
        FrontEndTest::TearDown();
    }
    virtual testkit::MapFile harbour() const {
        testkit::MapFile map;
        map.width = map.height = 40;
        map.name = "Oldharbor";
        return map;
    }
    static void resetWorld() {
        resetInGameScene();
        resetField();
        resetActorTable();
        resetActorManager();
        resetHero();
        resetWorldMessageState();
    }

    // The map-loading thread held at its first step until enterToPlay lets it go.
    void holdMapLoading() {
        gateHeld() = &gate;
        s_mapLoadThreadHook = [] { gateHeld()->hold(); };
    }
    // From world entry into the play frames on the harbour, through a held map load.
    void enterToPlay() {
        at(kModeWorldEntry, kPhaseEnter);
        ASSERT_TRUE(framesUntil(server, [&] { return gate.hasReached(); }));
        gate.release();
        joinMapLoadThread();
        ASSERT_TRUE(framesUntil(server, [] { return s_gameModeState.phase == kPhaseRun; }));
        ASSERT_NE(s_pPlayerActor, nullptr);
    }

    ThreadGate gate;
    std::vector<uint16_t> backBuffer;
    testkit::TestServer server;

private:
    static ThreadGate*& gateHeld() {
        static ThreadGate* held = nullptr;
        return held;
    }
};

}  // namespace frontend
