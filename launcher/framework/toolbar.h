#pragma once
// cWNDTOOLBAR: a strip of buttons along the top of the parent, each a raised button with
// its picture from the toolbar's bitmap (a mapped bitmap resource cut into 16 x 15
// pictures), or a gap. A button clicked sends kMsgCommand with its command to the parent;
// a check button stays pushed in until clicked again, a check-group button until another
// of its group is. Disabled buttons show their picture etched. The toolbar can carry a
// tooltip window with one tool a button. Window thread only.
#include <cstdint>

#include "launcher/framework/wnd.h"

namespace fw {

// A button as the toolbar creator takes it.
struct TBBUTTON {
    int iBitmap;        // the picture's index in the bitmap; a gap's width (0: 8)
    int idCommand;
    uint8_t fsState;
    uint8_t fsStyle;
    intptr_t dwData;
    intptr_t iString;
};

enum : uint8_t {
    kToolChecked = 0x01,
    kToolPressed = 0x02,
    kToolEnabled = 0x04,
    kToolHidden = 0x08,
};
enum : uint8_t {
    kToolButton = 0x00,
    kToolSeparator = 0x01,
    kToolCheck = 0x02,
    kToolGroup = 0x04,
};
constexpr int kToolBitmapWidth = 16, kToolBitmapHeight = 15;
constexpr int kToolButtonWidth = 23, kToolButtonHeight = 22;

class cWNDTOOLBAR : public cWND {
public:
    cWNDTOOLBAR() = default;
    ~cWNDTOOLBAR() override { Destroy(); }

    // Style 0x50800020, along the parent's top; the mapped bitmap resource of that number
    // holds `pictures` pictures, the buttons' picture indexes count from its first.
    int CreateToolbar(plat::WindowId parent, void* instance, int id, int bitmapNumber, int pictures,
                      const TBBUTTON* buttons, int count);
    int EnableButton(int command, int enable);
    int CheckButton(int command, int check);
    // One tool a button from the list of texts, which ends with the text "end"; an empty
    // text gives its button none. Replaces the toolbar's old tooltip window.
    int SetTooltips(const char* const* texts);
    // Adds or replaces the tool of button `index` (when the tooltip window exists).
    int SetTooltip(int index, const char* text);
    // Also deletes the bitmap and the tooltip window.
    void Destroy() override;

    BitmapId m_hBitmap = 0;
    plat::WindowId m_hTooltip = 0;
    TOOLINFO m_ti;
};

// What a toolbar holds, for those who look at one.
// The button's rectangle in the toolbar's client coordinates; false for no such button.
bool toolbarItemRect(plat::WindowId window, int index, RECT* rect);
// The button's state bits, or -1.
int toolbarButtonState(plat::WindowId window, int command);
// The toolbar's tooltip window, or 0.
plat::WindowId toolbarTooltip(plat::WindowId window);

// Tests: every toolbar's state forgotten.
void resetToolbars();

}  // namespace fw
