#pragma once
// The reference of the frame benchmarks: one copy of a whole back buffer, the least any
// frame costs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

inline void runBackBufferCopy(benchmark::State& state, const std::vector<uint16_t>& screen, std::vector<uint16_t>& copy) {
    for (auto _ : state) {
        std::memcpy(copy.data(), screen.data(), screen.size() * sizeof(uint16_t));
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(screen.size() * sizeof(uint16_t)));
}
