/*
 * Builds the chest, marker and label messages as byte frames, and the trap skill table as a whole
 * file image. Single and list messages about the same thing share a helper where their layouts
 * agree (putChest, kindWord), but markers are packed differently in the two forms. List writers
 * size the frame from the real entries and let `announced` change the count alone, so a test can
 * make the two disagree. sampleFieldListMessages calls the message writers with values at the
 * limits of their bit fields.
 */
#include "testkit/field_list_writers.h"

#include <algorithm>
#include <cstring>

#include "engine/core/byte_order.h"

namespace testkit {
namespace {

// Writes 8 bytes at `p`, the stride makeChestList uses between entries.
void putChest(uint8_t* p, const ChestWriter& c) {
    writeU16LE(p, c.id);
    writeU16LE(p + 2, c.x);
    writeU16LE(p + 4, c.y);
    writeU16LE(p + 6, c.lockLevel);
}

// Style keeps 15 bits and `tall` takes the top one: style 2 with `tall` gives 0x8002.
uint16_t kindWord(const LabelWriter& l) { return static_cast<uint16_t>((l.style & 0x7fff) | (l.tall ? 0x8000 : 0)); }

}  // namespace

Frame makeChestList(const std::vector<ChestWriter>& chests, bool reset, int announced) {
    Frame f = makeFrame(0x124f, static_cast<uint16_t>(8 + 8 * chests.size()));
    const uint16_t count = static_cast<uint16_t>(announced >= 0 ? announced : static_cast<int>(chests.size()));
    // The count has only 8 bits because bit 8 is the reset flag: two chests with reset give 0x102,
    // and an announced 300 goes out as 44.
    writeU16LE(f.data() + 6, static_cast<uint16_t>((count & 0xff) | (reset ? 0x100 : 0)));
    for (size_t k = 0; k < chests.size(); ++k) putChest(f.data() + 8 + 8 * k, chests[k]);
    return f;
}

Frame makeChest(const ChestWriter& chest) {
    Frame f = makeFrame(0x1250, 14);
    putChest(f.data() + 6, chest);
    return f;
}

Frame makeMarker(const MarkerWriter& m) {
    Frame f = makeFrame(0x1220, 16);
    writeU16LE(f.data() + 6, m.slot);
    writeU16LE(f.data() + 8, m.x);
    writeU16LE(f.data() + 10, m.y);
    writeU16LE(f.data() + 12, m.targetMap);
    // Any style but 0 sets bit 12, above the 12-bit value: 4095 with style 1 gives 0x1fff.
    writeU16LE(f.data() + 14, static_cast<uint16_t>((m.value & 0xfff) | (m.style ? 0x1000 : 0)));
    return f;
}

Frame makeMarkerList(const std::vector<MarkerWriter>& markers, int announced) {
    Frame f = makeFrame(0x1221, static_cast<uint16_t>(8 + 8 * markers.size()));
    writeU16LE(f.data() + 6, static_cast<uint16_t>(announced >= 0 ? announced : static_cast<int>(markers.size())));
    for (size_t k = 0; k < markers.size(); ++k) {
        const MarkerWriter& m = markers[k];
        uint8_t* e = f.data() + 8 + 8 * k;
        // Slot and target map are cut to 7 and 10 bits here, while makeMarker sends both in full
        // 16-bit fields. Slot 0, value 7, map 2 and style 0 give 0x380 + 0x100000 = 0x100380.
        writeU32LE(e, (uint32_t{m.slot} & 0x7f) | (uint32_t{m.value} & 0xfff) << 7 |
                          (uint32_t{m.targetMap} & 0x3ff) << 19 | (m.style ? 1u << 29 : 0u));
        writeU16LE(e + 4, m.x);
        writeU16LE(e + 6, m.y);
    }
    return f;
}

Frame makeMarkerRemoved(uint16_t slot) {
    Frame f = makeFrame(0x121f, 8);
    writeU16LE(f.data() + 6, slot);
    return f;
}

Frame makeLabel(const LabelWriter& l) {
    // One byte beyond the title is kept for its terminator: a 20-letter title makes 14 + 20 + 1 =
    // 35 bytes.
    Frame f = makeFrame(0x1265, static_cast<uint16_t>(14 + l.title.size() + 1));
    writeU16LE(f.data() + 6, l.id);
    writeU16LE(f.data() + 8, l.x);
    writeU16LE(f.data() + 10, l.y);
    writeU16LE(f.data() + 12, kindWord(l));
    std::memcpy(f.data() + 14, l.title.data(), l.title.size());
    return f;
}

Frame makeLabelText(uint16_t id, const std::string& text) {
    Frame f = makeFrame(0x1266, static_cast<uint16_t>(8 + text.size() + 1));
    writeU16LE(f.data() + 6, id);
    std::memcpy(f.data() + 8, text.data(), text.size());
    return f;
}

Frame makeLabelList(const std::vector<LabelWriter>& labels, int announced) {
    // The count is a single byte at 6, so entries start at 7. An entry takes 8 fixed bytes, its
    // title and a terminator; titles of 1 and 30 letters give 7 + 10 + 39 = 56.
    size_t size = 7;
    for (const LabelWriter& l : labels) size += 9 + l.title.size();
    Frame f = makeFrame(0x1267, static_cast<uint16_t>(size));
    f[6] = static_cast<uint8_t>(announced >= 0 ? announced : static_cast<int>(labels.size()));
    size_t at = 7;
    for (const LabelWriter& l : labels) {
        writeU16LE(f.data() + at, l.id);
        writeU16LE(f.data() + at + 2, l.x);
        writeU16LE(f.data() + at + 4, l.y);
        writeU16LE(f.data() + at + 6, kindWord(l));
        std::memcpy(f.data() + at + 8, l.title.data(), l.title.size());
        // This step must match the sum that sized the frame, or later entries would miss their
        // place.
        at += 9 + l.title.size();
    }
    return f;
}

std::vector<Frame> sampleFieldListMessages() {
    std::vector<Frame> out;
    out.push_back(makeChestList({{1, 100, 200, 3}, {0x7fff, 65535, 0, 0xff}}, true));
    out.push_back(makeChest({0x7fff, 640, 480, 2}));
    out.push_back(makeMarker({99, 320, 240, 1023, 4095, 1}));
    out.push_back(makeMarkerList({{0, 10, 20, 2, 7, 0}, {127, 65535, 65535, 1023, 4095, 1}}));
    out.push_back(makeMarkerRemoved(5));
    out.push_back(makeLabel({7, 300, 200, 2, true, "Harbour notice board"}));
    out.push_back(makeLabelText(7, std::string(101, 'w')));
    out.push_back(makeLabelList({{1, 10, 20, 0, false, "A"}, {2, 30, 40, 0x7fff, true, std::string(30, 't')}}));
    return out;
}

std::vector<uint8_t> makeTrapSkillFile(const std::vector<TrapSkillWriter>& records) {
    std::vector<uint8_t> file(8000, 0);
    // The ids are marked first, so that the given records then overwrite their own.
    for (int n = 0; n < 100; ++n) writeU16LE(file.data() + 80 * n, 0xffff);
    for (const TrapSkillWriter& r : records) {
        uint8_t* p = file.data() + 80 * r.index;
        writeU16LE(p, r.id);
        writeU16LE(p + 44, r.displayValues);
        writeU16LE(p + 46, r.hitEffect);
        // The sound field ends the 80-byte record (48 + 32), so the limit keeps a long name out of
        // the next one. A 32-byte name has no terminator.
        std::memcpy(p + 48, r.sound.data(), std::min<size_t>(r.sound.size(), 32));
    }
    return file;
}

}  // namespace testkit
