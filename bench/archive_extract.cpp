// Extraction throughput of a 100 MB V2 archive and a 100 MB compressed (V1) archive of the
// same data, against zlib's raw inflate and the codec's raw decode of the same streams in
// the same run, and the codec's compression speed and ratio on that data.
// Writing the same bytes to a file is measured too: it is the floor under any extraction.
// DV_BENCH_ARCHIVE_MB sets the size (default 100).
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/error_box.h"
#include "engine/core/nux.h"
#include "engine/core/nux_codec.h"
#include "platform/fs.h"
#include "platform/msgbox.h"
#include "testkit/archive_fixtures.h"
#include "testkit/temp_dir.h"

namespace {

bool countOut(void* c, const uint8_t*, size_t n) {
    *static_cast<size_t*>(c) += n;
    return true;
}

// Game-like data: text tables with noise-like blocks (pictures, sounds) between them.
std::string makeData(size_t size) {
    std::string s;
    s.reserve(size);
    uint32_t seed = 1;
    while (s.size() < size) {
        s += testkit::makeTextData(1 << 20, seed++);
        s += testkit::makeNoiseData(256 << 10, seed++);
    }
    s.resize(size);
    return s;
}

// The data and its V2 archive; the codec's streams are made only when a benchmark that
// needs them runs, so a filtered run starts quickly.
struct Fixture {
    testkit::TempDir dir;
    std::string data;
    std::string zlibStream;
    std::string v2Path, out;

    Fixture() {
        plat::setHeadless(true);
        const char* mb = std::getenv("DV_BENCH_ARCHIVE_MB");
        const size_t size = static_cast<size_t>(mb ? std::atoi(mb) : 100) << 20;
        data = makeData(size);
        uLongf cap = compressBound(static_cast<uLong>(size));
        zlibStream.assign(cap, '\0');
        compress2(reinterpret_cast<Bytef*>(zlibStream.data()), &cap, reinterpret_cast<const Bytef*>(data.data()),
                  static_cast<uLong>(size), 1);
        zlibStream.resize(cap);
        testkit::V2Record rec{testkit::V2Record::kFile, "big.dat", data};
        rec.rawPayload = zlibStream;
        dir.write("v2.nux", testkit::buildV2Archive({rec}));
        v2Path = dir.file("v2.nux");
        out = dir.path() + "/out";
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

struct CodecFixture {
    std::string lh5Body;
    std::string v1Path;
    CodecFixture() {
        Fixture& f = fixture();
        size_t packed = 0;
        std::unique_ptr<uint8_t[]> p(packBuffer(f.data.data(), f.data.size(), &packed));
        lh5Body.assign(reinterpret_cast<char*>(p.get()) + kPackHeaderSize, packed - kPackHeaderSize);
        // The V1 record is the same stream behind its header.
        testkit::V1Record r{.name = "big.dat", .data = f.data};
        r.precompressed = lh5Body;
        f.dir.write("v1.nux", testkit::buildV1Archive({r}));
        v1Path = f.dir.file("v1.nux");
    }
};

CodecFixture& codecFixture() {
    static CodecFixture c;
    return c;
}

void BM_ExtractV2(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state)
        if (cNUX::PressExtractV2(f.v2Path.c_str(), f.out.c_str(), nullptr, nullptr) != 1) state.SkipWithError("V2 failed");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.data.size()));
}

void BM_InflateRaw(benchmark::State& state) {
    Fixture& f = fixture();
    std::vector<uint8_t> out(1 << 20);
    for (auto _ : state) {
        z_stream zs{};
        inflateInit(&zs);
        zs.next_in = reinterpret_cast<Bytef*>(f.zlibStream.data());
        zs.avail_in = static_cast<uInt>(f.zlibStream.size());
        int r;
        do {
            zs.next_out = out.data();
            zs.avail_out = static_cast<uInt>(out.size());
            r = inflate(&zs, Z_NO_FLUSH);
            benchmark::DoNotOptimize(out.data());
        } while (r == Z_OK);
        inflateEnd(&zs);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.data.size()));
}

// The floor under any extraction: the same bytes written to a new file that replaces the
// old one, in 1 MB pieces.
void BM_WriteRaw(benchmark::State& state) {
    Fixture& f = fixture();
    plat::makeFolder(f.out);
    const std::string temp = f.out + "/raw.tmp", target = f.out + "/raw.dat";
    for (auto _ : state) {
        FILE* out = plat::openFile(temp.c_str(), "wb");
        for (size_t at = 0; at < f.data.size(); at += 1 << 20)
            std::fwrite(f.data.data() + at, 1, std::min<size_t>(1 << 20, f.data.size() - at), out);
        std::fclose(out);
        plat::renameFile(temp, target);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.data.size()));
}

void BM_ExtractV1(benchmark::State& state) {
    Fixture& f = fixture();
    codecFixture();
    for (auto _ : state)
        if (cNUX::PressExtract(codecFixture().v1Path.c_str(), f.out.c_str(), nullptr, nullptr) != 1) state.SkipWithError("V1 failed");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.data.size()));
}

void BM_Lh5DecodeRaw(benchmark::State& state) {
    Fixture& f = fixture();
    const std::string& body = codecFixture().lh5Body;
    auto dec = std::make_unique<cLH5DECODER>();
    for (auto _ : state) {
        NuxMemorySource m{reinterpret_cast<const uint8_t*>(body.data()), body.size(), 0};
        dec->decodeStart(readNuxMemory, &m, body.size());
        for (size_t done = 0; done < f.data.size();) {
            const size_t n = std::min<size_t>(kLh5Window, f.data.size() - done);
            dec->decodeBytes(n);
            benchmark::DoNotOptimize(dec->window());
            done += n;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.data.size()));
}

void BM_Lh5Encode(benchmark::State& state) {
    Fixture& f = fixture();
    cLH5ENCODER enc;
    size_t written = 0;
    for (auto _ : state) {
        written = 0;
        NuxMemorySource m{reinterpret_cast<const uint8_t*>(f.data.data()), f.data.size(), 0};
        enc.encode(readNuxMemory, &m, countOut, &written);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.data.size()));
    state.counters["ratio_pct"] = 100.0 * double(written) / double(f.data.size());
    state.counters["zlib1_ratio_pct"] = 100.0 * double(f.zlibStream.size()) / double(f.data.size());
}

BENCHMARK(BM_ExtractV2)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_InflateRaw)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WriteRaw)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExtractV1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Lh5DecodeRaw)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Lh5Encode)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
