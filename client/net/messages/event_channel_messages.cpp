/*
 * Decodes event-channel frames and passes the results to the function pointers in
 * s_eventChannelServices. Registration binds each opcode to handOn or handOnWord, which run one
 * decoder, stop if it refuses the frame, and then look up the service entry. That lookup happens
 * per message, so entries can be filled or reset after registration. The decoders reset their
 * output first, at least its counts and plain values, and check the fixed size before reading
 * fields.
 */
#include "client/net/messages/event_channel_messages.h"

#include <cstring>

#include "client/net/agent.h"
#include "client/net/messages/frame_reading.h"
#include "client/net/packet.h"
#include "engine/core/byte_order.h"
#include "engine/core/text_log.h"

EventChannelServices s_eventChannelServices;

// Sets every entry back to null. The packet handlers stay registered, so later messages are still
// decoded but go nowhere until the entries are filled again.
void resetEventChannelServices() { s_eventChannelServices = EventChannelServices{}; }

namespace {

// The title's 16 bytes end at 48, where the entries begin, so checking the frame for
// kListEntriesAt bytes covers the title too.
constexpr uint32_t kListTitleAt = 32, kListTitleBytes = 16, kListEntriesAt = 48;

// The text from `at` to the frame's end.
void copyTail(char* out, int outSize, const uint8_t* frame, uint32_t at) {
    // The frame must already be known to hold `at` bytes, or the unsigned subtraction would wrap
    // to a huge length. Each caller passes the same number it gave frameHolds; a frame of exactly
    // that size yields a length of 0.
    copyFieldText(out, outSize, frame + at, packetLength(frame) - at);
}

}  // namespace

bool decodeEventAnnounce(const uint8_t* frame, EventAnnounceRecord& out) {
    out = EventAnnounceRecord{};
    if (!frameHolds(frame, 22, "event announcement")) return false;
    out.amountA = readU16LE(frame + 12);
    out.amountB = readU16LE(frame + 14);
    out.map = readU16LE(frame + 16);
    out.flag = readU16LE(frame + 18);
    out.channel = readU16LE(frame + 20);
    copyTail(out.title, sizeof out.title, frame, 22);
    return true;
}

bool decodeNoticeTimer(const uint8_t* frame, uint16_t& value) {
    value = 0;
    if (!frameHolds(frame, 8, "notice timer")) return false;
    value = readU16LE(frame + 6);
    return true;
}

bool decodeEventOutcome(const uint8_t* frame, EventOutcomeRecord& out) {
    out = EventOutcomeRecord{};
    if (!frameHolds(frame, 12, "event outcome")) return false;
    out.outcome = readU16LE(frame + 6);
    out.value8 = readU16LE(frame + 8);
    out.value10 = readU16LE(frame + 10);
    return true;
}

bool decodeEventStart(const uint8_t* frame, EventStartRecord& out) {
    out = EventStartRecord{};
    if (!frameHolds(frame, 10, "event start")) return false;
    out.duration = readU16LE(frame + 6);
    // The low ten bits are the value and the next four the channel: 0x0803 gives value 3 on
    // channel 2. The top two bits are dropped.
    const uint16_t w = readU16LE(frame + 8);
    out.value = w & 0x3ff;
    out.channel = (w >> 10) & 0xf;
    copyTail(out.text, sizeof out.text, frame, 10);
    return true;
}

bool decodeEventResult(const uint8_t* frame, EventResultRecord& out) {
    out = EventResultRecord{};
    if (!frameHolds(frame, 14, "event result")) return false;
    out.value8 = readU16LE(frame + 8);
    out.value10 = readU16LE(frame + 10);
    out.channel = readU16LE(frame + 12);
    return true;
}

bool decodeEventMarks(const uint8_t* frame, EventMarkRecord& out) {
    // Resets the plain fields but not the actors, which are valid only below count.
    out.announced = out.channel = out.value = out.count = 0;
    out.noFollowUp = false;
    if (!frameHolds(frame, 10, "event marks")) return false;
    // For example 0x1203 announces 3 actors on channel 2 with noFollowUp set.
    const uint16_t w = readU16LE(frame + 6);
    out.announced = w & 0xff;
    out.channel = (w >> 8) & 0xf;
    out.noFollowUp = (w & 0x1000) != 0;
    out.value = readU16LE(frame + 8);
    // Eight bits announce at most 255, which is also the table's size, so only the frame's end can
    // shorten this list.
    out.count = static_cast<uint16_t>(entriesInFrame(frame, 10, 2, out.announced, kEventMarkListMax, "event marks"));
    for (int k = 0; k < out.count; ++k) out.actors[k] = readU16LE(frame + 10 + 2 * k);
    return true;
}

bool decodeEventReward(const uint8_t* frame, EventRewardRecord& out) {
    out = EventRewardRecord{};
    if (!frameHolds(frame, 18, "event reward")) return false;
    // The amounts start at 14; the bytes from 8 to 13 are covered by the size check but not read.
    out.skip = readU16LE(frame + 6);
    out.amountA = readU16LE(frame + 14);
    out.amountB = readU16LE(frame + 16);
    return true;
}

bool decodeEventCounters2(const uint8_t* frame, EventCountersRecord& out) {
    out = EventCountersRecord{};
    if (!frameHolds(frame, 10, "event counters")) return false;
    // The third value stays 0 from the reset above, since this form carries two.
    for (int k = 0; k < 2; ++k) out.values[k] = readU16LE(frame + 6 + 2 * k);
    return true;
}

bool decodeEventCounters3(const uint8_t* frame, EventCountersRecord& out) {
    out = EventCountersRecord{};
    if (!frameHolds(frame, 12, "event counters")) return false;
    for (int k = 0; k < 3; ++k) out.values[k] = readU16LE(frame + 6 + 2 * k);
    return true;
}

bool decodeEventActorList(const uint8_t* frame, EventActorListRecord& out) {
    // The 32765 actors are left as they were, which avoids rewriting 64 KB per frame; read only
    // the first count of them.
    out.announced = out.count = 0;
    if (!frameHolds(frame, 8, "marked actors")) return false;
    out.announced = readU16LE(frame + 6);
    out.count = static_cast<uint16_t>(entriesInFrame(frame, 8, 2, out.announced, kEventActorListMax, "marked actors"));
    for (int k = 0; k < out.count; ++k) out.actors[k] = readU16LE(frame + 8 + 2 * k);
    return true;
}

bool decodeEventClosed(const uint8_t* frame, uint16_t& channel) {
    channel = 0;
    if (!frameHolds(frame, 8, "event closed")) return false;
    channel = readU16LE(frame + 6);
    return true;
}

bool decodeEventList(const uint8_t* frame, EventListRecord& out) {
    // Old entries are not wiped, but each one counted below gets both its value and its name
    // rewritten.
    out.value = out.announced = out.count = 0;
    out.title[0] = 0;
    if (!frameHolds(frame, kListEntriesAt, "event list")) return false;
    out.value = readU16LE(frame + 8);
    out.announced = readU16LE(frame + 10);
    // The channel keeps ten entries: a longer list is not one this client can hold.
    if (out.announced > kEventListMax) {
        writeLog("event list: %u entries for a list of %d, refused", out.announced, kEventListMax);
        // By now value and announced hold what was sent, while count is 0 and the title is empty.
        return false;
    }
    copyFieldText(out.title, sizeof out.title, frame + kListTitleAt, kListTitleBytes);
    const uint32_t end = packetLength(frame);
    uint32_t at = kListEntriesAt;
    // Names are packed as a length byte followed by that many bytes, so each start depends on the
    // one before. With names of 3 and 5 bytes, `at` goes from 48 to 52 to 58.
    for (int k = 0; k < out.announced; ++k) {
        // Must come before the length byte is read, which could otherwise lie past the frame's
        // end.
        if (at >= end) break;
        const uint32_t length = frame[at];
        if (length > kEventListNameBytes) {
            writeLog("event list: a name of %u bytes, refused with what follows", length);
            // Entries already taken are kept and the function still returns true, so only count
            // tells the receiver that the list is short.
            break;
        }
        // A name ending exactly at the frame's end is accepted, hence > and not >=.
        if (at + 1 + length > end) break;
        EventListEntry& e = out.entries[out.count++];
        // Values sit in their own row of words at 12, apart from the names. Ten of them end at 32,
        // where the title starts, which is why the announced count must be held to ten. The loop
        // stops at the first bad name, so k always matches the entry's place in the table.
        e.value = readU16LE(frame + 12 + 2 * k);
        copyFieldText(e.name, sizeof e.name, frame + at + 1, length);
        at += 1 + length;
    }
    if (out.count < out.announced) writeLog("event list: %u announced, %u end inside the frame", out.announced, out.count);
    return true;
}

bool decodeCameraPan(const uint8_t* frame, CameraPanRecord& out) {
    out = CameraPanRecord{};
    if (!frameHolds(frame, 14, "camera pan")) return false;
    out.tileX = readU16LE(frame + 6);
    out.tileY = readU16LE(frame + 8);
    out.steps = readU16LE(frame + 10);
    out.hold = readU16LE(frame + 12);
    return true;
}

bool decodeCarrotPurchase(const uint8_t* frame, CarrotPurchaseRecord& out) {
    out.result = 0;
    out.balance = 0;
    out.item.clear();
    if (!frameHolds(frame, 12, "carrot shop purchase")) return false;
    out.result = readU16LE(frame + 6);
    // Read unsigned and then converted, so 0xffffffff becomes -1.
    out.balance = static_cast<int32_t>(readU32LE(frame + 8));
    // A refusal may come without the item; an item cut by the frame's end is not taken.
    if (packetLength(frame) >= 12u + kItemInstanceSize) std::memcpy(out.item.b, frame + 12, kItemInstanceSize);
    // True means only that result and balance were read. Without a whole item in the frame,
    // out.item stays as clear() left it.
    return true;
}

bool decodeLeaderCall(const uint8_t* frame, LeaderCallRecord& out) {
    out = LeaderCallRecord{};
    if (!frameHolds(frame, 42, "leader call")) return false;
    out.seconds = static_cast<int32_t>(readU32LE(frame + 8));
    out.value = readU32LE(frame + 12);
    out.mode = readU16LE(frame + 20);
    out.keep = readU16LE(frame + 22);
    // The name ends at 24 + 18 = 42, where the free text starts.
    copyFieldText(out.name, sizeof out.name, frame + 24, kLeaderNameBytes);
    copyTail(out.text, sizeof out.text, frame, 42);
    return true;
}

bool decodeEventBytes(const uint8_t* frame, EventBytesRecord& out) {
    out = EventBytesRecord{};
    if (!frameHolds(frame, 8 + kEventBytes, "event bytes")) return false;
    std::memcpy(out.bytes, frame + 8, kEventBytes);
    return true;
}

namespace {

using S = EventChannelServices;

// Decoder and entry are template arguments, so each pairing becomes a plain function that fits
// setPacketHandler.
template <typename Record, bool (*Decode)(const uint8_t*, Record&), void (*S::*Entry)(const Record&)>
void handOn(const uint8_t* frame) {
    // Static to keep large records, such as the 64 KB actor list, off the stack. It persists
    // between frames, so a decoder must reset whatever it may not write. The callback receives a
    // reference to it and must copy what it wants to keep, because the next frame for this handler
    // overwrites it.
    static Record record;
    if (!Decode(frame, record)) return;
    // Entry is a pointer to a member, applied here to the live table; a null entry drops the
    // record.
    if (auto entry = s_eventChannelServices.*Entry) entry(record);
}

template <bool (*Decode)(const uint8_t*, uint16_t&), void (*S::*Entry)(uint16_t)>
void handOnWord(const uint8_t* frame) {
    // Needs no initial value, because both decoders used here set it to 0 before their size check.
    uint16_t value;
    if (!Decode(frame, value)) return;
    if (auto entry = s_eventChannelServices.*Entry) entry(value);
}

}  // namespace

void registerEventChannelMessageHandlers() {
    setPacketHandler(0x11f4, handOn<EventAnnounceRecord, decodeEventAnnounce, &S::announce>);
    setPacketHandler(0x11f5, handOnWord<decodeNoticeTimer, &S::noticeTimer>);
    setPacketHandler(0x11f6, handOn<EventOutcomeRecord, decodeEventOutcome, &S::outcome>);
    setPacketHandler(0x11f7, handOn<EventStartRecord, decodeEventStart, &S::start>);
    setPacketHandler(0x11f8, handOn<EventResultRecord, decodeEventResult, &S::result>);
    setPacketHandler(0x11f9, handOn<EventMarkRecord, decodeEventMarks, &S::marks>);
    setPacketHandler(0x11fa, handOn<EventRewardRecord, decodeEventReward, &S::reward>);
    // The two counter messages share a record type but have separate decoders and entries, so each
    // handler has its own static record.
    setPacketHandler(0x11fc, handOn<EventCountersRecord, decodeEventCounters2, &S::counters2>);
    setPacketHandler(0x11fd, handOn<EventCountersRecord, decodeEventCounters3, &S::counters3>);
    setPacketHandler(0x11fe, handOn<EventActorListRecord, decodeEventActorList, &S::actorList>);
    setPacketHandler(0x11ff, handOnWord<decodeEventClosed, &S::closed>);
    setPacketHandler(0x126f, handOn<EventListRecord, decodeEventList, &S::list>);
    setPacketHandler(0x1278, handOn<CameraPanRecord, decodeCameraPan, &S::cameraPan>);
    setPacketHandler(0x1242, handOn<CarrotPurchaseRecord, decodeCarrotPurchase, &S::carrotPurchase>);
    setPacketHandler(0x1299, handOn<LeaderCallRecord, decodeLeaderCall, &S::leaderCall>);
    setPacketHandler(0x129e, handOn<EventBytesRecord, decodeEventBytes, &S::eventBytes>);
}
