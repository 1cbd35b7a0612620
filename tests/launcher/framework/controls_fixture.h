/*
 * Gives each test a fresh canvas window and a manual clock, so that control state, messages and
 * pixels can be checked exactly. A test creates controls under the parent window, feeds the mouse
 * or advances the clock, then looks at the recorded messages. For pixels it calls present() first,
 * since the colour checks read the frame that call stored. Teardown saves that frame if the test
 * failed, then destroys the canvas and resets the framework's and platform's shared state.
 */
#pragma once
// A test of the framework's controls: a canvas window whose procedure records what its
// controls tell it, the mouse fed as the idle tick feeds it, frames presented and read
// back, and the picture written to a PNG when the test fails.
#include <gtest/gtest.h>

#include <vector>

#include "launcher/framework/control_host.h"
#include "launcher/framework/control_look.h"
#include "launcher/framework/controls.h"
#include "launcher/framework/dib_canvas.h"
#include "launcher/framework/edit_boxes.h"
#include "launcher/framework/image_list.h"
#include "launcher/framework/list_view.h"
#include "launcher/framework/resources.h"
#include "launcher/framework/scroll_bars.h"
#include "launcher/framework/toolbar.h"
#include "launcher/framework/tooltip.h"
#include "launcher/framework/tree_view.h"
#include "platform/clock.h"
#include "platform/presenter.h"
#include "testkit/png_writer.h"
#include "tests/launcher/framework/framework_fixture.h"

class ControlsFixture : public FrameworkTest {
protected:
    static constexpr uint16_t kPage = 0x0010;  // dark blue: what lies under the controls

    struct Received {
        uint32_t message;
        uintptr_t wParam;
        intptr_t lParam;
    };
    // Static because the window procedure has no fixture to reach; it outlives a test, so SetUp
    // clears it.
    static std::vector<Received>& received() {
        static std::vector<Received> all;
        return all;
    }
    static intptr_t recordingProc(plat::WindowId w, uint32_t message, uintptr_t wParam, intptr_t lParam) {
        if (message == plat::kMsgCommand || message == fw::kMsgHScroll || message == fw::kMsgVScroll)
            received().push_back({message, wParam, lParam});
        return plat::defaultWindowProc(w, message, wParam, lParam);
    }

    void SetUp() override {
        FrameworkTest::SetUp();
        plat::useManualClock(1'000'000);
        received().clear();
        ASSERT_EQ(canvas.Create(0, "ControlsTest", "t", 0, 0, 0, kWidth, kHeight, 0, nullptr, nullptr, nullptr, 5,
                                recordingProc),
                  1);
        parent = canvas.m_hWnd;
    }
    void TearDown() override {
        if (HasFailure() && !frame.empty()) {
            std::vector<uint16_t> view(frame.size());
            for (size_t i = 0; i < frame.size(); ++i) {
                const uint32_t c = frame[i];
                // Keeps the top five bits of each channel: 0xFF8000 gives 31, 16 and 0, packed as
                // 0x7E00.
                view[i] = static_cast<uint16_t>(((c >> 19) & 31) << 10 | ((c >> 11) & 31) << 5 | ((c >> 3) & 31));
            }
            const std::string path = testkit::failurePngPath();
            testkit::writePng16(path, view.data(), frameWidth, frameHeight, frameWidth, 1);
            ADD_FAILURE() << "the last frame: " << path;
        }
        canvas.Destroy();
        fw::resetFrameworkEditBoxes();
        plat::resetWindows();
        plat::resetPresenter();
        fw::resetControls();
        fw::resetListViews();
        fw::resetTreeViews();
        fw::resetToolbars();
        fw::resetTooltips();
        fw::resetImageLists();
        fw::resetResources();
        fw::resetScrollBars();
        fw::resetControlHost();
        fw::resetWindowClasses();
        plat::resetFonts();
        plat::useSystemClock();
        FrameworkTest::TearDown();
    }

    // The page, the controls over it, presented and read back.
    void present() {
        // A failed ASSERT leaves only this helper, not the calling test, which goes on with
        // whatever frame holds.
        ASSERT_EQ(canvas.BeginDraw(), 1);
        fw::cDRAW::FillRect(kPage, 0, 0, canvas.m_iWidth - 1, canvas.m_iHeight - 1);
        ASSERT_EQ(canvas.Present(), 1);
        ASSERT_TRUE(plat::readPresentedFrame(parent, frame, frameWidth, frameHeight));
    }
    // Needs an earlier present() and a point inside the frame. Rows are stored one after another:
    // at width 320, (10, 2) is element 650.
    uint32_t px(int x, int y) const { return frame[static_cast<size_t>(y) * frameWidth + x]; }
    // A system colour (0x00RRGGBB) as the RGB555 picture shows it.
    static uint32_t shown(uint32_t rgb) {
        plat::GlyphTarget t;
        t.pixelFormat = 1;
        return plat::xrgbFromRgb555(fw::look::pixel(t, rgb));
    }
    static uint32_t shownPixel(uint16_t rgb555) { return plat::xrgbFromRgb555(rgb555); }
    // How many pixels of the rectangle (right and bottom exclusive) show the colour.
    int count(int left, int top, int right, int bottom, uint32_t xrgb) const {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) n += px(x, y) == xrgb;
        return n;
    }

    void mouse(int x, int y, bool down) { fw::feedControlMouse(parent, x, y, down); }
    void click(int x, int y) {
        // The button is fed as up first, so the next call is a new press rather than a held
        // button, and the click ends released.
        mouse(x, y, false);
        mouse(x, y, true);
        mouse(x, y, false);
    }
    // The clock counts microseconds; widening before the multiplication keeps waits from 4,294,968
    // ms up from wrapping. A held button repeats only when mouse() is called again after the wait.
    void wait(uint32_t ms) { plat::advanceManualClock(uint64_t(ms) * 1000); }

    static constexpr int kWidth = 320, kHeight = 240;
    fw::cDIBCANVAS canvas;
    plat::WindowId parent = 0;
    // The last picture read back, as 0x00RRGGBB pixels; empty until present() succeeds, and then
    // teardown has nothing to write.
    std::vector<uint32_t> frame;
    int frameWidth = 0, frameHeight = 0;
};
