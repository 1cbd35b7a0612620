/*
 * Decodes the field's chest, marker and label messages and passes the records to the functions set
 * in s_fieldListServices. The handlers decode first and look at the service entry afterwards, so a
 * short frame is logged and refused even when nobody listens. Single messages and lists fill the
 * same wire structs, though markers are packed differently in the two. List counts are cut to what
 * the frame really holds, and a cut list is still delivered.
 */
#include "client/net/messages/field_list_messages.h"

#include <cstring>

#include "client/net/agent.h"
#include "client/net/messages/frame_reading.h"
#include "client/net/packet.h"
#include "engine/core/byte_order.h"
#include "engine/core/text_log.h"

// Shared by the handlers below, which read it anew for each frame, so a changed entry takes effect
// with the next message.
FieldListServices s_fieldListServices;

void resetFieldListServices() { s_fieldListServices = FieldListServices{}; }

namespace {

// The brace list follows the declaration order of ChestWire, so reordering that struct would
// silently mix up the values. It reads 8 bytes without a check; callers must have made sure of
// them.
ChestWire readChest(const uint8_t* p) { return {readU16LE(p), readU16LE(p + 2), readU16LE(p + 4), readU16LE(p + 6)}; }

}  // namespace

bool decodeChestList(const uint8_t* frame, ChestListRecord& out) {
    // Chests past count are left as they were, so only the first count entries belong to this
    // message.
    out.announced = out.count = 0;
    out.reset = false;
    if (!frameHolds(frame, 8, "chest list")) return false;
    const uint16_t w = readU16LE(frame + 6);
    // The low byte is the count and bit 8 the reset flag: 0x0103 announces 3 chests with reset
    // set. Bits 9 to 15 are ignored.
    out.announced = w & 0xff;
    out.reset = (w & 0x100) != 0;
    out.count = static_cast<uint16_t>(entriesInFrame(frame, 8, 8, out.announced, kChestListMax, "chest list"));
    for (int k = 0; k < out.count; ++k) out.chests[k] = readChest(frame + 8 + 8 * k);
    return true;
}

bool decodeChest(const uint8_t* frame, ChestWire& out) {
    out = ChestWire{};
    if (!frameHolds(frame, 14, "chest")) return false;
    out = readChest(frame + 6);
    return true;
}

bool decodeMarker(const uint8_t* frame, MarkerWire& out) {
    out = MarkerWire{};
    if (!frameHolds(frame, 16, "map marker")) return false;
    out.slot = readU16LE(frame + 6);
    out.x = readU16LE(frame + 8);
    out.y = readU16LE(frame + 10);
    out.targetMap = readU16LE(frame + 12);
    const uint16_t w = readU16LE(frame + 14);
    // The low 12 bits are the value and bit 12 the style, so 0x1005 gives value 5 and style 1.
    out.value = w & 0xfff;
    out.style = (w >> 12) & 1;
    return true;
}

bool decodeMarkerList(const uint8_t* frame, MarkerListRecord& out) {
    out.announced = out.count = 0;
    if (!frameHolds(frame, 8, "map markers")) return false;
    out.announced = readU16LE(frame + 6);
    out.count = static_cast<uint16_t>(entriesInFrame(frame, 8, 8, out.announced, kMarkerListMax, "map markers"));
    for (int k = 0; k < out.count; ++k) {
        const uint8_t* e = frame + 8 + 8 * k;
        // A list entry packs four values into one word: slot in bits 0-6, value in 7-18, target
        // map in 19-28 and style in bit 29. For example 0x20100283 is slot 3, value 5, map 2,
        // style 1. Slot and map are therefore narrower here than in the single marker message,
        // which gives each a full word.
        const uint32_t w = readU32LE(e);
        MarkerWire& m = out.markers[k];
        m.slot = w & 0x7f;
        m.value = (w >> 7) & 0xfff;
        m.targetMap = (w >> 19) & 0x3ff;
        m.style = (w >> 29) & 1;
        m.x = readU16LE(e + 4);
        m.y = readU16LE(e + 6);
    }
    return true;
}

bool decodeMarkerRemoved(const uint8_t* frame, uint16_t& slot) {
    slot = 0;
    if (!frameHolds(frame, 8, "map marker removed")) return false;
    slot = readU16LE(frame + 6);
    return true;
}

bool decodeLabel(const uint8_t* frame, LabelWire& out) {
    out = LabelWire{};
    if (!frameHolds(frame, 14, "floating label")) return false;
    out.id = readU16LE(frame + 6);
    out.x = readU16LE(frame + 8);
    out.y = readU16LE(frame + 10);
    const uint16_t kind = readU16LE(frame + 12);
    out.style = kind & 0x7fff;
    out.tall = (kind & 0x8000) != 0;
    // The check above guarantees 14 bytes, so the subtraction cannot wrap; a frame of exactly 14
    // gives an empty title.
    copyFieldText(out.title, sizeof out.title, frame + 14, packetLength(frame) - 14u);
    return true;
}

bool decodeLabelText(const uint8_t* frame, LabelTextRecord& out) {
    out = LabelTextRecord{};
    if (!frameHolds(frame, 8, "label text")) return false;
    out.id = readU16LE(frame + 6);
    copyFieldText(out.text, sizeof out.text, frame + 8, packetLength(frame) - 8u);
    return true;
}

bool decodeLabelList(const uint8_t* frame, LabelListRecord& out) {
    out.announced = out.count = 0;
    // The count is a single byte at offset 6, so the records start at the odd offset 7 and have to
    // be read bytewise.
    if (!frameHolds(frame, 7, "floating labels")) return false;
    out.announced = frame[6];
    const uint32_t end = packetLength(frame);
    uint32_t at = 7;
    for (int k = 0; k < out.announced; ++k) {
        // A record is 8 bytes of words and a text that must end inside the frame.
        if (at + 8 >= end) break;
        const uint8_t* r = frame + at;
        // The search stops at the frame's end. A text without its 0 ends the whole loop, because
        // the next record's start is known only from this one's end.
        const void* nul = std::memchr(r + 8, 0, end - at - 8);
        if (!nul) break;
        // The count grows only after the terminator was found, so it covers whole records only. It
        // cannot pass announced, a byte, and so stays within the 255 places.
        LabelWire& l = out.labels[out.count++];
        l = LabelWire{};
        l.id = readU16LE(r);
        l.x = readU16LE(r + 2);
        l.y = readU16LE(r + 4);
        const uint16_t kind = readU16LE(r + 6);
        l.style = kind & 0x7fff;
        l.tall = (kind & 0x8000) != 0;
        const uint32_t textBytes = static_cast<uint32_t>(static_cast<const uint8_t*>(nul) - (r + 8));
        copyFieldText(l.title, sizeof l.title, r + 8, textBytes);
        // Steps over 8 bytes of words, the text and its 0. It uses the text's full length, even if
        // the title was cut to fit: a record at 7 with the text "abc" has its 0 at 18, and the
        // next one starts at 19.
        at += 9 + textBytes;
    }
    if (out.count < out.announced)
        writeLog("floating labels: %u announced, %u end inside the frame", out.announced, out.count);
    return true;
}

namespace {

// The record is static because a marker list takes about 98 KB, too much to put on the stack for
// each frame. The next frame of the same message overwrites it, so a service that needs the data
// later must copy it during the call.
template <typename Record, bool (*Decode)(const uint8_t*, Record&), void (*FieldListServices::*Entry)(const Record&)>
void handOn(const uint8_t* frame) {
    static Record record;
    if (!Decode(frame, record)) return;
    if (auto entry = s_fieldListServices.*Entry) entry(record);
}

void onChest(const uint8_t* frame) {
    ChestWire chest;
    if (decodeChest(frame, chest) && s_fieldListServices.chest) s_fieldListServices.chest(chest);
}

void onMarkerRemoved(const uint8_t* frame) {
    uint16_t slot;
    if (decodeMarkerRemoved(frame, slot) && s_fieldListServices.markerRemoved) s_fieldListServices.markerRemoved(slot);
}

// The labels of a list go one by one, in frame order, through the same entry as a single label; a
// receiver cannot see where a list begins or ends.
void onLabelList(const uint8_t* frame) {
    static LabelListRecord list;
    if (!decodeLabelList(frame, list) || !s_fieldListServices.label) return;
    for (int k = 0; k < list.count; ++k) s_fieldListServices.label(list.labels[k]);
}

}  // namespace

void registerFieldListMessageHandlers() {
    using S = FieldListServices;
    setPacketHandler(0x124f, handOn<ChestListRecord, decodeChestList, &S::chestList>);
    setPacketHandler(0x1250, onChest);
    setPacketHandler(0x1220, handOn<MarkerWire, decodeMarker, &S::marker>);
    setPacketHandler(0x1221, handOn<MarkerListRecord, decodeMarkerList, &S::markerList>);
    setPacketHandler(0x121f, onMarkerRemoved);
    setPacketHandler(0x1265, handOn<LabelWire, decodeLabel, &S::label>);
    setPacketHandler(0x1266, handOn<LabelTextRecord, decodeLabelText, &S::labelText>);
    setPacketHandler(0x1267, onLabelList);
}
