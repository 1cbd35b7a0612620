/*
 * Routes each effect's update and draw calls to the behaviour registered for its m_type.
 * Registration fills a table indexed by type, and the lookup answers null for a type out of range
 * or not registered, which the update and draw functions test before calling.
 */
#include <cstring>

#include "client/effects/skill_effect.h"
#include "engine/core/byte_order.h"

namespace {
SkillEffectType s_types[kSkillEffectTypeCount];
bool s_registered[kSkillEffectTypeCount];
}  // namespace

uint16_t SkillEffect::dataWord(int i) const { return readU16LE(m_data + 2 * i); }
void SkillEffect::setDataWord(int i, uint16_t value) { writeU16LE(m_data + 2 * i, value); }
// The index still counts 16-bit words: dataU32(3) covers bytes 6 to 9, the same as dataWord(3) and
// dataWord(4).
uint32_t SkillEffect::dataU32(int i) const { return readU32LE(m_data + 2 * i); }
void SkillEffect::setDataU32(int i, uint32_t value) { writeU32LE(m_data + 2 * i, value); }

void registerSkillEffectType(int type, const SkillEffectType& behaviour) {
    if (type < 0 || type >= kSkillEffectTypeCount) return;
    s_types[type] = behaviour;
    s_registered[type] = true;
}

const SkillEffectType* findSkillEffectType(int type) {
    if (type < 0 || type >= kSkillEffectTypeCount || !s_registered[type]) return nullptr;
    return &s_types[type];
}

void resetSkillEffectTypes() {
    for (int t = 0; t < kSkillEffectTypeCount; ++t) {
        s_types[t] = SkillEffectType{};
        s_registered[t] = false;
    }
}

int updateSkillEffect(SkillEffect& effect) {
    const SkillEffectType* type = findSkillEffectType(effect.m_type);
    // 1 is also what an update returns once its effect is over.
    if (!type || !type->update) return 1;
    return type->update(effect);
}

void drawSkillEffect(SkillEffect& effect) {
    // Types 0 and 1 are skipped here, but not in drawSkillEffectUnder.
    if (effect.m_type < 2) return;
    const SkillEffectType* type = findSkillEffectType(effect.m_type);
    if (type && type->draw) type->draw(effect);
}

void drawSkillEffectUnder(SkillEffect& effect) {
    const SkillEffectType* type = findSkillEffectType(effect.m_type);
    if (type && type->drawUnder) type->drawUnder(effect);
}
