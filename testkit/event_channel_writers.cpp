/*
 * Builds the event channel's messages, and some related ones, as byte frames for tests. Messages
 * of fixed size are mostly a list of offsets and values handed to words; those that end in text
 * pass through withText, and lists write their elements behind a fixed head. Each frame carries
 * its total length in its first two bytes, so whatever appends to a frame must write that length
 * again. Several makers let the announced count differ from the elements present, to give a reader
 * frames that contradict themselves.
 */
#include "testkit/event_channel_writers.h"

#include <algorithm>
#include <cstring>

#include "engine/core/byte_order.h"

namespace testkit {
namespace {

// Adds the text and a closing zero, then corrects the length: a head of 22 bytes and a title of
// 600 give 623. Even an empty text adds the zero.
Frame withText(Frame head, const std::string& text) {
    head.insert(head.end(), text.begin(), text.end());
    head.push_back(0);
    writeU16LE(head.data(), static_cast<uint16_t>(head.size()));
    return head;
}

// Offsets count from the start of the frame, and each value takes two bytes, so an offset may be
// at most length - 2; nothing here checks it.
Frame words(uint16_t opcode, uint16_t length, std::initializer_list<std::pair<int, uint16_t>> at) {
    Frame f = makeFrame(opcode, length);
    for (const auto& [offset, value] : at) writeU16LE(f.data() + offset, value);
    return f;
}

}  // namespace

Frame makeEventAnnounce(uint16_t amountA, uint16_t amountB, uint16_t map, uint16_t flag, uint16_t channel,
                        const std::string& title) {
    return withText(words(0x11f4, 22, {{12, amountA}, {14, amountB}, {16, map}, {18, flag}, {20, channel}}), title);
}

Frame makeNoticeTimer(uint16_t value) { return words(0x11f5, 8, {{6, value}}); }

Frame makeEventOutcome(uint16_t outcome, uint16_t value8, uint16_t value10) {
    return words(0x11f6, 12, {{6, outcome}, {8, value8}, {10, value10}});
}

Frame makeEventStart(uint16_t duration, uint16_t value, uint16_t channel, const std::string& text) {
    // The value fills bits 0 to 9 and the channel bits 10 to 13, so 0x3ff on channel 1 packs to
    // 0x7ff. Higher bits are cut off: a value of 1024 is sent as 0.
    const uint16_t w = static_cast<uint16_t>((value & 0x3ff) | ((channel & 0xf) << 10));
    return withText(words(0x11f7, 10, {{6, duration}, {8, w}}), text);
}

Frame makeEventResult(uint16_t value8, uint16_t value10, uint16_t channel) {
    return words(0x11f8, 14, {{8, value8}, {10, value10}, {12, channel}});
}

Frame makeEventMarks(uint16_t channel, bool noFollowUp, uint16_t value, const std::vector<uint16_t>& actors,
                     int announced) {
    const uint16_t n = static_cast<uint16_t>(announced >= 0 ? announced : static_cast<int>(actors.size()));
    Frame f = makeFrame(0x11f9, static_cast<uint16_t>(10 + 2 * actors.size()));
    // The count has 8 bits, the channel the 4 above them and the follow-up mark bit 12: a count of
    // 255 on channel 1 without the mark gives 0x01ff. The frame's length still comes from the
    // actors really present.
    writeU16LE(f.data() + 6, static_cast<uint16_t>((n & 0xff) | ((channel & 0xf) << 8) | (noFollowUp ? 0x1000 : 0)));
    writeU16LE(f.data() + 8, value);
    for (size_t k = 0; k < actors.size(); ++k) writeU16LE(f.data() + 10 + 2 * k, actors[k]);
    return f;
}

Frame makeEventReward(uint16_t skip, uint16_t amountA, uint16_t amountB) {
    return words(0x11fa, 18, {{6, skip}, {14, amountA}, {16, amountB}});
}

Frame makeEventCounters2(uint16_t a, uint16_t b) { return words(0x11fc, 10, {{6, a}, {8, b}}); }

Frame makeEventCounters3(uint16_t a, uint16_t b, uint16_t c) { return words(0x11fd, 12, {{6, a}, {8, b}, {10, c}}); }

Frame makeEventActorList(const std::vector<uint16_t>& actors, int announced) {
    Frame f = makeFrame(0x11fe, static_cast<uint16_t>(8 + 2 * actors.size()));
    // Only this field takes the announced number: 1000 announced with three actors is still a
    // frame of 14 bytes.
    writeU16LE(f.data() + 6, static_cast<uint16_t>(announced >= 0 ? announced : static_cast<int>(actors.size())));
    for (size_t k = 0; k < actors.size(); ++k) writeU16LE(f.data() + 8 + 2 * k, actors[k]);
    return f;
}

Frame makeEventClosed(uint16_t channel) { return words(0x11ff, 8, {{6, channel}}); }

Frame makeEventList(uint16_t value, const std::string& title, const std::vector<EventListWriter>& entries,
                    int announced) {
    Frame f = makeFrame(0x126f, 48);
    writeU16LE(f.data() + 8, value);
    writeU16LE(f.data() + 10, static_cast<uint16_t>(announced >= 0 ? announced : static_cast<int>(entries.size())));
    // The value table ends where the title begins, at byte 32, so it holds ten. Entries after the
    // tenth lose their value but still get a name below and still count.
    for (size_t k = 0; k < entries.size() && k < 10; ++k) writeU16LE(f.data() + 12 + 2 * k, entries[k].value);
    // The title field is 16 bytes, up to the end of the head; a title that fills it has no closing
    // zero.
    std::memcpy(f.data() + 32, title.data(), std::min<size_t>(title.size(), 16));
    for (const EventListWriter& e : entries) {
        // Names have a length byte in front and no closing zero. A length set by the caller may
        // claim more than follows, as 19 for the one-letter name "x" in the samples.
        f.push_back(static_cast<uint8_t>(e.length >= 0 ? e.length : static_cast<int>(e.name.size())));
        f.insert(f.end(), e.name.begin(), e.name.end());
    }
    // The head was made with length 48, before the names were added.
    writeU16LE(f.data(), static_cast<uint16_t>(f.size()));
    return f;
}

Frame makeCameraPan(uint16_t tileX, uint16_t tileY, uint16_t steps, uint16_t hold) {
    return words(0x1278, 14, {{6, tileX}, {8, tileY}, {10, steps}, {12, hold}});
}

Frame makeCarrotPurchase(uint16_t result, int32_t balance, const std::vector<uint8_t>& item) {
    Frame f = makeFrame(0x1242, static_cast<uint16_t>(12 + item.size()));
    writeU16LE(f.data() + 6, result);
    // A negative balance keeps its bits: -1 is sent as 0xffffffff.
    writeU32LE(f.data() + 8, static_cast<uint32_t>(balance));
    std::copy(item.begin(), item.end(), f.begin() + 12);
    return f;
}

Frame makeLeaderCall(int32_t seconds, uint32_t value, uint16_t mode, uint16_t keep, const std::string& name,
                     const std::string& text) {
    Frame f = makeFrame(0x1299, 42);
    writeU32LE(f.data() + 8, static_cast<uint32_t>(seconds));
    writeU32LE(f.data() + 12, value);
    writeU16LE(f.data() + 20, mode);
    writeU16LE(f.data() + 22, keep);
    // The name has bytes 24 to 41, the rest of the head. Longer names are cut at 18, since the
    // text starts right behind.
    std::memcpy(f.data() + 24, name.data(), std::min<size_t>(name.size(), 18));
    return withText(f, text);
}

Frame makeEventBytes(const std::vector<uint8_t>& bytes) {
    Frame f = makeFrame(0x129e, 24);
    // The frame stays at 24 bytes whatever the input: bytes after the sixteenth are dropped, and a
    // shorter input leaves the tail as makeFrame made it.
    std::copy(bytes.begin(), bytes.begin() + std::min<size_t>(bytes.size(), 16), f.begin() + 8);
    return f;
}

// At least one message from each maker above, many with values at an edge: ids 2047 and 2048,
// 0xffff, a very long title, and counts larger than the list. A new maker needs its sample added
// here by hand.
std::vector<Frame> sampleEventChannelMessages() {
    return {
        makeEventAnnounce(3, 30, 1, 1, 0),
        makeEventAnnounce(0, 0, 2047, 0, 1, std::string(600, 'T')),
        makeNoticeTimer(0xffff),
        makeEventOutcome(1, 7, 9),
        makeEventStart(120, 0x3ff, 1, "arena"),
        makeEventResult(1, 2, 1),
        makeEventMarks(1, false, 5, {0, 1, 2047, 2048, 0xffff}, 255),
        makeEventReward(0, 1, 59),
        makeEventCounters2(1, 2),
        makeEventCounters3(3, 4, 5),
        makeEventActorList({3, 4, 0xffff}, 1000),
        makeEventClosed(1),
        makeEventList(4, "Title of sixteen", {{1, "first"}, {2, std::string(18, 'n')}, {3, "x", 19}}),
        makeCameraPan(10, 20, 0, 5),
        makeCarrotPurchase(2, -1, std::vector<uint8_t>(27, 0x11)),
        makeLeaderCall(-3600, 99, 0, 0, "Leader", "come"),
        makeEventBytes(std::vector<uint8_t>(16, 0xff)),
    };
}

}  // namespace testkit
