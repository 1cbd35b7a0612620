// The actor's own skill cast: an effect in a slot, or for the skills that are only a cast,
// the caster's action alone.
#include "client/effects/effect_record.h"
#include "client/effects/skill_manager.h"
#include "client/field/combat_effects.h"
#include "engine/sound/sound_fx.h"

namespace {

uint16_t castWithoutEffect(cACTOR& owner, cACTOR* target, const SkillRef& skill, const SkillRecord& record) {
    const cACTOR& aim = target ? *target : owner;
    const uint16_t type = record.effectType();
    owner.startAction(aim.m_iX, aim.m_iY, castAction(record), 0xFFFF);
    owner.m_bActionHeld = 1;
    if (type == 0) {
        s_soundFx.PlayKind0(record.b + kSkillSoundBlock);
        owner.beginSkillCast(skill);
    } else {
        owner.m_bHitsDone = 0;
        owner.m_bHitCursor = 0;
        owner.beginSkillCast(skill);
        s_soundFx.PlayKind0(record.b + kSkillSoundBlock);
    }
    owner.m_bHitFlagCopy = (ownerFlags(record) >> 2) & 1;
    if (type == 0) return cSkillManager::kCastOnly0;
    return type == 1 ? cSkillManager::kCastOnly1 : cSkillManager::kCastOnly3;
}

}  // namespace

IntPoint liftedPoint(const cACTOR& actor) { return {actor.m_iX, actor.m_iY - actor.getLiftHeight(1)}; }

uint16_t cSkillManager::castSkill(cACTOR* owner, cACTOR* target, const SkillRef& skill, uint16_t value) {
    // A cast of a skill the table does not define has nothing to play; refuse it rather than
    // read a record that is not there.
    const SkillRecord* record = skill.getRecord();
    if (!owner || !record) return 0xFFFF;
    const uint16_t type = record->effectType();
    if (type == 0 || type == 1 || type == 3) return castWithoutEffect(*owner, target, skill, *record);

    EffectPlacement place;
    place.owner = owner;
    place.target = target;
    place.skill = skill;
    place.type = type;
    place.record = record;
    const IntPoint from = liftedPoint(*owner);
    place.posX = from.x;
    place.posY = from.y;
    if (target) {
        const IntPoint to = liftedPoint(*target);
        place.targetX = to.x;
        place.targetY = target == owner ? target->m_iY : to.y;
    } else {
        place.targetX = from.x;
        place.targetY = from.y;
    }
    SkillEffect* effect = fillSlot(place, type == 51);
    if (!effect) return 0xFFFF;
    effect->m_param = value;
    if (!startSkillEffect(*effect, 0)) return 0xFFFF;
    return numberSlot(*effect);
}
