// One frame of the guild emblem editor's page 0 at 1219 x 897: the update with the pointer
// over a badge cell, then the drawing of the window, the page rows, the 100 badge cells of
// kind 0 in the chosen palette (some under lock covers), the kind buttons and the preview
// drawn at normal size and enlarged to 300 %, into an RGB555 frame. The emblem pictures are
// the demo's (testkit::writeGuildEmblemPictures). The reference in the same run is a memcpy
// of the whole frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/panel_bench_setup.h"
#include "client/data/registry_files.h"
#include "client/hero/guild_skills.h"
#include "client/panels/guild_emblem_panel.h"
#include "client/panels/panel_widgets.h"
#include "client/state/guild_info.h"
#include "engine/core/byte_order.h"
#include "engine/display/input_device.h"
#include "testkit/guild_panel_writers.h"
#include "testkit/guild_title_file_writers.h"

namespace {

// Builds one emblem editor scene and times it against a plain copy of the same frame. The scene is
// a function-local static, so both benchmarks share its screen, loaded pictures and open panel,
// and setup happens once, on the first call to editor(). Its constructor loads the pictures, fills
// the mark table and guild state, opens the editor and only then picks an emblem and places the
// pointer. A failed load is remembered in ok, which the editor benchmark hands to run together
// with its error text.
constexpr int kScreenW = 1219, kScreenH = 897;

// Reads 256 little-endian 16-bit colours, hence the 512-byte minimum; a shorter file returns false
// with out untouched, and bytes past 512 are ignored. The colours are converted in place after
// reading.
bool readPalette(const std::string& path, uint16_t* out) {
    const testkit::Bytes bytes = testkit::readFile(path);
    if (bytes.size() < 512) return false;
    for (int i = 0; i < 256; ++i) out[i] = readU16LE(bytes.data() + 2 * i);
    convertPalette565(out, 256);
    return true;
}

struct EmblemFrame : PanelBenchFrame {
    std::vector<std::string> texts;

    EmblemFrame() : PanelBenchFrame(kScreenW, kScreenH) {
        // messages keeps bare pointers into these strings, so the vector must not reallocate while
        // it grows. The loop adds 16 texts (706 to 721), within the 32 reserved.
        texts.reserve(32);
        for (int n = 706; n <= 721; ++n) {
            texts.push_back("Emblem text " + std::to_string(n));
            messages[static_cast<size_t>(n)] = texts.back().data();
        }

        // Every frame starts as a single pixel of colour 0; the lines below enlarge just the ones
        // given a visible size. The highest index set is 315, inside the 320.
        std::vector<testkit::SolidFrame> frames(320, testkit::SolidFrame{1, 1, 0});
        frames[3] = frames[4] = frames[5] = {60, 20, 0x0210};
        for (int f = 280; f <= 282; ++f) frames[static_cast<size_t>(f)] = {66, 17, 0x1084};
        for (int f = 283; f <= 288; ++f) frames[static_cast<size_t>(f)] = {10, 11, 0x6318};
        frames[252] = {8, 9, 0x7FE0};
        frames[315] = {30, 30, 0x2108};
        ok = testkit::loadSolidSprite(s_interfaceSprite, dir.file("interface.sd"), frames) == 1;

        const std::string game = dir.path() + "/data/interface/game/";
        ok = ok && testkit::writeGuildEmblemPictures(dir.path());
        for (int k = 0; k < 8 && ok; ++k) {
            char name[64];
            std::snprintf(name, sizeof name, "guild_icon_shape%.2d.sd", k);
            ok = s_guildIconShapeSprites[k].Load((game + name).c_str(), 1) == 1;
        }
        // The && chain stops at the first failure, so ok ends true only if every picture and both
        // palettes loaded.
        ok = ok && s_guildIconOutlineSprite.Load((game + "guild_icon_outline.sd").c_str(), 0) == 1 &&
             s_guildIconBaseShapeSprite.Load((game + "guild_icon_base_shape.sd").c_str(), 0) == 1 &&
             s_guildColorPartitionImages.load((game + "guild_icon_base_color_partition.smi").c_str()) == 1 &&
             readPalette(game + "guild_mark_palette.plt", s_guildMarkPalette) &&
             readPalette(game + "guild_mark_base_color.plt", s_guildMarkBaseColors);

        testkit::GuildMarkRanges marks{};
        for (auto& table : marks) table = {{{0, 255}, {0xFFFF, 0}, {0xFFFF, 0}, {0xFFFF, 0}}};
        // The four badge ranges join without gaps: 0 to 49, 50 to 69, 70 to 84 and 85 to 94.
        marks[kMarkTableBadge] = {{{0, 49}, {50, 69}, {70, 84}, {85, 94}}};
        const testkit::Bytes markFile = testkit::writeGuildMarkFile(marks);
        parseGuildMarkInfo(s_guildMarkTable, markFile.data(), markFile.size());
        resetGuildInfo();
        // Written after resetGuildInfo, so that the reset cannot undo it.
        writeU32LE(g_guild.m_emblem + 8, 0x1);

        initPanelWidgets();
        openGuildEmblem();
        // Filled in after the editor is opened, so opening it cannot replace these choices.
        GuildEmblemRecord& r = s_guildEmblemPanel.record;
        r.badge = 13;
        r.badgePalette = 5;
        r.baseShape = 2;
        r.pattern = 7;
        r.colour1 = 0x26;
        r.colour2 = 0x8A;
        r.outlinePalette = 3;
        // With 1219 / 3 = 406 this gives x = 406 + 276 + 112 - 10 = 784 and y = 111 + 102 - 10 =
        // 203.
        s_mousePos = {kScreenW / 3 + 276 + 28 * 4 - 10, 111 + 34 * 3 - 10};
    }
    ~EmblemFrame() {
        resetGuildEmblemPanel();
        resetPanelState();
        resetGuildInfo();
        releasePanelWidgets();
        for (cSPRITE& s : s_guildIconShapeSprites) s.Release();
        for (cSPRITE* s : {&s_guildIconOutlineSprite, &s_guildIconBaseShapeSprite}) s->Release();
        s_guildColorPartitionImages.Release();
    }
    void frame() {
        updateGuildEmblem();
        drawGuildEmblemPanel();
    }
};

EmblemFrame& editor() {
    static EmblemFrame f;
    return f;
}

void BM_GuildEmblemPage0Frame(benchmark::State& state) {
    EmblemFrame& f = editor();
    f.run(state, f.ok && isGuildEmblemOpen(), "the editor could not be set up", [&f] { f.frame(); });
}
BENCHMARK(BM_GuildEmblemPage0Frame)->Unit(benchmark::kMicrosecond);

void BM_FrameMemcpy(benchmark::State& state) { editor().copyWholeFrame(state); }
BENCHMARK(BM_FrameMemcpy)->Unit(benchmark::kMicrosecond);

}  // namespace
