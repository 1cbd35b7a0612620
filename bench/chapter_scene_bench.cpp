// A frame of the chapter scene's typed page at 1219 x 897: the chapter's picture scaled to
// 152 % with its alpha, the page frame, the bands and header, the title, a whole opening text
// typed into its box and the blinking arrow, drawn into an RGB555 frame of the screen. The
// reference in the same run is a memcpy of the same frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/panel_bench_setup.h"
#include "client/data/quest_table.h"
#include "client/field/actor.h"
#include "client/panels/chapter_scene.h"
#include "client/panels/panel_manager.h"
#include "engine/core/error_box.h"
#include "engine/ui/text.h"
#include "testkit/chapter_book_writers.h"

namespace {

struct ChapterPageFrame : PanelBenchFrame {
    static constexpr int kWidth = 1219, kHeight = 897;
    cTEXT text;
    char savedStart[sizeof s_startDir];

    ChapterPageFrame() : PanelBenchFrame(kWidth, kHeight) {
        text.SetFont(0, 1);
        std::memcpy(savedStart, s_startDir, sizeof s_startDir);
        std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
        // The picture at the demo's size, 800 x 600, so the scale does the work it does in play.
        testkit::writeDataFile(dir.path(), "data/interface/game/main_quest_image_japan.sad",
                               testkit::chapterImageFile(1, 800, 600));
        testkit::writeDataFile(dir.path(), "data/interface/game/main_quest.sd",
                               testkit::solidSpriteSet(14, {{160, 160}, {800, 64}, {800, 3}, {200, 40}, {32, 24}}, 0x3DEF));
        g_chapterManager.reset();
        std::string opening;
        for (int i = 0; i < 12; ++i) opening += "The last ferry leaves Oldharbor when the lamps are lit. ";
        const testkit::Bytes record = testkit::chapterRecord("The Ferry at Dusk", opening, "");
        std::memcpy(g_chapterManager.m_chapters[0], record.data(), record.size());
        g_chapterManager.m_count = 1;
        resetPanelManager();
        installPanelManager();
        setUpChapterScene(&text);
        s_pPlayerActor = &s_actors[1];
        ok = openChapterOpening(0) == 1;
        // The page with the whole text typed and the arrow shown (step 9).
        s_chapterScene.step = 9;
        s_chapterScene.pictureAlpha = 15;
        s_chapterScene.titleX = 142;
        s_chapterScene.titleY = 16;
        s_chapterScene.total = s_chapterScene.shown = g_chapterManager.countTextA(0);
        s_fullScreenPanel = 1;
    }
    ~ChapterPageFrame() {
        resetChapterScene();
        resetPanelManager();
        resetPanelState();
        s_pPlayerActor = nullptr;
        g_chapterManager.reset();
        std::memcpy(s_startDir, savedStart, sizeof s_startDir);
    }
    void frame() {
        drawFullScreenPanel();
        plat::advanceManualClock(16'000);
    }
};

void BM_ChapterPageFrame1219(benchmark::State& state) {
    ChapterPageFrame f;
    f.run(state, f.ok, "the chapter scene could not be opened", [&f] { f.frame(); });
}
BENCHMARK(BM_ChapterPageFrame1219)->Unit(benchmark::kMicrosecond);

void BM_ChapterFrameMemcpy1219(benchmark::State& state) {
    std::vector<uint16_t> screen(1219 * 897, 0x1234), copy(1219 * 897);
    runBackBufferCopy(state, screen, copy);
}
BENCHMARK(BM_ChapterFrameMemcpy1219)->Unit(benchmark::kMicrosecond);

}  // namespace

