// Throughput of the request scrambler and the data-table descrambler on a typical large
// request body (7 KB) and on a 1 MB table block, against a plain copy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/key_material.h"
#include "engine/core/packet_scramble.h"
#include "engine/core/table_scramble.h"

namespace {

// Measures byte throughput of three buffer transforms and a memcpy, each at the sizes given as
// benchmark arguments. Every benchmark fills its own buffer here with a fixed pattern (7, 138, 13,
// ...) that repeats after 256 bytes, and does so before the timed loop. The transforms work in
// place and the buffer is not refilled, so each iteration starts from the bytes the previous one
// left.
std::vector<uint8_t> makeBuffer(size_t n) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * 131 + 7);
    return v;
}

void BM_ScramblePacketBody(benchmark::State& state) {
    auto buf = makeBuffer(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        scramblePacketBody(buf.data(), buf.size(), 0x1005);
        benchmark::DoNotOptimize(buf.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void BM_AddPacketKey(benchmark::State& state) {
    auto buf = makeBuffer(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        addPacketKey(buf.data(), buf.size(), kDefaultPacketKeyRow);
        benchmark::DoNotOptimize(buf.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

// The table code is state shared outside this function, so it is set once before timing and reset
// after the loop, leaving nothing behind for later benchmarks.
void BM_DescrambleTableData(benchmark::State& state) {
    auto buf = makeBuffer(static_cast<size_t>(state.range(0)));
    setTableCode(1);
    for (auto _ : state) {
        descrambleTableData(buf.data(), buf.size());
        benchmark::DoNotOptimize(buf.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
    resetTableCode();
}

// Reference: copying the same number of bytes.
void BM_CopyReference(benchmark::State& state) {
    auto src = makeBuffer(static_cast<size_t>(state.range(0)));
    // Allocated and zeroed before the loop, so the timing covers the copy alone.
    std::vector<uint8_t> dst(src.size());
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size());
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

}  // namespace

BENCHMARK(BM_ScramblePacketBody)->Arg(7 * 1024)->Arg(1 << 20);
BENCHMARK(BM_AddPacketKey)->Arg(7 * 1024)->Arg(1 << 20);
BENCHMARK(BM_DescrambleTableData)->Arg(7 * 1024)->Arg(1 << 20);
BENCHMARK(BM_CopyReference)->Arg(7 * 1024)->Arg(1 << 20);
