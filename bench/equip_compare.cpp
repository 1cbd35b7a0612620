// The equipment comparison of a ring tooltip: a miss (two full recomputes, the item worn and
// taken off) against a hit of the cache, in the same run, on a hero wearing seven rings.
#include <benchmark/benchmark.h>

#include "client/data/item_model.h"
#include "client/hero/equip_compare.h"
#include "client/hero/hero.h"
#include "tests/client/hero/item_fixtures.h"

namespace {

constexpr uint16_t kTypeRing = 9;

void setUpHero() {
    resetHero();
    resetItemTables();
    resetEquipCompare();
    s_hero.resetSession(1);
    for (int i = 0; i < kBaseStatCount; ++i) s_hero.m_baseStats[i] = 40;
    s_hero.m_level = 57;
    ItemTemplate& ring = itemfix::makeTemplate(1, kTypeRing);
    for (int i = 0; i < 4; ++i) itemfix::setOption(ring, i, static_cast<uint16_t>(63 + i), 0, 1);
    for (int i = 9; i < 16; ++i) s_hero.m_equip[i] = itemfix::makeItem(1, 2);
    s_hero.recomputeStats(0, 0, 1);
}

void BM_EquipCompareMiss(benchmark::State& state) {
    setUpHero();
    // Two rings in turn: every call finds the other one's keys in the cache.
    const ItemInstance rings[2] = {itemfix::makeItem(1, 5), itemfix::makeItem(1, 6)};
    int n = 0;
    for (auto _ : state) benchmark::DoNotOptimize(s_hero.buildEquipCompare("Ring", rings[n++ & 1]));
}
BENCHMARK(BM_EquipCompareMiss);

void BM_EquipCompareHit(benchmark::State& state) {
    setUpHero();
    const ItemInstance ring = itemfix::makeItem(1, 5);
    s_hero.buildEquipCompare("Ring", ring);
    for (auto _ : state) benchmark::DoNotOptimize(s_hero.buildEquipCompare("Ring", ring));
}
BENCHMARK(BM_EquipCompareHit);

}  // namespace
