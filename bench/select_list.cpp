// One frame of the select list at 800 x 600 with 256 rows of item captions (kind 6, icons
// on), the pointer over a row so the hover test and its tooltip run: the list's update, then
// its drawing into an RGB555 frame. The reference in the same run is a memcpy of the whole
// 800 x 600 frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/panel_bench_setup.h"
#include "client/data/item_model.h"
#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/open_panel.h"
#include "client/hero/hero.h"
#include "client/panels/item_service_panels.h"
#include "client/panels/panel_widgets.h"
#include "client/state/config_record.h"
#include "engine/display/input_device.h"
#include "engine/render/render_target.h"
#include "engine/sprite/image_set.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/font_slots.h"
#include "platform/clock.h"
#include "platform/font.h"
#include "testkit/data_writers.h"
#include "testkit/picture_writers.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_sprites.h"

namespace {

constexpr int kScreenW = 800, kScreenH = 600;
constexpr uint16_t kSwordTpl = 1;

struct SelectListFrame {
    std::vector<uint16_t> screen = std::vector<uint16_t>(kScreenW * kScreenH, 0);
    std::vector<uint16_t> copy = std::vector<uint16_t>(kScreenW * kScreenH, 0);
    std::vector<char*> messages = std::vector<char*>(2200, nullptr);
    testkit::TempDir dir;
    bool ok = false;

    SelectListFrame() {
        startPanelBenchScreen(screen.data(), kScreenW, kScreenH);
        g_textTables[kMessageSlot] = messages.data();
        s_loadTextData.m_counts[kMessageSlot] = static_cast<int32_t>(messages.size());
        setScreenLayout(false);

        std::vector<testkit::SolidFrame> one(143, testkit::SolidFrame{1, 1, 0});
        one[7] = {272, 480, 0x0C63};
        one[25] = {272, 20, 0x1084};
        one[0] = one[1] = {52, 20, 0x0210};
        one[9] = {258, 8, 0x0421};
        for (int f = 135; f <= 142; ++f) one[f] = {10, 10, 0x7C00};
        std::vector<testkit::SolidFrame> two(75, testkit::SolidFrame{1, 1, 0});
        two[66] = {272, 40, 0x1084};
        two[72] = two[73] = two[74] = {8, 18, 0x6318};
        testkit::SmiSpec icons;
        icons.images.push_back({34, 34, std::vector<uint16_t>(34 * 34, 0x1234), {}});
        testkit::writeFile(dir.file("icons.smi"), testkit::buildImageSetFile(icons));
        ok = testkit::loadSolidSprite(s_interfaceSprite, dir.file("i1.sd"), one) &&
             testkit::loadSolidSprite(s_interface2Sprite, dir.file("i2.sd"), two) &&
             s_itemIcons.load(dir.file("icons.smi").c_str()) == 1;
        initPanelWidgets();
        initPanelScrollBars();

        resetItemTables();
        ItemTemplate& r = itemTemplateTable()[kSwordTpl];
        std::memset(r.b, 0, sizeof r.b);
        r.setU32(kTplId, kSwordTpl);
        std::strcpy(reinterpret_cast<char*>(r.b + kTplName), "Lantern Blade");
        for (int i = 0; i < 4; ++i) r.setU16(kTplOptions + kItemOptionEntrySize * i, 0xffff);
        for (int i = 0; i < 6; ++i) r.setU16(kTplFixedOptions + kItemFixedOptionSize * i, 0xffff);
        r.setU16(kTplClass, 20);
        r.setU16(146, 0);
        g_itemTemplateCount = 2;
        resetHero();
        s_hero.m_bagSize = 42;
        for (int i = 0; i < 42; ++i) {
            s_hero.m_bag[i].clear();
            s_hero.m_bag[i].setTemplateIndex(kSwordTpl);
            s_hero.m_bag[i].setCount(1);
        }
        clearSelectList();
        for (int row = 0; row < kSelectListMaxRows; ++row) {
            char caption[64];
            std::snprintf(caption, sizeof caption, "<c:LTORANGE>Lantern Blade %d<n>", row);
            addSelectListRow(caption, row % 42, -1, 1, -1);
        }
        openSelectList(6, 0, 1);
        s_mousePos = {s_selectList.x + 60, s_selectList.y + 40};
    }
    ~SelectListFrame() {
        resetItemServicePanels();
        resetPanelState();
        resetHero();
        resetItemTables();
        for (cSPRITE* s : {&s_interfaceSprite, &s_interface2Sprite}) s->Release();
        s_itemIcons.Release();
        g_textTables[kMessageSlot] = nullptr;
        s_loadTextData.m_counts[kMessageSlot] = 0;
        freeFontSlots();
        plat::resetFonts();
        setRenderTarget(nullptr, 0, 0);
        plat::useSystemClock();
    }
    void frame() {
        updateSelectList();
        drawSelectList();
    }
};

SelectListFrame& list() {
    static SelectListFrame f;
    return f;
}

void BM_SelectListFrame(benchmark::State& state) {
    SelectListFrame& f = list();
    if (!f.ok || !isSelectListOpen()) {
        state.SkipWithError("the list could not be set up");
        return;
    }
    f.frame();  // glyphs rasterised once, before timing
    for (auto _ : state) {
        f.frame();
        benchmark::DoNotOptimize(f.screen.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SelectListFrame)->Unit(benchmark::kMicrosecond);

void BM_FrameMemcpy(benchmark::State& state) {
    SelectListFrame& f = list();
    for (auto _ : state) {
        std::memcpy(f.copy.data(), f.screen.data(), f.screen.size() * sizeof(uint16_t));
        benchmark::DoNotOptimize(f.copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(f.screen.size() * sizeof(uint16_t)));
}
BENCHMARK(BM_FrameMemcpy)->Unit(benchmark::kMicrosecond);

}  // namespace
