// A used item's consumable options on the hero: heals (at once or through the pending heal
// that recovery pays out), MP, cleanses, timed stat and group values, resets and
// transformations. HP and MP are hundredths; every sum is taken in 64 bits and held inside
// its field, so a large potion on a large maximum cannot wrap.
#include <algorithm>
#include <climits>

#include "client/field/actor.h"
#include "client/hero/equipment_bonuses.h"
#include "client/hero/hero.h"
#include "client/hero/item_use_results.h"

namespace {

constexpr uint16_t kHpPotionType = 35;
constexpr uint16_t kMpPotionType = 36;
constexpr int kPenaltyLevel = 20;

int32_t toField(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// One option of a used item, with what its rows need to know of the item.
struct UsedOption {
    int code;
    int64_t d;
    int64_t f;
    uint16_t type;     // equipment type of the template
    bool lowLevelRule; // template flag bit 25
};

class ConsumableApplier {
public:
    explicit ConsumableApplier(CHero& hero) : h_(hero) {}
    void apply(UsedOption o);

private:
    // Penalty A (5 per level above 20) or B (1 per level): d shrinks for strong heroes; 0 when
    // nothing is left of it.
    bool penalise(UsedOption& o, int perLevel) const {
        if (o.lowLevelRule && h_.m_level > kPenaltyLevel) o.d += int64_t{perLevel} * (kPenaltyLevel - int64_t{h_.m_level});
        return o.d > 0;
    }
    int64_t hpScaled(const UsedOption& o, int64_t v) const {
        return o.type == kHpPotionType ? v * CHero::kPotionPercent / 100 : v;
    }
    int64_t mpScaled(const UsedOption& o, int64_t v) const {
        return o.type == kMpPotionType ? v * CHero::kPotionPercent / 100 : v;
    }
    void addPendingHeal(int64_t v) { h_.m_pendingHeal = toField(h_.m_pendingHeal + v); }
    void addHp(int64_t v) { setPlayerHp(toField(std::min<int64_t>(h_.m_hp + v, h_.getMaxHP()))); }
    void addMp(int64_t v) { h_.m_mp = toField(std::min<int64_t>(h_.m_mp + v, h_.getMaxMP())); }
    void timedStat(int growth, int64_t value, int64_t seconds) {
        h_.m_modStats[growth].applyTimed(static_cast<int>(value), static_cast<int>(seconds), 0);
    }
    void raisePercent(TimedPair& group, int64_t value, int64_t seconds) {
        group.raiseSecond(static_cast<int>(value), static_cast<int>(seconds), 0);
    }
    void percentTimed(TimedPair& group, int64_t value, int64_t seconds) {
        group.applySecond(static_cast<int>(value), static_cast<int>(seconds), 0);
    }
    void revive(const UsedOption& o);
    bool applyHealth(UsedOption o);
    bool applyTimed(const UsedOption& o);
    bool applyOther(const UsedOption& o);

    CHero& h_;
};

bool ConsumableApplier::applyHealth(UsedOption o) {
    const int64_t maxHp = h_.getMaxHP(), maxMp = h_.getMaxMP();
    switch (o.code) {
    case 4: case 288:
        if (!penalise(o, 5)) return true;
        addPendingHeal(hpScaled(o, o.d * (o.code == 4 ? 100 : 10000)));
        return true;
    case 304: addPendingHeal(hpScaled(o, o.d * 10000)); return true;
    case 5: addPendingHeal(maxHp * hpScaled(o, o.d) / 100); return true;
    case 303: addHp(maxHp * hpScaled(o, o.d) / 100); return true;
    case 322: setPlayerHp(toField(std::max<int64_t>(h_.m_hp - int64_t{h_.m_hp} * o.d / 100, 100))); return true;
    case 6: case 289:
        if (!penalise(o, 1)) return true;
        addMp(mpScaled(o, o.d * 100));
        return true;
    case 7:
        if (o.d == 100) h_.m_mp = toField(maxMp);
        else addMp(maxMp * mpScaled(o, o.d) / 100);
        return true;
    case 8: {
        const int64_t a = mpScaled(o, o.d * 100);
        addPendingHeal(a);
        addMp(a);
        return true;
    }
    case 9: {
        const int64_t d = mpScaled(o, o.d);
        addPendingHeal(maxHp * d / 100);
        addMp(maxMp * d / 100);
        if (d >= 100) {
            h_.m_mp = toField(maxMp);
            h_.m_pendingHeal = toField(maxHp - h_.m_hp);
        }
        return true;
    }
    default: return false;
    }
}

bool ConsumableApplier::applyTimed(const UsedOption& o) {
    const int64_t d = o.d, f = o.f;
    if (o.code >= 18 && o.code <= 24) return timedStat(kStatRecordToGrowth[o.code - 18], d, f), true;
    if (o.code >= 141 && o.code <= 147) return timedStat(kStatRecordToGrowth[o.code - 141], d, f * 60), true;
    switch (o.code) {
    case 218: timedStat(kGrowLuck, d * 100, f * 60); return true;
    case 25: raisePercent(h_.m_attackGroup, f, d); return true;
    case 135: raisePercent(h_.m_attackGroup, f, d * 60); return true;
    case 153: raisePercent(h_.m_attackGroup, f * 10, d * 60); return true;
    case 344: raisePercent(h_.m_attackGroup, 2 * f + 10, (d + 5) * 60); return true;
    case 26: raisePercent(h_.m_defenseGroup, f, d); return true;
    case 136: raisePercent(h_.m_defenseGroup, f, d * 60); return true;
    case 154: raisePercent(h_.m_defenseGroup, f * 10, d * 60); return true;
    case 27: percentTimed(h_.m_hpGroup, f, d); return true;
    case 137: percentTimed(h_.m_hpGroup, f, d * 60); return true;
    case 28: percentTimed(h_.m_mpGroup, f, d); return true;
    case 138: percentTimed(h_.m_mpGroup, f, d * 60); return true;
    case 299:
        percentTimed(h_.m_hpGroup, f, d);
        percentTimed(h_.m_mpGroup, f, d);
        return true;
    case 29: h_.m_effectTime4 = static_cast<uint16_t>(d); return true;
    case 139: h_.m_effectTime4 = static_cast<uint16_t>(d * 60); return true;
    case 30: h_.m_noMpCost = static_cast<uint16_t>(d); return true;
    case 140: h_.m_noMpCost = static_cast<uint16_t>(d * 60); return true;
    default: return false;
    }
}

void ConsumableApplier::revive(const UsedOption& o) {
    // A living hero has nothing to rise from; the item is spent all the same.
    if (!s_pPlayerActor || !s_pPlayerActor->isDead()) return;
    s_pPlayerActor->revive();
    percentTimed(h_.m_hpGroup, o.f, o.d);
    setPlayerHp(h_.getMaxHP());
}

bool ConsumableApplier::applyOther(const UsedOption& o) {
    switch (o.code) {
    case 12: h_.cleansePercent(static_cast<int>(o.d)); return true;
    case 13: h_.cleansePercent(100); return true;
    case 14: h_.clearNegativeStats(); return true;
    case 15: h_.clearNegativeStates(); return true;
    case 16: h_.cleanseAll(); return true;
    case 17: h_.m_statusTimes[2] = 0; return true;
    case 151: revive(o); return true;
    case 130: h_.resetSkills(); return true;
    case 131: h_.resetStats(); return true;
    case 329: case 330: case 331:
        h_.transformByItem(o.code, static_cast<int>(o.d * 60), static_cast<int>(o.f));
        return true;
    case 342: h_.transformByItem(342, static_cast<int>((o.f + 1) * 60), static_cast<int>(o.d * 10)); return true;
    default:
        if (o.code >= 291 && o.code <= 297) return h_.resetOneStat(o.code - 291), true;
        return false;
    }
}

void ConsumableApplier::apply(UsedOption o) {
    if (applyHealth(o) || applyTimed(o)) return;
    applyOther(o);  // codes it does not know do nothing
}

}  // namespace

void CHero::applyConsumable(ItemInstance& item, int keepEmpty) {
    const ItemTemplate* t = usedItemTemplate(item);
    if (t) {
        // The options read the item as it is before its use is spent.
        const ItemInstance used = item;
        ConsumableApplier applier(*this);
        for (int i = 0; i < 4; ++i) {
            const uint16_t code = t->optionCode(i);
            if (code == 0xffff) break;
            applier.apply({code, optionValueAt(used, t->optionSlotA(i)), optionValueAt(used, t->optionSlotB(i)),
                           t->itemClass(), (t->flags() & kTplFlagLowLevelPotion) != 0});
        }
    }
    if (!t || !isKeptOnUse(*t)) spendOneUse(item, keepEmpty);
}
