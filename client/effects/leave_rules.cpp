// Which effects end when one of their actors leaves, is removed, or stops its action. Kept as
// lists of types so that each rule reads as one table.
#include <algorithm>
#include <initializer_list>

#include "client/effects/area_effects.h"
#include "client/effects/skill_effect.h"

namespace {

bool isOneOf(int type, std::initializer_list<int> types) {
    return std::find(types.begin(), types.end(), type) != types.end();
}

// Type 39 follows its partner: it ends unless its first word still holds it.
int partnerLeaves(SkillEffect& effect) {
    if (effect.dataWord(0) != 0) return 0;
    if (effect.m_owner) {
        // Only an effect that is about to end touches its owner: both cast target words are
        // overwritten here, while an effect still held by word 0 has already returned with them
        // unchanged.
        effect.m_owner->m_castTarget[0] = 0xFFFF;
        effect.m_owner->m_castTarget[1] = 0;
    }
    return 1;
}

}  // namespace

// Returns 1 when the effect ends with its owner and 0 when it goes on. A type found in no table
// ends, so a type meant to outlive its owner has to be listed here.
int mayEndOnOwnerLeave(SkillEffect& effect) {
    const int type = effect.m_type;
    if (isOneOf(type, {21, 24, 26, 29, 31, 32, 37, 41, 46, 50, 53, 54, 55, 56, 87, 95, 97})) {
        if (effect.inCastPhase()) return 1;
        // Past its cast the effect carries on alone, so the pointer is dropped and later updates
        // of these types meet a null m_owner.
        effect.m_owner = nullptr;
        return 0;
    }
    if (type == 35) return effect.inCastPhase() ? 1 : 0;
    if (type == 39) return partnerLeaves(effect);
    return 1;
}

int mayEndOnTargetLeave(SkillEffect& effect) {
    const int type = effect.m_type;
    if (type == 5) {
        effect.m_target = nullptr;
        effect.setDataWord(2, static_cast<uint16_t>(effect.dataWord(3) - 1));
        return 0;
    }
    // These go on with m_target left as it was, while the survivors in the longer table further
    // down have it cleared.
    if (isOneOf(type, {4, 7, 9, 13, 17, 19, 27, 34, 40, 45, 48, 49, 51, 53, 54, 55, 57, 87, 91, 94, 95, 96, 97}))
        return 0;
    if (type == 28) {
        if (effect.dataWord(3) == 0) effect.setDataWord(3, 1);
        return 0;
    }
    if (type == 20) {
        if (effect.dataWord(2) == 2) return 0;
        if (effect.m_owner) effect.m_owner->stopAction(1);
        return 1;
    }
    if (type == 39) return partnerLeaves(effect);
    if (isOneOf(type, {6, 8, 11, 12, 16, 26, 29, 31, 32, 35, 36, 46, 56, 62, 67, 80, 102})) {
        effect.m_target = nullptr;
        return 0;
    }
    if (isOneOf(type, {21, 23, 24, 37, 41, 50})) return effect.inCastPhase() ? 1 : 0;
    return 1;
}

// Removal is stricter than leaving: types 4, 5, 17 and 28, for example, outlive a target that
// leaves but end here, and type 20 loses its exemption for word 2 being 2. Survivors have m_target
// cleared.
int mayEndOnTargetRemoved(SkillEffect& effect) {
    const int type = effect.m_type;
    if (type == 39) return partnerLeaves(effect);
    if (type == 28) {
        if (effect.dataWord(3) == 0) effect.setDataWord(3, 1);
        return 1;
    }
    if (type == 20) {
        if (effect.m_owner) effect.m_owner->stopAction(1);
        return 1;
    }
    if (isOneOf(type, {21, 23, 24, 29, 37, 41, 50, 95, 97})) {
        if (effect.inCastPhase()) return 1;
        effect.m_target = nullptr;
        return 0;
    }
    if (isOneOf(type, {6, 7, 8, 9, 11, 12, 13, 16, 19, 26, 31, 32, 36, 45, 46, 48, 49, 51, 53, 54, 55, 56, 57, 62,
                       67, 80, 87, 94, 96, 102})) {
        effect.m_target = nullptr;
        return 0;
    }
    return 1;
}

// Only answers the question; unlike the leave rules it changes nothing in the effect.
int mayInterrupt(const SkillEffect& effect) {
    const int type = effect.m_type;
    if (isOneOf(type, {21, 23, 24, 26, 28, 29, 32, 35, 36, 37, 46, 50, 80})) return effect.inCastPhase() ? 1 : 0;
    if (type == 31) return effect.inCastPhase() && effect.dataWord(area_words::sized) != 1 ? 1 : 0;
    if (type == 20) return effect.dataWord(2) == 2 ? 0 : 1;
    // For type 17 a non-zero m_angle marks the form that only plays a cast, and that form alone
    // can be interrupted.
    if (type == 17 || type == 91) return effect.m_angle != 0 ? 1 : 0;
    if (isOneOf(type, {7, 8, 9, 12, 16, 19, 39, 40, 41, 44, 45, 48, 49, 53, 54, 55, 56, 67, 81, 87, 93, 95, 97}))
        return 0;
    return 1;
}
