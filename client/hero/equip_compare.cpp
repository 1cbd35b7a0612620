#include "client/hero/equip_compare.h"

#include <cstring>

#include "client/data/equip_slot.h"
#include "client/data/item_model.h"
#include "client/data/item_names_hero.h"
#include "client/data/text_table.h"
#include "client/field/actor.h"
#include "client/hero/equipment_bonuses.h"
#include "client/state/hero.h"

EquipCompareCache s_equipCompareCache;

void resetEquipCompare() {
    std::memset(s_equipCompareCache.keys, 0, sizeof s_equipCompareCache.keys);
    s_equipCompareCache.text.clear();
}

namespace {

constexpr int kRingPosition = 9, kLastRingIndex = 16;
constexpr int kSecondFormWeapon = 17;

// Values 0-4 are hundredths; they are compared in whole units.
void readValues(CHero& h, int32_t out[kCompareValues]) {
    out[0] = h.getMaxHP();
    out[1] = h.getMaxMP();
    out[2] = h.getAttackDamage(nullptr, 1);
    out[3] = h.getAttackDamage(nullptr, 0);
    out[4] = h.getDefense(0);
    out[5] = h.getStrength(0, 0);
    out[6] = h.getAgility(0, 0);
    out[7] = h.getHealth(0, 0);
    out[8] = h.getCharisma(0, 0);
    out[9] = h.getKnowledge(0, 0);
    out[10] = h.getWisdom(0, 0);
    out[11] = h.getLuck(0, 0);
}

bool isEmpty(const ItemInstance& item) { return item.templateIndex() == kNoItem; }

}  // namespace

int equipCompareTarget(uint16_t position, const uint8_t* emptyRings, int job) {
    if (position == 0xfffe || position == kNoEquipSlot) return -1;
    if (position == kRingPosition) {
        for (int i = kRingPosition; i <= kLastRingIndex; ++i)
            if (emptyRings[i - kRingPosition]) return i;
        return kRingPosition;
    }
    if (position == 0) return weaponIndexOfJob(job);
    return position;
}

const char* CHero::buildEquipCompare(const char* prefix, const ItemInstance& item) {
    EquipCompareCache& c = s_equipCompareCache;
    const ItemTemplate* t = getItemTemplate(item, 1);
    // The text starts with the item's description, which reads more of the hero than the
    // record sum holds (what is worn and carried, counters, waypoints) and a variant item's
    // name: the key holds the same digest as the description's own cache, so neither a kept
    // description nor a kept comparison outlives the state it was made from.
    const uint32_t keys[kCompareKeys] = {item.serial(), computeRecordSum(), getItemChecksum(item), t ? t->u32(0) : 0,
                                         itemTextStateDigest()};
    if (t && std::memcmp(keys, c.keys, sizeof keys) == 0 && c.text.length() > 0) return c.text.text();
    std::memcpy(c.keys, keys, sizeof keys);
    c.text.setText(prefix ? prefix : "");
    if (!t || !canEquip(&item, 0, 1)) return c.text.text();

    uint8_t emptyRings[kLastRingIndex - kRingPosition + 1];
    for (int i = kRingPosition; i <= kLastRingIndex; ++i) emptyRings[i - kRingPosition] = isEmpty(m_equip[i]);
    const int target = equipCompareTarget(getEquipSlotOfItemClass(t->itemClass()), emptyRings, m_job);
    if (target < 0) return c.text.text();

    int32_t before[kCompareValues], after[kCompareValues];
    // The item tried on is a look: the hero comes back whole afterwards, the comparison's
    // answers and HP included. Both sides are worked out by the same recompute, so the
    // difference is the item's alone.
    lookWithoutChange([&] {
        recomputeStats(0, 0, 1);
        readValues(*this, before);
        for (int p = 0; p < kWornPositions; ++p) {
            const ItemInstance& worn = m_equip[equipIndexOfPosition(p)];
            m_compareWearable[p] = static_cast<uint8_t>(canEquip(isEmpty(worn) ? nullptr : &worn, 0, 0) != 0);
        }
        m_compareMode = 1;
        m_compareWearable[target == kSecondFormWeapon ? 0 : target] = 1;
        m_equip[target] = item;
        recomputeStats(0, 0, 1);
        readValues(*this, after);
    });

    int written = 0;
    for (int k = 0; k < kCompareValues; ++k) {
        const int32_t diff = k < 5 ? after[k] / 100 - before[k] / 100 : after[k] - before[k];
        if (diff == 0) continue;
        if (written == 0) {
            const char* heading = messageText(kTextCompareHeading);
            c.text.appendf("\n<c:LTCYAN><%s><n>\n", heading ? heading : "");
            c.text.appendf("-");
        }
        if (written % 4 == 3) c.text.appendf("\n-");
        const char* label = messageText(kTextCompareFirstLabel + k);
        char amount[64];
        formatMessage(amount, sizeof amount, diff > 0 ? kTextCompareRise : kTextCompareFall, "d", diff);
        c.text.appendf(" %s %s", label ? label : "", amount);
        ++written;
    }
    return c.text.text();
}
