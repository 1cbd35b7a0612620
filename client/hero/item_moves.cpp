// The hero's item moves: the equip, drop and belt-refill requests, and the server's move,
// equip and unequip results applied to the records. The client changes no item before the
// server's answer; a result that does not fit the local records changes nothing.
#include <algorithm>

#include "client/data/equip_slot.h"
#include "client/data/item_model.h"
#include "client/data/text_table.h"
#include "client/field/actor.h"
#include "client/hero/equipment_bonuses.h"
#include "client/hero/hero.h"
#include "client/net/agent.h"
#include "client/net/net_services.h"
#include "client/state/game_mode_state.h"
#include "engine/core/random.h"

namespace {

// m_itemTarget holds a slot number or one of these two marks. Both marks are above the equipment
// slots, and confirmDrop's equipment test has no upper bound, so they must be tested before it.
constexpr uint32_t kNone = 0xffff;
constexpr uint32_t kGold = 0xfffe;
constexpr int kFirstBelt = 18, kLastBelt = 22;
constexpr int kWeaponIndex = 0, kOffHandIndex = 17;
// Equip position 9 stands for the whole range 9..16: an item of that class goes to the position
// the caller names, not to a fixed one.
constexpr uint16_t kAnyRingPosition = 9, kLastRingIndex = 16;
constexpr uint16_t kNotWearable = 0xffff;
constexpr uint32_t kRefillPauseTicks = 32;
constexpr uint32_t kRefillRunning = 0x10;
constexpr int kDropSpread = 40;
constexpr uint32_t kWhite = 0xffffff;

// Unsigned ticks keep the difference from an older tick right even when the counter wraps past
// zero.
uint32_t now() { return static_cast<uint32_t>(s_frameCounter); }

void notice(const CHero& h, int number) {
    if (s_netServices.showActorNotice) s_netServices.showActorNotice(h.m_actorIndex, number);
}

void whiteLine(int number) {
    const char* text = messageText(number);
    if (text && s_netServices.printSystemMessage) s_netServices.printSystemMessage(text, kWhite);
}

bool isBelt(int index) { return index >= kFirstBelt && index <= kLastBelt; }

uint16_t equipmentType(const ItemInstance& item) {
    const ItemTemplate* t = getItemTemplate(item, 1);
    return t ? t->itemClass() : kNotWearable;
}

// Usable bag and extra-bag records only: moves never touch the equipment.
ItemInstance* bagRecord(CHero& h, int slot) { return slot < kFirstEquipSlot ? h.getItem(slot, 0, 1) : nullptr; }

void swapRecords(ItemInstance& a, ItemInstance& b) { std::swap(a, b); }


}  // namespace

// Only asks the server; no record changes here. A nonzero anyType skips the check that the item's
// class has an equip position, but canEquip is asked either way.
int CHero::requestEquip(int slot, int target, int anyType) {
    ItemInstance* item = getItem(slot, 0, 0);
    if (!item) return 0;
    if (!anyType) {
        const uint16_t position = getEquipSlotOfItemClass(equipmentType(*item));
        if (position == kNoEquipSlot) return 0;
    }
    if (!canEquip(item, 1, 0)) {
        notice(*this, 195);
        return 0;
    }
    return s_agent.sendUseItem(static_cast<uint16_t>(slot), static_cast<uint16_t>(target));
}

// Moves inside the bag and extra bag. The destination may be an empty record, but the source must
// pass the stricter getItem(from, 0, 0), so an empty or offered source is refused with 0. Equal
// slots count as done and change nothing.
int CHero::moveItem(int from, int to) {
    ItemInstance* fromRecord = bagRecord(*this, from);
    ItemInstance* b = bagRecord(*this, to);
    if (!fromRecord || !b) return 0;
    if (from == to) return 1;
    ItemInstance* a = getItem(from, 0, 0);
    if (!a) return 0;
    // Merges only into an occupied stack of the same kind with room left. Every other case swaps,
    // so a move to an empty cell leaves the empty record behind at the source.
    if (b->templateIndex() != kNoItem && isSameStack(*a, *b) && !isStackFull(*b, 0xffff)) b->mergeStack(*a, 0xffff);
    else swapRecords(*a, *b);
    validateItems(0);
    return 1;
}

int CHero::equipFromSlot(int slot, int target) {
    ItemInstance* item = getItem(slot, 0, 0);
    return item ? equipItem(item, target) : 0;
}

// Works on the item's own record in place: after a swap, item holds whatever was worn before.
// Refusals return 0 before any record is touched.
int CHero::equipItem(ItemInstance* item, int target) {
    if (!item || !getItemTemplate(*item, 1)) return 0;
    if (isBelt(target)) {
        const ItemTemplate* own = getItemTemplate(*item, 0);
        // The smaller of the hero's belt allowance and the item's own stack size, for example
        // min(10, 5) = 5. An item without a template gives 0 and is refused.
        const int limit = std::min<int>(m_optionWord2, own ? own->maxStack() : 0);
        if (limit == 0) return 0;
        ItemInstance& belt = m_equip[target];
        const int most = m_optionWord2;
        // A used-up position still has a template but a count of 0. It is treated as empty, so
        // nothing is merged into it or saved from it.
        if (belt.templateIndex() != kNoItem && belt.count() != 0) {
            if (!isStackFull(belt, limit) && isSameStack(belt, *item)) {
                belt.mergeStack(*item, limit);
            } else if (item->count() > most) {
                // Three stacks need three places. With 30 items, an allowance of 10 and another
                // stack on the belt, the belt gets 10, the free slot gets 20, and the old belt
                // stack goes where the 30 were. Without a free slot nothing has changed yet. The
                // old stack must be copied before the belt is overwritten, and the item read for
                // the last time before it is replaced.
                ItemInstance* spare = findFreeSlot();
                if (!spare) return 0;
                const ItemInstance old = belt;
                belt = *item;
                belt.setCount(static_cast<uint8_t>(most));
                *spare = *item;
                spare->setCount(static_cast<uint8_t>(item->count() - most));
                *item = old;
            } else {
                swapRecords(belt, *item);
            }
        } else if (item->count() > most) {
            // No old stack to save, so the surplus simply stays in place: of 30 items with an
            // allowance of 10, the belt takes 10 and 20 remain.
            belt = *item;
            belt.setCount(static_cast<uint8_t>(most));
            item->setCount(static_cast<uint8_t>(item->count() - most));
        } else {
            swapRecords(belt, *item);
            // The swap may have brought back the belt's used-up record, with a template but a
            // count of 0; clearing it keeps an empty stack from occupying the cell.
            if (item->templateIndex() != kNoItem && item->count() == 0) item->clear();
        }
        validateItems(0);
        return 1;
    }
    const uint16_t d = getEquipSlotOfItemClass(equipmentType(*item));
    if (d == kNoEquipSlot) return 0;
    int index;
    // The position must be named by the caller; a target outside 9..16 is refused instead of being
    // replaced by a default.
    if (d == kAnyRingPosition) {
        if (target < kAnyRingPosition || target > kLastRingIndex) return 0;
        index = target;
    } else if (target == d) {
        index = target;
    } else if (d == kWeaponIndex && target == kOffHandIndex) {
        index = kOffHandIndex;
    } else {
        index = d;
        // A target that does not match the class falls back to the class's own position. For
        // position 0 the off hand is taken instead when canEquip's answer equals the job's lowest
        // bit: job 3 needs a 1, job 2 a 0. Jobs 11 and 15 stay at position 0.
        if (d == kWeaponIndex && canEquip(item, 0, 0) == (m_job & 1) && m_job != 11 && m_job != 15) index = kOffHandIndex;
    }
    if (index < 0 || index >= kEquipSlots) return 0;
    ItemInstance& worn = m_equip[index];
    // A worn stack with room takes more of the same kind. The worn item stays the same one, so the
    // weapon look is not updated on this path.
    if (worn.templateIndex() != kNoItem && !isStackFull(worn, 0xffff) && isSameStack(worn, *item)) {
        worn.mergeStack(*item, 0xffff);
        validateItems(0);
        recomputeStats(1, 0, 1);
        return 1;
    }
    // What was worn lands in the item's former cell. The stats and the look are derived from the
    // records, so they are refreshed only after the exchange.
    swapRecords(worn, *item);
    validateItems(0);
    recomputeStats(1, 0, 1);
    updateWeaponLook();
    return 1;
}

// Applies the server's unequip result. An index out of range or an empty position answers 0; the
// used-up belt stack is cleared without recomputing the stats.
int CHero::onUnequipped(int index) {
    if (index < 0 || index >= kEquipSlots || m_equip[index].templateIndex() == kNoItem) return 0;
    ItemInstance& record = m_equip[index];
    if (!getItem(kFirstEquipSlot + index, 0, 0)) {
        // An ordinary stack used up on the belt: nothing to carry back.
        record.clear();
        return 1;
    }
    receiveItem(record);
    recomputeStats(1, 0, 1);
    updateWeaponLook();
    return 1;
}

void CHero::setPendingDrop(int slot) { m_itemTarget = static_cast<uint32_t>(slot); }

void CHero::clearPendingDrop() { m_itemTarget = kNone; }

// Limits the count to what is held and turns the pending target into a request. The target is
// cleared here only when the gold or the held count is 0; otherwise it stays set after the
// request.
int CHero::confirmDrop(uint32_t count) {
    const uint32_t s = m_itemTarget;
    if (s == kNone) return 0;
    if (s == kGold) {
        if (m_gold == 0) {
            m_itemTarget = kNone;
            return 0;
        }
        count = std::min(count, m_gold);
    } else if (s >= static_cast<uint32_t>(kFirstEquipSlot)) {
        const ItemInstance* worn = getItem(static_cast<int>(s), 0, 1);
        if (!worn) return 0;
        count = std::min<uint32_t>(count, worn->count());
        // For a worn item a count of 0 means taking it off, so an unequip request with the
        // position relative to the first equip slot goes out instead of a drop.
        if (count == 0) return s_agent.sendUnequip(static_cast<uint16_t>(s - kFirstEquipSlot));
    } else {
        const ItemInstance* held = getItem(static_cast<int>(s), 0, 1);
        if (!held) return 0;
        if (held->count() < count) {
            if (held->count() == 0) {
                m_itemTarget = kNone;
                return 0;
            }
            count = held->count();
        }
    }
    return dropItem(static_cast<int>(s), count);
}

// The drop point is scattered around the player's actor, with half the spread subtracted to centre
// it. The slot may also be the gold mark, which fits the 16 bits sent.
int CHero::dropItem(int slot, uint32_t count) {
    const cACTOR* actor = s_pPlayerActor;
    if (!actor) return 0;
    const int x = actor->m_iX + randomInt(kDropSpread) - kDropSpread / 2;
    const int y = actor->m_iY + randomInt(kDropSpread) - kDropSpread / 2;
    return s_agent.sendDropItem(static_cast<uint16_t>(x), static_cast<uint16_t>(y), static_cast<uint16_t>(slot), count);
}

int CHero::canRefillBelt() {
    for (int b = kFirstBelt; b <= kLastBelt; ++b) {
        // A used-up position keeps its template with a count of 0, and is refilled too.
        const ItemInstance* belt = &m_equip[b];
        if (belt->templateIndex() == kNoItem || belt->count() >= m_optionWord2) continue;
        for (int i = 0; i < usableBagSlotCount(); ++i)
            if (!isNonStackable(m_bag[i]) && m_bag[i].templateIndex() != kNoItem && isSameStack(m_bag[i], *belt))
                return 1;
        for (int i = 0; i < usableExtraBagRowCount(); ++i)
            if (!isNonStackable(m_extraBag[i]) && m_extraBag[i].templateIndex() != kNoItem &&
                isSameStack(m_extraBag[i], *belt))
                return 1;
    }
    return 0;
}

// The tick is stored before the other checks, so a refused attempt also starts the 32-tick pause.
int CHero::requestBeltRefill() {
    if (now() - m_lastActionTick < kRefillPauseTicks) return 0;
    m_lastActionTick = now();
    if (!canRefillBelt()) {
        notice(*this, 197);
        return 0;
    }
    if (m_pendingFlags & kRefillRunning) {
        notice(*this, 199);
        return 0;
    }
    return s_agent.sendInventoryCheck();
}

void CHero::onBeltRefill() {
    bool moved = false;
    for (int b = kFirstBelt; b <= kLastBelt; ++b) {
        ItemInstance& belt = m_equip[b];
        if (belt.templateIndex() == kNoItem) continue;
        const ItemTemplate* t = getItemTemplate(belt, 0);
        const int limit = std::min<int>(m_optionWord2, t ? t->maxStack() : 0);
        // Draws from one stack after another: 3 on the belt with a limit of 10 can take 4, then 3
        // from the next. Stopping when the search finds the belt itself or a merge moves nothing
        // keeps the loop from running forever.
        while (belt.count() < limit) {
            ItemInstance* source = findSameStack(belt);
            if (!source || source == &belt || !belt.mergeStack(*source, limit)) break;
            moved = true;
        }
    }
    if (moved) {
        validateItems(0);
        whiteLine(198);
    }
    // Cleared even when nothing moved; a bit left set would make requestBeltRefill answer with
    // notice 199 from then on.
    m_pendingFlags &= ~kRefillRunning;
}
