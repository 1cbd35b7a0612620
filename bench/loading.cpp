// The whole loading mode on the demo sprite set: arenas, loading pictures, the loader thread
// (conversion marker present, interface sets, the sprite registry with its equipment) until
// the mode hands over to mode 2. Cold: the tree's pages are dropped from the file cache
// before each run; warm: they stay. Against it, reading the same files' bytes into memory,
// so that the share spent decoding is whole - read.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "client/app/client_config.h"
#include "client/app/game_mode.h"
#include "client/app/loading_mode.h"
#include "client/data/sprite_registry.h"
#include "engine/core/error_box.h"
#include "engine/core/mcu.h"
#include "engine/display/canvas.h"
#include "platform/fs.h"
#include "platform/msgbox.h"
#include "testkit/data_writers.h"
#include "testkit/scenario_writer.h"
#include "testkit/sprite_tree.h"
#include "testkit/temp_dir.h"

namespace {

struct DemoTree {
    testkit::TempDir dir;
    std::vector<std::string> files;  // native paths
};

DemoTree& demoTree() {
    static DemoTree* tree = [] {
        auto* t = new DemoTree;
        testkit::SpriteTreeOptions options;
        options.effectCount = 24;
        for (const std::string& f : testkit::writeSpriteTree(t->dir.path(), options))
            t->files.push_back(t->dir.path() + "/" + f);
        testkit::writeDataFile(t->dir.path(), "data/convertImageData.dat", {1, 0, 0, 0});
        testkit::writeStartFiles(t->dir.path(), "Dusk Vale");
        plat::setHeadless(true);
        std::snprintf(s_startDir, sizeof s_startDir, "%s", t->dir.path().c_str());
        return t;
    }();
    return *tree;
}

void dropFromCache(const DemoTree& tree) {
    for (const std::string& f : tree.files) {
        const int fd = open(f.c_str(), O_RDONLY);
        if (fd < 0) continue;
        fdatasync(fd);
        posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        close(fd);
    }
}

// One run of mode 0 from its enter phase to the request for mode 2.
bool runLoadingMode() {
    resetSpriteRegistry();
    resetLoadingMode();
    resetGameModes();
    GameModeState& s = s_gameModeState;
    for (;;) {
        if (!updateLoadingMode()) return false;
        if (s.nextMode != kModeLoading) return true;
        if (s.phase == kPhaseFadeOut) s_canvas.stopFade();
        s.phase = s.nextPhase;
        if (s.phase == kPhaseRun) std::this_thread::yield();
    }
}

void BM_LoadingMode(benchmark::State& state) {
    DemoTree& tree = demoTree();
    const bool cold = state.range(0) != 0;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            dropFromCache(tree);
            state.ResumeTiming();
        }
        if (!runLoadingMode()) {
            state.SkipWithError("the loading mode failed");
            break;
        }
        state.PauseTiming();
        releaseClientArenas();
        state.ResumeTiming();
    }
    state.counters["files"] = static_cast<double>(tree.files.size());
    state.SetLabel(cold ? "cold cache" : "warm cache");
}
BENCHMARK(BM_LoadingMode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadTreeBytes(benchmark::State& state) {
    DemoTree& tree = demoTree();
    const bool cold = state.range(0) != 0;
    std::vector<uint8_t> bytes;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            dropFromCache(tree);
            state.ResumeTiming();
        }
        size_t total = 0;
        for (const std::string& f : tree.files) {
            plat::readWholeFile(f, bytes);
            total += bytes.size();
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetLabel(cold ? "cold cache" : "warm cache");
}
BENCHMARK(BM_ReadTreeBytes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
