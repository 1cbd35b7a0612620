// The small animations that hang on an actor and are stepped by its tick: the reusable
// animation-state record of the skill effects, the overlay sprite and the two mini-pets.
#include <algorithm>
#include <cstring>

#include "client/data/sprite_registry.h"
#include "client/field/actor.h"
#include "client/field/actor_set.h"
#include "client/field/hero_hooks.h"
#include "client/state/hero.h"
#include "engine/core/text_bytes.h"

namespace {

// The low two bits of a record's flags describe the current frame and are replaced on each frame
// change; the actor's motion sits above them, from bit 2.
constexpr uint16_t kAnimHitBit = 0x1;
constexpr uint16_t kAnimCueBit = 0x2;

uint16_t frameBits(const cANM_BASE* set, int action, int frame) {
    const uint8_t f = getFrameFlags(set, action, frame);
    return static_cast<uint16_t>(((f & kFrameHit) ? kAnimHitBit : 0) | ((f & kFrameCue) ? kAnimCueBit : 0));
}

// Slots of the int32_t array that holds one mini-pet's playback state.
enum : int { kPetFrameSpeed, kPetAction, kPetFrame, kPetFrames, kPetSubFrame };

// Frame and sub-frame restart at zero because the old frame index may lie beyond the new action's
// frame count.
void switchPetAction(int32_t* pet, const cANM_BASE& sprite, int action) {
    pet[kPetAction] = action;
    pet[kPetFrames] = getActionFrames(&sprite, action);
    pet[kPetFrameSpeed] = getActionDelay(&sprite, action);
    pet[kPetFrame] = 0;
    pet[kPetSubFrame] = 0;
}

}  // namespace

// A null text clears the caption, and the copy is bounded by the size of the speech buffer. The
// value is cut to 16 bits.
void setCaption(cACTOR& actor, const char* text, int value) {
    actor.m_wSpeechFlags = 0;
    copyTextDbcs(actor.m_szSpeech, text ? text : "", sizeof actor.m_szSpeech);
    actor.m_wSpeechTimer = static_cast<uint16_t>(value);
}

void bindActorAnimation(ActorAnimState& record, cACTOR& actor, int action, int32_t value) {
    const cANM_BASE* set = actor.getAnimationSet();
    record.action = static_cast<uint16_t>(action);
    record.frameCount = static_cast<uint16_t>(getActionFrames(set, action));
    record.delay = static_cast<uint16_t>(getActionDelay(set, action));
    record.frame = 0;
    record.subFrame = 0;
    record.value = value;
    // Frame 0's bits are set here because advanceAnimState refreshes them only when the frame
    // changes. Motion 3 on a hit frame gives (3 << 2) | 1 = 13.
    record.flags = static_cast<uint16_t>((actor.m_wMotion << 2) | frameBits(set, action, 0));
}

// Time is counted in 64ths of a frame. With delay 16, four calls bring subFrame to 64 and the
// fifth moves to frame 1. A call moves at most one frame, and any excess over 64 carries over.
// Returns 1 once the last frame has run out, with the record already cleared.
int cACTOR::advanceAnimState(ActorAnimState& record) {
    if (record.subFrame >= 64) {
        ++record.frame;
        record.subFrame = static_cast<uint16_t>(record.subFrame - 64);
        if (record.frame >= record.frameCount) {
            clearAnimState(record);
            return 1;
        }
        // Only the hit and cue bits are swapped, so the motion stored at bind time survives.
        record.flags = static_cast<uint16_t>((record.flags & ~(kAnimHitBit | kAnimCueBit)) |
                                             frameBits(getAnimationSet(), record.action, record.frame));
    }
    record.subFrame = static_cast<uint16_t>(record.subFrame + record.delay);
    return 0;
}

// Every field becomes all ones, so a 16-bit field reads 0xffff, not zero.
void cACTOR::clearAnimState(ActorAnimState& record) { std::memset(&record, 0xff, sizeof record); }

void cACTOR::stepTrailRecords() {
    // The id is tested first, so an idle trail's cleared record is never advanced.
    if (m_wTrailId != 0xffff && advanceAnimState(m_trailAnim)) {
        m_wTrailId = 0xffff;
        m_wSkillTargetCount = 0;
    }
    for (int i = 0; i < kTrailGroups; ++i) {
        if (m_wTrailGroupId[i] == 0xffff || !advanceAnimState(m_trailGroupAnims[i])) continue;
        m_wTrailGroupId[i] = 0xffff;
        // The image count is shared by the groups, so the first one to finish zeroes it.
        m_wTrailImageCount = 0;
    }
}

// ---- Overlay sprite: action 0 plays once, 1 loops, 2 ends it ----

void cACTOR::startOverlay(uint16_t sprite) {
    m_wOverlayAnim = sprite;
    m_wOverlaySubFrame = 0;
}

void cACTOR::endOverlay() {
    m_bOverlayAction = 2;
    const cANM_BASE* s = s_effectSpriteTable.getSprite(m_wOverlayAnim);
    // A sprite with a single action keeps its sub-frame, since the ending phase goes on playing
    // that same action.
    if (!s || s->m_iActionCount != 1) m_wOverlaySubFrame = 0;
}

void cACTOR::stepOverlayState() {
    m_wOverlaySubFrame = 0;
    m_bOverlayFrame = 0;
    // Phase 0 moves on to 1, phase 1 repeats until endOverlay sets 2, and 2 becomes 3, which stops
    // the overlay.
    if (m_bOverlayAction != 1) ++m_bOverlayAction;
    if (m_bOverlayAction >= 3) stopOverlay();
}

void cACTOR::stopOverlay() {
    m_bOverlayAction = 0;
    m_wOverlayAnim = 0xffff;
}

void cACTOR::stepOverlayAnimation() {
    if (m_wOverlayAnim == 0xffff) return;
    const cANM_BASE* sprite = s_effectSpriteTable.getSprite(m_wOverlayAnim);
    if (m_bMoving && m_bOverlayAction != 2) endOverlay();
    // Sprites with fewer than three actions show action 0 in every phase, while m_bOverlayAction
    // still tracks the phase.
    const int action = sprite && sprite->m_iActionCount < 3 ? 0 : m_bOverlayAction;
    m_wOverlaySubFrame = static_cast<uint16_t>(m_wOverlaySubFrame + getActionDelay(sprite, action));
    if (m_wOverlaySubFrame < 64) return;
    m_wOverlaySubFrame = static_cast<uint16_t>(m_wOverlaySubFrame - 64);
    ++m_bOverlayFrame;
    if (m_bOverlayFrame >= getActionFrames(sprite, action)) stepOverlayState();
}

// ---- Mini-pets ----

void cACTOR::stepMiniPets() {
    const uint16_t kinds[2] = {m_wMiniPetLeft, m_wMiniPetRight};
    for (int side = 0; side < 2; ++side) {
        // This also keeps the kind from indexing past the pet table.
        if (kinds[side] >= kMiniPetNone) continue;
        const cANM_BASE& sprite = s_miniPetAnims[kinds[side]];
        int32_t* pet = m_miniPetAnim[side];
        // Pets switch between action 0 at rest and 1 in motion, only when the state differs, so a
        // running loop isn't restarted on each tick.
        if (m_bMoving && pet[kPetAction] == 0 && sprite.m_iActionCount > 1)
            switchPetAction(pet, sprite, 1);
        else if (!m_bMoving && pet[kPetAction] == 1 && sprite.m_iActionCount >= 1)
            switchPetAction(pet, sprite, 0);
        if (pet[kPetSubFrame] >= 64) {
            ++pet[kPetFrame];
            pet[kPetSubFrame] -= 64;
            if (pet[kPetFrame] >= pet[kPetFrames]) pet[kPetFrame] = 0;
        }
        pet[kPetSubFrame] += pet[kPetFrameSpeed];
    }
}

void cACTOR::playMiniPetVoice(int side) {
    // The sound is requested for the player's own actor only; the animation below runs for any
    // actor whose pet has a third action.
    if (this == s_pPlayerActor) s_heroHooks.playMiniPetSound(2, side ? s_hero.m_activePet2 : s_hero.m_activePet, 0);
    const uint16_t kind = side ? m_wMiniPetRight : m_wMiniPetLeft;
    if (kind >= kMiniPetNone) return;
    const cANM_BASE& sprite = s_miniPetAnims[kind];
    if (sprite.m_iActionCount > 2) switchPetAction(m_miniPetAnim[side ? 1 : 0], sprite, 2);
}
