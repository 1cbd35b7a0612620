// The carrot shop's large window at 1219 x 897: one frame (update and drawing) with twelve
// cards shown, ten items in the cart and the search's drop-down open, into an RGB555 frame;
// and a search over twenty lists of 99 offers. The reference in the same run is a memcpy of
// the whole frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/panel_bench_setup.h"
#include "client/hud/hud_bar.h"
#include "client/net/messages/carrot_shop_messages.h"
#include "client/panels/carrot_shop.h"
#include "client/panels/panel_widgets.h"
#include "client/state/hero.h"
#include "engine/display/input_device.h"
#include "testkit/carrot_shop_writers.h"

namespace {

constexpr int kScreenW = 1219, kScreenH = 897;
constexpr uint16_t kFirstTpl = 1;
constexpr int kGoods = 40;

struct CarrotShopFrame : PanelBenchFrame {
    CarrotShopFrame() : PanelBenchFrame(kScreenW, kScreenH, 2400) {
        std::vector<testkit::SolidFrame> one(170, testkit::SolidFrame{1, 1, 0});
        one[71] = {34, 34, 0x2000};
        for (int f = 87; f <= 98; ++f) one[f] = {16, 16, 0x3000};
        one[165] = one[27] = one[28] = {16, 16, 0x3000};
        std::vector<testkit::SolidFrame> two(278, testkit::SolidFrame{1, 1, 0});
        two[244] = {600, 17, 0x1111};
        two[245] = {600, 477, 0x2222};
        two[246] = {588, 2, 0x3333};
        two[247] = {51, 18, 0x4444};
        two[248] = {170, 18, 0x5555};
        two[249] = {170, 89, 0x6666};
        two[250] = {168, 17, 0x1234};
        for (int f = 251; f <= 253; ++f) two[f] = {80, 18, 0x0101};
        for (int f = 259; f <= 261; ++f) two[f] = {56, 18, 0x0202};
        two[263] = two[264] = {40, 14, 0x0303};
        two[267] = two[268] = {56, 14, 0x0404};
        two[271] = {176, 64, 0x0505};
        two[272] = {174, 22, 0x0606};
        two[273] = two[274] = two[277] = {12, 12, 0x0707};
        ok = loadInterfaceSets(one, two, 1, std::vector<testkit::SolidFrame>(7, testkit::SolidFrame{12, 12, 0x7000}));
        initPanelWidgets();
        initPanelScrollBars();
        resetItemTables();
        resetHero();
        g_itemListing.rows.clear();
        for (int g = 0; g < kGoods; ++g) {
            ItemTemplate& r = blankBenchTemplate(static_cast<uint16_t>(kFirstTpl + g));
            std::snprintf(reinterpret_cast<char*>(r.b + kTplName), 32, "CARROT GOOD NUMBER %d", g);
            r.setU16(kTplClass, 43);
            r.setU16(146, 0);
            ItemListingEntry e{};
            e.b[4] = static_cast<uint8_t>(kFirstTpl + g);
            e.b[6] = 1;
            e.b[10] = e.b[11] = 0xff;
            g_itemListing.rows.push_back(e);
        }
        g_itemTemplateCount = kFirstTpl + kGoods;
        g_itemListing.count = kGoods;
        // Twenty lists of 99 offers, every seventh featured.
        std::vector<testkit::CarrotListSpec> lists;
        for (int l = 0; l < 20; ++l) {
            testkit::CarrotListSpec list{"List" + std::to_string(l), 0, 0, {}};
            for (int k = 0; k < 99; ++k)
                list.offers.push_back({static_cast<uint16_t>((l * 99 + k) % kGoods),
                                       static_cast<uint16_t>((l * 99 + k) % 7 == 0 ? 0x200 : 0),
                                       static_cast<uint16_t>(100 + k)});
            lists.push_back(list);
        }
        const std::vector<uint8_t> block = testkit::carrotShopBlock(lists);
        std::memcpy(s_carrotShopData, block.data(), block.size());
        s_clientConfig.gameOption33 = 1;
        openCarrotShop(5000);
        for (int i = 0; i < kCarrotCartSize; ++i) addToCarrotCart({0, i});
        // The drop-down: a search with results, shown.
        // The drop-down as a typed search leaves it: the typed text and its results; the
        // bench's edit box (no window) is set aside, and the frame's update keeps the text.
        s_carrotShop.searchBox.Release();
        s_carrotShop.searchBoxCreated = 0;
        std::snprintf(s_carrotShop.typedText, sizeof s_carrotShop.typedText, "%s", "good number 1");
        takeCarrotSearchText(s_carrotShop.typedText);
        s_mousePos = {s_carrotShop.cardRects[4][4][0] + 20, s_carrotShop.cardRects[4][4][1] + 20};
        updateCarrotShop();
    }
    ~CarrotShopFrame() {
        resetCarrotShop();
        resetCarrotShopData();
        resetPanelState();
        resetHero();
        resetItemTables();
    }
    void frame() {
        updateCarrotShop();
        drawCarrotShop();
    }
};

CarrotShopFrame& shopFrame() {
    static CarrotShopFrame f;
    return f;
}

void BM_CarrotShopLargeFrame(benchmark::State& state) {
    CarrotShopFrame& f = shopFrame();
    f.run(state,
          f.ok && isCarrotShopOpen() && s_carrotShop.cardsShown == kCarrotCardsShown && s_carrotShop.dropDownShown &&
              s_carrotShop.cartCount == kCarrotCartSize,
          "the shop could not be set up", [&f] { f.frame(); });
}
BENCHMARK(BM_CarrotShopLargeFrame)->Unit(benchmark::kMicrosecond);

void BM_CarrotShopSearch(benchmark::State& state) {
    CarrotShopFrame& f = shopFrame();
    if (!f.ok) {
        state.SkipWithError("the shop could not be set up");
        return;
    }
    s_carrotShop.currentTab = 0;
    for (auto _ : state) {
        // A text no name holds: every one of the 1980 offers is made and compared.
        benchmark::DoNotOptimize(searchCarrotShop("zz"));
    }
    state.SetItemsProcessed(state.iterations() * 20 * 99);
}
BENCHMARK(BM_CarrotShopSearch)->Unit(benchmark::kMicrosecond);

void BM_FrameMemcpy(benchmark::State& state) { shopFrame().copyWholeFrame(state); }
BENCHMARK(BM_FrameMemcpy)->Unit(benchmark::kMicrosecond);

}  // namespace
