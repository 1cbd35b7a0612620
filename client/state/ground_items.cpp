/*
 * Keeps the map's ground items in a table indexed by item id, so adding, finding and removing need
 * no search. addItem and removeGroundItem together keep liveCount exact and freeHint at the lowest
 * free slot, or at 1024 when the table is full.
 */
#include "client/state/ground_items.h"

#include <cstring>

GroundItemList s_groundItems;

// For example, 0x01000805 unpacks to id 5, template 2 and rarity 1. The amount is capped while
// still unsigned, so a huge value becomes 65535 and not a negative number.
GroundItem unpackGroundItem(uint32_t packed, uint32_t amount, uint16_t x, uint16_t y) {
    GroundItem g;
    g.id = static_cast<int16_t>(packed & 0x3ff);
    g.templateIndex = static_cast<uint16_t>((packed >> 10) & 0x3fff);
    g.rarity = static_cast<uint16_t>((packed >> 24) & 0xf);
    g.amount = static_cast<int32_t>(amount > static_cast<uint32_t>(kGroundAmountMax) ? kGroundAmountMax : amount);
    g.x = x;
    g.y = y;
    return g;
}

int64_t groundDistanceSq(int64_t dx, int64_t dy) {
    // Doubled before the guard: dy 20000 counts as 40000 and is far, while dx 3 and dy 2 give 9 +
    // 16 = 25.
    dy *= 2;
    if (dx < -32766 || dx > 32766 || dy < -32766 || dy > 32766) return kGroundFar;
    return dx * dx + dy * dy;
}

bool GroundItemList::addItem(const GroundItem& item) {
    if (item.id < 0 || item.id >= kGroundItemCapacity) return false;
    GroundItem& s = slots[item.id];
    if (s.live()) return false;
    s = item;
    // The incoming item may carry a label from elsewhere; clearing it forces a new layout and
    // measurement.
    std::memset(s.label, 0, sizeof s.label);
    s.labelWidth = 0;
    ++liveCount;
    while (freeHint < kGroundItemCapacity && slots[freeHint].live()) ++freeHint;
    return true;
}

void GroundItemList::setAmount(uint16_t id, uint32_t amount) {
    if (id >= kGroundItemCapacity || !slots[id].live()) return;
    slots[id].amount = static_cast<int32_t>(amount > static_cast<uint32_t>(kGroundAmountMax) ? kGroundAmountMax : amount);
    // The label text names the amount: it is measured again.
    slots[id].labelWidth = 0;
}

void GroundItemList::removeGroundItem(uint16_t id) {
    // Masked, unlike in find: removal id 1029 frees slot 5, while find(1029) gives null.
    const uint16_t slot = groundSlotOf(id);
    if (hovered == slot) hovered = kNoGroundItem;
    if (selected == slot) selected = kNoGroundItem;
    if (!slots[slot].live()) return;
    slots[slot] = GroundItem{};
    --liveCount;
    if (slot < freeHint) freeHint = slot;
}

const GroundItem* GroundItemList::find(uint16_t id) const {
    return id < kGroundItemCapacity && slots[id].live() ? &slots[id] : nullptr;
}

uint16_t GroundItemList::nearestGroundItem(int x, int y) const {
    uint16_t best = kNoGroundItem;
    int64_t bestD = 0;
    // Stops once all live slots were seen; hidden ones count as seen too, or the scan would run on
    // to the end.
    for (int i = 0, seen = 0; i < kGroundItemCapacity && seen < liveCount; ++i) {
        const GroundItem& g = slots[i];
        if (!g.live()) continue;
        ++seen;
        if (isHidden(g)) continue;
        const int64_t d = groundDistanceSq(static_cast<int64_t>(g.x) - x, static_cast<int64_t>(g.y) - y);
        if (best == kNoGroundItem || d < bestD) {
            best = static_cast<uint16_t>(i);
            bestD = d;
        }
    }
    return best;
}

void GroundItemList::resetGroundItems() {
    for (GroundItem& g : slots) g = GroundItem{};
    liveCount = 0;
    freeHint = 0;
    hovered = selected = kNoGroundItem;
    glintAccumulator = 0xffff;
    glintFrame = 0;
    glintCountdown = 0;
    labelsToggle = 0;
    altHeldTicks = 0;
}

void resetGroundItemList() {
    s_groundItems.resetGroundItems();
    s_groundItems.filterOn = 1;
    std::memset(s_groundItems.hideTable, 0, sizeof s_groundItems.hideTable);
    s_groundItems.recheckCounter = 0;
    s_groundItems.activeFileTime = s_groundItems.profileFileTime = 0;
    std::strcpy(s_groundItems.profileName, "Default");
}
