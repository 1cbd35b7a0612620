#pragma once
// The reference of the hero benchmarks: one copy of the whole hero record, the least any
// pass over it costs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "client/state/hero.h"

inline void runHeroRecordCopy(benchmark::State& state) {
    auto copy = std::make_unique<uint8_t[]>(sizeof(CHero));
    for (auto _ : state) {
        std::memcpy(copy.get(), static_cast<const void*>(&s_hero), sizeof(CHero));
        benchmark::DoNotOptimize(copy.get());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(sizeof(CHero)));
}
