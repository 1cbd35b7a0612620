/*
 * Keeps the two event channels and the flags last seen at a join. Joining compares new flags with
 * the stored ones, while a map reset clears only the channels, so that comparison still works
 * afterwards.
 */
#include "client/state/event_channels.h"

EventChannel s_eventChannel0, s_eventChannel1;
int s_eventFlag0 = 0, s_eventFlag1 = 0;

void EventChannel::clearState(bool withList) {
    active = 0;
    date = EventChannelDate{};
    announced = result = 0;
    if (!withList) return;
    storedValue = 0;
    listCount = 0;
}

void applyJoinEventFlags(uint32_t joinFlags, uint32_t mapFlags) {
    const int flag0 = (joinFlags & kJoinEventFlag) ? 1 : 0;
    const int flag1 = (mapFlags & kMapEventFlag) ? 1 : 0;
    // The compare must come before the flags are stored. A flag going off counts as a change too.
    if (flag0 != s_eventFlag0) s_eventChannel0.announced = 1;
    if (flag1 != s_eventFlag1) s_eventChannel1.announced = 1;
    s_eventFlag0 = flag0;
    s_eventFlag1 = flag1;
}

EventChannel* eventChannel(int channel) {
    if (channel == 0) return &s_eventChannel0;
    if (channel == 1) return &s_eventChannel1;
    return nullptr;
}

void resetEventChannels() {
    s_eventChannel0 = EventChannel{};
    s_eventChannel1 = EventChannel{};
}

void resetEventChannelState() {
    resetEventChannels();
    s_eventFlag0 = s_eventFlag1 = 0;
}
