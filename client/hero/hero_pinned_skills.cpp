// The four skills pinned for the hero's current form, as the server's answers set them.
#include <cstring>

#include "client/data/skill_table.h"
#include "client/net/agent.h"
#include "client/net/packet.h"
#include "client/state/hero.h"

static_assert(kPinnedSkillsPerForm == 4, "the server sends four pinned slots");

// Every reader indexes the 52 skill slots with a pinned entry, so a slot number the server
// sends beyond them is not stored.
void CHero::togglePinnedSkill(uint16_t slot, uint16_t pin) {
    if (slot >= kHeroSkillSlots) return;
    uint16_t* pins = m_userData.m_wPinnedSkills[form()];
    if (pin) {
        // The first free entry takes the slot. With none free, entry 0 is overwritten: pinning 7
        // into {5, 9, 1, 2} gives {7, 9, 1, 2}.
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
    // Replaces all four entries at once. A byte of 0xff is beyond the skill slots and so becomes
    // the empty mark 0xffff.
    for (int i = 0; i < kPinnedSkillsPerForm; ++i) pins[i] = bytes[i] < kHeroSkillSlots ? bytes[i] : 0xffff;
}

int CHero::isPinnedSkill(uint16_t slot) const {
    // Without this test, 0xffff would match an empty entry and count as pinned.
    if (slot >= kHeroSkillSlots) return 0;
    for (uint16_t pin : m_userData.m_wPinnedSkills[form()])
        if (pin == slot) return 1;
    return 0;
}

void CHero::clearPinnedSkills() {
    for (uint16_t& pin : m_userData.m_wPinnedSkills[form()]) pin = 0xffff;
}

// Sends the usable pins of the current form packed to the front, then empties the list: {3,
// 0xffff, 8, 0xffff} goes out as 3, 8 and four bytes of 0xff.
void CHero::sendPinnedSkills() {
    uint16_t* pins = m_userData.m_wPinnedSkills[form()];
    uint8_t frame[12];
    writePacketHead(frame, sizeof(frame), 0x1044);
    std::memset(frame + 6, 0xff, 6);
    int count = 0;
    for (int i = 0; i < kPinnedSkillsPerForm; ++i) {
        if (pins[i] == 0xffff) continue;
        // The range test comes first because the pin indexes m_skills. A pin without a record, or
        // one that does not match m_job, is erased and not sent.
        const SkillRecord* r = pins[i] < kHeroSkillSlots ? getSkillRecord(m_skills[pins[i]].id) : nullptr;
        if (!r || !SkillRecord::matchesWeapon(*r, m_job)) {
            pins[i] = 0xffff;
            continue;
        }
        frame[6 + count++] = static_cast<uint8_t>(pins[i]);
    }
    // No packet goes out for an empty list; by now each entry is already 0xffff.
    if (count == 0) return;
    s_agent.sendRawPacket(frame);
    clearPinnedSkills();
}
