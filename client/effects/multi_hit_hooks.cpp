// The field's multi-hit casts and hit-result decoders reach the creating calls through its
// hook table; these entries turn its plain arguments into the manager's.
#include <algorithm>

#include "client/effects/effect_hooks_install.h"
#include "client/effects/skill_manager.h"
#include "client/effects/strike_series.h"
#include "client/field/skill_effect_hooks.h"

namespace {

// Fills the field's hook table with entries that pass through the global skill manager. Those
// taking id lists with pulses and totals first pack them into an EffectTargetList; the rest
// forward their arguments as they come. Creation and record handling are separate steps:
// handOverRecords looks up an effect by its slot, so that effect must already be live.
constexpr int kPulledActorType = 49;

// The list keeps the caller's id pointer without copying, so the array must outlive the creating
// call. The words are the pulse count followed by four totals; null leaves the list's defaults.
EffectTargetList targetList(const uint16_t* ids, int count, const uint16_t* pulsesAndTotals) {
    EffectTargetList list;
    list.ids = ids;
    list.count = count;
    if (pulsesAndTotals) {
        list.pulses = pulsesAndTotals[0];
        for (int i = 0; i < 4; ++i) list.totals[i] = pulsesAndTotals[1 + i];
    }
    return list;
}

// Returns 0 and leaves toward untouched when the slot holds no live effect. Otherwise toward gets
// the target's present position, or the effect's stored target point when it has no target.
int handOverRecords(int slot, const uint8_t* records, int count, IntPoint* toward) {
    SkillEffect* e = s_skillManager.liveEffect(slot);
    if (!e) return 0;
    // The pulled actor is the one effect that walks a result's records.
    if (e->m_type == kPulledActorType) setUpPulledActor(*e, records, std::max(count, 0));
    if (toward)
        *toward = e->m_target ? IntPoint{e->m_target->m_iX, e->m_target->m_iY} : IntPoint{e->m_targetX, e->m_targetY};
    return 1;
}

}  // namespace

void installMultiHitHooks() {
    SkillEffectHooks& h = s_skillEffectHooks;
    h.createPulseEffect = [](cACTOR* o, cACTOR* t, const SkillRef& s, uint16_t v, const uint16_t* ids, int n,
                             const uint16_t* totals) {
        return s_skillManager.createPulseEffect(o, t, s, v, targetList(ids, n, totals));
    };
    h.createPhantomStrike = [](cACTOR* o, cACTOR* t, const SkillRef& s, uint16_t v, const uint16_t* ids, int n,
                               const uint16_t* totals) {
        return s_skillManager.createPhantomStrike(o, t, s, v, targetList(ids, n, totals));
    };
    h.createEffectWithData = [](cACTOR* o, const SkillRef& s, const uint8_t* data, uint16_t v) {
        return s_skillManager.createEffectWithData(o, s, data, v);
    };
    h.createEffectWithDataAtFeet = [](cACTOR* o, const SkillRef& s, const uint8_t* data, uint16_t v) {
        return s_skillManager.createEffectWithDataAtFeet(o, s, data, v);
    };
    h.handOverRecords = handOverRecords;
    h.createEffectOnTargetsAtFeet = [](cACTOR* o, cACTOR* t, const SkillRef& s, const uint16_t* ids, int n) {
        return s_skillManager.createEffectOnTargetsAtFeet(o, t, s, ids, n);
    };
}
