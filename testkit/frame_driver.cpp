/*
 * Turns scripted gestures into a queue of frames, each a list of input events, and injects one
 * frame per step(). The gesture methods only append to the back, so calls chain and play in the
 * order they were made. A frame with no events stands for time passing and still counts as played.
 */
#include "testkit/frame_driver.h"

#include "platform/clock.h"
#include "platform/input.h"

namespace testkit {

FrameDriver::FrameDriver(plat::WindowId window, uint32_t frameMs) : window_(window), frameMs_(frameMs) {}

FrameDriver::Frame& FrameDriver::newFrame() { return frames_.emplace_back(); }
FrameDriver::Frame& FrameDriver::lastFrame() { return frames_.empty() ? newFrame() : frames_.back(); }

FrameDriver& FrameDriver::moveTo(int x, int y) {
    newFrame().push_back({Event::kMove, x, y, false});
    return *this;
}

FrameDriver& FrameDriver::buttonDown(int button) {
    newFrame().push_back({Event::kButton, button, 0, true});
    return *this;
}

FrameDriver& FrameDriver::buttonUp(int button) {
    newFrame().push_back({Event::kButton, button, 0, false});
    return *this;
}

FrameDriver& FrameDriver::click(int x, int y, int button, int holdFrames) {
    Frame& f = newFrame();
    f.push_back({Event::kMove, x, y, false});
    f.push_back({Event::kButton, button, 0, true});
    // The release brings its own frame, so one less is waited: a hold of 3 is the press frame, two
    // empty ones, then the release. Holds below 1 count as 1.
    wait(holdFrames < 1 ? 0 : holdFrames - 1);
    return buttonUp(button);
}

FrameDriver& FrameDriver::doubleClick(int x, int y, int gapFrames) {
    click(x, y);
    // The cursor is still at (x, y), so the second press needs no move. With a gap of 1 the whole
    // gesture takes 5 frames.
    wait(gapFrames);
    newFrame().push_back({Event::kButton, 0, 0, true});
    return buttonUp(0);
}

FrameDriver& FrameDriver::drag(int x0, int y0, int x1, int y1, int steps) {
    Frame& f = newFrame();
    f.push_back({Event::kMove, x0, y0, false});
    f.push_back({Event::kButton, 0, 0, true});
    // Keeps the division below from dividing by zero.
    if (steps < 1) steps = 1;
    // Every point is reckoned from the start, so rounding does not add up and the last one is
    // exactly the end: 0 to 10 in 4 steps gives 2, 5, 7, 10.
    for (int i = 1; i <= steps; ++i)
        moveTo(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
    return buttonUp(0);
}

FrameDriver& FrameDriver::keyDown(int keyCode) {
    newFrame().push_back({Event::kKey, keyCode, 0, true});
    return *this;
}

FrameDriver& FrameDriver::keyUp(int keyCode) {
    newFrame().push_back({Event::kKey, keyCode, 0, false});
    return *this;
}

FrameDriver& FrameDriver::key(int keyCode, int modifier, int holdFrames) {
    Frame& f = newFrame();
    // The modifier goes down before the key and comes up after it, so the key is never seen
    // without it.
    if (modifier) f.push_back({Event::kKey, modifier, 0, true});
    f.push_back({Event::kKey, keyCode, 0, true});
    wait(holdFrames < 1 ? 0 : holdFrames - 1);
    Frame& up = newFrame();
    up.push_back({Event::kKey, keyCode, 0, false});
    if (modifier) up.push_back({Event::kKey, modifier, 0, false});
    return *this;
}

FrameDriver& FrameDriver::wheel(int notches) {
    newFrame().push_back({Event::kWheel, notches, 0, false});
    return *this;
}

FrameDriver& FrameDriver::wait(int frames) {
    for (int i = 0; i < frames; ++i) newFrame();
    return *this;
}

bool FrameDriver::step() {
    if (frames_.empty()) return false;
    // The clock moves before the events go in, so they fall at the new frame's time. A length of
    // 16 ms is passed as 16000, widened first so the product cannot overflow 32 bits.
    if (frameMs_ && plat::manualClockActive()) plat::advanceManualClock(uint64_t{frameMs_} * 1000);
    for (const Event& e : frames_.front()) {
        switch (e.kind) {
        case Event::kMove:
            x_ = e.a;
            y_ = e.b;
            plat::injectMouseMove(window_, e.a, e.b);
            break;
        case Event::kButton: plat::injectMouseButton(window_, e.a, e.down); break;
        case Event::kKey: plat::injectKey(e.a, e.down); break;
        case Event::kWheel: plat::injectWheel(window_, e.a); break;
        }
    }
    frames_.pop_front();
    ++played_;
    return true;
}

}  // namespace testkit
