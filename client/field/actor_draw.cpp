// The full draw of one field actor, in its fixed order: what stands behind the body first,
// then the body with its layers, then what floats around or in front of it.
#include <algorithm>
#include <cstdint>

#include "client/data/emblem.h"
#include "client/data/sprite_registry.h"
#include "client/field/actor.h"
#include "client/field/effect_manager.h"
#include "client/field/heal_effects.h"
#include "client/field/hero_hooks.h"
#include "client/field/actor_manager.h"
#include "client/field/actor_overlays.h"
#include "client/field/actor_plate.h"
#include "client/field/actor_set.h"
#include "client/field/iso_geometry.h"
#include "client/field/skill_effect_hooks.h"
#include "client/field/view_globals.h"
#include "client/state/config_record.h"
#include "client/state/game_mode_state.h"
#include "client/state/hero.h"
#include "engine/core/fixed_math.h"
#include "engine/render/primitives.h"
#include "engine/render/sprite_blit.h"

namespace {

constexpr uint16_t kNone = 0xffff;
constexpr int kFullLevel = 32;
constexpr int kShadowLevel = 16;

// Header slots of the effect table.
constexpr int kOrbFormSlot = 158;
constexpr int kPlayerOrbiterSlot = 248;
constexpr int kOrbiterSlot = 246;

constexpr int kRedDrakeMount = 7;
constexpr int kRedDrakeCarpet = 4;
constexpr int kStandingMount = 6;
constexpr int kOrbFormState = 6;
constexpr int kAuraKinds = 4;
constexpr int kMiniPetAction = 1, kMiniPetFrame = 2;

int headerEffect(int slot) { return effectIndexSlot(s_effectSpriteTable.m_header, slot); }

// Cosine and sine of a whole degree in 1/256.
int cosine256(int degrees) { return stepVector360(degrees).x; }
int sine256(int degrees) { return -stepVector360(degrees).y; }

// The slow wave of floating things: five degrees a frame, each actor at its own phase.
int wavePhase(const cACTOR& a) {
    const int64_t p = (static_cast<int64_t>(a.m_wId) + s_frameCounter) * 5 % 360;
    return static_cast<int>(p < 0 ? p + 360 : p);
}

void drawAttachedEffects(const cACTOR& a, int x, int y) { a.drawEffects(x, y); }

void drawClones(const cACTOR& a, cANM_BASE& body, int x, int y) {
    const int n = a.m_wMirrorImages;
    const int base = a.m_iAngle + (n % 2 ? 180 : 195);
    for (int i = 0; i < n; ++i) {
        IntPoint p{x, y};
        moveByDirectionIso(&p, base + (i + 1) / 2 * 30 * (i % 2 ? -1 : 1), a.m_wWidthPct * 6 / 10);
        body.Put(p.x, p.y - a.m_wFloatOffset, a.m_iAction, a.m_iDirection, a.m_iFrame, a.m_wWidthPct, a.m_wHeightPct,
                 FX_OPAQUE, kFullLevel);
    }
}

// The carpet under a mounted actor; it lifts the draw point for everything after it and
// puts the rider in its riding pose. Kinds beyond the carpets have no picture and leave the
// actor standing as it is.
void drawMount(cACTOR& a, int x, int* y, bool halfTone) {
    const int kind = a.m_wMount;
    if (kind < 1 || kind > kRedDrakeMount) return;
    cANM& carpet = s_magicCarpetAnims[kind == kRedDrakeMount ? kRedDrakeCarpet : kind - 1];
    const int action = a.m_bMoving ? 0 : 1;
    int frame = 0;
    if (const cANM_ACTION* act = carpet.action(action); act && act->m_iSteps > 0) {
        const int64_t f = (static_cast<int64_t>(a.m_wId) + s_frameCounter) * act->m_iSpeed / 64 % act->m_iSteps;
        frame = static_cast<int>(f < 0 ? f + act->m_iSteps : f);
    }
    carpet.PutShadow(x, *y, action, a.m_iDirection, frame, a.m_wWidthPct, a.m_wHeightPct, kShadowLevel);
    *y += a.m_wHeightPct * (cosine256(wavePhase(a)) * 3 / 256) / 100 - a.m_wHeightPct * 8 / 100;
    if (kind == kRedDrakeMount) carpet.m_sprite.SetPalette(s_redDrakePalette);
    if (halfTone)
        carpet.Put(x, *y, action, a.m_iDirection, frame, a.m_wWidthPct, a.m_wHeightPct, FX_HALF, kFullLevel);
    else
        carpet.PutAction(x, *y, action, a.m_iDirection, frame, a.m_wWidthPct, a.m_wHeightPct);
    carpet.m_sprite.RestorePalette();

    if (kind != kStandingMount) {
        a.m_iAction = kActionFrozen;  // the riding pose
        a.m_iFrame = 0;
    } else if (a.m_iAction == kActionWalk || a.m_iAction == kActionRun) {
        a.m_iAction = kActionStand;
        if (cANM_BASE* set = a.getAnimationSet()) a.m_iFrame = animatedFrame(*set, s_frameCounter, kActionStand);
    }
}

// The body a rider in a riding pose sits on, in the pose's stand or run action.
void drawRideMount(const cACTOR& a, int x, int y) {
    const int pose = a.m_wRidePose;
    cANM_BASE* mount = rideMountBody(a);
    if (!mount) return;
    int action = a.m_iAction - 3 * pose;
    if (action == 12)
        action = kActionRun;
    else if (action == 13 || action == 14)
        action = kActionStand;
    mount->PutShadow(x, y, action, a.m_iDirection, a.m_iFrame, a.m_wWidthPct, a.m_wHeightPct, kShadowLevel);
    mount->PutAction(x, y, action, a.m_iDirection, a.m_iFrame, a.m_wWidthPct, a.m_wHeightPct);
}

void drawOrbiters(const cACTOR& a) {
    // The orbiters fill the first places of the list; most actors have none.
    const int count = std::min(a.m_iOrbiterCount, kOrbiterCount);
    if (count <= 0) return;
    const bool mine = &a == s_pPlayerActor;
    const uint32_t myKey = mine ? cACTOR::orbiterNameKey(a.m_szName) : 0;
    for (int i = 0; i < count; ++i) {
        const Orbiter& o = a.m_orbiters[i];
        if (o.kind == kNone) continue;
        const int effect = headerEffect(mine && o.key == myKey ? kPlayerOrbiterSlot : kOrbiterSlot);
        s_effectSpriteTable.drawAnimated(effect, worldToScreenX(o.position.x),
                                         worldToScreenY(o.position.y) - a.getLiftHeight(0),
                                         s_frameCounter, 0, 0, s_imageScale, s_imageScale);
    }
}

// Aura companion and mini-pets; kinds beyond their tables have no picture.
void drawCompanions(const cACTOR& a, cANM_BASE& body, int x, int y) {
    const bool aura = a.m_wAuraKind >= 1 && a.m_wAuraKind <= kAuraKinds;
    if (!aura && a.m_wMiniPetLeft >= kMiniPetNone && a.m_wMiniPetRight >= kMiniPetNone) return;  // most actors
    const int setHeight = getBodyHeight(&body);
    if (aura) {
        cANM& aura = s_npcExtraAnims[a.m_wAuraKind - 1];
        aura.PutAction(x + (a.m_wMiniPetRight == kMiniPetNone ? 40 : 20), y - a.m_wHeightPct * setHeight / 100 + 10, 0,
                       0, animatedFrame(aura, s_frameCounter, 0), 100, 100);
    }
    // The mini-pets of a cloaked actor show only to its own side.
    if (a.isCloaked() && a.m_wSide != s_hero.m_side) return;
    const int phase = wavePhase(a);
    const uint16_t kinds[2] = {a.m_wMiniPetLeft, a.m_wMiniPetRight};
    for (int side = 0; side < 2; ++side) {
        if (kinds[side] >= kMiniPetNone) continue;
        const int wave = side == 0 ? cosine256(phase) : sine256(phase);
        const int32_t* pet = a.m_miniPetAnim[side];
        s_miniPetAnims[kinds[side]].PutAction(
            worldToScreenX(a.m_miniPetPos[side].x) - a.m_wWidthPct * 4 / 10 + 30,
            worldToScreenY(a.m_miniPetPos[side].y) + wave * 8 / 256 - setHeight * a.m_wHeightPct / 100 + 25,
            pet[kMiniPetAction], a.m_iDirection, pet[kMiniPetFrame], a.m_wWidthPct, a.m_wHeightPct);
    }
}

// The revival aura sprite at the body's scale; blend kNoBlend draws the action's own way.
void drawRevivalAura(const cACTOR& a, int x, int y, int action, int frame, int shadowLevel, int blend, int alpha) {
    cANM_BASE* aura = s_effectSpriteTable.getSprite(headerEffect(kRevivalAuraSlot));
    if (!aura) return;
    if (shadowLevel > 0) aura->PutShadow(x, y, action, 0, frame, a.m_wWidthPct, a.m_wHeightPct, shadowLevel);
    if (blend == kNoBlend)
        aura->PutAction(x, y, action, 0, frame, a.m_wWidthPct, a.m_wHeightPct);
    else if (alpha > 0)
        aura->Put(x, y, action, 0, frame, a.m_wWidthPct, a.m_wHeightPct, blend, alpha);
}

// A dying actor fades out alone; true when that was the whole draw.
bool drawDying(const cACTOR& a, cANM_BASE& body, int x, int y) {
    const int t = a.m_wDeadTimer;
    if (t == 0) return false;
    if (t == kNone) {  // lying dead: drawn as the living are
        drawAttachedEffects(a, x, y);
        return false;
    }
    body.PutShadow(x, y, a.m_iAction, a.m_iDirection, a.m_iFrame, a.m_wWidthPct, a.m_wHeightPct,
                   t < 132 ? t / 8 : kShadowLevel);
    const cANM_ACTION* act = body.action(a.m_iAction);
    if (act && act->m_iEffect == FX_OPAQUE)
        body.Put(x, y, a.m_iAction, a.m_iDirection, a.m_iFrame, a.m_wWidthPct, a.m_wHeightPct, FX_ALPHA, t / 4);
    else
        body.PutAction(x, y, a.m_iAction, a.m_iDirection, a.m_iFrame, a.m_wWidthPct, a.m_wHeightPct);
    drawAttachedEffects(a, x, y);
    return true;
}

// The reach of the player's left ability as a white arc that turns round its actor. The
// hero is asked each frame, so a weapon, a skill level or a bonus that changes the reach
// shows at once.
void drawRangeArc(cACTOR& a, int x, int y) {
    if (&a != s_pPlayerActor || !(s_clientConfig.flags & kConfigRangeArc) || s_hero.m_abilities[0] == 0xffff) return;
    const int r = s_heroHooks.slotSkillRange(s_hero.m_abilities[0]) + a.getRadius(0);
    if (r == 0) return;
    const int radius = a.m_wHeightPct * r / 100;
    const int start = static_cast<int>((a.m_wId + static_cast<uint32_t>(s_frameCounter)) * 2 % 360);
    drawFadingArcIso(0xFFFFFF, x, y, radius, start, 80, 2, 1, 5);
}

// Motions 254 and 256 stay out of the picture for as long as the world controller hides
// them; so does an actor without its action, with its name hidden by the server or hidden
// by its status.
bool isOutOfPicture(const cACTOR& a, const cANM_BASE* body) {
    if ((a.m_wMotion == 254 || a.m_wMotion == 256) && s_actorManager.m_specialMotionFrames != 0) return true;
    if (!hasActions(body) || a.m_iAction < 0 || a.m_iAction >= body->m_iActionCount) return true;
    return (a.m_dwFlags & 0x4) || (a.m_dwStatus[3] & 0x4000);
}

// Marked actors show only to a marked player or an operator (the player's own actor always).
bool isMarkHidden(const cACTOR& a) {
    if (!(a.m_dwFlags & 0x1) || &a == s_pPlayerActor) return false;
    if (s_pPlayerActor && (s_pPlayerActor->m_dwFlags & 0x1)) return false;
    return s_hero.m_privilege < 3;  // operators see every marked actor
}

// The player rides another actor: by the hero's carrier word (the leash, the carry event)
// or by the actor the link with the player's actor made its carrier.
bool isPlayerCarried(const cACTOR& player) {
    const uint16_t word = s_hero.m_leashActorId;
    if (word != kNone && word != player.m_wId) return true;
    return s_pCarrierActor && s_pCarrierActor != &player;
}

// Lying knocked down: the last frame of the death action, facing the first direction, where
// the actor stands.
void drawKnockedDown(cACTOR& a, cANM_BASE* body) {
    const int savedAction = a.m_iAction, savedDirection = a.m_iDirection, savedFrame = a.m_iFrame;
    a.m_iAction = kActionDeath;
    a.m_iDirection = 0;
    a.m_iFrame = getActionFrames(body, kActionDeath) - 1;
    if (a.m_iFrame >= 0) {
        const int x = worldToScreenX(a.m_iX), y = worldToScreenY(a.m_iY);
        a.drawShadow(x, y, body);
        a.drawBody(x, y, body);
    }
    a.m_iAction = savedAction;
    a.m_iDirection = savedDirection;
    a.m_iFrame = savedFrame;
}

}  // namespace

uint32_t cACTOR::orbiterNameKey(const char* name) {
    uint32_t e = 0, f = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p) {
        uint32_t c = *p;
        if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
        e ^= c;
        f = (c | f << 8) % 0xFFFFFDu;
    }
    return f | e << 24;
}

void drawActorMount(cACTOR& a, int x, int* y, bool halfTone) { drawMount(a, x, y, halfTone); }

bool isLeftOutOfDraw(cACTOR& a, cANM_BASE* set) {
    if (isOutOfPicture(a, set) || a.m_wRidden || isMarkHidden(a)) return true;
    if (!a.m_wRecordValid || !a.validateAppearance(set)) return true;
    return &a == s_pPlayerActor && isPlayerCarried(a);
}

void cACTOR::draw() {
    // Nothing in the draw changes what picks the set: it is looked up once for all its parts.
    cANM_BASE* body = getAnimationSet();
    if (isLeftOutOfDraw(*this, body)) {
        if (m_wRidden && !isOutOfPicture(*this, body)) applyBodyPalette(body);  // the only thing a ridden actor gets
        return;
    }
    // Body and weapon sprites are shared by every actor of that body or weapon: this actor's
    // palettes go on before any of its draws, the fading, fallen and cloned ones included.
    applyBodyPalette(body);
    if (isVanishing(m_wVanishTimer) || (m_dwStatus[3] & kStatusKnockedDown)) applyWeaponPalette();
    if (drawVanishing()) return;
    if (m_dwStatus[3] & kStatusKnockedDown) {
        drawKnockedDown(*this, body);
        return;
    }

    int x = worldToScreenX(m_iX);
    int y = worldToScreenY(m_iY);
    if (m_wSkillMoveState == kOrbFormState) {
        const int effect = headerEffect(kOrbFormSlot);
        if (cANM_BASE* orb = s_effectSpriteTable.getSprite(effect))
            s_effectSpriteTable.drawAnimated(effect, x, y, s_frameCounter, 0,
                                             angleToDirection(m_iAngle, getActionDirections(orb, 0)), 100, 100);
        drawAttachedEffects(*this, x, y);
        return;
    }

    if (m_wAuraTimer == kNone && m_wBurstFrame != kNone) {
        if (cANM_BASE* aura = s_effectSpriteTable.getSprite(headerEffect(kRevivalAuraSlot)))
            drawRevivalAura(*this, x, y, 2, animatedFrame(*aura, m_wBurstFrame, 2), 0, kNoBlend, kFullLevel);
    }
    if (m_wAuraTimer == kNone && m_wBurstFrame == kNone && m_wAuraEffect == kNone && (m_dwStatus[3] & 0x100)) {
        drawRevivalAura(*this, x, y, 3, 0, kShadowLevel, FX_OPAQUE, kFullLevel);
        return;
    }

    drawClones(*this, *body, x, y);
    s_skillEffectHooks.drawEffect(m_wSkillSlot);

    const int savedAction = m_iAction, savedFrame = m_iFrame;
    drawMount(*this, x, &y, false);
    if (m_wStunTicks && (static_cast<int64_t>(m_wId) + s_frameCounter) % 4 < 2) {
        IntPoint p{x, y};
        moveByDirection(&p, m_iAngle + 180, 2);
        x = p.x;
        y = p.y;
    }
    if (m_wExtraEffectId != kNone) s_effectManager.draw(m_wExtraEffectId, x, y);

    if (!drawDying(*this, *body, x, y)) {
        // The ring lifts itself with the body: both its halves take the point on the ground.
        const int groundY = y;
        drawRebirthAura(x, groundY, 0);
        const int lift = getLiftHeight(0);
        const int shadowLift = getUnscaledLift();
        const bool hovering = m_wMotion == 258 && (m_dwStatus[0] & 0x40);
        drawShadow(x - shadowLift / 2, hovering ? y - m_wFloatOffset : y + shadowLift, body);
        y -= lift;
        if (m_wRidePose != kNone) drawRideMount(*this, x, y);
        drawRangeArc(*this, x, y);
        drawOverlays(x, y, 0);
        drawBody(x, y, body);
        drawOrbiters(*this);
        drawRebirthAura(x, groundY, 1);
        drawCompanions(*this, *body, x, y);
        drawSkillGhosts(x, y);
        drawOverlays(x, y, 1);
        if (m_wAuraTimer != kNone) {
            const int t = m_wAuraTimer;
            drawRevivalAura(*this, x, y, 3, 0, t < 66 ? t / 4 : kShadowLevel, FX_ALPHA, t / 2);
        }
    }
    m_iAction = savedAction;
    m_iFrame = savedFrame;
}
