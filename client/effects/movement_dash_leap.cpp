// Types 6 and 62, a dash drawn with a row of the caster's afterimages; types 7, 8 and 67,
// leaps whose flight the actor runs, 7 striking where it lands. A leap that never lands is
// cut off by stopping its caster.
#include <algorithm>

#include "client/data/sprite_registry.h"
#include "client/effects/effect_record.h"
#include "client/effects/effect_values.h"
#include "client/effects/missile_record.h"
#include "client/effects/missile_steps.h"
#include "client/effects/movement_attacks.h"
#include "client/field/actor.h"
#include "client/field/iso_geometry.h"

namespace {

// The start functions write a move kind and a first state word into the caster; the actor code
// then moves it, and the updates follow those words. Each effect normally begins with m_subFrame
// at kEffectWaiting, and setUpDash or takeOff ends that wait with the sound and the area sprite
// once the actor reaches the matching state. A dash keeps no positions for its afterimages:
// drawDash works them out again from the caster's present place and angle at each draw. An update
// returns 1 when its effect is finished.
constexpr uint32_t kDashSpriteAtOnce = 0x10;

bool dashRunning(uint16_t state) { return state == kDashRunning || state == kDashRunningLoop; }
// Zero counts as over too, so a caster whose state word has been cleared also releases the effect.
bool dashOver(uint16_t state) { return state == kDashOver || state == 0; }
bool landed(uint16_t state) { return state == kLeapLanded || state == kLeapIdle; }

void setUpDash(SkillEffect& e) {
    playSkillSound(e, 1);
    // Zeroed before the sprite test, so a dash whose record has no area sprite (0xffff) leaves the
    // wait as well and goes on with its sound and body images alone.
    e.m_subFrame = 0;
    const uint16_t sprite = areaSprite(*e.m_record);
    if (sprite == 0xffff) return;
    takeActionFrames(e, sprite, 0, 0);
    e.m_action = 0;
}

void drawDashSprite(const SkillEffect& e, uint16_t sprite, const IntPoint& at) {
    s_effectSpriteTable.draw(sprite, worldToScreenX(at.x), worldToScreenY(at.y), e.m_action,
                             e.m_owner->m_iDirection, e.m_frame, worldScale(), worldScale());
}

void takeOff(SkillEffect& e) {
    playSkillSound(e, 1);
    e.m_subFrame = 0;
    // The word is written on the player's actor whoever leaps, so a leap of type 8 or 67 puts back
    // to 0 what an earlier type 7 set.
    if (s_pPlayerActor) s_pPlayerActor->m_wLeapCamera = e.m_type == 7 ? 1 : 0;
    // The flight is ordered before the sprite test, so a leap without an area sprite still leaves
    // the ground.
    e.m_owner->leapTo(e.m_targetX, e.m_targetY, e.m_skill.id);
    const uint16_t sprite = areaSprite(*e.m_record);
    if (sprite == 0xffff) return;
    takeActionFrames(e, sprite, 0, 0);
    e.m_action = 0;
}

// 1 when the leap has run out of time: the caster is stopped and the effect ends.
int timedOut(SkillEffect& e) {
    // The 192nd counted update is the one that stops the caster. Types 8 and 67 count from their
    // first update, the wait for take-off included; type 7 counts only after it.
    const int t = e.dataWord(leap_words::leapTimer) + 1;
    e.setDataWord(leap_words::leapTimer, static_cast<uint16_t>(t));
    if (t < kLeapTimeout) return 0;
    if (e.m_owner) e.m_owner->stopAction(1);
    return 1;
}

}  // namespace

IntPoint dashAfterimageOffset(int i, int facing, uint32_t variantFlags) {
    const int spread = static_cast<int>((variantFlags >> 5) & 0x1ff);
    const int spacing = static_cast<int>((variantFlags >> 14) & 0xff);
    // Even images go to one side, odd ones to the other, and each pair lies one spacing further
    // out. With spread 150, spacing 30 and facing 300, image 0 is at 90 degrees and 30 away, image
    // 1 at 150 and 30, image 2 at 90 and 60. The added 360 handles a negative difference: facing
    // 10 gives -140 for image 1, which becomes 220.
    const int angle = (((i % 2 == 0) ? facing + spread : facing - spread) % 360 + 360) % 360;
    IntPoint p{0, 0};
    moveByDirection(&p, angle, spacing * (i / 2 + 1));
    return p;
}

int startDash(SkillEffect& e) {
    if (!e.m_owner || !e.m_record) return 1;
    cACTOR& owner = *e.m_owner;
    const SkillRecord& r = *e.m_record;
    // A record with an arc rises first (the actor's arc rise) and flies its move as an arc:
    // the words are the ones the actor's charge reads.
    if (effectParam(r, 0) != 0) {
        owner.m_wSkillMoveSpeedStep = effectParam(r, 6);
        owner.m_wSkillMoveArc = effectParam(r, 0);
        owner.m_wSkillMoveHeight = effectParam(r, 1);
        owner.m_wSkillMoveScale = effectParam(r, 2);
        owner.m_wSkillMoveState = kDashCastWithParams;
    } else {
        owner.m_wSkillMoveState = kDashCast;
    }
    owner.m_wMoveKind = kMoveDash;
    castToward(e, e.m_targetX, e.m_targetY);
    owner.m_wSkillMoveSkill = e.m_skill.id;
    e.m_subFrame = kEffectWaiting;
    if ((r.field(SkillField::variantFlags) & kDashSpriteAtOnce) || e.m_type == 62) {
        setUpDash(e);
        // This must follow the choice of cast state above, because it replaces that state with the
        // one for a sprite already running.
        owner.m_wSkillMoveState = kDashSpriteRuns;
    }
    return 0;
}

int updateDash(SkillEffect& e) {
    if (!e.m_owner || !e.m_record) return 1;
    const uint16_t state = e.m_owner->m_wSkillMoveState;
    if (e.inCastPhase()) {
        if (state == kDashRunning) setUpDash(e);
        // A move that never passes the plain run (an arc flight, or a move that finds the
        // caster already there) ends the dash too, or its slot would wait for good.
        else if (dashOver(state)) return 1;
        return 0;
    }
    if (dashOver(state)) return 1;
    stepFrameFully(e, FrameEnd::wrap);
    return 0;
}

void drawDash(SkillEffect& e) {
    // A sprite set up at the start still stays undrawn until the actor reaches one of the two
    // running states.
    if (!e.m_owner || !e.m_record || !dashRunning(e.m_owner->m_wSkillMoveState)) return;
    cACTOR& owner = *e.m_owner;
    const uint32_t flags = e.m_record->field(SkillField::variantFlags);
    const uint16_t sprite = areaSprite(*e.m_record);
    const bool spriteRuns = sprite != 0xffff && !e.inCastPhase();
    IntPoint hand{};
    if (spriteRuns) owner.getFramePoint(&hand, -1, -1);
    const int n = e.m_skill.getRoundedValue();
    for (int i = 0; i < n; ++i) {
        const IntPoint off = dashAfterimageOffset(i, owner.m_iAngle, flags);
        owner.drawBody(worldToScreenX(owner.m_iX + off.x), worldToScreenY(owner.m_iY + off.y));
        if (spriteRuns) drawDashSprite(e, sprite, {hand.x + off.x, hand.y + off.y});
    }
    // Drawn after the loop, so the sprite at the caster's own frame point lies over those of the
    // afterimages.
    if (spriteRuns) drawDashSprite(e, sprite, hand);
}

int startLeap(SkillEffect& e) {
    if (!e.m_owner || !e.m_record) return 1;
    cACTOR& owner = *e.m_owner;
    owner.m_wLeapState = kLeapCast;
    owner.m_wMoveKind = kMoveLeap;
    castToward(e, e.m_targetX, e.m_targetY);
    e.m_subFrame = kEffectWaiting;
    const int length = getIsoDistance(e.m_posX, e.m_posY, e.m_targetX, e.m_targetY);
    // A leap onto the caster's own spot is stored as length 1, never 0, and a very long one stops
    // at what the 16-bit word holds.
    e.m_param = static_cast<uint16_t>(std::clamp(length, 1, 0xffff));
    owner.m_wSkillMoveDistance = e.m_param;
    owner.m_wLeapValue = static_cast<uint16_t>(e.m_skill.getEffectValue(nullptr, 0));
    e.setDataWord(leap_words::leapTimer, 0);
    if (e.m_type == 7) copyOwnerHit(e);
    return 0;
}

int updateLeap(SkillEffect& e) {
    if (!e.m_record) return 1;
    const bool strikes = e.m_type == 7;
    if (!strikes && timedOut(e)) return 1;
    if (e.inCastPhase()) {
        if (!e.m_owner) return 1;
        if (e.m_owner->m_wLeapState == kLeapTakeOff) takeOff(e);
        return 0;
    }
    if (strikes) {
        if (timedOut(e)) return 1;
        // Without an owner there is no landing to see, so the effect stays until the timer ends
        // it.
        if (!e.m_owner || !landed(e.m_owner->m_wLeapState)) return 0;
        // A missing target costs only the hit; the MP is still given and the effect ends.
        if (e.m_target) deliverArrivalHit(e, e.m_owner, e.m_target, 0, 1);
        giveSkillMp(e);
        return 1;
    }
    if (!e.m_owner) return 1;
    if (landed(e.m_owner->m_wLeapState)) {
        giveSkillMp(e);
        return 1;
    }
    stepFrameFully(e, FrameEnd::wrap);
    return 0;
}

void installMovementAttackTypes() {
    SkillEffectType whirl;
    whirl.start = startWhirl;
    whirl.update = updateWhirl;
    registerSkillEffectType(5, whirl);

    SkillEffectType dash;
    dash.start = startDash;
    dash.update = updateDash;
    dash.draw = drawDash;
    registerSkillEffectType(6, dash);
    registerSkillEffectType(62, dash);

    SkillEffectType leap;
    leap.start = startLeap;
    leap.update = updateLeap;
    for (int type : {7, 8, 67}) registerSkillEffectType(type, leap);
}
