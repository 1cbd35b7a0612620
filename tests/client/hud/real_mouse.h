#pragma once
// The player's hand on the real input device: a headless main window whose mouse events go
// through the window system's queue and the device's per-frame read, so the went-down, held,
// click and press-place words are the ones a frame of the game sees. After each step the
// window under test runs its update (the `update` given).
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/error_box.h"
#include "engine/display/input_device.h"
#include "platform/input.h"
#include "platform/msgbox.h"
#include "platform/window.h"

namespace hudtest {

class RealMouse {
public:
    // Opens the window and the device; `update` is one frame of the window under test.
    explicit RealMouse(std::function<void()> update) : update_(std::move(update)) {
        plat::setHeadless(true);
        // The device refuses to start after an error box, and an earlier test may have left
        // one counted.
        resetErrorBox();
        plat::WindowDesc d;
        d.title = "Dusk Vale";
        d.style = plat::kWindowVisible;
        d.clientWidth = 800;
        d.clientHeight = 600;
        d.proc = plat::defaultWindowProc;
        window_ = plat::createWindow(d);
        ok_ = window_ != 0 && cINPDEV::Init(window_, nullptr, nullptr) == 1;
    }
    ~RealMouse() {
        resetInputDevice();
        if (window_) plat::destroyWindow(window_);
    }
    bool ok() const { return ok_; }
    // The main window, for the parts a test makes on it (the chat box).
    plat::WindowId window() const { return window_; }

    // One frame with the pointer moved to (x, y).
    void moveTo(int x, int y) {
        plat::injectMouseMove(window_, x, y);
        frame();
    }
    // The pointer to (x, y), then the button goes down on the next frame.
    void press(int x, int y, int button = 0) {
        moveTo(x, y);
        plat::injectMouseButton(window_, button, true);
        frame();
    }
    // The button up with the pointer at (x, y): moved there first (a frame, the button held)
    // when it is elsewhere, as a hand does.
    void releaseAt(int x, int y, int button = 0) {
        if (x != s_mousePos.x || y != s_mousePos.y) moveTo(x, y);
        plat::injectMouseButton(window_, button, false);
        frame();
    }
    // A press at one place and the release at another (the same place for a plain click).
    void click(int x, int y, int toX, int toY, int button = 0) {
        press(x, y, button);
        releaseAt(toX, toY, button);
    }
    void click(int x, int y, int button = 0) { click(x, y, x, y, button); }
    // A frame with nothing put in (the device still reads, the window still updates).
    void frame() {
        plat::Message m;
        while (plat::peekMessage(m)) plat::dispatchMessage(m);
        cINPDEV::Update();
        if (update_) update_();
    }

private:
    std::function<void()> update_;
    plat::WindowId window_ = 0;
    bool ok_ = false;
};

}  // namespace hudtest
