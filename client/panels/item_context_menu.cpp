/*
 * Turns a right click on an inventory item into a popup menu. openItemContextMenu finds the bag or
 * worn slot under the mouse, waits for a press and release on the same place, gathers the facts
 * and lets one of the two collect functions list the entries. These functions read only the item,
 * its template and the facts, so the game state is sampled in one place. openMenu then fills the
 * popup and stores the slot in the scene context, which must happen together because the entries
 * carry ids but no slot.
 */
#include "client/panels/item_context_menu.h"

#include <cstdio>
#include <cstring>

#include "client/data/item_model.h"
#include "client/data/text_table.h"
#include "client/field/field_map.h"
#include "client/field/hover_state.h"
#include "client/field/map_list.h"
#include "client/field/open_panel.h"
#include "client/hud/click_tracker.h"
#include "client/hud/hud_bar.h"
#include "client/panels/inventory_items.h"
#include "client/panels/panel_manager.h"
#include "client/state/hero.h"
#include "client/state/login_session.h"
#include "client/state/scene_context.h"
#include "engine/display/input_device.h"
#include "engine/ui/tooltip.h"

namespace {

// The slot (or the place beside every slot) a right press went down on, that a right release
// over the same place clicks.
ClickTracker s_rightClicks;
constexpr int kNoSlotPlace = 0x7fff;

constexpr int kMapNoSummon = 27;
constexpr int kOwnerNameBytes = 16;
constexpr int kOwnerNameAt = 10;  // a wrapper's content bytes
constexpr uint32_t kTplFlag27 = 1u << 27;
constexpr int kTplWord344 = 344, kTplWord348 = 348, kTplWord364 = 364, kTplWord374 = 374, kTplWord316 = 316;
constexpr uint16_t kWord374NoUse = 0x800;
// This is the top bit of the 12 that hold the map number, so a location that passes the test names
// a map from 0 to 2047.
constexpr uint32_t kLocationBlocked = 0x800;

// Entries of items whose template has flag bit 27: id, message, bit of the count word.
struct CountBitEntry {
    int id, message;
    uint16_t bit;
};
// The table's order is the order in the menu, which is why 2007 stands before 2006.
constexpr CountBitEntry kCountBitEntries[6] = {
    {2002, 979, 0x20}, {2003, 980, 0x2}, {2004, 981, 0x4}, {2005, 982, 0x8}, {2007, 903, 0x40}, {2006, 983, 0x10},
};

uint16_t word(const ItemTemplate& t, int offset) { return t.u16(offset); }

bool templateListsOption(const ItemTemplate& t, uint16_t code) {
    for (int i = 0; i < 4; ++i)
        if (t.optionCode(i) == code) return true;
    return false;
}

// The first 0xFFFF ends the prefix list, so later places are not looked at. An index without a
// record is skipped and the search goes on.
bool hasPrefixOption(const ItemInstance& item, uint16_t code) {
    for (int i = 0; i < 3; ++i) {
        const uint16_t index = item.prefix(i);
        if (index == 0xFFFF) return false;
        const ItemOptionRecord* r = getItemOptionRecord(index);
        if (r && r->u16(4) == code) return true;
    }
    return false;
}

// Folds only A to Z, whatever the locale; other bytes must match exactly.
char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// A location packs the map number in bits 0 to 11 and two 10-bit numbers above it. 0x32064005
// gives map 5, then 100 and 200. Ids, bits and locations are matched by index, so the three arrays
// must keep the same order.
void savedLocationEntries(const uint32_t locations[3], ItemMenuEntries& out, const uint16_t word348) {
    static constexpr int kIds[3] = {10, 11, 79};
    static constexpr uint16_t kBits[3] = {0x2000, 0x4000, 0x8000};
    for (int i = 0; i < 3; ++i) {
        if (!(word348 & kBits[i]) || (locations[i] & kLocationBlocked)) continue;
        const uint32_t l = locations[i];
        char text[kItemMenuTextSize];
        formatMessage(text, sizeof text, 582, "sdd", getMapName(static_cast<int>(l & 0xFFF)),
                      static_cast<int>((l >> 12) & 0x3FF), static_cast<int>(l >> 22));
        out.add(kIds[i], 582, text);
    }
}

const char* entryText(const ItemMenuEntry& e) {
    if (e.text[0]) return e.text;
    const char* t = messageText(e.message);
    return t ? t : "";
}

// The tooltip box is cleared so that no item tip stays up with the menu. Bag and worn items share
// one slot numbering, with worn ones counted from kFirstEquipSlot.
void openMenu(const ItemMenuEntries& entries, uint16_t slot) {
    s_popupMenu.Open(s_mousePos.x, s_mousePos.y);
    s_frameBox.Clear();
    for (int i = 0; i < entries.count; ++i) s_popupMenu.AddItem(entries.entries[i].id, entryText(entries.entries[i]));
    s_sceneContext.menuSlot = slot;
    s_hoverOwner = kHoverItemMenu;
}

}  // namespace

// Entries past the 32nd are dropped silently, and a text longer than 159 characters is cut.
// Leaving the text empty is what makes entryText fall back to the message.
void ItemMenuEntries::add(int id, int message, const char* text) {
    if (count >= kItemMenuMaxEntries) return;
    ItemMenuEntry& e = entries[count++];
    e.id = id;
    e.message = message;
    e.text[0] = '\0';
    if (text) std::snprintf(e.text, sizeof e.text, "%s", text);
}

// Compares byte by byte and stops at the first difference or at a shared terminator, so a shorter
// heroName is not read past its end. An owner "Anna" and a hero "ANNA" count as the same. heroName
// must not be null.
int itemOwnerDiffers(const ItemInstance& item, const char* heroName) {
    if (!isWrapperItem(item, 1)) return 0;
    const char* owner = reinterpret_cast<const char*>(item.b + kOwnerNameAt);
    for (int i = 0; i < kOwnerNameBytes; ++i) {
        const char a = lowerAscii(owner[i]), b = lowerAscii(heroName[i]);
        if (a != b) return 1;
        if (a == '\0') return 0;
    }
    // Sixteen equal bytes: the owner's name fills its field, so the hero's must end here.
    return heroName[kOwnerNameBytes] != '\0';
}

int isItemLockable(const ItemInstance& item) { return item.templateIndex() != kNoItem; }

// Appends to out without clearing it, so the caller passes a fresh list; an item without a
// template adds nothing.
void collectEquipItemMenu(const ItemInstance& item, const ItemMenuFacts& facts, ItemMenuEntries& out) {
    const ItemTemplate* t = getItemTemplate(item, 1);
    if (!t) return;
    // The bit works the other way round in the bag: there it suppresses entry 1, here it is what
    // offers it.
    if (word(*t, kTplWord374) & kWord374NoUse) out.add(1, 101);
    if (itemOwnerDiffers(item, facts.heroName)) out.add(36, 314);
}

void collectBagItemMenu(const ItemInstance& item, int isGold, const ItemMenuFacts& f, ItemMenuEntries& out) {
    const ItemTemplate* t = getItemTemplate(item, 1);
    if (!t) return;
    // These items get a menu of their own and none of the entries below. A count word of 0x42
    // gives 2001, then 2003 and 2007.
    if (t->flags() & kTplFlag27) {
        out.add(2001, 995);
        const uint16_t countWord = item.word(6);
        for (const CountBitEntry& e : kCountBitEntries)
            if (countWord & e.bit) out.add(e.id, e.message);
        return;
    }
    const bool lockable = isItemLockable(item) != 0;
    if (!isGold) {
        if (item.lock()) out.add(15, 1822);
        else if (lockable) out.add(14, 1821);
    }
    const uint16_t w344 = word(*t, kTplWord344);
    // Values 0 to 2 and 7 of this word give no entry. The map type arrives as 0 from
    // currentItemMenuFacts, so in practice the map number decides.
    if (w344 > 2 && w344 != 7 && f.mapTypeLow4 != 2 && f.heroMap != kMapNoSummon) out.add(6, 141);
    const uint16_t w348 = word(*t, kTplWord348);
    if (w348 & 0x1000) out.add(7, 563);
    if (!f.serverKind4) {
        if (w348 & 0x2000) out.add(8, 580);
        if (w348 & 0x4000) out.add(9, 581);
        if (w348 & 0x8000) out.add(78, 985);
        savedLocationEntries(f.savedLocations, out, w348);
    }
    if (t->kind() == 214 && f.summonsOut == 0 && f.heroMap != kMapNoSummon) out.add(2, 248);
    if (itemOwnerDiffers(item, f.heroName)) out.add(36, 314);
    // Adds ids 57 to 63 with messages 1306 to 1312 as a block. An item with options loses the
    // block only if its template lists code 328 and its byte 9 is not zero.
    if (item.countOptions() > 0 && !(templateListsOption(*t, 328) && item.b[9] != 0))
        for (int i = 0; i < 7; ++i) out.add(57 + i, 1306 + i);
    if (t->kind() == 231) out.add(65, 337);
    if (t->kind() == 215 || t->kind() == 216) out.add(3, 253);
    // Ids 64 and 1 share message 101, so only the id tells the two entries apart.
    if (templateListsOption(*t, 223) || hasPrefixOption(item, 270)) out.add(64, 101);
    // Either the hero's own check or the template's 0x40 bit is enough, but the no-use bit
    // overrules both.
    if ((f.usable || (word(*t, kTplWord316) & 0x40)) && !(word(*t, kTplWord374) & kWord374NoUse)) out.add(1, 101);
    const uint16_t w364 = word(*t, kTplWord364);
    if (w364 & 0x4000) out.add(81, 1132);
    if (w364 & 0x8000) out.add(82, 1134);
    if (!lockable) out.add(13, 593);
}

ItemMenuFacts currentItemMenuFacts(int slot) {
    ItemMenuFacts f;
    f.serverKind4 = s_serverKind == 4;
    // No field of the map gives its type, so it is read as 0.
    f.mapTypeLow4 = 0;
    f.heroMap = s_hero.m_mapNumber;
    f.summonsOut = s_hero.countSummons(nullptr);
    // Only bag slots are asked; a worn slot reads as not usable.
    f.usable = slot < kFirstEquipSlot ? s_hero.isItemUsable(slot) : 0;
    // Same order as the ids 10, 11 and 79 in savedLocationEntries.
    static constexpr int kLocations[3] = {0, 1, 8};
    for (int i = 0; i < 3; ++i) f.savedLocations[i] = s_hero.m_wayPoints[kLocations[i]];
    // Points at the hero's own name and is no copy, so the facts are meant to be used at once.
    f.heroName = s_hero.m_name;
    return f;
}

void openItemContextMenu() {
    const bool allowed = hoverOwnerAllows(kHoverItemMenu) && s_currentPanel == kPanelInventory && !s_leftDown;
    const uint16_t bag = allowed ? hitTestInventorySlot() : kNoItemSlot;
    const uint16_t equip = allowed && bag == kNoItemSlot ? hitTestEquipSlot(1) : kNoItemSlot;
    // -1 means no menu may open now. kNoSlotPlace is not negative, so a click beside the slots
    // still counts and can cancel the target mode below.
    const int place = !allowed ? -1 : bag != kNoItemSlot ? bag : equip != kNoItemSlot ? kFirstEquipSlot + equip : kNoSlotPlace;
    // The right click: the release over the slot (or the place beside the slots) the press went
    // down on.
    if (s_rightClicks.update(place, s_rightPressed, s_rightDown) < 0) return;
    // The click is used up by the cancel; opening a menu takes another one.
    if (s_itemTargetMode) {
        s_itemTargetMode = 0;
        s_hoverOwner = kHoverNone;
        return;
    }
    if (bag == kNoItemSlot) {
        if (equip == kNoItemSlot) return;
        const int slot = kFirstEquipSlot + equip;
        const ItemInstance* item = s_hero.getItem(slot, 1, 0);
        if (!item) return;
        ItemMenuEntries entries;
        collectEquipItemMenu(*item, currentItemMenuFacts(slot), entries);
        if (entries.count) openMenu(entries, static_cast<uint16_t>(slot));
        return;
    }
    // While a menu is up, a click on a bag slot does not replace it.
    if (isItemContextMenuShown()) return;
    const bool gold = bag == kGoldSlot;
    // The gold has no item record among the hero's slots, so a scratch item stands in for it.
    const ItemInstance* item = gold ? &g_scratchGoldItem : s_hero.getItem(bag, 1, 0);
    if (!item) return;
    ItemMenuEntries entries;
    collectBagItemMenu(*item, gold, currentItemMenuFacts(bag), entries);
    if (!entries.count) {
        s_popupMenu.Close();
        return;
    }
    openMenu(entries, bag);
    s_hoveredBagSlot = kNoItemSlot;
}

int isItemContextMenuShown() { return s_popupMenu.m_bOpen; }

// Also forgets a press still waiting for its release, so that it cannot complete a click after the
// reset.
void resetItemContextMenu() {
    s_sceneContext.menuSlot = kNoItemSlot;
    s_rightClicks.forget();
}
