#include "client/field/cast_checks.h"

#include <algorithm>

#include "client/field/actor_manager.h"
#include "client/field/field_map.h"
#include "client/field/hero_hooks.h"
#include "client/state/hero.h"

namespace cast_checks {

namespace {
constexpr uint32_t kTransformBits = 0x3C0000;  // the fifth status word
constexpr int kServerPaidAt = 84;
}  // namespace

cACTOR* usable(uint16_t id) {
    if (id >= kActorCount) return nullptr;
    if (cACTOR* a = getLiveActor(id)) return a;
    s_actorManager.queueActorRequest(id);
    return nullptr;
}

cACTOR* alive(uint16_t id) {
    cACTOR* a = usable(id);
    return a && s_actorManager.checkActorAlive(a) ? a : nullptr;
}

bool isHero(const cACTOR& a) { return a.m_wId == s_hero.m_actorIndex; }

bool weaponCheck(cACTOR& a, const SkillRef& skill, bool strict) {
    const SkillRecord* r = skill.getRecord();
    const bool transformed = (a.m_dwStatus[4] & kTransformBits) != 0;
    if (r && ((transformed && !strict) || SkillRecord::matchesWeapon(*r, a.m_wJob))) return true;
    a.requestInfo();
    return false;
}

void payMp(const SkillRef& skill) {
    const SkillRecord* r = skill.getRecord();
    if (r && r->u16(kServerPaidAt) == 0) s_heroHooks.spendMp(skill.getMpCost());
}

void casterStep(cACTOR& a, const SkillRef& skill, uint16_t x, uint16_t y) {
    if (isHero(a)) {
        payMp(skill);
        return;
    }
    a.setPosition(x, y);
    a.stopAction(1);
}

void setHeroMp(int16_t mp) { s_hero.m_mp = int32_t{mp} * 100; }

void lineCheck(const cACTOR& hero, int x, int y) {
    if (s_field.isLineBlocked(hero.m_iX, hero.m_iY, x, y)) s_hero.releaseControlledUnit();
}

// The rest of a faster speed would only pile up in the sub-frame, race whatever the actor
// plays next and in the end overflow it.
int32_t frameSpeedShown(uint32_t speed) { return static_cast<int32_t>(std::min<uint32_t>(speed, 64)); }

// The message's frame delay becomes the action's speed; 0 keeps the action's own, since a
// speed of 0 would hold the caster on its first frame for good.
void setFrameDelay(cACTOR& a, uint16_t delay) {
    if (delay) a.m_iFrameSpeed = frameSpeedShown(delay);
}

void showHitSpriteOrMiss(cACTOR& a, const SkillRecord& r) {
    constexpr int kHitSpriteAt = 1576, kHitAnchorAt = 1586, kMissPopup = 40;
    const uint16_t sprite = r.u16(kHitSpriteAt);
    if (sprite == 0xffff)
        a.showPopupSprite(kMissPopup, 0);
    else
        a.spawnEffect(r.u16(kHitAnchorAt), sprite, 0xffff, 100, 100);
}

}  // namespace cast_checks
