#pragma once
// Writers of the server's field-list messages (chests, passage markers, floating labels) and
// of "data/trapSkill.dat", each field at its own offset, so the decoders and the reader are
// checked against a second reading of the layouts.
#include <cstdint>
#include <string>
#include <vector>

#include "testkit/net_frames.h"

namespace testkit {

struct ChestWriter {
    uint16_t id = 0, x = 0, y = 0, lockLevel = 0;
};
// 0x124f; `announced` (>= 0) replaces the count bits.
Frame makeChestList(const std::vector<ChestWriter>& chests, bool reset, int announced = -1);
Frame makeChest(const ChestWriter& chest);  // 0x1250

struct MarkerWriter {
    uint16_t slot = 0, x = 0, y = 0, targetMap = 0, value = 0, style = 0;
};
Frame makeMarker(const MarkerWriter& m);  // 0x1220
// 0x1221: slot bits 0-6, value 7-18, target map 19-28, style bit 29.
Frame makeMarkerList(const std::vector<MarkerWriter>& markers, int announced = -1);
Frame makeMarkerRemoved(uint16_t slot);  // 0x121f

struct LabelWriter {
    uint16_t id = 0, x = 0, y = 0, style = 0;
    bool tall = false;
    std::string title;
};
Frame makeLabel(const LabelWriter& l);                        // 0x1265
Frame makeLabelText(uint16_t id, const std::string& text);    // 0x1266
// 0x1267; `announced` (>= 0) replaces the count byte.
Frame makeLabelList(const std::vector<LabelWriter>& labels, int announced = -1);

// One frame of every message above with values near their edges: the fuzz seeds.
std::vector<Frame> sampleFieldListMessages();

struct TrapSkillWriter {
    int index = 0;  // the record, 0..99
    uint16_t id = 0;
    uint16_t displayValues = 0;  // +44
    uint16_t hitEffect = 0;      // +46
    std::string sound;           // +48, up to 32 bytes
};
// The 8000-byte table: every record not given has id 0xffff.
std::vector<uint8_t> makeTrapSkillFile(const std::vector<TrapSkillWriter>& records);

}  // namespace testkit
