#include "client/effects/area_effects.h"
#include "client/effects/timed_aura.h"
#include "client/effects/wall_effects.h"

namespace {

SkillEffectType behaviour(int (*start)(SkillEffect&), int (*update)(SkillEffect&), void (*draw)(SkillEffect&),
                          void (*drawUnder)(SkillEffect&)) {
    SkillEffectType t;
    t.start = start;
    t.update = update;
    t.draw = draw;
    t.drawUnder = drawUnder;
    return t;
}

}  // namespace

// The effects that stand at a place: areas, the timed aura, walls and the ice stalagmite
// (which its owner draws, so it has no draw of its own here).
void installAreaEffectTypes() {
    registerSkillEffectType(31, behaviour(startMarker, updateMarker, drawAreaSprite, drawAreaGround));
    registerSkillEffectType(37, behaviour(startTargetImpact, updateTargetImpact, drawTargetImpact, nullptr));
    registerSkillEffectType(46, behaviour(startTimedAura, updateTimedAura, drawAreaSprite, drawAreaGround));
    registerSkillEffectType(53, behaviour(startSpriteChain, updateSpriteChain, drawSpriteChain, nullptr));
    registerSkillEffectType(54, behaviour(startWall, updateWall, nullptr, nullptr));
    registerSkillEffectType(55,
                            behaviour(startWanderingArea, updateWanderingArea, drawWanderingArea, drawWanderingAreaUnder));
    registerSkillEffectType(56, behaviour(startHeldArea, updateHeldArea, drawAreaSprite, nullptr));
    registerSkillEffectType(70, behaviour(startIcyStalagmite, updateIcyStalagmite, nullptr, nullptr));
}
