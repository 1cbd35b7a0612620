// The equipment step of the recompute: worn items, set bonuses, the retry of items that
// became wearable through the others, and the belt trim.
#include <algorithm>
#include <cstdint>

#include "client/data/item_model.h"
#include "client/data/item_sets.h"
#include "client/data/skill_table.h"
#include "client/hero/equipment_bonuses.h"
#include "client/hero/hero.h"

namespace {

constexpr int kSecondFormWeaponIndex = 17;
constexpr int kFirstBeltIndex = 18;
constexpr int kLastBeltIndex = 22;
constexpr uint32_t kPendingNoBeltTrim = 0x100;
constexpr uint32_t kTplFlagBeltKeeps = 1u << 0;

int wornSetId(const ItemInstance& item) { return itemSetNumber(item); }

// -v, held inside an int (the set file's values are any 32-bit word).
int negated(int64_t v) { return static_cast<int>(std::clamp<int64_t>(-v, -INT32_MAX, INT32_MAX)); }

}  // namespace

int CHero::equipIndexOfPosition(int position) const {
    return position == 0 ? weaponIndexOfJob(m_job) : position;
}

int CHero::collectEquippedSets(uint16_t ids[]) {
    int count = 0;
    for (int p = 0; p < kWornPositions && count < kMaxEquippedSets; ++p) {
        const int id = wornSetId(m_equip[equipIndexOfPosition(p)]);
        if (id < 0 || std::find(ids, ids + count, id) != ids + count) continue;
        ids[count++] = static_cast<uint16_t>(id);
    }
    return count;
}

const ItemInstance* CHero::findEquippedSetPiece(int setId, int member) {
    ItemSetRecord set;
    if (!findItemSet(setId, set) || !set.getMember(member)) return nullptr;
    const uint16_t tpl = itemSetMemberTemplate(set.getMember(member));
    if (tpl == 0xffff) return nullptr;
    for (int i = 0; i <= kSecondFormWeaponIndex; ++i) {
        const ItemInstance& item = m_equip[i];
        if (wornSetId(item) == setId && item.templateIndex() == tpl && canEquip(&item, 0, 0)) return &item;
    }
    return nullptr;
}

const ItemInstance* CHero::findSetPieceInInventory(int setId, int member) {
    ItemSetRecord set;
    if (!findItemSet(setId, set) || !set.getMember(member)) return nullptr;
    const uint16_t tpl = itemSetMemberTemplate(set.getMember(member));
    if (tpl == 0xffff) return nullptr;
    auto isPiece = [&](const ItemInstance& item) { return wornSetId(item) == setId && item.templateIndex() == tpl; };
    for (int i = 0; i < usableBagSlotCount(); ++i)
        if (isPiece(m_bag[i])) return &m_bag[i];
    for (int i = 0; i < usableExtraBagRowCount(); ++i)
        if (isPiece(m_extraBag[i])) return &m_extraBag[i];
    for (int i = 0; i <= kSecondFormWeaponIndex; ++i)
        if (isPiece(m_equip[i]) && !canEquip(&m_equip[i], 0, 0)) return &m_equip[i];
    return nullptr;
}

int CHero::countEquippedSetPieces(int setId) {
    ItemSetRecord set;
    if (!findItemSet(setId, set)) return 0;
    int count = 0;
    for (int k = 0; k < kItemSetMembers; ++k)
        if (!isItemSetMemberEmpty(set.getMember(k)) && findEquippedSetPiece(setId, k)) ++count;
    return count;
}

// Undoes one set bonus given by applyEffect (code, a, b, c, 1). Negated values undo the codes
// that add a value; the codes that scale it, offset it, test it or pick a word with it are
// undone by the effect that adds the same amount. A code that keeps a maximum, a minimum or a
// flag is left alone: giving the bonus again keeps the same word.
static void takeBackSetBonus(CHero& hero, int code, int a, int b, int c) {
    constexpr int kFirstLevelStat = 14, kLastLevelStat = 20;
    constexpr int kStatAdd = 0, kByte7Add = 160, kSkillLevelAdd = 104;
    if (code >= kFirstLevelStat && code <= kLastLevelStat) {
        if (a != 0) {
            const int64_t given = int64_t{b} * (hero.getLevel(0) / a);
            hero.applyEffect(code - kFirstLevelStat + kStatAdd, negated(given), 0, 0, 1);
        }
        return;
    }
    switch (code) {
    case 42: return hero.applyEffect(kByte7Add, negated(int64_t{a} + 50), 0, 0, 1);
    case 103:
        if (b == hero.m_job) hero.applyEffect(kSkillLevelAdd, negated(a), 0, 0, 1);
        return;
    case 128: return hero.applyEffect(code, a, negated(b), c, 1);
    case 47:
    case 168: return hero.applyEffect(code, negated(a), negated(b), hero.m_optionCounters.pairMinimum, 1);
    default: return hero.applyEffect(code, negated(a), negated(b), negated(c), 1);
    }
}

// Gives (sign 1) or takes back (sign -1) the bonuses of each set for its piece count.
static void applySetBonusesFor(CHero& hero, const uint16_t ids[], const int counts[], int sets, int sign) {
    for (int i = 0; i < sets; ++i) {
        ItemSetRecord set;
        if (!findItemSet(ids[i], set)) continue;
        set.forEachBonus(counts[i], [&](const ItemSetBonus& bonus) {
            const int32_t* v = bonus.values;
            if (sign < 0) takeBackSetBonus(hero, bonus.code, v[0], v[1], v[2]);
            else hero.applyEffect(bonus.code, v[0], v[1], v[2], 1);
        });
    }
}

void CHero::applySetBonuses() {
    uint16_t ids[kMaxEquippedSets];
    int counts[kMaxEquippedSets];
    const int sets = collectEquippedSets(ids);
    for (int i = 0; i < sets; ++i) counts[i] = countEquippedSetPieces(ids[i]);
    applySetBonusesFor(*this, ids, counts, sets, 1);
}

void CHero::applyEquipmentBonuses(int trimBelt) {
    if (!kLookFrozen) updateWeaponLook();
    if (itemEffectTime()) applyOptionEntries(*this, m_itemEffectItem);
    m_defenseBase = int32_t{m_baseDefense} * 100;
    m_attackLow = int32_t{m_baseAttackLow} * 100;
    m_attackHigh = int32_t{m_baseAttackHigh} * 100;
    if (transformTime() || m_job == 7)
        if (const FighterRecord* r = findLevelRecord(g_fighterData, getLevel(0))) {
            m_attackLow += r->valueA;
            m_attackHigh += r->valueB;
        }
    bool failed[kWornPositions] = {};
    for (int p = 0; p < kWornPositions; ++p) {
        const ItemInstance& item = m_equip[equipIndexOfPosition(p)];
        if (item.templateIndex() != kNoItem) failed[p] = !applyItemBonus(p, &item);
    }
    // The set bonuses are given for the pieces wearable now and kept with these counts: a
    // bonus may itself make a piece wearable, and the take-back below must remove exactly
    // what was given, not the bonuses of the larger count.
    uint16_t ids[kMaxEquippedSets];
    int counts[kMaxEquippedSets];
    const int sets = collectEquippedSets(ids);
    for (int i = 0; i < sets; ++i) counts[i] = countEquippedSetPieces(ids[i]);
    applySetBonusesFor(*this, ids, counts, sets, 1);
    for (bool again = true; again;) {
        again = false;
        for (int p = 0; p < kWornPositions; ++p)
            if (failed[p] && applyItemBonus(p, &m_equip[equipIndexOfPosition(p)])) failed[p] = false, again = true;
    }
    // The set bonuses are taken back and given anew, since the retry and the bonuses
    // themselves may have made more pieces wearable.
    applySetBonusesFor(*this, ids, counts, sets, -1);
    applySetBonuses();
    if (m_attackLow > m_attackHigh) std::swap(m_attackLow, m_attackHigh);
    if (trimBelt == 1 && !(m_pendingFlags & kPendingNoBeltTrim)) trimBeltStacks();
}

void CHero::trimBeltStacks() {
    for (int i = kFirstBeltIndex; i <= kLastBeltIndex; ++i) {
        ItemInstance& belt = m_equip[i];
        if (belt.templateIndex() == kNoItem || belt.count() <= m_optionWord2) continue;
        ItemInstance excess = belt;
        excess.setCount(static_cast<uint8_t>(belt.count() - m_optionWord2));
        belt.setCount(static_cast<uint8_t>(m_optionWord2));
        // The belt slot is out of the way while the bag takes the excess, so none of it
        // merges straight back onto the belt.
        const ItemInstance kept = belt;
        belt.clear();
        receiveItem(excess);
        belt = kept;
        const ItemTemplate* t = getItemTemplate(excess, 0);
        if (excess.count() && (!t || (t->flags() & kTplFlagBeltKeeps)))
            belt.setCount(static_cast<uint8_t>(belt.count() + excess.count()));
        if (belt.count() == 0) belt.clear();
    }
}
