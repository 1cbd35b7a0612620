// CTradeData: the two offers of one trade, kept as the server reports them.
#include "client/panels/trade_data.h"

#include <cstring>

#include "client/state/hero.h"
#include "engine/core/known_id.h"

// Keeps the one trade of the client in s_tradeData: init wipes and opens it, the add, set and
// remove methods change it, and clear ends it. Entries stay packed from the front of each side,
// and a free place is filled with 0xff bytes, which the searches and the checksum depend on. An
// own entry only points at a bag slot, so whoever needs the item itself reads it from the hero's
// bag through getOfferedItem. The changing methods return 1 when they applied something and 0 when
// they did not.
CTradeData s_tradeData;

namespace {

// Serves both sides in spite of its name, since clearSide leaves 0xffff in the template word of
// either.
bool ownEmpty(const ItemInstance& e) { return e.templateIndex() == kTradeNoEntry; }

// kTradeSides is the number of entries in one side, not the number of sides.
void clearSide(ItemInstance* side) { std::memset(side, 0xff, sizeof(ItemInstance) * kTradeSides); }

// The buffer is zeroed first and at most kTradeNameBytes - 1 characters are copied, so a long name
// is cut but still terminated. Null gives an empty name, which clear uses.
void copyName(char* out, const char* name) {
    std::memset(out, 0, kTradeNameBytes);
    if (name) std::strncpy(out, name, kTradeNameBytes - 1);
}

int addTo(ItemInstance* side, const ItemInstance& item) {
    for (int i = 0; i < kTradeSides; ++i)
        if (ownEmpty(side[i])) {
            side[i] = item;
            return 1;
        }
    return 0;
}

}  // namespace

ItemInstance makeOwnTradeEntry(const ItemInstance& bagItem, uint16_t slot, uint16_t count) {
    ItemInstance e = bagItem;
    // From here on the entry's template word is a bag slot, so questions about the template must
    // go to bagItem. The count is held to 255 because it is stored in a byte: 300 would otherwise
    // turn into 44.
    e.setTemplateIndex(slot);
    // An item whose template says it carries no extended data is traded as the whole stack.
    if (!bagItem.hasNoExtendedData()) e.setCount(static_cast<uint8_t>(count > 0xff ? 0xff : count));
    return e;
}

int offeredCountOfSlot(uint16_t slot) {
    const uint16_t i = s_tradeData.active ? s_tradeData.findOwnEntry(slot) : kTradeNoEntry;
    return i == kTradeNoEntry ? 0 : s_tradeData.own[i].count();
}

namespace {

// A trade's two unit ids are 0xFFFF while no trade runs, the "no unit" a message may carry.
constexpr uint16_t kNoUnit = 0xffff;

}  // namespace

void CTradeData::init(uint16_t partnerUnit, const char* partnerText, uint16_t ownUnit, const char* ownNameText) {
    clearSide(own);
    clearSide(partner);
    ownGold = partnerGold = 0;
    ownAccept = partnerAccept = 0;
    partnerUnitId = partnerUnit;
    copyName(partnerName, partnerText);
    ownUnitId = ownUnit;
    copyName(ownName, ownNameText);
    active = 1;
    copyName(partnerNameAgain, partnerText);
}

void CTradeData::clear() {
    clearSide(own);
    clearSide(partner);
    ownGold = partnerGold = 0;
    ownAccept = partnerAccept = 0;
    // With both ids back at kNoUnit, the value handed to sameKnownId as the unknown id, no party
    // is left to match.
    ownUnitId = partnerUnitId = kNoUnit;
    copyName(ownName, nullptr);
    copyName(partnerName, nullptr);
    copyName(partnerNameAgain, nullptr);
    active = 0;
}

int CTradeData::addOwnItem(const ItemInstance& entry) {
    // The accept states fall before a place is looked for, so an add that finds the side full and
    // returns 0 clears them too.
    ownAccept = partnerAccept = 0;
    return addTo(own, entry);
}

int CTradeData::addPartnerItem(const ItemInstance& item) {
    ownAccept = partnerAccept = 0;
    return addTo(partner, item);
}

int CTradeData::setOwnCount(uint16_t index, const ItemInstance& entry) {
    ownAccept = partnerAccept = 0;
    // The range test must come first, as it guards the array reads. The template words compared
    // here are bag slots, so a message whose trade place and bag slot do not belong together
    // changes nothing.
    if (index >= kTradeSides || ownEmpty(own[index]) || own[index].templateIndex() != entry.templateIndex()) return 0;
    own[index].setCount(entry.count());
    return 1;
}

int CTradeData::setPartnerCount(uint16_t index, const ItemInstance& item) {
    ownAccept = partnerAccept = 0;
    // On this side the template words are real item templates, so the count changes only if the
    // place still holds the same kind of item.
    if (index >= kTradeSides || ownEmpty(partner[index]) || partner[index].templateIndex() != item.templateIndex())
        return 0;
    partner[index].setCount(item.count());
    return 1;
}

int CTradeData::removeEntry(uint16_t unitId, uint16_t index) {
    ownAccept = partnerAccept = 0;
    if (index >= kTradeSides) return 0;
    ItemInstance* side = sameKnownId(ownUnitId, unitId, kNoUnit)       ? own
                        : sameKnownId(partnerUnitId, unitId, kNoUnit) ? partner
                                                                      : nullptr;
    if (!side) return 0;
    // Later entries move up to keep the side packed: removing index 3 moves 4 to 17 into 3 to 16,
    // and their indexes drop by one.
    for (int i = index; i + 1 < kTradeSides; ++i) side[i] = side[i + 1];
    // Without this a full side would keep its last entry twice, at 16 and 17.
    std::memset(&side[kTradeSides - 1], 0xff, sizeof(ItemInstance));
    return 1;
}

int CTradeData::setGold(uint16_t unitId, uint32_t amount) {
    ownAccept = partnerAccept = 0;
    // Stored signed, so amounts above 0x7fffffff read as negative; readers cast back to uint32_t
    // to get the real amount.
    if (sameKnownId(ownUnitId, unitId, kNoUnit)) ownGold = static_cast<int32_t>(amount);
    else if (sameKnownId(partnerUnitId, unitId, kNoUnit)) partnerGold = static_cast<int32_t>(amount);
    else return 0;
    return 1;
}

int CTradeData::setReady(uint16_t unitId) {
    if (sameKnownId(ownUnitId, unitId, kNoUnit)) ownAccept = 1;
    else if (sameKnownId(partnerUnitId, unitId, kNoUnit)) partnerAccept = 1;
    else return 0;
    return 1;
}

int CTradeData::setConfirmed(uint16_t unitId) {
    // The levels are 0 for open, 1 for ready and 2 for confirmed.
    if (sameKnownId(ownUnitId, unitId, kNoUnit)) ownAccept = 2;
    else if (sameKnownId(partnerUnitId, unitId, kNoUnit)) partnerAccept = 2;
    else return 0;
    return 1;
}

uint16_t CTradeData::findOwnEntry(uint16_t slot) const {
    // Free entries hold this very value in the slot's place, so searching for it would report a
    // free place as an offer.
    if (slot == kTradeNoEntry) return kTradeNoEntry;
    for (uint16_t i = 0; i < kTradeSides; ++i)
        if (own[i].templateIndex() == slot) return i;
    return kTradeNoEntry;
}

int CTradeData::hasOwnSlot(uint16_t slot) const { return active && findOwnEntry(slot) != kTradeNoEntry ? 1 : 0; }

int CTradeData::getOfferedItem(uint16_t slot, ItemInstance& out) const {
    const uint16_t i = findOwnEntry(slot);
    const ItemInstance* held = s_hero.getItem(slot);
    if (i == kTradeNoEntry || !held) return 0;
    // The item comes from the bag as it is now and only the count comes from the entry.
    out = *held;
    out.setCount(own[i].count());
    return 1;
}

int CTradeData::checksum() const {
    uint32_t sum = static_cast<uint32_t>(ownGold) + static_cast<uint32_t>(partnerGold);
    // Stops at the first free place, which is correct only while the side is packed. Own items are
    // rebuilt from the bag because their entries carry a slot instead of a template; a slot that
    // holds nothing any more counts as a cleared item. The sum is unsigned, so it may wrap.
    for (int i = 0; i < kTradeSides && !ownEmpty(own[i]); ++i) {
        ItemInstance item;
        if (!getOfferedItem(own[i].templateIndex(), item)) item.clear();
        sum += getItemChecksum(item);
    }
    for (int i = 0; i < kTradeSides && !ownEmpty(partner[i]); ++i) sum += getItemChecksum(partner[i]);
    return static_cast<int>(sum);
}
