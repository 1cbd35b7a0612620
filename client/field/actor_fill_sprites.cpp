// What the fills start on the sprites around an actor: the mini-pets floating beside it and
// the transformation sprite over it.
#include <algorithm>

#include "client/data/skill_table.h"
#include "client/data/sprite_registry.h"
#include "client/field/actor.h"
#include "client/field/actor_set.h"

namespace {

constexpr int kMiniPetSpeed = 0, kMiniPetAction = 1, kMiniPetFrame = 2, kMiniPetFrames = 3, kMiniPetSubFrame = 4;

// Starts one side's mini-pet over on its first action, when its animation has one.
void restartMiniPet(cACTOR& a, int side, uint16_t kind) {
    if (kind >= kMiniPetNone) return;
    const cANM_BASE* anim = &s_miniPetAnims[kind];
    if (!hasActions(anim)) return;
    int32_t* pet = a.m_miniPetAnim[side];
    pet[kMiniPetSpeed] = getActionDelay(anim, 0);
    pet[kMiniPetAction] = 0;
    pet[kMiniPetFrame] = 0;
    pet[kMiniPetFrames] = getActionFrames(anim, 0);
    pet[kMiniPetSubFrame] = 0;
}

}  // namespace

void cACTOR::setMiniPets(uint16_t left, uint16_t right) {
    // A side that takes another pet shows it on its place beside the owner, where the arrival
    // sparkle stands, not where that side's last pet was left (or at the map's corner): its
    // point waits unplaced for the next float step. A pet that only changes sides floats over
    // from where it was.
    const IntPoint was[2] = {m_miniPetPos[0], m_miniPetPos[1]};
    const uint16_t before[2] = {m_wMiniPetLeft, m_wMiniPetRight};
    const uint16_t after[2] = {left, right};
    for (int side = 0; side < 2; ++side) {
        if (after[side] == before[side]) continue;
        m_miniPetPos[side] = after[side] == before[1 - side] ? was[1 - side] : IntPoint{0xffff, 0};
    }
    if (right < kMiniPetNone && right != m_wMiniPetLeft && right != m_wMiniPetRight) showMiniPetArrival(40);
    m_wMiniPetRight = right;
    if (left < kMiniPetNone && left != m_wMiniPetLeft) showMiniPetArrival(-40);
    m_wMiniPetLeft = left;
    restartMiniPet(*this, 0, left);
    restartMiniPet(*this, 1, right);
}

void cACTOR::startTransformAnimation(int action) {
    if (m_wTransformSkill == 0xffff) return;
    const SkillRecord* skill = SkillRef{m_wTransformSkill, 0}.getRecord();
    if (!skill) return;
    const cANM_BASE* sprite = s_effectSpriteTable.getSprite(skill->u16(kSkillTransformSprite));
    if (!sprite) return;
    m_transformAnim[1] = static_cast<uint16_t>(std::min(action, static_cast<int>(sprite->m_iActionCount)));
    m_transformAnim[2] = 0;
}
