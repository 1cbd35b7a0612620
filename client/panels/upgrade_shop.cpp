/*
 * Lets the player mark held items for an upgrade by slot number; no item leaves the inventory
 * here. The inventory's drop and the panel's own drag write the slots into the shared
 * s_upgradeShop, and drawing, tooltips and the request look the items up again from those slots
 * each time. Opening the panel runs the layout, which empties the slots, places the cells and
 * picks the charm, so that choice stands until the next layout or reset. The panel manager drives
 * it all through the functions that installUpgradeShop registers.
 */
#include "client/panels/upgrade_shop.h"

#include <algorithm>

#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/hover_state.h"
#include "client/field/open_panel.h"
#include "client/hud/hud_bar_draw.h"
#include "client/net/agent.h"
#include "client/panels/inventory_items.h"
#include "client/panels/inventory_panel.h"
#include "client/panels/item_choice_list_widgets.h"
#include "client/panels/item_icon.h"
#include "client/panels/panel_manager.h"
#include "client/panels/panel_texts.h"
#include "client/state/config_record.h"
#include "client/state/game_mode_state.h"
#include "client/state/hero.h"
#include "engine/display/input_device.h"
#include "engine/sprite/image_set.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/button_group.h"
#include "engine/ui/text.h"

CUpgradeShop s_upgradeShop;

namespace {

constexpr int kFrame0 = 0, kFrame7 = 7, kCellFrame = 71;
// The glow runs through frames 72 to 76, each held for 8 counts of the frame counter, so a full
// round takes 40.
constexpr int kGlowFirst = 72, kGlowFrames = 5, kGlowStep = 8;
constexpr int kUpgradeButton = 0, kCloseButton = 1;
constexpr int kUpgradeCaption = 2087, kCloseCaption = 42;
// Byte offsets into the item template record. The grade is only the low 4 bits of its word and the
// charm rank only bits 7 to 13, so both need masking after the read.
constexpr int kFlagWordAt = 348, kGradeAt = 364, kUpgradeTemplateAt = 362, kCharmRankAt = 372, kQualityAt = 120;
constexpr int kTemplateIconAt = 146;
// The window is frame 7 cut to 52 % of its height; the cells' icons stand at full size.
constexpr int kFrameHeightPercent = 52, kCellScalePercent = 100;
// Either of the two material bits makes an item a material; which cell it fits depends on its item
// class.
constexpr uint32_t kMainFlag = 0x10000000, kMaterialFlags = 0x20000000 | 0x40000000, kCharmFlag = 0x100000;
constexpr uint32_t kUnplaceableBits = 0xFFFFFF80;  // instance flag bits 7 to 31
// Slot numbers as heldServiceItem takes them: bag 0 to 41, extra bag from 42, equipment 100 to
// 122.
constexpr int kEquipSlots = 23, kFirstEquip = 100, kBagSlots = 42, kFirstExtra = 42;
constexpr uint32_t kWhite = 0xFFFFFF;

CUpgradeShop& shop() { return s_upgradeShop; }

// An index past the table's end gives null, which callers must test before they build an item from
// it.
const ItemTemplate* getItemTemplateAt(uint16_t index) {
    return index < g_itemTemplateCount ? &itemTemplateTable()[index] : nullptr;
}

// The result can be null even for a chosen slot if nothing is held there any more, so callers test
// the item and not the slot number.
const ItemInstance* itemAt(int slot) { return slot == kUpgradeShopEmpty ? nullptr : heldServiceItem(slot); }

// An item without a template has no flags and so fails every role test.
uint32_t templateFlags(const ItemInstance& item) {
    const ItemTemplate* t = getItemTemplate(item, 0);
    return t ? t->u32(kFlagWordAt) : 0;
}

bool placeable(const ItemInstance& item) { return (item.flags() & kUnplaceableBits) == 0; }

// The charm and preview cells hold no slot and report empty, which also keeps them from being
// dragged.
int cellSlot(int cell) {
    switch (cell) {
    case kUpgradeMain: return shop().mainSlot;
    case kUpgradeMaterial1: return shop().material1Slot;
    case kUpgradeMaterial2: return shop().material2Slot;
    default: return kUpgradeShopEmpty;
    }
}

// The screen rectangle of a cell.
void cellRect(int cell, int* x0, int* y0, int* x1, int* y1) {
    const CUpgradeShop& s = shop();
    *x0 = s.x + s.cells[cell][0];
    *y0 = s.y + s.cells[cell][1];
    *x1 = s.x + s.cells[cell][2];
    *y1 = s.y + s.cells[cell][3];
}

// The plain item of the main item's upgrade template, as the preview cell shows it.
const ItemTemplate* plainUpgradedItem(ItemInstance& out) {
    // Null means no main item, no template for it, or an upgrade template index outside the table;
    // `out` is untouched in these cases.
    const ItemInstance* main = itemAt(shop().mainSlot);
    const ItemTemplate* t = main ? getItemTemplate(*main, 0) : nullptr;
    if (!t) return nullptr;
    const uint16_t made = t->u16(kUpgradeTemplateAt);
    const ItemTemplate* madeTemplate = getItemTemplateAt(made);
    if (!madeTemplate) return nullptr;
    makeItemInstance(out, made, 1, 0);
    return madeTemplate;
}

// The item the upgrade makes of the main item, as the preview's tooltip describes it: its
// three options kept, the quality of the upgraded template.
bool upgradedItem(ItemInstance& out) {
    const ItemTemplate* madeTemplate = plainUpgradedItem(out);
    if (!madeTemplate) return false;
    // Needs no null test: plainUpgradedItem has just succeeded with the same main slot.
    const ItemInstance* main = itemAt(shop().mainSlot);
    for (int i = 0; i < 3; ++i) out.setPrefix(i, main->prefix(i), main->prefixValueA(i), main->prefixValueB(i));
    out.setQuality(madeTemplate->b[kQualityAt]);
    return true;
}

// Keeps the template index of the highest ranked charm, not its slot. An equal rank replaces the
// earlier find, so with ranks 3, 5 and 5 the last one visited wins; the order is equipment, bag,
// extra bag.
void findCharm() {
    CUpgradeShop& s = shop();
    s.charmTemplate = kUpgradeShopEmpty;
    int best = -1;
    const auto consider = [&](int slot) {
        const ItemInstance* item = heldServiceItem(slot);
        const int rank = item ? upgradeCharmRank(*item) : -1;
        if (rank < 0 || rank < best) return;
        best = rank;
        s.charmTemplate = item->templateIndex();
    };
    for (int i = 0; i < kEquipSlots; ++i) consider(kFirstEquip + i);
    for (int i = 0; i < kBagSlots; ++i) consider(i);
    for (int i = 0; i < s_hero.usableExtraBagRowCount(); ++i) consider(kFirstExtra + i);
}

// A tip at the cell's right edge and top. The window's top already holds the layout's half
// extra height, so the cell's screen top is where the tip goes.
void tipAtCell(int cell, const char* text) {
    int x0, y0, x1, y1;
    cellRect(cell, &x0, &y0, &x1, &y1);
    showPanelTextTip(text, x1, y0, x1, y0);
}

void itemTipAtCell(int cell, const ItemInstance& item) {
    int x0, y0, x1, y1;
    cellRect(cell, &x0, &y0, &x1, &y1);
    showPanelItemTip(item, x1, y0, x1, y0, false);
}

void showTooltips() {
    const CUpgradeShop& s = shop();
    // No tips during a drag out of a cell.
    if (s.draggedCell != kUpgradeShopEmpty) return;
    const int cell = upgradeShopCellAt(s_mousePos.x, s_mousePos.y);
    const ItemInstance* main = itemAt(s.mainSlot);
    switch (cell) {
    case kUpgradeMain:
        if (main) itemTipAtCell(cell, *main);
        else tipAtCell(cell, panelText(2103));
        break;
    case kUpgradePreview: {
        // A main item whose upgrade template can't be found gets no tip at all; the hint text is
        // for an empty main cell only.
        ItemInstance made;
        if (!main) tipAtCell(cell, panelText(2106));
        else if (upgradedItem(made)) itemTipAtCell(cell, made);
        break;
    }
    case kUpgradeMaterial1:
    case kUpgradeMaterial2:
        if (const ItemInstance* m = itemAt(cellSlot(cell))) itemTipAtCell(cell, *m);
        else tipAtCell(cell, panelText(cell == kUpgradeMaterial1 ? 2110 : 2104));
        break;
    case kUpgradeCharm:
        if (s.charmTemplate != kUpgradeShopEmpty && getItemTemplateAt(static_cast<uint16_t>(s.charmTemplate))) {
            // The cell knows only a template index, so a plain item of count 1 is built for the
            // tip to describe.
            ItemInstance charm;
            makeItemInstance(charm, static_cast<uint16_t>(s.charmTemplate), 1, 0);
            itemTipAtCell(cell, charm);
        } else {
            tipAtCell(cell, panelText(2105));
        }
        break;
    default: break;
    }
}

// Runs once per update in two stages: a press on a filled cell starts the drag, and a later call
// with the button up ends it. Despite its name, draggedCell holds the inventory slot number, not
// the cell index.
void dragFromUpgradeShop() {
    CUpgradeShop& s = shop();
    const int cell = upgradeShopCellAt(s_mousePos.x, s_mousePos.y);
    const int slot = cell >= 0 ? cellSlot(cell) : kUpgradeShopEmpty;
    if (!hoverOwnerAllows(kUpgradeShopHoverOwner)) return;
    // A drag already running from the inventory blocks this one, so a single press can't move two
    // things.
    if (s_leftPressed && slot != kUpgradeShopEmpty && s.draggedCell == kUpgradeShopEmpty &&
        s_draggedItemSlot == kInventoryNoSlot) {
        s.draggedCell = slot;
        s_hoverOwner = kUpgradeShopHoverOwner;
        return;
    }
    if (s.draggedCell == kUpgradeShopEmpty || s_leftDown) return;
    const int left = s_inventory.x, top = s_inventory.y;
    // Only a release over the inventory's frame, less its left 18 pixels, empties the cell.
    // Released elsewhere, the item stays chosen.
    if (mouseIn(left + 18, top, left + interfaceFrameWidth(kFrame7), top + interfaceFrameHeight(kFrame7))) {
        // Each cell is compared by itself, so a slot held by more than one of them is cleared from
        // them all.
        if (s.mainSlot == s.draggedCell) s.mainSlot = kUpgradeShopEmpty;
        if (s.material1Slot == s.draggedCell) s.material1Slot = kUpgradeShopEmpty;
        if (s.material2Slot == s.draggedCell) s.material2Slot = kUpgradeShopEmpty;
    }
    // Wherever the release fell, the drag ends and the mouse is given free; without this the hover
    // owner would stay with the shop.
    s.draggedCell = kUpgradeShopEmpty;
    s_hoverOwner = kHoverNone;
}

}  // namespace

// The bits above the grade are dropped: a word of 0x0123 gives grade 3. No template gives 0, which
// is no valid main grade.
int upgradeGrade(const ItemInstance& item) {
    const ItemTemplate* t = getItemTemplate(item, 0);
    return t ? t->u16(kGradeAt) & 0xF : 0;
}

// The flag alone is not enough: grade 0 and grades 10 to 15, which the 4 bits can also hold, are
// refused.
int isUpgradeMainItem(const ItemInstance& item) {
    const int grade = upgradeGrade(item);
    return (templateFlags(item) & kMainFlag) && grade >= 1 && grade <= 9 ? 1 : 0;
}

int isUpgradeMaterial(const ItemInstance& item) { return (templateFlags(item) & kMaterialFlags) ? 1 : 0; }

int upgradeCharmRank(const ItemInstance& item) {
    if (!(templateFlags(item) & kCharmFlag)) return -1;
    // Can't be null here, since templateFlags found the charm bit in this same template. A word of
    // 0x0280 gives rank 5.
    const ItemTemplate* t = getItemTemplate(item, 0);
    return (t->u16(kCharmRankAt) >> 7) & 0x7F;
}

int isUpgradeShopSlotChosen(int slot) {
    // Closing the shop leaves the slots as they were, so without the open test the inventory would
    // go on treating them as chosen. The empty marker is turned away because it would match any
    // unfilled cell.
    if (!isUpgradeShopOpen() || slot == kUpgradeShopEmpty) return 0;
    const CUpgradeShop& s = shop();
    return slot == s.mainSlot || slot == s.material1Slot || slot == s.material2Slot ? 1 : 0;
}

// Right and bottom edges lie outside the cell, so cells that touch would not both claim a pixel.
int upgradeShopCellAt(int mx, int my) {
    for (int cell = 0; cell < kUpgradeCells; ++cell) {
        int x0, y0, x1, y1;
        cellRect(cell, &x0, &y0, &x1, &y1);
        if (mx >= x0 && mx < x1 && my >= y0 && my < y1) return cell;
    }
    return -1;
}

// Relies on the layout: both materials share one column, so either gives the right edge, while the
// upper one sets the top and the lower one the bottom. Moving cells in layoutUpgradeShop means
// checking this too.
void upgradeShopDropRect(int* x0, int* y0, int* x1, int* y1) {
    int ax0, ay0, ax1, ay1, bx0, by0, bx1, by1;
    cellRect(kUpgradeMain, &ax0, &ay0, &ax1, &ay1);
    cellRect(kUpgradeMaterial2, &bx0, &by0, &bx1, &by1);
    *x0 = std::min(ax0, bx0);
    *x1 = std::max(ax1, bx1);
    cellRect(kUpgradeMaterial1, &bx0, &by0, &bx1, &by1);
    *y0 = std::min(ay0, by0);
    cellRect(kUpgradeMaterial2, &bx0, &by0, &bx1, &by1);
    *y1 = std::max(ay1, by1);
}

// Needs the frame sizes and the screen width, and forgets earlier choices, so a new layout while
// the shop is open empties its cells.
void layoutUpgradeShop() {
    CUpgradeShop& s = shop();
    s.mainSlot = s.material1Slot = s.material2Slot = kUpgradeShopEmpty;
    s.draggedCell = kUpgradeShopEmpty;
    findCharm();
    const int w7 = interfaceFrameWidth(kFrame7), h7 = interfaceFrameHeight(kFrame7);
    // The window takes the second frame width from the right edge and leaves the last one free: at
    // screen width 1024 and frame width 250 it spans 524 to 774.
    s.x = s_screenWidth - 2 * w7;
    s.y = panelTop();
    s.x1 = s_screenWidth - w7;
    s.y1 = s.y + h7 * kFrameHeightPercent / 100;
    const int cw = interfaceFrameWidth(kCellFrame), ch = interfaceFrameHeight(kCellFrame);
    // The margin that centres three columns with gaps of 30. With a frame of 250 and cells of 40
    // it is 35; the columns start at 35, 105 and 175, and 35 remain on the right.
    const int u = (w7 - 3 * cw - 60) / 2;
    // The rows must stay in the order of UpgradeCell, since the cell number is the index.
    const int rects[kUpgradeCells][4] = {
        {u, 50, u + cw, 50 + ch},
        {u + cw + 30, 30, u + 2 * cw + 30, 30 + ch},
        {u + cw + 30, ch + 35, u + 2 * cw + 30, 2 * ch + 35},
        {u + 2 * cw + 60, 50, u + 3 * cw + 60, 50 + ch},
        {u + cw + 30, 2 * ch + 65, u + 2 * cw + 30, 3 * ch + 65},
    };
    for (int c = 0; c < kUpgradeCells; ++c)
        for (int k = 0; k < 4; ++k) s.cells[c][k] = rects[c][k];
    s_itemPanelButtons.Reset();
    const int w0 = interfaceFrameWidth(kFrame0);
    // Centres the two buttons with 25 pixels between them: frame 250 and button 80 give an offset
    // of 32.
    const int bx = s.x + (w7 - 2 * w0 - 25) / 2;
    addItemPanelButton(s_itemPanelButtons, kUpgradeButton, kUpgradeCaption, bx, s.y1 - 30);
    addItemPanelButton(s_itemPanelButtons, kCloseButton, kCloseCaption, bx + w0 + 25, s.y1 - 30);
}

void openUpgradeShop() {
    // A refusal returns before the layout, so the earlier state stays untouched.
    if (!openPanel(kPanelUpgradeShop)) return;
    resetPanelMarkers();
    pointInventoryViewsAtHero();
    layoutUpgradeShop();
    layoutInventory();
    buildPanelCloseButton();
}

void closeUpgradeShop() {
    // Without this test a stray call would take the hover owner and the inventory away from
    // another open panel.
    if (!isUpgradeShopOpen()) return;
    endPanel(kPanelUpgradeShop);
    s_hoverOwner = kHoverNone;
    closeInventory();
}

int isUpgradeShopOpen() { return s_currentPanel == kPanelUpgradeShop ? 1 : 0; }

// Stores only the slot number and replaces whatever the cell held. A refused item leaves the cells
// as they were, and the charm and preview cells take nothing.
int dropItemOnUpgradeShop(int slot) {
    const ItemInstance* item = heldServiceItem(slot);
    if (!item || !placeable(*item)) return 0;
    const ItemTemplate* t = getItemTemplate(*item, 0);
    if (!t) return 0;
    CUpgradeShop& s = shop();
    switch (upgradeShopCellAt(s_mousePos.x, s_mousePos.y)) {
    case kUpgradeMain:
        if (!isUpgradeMainItem(*item)) return 0;
        s.mainSlot = slot;
        return 1;
    case kUpgradeMaterial1:
        // Class 50 belongs in the first material cell and other material classes in the second, so
        // no material fits both.
        if (!isUpgradeMaterial(*item) || t->itemClass() != kUpgradeMaterialOneClass) return 0;
        s.material1Slot = slot;
        return 1;
    case kUpgradeMaterial2:
        if (!isUpgradeMaterial(*item) || t->itemClass() == kUpgradeMaterialOneClass) return 0;
        s.material2Slot = slot;
        return 1;
    default: return 0;
    }
}

// Only sends; the chosen slots stay as they are afterwards.
int requestUpgrade() {
    const ItemInstance* main = itemAt(shop().mainSlot);
    if (!main || !getItemTemplate(*main, 0)) return 0;
    return s_agent.sendCommand(kUpgradeShopCommand, static_cast<uint16_t>(upgradeGrade(*main)));
}

void drawUpgradeShop() {
    if (!isUpgradeShopOpen()) return;
    const CUpgradeShop& s = shop();
    drawPanelBacking(s.x, s.y, s.x1 - 4, s.y1);
    s_interfaceSprite.Put(s.x, s.y, kFrame7, 100, kFrameHeightPercent);
    // The unsigned cast keeps the remainder from going negative. A counter of 20 gives step 2, so
    // frame 74.
    const int glow = kGlowFirst + static_cast<int>(static_cast<uint32_t>(s_frameCounter) / kGlowStep % kGlowFrames);
    const bool mainFilled = itemAt(s.mainSlot) != nullptr;
    for (int cell = 0; cell < kUpgradeCells; ++cell) {
        int x0, y0, x1, y1;
        cellRect(cell, &x0, &y0, &x1, &y1);
        s_interfaceSprite.Put(x0, y0, kCellFrame);
        bool filled = false;
        switch (cell) {
        case kUpgradeCharm: filled = s.charmTemplate != kUpgradeShopEmpty; break;
        case kUpgradePreview: filled = mainFilled; break;
        default: filled = itemAt(cellSlot(cell)) != nullptr; break;
        }
        if (filled) s_interfaceSprite.Put(x0, y0, glow);
        // Depends on the enum order: the three cells backed by a slot come first.
        if (cell <= kUpgradeMaterial2) {
            if (const ItemInstance* item = itemAt(cellSlot(cell))) {
                // The icon draw gets a copy, so it can't alter the held item.
                ItemInstance shown = *item;
                drawItemIcon(&shown, x0, y0, kItemCountAboveOne, 0, kNoNewItemCounter, 0);
            }
        }
    }
    int x0, y0, x1, y1;
    ItemInstance made;
    cellRect(kUpgradePreview, &x0, &y0, &x1, &y1);
    if (plainUpgradedItem(made)) drawItemIcon(&made, x0, y0, kItemCountAboveOne, 0, kNoNewItemCounter, 0);
    if (s.charmTemplate != kUpgradeShopEmpty) {
        if (const ItemTemplate* t = getItemTemplateAt(static_cast<uint16_t>(s.charmTemplate))) {
            cellRect(kUpgradeCharm, &x0, &y0, &x1, &y1);
            s_itemIcons.PutScaled(t->u16(kTemplateIconAt), x0, y0, kCellScalePercent);
        }
    }
    drawInventory();
    s_itemPanelButtons.Draw();
    cTEXT& text = panelMainText();
    cellRect(kUpgradeMain, &x0, &y0, &x1, &y1);
    text.PrintCenter((x0 + x1) / 2, y0 - 16, kWhite, "%s", panelText(2107));
    cellRect(kUpgradeMaterial1, &x0, &y0, &x1, &y1);
    text.PrintCenter((x0 + x1) / 2, y0 - 16, kWhite, "%s", panelText(2107));
    // This caption goes below its cell, since only 5 pixels separate the two material cells.
    cellRect(kUpgradeMaterial2, &x0, &y0, &x1, &y1);
    text.PrintCenter((x0 + x1) / 2, y1 + 2, kWhite, "%s", panelText(2108));
    // Last, so the tips lie over the icons and captions.
    showTooltips();
}

void updateUpgradeShop() {
    if (!isUpgradeShopOpen()) return;
    // The click is read first but acted on only after the inventory and drag steps, so closing
    // doesn't pull the panel away in the middle of them.
    const int clicked = processItemPanelButtons(s_itemPanelButtons);
    updateInventoryHover();
    updateInventoryItems(1);
    dragFromUpgradeShop();
    if (clicked == kCloseButton) {
        closeUpgradeShop();
        return;
    }
    if (clicked == kUpgradeButton) requestUpgrade();
}

void installUpgradeShop() {
    registerPanel(kPanelUpgradeShop, {openUpgradeShop, closeUpgradeShop, drawUpgradeShop, updateUpgradeShop, isUpgradeShopOpen});
    // Looks the main item up at each call, so the hook gives null while the cell is empty.
    s_panelHooks.upgradeShopChosenItem = [] { return itemAt(shop().mainSlot); };
}

void resetUpgradeShop() {
    CUpgradeShop& s = shop();
    s.mainSlot = s.material1Slot = s.material2Slot = s.charmTemplate = s.draggedCell = kUpgradeShopEmpty;
}
