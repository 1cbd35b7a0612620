// The placed-trap passes over 200 live traps in a list of 10,000 slots: the ground pass, the
// sort entries of the standing traps and a pick at the mouse, each walking the compact list
// of live ids. The reference in the same run is one scan of all 10,000 slots (what the passes
// would cost if they looked at every slot). No trap animation is loaded, so the draw pass
// measures the walk, the skill lookup, the visibility and view tests, not the blits.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "client/data/skill_table.h"
#include "client/field/trap_list.h"
#include "client/field/world_draw.h"
#include "client/hero/hero.h"
#include "engine/core/byte_order.h"
#include "engine/core/fixed_math.h"

namespace {

constexpr int kLiveTraps = 200;
constexpr uint16_t kStanding = 200, kFlat = 201;

struct TrapField {
    TrapField() {
        resetHero();
        resetSkillTable();
        resetTrapInstances();
        s_hero.m_side = 1;
        SkillRecord& trap = skillRecords()[kStanding];
        writeU16LE(trap.b, kStanding);
        writeU16LE(trap.b + 16, 0xffff);
        writeU16LE(trap.b + 196, 1);
        s_hero.m_skills[0] = SkillRef{kStanding, 1};
        SkillRecord& flat = skillRecords()[kFlat];
        writeU16LE(flat.b, kFlat);
        writeU32LE(flat.b + 1680, 0x800000);
        // Spread over the id range, half flat, a third of another side, all inside the view.
        for (int i = 0; i < kLiveTraps; ++i) {
            TrapInstance t;
            t.id = static_cast<uint16_t>(i * 49 + 7);
            t.skillId = i % 2 ? kFlat : kStanding;
            t.x = 100 + (i * 37) % 1000;
            t.y = 100 + (i * 53) % 700;
            t.radius = 20;
            t.bits = static_cast<uint16_t>((i % 3 ? 1 : 2) | (5 << 3));
            s_trapInstances.addIndexedRecord(t);
        }
    }
};

TrapField& field() {
    static TrapField f;
    return f;
}

void BM_TrapPassesOverLiveList(benchmark::State& state) {
    field();
    const IntRect view{0, 0, 1219, 897};
    DrawEntry entries[kLiveTraps];
    int mouse = 0;
    for (auto _ : state) {
        s_trapInstances.drawGroundTraps(view);
        benchmark::DoNotOptimize(s_trapInstances.collectSortEntries(entries, kLiveTraps, view));
        benchmark::DoNotOptimize(s_trapInstances.pickTrap(100 + mouse % 1000, 100 + mouse % 700));
        mouse += 17;
    }
}
BENCHMARK(BM_TrapPassesOverLiveList);

// The reference: every slot looked at once, counting the live ones inside the view.
void BM_ScanOfAllSlots(benchmark::State& state) {
    field();
    const IntRect view{0, 0, 1219, 897};
    for (auto _ : state) {
        int n = 0;
        for (int i = 0; i < kTrapCapacity; ++i) {
            const TrapInstance& t = s_trapInstances.slots[i];
            n += t.id != 0xffff && isPointInRect(view, t.x, t.y);
        }
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_ScanOfAllSlots);

}  // namespace
