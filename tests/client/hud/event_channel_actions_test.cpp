// The event channel, counter, mark, camera and call-out messages from the agent's table to
// what the player sees: banners, boxes and centre notices with their texts, the two timer
// bars on the manual clock, the channel records, the actors' mark bits and the camera pan.
#include "client/hud/event_channel_actions.h"

#include <cstring>
#include <string>

#include "client/data/sprite_registry.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/center_notice.h"
#include "client/field/countdown.h"
#include "client/field/field_map.h"
#include "client/field/map_list.h"
#include "client/field/open_panel.h"
#include "client/field/sprite_effect_pool.h"
#include "client/field/unit_event_effects.h"
#include "client/field/view_globals.h"
#include "client/hud/notice_banner.h"
#include "client/net/agent.h"
#include "client/net/net_services.h"
#include "client/net/messages/event_channel_messages.h"
#include "client/net/packet.h"
#include "client/state/event_channels.h"
#include "client/state/message_box.h"
#include "engine/core/byte_order.h"
#include "testkit/event_channel_writers.h"
#include "tests/client/hud/hud_text_fixture.h"

namespace {

using testkit::Frame;

// Slots 40 and 41 are made active in SetUp. Slot 42 gets neither an id nor a state there, so the
// marks test can use it as an actor the client does not know yet.
constexpr uint16_t kHeroActor = 40, kOtherActor = 41, kFreeActor = 42;

// Runs a message the way an arriving packet would run: the opcode in the frame picks the
// registered handler, which is called directly, so its effects can be checked on the next line.
// The ASSERT keeps a null handler from being called, but it leaves only this helper; the calling
// test goes on with its own checks.
void deliver(const Frame& f) {
    const PacketHandler handler = packetHandler(packetOpcode(f.data()));
    ASSERT_NE(handler, nullptr) << std::hex << packetOpcode(f.data());
    handler(f.data());
}

// Each test sends built frames through deliver() and compares what shown() reports with the
// expected texts. The state involved is global, so it is reset both before and after each test.
class EventChannelActions : public hudtest::HudTextTest {
protected:
    void SetUp() override {
        HudTextTest::SetUp();
        // Must come before the handlers and actions are installed, because resetAll() also resets
        // the event channel actions and services.
        resetAll();
        registerEventChannelMessageHandlers();
        installEventChannelActions();
        s_netServices.messageText = messageText;
        setUpNoticeBanner(&text);
        resetMapList();
        // Map 7 is the one the tests name. The announcement test uses map 8, left without a name,
        // for the case where nothing is announced.
        s_mapList[7].id = 7;
        std::strcpy(s_mapList[7].name, "Quay");
        // The formats put visible marks between their arguments, so an expected string also shows
        // which argument went where: 742 gives "2h 15m|Quay|Arena|(flag)", and an empty last
        // argument leaves a trailing "|".
        const struct {
            int n;
            const char* t;
        } texts[] = {
            {742, "%s|%s|%s|%s"}, {743, "%s %s %d %d"}, {744, "R0 %d %d"}, {747, "Won %s"}, {748, "Take %s?"},
            {749, "You are marked"}, {756, "%d:%s"}, {757, "(flag)"}, {769, "Closed 0"}, {1370, "Arena"},
            {1372, "Closed 1"}, {1375, "Not marked"}, {1376, "List %s"}, {1380, "+tail"}, {1381, "R1 %d %d"},
            {2024, "Call %s"}, {2025, "Ask %s"}, {2026, "v%d"}, {2027, "someone"}, {2028, "Gone %s"},
            {2040, "%dh%dm"}, {2041, "%dm"}, {687, "h"}, {688, "m"}, {762, "Mark"}, {763, "Marked?"},
            {768, "Unmarked"},
        };
        for (const auto& t : texts) setMessage(t.n, t.t);
        // kFreeActor is left out on purpose. The states are set before the active list is rebuilt
        // below.
        for (uint16_t id : {kHeroActor, kOtherActor}) {
            s_actors[id].m_wId = id;
            s_actors[id].m_wState = kActorActive;
        }
        s_actorManager.rebuildActiveList();
        // The hero is tied to slot 40 by index and name only. s_pPlayerActor stays null after
        // resetAll(), so tests that depend on the player's actor set it themselves.
        s_hero.m_actorIndex = kHeroActor;
        std::strcpy(s_hero.m_name, "Ayla");
    }
    void TearDown() override {
        resetAll();
        resetMapList();
        // The services table is global and would otherwise keep this fixture's text lookup after
        // the test.
        s_netServices.messageText = nullptr;
        HudTextTest::TearDown();
    }
    // Does not reset the sprite effect pools or the effect sprite table's header; the call-out
    // test, which fills them, clears them itself.
    static void resetAll() {
        resetNoticeBanner();
        resetCenterNotice();
        resetMessageBox();
        resetCountdowns();
        resetEventChannelState();
        resetEventChannelActions();
        resetEventChannelServices();
        resetActorTable();
        resetActorManager();
        resetViewGlobals();
        s_pPlayerActor = nullptr;
        resetPanelState();
    }
    // What the message put on the screen; the surfaces are then cleared.
    std::string shown() {
        // Reading also clears, so two calls in a row do not report the same thing twice. The parts
        // come in a fixed order, banner, centre notice, box, each closed by ";". An empty string
        // therefore means that none of the three was shown. The number after a banner is its
        // seconds, the one after a box its first button's id.
        std::string out;
        if (s_noticeBanner.startTime != kNoBanner)
            out += std::string("banner:") + s_noticeBanner.text + " " + std::to_string(s_noticeBanner.seconds) + ";";
        if (s_centerNotice.shown) out += std::string("centre:") + s_centerNotice.text + ";";
        if (s_messageBox.m_bActive)
            out += std::string("box:") + s_messageBox.m_text + " " + std::to_string(s_messageBox.m_buttonIds[0]) + ";";
        resetNoticeBanner();
        // The reset banner is handed its text object again, as in SetUp, so that the next message
        // in the same test can show one.
        setUpNoticeBanner(&text);
        resetCenterNotice();
        resetMessageBox();
        return out;
    }
};

TEST_F(EventChannelActions, AnAnnouncementNamesAKnownMapAndClearsItsChannel) {
    s_eventChannel0.active = s_eventChannel0.result = s_eventChannel0.timer = 1;
    s_eventFlag0 = 1;
    s_actors[kOtherActor].m_dwFlags = 3;
    // 2 hours 15 minutes, map 7, flag 1, channel 0. No title is sent, so the third field is text
    // 1370, "Arena"; the flag adds text 757 as the fourth.
    deliver(testkit::makeEventAnnounce(2, 15, 7, 1, 0));
    EXPECT_EQ(shown(), "banner:2h 15m|Quay|Arena|(flag) 30;");
    EXPECT_EQ(s_eventChannel0.active, 0);
    EXPECT_EQ(s_eventChannel0.result, 0);
    EXPECT_EQ(s_eventChannel0.timer, 1) << "the timer word is not the announcement's";
    EXPECT_STREQ(s_eventChannel0.announcement, "2h 15m|Quay|Arena|(flag)");
    EXPECT_EQ(s_actors[kOtherActor].m_dwFlags & 3u, 0u) << "the channel's flag clears the marks";

    // Channel 1 names its own title, clears its list and is announced; its flag is clear.
    s_eventChannel1.listCount = 4;
    s_eventChannel1.storedValue = 9;
    s_actors[kOtherActor].m_dwFlags = 3;
    // Zero minutes are left out of the time ("1h"), the sent title takes the place of text 1370,
    // and flag 0 leaves the last field empty.
    deliver(testkit::makeEventAnnounce(1, 0, 7, 0, 1, "Siege"));
    EXPECT_EQ(shown(), "banner:1h|Quay|Siege| 30;");
    EXPECT_EQ(s_eventChannel1.announced, 1);
    EXPECT_EQ(s_eventChannel1.listCount, 0);
    EXPECT_EQ(s_eventChannel1.storedValue, 0);
    EXPECT_EQ(s_actors[kOtherActor].m_dwFlags & 3u, 3u);

    // A map without a name, or a third channel, announces nothing.
    deliver(testkit::makeEventAnnounce(1, 0, 8, 0, 0));
    deliver(testkit::makeEventAnnounce(1, 0, 0xffff, 0, 0));
    deliver(testkit::makeEventAnnounce(1, 0, 7, 0, 2));
    EXPECT_EQ(shown(), "");
}

TEST_F(EventChannelActions, TheTwoBarsCountOnTheClockAndOneEventBarServesBothChannels) {
    deliver(testkit::makeNoticeTimer(3));
    EXPECT_EQ(s_countdowns[0].secondsLeft(), 3);
    EXPECT_EQ(s_countdowns[0].m_timeStyle, kCountdownPlain);
    EXPECT_EQ(s_countdowns[0].m_topY, 50);
    // The clock counts microseconds. After 0.999 s the bar must still show 3; the next 2,000 bring
    // the total to 1.001 s, and only then does a tick show 2.
    plat::advanceManualClock(999'000);
    s_countdowns[0].tick();
    EXPECT_EQ(s_countdowns[0].secondsLeft(), 3);
    plat::advanceManualClock(2'000);
    s_countdowns[0].tick();
    EXPECT_EQ(s_countdowns[0].secondsLeft(), 2);

    deliver(testkit::makeEventStart(600, 12, 0, "Hunt"));
    EXPECT_STREQ(s_eventChannel0.title, "12:Hunt");
    EXPECT_EQ(s_eventChannel0.active, 1);
    EXPECT_EQ(s_countdowns[1].secondsLeft(), 600);
    // Just over five seconds pass and five ticks are run: 600 - 5 = 595.
    plat::advanceManualClock(5'001'000);
    for (int i = 0; i < 5; ++i) s_countdowns[1].tick();
    EXPECT_EQ(s_countdowns[1].secondsLeft(), 595);
    // Channel 1 restarts the same bar and appends its tail, the whole within 512 bytes.
    s_eventChannel1.announced = 1;
    // "1023:" is 5 characters, the name 600 and the tail 5, together 610. The title is cut to 511
    // characters plus the terminating zero. The shorter "Fort" below leaves room for the whole
    // tail.
    deliver(testkit::makeEventStart(90, 1023, 1, std::string(600, 'w')));
    EXPECT_EQ(s_countdowns[1].secondsLeft(), 90);
    EXPECT_EQ(s_eventChannel1.active, 1);
    EXPECT_EQ(s_eventChannel1.announced, 0);
    EXPECT_EQ(std::strlen(s_eventChannel1.title), 511u);
    EXPECT_EQ(std::string(s_eventChannel1.title).substr(0, 5), "1023:");
    deliver(testkit::makeEventStart(90, 5, 1, "Fort"));
    EXPECT_STREQ(s_eventChannel1.title, "5:Fort+tail");
    EXPECT_EQ(s_countdowns[0].secondsLeft(), 2) << "the notice bar is another";
}

TEST_F(EventChannelActions, OutcomesResultsAndClosingsShowTheirBoxes) {
    std::strcpy(s_eventChannel0.title, "Hunt");
    s_eventChannel0.active = 1;
    // A banner is put up first, so that the check below can tell that the outcome removes it.
    showNoticeBanner("old", 30, 1, -1, -1);
    // Outcome 1 is shown as "X". The two numbers appear in the reverse of the order passed here:
    // 8, 10 becomes "10 8".
    deliver(testkit::makeEventOutcome(1, 8, 10));
    EXPECT_EQ(shown(), "box:X Hunt 10 8 1;") << "the banner is cleared";
    EXPECT_EQ(s_eventChannel0.active, 0);
    deliver(testkit::makeEventOutcome(2, 8, 10));
    EXPECT_EQ(shown(), "") << "an outcome is O or X";

    // The numbers are again shown in reverse, 3, 4 as "4 3". The channel picks the text: 744 for
    // channel 0 and 1381 for channel 1.
    deliver(testkit::makeEventResult(3, 4, 0));
    EXPECT_EQ(shown(), "box:R0 4 3 1;");
    EXPECT_EQ(s_eventChannel0.result, 1);
    deliver(testkit::makeEventResult(3, 4, 1));
    EXPECT_EQ(shown(), "box:R1 4 3 1;");
    EXPECT_EQ(s_eventChannel1.result, 1);

    s_eventChannel1.listCount = 3;
    s_eventChannel1.announced = 1;
    deliver(testkit::makeEventClosed(1));
    EXPECT_EQ(shown(), "box:Closed 1 1;");
    EXPECT_EQ(s_eventChannel1.listCount, 0);
    EXPECT_EQ(s_eventChannel1.result, 0);
    EXPECT_EQ(s_eventChannel1.announced, 0);
    s_eventChannel0.announced = 1;
    deliver(testkit::makeEventClosed(0));
    EXPECT_EQ(shown(), "box:Closed 0 1;");
    EXPECT_EQ(s_eventChannel0.announced, 0);
}

TEST_F(EventChannelActions, MarksListLiveActorsAskForUnknownOnesAndAskTheHero) {
    // Channel 0: the hero among them is asked; a free slot or a placeholder is requested
    // again, a dead actor is still marked; 2048 is past the table.
    constexpr uint16_t kPlaceholder = 43, kDeadActor = 44;
    s_actors[kPlaceholder].m_wId = kPlaceholder;
    s_actors[kPlaceholder].m_wState = kActorPlaceholder;
    s_actors[kDeadActor].m_wId = kDeadActor;
    s_actors[kDeadActor].m_wState = kActorActive;
    s_actors[kDeadActor].m_wDeadTimer = 5;
    deliver(testkit::makeEventMarks(0, false, 0, {kOtherActor, kFreeActor, kPlaceholder, kDeadActor, 2048, kHeroActor}));
    EXPECT_EQ(shown(), "box:You are marked 1057;");
    for (const uint16_t id : {kOtherActor, kHeroActor, kDeadActor}) EXPECT_EQ(s_actors[id].m_dwFlags & 1u, 1u) << id;
    for (const uint16_t id : {kFreeActor, kPlaceholder}) EXPECT_EQ(s_actors[id].m_dwFlags & 1u, 0u) << id;
    // Only the free slot and the placeholder are queued, in message order. Index 2048 is dropped
    // without a request.
    ASSERT_EQ(s_actorManager.m_infoQueue.count, 2);
    EXPECT_EQ(s_actorManager.m_infoQueue.ids[0], kFreeActor);
    EXPECT_EQ(s_actorManager.m_infoQueue.ids[1], kPlaceholder);

    // Channel 1 with no follow-up marks and changes nothing else.
    s_eventChannel1.listCount = 2;
    s_eventChannel1.result = 1;
    // The value 77 is sent here too, but with the no-follow-up argument true it must not be
    // stored, so storedValue stays 0 below.
    deliver(testkit::makeEventMarks(1, true, 77, {kOtherActor}));
    EXPECT_EQ(shown(), "");
    EXPECT_EQ(s_eventChannel1.listCount, 2);
    EXPECT_EQ(s_eventChannel1.storedValue, 0);
    // With the follow-up: value stored, list and state words cleared, the hero told.
    deliver(testkit::makeEventMarks(1, false, 77, {kOtherActor}));
    EXPECT_EQ(shown(), "centre:Not marked;");
    EXPECT_EQ(s_eventChannel1.storedValue, 77);
    EXPECT_EQ(s_eventChannel1.listCount, 0);
    EXPECT_EQ(s_eventChannel1.result, 0);
    deliver(testkit::makeEventMarks(1, false, 78, {kHeroActor}));
    EXPECT_EQ(shown(), "box:You are marked 1057;");
}

TEST_F(EventChannelActions, RewardsCountersAndTheMarkedList) {
    deliver(testkit::makeEventReward(0, 1, 30));
    EXPECT_EQ(shown(), "banner:Won 1h 30m 30;");
    // The same reward becomes a question (text 748) instead of a banner (text 747) once this flag
    // is set.
    s_eventFlag0 = 1;
    deliver(testkit::makeEventReward(0, 1, 30));
    EXPECT_EQ(shown(), "box:Take 1h 30m? 1057;");
    deliver(testkit::makeEventReward(1, 1, 30));
    EXPECT_EQ(shown(), "");

    // The last value sent goes into the first counter, so 20, 10 is stored as 10, 20. The
    // three-value message further down fills counters 1 to 3 the same way and sets counter 0 to 0.
    deliver(testkit::makeEventCounters2(20, 10));
    EXPECT_EQ(s_actorManager.m_eventCounters[0], 10);
    EXPECT_EQ(s_actorManager.m_eventCounters[1], 20);
    // The three-counter message clears a mark of bit 0 alone but keeps one with bits 0 and 1 both
    // set.
    s_actors[kOtherActor].m_dwFlags = 1;  // a soft mark
    s_actors[kHeroActor].m_dwFlags = 3;   // a hard one
    deliver(testkit::makeEventCounters3(4, 3, 2));
    const uint16_t counters[4] = {0, 2, 3, 4};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(s_actorManager.m_eventCounters[k], counters[k]) << k;
    EXPECT_EQ(s_actors[kOtherActor].m_dwFlags & 3u, 0u);
    EXPECT_EQ(s_actors[kHeroActor].m_dwFlags & 3u, 3u);

    // The marked list: the player's actor marked gets the question, unmarked the notice;
    // an index past the table is skipped.
    s_pPlayerActor = &s_actors[kHeroActor];
    s_actors[kHeroActor].m_dwFlags = 0;
    deliver(testkit::makeEventActorList({kOtherActor, 0xffff}));
    EXPECT_EQ(shown(), "box:Unmarked 1;");
    deliver(testkit::makeEventActorList({kHeroActor}));
    EXPECT_EQ(shown(), "box:Marked? 1057;");
    s_actors[kHeroActor].m_wDisplayGrade = 4;
    deliver(testkit::makeEventActorList({kHeroActor}));
    EXPECT_EQ(shown(), "") << "privilege 4 is not asked";
}

TEST_F(EventChannelActions, TheSecondChannelsListIsStoredAndAnnounced) {
    s_eventChannel1.active = s_eventChannel1.announced = 1;
    deliver(testkit::makeEventList(5, "Cup", {{10, "Bo"}, {20, "Cy"}}));
    EXPECT_EQ(shown(), "centre:List Cup;");
    EXPECT_EQ(s_eventChannel1.active, 0);
    EXPECT_EQ(s_eventChannel1.announced, 0);
    EXPECT_EQ(s_eventChannel1.storedValue, 5);
    ASSERT_EQ(s_eventChannel1.listCount, 2);
    EXPECT_EQ(s_eventChannel1.listValues[1], 20);
    EXPECT_STREQ(s_eventChannel1.listNames[1], "Cy");
    // Eleven entries do not fit the list: the message is refused whole.
    deliver(testkit::makeEventList(6, "Cup", std::vector<testkit::EventListWriter>(11, {1, "a"})));
    EXPECT_EQ(shown(), "");
    // The value 6 from the refused message must not replace the 5 stored by the accepted one.
    EXPECT_EQ(s_eventChannel1.storedValue, 5);
}

TEST_F(EventChannelActions, APanClosesTheOpenPanelBeforeTheCameraMoves) {
    s_pPlayerActor = &s_actors[kHeroActor];
    ASSERT_EQ(openPanel(2), 1);
    deliver(testkit::makeCameraPan(10, 20, 8, 30));
    EXPECT_EQ(s_currentPanel, 0);
    EXPECT_EQ(s_panActive, 1);
    EXPECT_EQ(s_actorManager.m_pan.frames, 8);
    EXPECT_EQ(s_actorManager.m_pan.hold, 30);
    // A pan of no steps does not divide by them.
    deliver(testkit::makeCameraPan(10, 20, 0, 30));
    // With 0 frames the step must be exactly 0, not the result of a division by zero.
    EXPECT_EQ(s_actorManager.m_pan.stepX, 0.0f);
}

TEST_F(EventChannelActions, ACallOutByModeNameAndTime) {
    // The seconds left over are dropped from the time: 3 * 3600 + 125 is 3h 2m 5s and shows as
    // "3h2m". Below one hour only minutes appear, so 3599 gives "59m". The number 105 sent with
    // each call shows as "v5". Mode 0 stays for 15 seconds, modes 1 and 2 for 5, and mode 3 shows
    // nothing. With keep 0 the name is replaced by text 2027, "someone".
    struct Case {
        int32_t seconds;
        uint16_t mode, keep;
        const char* name;
        const char* shown;
    } cases[] = {
        {3 * 3600 + 125, 0, 1, "Bram", "banner:Call Bram\n<c:LTGREEN>go<n>\nv5 / 3h2m 15;"},
        {59 * 60 + 59, 1, 1, "Bram", "banner:Ask Bram\n<c:LTGREEN>go\n<n>v5 / 59m 5;"},
        {60, 1, 0, "Bram", "banner:Ask someone\n<c:LTGREEN>go\n<n>v5 / 1m 5;"},
        {0, 2, 1, "Bram", "banner:Gone Bram 5;"},
        {0, 3, 1, "Bram", ""},
    };
    // Only mode 0 puts the call-out's sprite on the screen, above the world.
    writeU16LE(s_effectSpriteTable.m_header + kLeaderCallSlot, 77);
    for (const Case& c : cases) {
        // The pools are emptied for each case, so a sprite found in entry 0 can only come from the
        // call just delivered.
        resetSpriteEffectPools();
        deliver(testkit::makeLeaderCall(c.seconds, 105, c.mode, c.keep, c.name, "go"));
        EXPECT_EQ(shown(), c.shown) << c.mode << " " << c.seconds;
        const SpriteEffect* sprite = s_spriteEffectPools[2].entry(0);
        EXPECT_EQ(s_spriteEffectPools[0].liveCount() + s_spriteEffectPools[1].liveCount(), 0);
        ASSERT_EQ(sprite != nullptr, c.mode == 0) << c.mode;
        if (sprite) {
            EXPECT_EQ(sprite->effect, 77);
            EXPECT_EQ(sprite->x, 400);
            EXPECT_EQ(sprite->y, 200);
            EXPECT_EQ(sprite->screenFixed, 1);
        }
    }
    resetSpriteEffectPools();
    std::memset(s_effectSpriteTable.m_header, 0, sizeof s_effectSpriteTable.m_header);
    deliver(testkit::makeLeaderCall(60, 105, 0, 1, "Bram", "go"));
    EXPECT_EQ(s_noticeBanner.alpha, 24);
    EXPECT_EQ(s_noticeBanner.lineSpacing, 4);
    shown();

    // Mode 2 for the hero's own name, in other letters and with the name dropped by keep 0,
    // clears bit 14 of the hero's actor.
    s_actors[kHeroActor].m_dwFlags = kHeroCalledMark | 1u;
    // The sent name is compared with "Ayla" without regard to case, and before keep 0 hides it
    // from the banner. Bit 0 is set beforehand to show that the other flags survive.
    deliver(testkit::makeLeaderCall(0, 0, 2, 0, "aYLA", ""));
    EXPECT_EQ(shown(), "banner:Gone someone 5;");
    EXPECT_EQ(s_actors[kHeroActor].m_dwFlags, 1u);
}

TEST_F(EventChannelActions, CarrotAnswersReachTheShopAndEventBytesAreKept) {
    // Static, so the lambda below can write to it without a capture.
    static std::string answer;
    answer.clear();
    const auto kept = s_panelHooks.carrotPurchaseResult;
    s_panelHooks.carrotPurchaseResult = [](int result, int balance, const ItemInstance& item) {
        answer = std::to_string(result) + " " + std::to_string(balance) + " " + std::to_string(item.templateIndex());
    };
    // All 27 item bytes are 1, so the two-byte template index reads as 0x0101, which is 257.
    deliver(testkit::makeCarrotPurchase(2, 500, std::vector<uint8_t>(27, 1)));
    s_panelHooks.carrotPurchaseResult = kept;
    EXPECT_EQ(answer, "2 500 257");
    std::vector<uint8_t> bytes(16);
    // The bytes 0, 3, 6 up to 45 all differ, so a shifted or reordered copy would fail the
    // comparison.
    for (int i = 0; i < 16; ++i) bytes[i] = static_cast<uint8_t>(i * 3);
    deliver(testkit::makeEventBytes(bytes));
    EXPECT_EQ(std::vector<uint8_t>(s_eventBytes, s_eventBytes + 16), bytes);
}

// Runs without the fixture, so it resets the channel state itself at both ends.
TEST(EventChannelJoin, AJoinFlagThatChangesMarksItsChannelAnnounced) {
    resetEventChannelState();
    applyJoinEventFlags(kJoinEventFlag, 0);
    EXPECT_EQ(s_eventFlag0, 1);
    EXPECT_EQ(s_eventChannel0.announced, 1);
    EXPECT_EQ(s_eventChannel1.announced, 0);
    s_eventChannel0.announced = 0;
    // The first flag is already 1 and does not change, so channel 0 is not announced again; the
    // second goes from 0 to 1 and announces channel 1.
    applyJoinEventFlags(kJoinEventFlag, kMapEventFlag);
    EXPECT_EQ(s_eventChannel0.announced, 0) << "unchanged";
    EXPECT_EQ(s_eventChannel1.announced, 1);
    EXPECT_EQ(s_eventFlag1, 1);
    resetEventChannelState();
}

}  // namespace
