// cWarehouse: the storage visit's working state, its checksum, its moves and its fee.
#include <cstring>
#include <limits>

#include "client/data/text_table.h"
#include "client/panels/warehouse.h"
#include "client/net/net_services.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "client/state/unit_event_words.h"
#include "engine/core/byte_order.h"

cWarehouse s_warehouse;

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int kTextSlotTaken = 396, kTextGoldFull = 398;
// A notice answers no row: its button answers its place, which the answer switch leaves alone.
constexpr int kAnswerNothing = -1;
constexpr int kTextOneInBag = 656, kTextThreeInBag = 657;

// Equipment slots are numbered from 100, so slot 103 is equip[3].
bool isEquipSlot(uint16_t slot) { return slot >= 100 && slot < 100 + kWarehouseEquipSlots; }

// Accepts null and counts it as empty, so a false result alone doesn't prove there is a slot to
// write to.
bool occupied(const ItemInstance* item) { return item && item->templateIndex() != kNoItem; }

// The slot terms of one list: 3i + 3 + the item's checksum for every item whose checksum is not 0.
uint32_t slotTerms(const ItemInstance* items, int n) {
    // The index is part of each term, so moving an item to an empty slot changes the sum: checksum
    // 10 adds 19 at index 2 but 25 at index 4.
    uint32_t sum = 0;
    for (int i = 0; i < n; ++i) {
        const uint32_t c = getItemChecksum(items[i]);
        if (c) sum += 3u * static_cast<uint32_t>(i) + 3u + c;
    }
    return sum;
}

uint32_t templateFlags(const ItemInstance& item) {
    const ItemTemplate* t = getItemTemplate(item, 0);
    return t ? t->flags() : 0;
}

void whiteLine(int text) {
    // The print service may be unset; the line is then dropped.
    if (s_netServices.printSystemMessage) s_netServices.printSystemMessage(netText(text), kWhite);
}

void okBox(const char* text) { openNoticeBox("", text ? text : "", kAnswerNothing); }

// Two items are the same piece when everything but the two count bytes agrees.
bool sameItemApartFromCounts(const ItemInstance& a, const ItemInstance& b) {
    // The memory compare covers bytes 8 to 25 of the item; template and serial are compared apart
    // from it.
    return a.templateIndex() == b.templateIndex() && a.serial() == b.serial() &&
           std::memcmp(a.b + 8, b.b + 8, 18) == 0;
}

}  // namespace

uint32_t cWarehouse::storageGold() const { return readU32LE(record + kStorageGold); }

// Points into the record itself, so a write through it changes the storage at once. Outside the
// slot range it is null.
ItemInstance* cWarehouse::storageItem(int slot) {
    return slot >= 0 && slot < kStorageSlots ? reinterpret_cast<ItemInstance*>(record + kStorageItems) + slot : nullptr;
}

// Gives the visit's own copy of a hero slot, never the hero's. A bag slot must lie below both the
// hero's bag size and the array's length.
ItemInstance* cWarehouse::mirroredSlot(uint16_t slot) {
    if (slot < bagSize && slot < kWarehouseBagSlots) return &bag[slot];
    if (isEquipSlot(slot)) return &equip[slot - 100];
    return nullptr;
}

// The storage is kept twice: the moves work on `record`, while `received` stays as it came so the
// fee can be reckoned against it. Gold, equipment and bag are copied from the hero, so moves don't
// reach him before commit.
void cWarehouse::init(const uint8_t* storageRecord, uint16_t session, uint16_t slots, uint16_t fee) {
    sessionId = session;
    // This cap lets later code test a storage slot against slotCount alone and still stay inside
    // the record.
    slotCount = slots > kStorageSlots ? kStorageSlots : slots;
    feeRate = fee;
    std::memcpy(record, storageRecord, kStorageRecordBytes);
    std::memcpy(received, storageRecord, kStorageRecordBytes);
    carriedGold = s_hero.m_gold;
    bagSize = s_hero.m_bagSize;
    std::memcpy(equip, s_hero.m_equip, sizeof equip);
    std::memcpy(bag, s_hero.m_bag, sizeof bag);
}

void cWarehouse::reset() {
    sessionId = kNoStorageSession;
    s_unitEventWords.upgradeCount218 = 0;
}

void cWarehouse::endSession() { sessionId = kNoStorageSession; }

// Covers the storage, the visit's terms and the hero's copied goods. Sums wrap at 32 bits by
// design of the unsigned type, and name bytes count as signed: 0xE9 adds -23. Callers cast the
// result back to unsigned to compare it.
int cWarehouse::checksum() const {
    uint32_t sum = 0;
    // The name counts up to its zero, and never past its 20-byte field.
    for (int i = 0; i < kStorageNameBytes && record[i]; ++i) sum += static_cast<uint32_t>(static_cast<int8_t>(record[i]));
    sum += readU16LE(record + kStorageCheckWord16);
    sum += readU32LE(record + kStorageCheckWord32);
    sum += storageGold();
    sum += slotTerms(reinterpret_cast<const ItemInstance*>(record + kStorageItems), kStorageSlots);
    sum += slotCount + feeRate + bagSize + carriedGold;
    sum += slotTerms(equip, kWarehouseEquipSlots);
    sum += slotTerms(bag, kWarehouseBagSlots);
    return static_cast<int>(sum);
}

// The pattern of all six moves: the rules are tested first, a dry run then returns 1 without
// changing anything or looking at `check`, and a real move goes ahead only if `check` equals the
// current checksum. A move usually changes that sum, so each needs a fresh value.
int cWarehouse::depositGold(uint32_t amount, uint32_t check, int dryRun) {
    if (carriedGold < amount) return 0;
    // The storage gold has no cap of its own, but a deposit that would wrap its word
    // would lose the player's gold.
    if (storageGold() > 0xffffffffu - amount) return 0;
    if (dryRun) return 1;
    if (check != static_cast<uint32_t>(checksum())) return 0;
    carriedGold -= amount;
    writeU32LE(record + kStorageGold, storageGold() + amount);
    return 1;
}

int cWarehouse::withdrawGold(uint32_t amount, uint32_t check, int dryRun) {
    if (storageGold() < amount) return 0;
    // Also keeps the subtraction from the cap below from wrapping. The notice belongs to the dry
    // run, so the real move that follows doesn't print it again.
    if (carriedGold >= kCarriedGoldCap) {
        if (dryRun) whiteLine(kTextGoldFull);
        return 0;
    }
    if (dryRun) return 1;
    if (check != static_cast<uint32_t>(checksum())) return 0;
    // What would carry the hero past the cap stays in storage.
    const uint32_t taken = amount <= kCarriedGoldCap - carriedGold ? amount : kCarriedGoldCap - carriedGold;
    // With room for 100 more, a withdrawal of 250 takes 100 and leaves 150 in storage, and still
    // returns 1.
    carriedGold += taken;
    writeU32LE(record + kStorageGold, storageGold() - taken);
    return 1;
}

int cWarehouse::depositItem(uint16_t fromSlot, uint16_t storageSlot, uint32_t check, int dryRun) {
    if (storageSlot >= slotCount) return 0;
    ItemInstance* from = mirroredSlot(fromSlot);
    if (!occupied(from)) return 0;
    // Can't be null, because slotCount never exceeds kStorageSlots.
    ItemInstance* to = storageItem(storageSlot);
    if (occupied(to)) {
        if (dryRun) whiteLine(kTextSlotTaken);
        return 0;
    }
    if (dryRun) return 1;
    if (check != static_cast<uint32_t>(checksum())) return 0;
    *to = *from;
    // The source is emptied right after the copy, so the item is never left in two places.
    from->clear();
    return 1;
}

int cWarehouse::withdrawItem(uint16_t toSlot, uint16_t storageSlot, uint32_t check, int dryRun) {
    if (storageSlot >= slotCount) return 0;
    ItemInstance* from = storageItem(storageSlot);
    if (!occupied(from)) return 0;
    ItemInstance* to = mirroredSlot(toSlot);
    // Has to come before the occupied test, which would pass a null slot as empty and let the copy
    // write through it.
    if (!to) return 0;
    if (occupied(to)) {
        if (dryRun) whiteLine(kTextSlotTaken);
        return 0;
    }
    const uint32_t flags = templateFlags(*from);
    // The two carry limits count differently: one looks for the same template, the other for any
    // item with the flag, whatever its template. Both are tested in dry and real runs alike.
    if (flags & (kItemFlagOneInBag | kItemFlagThreeInBag)) {
        int sameTemplate = 0, flagged = 0;
        auto count = [&](const ItemInstance& it) {
            if (!occupied(&it)) return;
            if (it.templateIndex() == from->templateIndex()) ++sameTemplate;
            if (templateFlags(it) & kItemFlagThreeInBag) ++flagged;
        };
        for (const ItemInstance& it : bag) count(it);
        // The extra bag has no copy in the visit, so it is read from the hero directly.
        for (const ItemInstance& it : s_hero.m_extraBag) count(it);
        if ((flags & kItemFlagOneInBag) && sameTemplate) {
            okBox(netText(kTextOneInBag));
            return 0;
        }
        if ((flags & kItemFlagThreeInBag) && flagged >= kThreeInBagLimit) {
            char text[512];
            formatMessage(text, sizeof text, kTextThreeInBag, "d", kThreeInBagLimit);
            okBox(text);
            return 0;
        }
    }
    if (dryRun) return 1;
    if (check != static_cast<uint32_t>(checksum())) return 0;
    *to = *from;
    from->clear();
    return 1;
}

// Only `a` must hold an item; with `b` empty the swap is a plain move.
int cWarehouse::swapStorageSlots(uint16_t a, uint16_t b, uint32_t check, int dryRun) {
    if (a >= slotCount || b >= slotCount || a == b || !occupied(storageItem(a))) return 0;
    if (dryRun) return 1;
    if (check != static_cast<uint32_t>(checksum())) return 0;
    const ItemInstance t = *storageItem(a);
    *storageItem(a) = *storageItem(b);
    *storageItem(b) = t;
    return 1;
}

int cWarehouse::swapBagSlots(uint16_t a, uint16_t b, uint32_t check, int dryRun) {
    const uint16_t n = bagSize < kWarehouseBagSlots ? bagSize : kWarehouseBagSlots;
    if (a >= n || b >= n || a == b || !occupied(&bag[a])) return 0;
    if (dryRun) return 1;
    if (check != static_cast<uint32_t>(checksum())) return 0;
    const ItemInstance t = bag[a];
    bag[a] = bag[b];
    bag[b] = t;
    return 1;
}

// Charges for items that came with the storage and are no longer anywhere in it. Moving one to
// another storage slot is free, and so is taking back something deposited during this visit, as it
// isn't in `received`.
int cWarehouse::computeWithdrawalFee() const {
    const ItemInstance* before = reinterpret_cast<const ItemInstance*>(received + kStorageItems);
    const ItemInstance* now = reinterpret_cast<const ItemInstance*>(record + kStorageItems);
    int64_t fee = 0;
    for (int i = 0; i < slotCount; ++i) {
        const ItemInstance& item = before[i];
        if (!occupied(&item)) continue;
        const ItemTemplate* t = getItemTemplate(item, 0);
        if (t && t->id() == kFeeFreeTemplateId) continue;
        bool kept = false;
        for (int j = 0; j < kStorageSlots && !kept; ++j) kept = occupied(&now[j]) && sameItemApartFromCounts(now[j], item);
        if (kept) continue;
        const int64_t value = isSpecialItem(item, 0) ? 0 : getItemValue(item, item.count());
        // The rate is in ten-thousandths and each item rounds down by itself: value 5000 at rate
        // 200 costs 100, value 40 costs nothing.
        if (value > 0) fee += value * feeRate / 10000;
        // Stops at the largest int, so the narrowing at the end can't overflow.
        if (fee > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    }
    return static_cast<int>(fee);
}

// Puts the visit's copies back into the hero, less the fee. The fee comes from the two storage
// records and the rate, so ending the session first doesn't affect it.
void cWarehouse::commit() {
    sessionId = kNoStorageSession;
    const int fee = computeWithdrawalFee();
    // A fee above the carried gold takes what there is and leaves 0; a plain subtraction would
    // wrap to a huge sum.
    carriedGold = static_cast<uint32_t>(fee) > carriedGold ? 0 : carriedGold - static_cast<uint32_t>(fee);
    s_hero.m_gold = carriedGold;
    std::memcpy(s_hero.m_equip, equip, sizeof equip);
    std::memcpy(s_hero.m_bag, bag, sizeof bag);
}
