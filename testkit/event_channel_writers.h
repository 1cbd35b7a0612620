#pragma once
// Writers of the server's event channel, counter, mark, camera, carrot purchase and
// call-out messages, each field at its own offset, so the decoders are checked against a
// second reading of the layouts.
#include <cstdint>
#include <string>
#include <vector>

#include "testkit/net_frames.h"

namespace testkit {

Frame makeEventAnnounce(uint16_t amountA, uint16_t amountB, uint16_t map, uint16_t flag, uint16_t channel,
                        const std::string& title = "");                                     // 0x11f4
Frame makeNoticeTimer(uint16_t value);                                                      // 0x11f5
Frame makeEventOutcome(uint16_t outcome, uint16_t value8, uint16_t value10);                // 0x11f6
Frame makeEventStart(uint16_t duration, uint16_t value, uint16_t channel, const std::string& text);  // 0x11f7
Frame makeEventResult(uint16_t value8, uint16_t value10, uint16_t channel);                 // 0x11f8
// 0x11f9; `announced` (>= 0) replaces the count bits.
Frame makeEventMarks(uint16_t channel, bool noFollowUp, uint16_t value, const std::vector<uint16_t>& actors,
                     int announced = -1);
Frame makeEventReward(uint16_t skip, uint16_t amountA, uint16_t amountB);                   // 0x11fa
Frame makeEventCounters2(uint16_t a, uint16_t b);                                           // 0x11fc
Frame makeEventCounters3(uint16_t a, uint16_t b, uint16_t c);                               // 0x11fd
Frame makeEventActorList(const std::vector<uint16_t>& actors, int announced = -1);          // 0x11fe
Frame makeEventClosed(uint16_t channel);                                                    // 0x11ff
struct EventListWriter {
    uint16_t value = 0;
    std::string name;  // written with a length byte (the name's size unless `length` >= 0)
    int length = -1;
};
// 0x126f; `announced` (>= 0) replaces the count.
Frame makeEventList(uint16_t value, const std::string& title, const std::vector<EventListWriter>& entries,
                    int announced = -1);
Frame makeCameraPan(uint16_t tileX, uint16_t tileY, uint16_t steps, uint16_t hold);          // 0x1278
// 0x1242; an empty item leaves the frame at 12 bytes.
Frame makeCarrotPurchase(uint16_t result, int32_t balance, const std::vector<uint8_t>& item);
Frame makeLeaderCall(int32_t seconds, uint32_t value, uint16_t mode, uint16_t keep, const std::string& name,
                     const std::string& text);                                              // 0x1299
Frame makeEventBytes(const std::vector<uint8_t>& bytes);                                    // 0x129e

// One frame of every message above with values near their edges: the fuzz seeds.
std::vector<Frame> sampleEventChannelMessages();

}  // namespace testkit
