// The four skills pinned for the hero's current form, as the server's answers set them.
#include "client/state/hero.h"

static_assert(kPinnedSkillsPerForm == 4, "the server sends four pinned slots");

void CHero::togglePinnedSkill(uint16_t slot, uint16_t pin) {
    uint16_t* pins = m_userData.m_wPinnedSkills[form()];
    if (pin) {
        int free = 0;
        while (free < kPinnedSkillsPerForm && pins[free] != 0xffff) ++free;
        pins[free < kPinnedSkillsPerForm ? free : 0] = slot;
        return;
    }
    for (int i = 0; i < kPinnedSkillsPerForm; ++i) {
        if (pins[i] != slot) continue;
        pins[i] = 0xffff;
        return;
    }
}

void CHero::setPinnedSkills(const uint8_t bytes[4]) {
    uint16_t* pins = m_userData.m_wPinnedSkills[form()];
    for (int i = 0; i < kPinnedSkillsPerForm; ++i) pins[i] = bytes[i] == 255 ? 0xffff : bytes[i];
}
