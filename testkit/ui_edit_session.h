#pragma once
// A main window with the canvas and a group of edit boxes over it, for edit-box tests on
// SDL's dummy driver and on a real X display: text goes in through the window system's
// queue (injected key and text events) and is read back as Shift-JIS.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/ui/edit_box.h"
#include "engine/ui/text.h"
#include "platform/window.h"

namespace testkit {

class EditSession {
public:
    // Boxes: 0 plain (limit 16 bytes), 1 digits only, 2 password, 3 skipped by Tab.
    EditSession();
    ~EditSession();
    bool ok() const { return main_ != 0 && ok_; }

    // Delivers everything waiting in the window system to the procedures.
    void pump();
    void type(const char* utf8);
    void key(int keyCode, bool withControl = false);
    std::string text(int index);
    // The box's pixels as presented in the window, 0x00RRGGBB.
    bool boxPixels(int index, std::vector<uint32_t>& out, int& width, int& height);

    plat::WindowId main() const { return main_; }
    cEDITBOX_GROUP group;
    cTEXT font;

private:
    plat::WindowId main_ = 0;
    bool ok_ = false;
};

// The session of a test on SDL's dummy driver: headless, on the manual clock. Closing it
// resets everything the session touched (canvas, windows, presenter, input, edit colours,
// error box, clock, text state).
std::unique_ptr<EditSession> openHeadlessEditSession();
void closeHeadlessEditSession(std::unique_ptr<EditSession>& session);

}  // namespace testkit
