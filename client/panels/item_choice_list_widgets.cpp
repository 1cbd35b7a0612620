/*
 * Gives the item-service panels one way to measure, draw and react, with thin wrappers that fix
 * the arguments of the shared sprite, tooltip, button and message calls. A list panel goes through
 * placeItemRowPanel on opening, which hands back the window's corner, and then passes that same
 * corner and its row count to itemRowPanelRowAt and drawItemRowPanel, so that the hit test and the
 * picture agree. The rows come from the caller through the rowText callback; no list or selection
 * is kept here. Mouse and key state is read from the input globals at the moment of the call.
 */
#include "client/panels/item_choice_list_widgets.h"

#include <cstdio>

#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/hover_state.h"
#include "client/hud/hud_bar.h"
#include "client/hud/hud_bar_draw.h"
#include "client/hud/system_log.h"
#include "client/net/net_services.h"
#include "client/field/open_panel.h"
#include "client/panels/inventory_panel.h"
#include "client/panels/item_icon.h"
#include "client/panels/inventory_items.h"
#include "client/panels/panel_texts.h"
#include "client/panels/panel_widgets.h"
#include "client/state/config_record.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "engine/display/input_device.h"
#include "engine/render/primitives.h"
#include "engine/sprite/pixel_convert.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/button_group.h"
#include "engine/ui/scroll_bar.h"
#include "engine/ui/text.h"
#include "engine/ui/tooltip.h"

namespace {
// Text colours carry red in the lowest byte, so 0x00FFFF is red plus green; the fills take packRGB
// values instead.
constexpr uint32_t kWhite = 0xFFFFFF, kYellow = 0x00FFFF;
}

int interfaceFrameWidth(int frame) { return s_interfaceSprite.getFrameWidth(frame); }
int interfaceFrameHeight(int frame) { return s_interfaceSprite.getFrameHeight(frame); }
int interface2FrameHeight(int frame) { return s_interface2Sprite.getFrameHeight(frame); }

int panelTop() { return s_layoutOffsetY / 2; }

void drawPanelBacking(int x0, int y0, int x1, int y1) {
    if (s_clientConfig.translucentPanels) halfFillRect(packRGB(0, 0, 0), x0, y0, x1, y1);
    else fillRect(packRGB(0, 0, 0), x0, y0, x1, y1);
}

void drawRowBar(int r, int g, int b, int x0, int y0, int x1, int y1) { fillRect(packRGB(r, g, b), x0, y0, x1, y1); }

void showPanelTextTip(const char* text, int x0, int y0, int x1, int y1) {
    const TextRect anchor{x0, y0, x1, y1};
    s_frameBox.popupTip(&anchor, -1, -1, &panelMainText(), kWhite, text ? text : "", 1, -1);
}

void showPanelItemTip(const ItemInstance& item, int x0, int y0, int x1, int y1, bool compare) {
    const char* description = itemDescriptionFor(item);
    showPanelTextTip(compare ? s_hero.buildEquipCompare(description, item) : description, x0, y0, x1, y1);
}

void resetPanelMarkers() {
    startPanelOpen();
    dropItemHandling();
}

void addItemPanelButton(cBUTTONGROUP& group, int id, int captionMessage, int x, int y) {
    group.AddButton(panelText(captionMessage), id, x, y, 0, 1, 1, kNoFrame, kNoFrame, nullptr);
    group.SetButtonPressOffsets(id, 1, 1);
}

int processItemPanelButtons(cBUTTONGROUP& group) {
    return group.Process(s_mousePos.x, s_mousePos.y, s_keyPressed, s_leftPressed, s_leftDown, 1);
}

void askItemQuestion(const char* text, int answer) { openQuestionBox("", text, answer); }

// The message goes through "%s" so that a percent sign in it is printed and not read as a format.
void printYellowMessage(int message) { printSystemMessage(kYellow, "%s", panelText(message)); }

const char* panelText(int message) {
    const char* t = messageText(message);
    return t ? t : "";
}

// Half-open edges keep stacked rectangles apart: a pixel on a shared border belongs to the lower
// or right one alone.
bool mouseIn(int x0, int y0, int x1, int y1) {
    return s_mousePos.x >= x0 && s_mousePos.x < x1 && s_mousePos.y >= y0 && s_mousePos.y < y1;
}

const ItemInstance* heldServiceItem(int slot) { return s_hero.getItem(slot, 1, 0); }

// The owner test comes first, so the bar gets no input while another owner holds the mouse.
// Ownership is taken only when Process reports that the bar is in use, and is given up on the
// first call where it does not.
int runPanelScrollB() {
    constexpr int kScrollHoverOwner = 20;
    if (!hoverOwnerAllows(kScrollHoverOwner)) return 0;
    if (s_panelScrollB.Process(s_mousePos.x, s_mousePos.y, s_keyPressed, s_leftPressed, s_leftDown)) {
        s_hoverOwner = kScrollHoverOwner;
        return 1;
    }
    releaseHoverOwner(kScrollHoverOwner);
    return 0;
}

// The plain form lives in one static buffer, so a second call overwrites the first text; copy it
// before formatting another amount. 24 bytes hold the longest 64-bit value, 20 characters with its
// minus sign, and the terminator.
const char* largeAmountText(int64_t amount) {
    if (s_netServices.formatLargeAmount) return s_netServices.formatLargeAmount(amount);
    static char digits[24];
    std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(amount));
    return digits;
}

namespace {
constexpr int kRowFrame7 = 7, kRowFrame0 = 0, kRowFrameTop = 18, kRowFrameHead = 66, kRowCell = 71, kRowFoot = 9;
constexpr int kRowPitch = 40, kRowsTop = 10;
}  // namespace

// When openPanel refuses, this returns before x, y or the group are touched, so the caller's old
// values stay.
int placeItemRowPanel(cBUTTONGROUP& group, int panelId, int confirmCaption, int* x, int* y) {
    if (!openPanel(panelId)) return 0;
    resetPanelMarkers();
    pointInventoryViewsAtHero();
    *x = s_screenWidth - interfaceFrameWidth(kRowFrame7);
    *y = panelTop() + interfaceFrameHeight(kRowFrameTop);
    // The group is set up only while its capacity is still 0; later openings just reset it and add
    // the two buttons again.
    if (group.m_uCapacity == 0) group.Init(&s_interfaceSprite, 2, 0, 0, 0);
    group.Reset();
    const int w0 = interfaceFrameWidth(kRowFrame0), h0 = interfaceFrameHeight(kRowFrame0);
    const int by = *y + interfaceFrameHeight(kRowFrame7) - h0 - 9;
    // The whole window keeps the world's clicks off it, not only its left and right edges.
    setPanelRect(*x, panelTop(), s_screenWidth, *y + interfaceFrameHeight(kRowFrame7));
    // With a button 60 wide, close starts 66 pixels from the screen's right edge and confirm 128,
    // which leaves a gap of 2 between them.
    addItemPanelButton(group, 2, 42, s_screenWidth - w0 - 6, by);
    addItemPanelButton(group, 1, confirmCaption, s_screenWidth - 2 * w0 - 8, by);
    return 1;
}

// With y = 100, row 0 covers 110 to 149 and row 1 covers 150 to 189. The pitch and top offset are
// the constants drawItemRowPanel uses, so both must change together.
int itemRowPanelRowAt(int x, int y, int count) {
    const int w7 = interfaceFrameWidth(kRowFrame7);
    for (int i = 0; i < count; ++i) {
        const int top = y + kRowsTop + kRowPitch * i;
        if (mouseIn(x + 12, top, x + w7 + 4, top + kRowPitch)) return i;
    }
    return -1;
}

void drawItemRowPanel(int x, int y, int count, int selected, cBUTTONGROUP& group, int nameLeft,
                      bool (*rowText)(int row, ItemInstance& shown, char* text, int size)) {
    const int w7 = interfaceFrameWidth(kRowFrame7), h7 = interfaceFrameHeight(kRowFrame7);
    drawPanelBacking(x, panelTop(), x + w7 - 4, y + h7);
    s_interfaceSprite.Put(x, y, kRowFrame7);
    s_interface2Sprite.Put(x, panelTop(), kRowFrameHead);
    cTEXT& text = panelMainText();
    for (int i = 0; i < count; ++i) {
        const int top = y + kRowsTop + kRowPitch * i;
        ItemInstance shown;
        char line[512];
        // A row whose callback returns false stays blank but keeps its place, because top depends
        // on i alone. The skip must come before line is used, since the callback may have left it
        // unfilled.
        if (!rowText(i, shown, line, sizeof line)) continue;
        // The bar is drawn before the cell, icon and text so that they stay visible on it. It is
        // 38 pixels high, 2 less than the pitch, so it does not reach the next row's bar area.
        if (i == selected) drawRowBar(0, 100, 200, x + 10, top - 3, x + w7 - 10, top + 35);
        s_interfaceSprite.Put(x + 14, top, kRowCell);
        drawItemIcon(&shown, x + 14, top, kItemCountAboveOne, 0, kNoNewItemCounter, 0);
        text.PrintBox(x + nameLeft, top - 2, w7 - 60, 40, 0, kWhite, 2, "%s", line);
    }
    s_interfaceSprite.Put(x + 7, panelTop() + 463, kRowFoot);
    group.Draw();
}
