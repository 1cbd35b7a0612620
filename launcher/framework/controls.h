#pragma once
// The framework's own small controls behind the rest of cWND's interface: static texts,
// combo boxes, list boxes, trackbars, status bars and up-down controls. Each is a control
// window (control_host.h) whose state lives here, painted in the classic look and worked
// with the mouse as the system's own: a combo box drops its list below it (a window of
// its own over the other controls), a list box scrolls, a trackbar's thumb is dragged, an
// up-down control's arrows repeat with its acceleration. Selections made with the mouse
// are sent to the parent as kMsgCommand (id | code << 16), trackbar and up-down moves as
// kMsgHScroll or kMsgVScroll (code | position << 16, lParam the control). The item
// operations exist as free functions on the control's window and as cWND members.
// Window thread only.
#include <cstdint>

#include "platform/font.h"
#include "platform/window.h"

namespace fw {

enum class ControlKind { Static, ComboBox, ListBox, Trackbar, StatusBar, UpDown, DropList };

constexpr int kItemTextSize = 312;
constexpr int kMaxSelectedData = 100;

// A combo box's height is its field's and the rows of its list below it; a list box with
// the client edge (exStyle 0x200) has a sunken border.
plat::WindowId createControl(ControlKind kind, plat::WindowId parent, const char* text, uint32_t style, int id, int x,
                             int y, int width, int height, uint32_t exStyle = 0);
// A control's text (static texts, up-down buddies, push buttons, edit boxes); "" for none.
const char* controlText(plat::WindowId window);
bool setControlText(plat::WindowId window, const char* text);
// Styles that matter here.
constexpr uint32_t kListBoxNotify = 0x0001;
constexpr uint32_t kListBoxMultipleSelection = 0x0008;
constexpr uint32_t kStyleVScroll = 0x00200000;
constexpr uint32_t kStyleBorder = 0x00800000;
constexpr uint32_t kExClientEdge = 0x0200;
constexpr uint32_t kTrackbarVertical = 0x0002;
constexpr uint32_t kTrackbarSelectionRange = 0x0020;
constexpr uint32_t kUpDownSetBuddyInt = 0x0002;
constexpr uint32_t kUpDownAlignRight = 0x0004;
constexpr uint32_t kUpDownHorizontal = 0x0040;
// Whether a combo box's list is open.
bool isDroppedDown(plat::WindowId combo);

namespace ctl {
// Combo and list boxes (index results are -1 when nothing matches).
int addString(plat::WindowId box, const char* text);
int addStringData(plat::WindowId box, const char* text, intptr_t data);
int insertString(plat::WindowId box, int index, const char* text);
int insertStringData(plat::WindowId box, int index, const char* text, intptr_t data);
int deleteString(plat::WindowId box, int index);
void resetContent(plat::WindowId box);
int count(plat::WindowId box);
intptr_t itemData(plat::WindowId box, int index);
intptr_t currentItemData(plat::WindowId box);
int findItemData(plat::WindowId box, intptr_t data);
// Combo box: the index deleted or -1; list box: 1 or 0.
int deleteByData(plat::WindowId box, intptr_t data);
int selectByData(plat::WindowId box, intptr_t data);
int currentSelection(plat::WindowId box);
int setCurrentSelection(plat::WindowId box, int index);
// The first item beginning with the text (a combo box searches from its second item round).
int selectByText(plat::WindowId box, const char* text);
// Combo box: then every item equal to the text in turn, so the last exact match stays.
int selectByTextExact(plat::WindowId box, const char* text);
int selectIndex(plat::WindowId box, int index, int clearOthers);
int selectionState(plat::WindowId box, int index);
int setSelectionState(plat::WindowId box, int index, int on);
int selectedIndexes(plat::WindowId box, int* out, int max);
int selectedItemData(plat::WindowId box, intptr_t* out);  // at most kMaxSelectedData
// Into a 312-byte buffer of the operation; a list box gives null for an invalid index.
const char* itemText(plat::WindowId box, int index);
const char* currentText(plat::WindowId box);

// Trackbars.
int trackbarPosition(plat::WindowId bar);
void setTrackbarPosition(plat::WindowId bar, int position);
void setTrackbarRange(plat::WindowId bar, int low, int high);  // the selection too
void clearTrackbarSelection(plat::WindowId bar);
void setTrackbarPage(plat::WindowId bar, int page);
void setTrackbarTicks(plat::WindowId bar, int frequency);
void setTrackbarThumb(plat::WindowId bar, int length);

// Status bars: the parts' right edges; text of a part below the kept count.
void setStatusParts(plat::WindowId bar, int count, const int* rightEdges);
void setStatusText(plat::WindowId bar, int part, const char* text);
const char* statusText(plat::WindowId bar, int part);

// Up-down controls.
plat::WindowId createUpDown(plat::WindowId parent, int id, void* instance, plat::WindowId buddy, int upper, int lower,
                            int position);
void setUpDownRange(plat::WindowId control, int upper, int lower);
void setUpDownPosition(plat::WindowId control, int position, int writeBuddy);
int upDownPosition(plat::WindowId control);
plat::WindowId upDownBuddy(plat::WindowId control);
void setUpDownBuddy(plat::WindowId control, plat::WindowId buddy);
void setUpDownAcceleration(plat::WindowId control, int count, const int* seconds, const int* increments);
}  // namespace ctl

// Tests: forgets every control's state.
void resetControls();

}  // namespace fw
