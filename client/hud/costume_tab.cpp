// The inventory's costume tab: the two worn costumes, the 30 bag slots and the selected
// costume's facts, beside the inventory window.
#include <algorithm>
#include <cstdio>

#include "client/data/item_model.h"
#include "client/data/sprite_registry.h"
#include "client/field/hover_state.h"
#include "client/hud/costume_bag.h"
#include "client/hud/costume_data.h"
#include "client/hud/costume_texts.h"
#include "client/hud/hud_bar.h"
#include "client/hud/hud_bar_draw.h"
#include "client/net/agent.h"
#include "engine/display/input_device.h"
#include "engine/render/primitives.h"
#include "engine/render/render_target.h"
#include "engine/sprite/image_set.h"
#include "engine/ui/text.h"

// openCostumeTab() fills in the place, grid top, height and buttons once. drawCostumeTab() and
// updateCostumeTab() both work from that stored geometry, so what is drawn and what is clicked
// agree, and a host that moves later is followed only by opening the tab again.
CostumeTab s_costumeTab;
// The inventory window's side of the arrangement. The functions here only read it, so its place,
// columns and caption must be set before openCostumeTab() runs.
CostumeTabHost s_costumeTabHost;

namespace {

constexpr int kTemplateIconAt = 146;
constexpr uint32_t kWhite = 0xFFFFFF, kYellow = 0x00FFFF, kGrey = 0xC8C8C8;
// Counted from the tab's top: 30 pixels for the title, two worn rows of 40 and a gap of 8 put the
// grid at 118.
constexpr int kWornRowHeight = 40, kGridTop = 30 + 2 * kWornRowHeight + 8;
// Below the grid: the information box with its margins.
constexpr int kInfoHeight = kCostumeTabHeight - kGridTop - kCostumeTabRows * kCostumeTabSlotHeight;

int gridLeft() { return s_costumeTab.x + 12; }
int gridTop() { return s_costumeTab.y + s_costumeTab.gridTop; }

// Both edges count as inside. A caption with no width (captionX1 not above captionX0) covers
// nothing, so the tab then gets all the clicks.
bool onHostCaption(int x, int y) {
    const CostumeTabHost& h = s_costumeTabHost;
    return h.captionX1 > h.captionX0 && x >= h.captionX0 && x <= h.captionX1 && y >= h.captionY0 && y <= h.captionY1;
}

constexpr uint16_t kNoSlot = 0xFFFF;

bool itemDragged() { return s_selectedInventorySlot != kNoSlot; }

// The take-off buttons as click parts, past the grid's slots.
constexpr int kTakeOffPart = 100;
// Reads s_costumeTab.y, so the tab's y must be set before the buttons are laid out from it.
int wornRowTop(int index) { return s_costumeTab.y + 30 + index * kWornRowHeight; }

// Guards the template table: the no-item value and any index past the table's capacity are treated
// as nothing worn.
bool validWorn(uint16_t item) { return item != kNoCostumeItem && item < kItemTemplateCapacity; }

void drawItemRow(cTEXT& t, int x, int y, const char* label, uint16_t item) {
    t.Print(x, y + 12, kGrey, "%s", label);
    if (!validWorn(item)) {
        t.Print(x + 60, y + 12, kGrey, "%s", costume_text::kNotWorn);
        return;
    }
    const ItemTemplate& tpl = itemTemplateTable()[item];
    s_itemIcons.Put(tpl.u16(kTemplateIconAt), x + 60, y + 2);
    t.Print(x + 100, y + 12, kWhite, "%s", tpl.name());
}

}  // namespace

// Leaves the tab hidden with no buttons and no half-finished click. The tab's x and y and the
// host's data stay as they are.
void resetCostumeTab() {
    s_costumeTab.selected = -1;
    s_costumeTab.shown = 0;
    s_costumeTab.buttonCount = 0;
    s_costumeTab.gridTop = kGridTop;
    s_costumeTab.height = kCostumeTabHeight;
    s_costumeTab.leftClicks.forget();
    s_costumeTab.rightClicks.forget();
}

void openCostumeTab() {
    CostumeTab& tab = s_costumeTab;
    const CostumeTabHost& host = s_costumeTabHost;
    int x = host.x - kCostumeTabWidth;
    // The tab stands to the left of the inventory, so each extra column the host shows on that
    // side pushes it further left.
    if (host.extraBagColumn) x -= kCostumeTabExtraBagShift;
    if (host.miniPetColumn) x -= host.miniPetColumnWidth;
    tab.x = x;
    tab.y = host.y;
    // The caption stands over the tab: the grid starts below it, so that every slot shows.
    tab.gridTop = kGridTop;
    // With tab.y 100 and captionY1 230 the grid top becomes 230 + 1 + 8 - 100 = 139, which leaves
    // 8 free pixels under the caption. A caption that ends higher up leaves the usual 118.
    if (host.captionY1 > host.captionY0) tab.gridTop = std::max(kGridTop, host.captionY1 + 1 + 8 - tab.y);
    // The height grows with the grid top, so a grid pushed down does not shrink the information
    // box.
    tab.height = tab.gridTop + kCostumeTabRows * kCostumeTabSlotHeight + kInfoHeight;
    tab.buttonCount = 2;
    for (int i = 0; i < 2; ++i) {
        const int top = wornRowTop(i);
        // The id is the worn row plus one; updateCostumeTab() takes the one off again before
        // sending.
        tab.buttons[i] = {i + 1, tab.x + kCostumeTabWidth - 52, top + 8, tab.x + kCostumeTabWidth - 12, top + 28};
    }
    tab.selected = -1;
    tab.shown = 1;
}

// Closing the inventory hides the tab without clearing shown, so the tab comes back with the
// inventory.
int isCostumeTabOpen() { return s_costumeTab.shown && s_costumeTabHost.inventoryOpen ? 1 : 0; }

int costumeTabSlotAt(int x, int y) {
    const int gx = x - gridLeft(), gy = y - gridTop();
    // Must come before the divisions: integer division rounds toward zero, so a point just left of
    // or above the grid would otherwise land in column or row 0.
    if (gx < 0 || gy < 0) return -1;
    const int column = gx / kCostumeTabSlotWidth, row = gy / kCostumeTabSlotHeight;
    if (column >= kCostumeTabColumns || row >= kCostumeTabRows) return -1;
    return row * kCostumeTabColumns + column;
}

void drawCostumeTab() {
    if (!isCostumeTabOpen()) return;
    const CostumeTab& tab = s_costumeTab;
    cTEXT& t = hudText();
    const int x0 = tab.x, y0 = tab.y, x1 = tab.x + kCostumeTabWidth - 1, y1 = tab.y + tab.height - 1;
    blendFillRect(s_colBlack, x0, y0, x1, y1, 24);
    drawRectOutline(s_colGray128, x0, y0, x1, y1, 1);
    t.PrintCenter((x0 + x1) / 2, y0 + 6, kWhite, "%s", costume_text::kTabTitle);
    drawItemRow(t, x0 + 12, wornRowTop(0), costume_text::kMain, s_costumeBag.getWornItem(kCostumeWornMain));
    drawItemRow(t, x0 + 12, wornRowTop(1), costume_text::kAppearance, s_costumeBag.getWornItem(kCostumeWornAppearance));
    for (int slot = 0; slot < kCostumeBagSlots; ++slot) {
        // Slots run row by row, the same numbering costumeTabSlotAt() gives back for a click.
        const int sx = gridLeft() + (slot % kCostumeTabColumns) * kCostumeTabSlotWidth;
        const int sy = gridTop() + (slot / kCostumeTabColumns) * kCostumeTabSlotHeight;
        if (slot == tab.selected) blendFillRect(s_colBlue, sx, sy, sx + kCostumeTabSlotWidth - 2, sy + kCostumeTabSlotHeight - 2, 16);
        drawRectOutline(s_colGray64, sx, sy, sx + kCostumeTabSlotWidth - 2, sy + kCostumeTabSlotHeight - 2, 1);
        const uint16_t item = s_costumeBag.getItem(slot);
        // An index at or past the capacity has no template to read, so the slot keeps just its
        // outline.
        if (item < kItemTemplateCapacity) s_itemIcons.Put(itemTemplateTable()[item].u16(kTemplateIconAt), sx + 3, sy + 2);
    }
    const int infoTop = gridTop() + kCostumeTabRows * kCostumeTabSlotHeight + 8;
    drawRectOutline(s_colGray64, x0 + 8, infoTop, x1 - 8, y1 - 8, 1);
    const uint16_t item = tab.selected >= 0 ? s_costumeBag.getItem(tab.selected) : kNoCostumeItem;
    if (item >= kItemTemplateCapacity) {
        t.Print(x0 + 14, infoTop + 6, kGrey, "%s", costume_text::kChoose);
    } else {
        t.Print(x0 + 14, infoTop + 6, kYellow, "%s", itemTemplateTable()[item].name());
        // The item id is printed at whatever y is reached, so it moves up to the first row when
        // the costume has no record.
        int y = infoTop + 24;
        if (const CostumeRecord* r = s_costumeManager.getRecord(costumeIdOfItem(item))) {
            t.Print(x0 + 14, y, kWhite, costume_text::kSeries, static_cast<int>(r->series));
            t.Print(x0 + 120, y, kWhite, costume_text::kEnhancement, static_cast<int>(r->enhancement));
            y += 18;
        }
        t.Print(x0 + 14, y, kGrey, costume_text::kItemId, static_cast<int>(item));
    }
    for (int i = 0; i < tab.buttonCount; ++i) {
        const CostumeTabButton& b = tab.buttons[i];
        const bool over = b.contains(s_mousePos.x, s_mousePos.y);
        fillRect(over ? s_colGray128 : s_colGray64, b.x0, b.y0, b.x1, b.y1);
        drawRectOutline(s_colWhite, b.x0, b.y0, b.x1, b.y1, 1);
        t.PrintCenter((b.x0 + b.x1) / 2, b.y0 + 4, kWhite, "%s", costume_text::kTakeOff);
    }
}

void updateCostumeTab() {
    if (!isCostumeTabOpen()) return;
    CostumeTab& tab = s_costumeTab;
    // A mouse that a message box, a menu or another window holds is theirs: none of its
    // presses puts on or takes off a costume under them. Only a carried item leaves it free.
    if (s_hoverOwner != kHoverNone && !itemDragged()) {
        tab.leftClicks.forget();
        tab.rightClicks.forget();
        return;
    }
    const int mx = s_mousePos.x, my = s_mousePos.y;
    // The part under the pointer: a take-off button (while nothing is dragged) or a grid slot;
    // the host's caption over the tab is the host's.
    int part = -1;
    // On the caption the part stays -1, and the click trackers still hear of it below.
    if (!onHostCaption(mx, my)) {
        for (int i = 0; i < tab.buttonCount && part < 0; ++i)
            if (!itemDragged() && tab.buttons[i].contains(mx, my)) part = kTakeOffPart + i;
        if (part < 0 && mx >= tab.x && mx < tab.x + kCostumeTabWidth && my >= tab.y && my < tab.y + tab.height)
            part = costumeTabSlotAt(mx, my);
    }
    // Both buttons act on a click: pressed and released on the same part.
    const int left = tab.leftClicks.update(part, s_leftPressed, s_leftDown);
    // Both trackers are fed before any of the returns below, so neither misses a frame when the
    // other one reports a click.
    const int right = tab.rightClicks.update(part, s_rightPressed, s_rightDown);
    if (left >= kTakeOffPart) {
        // Part 101, for example, is buttons[1] with id 2, so 1 is sent: the second worn row.
        if (!itemDragged()) s_agent.sendSlotFlag(kCostumeTakeOff, static_cast<uint8_t>(tab.buttons[left - kTakeOffPart].id - 1));
        return;
    }
    // A left click wins if both finish in the same frame. A right click on a take-off button gives
    // -1 and does nothing.
    const int slot = left >= 0 ? left : right < kTakeOffPart ? right : -1;
    if (slot < 0) return;
    tab.selected = slot;
    // An empty slot can be selected, but nothing is sent for it. A left click asks to wear the
    // costume as the main one, a right click as the appearance.
    if (!s_costumeBag.isEmpty(slot))
        s_agent.sendSlotFlag(static_cast<uint8_t>(slot), left >= 0 ? kCostumeWornMain : kCostumeWornAppearance);
}
