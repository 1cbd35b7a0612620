// Every way the client ends that comes while the map-loading thread still reads the map: the
// shutdown waits for the thread before it releases the arenas and the field it writes.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "client/app/in_game_scene.h"
#include "client/app/startup.h"
#include "client/field/combat_services_install.h"
#include "client/net/net_services.h"
#include "client/state/game_mode_state.h"
#include "client/state/map_load_status.h"
#include "engine/core/error_box.h"
#include "platform/window.h"
#include "testkit/unit_event_writers.h"
#include "tests/client/app/loopback_world_fixture.h"

namespace frontend {
namespace {

enum class ExitRoad { ServerEndsSession, ErrorBox, WindowDestroyed };

struct ExitRoadRow {
    const char* name;
    ExitRoad road;
};

void PrintTo(const ExitRoadRow& row, std::ostream* out) { *out << row.name; }

const ExitRoadRow kExitRoads[] = {
    {"ServerEndsTheSession", ExitRoad::ServerEndsSession},
    {"AnErrorBoxFailsTheFramesCheck", ExitRoad::ErrorBox},
    {"TheWindowIsDestroyed", ExitRoad::WindowDestroyed},
};

class ClientExit : public LoopbackWorldTest, public ::testing::WithParamInterface<ExitRoadRow> {
protected:
    void SetUp() override {
        LoopbackWorldTest::SetUp();
        // As the start-up installs them: the unit events, and the quit they may ask for.
        installCombatServices();
        s_netServices.shutdownClient = shutdownClient;
    }
    void TearDown() override {
        // The shutdown ended the run and let the arenas go; the next test starts its own.
        resetGameModeState();
        resetErrorBox();
        s_netServices.shutdownClient = nullptr;
        LoopbackWorldTest::TearDown();
    }
    // What the server or the player does while the map loads; the message loop then ends.
    void begin(ExitRoad road) {
        switch (road) {
            case ExitRoad::ServerEndsSession:
                // Unit event 119: the join takes no message while the thread fills the field,
                // so the end waits in the queue; once the load has reported the player is
                // told, and the quit waits for the next idle frame.
                server.send(server.lastConnection(), testkit::makeUnitEvent(119, {}));
                settle(server, 10);
                EXPECT_EQ(s_quitPending, 0);
                break;
            case ExitRoad::ErrorBox:
                // The next frame's error check fails, and the loop ends.
                showErrorMessage("Error", "a box shown while the map loads");
                break;
            case ExitRoad::WindowDestroyed:
                // Its quit message ends the loop.
                EXPECT_EQ(mainWindowProc(0, plat::kMsgDestroy, 0, 0), 0);
                break;
        }
    }
};

TEST_P(ClientExit, WaitsForTheMapLoadBeforeItReleasesWhatTheLoadWrites) {
    holdMapLoading();
    at(kModeWorldEntry, kPhaseEnter);
    ASSERT_TRUE(framesUntil(server, [&] { return gate.hasReached(); }));
    ASSERT_EQ(s_joinStep, kJoinLoadingMap);
    ASSERT_NO_FATAL_FAILURE(begin(GetParam().road));
    // From here the thread may go on at any moment, before the shutdown or during it.
    gate.release();
    runMessageLoop(0);
    EXPECT_EQ(s_running, 0);
    EXPECT_EQ(s_mapLoadThread.m_hThread, nullptr) << "the shutdown returned with the map thread still running";
    EXPECT_NE(s_mapLoadStatus.load(), kMapLoadRunning) << "the arenas went while the map was still loading";
}

INSTANTIATE_TEST_SUITE_P(EveryWayOut, ClientExit, ::testing::ValuesIn(kExitRoads),
                         [](const ::testing::TestParamInfo<ExitRoadRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace frontend
