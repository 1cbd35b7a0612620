/*
 * Connects the field code to the effect runtime through a table of callable entries. Effect types
 * are registered first, then the table's entries are pointed at s_skillManager, and two further
 * installers run last. Most entries only forward their arguments and result; the slot queries also
 * turn an empty slot into a plain value.
 */
#include "client/effects/effect_hooks_install.h"

#include "client/effects/cast_actions.h"
#include "client/effects/skill_manager.h"
#include "client/field/skill_effect_hooks.h"

void installSkillEffectHooks() {
    installSkillEffectTypes();
    // A reference, so each assignment below lands in the shared table and not in a copy.
    SkillEffectHooks& h = s_skillEffectHooks;
    h.castSkill = [](cACTOR* o, cACTOR* t, const SkillRef& s, uint16_t v) {
        return s_skillManager.castSkill(o, t, s, v);
    };
    h.createEffect = [](cACTOR* o, cACTOR* t, const SkillRef& s, uint16_t v) {
        return s_skillManager.createEffect(o, t, s, v);
    };
    h.createEffectAtPoint = [](cACTOR* o, int x, int y, const SkillRef& s, uint16_t v) {
        return s_skillManager.createEffectAtPoint(o, x, y, s, v);
    };
    h.createEffectWithValue = [](cACTOR* o, cACTOR* t, const SkillRef& s, uint16_t v) {
        return s_skillManager.createEffectWithValue(o, t, s, v);
    };
    h.createEffectWithValues = [](cACTOR* o, cACTOR* t, const SkillRef& s, uint16_t a, uint16_t b) {
        return s_skillManager.createEffectWithValues(o, t, s, a, b);
    };
    h.createEffectWithWords = [](cACTOR* o, cACTOR* t, const SkillRef& s, uint16_t a, uint16_t b) {
        return s_skillManager.createEffectWithWords(o, t, s, a, b);
    };
    // ids and n travel together, and the array is handed on as a bare pointer without a copy here.
    h.createEffectOnTargets = [](cACTOR* o, cACTOR* t, const SkillRef& s, uint16_t v, const uint16_t* ids, int n) {
        return s_skillManager.createEffectOnTargets(o, t, s, v, ids, n);
    };
    h.createPointEffectWithValues = [](cACTOR* o, int x, int y, const SkillRef& s, uint16_t a, uint16_t b) {
        return s_skillManager.createPointEffectWithValues(o, x, y, s, a, b);
    };
    h.createSelfAreaEffect = [](cACTOR* o, const SkillRef& s, uint16_t a, uint16_t b) {
        return s_skillManager.createSelfAreaEffect(o, s, a, b);
    };
    h.createEffect46 = [](cACTOR* o, int x, int y, const SkillRef& s) {
        return s_skillManager.createEffect46(o, x, y, s);
    };
    h.createSelfEffect = [](cACTOR* a, const SkillRef& s) { return s_skillManager.createSelfEffect(a, s); };
    h.createEffect39 = [](cACTOR* o, cACTOR* t, const HitEntry& hit, uint16_t id, uint16_t v) {
        return s_skillManager.createEffect39(o, t, hit, id, v);
    };
    h.createFallingEffect = [](cACTOR* a, const SkillRef& s, uint32_t x, uint32_t y, uint16_t c) {
        return s_skillManager.createFallingEffect(a, s, x, y, c);
    };
    h.launchHitEffect = [](cACTOR* o, cACTOR* t, int x, int y, const HitEntry* hit, const SkillRef& s) {
        return s_skillManager.launchHitEffect(o, t, x, y, hit, s);
    };
    // Nothing is returned, unlike the create entries above: the field gets no result for a series.
    h.createHitSeries = [](cACTOR* o, cACTOR* t, int64_t amount, int count, uint16_t step, uint16_t id,
                           int32_t percent) { s_skillManager.createHitSeries(o, t, amount, count, step, id, percent); };
    // Bound straight to a free function, with no step through the manager.
    h.fireChannelShot = fireChannelShot;
    h.removeEffect = [](int slot) { return s_skillManager.removeEffect(slot); };
    // Stopping goes to interruptEffect, a different path from removeEffect above, and gives no
    // result back.
    h.stopEffect = [](int slot) { s_skillManager.interruptEffect(slot); };
    h.endEffectsForActor = [](uint16_t id) { s_skillManager.endEffectsForActor(id); };
    h.endEffectsForRemovedActor = [](uint16_t id) { s_skillManager.endEffectsForRemovedActor(id); };
    // 0xffff means the slot holds no live effect.
    h.liveType = [](int slot) {
        const SkillEffect* e = s_skillManager.liveEffect(slot);
        return e ? static_cast<int>(e->m_type) : 0xffff;
    };
    // 0 is the answer both for an empty slot and for an effect without lift; use liveType to tell
    // them apart.
    h.liftOf = [](int slot) {
        const SkillEffect* e = s_skillManager.liveEffect(slot);
        return e ? static_cast<int>(e->m_liftY) : 0;
    };
    // Goes through the type dispatch, so types below 2 draw nothing, and an empty slot is passed
    // over.
    h.drawEffect = [](int slot) {
        if (SkillEffect* e = s_skillManager.liveEffect(slot)) drawSkillEffect(*e);
    };
    // The result can be null, which the entries above test for and callers of this one must test
    // themselves.
    h.liveEffect = [](int slot) { return s_skillManager.liveEffect(slot); };
    // Takes the effect itself instead of a slot, so the caller must already hold a live one.
    h.skillOf = [](const SkillEffect& e) { return e.m_skill.id; };
    h.createMarkerEffect = [](cACTOR* o, int x, int y, const SkillRef& s) {
        return s_skillManager.createMarkerEffect(o, x, y, s);
    };
    // These run after the assignments above, so an entry they also set would replace the one made
    // here.
    installMultiHitHooks();
    installAreaEffectHooks();
}
