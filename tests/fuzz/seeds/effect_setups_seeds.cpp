// Scripts for the data-carrying effects: every set-up once with counts past the slot's room,
// the casters' pending entries filled, then updates with the launch, end-of-action and clone
// flags raised until the effects run out; a pulse and a phantom strike with totals larger
// than their pulses; walls keyed, re-keyed and removed.
#include "tests/fuzz/seeds/seeds.h"

namespace {

// The head: the hero's actor, then per skill the release byte, effect word 1 and the action
// count.
std::vector<uint8_t> head() {
    std::vector<uint8_t> out{1};
    for (int i = 0; i < 16; ++i) {
        out.push_back(static_cast<uint8_t>(i));
        out.push_back(static_cast<uint8_t>(i * 17));
        out.push_back(0);
        out.push_back(static_cast<uint8_t>(i % 4));
    }
    return out;
}

// One step: op, actor byte, skill byte, 16 ids, count, pulses, four totals, 100 data bytes
// and a point.
void add(std::vector<uint8_t>& out, uint8_t op, uint8_t a, uint8_t skill, uint8_t count, uint8_t pulses = 3,
         uint8_t total = 2) {
    out.insert(out.end(), {op, a, skill});
    for (int i = 0; i < 16; ++i) out.push_back(static_cast<uint8_t>(i < 12 ? i : 230));
    out.push_back(count);
    out.push_back(pulses);
    for (int i = 0; i < 4; ++i) out.push_back(total);
    for (int i = 0; i < 100; ++i) out.push_back(static_cast<uint8_t>(i % 32 == 0 ? i / 32 : i * 3));
    out.insert(out.end(), {0x40, 0x81, 0x90, 0x81});
}

// The pending entries of the caster in actor byte a: amounts as words, flags landed.
void entries(std::vector<uint8_t>& out, uint8_t a) {
    add(out, 10, a, 0, 0);
    out.insert(out.end(), {4, 0});
    for (int k = 0; k < 12; ++k) {
        out.insert(out.end(), {3, static_cast<uint8_t>(10 + k), 0, 3, 5, 0, 0, 1, 0, 0, 0, 0, 0, 0});
    }
}

void run(std::vector<uint8_t>& out, int updates) {
    for (int i = 0; i < updates; ++i) {
        add(out, 11, static_cast<uint8_t>(i % 2 ? 0x07 : 0x04), 0x02, 0);
        add(out, 12, 0, 0, 0);
        if (i % 5 == 0) add(out, 15, 0, 0, 0);
    }
}

}  // namespace

DV_FUZZ_SEEDS(effect_setups) {
    std::vector<uint8_t> every = head();
    entries(every, 0);
    for (uint8_t op = 0; op < 10; ++op)
        for (uint8_t skill = 0; skill < 16; ++skill) add(every, op, 8, skill, static_cast<uint8_t>(8 + 20));
    run(every, 40);
    out.push_back({"every_setup", every});

    std::vector<uint8_t> pulses = head();
    entries(pulses, 0);
    add(pulses, 1, 8, 7, 8 + 3, 5, 9);    // pulse with totals past its pulses
    add(pulses, 2, 8, 10, 8 + 12, 4, 3);  // phantom strike on a full list
    add(pulses, 3, 0, 0, 8 + 40);         // release strike told of 40 records
    add(pulses, 4, 0, 1, 8 + 40);         // dash told of 40 records
    run(pulses, 60);
    out.push_back({"totals", pulses});

    // Walls keyed on and off the map, re-keyed and removed, between updates.
    std::vector<uint8_t> walls = head();
    for (uint8_t k = 0; k < 6; ++k) {
        add(walls, 22, static_cast<uint8_t>(k * 3), 15, 0);
        add(walls, 12, 0, 0, 0);
    }
    add(walls, 23, 0, 15, 0);
    run(walls, 10);
    out.push_back({"walls", walls});
}
