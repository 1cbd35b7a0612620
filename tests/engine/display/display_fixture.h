/*
 * Gives display and input tests a main window without a real screen and a known starting state. A
 * test opens the window, initialises the canvas or input device, runs frame or pump, and reads the
 * result back through shown or seenMessages. Since the engine and platform state is global,
 * resetAll runs both before and after a test.
 */
#pragma once
// A headless main window with the display's and input's share of its procedure, a fresh
// canvas and input state, and the manual clock, for each test.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/error_box.h"
#include "engine/core/text_log.h"
#include "engine/display/canvas.h"
#include "engine/display/display_messages.h"
#include "engine/display/input_device.h"
#include "engine/render/render_target.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/msgbox.h"
#include "platform/presenter.h"
#include "platform/window.h"
#include "testkit/png_writer.h"

namespace displaytest {

inline std::vector<plat::Message>& seenMessages() {
    // A static inside an inline function is a single object for the whole program, so every source
    // file that includes this header sees the same list.
    static std::vector<plat::Message> seen;
    return seen;
}

inline intptr_t mainProc(plat::WindowId w, uint32_t msg, uintptr_t wp, intptr_t lp) {
    // The message is recorded before it is handled, so tests can also find those that
    // handleDisplayMessage takes and the default procedure never gets.
    seenMessages().push_back({w, msg, wp, lp, 0});
    if (handleDisplayMessage(msg, wp, lp)) return 0;
    return plat::defaultWindowProc(w, msg, wp, lp);
}

// Everything the message pump has waiting goes to the procedures.
inline void pump() {
    plat::Message m;
    while (plat::peekMessage(m)) plat::dispatchMessage(m);
}

class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::setHeadless(true);
        // The clock counts in microseconds and moves only when told to, so double-click timing
        // does not depend on how fast the test runs.
        plat::useManualClock(10'000'000);
        resetAll();
    }
    void TearDown() override {
        resetAll();
        plat::useSystemClock();
    }
    static void resetAll() {
        // The canvas and the input device are reset first, while the windows they were set up on
        // still exist.
        resetCanvas();
        resetInputDevice();
        plat::resetWindows();
        plat::resetPresenter();
        plat::resetInput();
        resetErrorBox();
        resetTextLogs();
        resetRenderer();
        plat::clearRecordedMessageBoxes();
        seenMessages().clear();
    }

    plat::WindowId openMainWindow(int width, int height, int x = 40, int y = 30) {
        plat::WindowDesc d;
        d.title = "Dusk Vale";
        d.style = plat::kWindowVisible;
        d.x = x;
        d.y = y;
        d.clientWidth = width;
        d.clientHeight = height;
        d.proc = mainProc;
        main_ = plat::createWindow(d);
        return main_;
    }

    plat::WindowId openChild(int x, int y, int w, int h, bool visible) {
        plat::WindowDesc d;
        d.style = plat::kWindowChild | (visible ? uint32_t{plat::kWindowVisible} : 0u);
        d.x = x;
        d.y = y;
        d.clientWidth = w;
        d.clientHeight = h;
        d.parent = main_;
        d.proc = plat::defaultWindowProc;
        return plat::createWindow(d);
    }

    // Locks, fills the back buffer with a pattern of which pixel (x, y) is pattern(x, y).
    static uint16_t pattern(int x, int y) { return static_cast<uint16_t>(((x * 7) ^ (y * 13)) & 0x7FFF); }
    static void drawPattern() {
        const RenderTarget& t = s_renderTarget;
        for (int y = 0; y < t.height; ++y)
            for (int x = 0; x < t.width; ++x) t.pixels[static_cast<size_t>(y) * t.width + x] = pattern(x, y);
    }
    // One whole frame as the client runs it.
    static void frame(void (*draw)() = drawPattern) {
        s_canvas.m_layer.beginFrame();
        // A failed ASSERT leaves this function but not the calling test, so later checks still
        // run. The parameter is a plain function pointer, so a lambda passed as draw cannot
        // capture anything.
        ASSERT_EQ(s_canvas.Lock(), 1);
        draw();
        s_canvas.Present();
    }

    struct Shown {
        std::vector<uint32_t> pixels;
        int width = 0, height = 0;
        // The index is not checked: x and y must lie inside the width and height that were read
        // back.
        uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    };
    Shown shown() const {
        Shown s;
        EXPECT_TRUE(plat::readPresentedFrame(main_, s.pixels, s.width, s.height));
        return s;
    }

    plat::WindowId main_ = 0;
};

}  // namespace displaytest
