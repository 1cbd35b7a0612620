#pragma once
// What the client does with the event channel, counter, mark, camera and call-out messages:
// banners, boxes and centre notices over the channel records, the two timer bars
// (s_countdowns[0] the notice bar, [1] the event bar), the actors' mark bits and the camera
// pan. installEventChannelActions puts them into s_eventChannelServices.
#include <cstdint>

struct EventAnnounceRecord;
struct EventOutcomeRecord;
struct EventStartRecord;
struct EventResultRecord;
struct EventMarkRecord;
struct EventRewardRecord;
struct EventCountersRecord;
struct EventActorListRecord;
struct EventListRecord;
struct CameraPanRecord;
struct CarrotPurchaseRecord;
struct LeaderCallRecord;
struct EventBytesRecord;

constexpr int kAnswerEventQuestion = 1057;
constexpr uint32_t kHeroCalledMark = 1u << 14;  // the hero's actor, cleared by a mode-2 call-out
constexpr const char* kLeaderBellSound = "leaders_bell.ogg";

void onEventAnnounce(const EventAnnounceRecord& m);      // 0x11f4
void onNoticeTimer(uint16_t value);                      // 0x11f5
void onEventOutcome(const EventOutcomeRecord& m);        // 0x11f6
void onEventStart(const EventStartRecord& m);            // 0x11f7
void onEventResult(const EventResultRecord& m);          // 0x11f8
void onEventMarks(const EventMarkRecord& m);             // 0x11f9
void onEventReward(const EventRewardRecord& m);          // 0x11fa
void onEventCounters2(const EventCountersRecord& m);     // 0x11fc
void onEventCounters3(const EventCountersRecord& m);     // 0x11fd
void onEventActorList(const EventActorListRecord& m);    // 0x11fe
void onEventClosed(uint16_t channel);                    // 0x11ff
void onEventList(const EventListRecord& m);              // 0x126f
void onCameraPan(const CameraPanRecord& m);              // 0x1278
void onCarrotPurchase(const CarrotPurchaseRecord& m);    // 0x1242
void onLeaderCall(const LeaderCallRecord& m);            // 0x1299
void onEventBytes(const EventBytesRecord& m);            // 0x129e

// The text a call-out of mode 0 or 1 shows (null for other modes).
const char* leaderCallText(const LeaderCallRecord& m, const char* name);

// The last sixteen event bytes of 0x129e.
extern uint8_t s_eventBytes[16];

void installEventChannelActions();
// Tests: nothing received.
void resetEventChannelActions();
