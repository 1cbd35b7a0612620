#pragma once
// Writers of the combat effects' files: an effect animation whose actions each play their
// own frames once (one direction), the effect table with its header slots filled, and the
// trap skill table "data/trapSkill.dat".
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "testkit/picture_writers.h"

namespace testkit {

// Each action a list of encoded 16-bit frames, played in order at `speed` (1/64 frame per
// tick). A mirrored layout makes the effect manager start on action 0 instead of a random one.
// cueStep: the step of each action that carries the launch flag (0x02), none when negative.
Bytes effectAnimationFile(const std::vector<std::vector<Bytes>>& actions, uint32_t speed, bool mirrorLayout,
                          int cueStep = -1);

// "data/effect_data.dat" with header slot values: (even offset in the header, effect index).
struct EffectSlotValue {
    int slot;
    uint16_t effect;
};
Bytes effectDataFileWithSlots(const std::vector<std::pair<std::string, uint16_t>>& files,
                              const std::vector<EffectSlotValue>& slots);

// One trap skill of "data/trapSkill.dat" (100 records of 80 bytes; id 0xffff = no record).
struct TrapSkillEntry {
    uint16_t id = 0;
    uint16_t displayValues = 0;  // bits 4-7 and 8-11: the two values the hit display gets
    uint16_t effect = 0;         // the hit display's effect number
    std::string sound;           // at most 31 characters
};
constexpr int kTrapSkillCount = 100;
constexpr int kTrapSkillRecordSize = 80;
Bytes trapSkillFile(const std::vector<TrapSkillEntry>& skills);
// A square 16-bit frame of side `size`, centred on its draw point, holding a ring of the
// radius and line width given in one colour (the rest transparent): growing rings make
// cheap effect animations for benchmarks.
Bytes ringFrame(int size, double radius, double width, uint16_t colour);

}  // namespace testkit
