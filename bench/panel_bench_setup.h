#pragma once
// What every panel benchmark starts from: the manual clock, its own 16-bit screen as the
// render target with the game's font in slot 0, the message table the panels word their lines
// from, the interface sets as solid frames, item templates no rule restricts, and the hero's
// slots filled with stacks. PanelBenchFrame holds it all and hands it back on its end; the
// timed loop and the two references (the panel's rows, the whole frame) are its own too.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "bench/frame_copy.h"
#include "client/data/item_model.h"
#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/open_panel.h"
#include "client/hero/hero.h"
#include "client/panels/panel_widgets.h"
#include "client/state/config_record.h"
#include "client/state/game_mode_state.h"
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

inline void startPanelBenchScreen(uint16_t* pixels, int width, int height) {
    plat::useManualClock(1'000'000);
    selectPixelFormat(PIXFMT_RGB555);
    initRenderer();
    setRenderTarget(pixels, width, height);
    const char* face = "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e";  // ＭＳ ゴシック
    createFontSlot(0, 12, face, 0, 400);
}

// Template row t cleared to one that takes no options and fits every job and gender.
inline ItemTemplate& blankBenchTemplate(uint16_t t) {
    ItemTemplate& r = itemTemplateTable()[t];
    std::memset(r.b, 0, sizeof r.b);
    r.setU32(kTplId, t);
    for (int i = 0; i < 4; ++i) r.setU16(kTplOptions + kItemOptionEntrySize * i, 0xffff);
    for (int i = 0; i < 6; ++i) r.setU16(kTplFixedOptions + kItemFixedOptionSize * i, 0xffff);
    r.setU16(124, 0xffff);
    r.setU16(kTplGenderRule, 0x30);
    r.setU32(kTplJobMask, 0x3ffffff);
    r.setU16(146, t);
    return r;
}

// A blank template of class 41 that stacks to 99.
inline ItemTemplate& stackBenchTemplate(uint16_t t) {
    ItemTemplate& r = blankBenchTemplate(t);
    r.setU16(kTplClass, 41);
    r.setU16(kTplMaxStack, 99);
    return r;
}

inline void fillBenchItem(ItemInstance& item, uint16_t templateIndex, int count) {
    item.clear();
    item.setTemplateIndex(templateIndex);
    item.setCount(static_cast<uint8_t>(count));
}

// The items of the storage frames: two stack templates, the second valued at 12345.
inline void storageBenchTemplates(uint16_t stackTpl, uint16_t valuedTpl) {
    resetItemTables();
    stackBenchTemplate(stackTpl);
    stackBenchTemplate(valuedTpl).setU32(kTplBaseValue, 12345);
    g_itemTemplateCount = std::max(stackTpl, valuedTpl) + 1;
}

// The hero every panel frame starts from: a session, 42 bag cells and a purse of 123456789.
inline void startBenchHero() {
    resetHero();
    s_hero.resetSession(1);
    s_hero.m_bagSize = 42;
    s_hero.m_gold = 123456789;
}

// The items and hero of the inventory frames: a stack template and a worn one, and the hero
// of job 3 with 16 extra cells: every bag cell full (a worn piece in each third, stacks
// between), a full extra bag of stacks and worn equipment.
inline void inventoryBenchHero(uint16_t stackTpl, uint16_t wornTpl) {
    resetItemTables();
    stackBenchTemplate(stackTpl);
    blankBenchTemplate(wornTpl);
    g_itemTemplateCount = std::max(stackTpl, wornTpl) + 1;
    startBenchHero();
    s_hero.m_job = 3;
    s_hero.m_packedFlags = 16u << 10;
    for (int i = 0; i < kBagSlots; ++i) fillBenchItem(s_hero.m_bag[i], i % 3 ? stackTpl : wornTpl, 1 + i % 40);
    for (int i = 0; i < kExtraBagSlots; ++i) fillBenchItem(s_hero.m_extraBag[i], stackTpl, 2 + i);
    for (int i = 0; i < 18; ++i) fillBenchItem(s_hero.m_equip[i], wornTpl, 1);
}

// The reference of a panel frame: the rows of the panel's rectangle of the screen copied as
// they are, each timed iteration.
inline void copyPanelRows(benchmark::State& state, const uint16_t* screen, uint16_t* copy, int screenWidth, int x0,
                          int y0, int x1, int y1) {
    const size_t rowBytes = static_cast<size_t>(x1 - x0) * sizeof(uint16_t);
    for (auto _ : state) {
        for (int y = y0; y < y1; ++y) {
            const size_t at = static_cast<size_t>(y) * screenWidth + x0;
            std::memcpy(copy + at, screen + at, rowBytes);
        }
        benchmark::DoNotOptimize(copy);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(rowBytes) * (y1 - y0));
}

// The first interface set as the inventory draws it (its panel and tab bar, the cells, the new
// mark), every other frame 1 x 1; and the second set's inventory tabs.
inline std::vector<testkit::SolidFrame> inventoryBenchSetOne(int panelW = 272, int panelH = 480) {
    std::vector<testkit::SolidFrame> one(373, testkit::SolidFrame{1, 1, 0});
    one[7] = one[32] = one[33] = {panelW, panelH, 0x0C63};
    one[13] = {panelW, 17, 0x1084};
    for (int f = 46; f <= 77; ++f) one[f] = {34, 34, static_cast<uint16_t>(0x2000 | f)};
    one[70] = {10, 10, 0x7C00};
    return one;
}
inline std::vector<testkit::SolidFrame> inventoryBenchSetTwo() {
    std::vector<testkit::SolidFrame> two(293, testkit::SolidFrame{1, 1, 0});
    for (int f = 160; f <= 186; ++f) two[f] = {30, 20, 0x0210};
    return two;
}

// The frame a panel benchmark draws into. The layout follows the screen's size (1219 x 897
// the large one); the message table is empty until the benchmark names its lines.
struct PanelBenchFrame {
    int width, height;
    std::vector<uint16_t> screen, copy;
    std::vector<char*> messages;
    testkit::TempDir dir;
    bool ok = false;

    PanelBenchFrame(int w, int h, size_t messageCount = 2200)
        : width(w), height(h), screen(static_cast<size_t>(w) * h, 0), copy(static_cast<size_t>(w) * h, 0),
          messages(messageCount, nullptr) {
        startPanelBenchScreen(screen.data(), w, h);
        g_textTables[kMessageSlot] = messages.data();
        s_loadTextData.m_counts[kMessageSlot] = static_cast<int32_t>(messages.size());
        setScreenLayout(w == 1219);
    }
    PanelBenchFrame(const PanelBenchFrame&) = delete;
    PanelBenchFrame& operator=(const PanelBenchFrame&) = delete;
    // After the benchmark's own ends (its panels, hero and tables): the sets, the table, the
    // fonts, the target and the clock.
    ~PanelBenchFrame() {
        for (cSPRITE* s : {&s_interfaceSprite, &s_interface2Sprite, &s_interfaceJapanSprite, &s_itemLockSprite}) s->Release();
        s_itemIcons.Release();
        g_textTables[kMessageSlot] = nullptr;
        s_loadTextData.m_counts[kMessageSlot] = 0;
        setScreenLayout(false);
        freeFontSlots();
        plat::resetFonts();  // hands fontconfig's caches back before the leak check at exit
        setRenderTarget(nullptr, 0, 0);
        plat::useSystemClock();
    }

    // The interface sets from solid frames: the first and second as given, `icons` item icons
    // of 34 x 34 each in its own colour, the Japanese set's buttons as the panels draw them
    // unless given, and the item lock.
    bool loadInterfaceSets(const std::vector<testkit::SolidFrame>& one, const std::vector<testkit::SolidFrame>& two,
                           int icons = 4,
                           const std::vector<testkit::SolidFrame>& japan = std::vector<testkit::SolidFrame>(6, {30, 20, 0x0210})) {
        testkit::SmiSpec set;
        for (int i = 0; i < icons; ++i)
            set.images.push_back({34, 34, std::vector<uint16_t>(34 * 34, static_cast<uint16_t>(0x1000 + i * 0x111)), {}});
        testkit::writeFile(dir.file("icons.smi"), testkit::buildImageSetFile(set));
        const std::vector<testkit::SolidFrame> lock(1, {10, 10, 0x7FE0});
        return testkit::loadSolidSprite(s_interfaceSprite, dir.file("i1.sd"), one) &&
               testkit::loadSolidSprite(s_interface2Sprite, dir.file("i2.sd"), two) &&
               testkit::loadSolidSprite(s_interfaceJapanSprite, dir.file("ij.sd"), japan) &&
               testkit::loadSolidSprite(s_itemLockSprite, dir.file("lock.sd"), lock) &&
               (icons == 0 || s_itemIcons.load(dir.file("icons.smi").c_str()) == 1);
    }

    // The sets of the storage panels beside the inventory: `one` with the item lock's mark, the
    // second set's frames all 30 x 20; then the panels' widgets and scroll bars.
    bool loadStorageSets(std::vector<testkit::SolidFrame> one) {
        one[227] = {28, 28, 0x7FE0};
        const bool loaded = loadInterfaceSets(one, std::vector<testkit::SolidFrame>(293, {30, 20, 0x0210}));
        initPanelWidgets();
        initPanelScrollBars();
        return loaded;
    }

    // The timed frames: skipped with `why` unless `ready`; one untimed frame first, so the
    // glyphs are rasterised and the frames read before timing.
    template <typename Frame>
    void run(benchmark::State& state, bool ready, const char* why, Frame frame) {
        if (!ready) return state.SkipWithError(why);
        frame();
        for (auto _ : state) {
            frame();
            benchmark::DoNotOptimize(screen.data());
            benchmark::ClobberMemory();
        }
    }

    // The references: the rows of a rectangle, of the open panel's rectangle, or the whole frame.
    void copyRows(benchmark::State& state, int x0, int y0, int x1, int y1) {
        copyPanelRows(state, screen.data(), copy.data(), width, x0, y0, x1, y1);
    }
    void copyOpenPanelRows(benchmark::State& state) {
        copyRows(state, s_panelRect[0], s_panelRect[1], s_panelRect[2], s_panelRect[3]);
    }
    void copyWholeFrame(benchmark::State& state) { runBackBufferCopy(state, screen, copy); }
};
