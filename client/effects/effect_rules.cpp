// The rules around every start and end, the same for all effect types.
#include <algorithm>
#include <cstring>

#include "client/effects/effect_math.h"
#include "client/effects/effect_record.h"
#include "client/effects/skill_effect.h"
#include "client/field/combat_effects.h"
#include "client/field/iso_geometry.h"
#include "client/state/config_record.h"
#include "client/state/hero.h"
#include "engine/sound/sound_fx.h"

namespace {

constexpr int32_t kHpFloor = 100;  // 1 HP in hundredths

void playCastSound(const SkillEffect& effect) {
    const cACTOR* player = s_pPlayerActor;
    if (player) {
        const int64_t reach = static_cast<int64_t>(s_screenWidth) * s_screenWidth;
        if (getStraightDistanceSq(player->m_iX, player->m_iY, effect.m_owner->m_iX, effect.m_owner->m_iY) > reach)
            return;
    }
    s_soundFx.PlayKind0(effect.m_record->b + kSkillSoundBlock);
}

// The cost of a cast never kills: the server alone decides a death.
void loseOwnHP(cACTOR& owner, int64_t amount, const SkillRef& skill) {
    owner.takeDamage(static_cast<int32_t>(std::clamp<int64_t>(amount, INT32_MIN, INT32_MAX)), 1, &skill);
    owner.setHP(std::max(owner.m_iHP, kHpFloor));
}

}  // namespace

void attachSkillEffect(SkillEffect& effect) {
    if (effect.m_owner) effect.m_owner->beginSkillCast(effect.m_skill);
    // The target has nothing to record about an effect aimed at it.
}

int startSkillEffect(SkillEffect& effect, int force) {
    cACTOR* owner = effect.m_owner;
    if (effect.m_type != 40) {
        if (!owner || (!force && owner->isDead())) {
            effect.m_slot = kFreeEffectSlot;
            return 0;
        }
    }
    const SkillEffectType* type = findSkillEffectType(effect.m_type);
    if (!type || !type->start || type->start(effect) != 0) {
        effect.m_slot = kFreeEffectSlot;
        return 0;
    }
    if (force == 1) return 1;
    const SkillRecord* record = effect.m_record;
    if (effect.m_type != 39 && effect.m_type != 40 && owner) {
        attachSkillEffect(effect);
        if (record) {
            playCastSound(effect);
            // The cast flag is the actor's hold flag: a held action plays once and ends.
            owner->m_bActionHeld = static_cast<int32_t>((castFlags(*record) >> 1) & 1);
        }
    }
    if (!owner || !record) return 1;
    if (const uint16_t cost = hpCostPercent(*record))
        loseOwnHP(*owner, static_cast<int64_t>(cost) * owner->m_iMaxHP / 10000, effect.m_skill);
    if (const uint16_t recoil = recoilPercent(*record); recoil && (effect.m_hitInfo.flags & kHitLanded))
        loseOwnHP(*owner, mulDivSaturated(effect.m_hitInfo.second, recoil, 10000), effect.m_skill);
    return 1;
}

void resetSkillEffect(SkillEffect& effect) {
    cACTOR* owner = effect.m_owner;
    const SkillRecord* record = effect.m_record;
    if (owner && record) {
        const uint16_t type = record->effectType();
        if (owner->m_wPendingHit == effect.m_slot) owner->m_wPendingHit = 0xFFFF;
        if (type == 70 && effect.dataWord(1) == 0) owner->m_wSkillSlot = 0xFFFF;
        if (ownerFlags(*record) & 0x20) owner->m_wOffHandHidden = 0;
        // The whirl's move kind: left set, the actor would loop its action for good.
        if (type == 5 && owner->m_wMoveKind == 1) owner->m_wMoveKind = 0;
        if (type == 13 || type == 19) owner->endSkillMove();
        // A type-49 effect keeps the actor it moves by id in its second word.
        if (type == 49) {
            if (cACTOR* moved = getLiveActor(effect.dataWord(1))) moved->endSkillMove();
        }
        if (const uint32_t followUp = (aimFlags(*record) >> 5) & 0xF) owner->m_wFollowUpState = followUp;
    }
    if (effect.m_target && record && targetMark(*record) != 0xFFFF) effect.m_target->m_wMarkSprite = 0xFFFF;

    effect.m_slot = kFreeEffectSlot;
    effect.m_owner = effect.m_target = nullptr;
    effect.m_action = effect.m_direction = effect.m_frame = 0;
    effect.m_angle = 1;
    effect.m_liftY = 0;
    effect.m_subFrame = 0xFFFF;
    effect.m_hitInfo = HitEntry{0, 0, kHitNoResult, 0};
    effect.m_targets.clear();
    std::memset(effect.m_data, 0xFF, sizeof effect.m_data);
    effect.m_tail = 0;
}
