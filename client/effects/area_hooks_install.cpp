/*
 * Fills the hook table through which field code reaches running skill effects without knowing
 * their types. Calls arrive either with a slot or with a caster and skill id, and each lookup is
 * made afresh, so no effect pointer is kept between calls. Most hooks then check the type number
 * before acting, since the functions behind them read m_data by that type's own layout. The table
 * has to be filled before field code relies on it.
 */
#include "client/effects/area_effects.h"
#include "client/effects/effect_hooks_install.h"
#include "client/effects/skill_manager.h"
#include "client/effects/timed_aura.h"
#include "client/effects/wall_effects.h"
#include "client/field/skill_effect_hooks.h"

namespace {

// Null for an empty slot and also for a slot now held by another type, so a slot number kept too
// long does not get a different effect's words changed.
SkillEffect* liveOfType(int slot, int type) {
    SkillEffect* e = s_skillManager.liveEffect(slot);
    return e && e->m_type == type ? e : nullptr;
}

// The server names a running effect by its caster and skill.
SkillEffect* runningEffect(uint16_t actorId, uint16_t skillId) { return s_skillManager.findEffect(skillId, actorId); }

}  // namespace

void installAreaEffectHooks() {
    SkillEffectHooks& h = s_skillEffectHooks;
    h.setKeyedEffect = [](uint16_t id, int x0, int y0, int x1, int y1) {
        return s_skillManager.setKeyedEffect(id, x0, y0, x1, y1);
    };
    h.setKeyedEffectCells = [](uint16_t id, int x0, int y0, int x1, int y1) {
        return s_skillManager.setKeyedEffectCells(id, x0, y0, x1, y1);
    };
    h.removeKeyedEffect = [](uint16_t id, int x0, int y0, int x1, int y1) {
        return s_skillManager.removeKeyedEffect(id, x0, y0, x1, y1);
    };
    h.wanderEffect = [](uint16_t actorId, uint16_t skillId, uint16_t row, uint16_t length) {
        SkillEffect* e = runningEffect(actorId, skillId);
        // The type test matters because the same caster and skill may be running an effect that
        // lays out its words differently.
        if (e && e->m_type == 55) setUpWander(*e, row, length);
    };
    // The strike is the wandering area's; any other effect the server calls this way ends.
    h.strikeEffect = [](uint16_t actorId, uint16_t skillId) {
        SkillEffect* e = runningEffect(actorId, skillId);
        if (!e) return;
        if (e->m_type == 55)
            strikeWanderingArea(*e);
        else
            s_skillManager.removeEffect(e->m_slot);
    };
    h.activateChain = [](uint16_t actorId, uint16_t skillId, const uint16_t* ids, int count) {
        SkillEffect* e = runningEffect(actorId, skillId);
        if (e && e->m_type == 53) activateSpriteChain(*e, ids, count);
    };
    h.keepsOwnerAction = [](int slot) {
        SkillEffect* e = liveOfType(slot, 55);
        // 0 lets the owner's action end normally when the slot holds no wandering area.
        return e ? wanderKeepsOwnerAction(*e) : 0;
    };
    h.breakCarried = [](int slot) { breakIcyStalagmite(s_skillManager.liveEffect(slot)); };
    h.sinkCarried = [](int slot) { sinkIcyStalagmite(liveOfType(slot, 70)); };
    h.markEndedByServer = [](int slot) {
        // Only a word is set here; the effect is not removed by this call.
        if (SkillEffect* e = liveOfType(slot, 70)) e->setDataWord(stalagmite_words::refresh, 1);
    };
    h.raiseCarried = [](int slot) {
        SkillEffect* e = liveOfType(slot, 70);
        // The phase moves to holding only when the raise reports nonzero; otherwise it is left as
        // it was.
        if (raiseIcyStalagmite(e)) e->setDataWord(stalagmite_words::phase, stalagmite_words::holding);
    };
    // The actor draws what it carries: the stalagmite through its own put, anything else
    // through the effect's draw.
    h.drawEffect = [](int slot) {
        SkillEffect* e = s_skillManager.liveEffect(slot);
        if (!e) return;
        if (e->m_type == 70)
            putIcyStalagmite(e);
        else
            drawSkillEffect(*e);
    };
}
