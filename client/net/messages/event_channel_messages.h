#pragma once
// The server's messages of the two event channels (announcements, timer bars, outcomes, the
// second channel's list), the boost-free counters and marks on actors, the camera pan, the
// carrot shop's purchase answer, the leader call-out and the sixteen event bytes, decoded
// into plain records (values as sent). Texts end at their first 0, at their field's end or
// at the frame's end, are copied terminated and cut on a character boundary; they are only
// ever shown, never used as formats. A frame shorter than its fixed part is logged and
// refused; lists keep the entries wholly inside the frame and inside their table.
#include <cstdint>

#include "client/data/item_model.h"

constexpr int kEventTextSize = 512;
constexpr int kEventListMax = 10;
constexpr int kEventListNameBytes = 18;
constexpr int kEventMarkListMax = 255;     // bits 0-7 of 0x11f9's count word
constexpr int kEventActorListMax = 32765;  // u16 entries a 16-bit frame can hold
constexpr int kLeaderNameBytes = 18;       // +24 up to the text at +42
constexpr int kEventBytes = 16;

// 0x11f4.
struct EventAnnounceRecord {
    uint16_t amountA = 0, amountB = 0;  // the two-unit amount (+12, +14)
    uint16_t map = 0, flag = 0, channel = 0;
    char title[kEventTextSize] = {};  // channel 1's own title (+22)
};

// 0x11f6.
struct EventOutcomeRecord {
    uint16_t outcome = 0;  // 0 "O", 1 "X"
    uint16_t value8 = 0, value10 = 0;
};

// 0x11f7.
struct EventStartRecord {
    uint16_t duration = 0;
    uint16_t value = 0;    // bits 0-9
    uint16_t channel = 0;  // bits 10-13
    char text[kEventTextSize] = {};
};

// 0x11f8.
struct EventResultRecord {
    uint16_t value8 = 0, value10 = 0, channel = 0;
};

// 0x11f9.
struct EventMarkRecord {
    uint16_t announced = 0;  // bits 0-7
    uint16_t channel = 0;    // bits 8-11
    bool noFollowUp = false; // bit 12
    uint16_t value = 0;
    uint16_t count = 0;  // indexes wholly inside the frame
    uint16_t actors[kEventMarkListMax] = {};
};

// 0x11fa.
struct EventRewardRecord {
    uint16_t skip = 0, amountA = 0, amountB = 0;
};

// 0x11fc, 0x11fd: the values in the order they stand (0x11fc has two).
struct EventCountersRecord {
    uint16_t values[3] = {};
};

// 0x11fe.
struct EventActorListRecord {
    uint16_t announced = 0, count = 0;
    uint16_t actors[kEventActorListMax] = {};
};

// 0x126f.
struct EventListEntry {
    uint16_t value = 0;
    char name[kEventListNameBytes + 1] = {};
};
struct EventListRecord {
    uint16_t value = 0;
    uint16_t announced = 0;
    uint16_t count = 0;  // entries kept: at most ten, names wholly inside the frame
    char title[kEventTextSize] = {};
    EventListEntry entries[kEventListMax];
};

// 0x1278.
struct CameraPanRecord {
    uint16_t tileX = 0, tileY = 0, steps = 0, hold = 0;
};

// 0x1242: the carrot shop's answer to a purchase.
struct CarrotPurchaseRecord {
    uint16_t result = 0;
    int32_t balance = 0;
    ItemInstance item;  // the item bought
};

// 0x1299.
struct LeaderCallRecord {
    int32_t seconds = 0;
    uint32_t value = 0;
    uint16_t mode = 0, keep = 0;
    char name[kLeaderNameBytes + 1] = {};
    char text[kEventTextSize] = {};
};

// 0x129e.
struct EventBytesRecord {
    uint8_t bytes[kEventBytes] = {};
};

bool decodeEventAnnounce(const uint8_t* frame, EventAnnounceRecord& out);    // 0x11f4
bool decodeNoticeTimer(const uint8_t* frame, uint16_t& value);               // 0x11f5
bool decodeEventOutcome(const uint8_t* frame, EventOutcomeRecord& out);      // 0x11f6
bool decodeEventStart(const uint8_t* frame, EventStartRecord& out);          // 0x11f7
bool decodeEventResult(const uint8_t* frame, EventResultRecord& out);        // 0x11f8
bool decodeEventMarks(const uint8_t* frame, EventMarkRecord& out);           // 0x11f9
bool decodeEventReward(const uint8_t* frame, EventRewardRecord& out);        // 0x11fa
bool decodeEventCounters2(const uint8_t* frame, EventCountersRecord& out);   // 0x11fc
bool decodeEventCounters3(const uint8_t* frame, EventCountersRecord& out);   // 0x11fd
bool decodeEventActorList(const uint8_t* frame, EventActorListRecord& out);  // 0x11fe
bool decodeEventClosed(const uint8_t* frame, uint16_t& channel);             // 0x11ff
bool decodeEventList(const uint8_t* frame, EventListRecord& out);            // 0x126f
bool decodeCameraPan(const uint8_t* frame, CameraPanRecord& out);            // 0x1278
bool decodeCarrotPurchase(const uint8_t* frame, CarrotPurchaseRecord& out);  // 0x1242
bool decodeLeaderCall(const uint8_t* frame, LeaderCallRecord& out);          // 0x1299
bool decodeEventBytes(const uint8_t* frame, EventBytesRecord& out);          // 0x129e

// Where the decoded records go: filled by the HUD at start-up and by tests; an empty entry
// means nobody takes the message (it is still read, refused input still logged).
struct EventChannelServices {
    void (*announce)(const EventAnnounceRecord&) = nullptr;
    void (*noticeTimer)(uint16_t value) = nullptr;
    void (*outcome)(const EventOutcomeRecord&) = nullptr;
    void (*start)(const EventStartRecord&) = nullptr;
    void (*result)(const EventResultRecord&) = nullptr;
    void (*marks)(const EventMarkRecord&) = nullptr;
    void (*reward)(const EventRewardRecord&) = nullptr;
    void (*counters2)(const EventCountersRecord&) = nullptr;
    void (*counters3)(const EventCountersRecord&) = nullptr;
    void (*actorList)(const EventActorListRecord&) = nullptr;
    void (*closed)(uint16_t channel) = nullptr;
    void (*list)(const EventListRecord&) = nullptr;
    void (*cameraPan)(const CameraPanRecord&) = nullptr;
    void (*carrotPurchase)(const CarrotPurchaseRecord&) = nullptr;
    void (*leaderCall)(const LeaderCallRecord&) = nullptr;
    void (*eventBytes)(const EventBytesRecord&) = nullptr;
};
extern EventChannelServices s_eventChannelServices;
void resetEventChannelServices();

void registerEventChannelMessageHandlers();
