// Call scripts for the skill-effect slots: a full table with self effects, casts and ends,
// and a mix of every call with updates, draws, removals and leaves.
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
}
