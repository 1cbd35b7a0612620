/*
 * Small helpers behind the hero's action requests: they read the frame counter, the leash and a
 * skill record's flags, or pass line tests, stops and attacks on to the field, the hero and the
 * agent.
 */
#include "client/hero/hero_actions_steps.h"

#include "client/field/field_map.h"
#include "client/net/agent.h"
#include "client/state/game_mode_state.h"

namespace heroact {

uint32_t now() { return static_cast<uint32_t>(s_frameCounter); }

bool leashed(const CHero& hero) { return hero.m_leashActorId != 0xffff; }

uint8_t targeting(const SkillRecord& record) { return record.b[64]; }

bool freeUse(const SkillRecord& record) { return (record.u32(208) & kSkillFreeUse) != 0; }

bool usableCode(int code, const SkillRecord* record) {
    // A null record is accepted, but then code 14 fails and only code 0 passes.
    return code == 0 || (code == 14 && record && freeUse(*record));
}

bool lineBlocked(const cACTOR& from, int x, int y) { return s_field.isLineBlocked(from.m_iX, from.m_iY, x, y) != 0; }

void stopWalking(CHero& hero, int value) {
    if (hero.m_moveFlag) hero.stopMove(value);
}

int sendAttack(const CHero& hero, int target, int slot) {
    // The slot goes out as one byte, so only slots below 256 arrive unchanged.
    return s_agent.sendAttackTarget(static_cast<uint16_t>(target), static_cast<uint8_t>(slot),
                                    static_cast<uint8_t>(hero.m_abilities[0]), static_cast<uint8_t>(hero.m_abilities[2]));
}

}  // namespace heroact
