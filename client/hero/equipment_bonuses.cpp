// The wear test and the bonuses one item gives: what every step of the equipment and
// carried-bonus recompute, the tooltips and the HUD ask of an item.
#include "client/hero/equipment_bonuses.h"

#include "client/data/equip_slot.h"
#include "client/data/item_model.h"
#include "client/data/item_sets.h"
#include "client/hero/hero.h"

namespace {

// Except for kTplEffectValues, the kTpl numbers without Flag in their name are byte offsets into
// the item template record, read through u16.
constexpr int kTplAlignmentClass = 144;
constexpr int kTplExtraAmount = 122;
constexpr int kTplExtraSelector = 124;
constexpr int kTplExtraMode = 126;
constexpr int kTplRequiredStats = 130;  // seven u16 in record order
// Read as a signed word, so a stored 0xffff is -1 and passes.
constexpr int kTplTransformWear = 372;  // negative: wearable while transformed
constexpr int kTplCarriedBonusWord = 344;
constexpr int kTplEffectValues = 8;
constexpr uint32_t kTplFlagCarriedLimited = 1u << 19;
constexpr uint32_t kTplFlagCarriedBonus = 1u << 20;
constexpr uint32_t kTplFlagAttackState = 1u << 29;
constexpr uint16_t kStateAttackFlag = 0x100;
constexpr int kCarriedLimitedItems = 3;

// The slots each equipment-ban level bans: the first `level` entries.
constexpr uint16_t kBanOrder[8] = {5, 6, 8, 4, 3, 2, 9, 1};

}  // namespace

// The bands are closed at their lower end: -20 is still class 3, -21 falls to class 2, and -90 to
// class 1.
int alignmentClass(int v) {
    if (v >= 97) return 5;
    if (v >= 66) return 4;
    if (v >= -20) return 3;
    if (v >= -89) return 2;
    return 1;
}

// Classes 2 and 4 also admit the more extreme class on their side, 1 and 5. A required value
// outside 1 to 5 sets no condition.
static int alignmentAllows(int required, int c) {
    switch (required) {
    case 1: return c == 1;
    case 2: return c == 1 || c == 2;
    case 3: return c == 3;
    case 4: return c == 4 || c == 5;
    case 5: return c == 5;
    default: return 1;
    }
}

// Bans, set membership and job are tested first, then alignment, level and stats, which
// skipRequirements 1 leaves out. With anyForm 1 the job of the hero's other form may satisfy the
// job mask too. The stats read are the effective ones, so an answer of 0 can turn to 1 as other
// items add bonuses; the recompute steps retry refused items for that reason.
int CHero::canEquip(const ItemInstance* item, int anyForm, int skipRequirements) {
    if (!item) return 0;
    const ItemTemplate* t = getItemTemplate(*item, 1);
    const uint16_t type = t ? t->itemClass() : 0xffff;
    const uint16_t slot = t ? getEquipSlotOfItemClass(type) : kNoEquipSlot;
    // A level bans that many entries from the front of kBanOrder: level 3 closes slots 5, 6 and 8.
    // Type 31 is exempt.
    if (kEquipBanOn && kEquipBanLevel >= 1 && kEquipBanLevel <= 8 && slot != 0xffff && type != 31)
        for (int i = 0; i < kEquipBanLevel; ++i)
            if (kBanOrder[i] == slot) return 0;
    if (kEquipSlot0Ban && slot == 0) return 0;
    if (!t) return 0;
    // Shifting a 32-bit value by 32 or more is undefined, so such a job gets no bit and matches no
    // mask.
    const uint32_t jobBit = m_job < 32 ? 1u << m_job : 0;
    if (const uint8_t* member = getItemSetEntry(*item)) {
        const uint32_t mask = itemSetMemberJobMask(member);
        if (mask && !(mask & jobBit)) return 0;
    }
    // One bit alone admits one side of isSecondJobGroup, and neither bit admits nobody. The
    // template's job mask is consulted only when both bits are set.
    const uint16_t groups = t->u16(kTplGenderRule) & 0x30;
    const int inGroup = isSecondJobGroup(m_job);
    if (groups == 0x10 && !inGroup) return 0;
    if (groups == 0x20 && inGroup) return 0;
    if (groups == 0) return 0;
    if (groups == 0x30 && !(t->u32(kTplJobMask) & jobBit)) {
        // The state bit is set by applyItemBonus from another item, so whether a type 31 item
        // passes here can depend on what has been applied before it.
        const int worn31 = type == 31 && (m_stateBits & kStateAttackFlag);
        const int other = otherFormJob();
        const int otherForm = anyForm == 1 && other >= 0 && other < 32 && ((t->u32(kTplJobMask) >> other) & 1);
        if (!worn31 && !otherForm) return 0;
    }
    if (skipRequirements == 1) return 1;
    // For this kind the job settles the answer; transformation, alignment, level and stats are not
    // asked.
    if (t->kind() == 202) return m_job == 10;
    if (transformTime() && static_cast<int16_t>(t->u16(kTplTransformWear)) >= 0) return 0;
    if ((item->flags() & 1) && t->noExtendedData() == 0) return 0;
    if (!alignmentAllows(t->u16(kTplAlignmentClass), alignmentClass(m_alignment))) return 0;
    // These items skip the level, stat and extra requirements, but have already had to pass the
    // alignment test.
    if ((item->flags() & (1u << 27)) && asExtendedItem(*item)) return 1;
    if (!meetsItemLevel(*item, getLevel(0), m_levelAllowance)) return 0;
    // An effective stat is never below 0, so only the stats an item names are worked out
    // (the HUD asks this of every quick-slot item each frame).
    for (int k = 0; k < kBaseStatCount; ++k)
        if (const uint16_t need = t->u16(kTplRequiredStats + 2 * k); need && getStat(k, 0, 0) < need) return 0;
    const uint16_t selector = t->u16(kTplExtraSelector);
    if (selector == 0xffff) return 1;
    int64_t u = 0;
    switch (selector) {
    case 0: u = getLevel(0); break;
    case 1: u = getStrength(0, 0); break;
    case 2: u = getAgility(0, 0); break;
    case 3: u = getHealth(0, 0); break;
    case 4: u = getCharisma(0, 0); break;
    case 5: u = getKnowledge(0, 0); break;
    case 6: u = getWisdom(0, 0); break;
    case 7: u = getLuck(0, 0); break;
    default: return 0;
    }
    // The amount is combined with one of the item's own values. With amount 5 and value1 12, mode
    // 0 asks for 60 and mode 2 for 12 / 5 = 2, rounded down.
    const int64_t o = t->u16(kTplExtraAmount);
    switch (t->u16(kTplExtraMode)) {
    case 0xffff: return u >= o;
    case 0: return u >= o * item->value(0);
    case 1: return u >= o * item->value(1);
    // An amount of 0 divides nothing: the data never holds it, and it sets no requirement.
    case 2: return o == 0 || u >= item->value(0) / o;
    case 3: return o == 0 || u >= item->value(1) / o;
    default: return 1;
    }
}

// An option's value: the instance byte at position `index` from value1 on (0 value1, 1 value2,
// 2.. the option-entry bytes); an index past the instance's last byte reads 0.
int optionValueAt(const ItemInstance& item, uint16_t index) {
    return index < kItemInstanceSize - 8 ? item.value(index) : 0;
}

// The entries are filled from the front, so the first 0xffff ends the list, while a code without a
// record is only passed over.
void applyOptionEntries(CHero& hero, const ItemInstance& item) {
    for (int i = 0; i < 3; ++i) {
        const uint16_t code = item.prefix(i);
        if (code == 0xffff) return;
        if (const ItemOptionRecord* r = getItemOptionRecord(code))
            hero.applyEffect(r->u16(4), item.prefixValueA(i), item.prefixValueB(i), r->i16(14), 0);
    }
}

// Works on a copy, so the condition update and the swap to an expired template leave the caller's
// item as it was. A result of 0 means not wearable and nothing added; 1 means done, even when no
// template was found.
int CHero::applyItemBonus(int position, const ItemInstance* item) {
    ItemInstance copy;
    if (item) copy = *item; else copy.clear();
    int percent = 100;
    if (isSpecialItem(copy, 0)) {
        updateItemCondition(copy);
        percent = static_cast<int16_t>(copy.word(6));
        // The expired template takes over for the wear test and the options, but percent stays
        // negative, so the fixed options below are not given.
        if (percent < 0) {
            const ItemTemplate* old = getItemTemplate(copy, 1);
            makeItemInstance(copy, old ? old->u16(kTplExpiredTemplate) : kNoItem, 1, 100);
        }
    }
    // The comparison's answers cover the worn positions only; the belt asks the wear test.
    const int wearable = m_compareMode && position >= 0 && position < kWornPositions ? m_compareWearable[position]
                                                                                      : canEquip(&copy, 0, 0);
    // This must come before the first bonus: callers pass a refused item in again, and anything
    // already added would count twice.
    if (!wearable) return 0;
    const ItemTemplate* t = getItemTemplate(copy, 1);
    if (!t) return 1;
    const int32_t low = int32_t{t->u16(kTplRangeMin)} * 100, high = int32_t{t->u16(kTplRangeMax)} * 100;
    if (position == 0 || t->itemClass() == 19) {
        m_attackLow += low;
        m_attackHigh += high;
        if (t->flags() & kTplFlagAttackState) m_stateBits |= kStateAttackFlag;
    }
    if ((position == 3 && (m_job == 3 || m_job == 7)) || (position == 8 && m_job == 7)) {
        m_attackLow += low;
        m_attackHigh += high;
    }
    for (int i = 0; i < 4; ++i) {
        const uint16_t code = t->optionCode(i);
        if (code == 0xffff) break;
        applyTemplateOption(code, optionValueAt(copy, t->optionSlotA(i)), optionValueAt(copy, t->optionSlotB(i)));
    }
    if (percent > 0) {
        for (int i = 0; i < 6; ++i) {
            const uint8_t* e = t->b + kTplFixedOptions + kItemFixedOptionSize * i;
            const uint16_t code = readU16LE(e);
            if (code == 0xffff) break;
            int v[kTplEffectValues];
            for (int k = 0; k < kTplEffectValues; ++k) {
                v[k] = readI16LE(e + 2 + 2 * k);
                // Integer division drops the fraction towards zero: 15 at 50 percent gives 7, and
                // -15 gives -7.
                if (percent != 100) v[k] = v[k] * percent / 100;
            }
            applyEffect(code, v[0], v[1], v[2], 1);
        }
    }
    if (t->noExtendedData() == 0) applyOptionEntries(*this, copy);
    if (const ItemInstance* linked = isLinkedItem(copy) ? asLinkedItem(copy) : nullptr)
        m_attackPercent = static_cast<int16_t>(m_attackPercent + linked->word(16));
    return 1;
}

// Goes through the usable bag slots, then the extra bag, and queues items that fail the wear test.
// The queue is tried again because one item's bonus may supply the stat another needs.
void CHero::applyCarriedBonuses() {
    m_serverFlags &= ~2u;
    // The two run bits are the carried flag-27 items' alone: an item put away takes its bit along.
    m_stateBits = static_cast<uint16_t>(m_stateBits & ~3u);
    m_levelAllowance = m_levelAllowanceAdd = m_carriedBonusMax = 0;
    // There is room for every slot of both bags, and carry queues an item at most once, so the
    // index needs no check.
    ItemInstance* failed[kBagSlots + kExtraBagSlots];
    int failedCount = 0;
    int limited = 0;
    // 1 when the item is one of the first three limited ones, or not limited.
    auto countsAsCarried = [&limited](const ItemTemplate& t) {
        return !(t.flags() & kTplFlagCarriedLimited) || ++limited <= kCarriedLimitedItems;
    };
    auto carry = [&](ItemInstance& item) {
        const ItemTemplate* t = getItemTemplate(item, 0);
        if (!t || !(t->flags() & kTplFlagCarriedBonus) || !countsAsCarried(*t)) return;
        // The maximum and the server flag are taken before the wear test, so an item the hero
        // cannot wear still counts for them.
        if (t->u16(kTplCarriedBonusWord) > m_carriedBonusMax) m_carriedBonusMax = t->u16(kTplCarriedBonusWord);
        if (t->flags2() & (1u << 12)) m_serverFlags |= 2u;
        if (isTemplateFlag27Item(item)) {
            if (item.count() & 4) m_stateBits |= 1;
            if (item.count() & 2) m_stateBits |= 2;
        } else if (!applyItemBonus(0xffff, &item)) {
            // Position 0xffff matches no worn position, so the item is judged by canEquip even
            // while a comparison is running.
            failed[failedCount++] = &item;
        }
    };
    for (int i = 0; i < usableBagSlotCount(); ++i) carry(m_bag[i]);
    for (int i = 0; i < usableExtraBagRowCount(); ++i) carry(m_extraBag[i]);
    // Another pass runs only if the last one applied something, so the queue shrinks each time and
    // the loop must end.
    for (int applied = 1; applied && failedCount;) {
        applied = 0;
        limited = 0;
        int kept = 0;
        for (int i = 0; i < failedCount; ++i) {
            const ItemTemplate* t = getItemTemplate(*failed[i], 0);
            if (t && countsAsCarried(*t) && applyItemBonus(0xffff, failed[i])) applied = 1;
            else failed[kept++] = failed[i];
        }
        failedCount = kept;
    }
    // Folded in after the last retry, so m_levelAllowanceAdd does not help a carried item through
    // the level test in this call.
    m_levelAllowance = static_cast<uint16_t>(m_levelAllowance + m_levelAllowanceAdd);
}
