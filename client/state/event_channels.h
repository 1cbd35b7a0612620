#pragma once
// The two server event channels as the in-game screen keeps them: whether an event runs,
// its date, its state words, the announcement and the title, and channel 1's list of up to
// ten entries. The join result sets each channel's event flag (channel 0 from the join
// flags, channel 1 from the loaded map's flags); a flag that changes when joining marks its
// channel as announced. Main thread only.
#include <cstdint>

constexpr int kEventChannelTextSize = 512;
constexpr int kEventChannelListMax = 10;
constexpr int kEventChannelNameBytes = 18;

struct EventChannelDate {
    uint16_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

struct EventChannel {
    int active = 0;
    EventChannelDate date;
    uint16_t announced = 0, timer = 0, result = 0;
    char announcement[kEventChannelTextSize] = {};
    char title[kEventChannelTextSize] = {};
    // Channel 1 only.
    uint16_t storedValue = 0;
    uint16_t listCount = 0;
    uint16_t listValues[kEventChannelListMax] = {};
    char listNames[kEventChannelListMax][kEventChannelNameBytes + 1] = {};

    // A new announcement: date, active, announced and result cleared (the timer word stays);
    // with withList the list and the stored value too.
    void clearState(bool withList);
};

extern EventChannel s_eventChannel0, s_eventChannel1;
extern int s_eventFlag0, s_eventFlag1;

constexpr uint32_t kJoinEventFlag = 1u << 1;
constexpr uint32_t kMapEventFlag = 1u << 17;
// The join's two flags taken; a flag that changed marks its channel as announced.
void applyJoinEventFlags(uint32_t joinFlags, uint32_t mapFlags);

// The channel of a message's channel field (0 or 1); null for any other value.
EventChannel* eventChannel(int channel);

// The map reset and tests: both channels cleared (the flags stay with the join).
void resetEventChannels();
// Tests: the flags too.
void resetEventChannelState();
