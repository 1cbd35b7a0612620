// The field's messages on loopback: the test server sends a field countdown and a timed
// notice to a client that has entered the demo harbour, and the client's real frame shows
// the centre notice and starts the countdown bar. Manual clock.
#include <cstring>
#include <string>
#include <vector>

#include "client/app/in_game_scene.h"
#include "client/field/actor.h"
#include "client/field/center_notice.h"
#include "client/field/combat_services_install.h"
#include "client/field/countdown.h"
#include "client/field/field_map.h"
#include "client/hero/hero.h"
#include "client/hero/net_links.h"
#include "client/net/messages/combat_services.h"
#include "client/net/messages/world_messages.h"
#include "engine/render/render_target.h"
#include "testkit/map_writer.h"
#include "testkit/test_server_field_events.h"
#include "tests/client/app/loopback_world_fixture.h"

namespace {

// Checks that two server messages end as the right text in the centre notice, the first also as a
// running bar. The test enters the world, sends a countdown and then a timed notice on the same
// connection, and runs frames after each until the notice changes. Both write to the same notice,
// so the second wait has to tell the new text from the old.
class FieldEventsLoopback : public frontend::LoopbackWorldTest {
protected:
    void SetUp() override {
        resetCenterNotice();
        resetCountdowns();
        LoopbackWorldTest::SetUp();
        installCombatServices();
    }
    void TearDown() override {
        resetCenterNotice();
        resetCountdowns();
        LoopbackWorldTest::TearDown();
    }
    std::vector<std::pair<int, std::string>> messages() const override {
        std::vector<std::pair<int, std::string>> m = FrontEndTest::messages();
        // The seconds are padded to two digits, so 65 seconds would read "1 min 05 s".
        m.push_back({1083, "The gate closes in %d min %02d s."});
        m.push_back({1180, "The battle begins in %d seconds."});
        return m;
    }
};

TEST_F(FieldEventsLoopback, ACountdownAndATimedNoticeReachTheField) {
    at(kModeWorldEntry, kPhaseEnter);
    ASSERT_TRUE(framesUntil(server, [] {
        return s_gameModeState.currentMode == kModeInGame && s_gameModeState.phase == kPhaseRun && s_pPlayerActor;
    }));
    ASSERT_EQ(s_field.mapNumber, 1);
    const int connection = server.lastConnection();

    ASSERT_TRUE(testkit::sendDemoFieldCountdown(server, connection, 30));
    ASSERT_TRUE(framesUntil(server, [] { return s_centerNotice.shown != 0; }));
    EXPECT_STREQ(s_centerNotice.text, "The battle begins in 30 seconds.");
    // The 30 sent has to show up twice, in the notice's text and as the seconds left on bar 0.
    EXPECT_EQ(s_countdowns[0].secondsLeft(), 30);

    ASSERT_TRUE(testkit::sendDemoTimedNotice(server, connection, 95));
    // Waits for a word of the new text, because the shown flag may still be set from the
    // countdown's notice and would end the wait too early.
    ASSERT_TRUE(framesUntil(server, [] { return std::strstr(s_centerNotice.text, "gate") != nullptr; }));
    // 95 seconds split into 95 / 60 = 1 minute and 95 % 60 = 35 seconds.
    EXPECT_STREQ(s_centerNotice.text, "The gate closes in 1 min 35 s.");
}

}  // namespace
