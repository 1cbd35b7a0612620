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
#include "client/panels/item_service_panels.h"
#include "client/panels/panel_widgets.h"
#include "engine/display/input_device.h"

namespace {

constexpr int kScreenW = 800, kScreenH = 600;
constexpr uint16_t kSwordTpl = 1;

struct SelectListFrame : PanelBenchFrame {
    SelectListFrame() : PanelBenchFrame(kScreenW, kScreenH) {
        std::vector<testkit::SolidFrame> one(143, testkit::SolidFrame{1, 1, 0});
        one[7] = {272, 480, 0x0C63};
        one[25] = {272, 20, 0x1084};
        one[0] = one[1] = {52, 20, 0x0210};
        one[9] = {258, 8, 0x0421};
        for (int f = 135; f <= 142; ++f) one[f] = {10, 10, 0x7C00};
        std::vector<testkit::SolidFrame> two(75, testkit::SolidFrame{1, 1, 0});
        two[66] = {272, 40, 0x1084};
        two[72] = two[73] = two[74] = {8, 18, 0x6318};
        ok = loadInterfaceSets(one, two, 1);
        initPanelWidgets();
        initPanelScrollBars();

        resetItemTables();
        ItemTemplate& r = blankBenchTemplate(kSwordTpl);
        std::strcpy(reinterpret_cast<char*>(r.b + kTplName), "Lantern Blade");
        r.setU16(kTplClass, 20);
        r.setU16(146, 0);
        g_itemTemplateCount = 2;
        resetHero();
        s_hero.m_bagSize = 42;
        for (int i = 0; i < 42; ++i) fillBenchItem(s_hero.m_bag[i], kSwordTpl, 1);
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
    }
};

SelectListFrame& list() {
    static SelectListFrame f;
    return f;
}

void BM_SelectListFrame(benchmark::State& state) {
    SelectListFrame& f = list();
    f.run(state, f.ok && isSelectListOpen(), "the list could not be set up", [] {
        updateSelectList();
        drawSelectList();
    });
}
BENCHMARK(BM_SelectListFrame)->Unit(benchmark::kMicrosecond);

void BM_FrameMemcpy(benchmark::State& state) { list().copyWholeFrame(state); }
BENCHMARK(BM_FrameMemcpy)->Unit(benchmark::kMicrosecond);

}  // namespace
