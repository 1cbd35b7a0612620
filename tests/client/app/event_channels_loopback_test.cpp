// The event channels on loopback: the test server scripts the demo event to a client that
// has entered the demo harbour, and the client's real frames start the bars, keep the
// channel records, mark the hero with the question box, pan the camera and show the call-out.
// Manual clock.
#include <cstring>
#include <string>
#include <vector>

#include "client/app/in_game_scene.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/center_notice.h"
#include "client/field/combat_services_install.h"
#include "client/field/countdown.h"
#include "client/field/field_map.h"
#include "client/field/view_globals.h"
#include "client/hero/hero.h"
#include "client/hero/net_links.h"
#include "client/hud/event_channel_actions.h"
#include "client/hud/notice_banner.h"
#include "client/net/messages/combat_services.h"
#include "client/net/messages/event_channel_messages.h"
#include "client/net/messages/world_messages.h"
#include "client/state/event_channels.h"
#include "client/state/message_box.h"
#include "engine/render/render_target.h"
#include "testkit/map_writer.h"
#include "testkit/test_server_events.h"
#include "tests/client/app/loopback_world_fixture.h"

namespace {

// Drives one scripted event through a joined client, a step at a time. For each step the server
// sends its messages, real frames run until one piece of global state shows the arrival, and the
// other results are compared with no frames in between. The fixture clears the notice, countdown
// and channel globals on both sides of the base fixture's work, since they outlive the test
// object, and supplies the message templates behind the expected texts.
class EventChannelsLoopback : public frontend::LoopbackWorldTest {
protected:
    void SetUp() override {
        resetCenterNotice();
        resetCountdowns();
        resetEventChannelState();
        LoopbackWorldTest::SetUp();
        installCombatServices();
        installEventChannelActions();
    }
    void TearDown() override {
        resetEventChannelServices();
        resetEventChannelState();
        resetCenterNotice();
        resetCountdowns();
        LoopbackWorldTest::TearDown();
    }
    std::vector<std::pair<int, std::string>> messages() const override {
        // The qualified call is bound statically, so it picks up the base list without coming back
        // into this override.
        std::vector<std::pair<int, std::string>> m = FrontEndTest::messages();
        m.push_back({749, "You have been chosen for the event. Take part?"});
        // A printf template: its arguments must keep this order and type. With 1 and "Harbour
        // race" it gives the title checked below, "Round 1: Harbour race".
        m.push_back({756, "Round %d: %s"});
        m.push_back({1376, "%s: the final list is out."});
        m.push_back({2025, "%s asks for help."});
        m.push_back({2026, "Reward level %d"});
        m.push_back({2040, "%d h %d min left"});
        return m;
    }
};

TEST_F(EventChannelsLoopback, TheDemoEventReachesTheBarsTheChannelsTheHeroAndTheCamera) {
    at(kModeWorldEntry, kPhaseEnter);
    ASSERT_TRUE(framesUntil(server, [] {
        // The player pointer is part of the condition because the hero's index is read right after
        // and sent with each step.
        return s_gameModeState.currentMode == kModeInGame && s_gameModeState.phase == kPhaseRun && s_pPlayerActor;
    }));
    const int connection = server.lastConnection();
    const uint16_t hero = s_hero.m_actorIndex;
    // ASSERT_TRUE leaves only this lambda, not the test: after a failed send the test goes on to
    // the wait that follows.
    auto step = [&](int n) { ASSERT_TRUE(testkit::sendDemoEventStep(server, connection, n, hero)); };

    step(testkit::kDemoEventNoticeBar);
    ASSERT_TRUE(framesUntil(server, [] { return s_countdowns[0].secondsLeft() > 0; }));
    EXPECT_EQ(s_countdowns[0].secondsLeft(), 120);

    step(testkit::kDemoEventStart);
    ASSERT_TRUE(framesUntil(server, [] { return s_eventChannel0.active != 0; }));
    EXPECT_STREQ(s_eventChannel0.title, "Round 1: Harbour race");
    // The event runs on bar 1, so bar 0, started by the step before, is not what is measured here.
    EXPECT_EQ(s_countdowns[1].secondsLeft(), 600);

    step(testkit::kDemoEventList);
    ASSERT_TRUE(framesUntil(server, [] { return s_eventChannel1.listCount == 2; }));
    EXPECT_STREQ(s_eventChannel1.listNames[1], "Mira");
    EXPECT_STREQ(s_centerNotice.text, "Harbour race: the final list is out.");

    step(testkit::kDemoEventMarkHero);
    ASSERT_TRUE(framesUntil(server, [] { return s_messageBox.m_bActive != 0; }));
    EXPECT_STREQ(s_messageBox.m_text, "You have been chosen for the event. Take part?");
    // Masked to bit 0, so other flags on the hero do not matter.
    EXPECT_EQ(s_actors[hero].m_dwFlags & 1u, 1u);

    step(testkit::kDemoEventPan);
    // Frames left or a hold both count, so the wait ends whichever part of the pan it meets.
    ASSERT_TRUE(framesUntil(server, [] { return s_actorManager.m_pan.frames > 0 || s_actorManager.m_pan.hold > 0; }));
    EXPECT_EQ(s_panActive, 1);

    step(testkit::kDemoEventCall);
    ASSERT_TRUE(framesUntil(server, [] { return std::strstr(s_noticeBanner.text, "Rhea") != nullptr; }));
    // Three templates meet here: 2025 with the caller, 2026 with 10, and 2040 with 2 and 5.
    EXPECT_STREQ(s_noticeBanner.text, "Captain Rhea asks for help.\n<c:LTGREEN>Meet at the quay\n<n>Reward level 10 / 2 h 5 min left");
}

}  // namespace
