/*
 * Gives each test a 16-bit pixel buffer that the drawing code writes into and the test reads back.
 * useTarget fills the vector and hands its raw pointer to the renderer, and the reading helpers
 * look at that same memory, so results show at once. A test may call useTarget again at any point
 * to start from a clean surface of another size.
 */
#pragma once
// A framework test's start: the older engine flavour, headless boxes, the renderer's tables
// and a target of its own; everything global back to its start afterwards.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/engine_flavour.h"
#include "engine/core/error_box.h"
#include "engine/render/render_target.h"
#include "engine/render/sprite_blit.h"
#include "launcher/framework/draw.h"
#include "platform/msgbox.h"

class FrameworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        setEngineFlavour(EngineFlavour::Legacy);
        plat::setHeadless(true);
        resetErrorBox();
        plat::clearRecordedMessageBoxes();
        fw::cDRAW::Init();
        useTarget(32, 16);
    }
    void TearDown() override {
        fw::resetDraw();
        resetRenderer();
        resetBlitState();
        resetEngineFlavour();
    }
    void useTarget(int w, int h, uint16_t fill = 0) {
        width = w;
        height = h;
        pixels.assign(static_cast<size_t>(w) * h, fill);
        // This must follow the assign, which may move the storage and leave the renderer with an
        // old pointer.
        fw::cDRAW::SetTarget(pixels.data(), w, h);
    }
    // There is no range check, so x and y must lie inside the current target.
    uint16_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    int changed(uint16_t background) const {
        int n = 0;
        for (uint16_t p : pixels) n += p != background;
        return n;
    }
    // The text belongs to the recorded box, so use the pointer before the record is cleared or
    // grows.
    const char* lastBoxText() const {
        const auto& boxes = plat::recordedMessageBoxes();
        return boxes.empty() ? "" : boxes.back().text.c_str();
    }

    int width = 0, height = 0;
    std::vector<uint16_t> pixels;
};
