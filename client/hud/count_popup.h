#pragma once
// The one modal amount and price box: how many of a stack to move, sell or give, how much
// money to move, a shop price, a number for the front end. A window opens it with a kind
// and an item (or a maximum), polls update() every frame and acts when update() returns its
// kind; the amount, the second value and the option stay readable after it closes.
// Main thread only.
#include <cstdint>

#include "platform/window.h"

#include "client/data/item_model.h"
#include "engine/ui/button_group.h"
#include "engine/ui/edit_box.h"
#include "engine/ui/scroll_bar.h"

// Kinds whose amount is typed into the popup's own box (kind 12 has a box too, for its price).
constexpr int kCountFirstTypedKind = 6, kCountLastTypedKind = 11;
constexpr int kCountPriceKind = 3;       // shop sale: the line shows the price
constexpr int kCountShopPriceKind = 12;  // personal shop: amount by option, typed price
constexpr int kCountFrontEndKind = 14;   // front end: the caller's own box, no amount check
constexpr int kCountTypedLimit = 2000000000;
constexpr int kCountMaxAmount = 2147483647;
// Quick buttons 1000..1004: one, five, ten, half, all.
constexpr int kCountQuickFirst = 1000, kCountQuickCount = 5;
constexpr int kCountOk = 1, kCountCancel = 2;
// The popup's word in s_hoverOwner while it is open.
constexpr int kHoverCountPopup = 17;

class CCountPopup {
public:
    CCountPopup() = default;
    CCountPopup(const CCountPopup&) = delete;
    CCountPopup& operator=(const CCountPopup&) = delete;

    // One-time set-up of the slider and the buttons (the loader's "count popup" step).
    void build();
    // Opens the popup centred on (x, y) and runs the first update. Returns 1. A caller's
    // group (kind 14) lends its box `boxIndex`: the title's entry is the third box of its
    // login group.
    int open(int x, int y, int callerA, const ItemInstance* item, int kind, int callerValue, int callerB,
             cEDITBOX_GROUP* editBox, int boxIndex = 0);
    // 0 while open; the kind on a valid confirmation (14 without the check); 1 on Cancel or an
    // invalid confirmation (the amount is then 0).
    int update();
    void close();
    void draw();
    int isOpen() const { return m_bOpen != 0; }

    // The amount the quick button `id` (1000..1004) chooses against the maximum; -1 for any
    // other id.
    static int quickAmount(int id, int maximum);
    // A typed text as an amount: digits only, saturating at kCountTypedLimit without overflow.
    static int typedAmount(const char* text);
    // The most of an item one popup can choose: its money or stack, 1 for a special item.
    static int itemMaximum(const ItemInstance& item);

    int32_t m_iX = 0, m_iY = 0;
    cSCROLLBAR m_slider;
    cBUTTONGROUP m_buttons;
    cBUTTONGROUP m_optionButtons;
    uint8_t m_option = 0;
    int32_t m_bOpen = 0;
    ItemInstance m_item{};
    int32_t m_bHasItem = 0;
    int32_t m_iNameWidth = 0;
    int32_t m_bNameTwoLines = 0;  // kind 12: the frame was sized for a name on two lines
    int32_t m_iCallerA = 0, m_iCallerB = 0;
    int32_t m_iAmount = 1;
    int32_t m_iMaximum = 0;
    int32_t m_iSecondValue = 0;  // kind 12: the typed price, which the caller lists the item for
    int32_t m_iKind = 0;
    int32_t m_iCallerValue = 0;
    char m_szResult[64] = "";
    cEDITBOX_GROUP m_ownBox;
    int32_t m_bOwnBoxMade = 0;
    cEDITBOX_GROUP* m_pBox = nullptr;
    int32_t m_iBoxIndex = 0;  // the box of m_pBox in use (0 for the own group)
    int32_t m_frame[4] = {};  // kinds 12 and 14: x0, y0, x1, y1
    cTEXT* m_pText = nullptr;
    plat::WindowId m_hParent = 0;

private:
    void placeInside();
    void rebuildResult();
    void showAmountInBox();
    void readTypedAmount();
    int confirm();
    void drawNameLines(int x, int y);
};

extern CCountPopup s_countPopup;

// A number with its thousands grouped by commas ("1,234,567"); always terminated.
void formatDigitGroups(int64_t value, char* out, int size);

// The loader's "count popup" step: the text the popup writes with, the window its own box
// lives in, then build().
int buildCountPopup(cTEXT* text, plat::WindowId parent);
// Start-up: the world counts the open popup among its open windows.
void installCountPopupHooks();
// Tests: closed, unbuilt, amount 1.
void resetCountPopup();
