#pragma once
// The state behind the framework's simple controls (controls.h), shared by their
// operations (controls.cpp), their painting (control_paint.cpp) and their mouse
// (control_input.cpp). Not for other callers.
#include <cstdint>
#include <string>
#include <vector>

#include "launcher/framework/control_host.h"
#include "launcher/framework/controls.h"

namespace fw {

struct Item {
    std::string text;
    intptr_t data = 0;
    bool selected = false;
};

struct Control {
    ControlKind kind;
    uint32_t style = 0, exStyle = 0;
    int id = 0;
    std::string text;
    plat::FontId font = 0;
    // Combo and list boxes (a combo box's drop-down list shares its combo box's state).
    std::vector<Item> items;
    int current = -1;
    int top = 0;               // the first row shown
    int hot = -1;              // the row under the mouse in an open drop-down list
    int dropRows = 1;          // rows of the drop-down list
    plat::WindowId dropList = 0, combo = 0;
    // Trackbars.
    int position = 0, low = 0, high = 100, selStart = 0, selEnd = 0, page = 10, ticks = 1, thumb = 20;
    bool tracking = false;
    int grab = 0;
    // Status bars.
    std::vector<int> edges{-1};
    std::vector<std::string> parts{""};
    // Up-down controls: the arrow held (1 up, -1 down) since when.
    int upper = 100, lower = 0;
    plat::WindowId buddy = 0;
    std::vector<int> accelSeconds{0, 2, 5}, accelSteps{1, 5, 20};
    int held = 0;
    uint32_t heldSince = 0, nextStep = 0;
};

Control* findControl(plat::WindowId window);
Control* controlOfKind(plat::WindowId window, ControlKind kind);

// Notifications a control sends its parent with kMsgCommand.
enum : int { kSelectionChanged = 1, kDroppedDown = 7, kClosedUp = 8 };
void notifyParent(plat::WindowId window, const Control& c, int code);

// Rows of a list box or a drop-down list.
int rowHeight(const Control& c);
int fieldHeight(const Control& c);
bool isMultipleSelection(const Control& c);
// The list box's vertical bar follows its rows.
void updateListScrollBar(plat::WindowId window, Control& c);
void openDropList(plat::WindowId combo, Control& c);
void closeDropList(Control& c);

void paintControl(plat::WindowId window, const Control& c, const ControlPaint& paint);
// What a control does with the mouse and its scroll messages; 1 when it took the message.
intptr_t controlMouse(plat::WindowId window, Control& c, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Trackbar geometry, in the control's client coordinates.
struct TrackbarLayout {
    bool vertical;
    int channelStart, channelEnd;  // along the bar
    int thumbCentre;               // along
    int thumbTop, thumbHeight;     // across
};
TrackbarLayout trackbarLayout(plat::WindowId window, const Control& c);

}  // namespace fw
