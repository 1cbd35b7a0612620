// The patch pipeline on loopback: four archives of 25 MB (100 MB in all) fetched from a
// local nginx, checked for size and SHA-256 and unpacked into an install folder by the
// patch worker, against a plain download of the same bytes through the transfer library
// into files in the same run. DV_BENCH_PATCH_MB sets the total (default 100).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "launcher/patch_worker.h"
#include "platform/download.h"
#include "platform/fs.h"
#include "platform/msgbox.h"
#include "testkit/http_servers.h"
#include "testkit/patch_publisher.h"
#include "testkit/temp_dir.h"

namespace {

constexpr int kArchives = 4;

struct Published {
    testkit::TempDir root;
    std::unique_ptr<testkit::WebServer> web;
    int64_t bytes = 0;
    Published() {
        const char* mb = std::getenv("DV_BENCH_PATCH_MB");
        const size_t total = static_cast<size_t>(mb ? std::atoi(mb) : 100) * 1048576;
        // Stored records: the archive's own codec is measured by the archive benchmark.
        auto patches = testkit::publishPatches(root.path(), {101, 102, 103, 104}, total / kArchives, 'Q');
        testkit::writeManifest(root.path(), patches);
        for (const auto& p : patches) bytes += static_cast<int64_t>(p.archive.size());
        web = std::make_unique<testkit::WebServer>(root.path());
    }
};

Published& published() {
    static Published p;
    return p;
}

void BM_PatchPipeline(benchmark::State& state) {
    plat::setHeadless(true);
    Published& p = published();
    if (!p.web->ready()) {
        state.SkipWithError(p.web->missing().c_str());
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        testkit::TempDir install;
        install.write("version.ini", "[Version]\r\nValue=100\r\n");
        auto s = std::make_unique<PatchSession>();
        s->installFolder = install.path();
        s->baseUrl = p.web->httpUrl();
        s->currentVersion = 100;
        s->latestVersion = 104;
        for (cDOWNLOADER* c : {&s->patchClient, &s->manifestClient, &s->selfUpdateClient})
            c->SetInstallFolder(install.path());
        computePatchSteps(*s);
        state.ResumeTiming();
        PatchWorker(*s);
        state.PauseTiming();
        std::string error;
        if (s->takePendingError(error) || s->updateSucceeded != 1) state.SkipWithError(error.c_str());
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * p.bytes);
}

void BM_PlainDownload(benchmark::State& state) {
    Published& p = published();
    if (!p.web->ready()) {
        state.SkipWithError(p.web->missing().c_str());
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        testkit::TempDir out;
        state.ResumeTiming();
        for (int v = 101; v < 101 + kArchives; ++v) {
            const std::string name = "0" + std::to_string(v) + ".nux";
            FILE* f = std::fopen(out.file(name).c_str(), "wb");
            plat::TransferRequest request;
            request.url = p.web->httpUrl() + name;
            request.onData = [f](const uint8_t* data, size_t size) { return std::fwrite(data, 1, size, f) == size; };
            const plat::TransferResult result = plat::runTransfer(request);
            std::fclose(f);
            if (result.outcome != plat::TransferOutcome::Done) state.SkipWithError(result.detail.c_str());
        }
    }
    state.SetBytesProcessed(state.iterations() * p.bytes);
}

}  // namespace

BENCHMARK(BM_PlainDownload)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PatchPipeline)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
