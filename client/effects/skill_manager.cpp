#include "client/effects/skill_manager.h"

#include <cstring>

#include "client/effects/movement_attacks.h"
#include "client/effects/wall_effects.h"

cSkillManager s_skillManager;

cSkillManager::cSkillManager() {
    for (SkillEffect& effect : m_effects) {
        effect.m_skill = SkillRef{0xFFFF, 0};
        effect.m_record = nullptr;
        effect.m_type = 0;
        effect.m_originX = effect.m_originY = effect.m_targetX = effect.m_targetY = 0;
        effect.m_posX = effect.m_posY = effect.m_auxX = effect.m_auxY = 0;
        effect.m_frameCount = effect.m_frameSpeed = 0;
        effect.m_bestDistSq = 0;
        effect.m_heading = 0;
        effect.m_param = 0xFFFF;
        effect.m_targetLiftY = 0;
        resetSkillEffect(effect);
    }
}

SkillEffect* cSkillManager::liveEffect(int index) {
    SkillEffect* effect = slot(index);
    return effect && effect->isLive() ? effect : nullptr;
}

SkillEffect* cSkillManager::findEffect(uint16_t skillId, uint16_t actorId) {
    int seen = 0;
    for (int i = 0; i < kSkillEffectSlots && seen < m_liveCount; ++i) {
        SkillEffect& effect = m_effects[i];
        if (!effect.isLive()) continue;
        ++seen;
        if (effect.m_owner && effect.m_owner->m_wId == actorId && effect.m_record &&
            effect.m_record->u16(0) == skillId)
            return &effect;
    }
    return nullptr;
}

void cSkillManager::endSlot(SkillEffect& effect) {
    resetSkillEffect(effect);
    --m_liveCount;
}

int cSkillManager::removeEffect(int index) {
    if (index < 0 || index >= kSkillEffectSlots) return 0;
    if (index < m_freeHint) m_freeHint = index;
    if (!m_effects[index].isLive()) return 0;
    // A wall that ends for any reason other than the map reset gives its cells back.
    if (m_effects[index].m_type == 54) clearWall(m_effects[index]);
    endSlot(m_effects[index]);
    return 1;
}

void cSkillManager::interruptEffect(int index) {
    if (index < 0 || index >= kSkillEffectSlots) return;
    if (!mayInterrupt(m_effects[index])) return;
    if (index < m_freeHint) m_freeHint = index;
    if (m_effects[index].isLive()) endSlot(m_effects[index]);
}

template <typename Rule>
int cSkillManager::endEffectsWith(uint16_t actorId, Rule targetRule) {
    int seen = 0, kept = 0;
    const int live = m_liveCount;
    for (int i = 0; i < kSkillEffectSlots && seen < live; ++i) {
        SkillEffect& effect = m_effects[i];
        if (!effect.isLive()) continue;
        ++seen;
        const bool ownerLeft = effect.m_owner && effect.m_owner->m_wId == actorId && mayEndOnOwnerLeave(effect);
        // The owner rule may have ended the link to an effect that keeps running; the target
        // rule still sees its own link.
        const bool targetLeft =
            !ownerLeft && effect.m_target && effect.m_target->m_wId == actorId && targetRule(effect);
        if (ownerLeft || targetLeft) {
            removeEffect(i);
        } else {
            ++kept;
        }
    }
    return kept;
}

int cSkillManager::endEffectsForActor(uint16_t actorId) { return endEffectsWith(actorId, mayEndOnTargetLeave); }

int cSkillManager::endEffectsForRemovedActor(uint16_t actorId) {
    return endEffectsWith(actorId, mayEndOnTargetRemoved);
}

void cSkillManager::clearAll() {
    for (SkillEffect& effect : m_effects) resetSkillEffect(effect);
    m_liveCount = 0;
    m_freeHint = 0;
    // The whirls' shared return point goes with the whirls.
    s_whirlReturnX = s_whirlReturnY = 0;
}

SkillEffect* cSkillManager::takeSlot(int selfSlot) {
    if (m_liveCount >= kSkillEffectSlots) return nullptr;
    if (selfSlot) {
        // The self slot is fixed: a live occupant ends first, so the count stays exact.
        SkillEffect& effect = m_effects[kSelfEffectSlot];
        if (effect.isLive()) removeEffect(kSelfEffectSlot);
        return &effect;
    }
    if (m_freeHint >= kSkillEffectSlots) return nullptr;
    return &m_effects[m_freeHint];
}

SkillEffect* cSkillManager::fillSlot(const EffectPlacement& place, int selfSlot) {
    SkillEffect* effect = takeSlot(selfSlot);
    if (!effect) return nullptr;
    effect->m_skill = place.skill;
    effect->m_type = place.type;
    effect->m_owner = place.owner;
    effect->m_target = place.target;
    effect->m_posX = place.posX;
    effect->m_posY = place.posY;
    if (place.setsTargetPoint) {
        effect->m_targetX = place.targetX;
        effect->m_targetY = place.targetY;
    }
    effect->m_record = place.record;
    return effect;
}

uint16_t cSkillManager::numberSlot(SkillEffect& effect) {
    const int index = static_cast<int>(&effect - m_effects);
    effect.m_slot = static_cast<uint16_t>(index);
    // Every slot below the hint is live, so the search may start at the hint itself: that
    // finds the lowest free slot also after a self slot was taken and after a start ended
    // another effect (which lowered the hint). With no free slot the hint goes past the
    // table: left on a live slot, a later removal above it would not lower it, and the next
    // effect would overwrite a live one.
    int next = m_freeHint;
    while (next < kSkillEffectSlots && m_effects[next].isLive()) ++next;
    m_freeHint = next;
    ++m_liveCount;
    return static_cast<uint16_t>(index);
}

void cSkillManager::updateAll() {
    int running = 0;
    for (int i = 0; i < kSkillEffectSlots && running < m_liveCount; ++i) {
        SkillEffect& effect = m_effects[i];
        if (!effect.isLive()) continue;
        // An update may end its own slot (its owner stopped); that slot no longer runs.
        if (updateSkillEffect(effect) == 0 && effect.isLive()) {
            ++running;
            continue;
        }
        if (i < m_freeHint) m_freeHint = i;
        if (effect.isLive()) endSlot(effect);
    }
}

void cSkillManager::drawAll() {
    int drawn = 0;
    for (int i = 0; i < kSkillEffectSlots && drawn < m_liveCount; ++i) {
        if (!m_effects[i].isLive()) continue;
        ++drawn;
        drawSkillEffect(m_effects[i]);
    }
}

void cSkillManager::drawAllUnder() {
    int drawn = 0;
    for (int i = 0; i < kSkillEffectSlots && drawn < m_liveCount; ++i) {
        if (!m_effects[i].isLive()) continue;
        ++drawn;
        drawSkillEffectUnder(m_effects[i]);
    }
}

void resetSkillManager() { s_skillManager.clearAll(); }
