#pragma once
// What every panel benchmark starts from: the manual clock, its own 16-bit screen as the
// render target with the game's font in slot 0, item templates no rule restricts, and the
// hero's slots filled with stacks.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

#include "client/data/item_model.h"
#include "engine/render/render_target.h"
#include "engine/ui/font_slots.h"
#include "platform/clock.h"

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

inline void fillBenchItem(ItemInstance& item, uint16_t templateIndex, int count) {
    item.clear();
    item.setTemplateIndex(templateIndex);
    item.setCount(static_cast<uint8_t>(count));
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
