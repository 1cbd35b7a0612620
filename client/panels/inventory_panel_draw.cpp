// The inventory's drawing, in the order the parts overlap; also what the side panels draw of it.
#include <cstdio>

#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/hover_state.h"
#include "client/field/open_panel.h"
#include "client/hud/costume_bag.h"
#include "client/hud/hud_bar.h"
#include "client/hud/hud_bar_draw.h"
#include "client/net/net_services.h"
#include "client/panels/inventory_panel.h"
#include "client/panels/item_icon.h"
#include "client/panels/mini_pet_tab.h"
#include "client/panels/upgrade_shop.h"
#include "client/panels/trade_data.h"
// The personal shop (panel 11)
#include "client/panels/panel_manager.h"
#include "client/panels/panel_texts.h"
#include "client/panels/personal_shop.h"
#include "client/state/config_record.h"
#include "client/state/game_mode_state.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "engine/display/input_device.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/tooltip.h"

namespace {

// While s_currentPanel has this value, the bag and equipment cells are read through the panel's
// views; otherwise they come straight from the hero.
constexpr int kStorageOpen = 15;
constexpr int kPanelFrame = 32, kBackgroundFrame = 7, kTitleFrame = 13, kOverlayFrame = 33;
constexpr int kEmptyCellFrame = 46, kLockedCellFrame = 77;
constexpr int kHoverFirstFrame = 72, kHoverFrames = 5, kHoverStepFrames = 8;
constexpr int kLockMarkFrame = 0;
constexpr int kPlainEffect = 7, kHalfEffect = 8;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kPendingTwoTextBox = 0x80000;

// Title strip, button row and tabs of the strip hang on this y, not on the panel origin, so moving
// s_inventory.y alone does not move them.
int titleY() { return s_layoutOffsetY / 2; }
int panelEffect() { return s_clientConfig.translucentPanels ? kHalfEffect : kPlainEffect; }

void putPanelFrame(int x, int y, int frame, int effect = kPlainEffect) {
    s_interfaceSprite.Put(x, y, frame, 100, 100, effect);
}

// The counter is made unsigned before the division, so even a negative count stays within frames
// 72 to 76. Each picture lasts 8 counts and the cycle 40: count 17 gives 17 / 8 % 5 = 2, frame 74.
int hoverFrame() { return kHoverFirstFrame + static_cast<int>(static_cast<uint32_t>(s_frameCounter) / kHoverStepFrames % kHoverFrames); }

// The bag cell's item as it is drawn: null for a cell drawn empty.
ItemInstance* shownBagItem(int cell) {
    ItemInstance* item = inventoryBagItem(cell);
    if (!item || item->templateIndex() == kNoItem) return nullptr;
    const bool stacked = !isNonStackable(*item);
    // A stack that is offered in full has nothing left to show, so its cell is drawn empty
    // although the hero still holds the item.
    if (stacked && inventoryShownCount(cell, *item) <= 0) return nullptr;
    if (isUpgradeShopSlotChosen(cell)) return nullptr;  // it shows in the shop's cell instead
    return item;
}

void drawLockMark(const ItemInstance& item, int x, int y) {
    if (item.lock()) s_itemLockSprite.Put(x, y, kLockMarkFrame);
}

// A bag item with the count it shows; the new mark the drawing clears is the item's own.
void drawShownItem(ItemInstance& item, int slot, int x, int y) {
    // The shown count can be lower than the stack's own: with 5 of 20 offered in a trade it is 15.
    // The icon is then drawn from a copy carrying 15, so the real stack keeps its 20.
    const int shown = inventoryShownCount(slot, item);
    if (isNonStackable(item) || shown == item.count()) {
        drawItemIcon(&item, x, y, kItemCountAboveOne, 0, s_hero.getNewItemMark(slot), 0);
    } else {
        ItemInstance copy = item;
        copy.setCount(static_cast<uint8_t>(shown));
        drawItemIcon(&copy, x, y, kItemCountAboveOne, 0, s_hero.getNewItemMark(slot), 0);
        // Only the flags go back to the real item. Without this the drawing would clear the new
        // mark on the copy alone, and the item would still carry it in the next frame.
        item.setFlags(copy.flags());
    }
    drawLockMark(item, x, y);
}

// Covers just the cells the hero has. The remaining ones are left to drawLockedCells, which runs
// later because its frames must lie above the background and overlay.
void drawBagCells() {
    const int bagSize = inventoryBagSize();
    for (int cell = 0; cell < bagSize; ++cell) {
        int x, y;
        inventoryBagCell(cell, &x, &y);
        ItemInstance* item = shownBagItem(cell);
        if (!item) {
            putPanelFrame(x, y, kEmptyCellFrame, panelEffect());
            continue;
        }
        drawShownItem(*item, cell, x, y);
    }
}

// Plain pictures standing in for the button groups when the inventory is drawn beside another
// panel; drawInventory uses either these or the groups, not both.
void drawButtonImages(int x) {
    const int y = titleY() + kInventoryButtonRowY;
    s_interface2Sprite.Put(x + 22, y, 174);
    // The drop-clean picture needs its own sprite set. If that set has no frames, a frame of the
    // second interface set fills the place, 4 pixels further right.
    if (s_dropCleanSprite.m_iCount > 0) s_dropCleanSprite.Put(x + 55, y, 3);
    else s_interface2Sprite.Put(x + 59, y, 178);
    s_interface2Sprite.Put(x + 96, y, 182);
    s_interface2Sprite.Put(x + 133, y, 186);
    if (s_inventory.extraButtons) s_interfaceJapanSprite.Put(x + 170, y, 5);
}

// Starts at the first cell past the bag size: a size of 30 locks cells 30 to 41, and a full bag of
// 42 makes the loop do nothing.
void drawLockedCells() {
    for (int cell = inventoryBagSize(); cell < kInventoryBagCells; ++cell) {
        int x, y;
        inventoryBagCell(cell, &x, &y);
        putPanelFrame(x, y, kLockedCellFrame);
    }
}

// The bag cell under the mouse: the item handling sets it only while an item is hovered,
// dragged or picked in target mode.
void drawHoverMark() {
    const uint16_t slot = s_hoveredInventorySlot;
    // This test drops kInventoryNoSlot and also the extra bag's slots from 42 up, which
    // drawExtraBag marks itself. Without it inventoryBagCell would be asked for a cell outside 0
    // to 41.
    if (slot >= kInventoryBagCells) return;
    int x, y;
    inventoryBagCell(slot, &x, &y);
    putPanelFrame(x, y, hoverFrame());
}

void drawEquipment() {
    const int job = s_hero.m_job;
    for (int index = 0; index < kInventoryEquipShown; ++index) {
        int x, y;
        inventoryEquipCell(index, &x, &y);
        ItemInstance* item = inventoryEquipItem(index);
        // A set pending bit sends slot 0 or 17 down the path of an empty cell, so the placeholder
        // appears even while an item is still in the slot.
        const bool held = (index == 0 && (s_hero.m_pendingFlags & kPendingWeaponSlot0)) ||
                          (index == kInventoryEquipShown - 1 && (s_hero.m_pendingFlags & kPendingWeaponSlot17));
        if (item && item->templateIndex() != kNoItem && !held) {
            // Indices 9 to 16 are the lower row at y 88, where neighbouring cells stand mostly 28
            // pixels apart instead of 39, so their icons use the small form.
            const int small = index >= kInventoryFirstSmallEquip && index <= kInventoryLastSmallEquip;
            drawItemIcon(item, x, y, kItemCountAboveOne, small, kNoNewItemCounter, isInventoryEquipDimmed(index, job));
            drawLockMark(*item, x, y);
            continue;
        }
        int set = 0, frame = 0;
        if (!inventoryEquipPlaceholder(index, job, &set, &frame)) continue;
        (set == 2 ? s_interface2Sprite : s_interfaceSprite).Put(x, y, frame);
    }
}

// Hit points, mana, defense and attack are kept in hundredths, hence the divisions by 100; gold is
// a whole number.
void drawValues(int x, int y) {
    cTEXT& t = panelMainText();
    CHero& h = s_hero;
    t.Print(x + 20, y + 120, 0x5C50FF, "%s <c:254,160,167>%d/%d<n>", boxCaption(67), inventoryShownHp(h.m_hp),
            h.getMaxHP() / 100);
    t.Print(x + 20, y + 134, 0xFF9A56, "%s <c:158,197,255>%d/%d<n>", boxCaption(68), h.m_mp / 100, h.getMaxMP() / 100);
    const int total = h.getDefense(0) / 100, base = h.getDefense(1) / 100;
    // With a buff or debuff two figures appear: getDefense(0) first, then getDefense(1) in
    // brackets, green or red. The buff is tested first, so it wins if both are active. Otherwise
    // getDefense(1) stands alone.
    if (h.hasDefenseBuff())
        t.Print(x + 140, y + 134, 0xA3CE76, "%s <c:191,227,199>%d[<c:LTGREEN>%d<n>]", boxCaption(69), total, base);
    else if (h.hasDefenseDebuff())
        t.Print(x + 140, y + 134, 0xA3CE76, "%s <c:191,227,199>%d[<c:LTRED>%d<n>]", boxCaption(69), total, base);
    else t.Print(x + 140, y + 134, 0xA3CE76, "%s <c:191,227,199>%d", boxCaption(69), base);
    t.Print(x + 140, y + 120, 0x84D390, "%s <c:194,220,160>%d~%d<n>", boxCaption(70), h.getAttackValue(1) / 100,
            h.getAttackValue(0) / 100);
    // Unlike the item cells, gold follows its view whenever one is set, whatever panel is open.
    // The view must therefore be pointed back at the hero when a storage is left.
    const uint32_t gold = s_inventory.goldView ? *s_inventory.goldView : h.m_gold;
    const char* amount = s_netServices.formatLargeAmount ? s_netServices.formatLargeAmount(gold) : nullptr;
    char digits[16];
    // Both a missing formatter and one that returns null end here. The largest 32-bit amount has
    // 10 digits, so 16 bytes suffice; the buffer is declared outside this block because amount
    // still points into it at the print.
    if (!amount) {
        std::snprintf(digits, sizeof digits, "%u", gold);
        amount = digits;
    }
    t.Print(x + 47, y + 193, kWhite, "<c:LTYELLOW>%s<n> Gold", amount);
}

// Goes through all 16 cells and locks those from the hero's count on. Items sit behind the main
// bag's slots: cell 3 is slot 45.
void drawExtraBag() {
    const int count = inventoryExtraBagCount();
    for (int cell = 0; cell < kInventoryExtraBagCells; ++cell) {
        int x, y;
        inventoryExtraBagCell(cell, &x, &y);
        if (cell >= count) {
            putPanelFrame(x, y, kLockedCellFrame);
            continue;
        }
        const int slot = kInventoryExtraBagFirstSlot + cell;
        ItemInstance* item = s_hero.getItem(slot, 1, 0);
        if (item && (isNonStackable(*item) || inventoryShownCount(slot, *item) > 0)) {
            drawShownItem(*item, slot, x, y);
        } else {
            putPanelFrame(x, y, kEmptyCellFrame, panelEffect());
        }
        // Drawn after the item so that the mark lies on top. Locked cells have already left
        // through the continue and get no mark.
        if (s_hoveredInventorySlot == slot) putPanelFrame(x, y, hoverFrame());
    }
}

// The box runs from 10 pixels right of the panel's edge to 24 short of the screen's. With x 700 on
// a 1024 wide screen it spans 710 to 1000 and the text is centred on 855.
void drawTwoTextBox(int x) {
    const TextRect box{x + 10, 4, s_screenWidth - 24, 4 + 14};
    s_frameBox.DrawFrame(box, 0, 32, 0, 0);
    panelMainText().PrintCenter((box.left + box.right) / 2, box.top, kWhite, "[%s/%s]", s_hero.m_inventoryOwnerAccount,
                          s_hero.m_inventoryOwnerName);
}

}  // namespace

// The range check comes first because the view is a bare pointer with 42 items behind it. If the
// storage is open but no view is set, the hero's own item is returned.
ItemInstance* inventoryBagItem(int cell) {
    if (cell < 0 || cell >= kInventoryBagCells) return nullptr;
    if (s_currentPanel == kStorageOpen && s_inventory.bagView) return &s_inventory.bagView[cell];
    return s_hero.getItem(cell, 1, 0);
}

// The index counts from slot 100, so index 17 is slot 117 of the hero, but plain element 17 of the
// view.
ItemInstance* inventoryEquipItem(int index) {
    if (index < 0 || index >= kEquipSlots) return nullptr;
    if (s_currentPanel == kStorageOpen && s_inventory.equipView) return &s_inventory.equipView[index];
    return s_hero.getItem(kInventoryFirstEquipSlot + index, 1, 0);
}

// The order of the tests matters: a slot listed in the shop gives 0 for every kind of item, and
// only then does a non-stackable item count as 1 without looking at the trade.
int inventoryShownCount(int slot, const ItemInstance& item) {
    // An item listed in the open personal shop shows no count (an empty cell).
    if (s_currentPanel == kPanelPersonalShop && isSlotListedInShop(slot)) return 0;
    if (isNonStackable(item)) return 1;
    // What the trade offers of the stack is not in the bag any more while the trade lasts.
    const int offered = slot >= 0 && slot < 0xffff ? offeredCountOfSlot(static_cast<uint16_t>(slot)) : 0;
    // Held at 0 if the offer reaches or exceeds the stack, so callers never see a negative count.
    return offered >= item.count() ? 0 : item.count() - offered;
}

// The special case matters for 1 to 99, which would divide to 0 and make a living hero look dead.
// A stored 0 still shows 0, and 250 shows 2.
int inventoryShownHp(int storedHp) { return storedHp >= 1 && storedHp < 200 ? 1 : storedHp / 100; }

// Jobs 10 and 11 are exempt and have neither hand dimmed. For the others exactly one is: job 5
// dims slot 0, job 4 dims slot 17.
int isInventoryEquipDimmed(int index, int job) {
    if (job == 10 || job == 11) return 0;
    if (index == 0) return job & 1;
    if (index == kInventoryEquipShown - 1) return (job & 1) == 0;
    return 0;
}

// Read the outputs only when the result is 1: for an index without a placeholder, set may already
// be written while frame is not.
int inventoryEquipPlaceholder(int index, int job, int* set, int* frame) {
    // The two weapon hands by job group: the sprite set and frame of slot 0, then of slot 17.
    static constexpr int kHands[13][4] = {
        {1, 47, 1, 48},  {1, 49, 1, 50},  {1, 51, 1, 52}, {1, 53, 1, 54}, {1, 55, 1, 56},
        {1, 57, 1, 58},  {1, 59, 1, 60},  {1, 61, 1, 62}, {1, 372, 2, 207}, {2, 292, 1, 61},
        {1, 61, 1, 61},  {1, 61, 1, 61},  {1, 61, 1, 61},
    };
    // Two neighbouring jobs share a group. Job 17 gives group 8, whose row holds frame 372 of set
    // 1 for slot 0 and frame 207 of set 2 for slot 17.
    const int group = job / 2;
    if (index == 0 || index == kInventoryEquipShown - 1) {
        if (group < 0 || group > 12) return 0;
        const int* hand = &kHands[group][index == 0 ? 0 : 2];
        *set = hand[0];
        *frame = hand[1];
        return 1;
    }
    *set = 1;
    if (index == 1) {
        // Whole groups are tested before single jobs. Jobs 5 and 7 are set apart from their
        // partners 4 and 6, which fall through to frame 63.
        if (group == 1 || group == 6 || group == 9) *frame = 67;
        else if (group == 4) *frame = 64;
        else if (job == 5 || job == 7) *frame = 69;
        else if (group == 5 || group == 8) *frame = 68;
        else *frame = 63;
        return 1;
    }
    if (index == 5) {
        const bool first = (job >= 0 && job <= 7) || job == 18 || job == 19 || job == 22 || job == 23;
        *frame = first ? 66 : 65;
        return 1;
    }
    return 0;
}

// Later parts cover earlier ones, so the order is fixed: bag items lie between the panel frame and
// the background, title and overlay frames, while locked cells, the hover mark and equipment come
// on top. Live buttons, the extra bag and the tabs belong to panel 1 itself; beside another panel
// only button pictures are drawn.
void drawInventory() {
    const int x = s_inventory.x, y = s_inventory.y, ey = titleY();
    const bool own = isInventoryOpen();
    putPanelFrame(x, y, kPanelFrame, panelEffect());
    drawBagCells();
    putPanelFrame(x, y, kBackgroundFrame);
    putPanelFrame(x, ey, kTitleFrame);
    putPanelFrame(x, y, kOverlayFrame);
    if (!own) drawButtonImages(x);
    drawLockedCells();
    drawHoverMark();
    drawEquipment();
    if (own) {
        s_inventoryButtons.Draw();
        s_dropCleanButtons.Draw();
        if (s_inventory.extraButtons) s_inventoryExtraButtons.Draw();
    }
    drawValues(x, y);
    if (own) drawExtraBag();
    if (isInventoryOpen()) {
        drawMiniPetTab();
        drawCostumeTab();
        s_inventoryTabItems.Draw();
    }
    if (s_hero.m_pendingFlags & kPendingTwoTextBox) drawTwoTextBox(x);
}
