#pragma once
// Writers for the skill-effect families: effect animations whose steps carry the frame flags
// the effects wait for (0x02 the hit frame, 0x01 the mark frame), with actions linked to
// others and the radius value a missile arrives within; and the 32-byte hit records that hit
// messages carry into an effect's data area (amounts in whole units, the effect scales them).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "testkit/picture_writers.h"

namespace testkit {

// Step flags as the effects and the actor code read them.
constexpr uint8_t kMarkFrameFlag = 0x01;
constexpr uint8_t kHitFrameFlag = 0x02;

// One action: `steps` frames at `speed` (1/64 frame per tick) in `directions` directions;
// flags per step (missing steps 0); linked: the action drawn over this one (0xffff none).
struct EffectAnimAction {
    int steps = 1;
    uint32_t speed = 64;
    int directions = 1;
    std::vector<uint8_t> flags;
    uint32_t linked = 0xFFFF;
};

struct EffectAnimLayout {
    std::vector<EffectAnimAction> actions;
    uint32_t radius = 0;  // the arrival radius (and largest step) of a missile
    int width = 8, height = 8;  // every frame a solid rectangle, its foot at the bottom centre
    uint16_t colour = 0x7c00;
    bool paletted = false;  // 8-bit frames over a palette whose entry 1 is the colour
    // Drawn frames instead (encoded 16-bit frames, per action one per step): the demo data's
    // pictures. An action's directions all show its step's frame.
    std::vector<std::vector<Bytes>> drawnFrames;
};

// count actions of one shape.
EffectAnimLayout uniformEffectAnim(int count, int steps, uint32_t speed = 64, int directions = 1);
Bytes effectAnimFile(const EffectAnimLayout& layout);
// Written into folder and loaded as effect index `effect` (installEffectSprite); false when it
// did not load.
bool installEffectAnim(const std::string& folder, uint16_t effect, const EffectAnimLayout& layout);

// One hit record: the actor id at 0, the first amount at 8, the second at 16, the flags at 24.
struct DataHitRecord {
    uint16_t id = 0;
    int64_t first = 0, second = 0;
    uint32_t flags = 0;
};
constexpr int kDataHitRecordSize = 32;
constexpr int kEffectDataBytes = 100;

// The records back to back, kDataHitRecordSize bytes each (what a pulled actor's set-up takes).
Bytes dataHitRecords(const std::vector<DataHitRecord>& records);
// An effect's 100-byte data area as a hit message hands it over: the records from the start
// (at most three fit whole), the rest 0xFF; countWord >= 0 writes `count` into that u16 word
// and `index` into the next (the dash keeps its count at word 41 and its index at 42).
std::array<uint8_t, kEffectDataBytes> effectDataWithHits(const std::vector<DataHitRecord>& records,
                                                          int countWord = -1, uint16_t count = 0,
                                                          uint16_t index = 0);

}  // namespace testkit
