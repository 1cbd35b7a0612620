// Call scripts for the skill-effect slots: a full table with self effects, casts and ends,
// a mix of every call with updates, draws, removals and leaves, and the homing missiles
// flying on records with fields at their edges.
#include "tests/fuzz/seeds/seeds.h"

namespace {

// The head: eight skills' effect types and HP costs, then the behaviour bytes of the types.
std::vector<uint8_t> head(std::initializer_list<uint8_t> types, uint8_t behaviour) {
    std::vector<uint8_t> out;
    for (uint8_t t : types) {
        out.push_back(t);
        out.push_back(0);
        out.push_back(0);
    }
    for (int i = 0; i < 26; ++i) out.push_back(behaviour);
    return out;
}

void add(std::vector<uint8_t>& out, uint8_t op, uint8_t a, uint8_t b, uint8_t victim, uint16_t x = 0x8100,
         uint16_t y = 0x8200) {
    for (uint8_t v : {op, a, b, victim, static_cast<uint8_t>(x), static_cast<uint8_t>(x >> 8),
                      static_cast<uint8_t>(y), static_cast<uint8_t>(y >> 8)})
        out.push_back(v);
}

// Op 31 sets field a & 15 (word a >> 4) of a skill; the value travels as x, offset by 0x8000.
void field(std::vector<uint8_t>& out, uint8_t a, uint8_t skill, uint16_t value) {
    add(out, 31, a, skill, 0, static_cast<uint16_t>(value ^ 0x8000));
}

}  // namespace

DV_FUZZ_SEEDS(skill_effects) {
    // 260 casts of a plain type into a table of 256, a self type into the last slot, ends.
    std::vector<uint8_t> full = head({2, 51, 0, 1, 3, 14, 40, 41}, 0);
    for (int i = 0; i < 260; ++i) add(full, 0, 4, 0, 0);
    add(full, 17, 0, 1, 0);
    add(full, 23, 0, 0, 17);
    add(full, 24, 0, 0, 40);
    add(full, 17, 0, 1, 0);
    add(full, 27, 0, 0, 0);
    add(full, 255, 0, 0, 0);
    out.push_back({"full_table", full});

    // Every call once, with updates that finish and stop their owners between them.
    std::vector<uint8_t> mix = head({21, 39, 20, 31, 97, 55, 46, 95}, 0x0a);
    for (uint8_t op = 0; op < 31; ++op) {
        add(mix, op, op, static_cast<uint8_t>(op * 7 + 1), op);
        add(mix, 27, 1, 0, 0);
        add(mix, 28, 0, 0, 0);
    }
    out.push_back({"every_call", mix});

    // The homing types with zero and huge speeds, sprites that name nothing and a curve of
    // no distance, cast, launched and flown to the end.
    std::vector<uint8_t> homing = head({21, 23, 39, 40, 41, 50, 102, 40}, 0);
    for (uint8_t skill = 0; skill < 8; ++skill) {
        field(homing, 0, skill, skill % 2 ? 0 : 0xffff);       // missile speed
        field(homing, 1, skill, skill % 3 ? 0x7fff : 0xfffe);  // missile sprite
        field(homing, 9 | 3 << 4, skill, 1);                   // the curve on
        field(homing, 9 | 4 << 4, skill, 0xffff);              // its amplitude
    }
    for (uint8_t skill = 0; skill < 8; ++skill) {
        add(homing, 0, 4, skill, 0);
        add(homing, 16, 4, skill, 0);
        add(homing, 18, 4, static_cast<uint8_t>(skill | 1), 0, 0x8000, 0x8000);
        add(homing, 20, 4, skill, 0, 0x8050);
    }
    for (int i = 0; i < 60; ++i) {
        add(homing, 27, 0, 0, 0);
        add(homing, 28, 0, 0, 0);
        if (i == 30) add(homing, 25, 1, 0, 0);  // the target leaves mid-flight
    }
    out.push_back({"homing_edges", homing});
}
