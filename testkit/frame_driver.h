#pragma once
// Plays a hand on the mouse and keyboard frame by frame: moves, clicks, double-clicks, drags,
// wheel notches and keys, each put into the window system's queue (plat::inject*) on the frame
// it belongs to, so they take the road real input takes. Call step() once per frame, before the
// frame reads its input; with a frame length set and the manual clock on, each step also
// advances the manual clock by that length, so double-click windows and key repeats see the
// time the script means and never the machine's speed.
#include <cstdint>
#include <deque>

#include "platform/window.h"

namespace testkit {

class FrameDriver {
public:
    // frameMs 0: the driver leaves the clock alone (the frame loop advances it).
    explicit FrameDriver(plat::WindowId window, uint32_t frameMs = 0);

    // Each call appends to the script; the script plays from the next step() on.
    FrameDriver& moveTo(int x, int y);
    // Button down at (x, y), held `holdFrames` frames, then up. 0 left, 1 right, 2 middle.
    FrameDriver& click(int x, int y, int button = 0, int holdFrames = 1);
    // Two clicks at (x, y) with `gapFrames` frames between the first release and the second press.
    FrameDriver& doubleClick(int x, int y, int gapFrames = 1);
    // Left press at the start, `steps` moves along the line (one per frame), release at the end.
    FrameDriver& drag(int x0, int y0, int x1, int y1, int steps = 4);
    // A key down for `holdFrames` frames, with an optional modifier held around it.
    FrameDriver& key(int keyCode, int modifier = 0, int holdFrames = 1);
    FrameDriver& keyDown(int keyCode);
    FrameDriver& keyUp(int keyCode);
    FrameDriver& buttonDown(int button = 0);
    FrameDriver& buttonUp(int button = 0);
    FrameDriver& wheel(int notches);
    // Frames in which nothing is put in.
    FrameDriver& wait(int frames);

    // Plays this frame's part of the script. False once the script is played out.
    bool step();
    bool done() const { return frames_.empty(); }
    int framesLeft() const { return static_cast<int>(frames_.size()); }
    int framesPlayed() const { return played_; }
    // The cursor where the script last put it.
    int x() const { return x_; }
    int y() const { return y_; }

private:
    struct Event {
        enum Kind { kMove, kButton, kKey, kWheel } kind;
        int a, b;
        bool down;
    };
    using Frame = std::deque<Event>;
    Frame& newFrame();
    Frame& lastFrame();

    plat::WindowId window_;
    uint32_t frameMs_;
    std::deque<Frame> frames_;
    int x_ = 0, y_ = 0;
    int played_ = 0;
};

}  // namespace testkit
