#pragma once
// The steps every flying effect is made of: frame stepping, the cast and the wait for the
// caster's launch frame, the aim and launch points, the closest-approach flight, the arrival
// hit, the MP the local hero gains, the skill's sounds and the sprite and trail draws. The
// homing missiles use them, and so do the other families of effects that fly.
#include <cstdint>

#include "client/effects/skill_effect.h"
#include "engine/core/fixed_math.h"

class cACTOR;
class cANM_BASE;

constexpr uint16_t kEffectWaiting = 0xffff;       // m_subFrame while the cast has not launched
constexpr int32_t kFlightStartNear = 0x7ffffff;   // first best distance of the older bolts
constexpr int32_t kFlightStartFar = 0x7fffffff;   // and of the later ones
constexpr int kLeadOutPixels = 30;

// How a finished frame run continues.
enum class FrameEnd { wrap, finish, stop };

// One frame at most per update, however much the accumulator holds; 1 when a frame was
// passed (for FrameEnd::finish: 2 when the last frame was passed, the effect is over).
int stepFrameOnce(SkillEffect& e, FrameEnd end);
// Every whole frame the accumulator holds; same results.
int stepFrameFully(SkillEffect& e, FrameEnd end);

// The effect sprite of an index, or null for 0xffff and indexes with nothing loaded.
cANM_BASE* effectSprite(uint16_t sprite);
// Frame count and frame speed of an action of the sprite (0, 0 without it); with
// speedPercent the speed is scaled by the record's animation speed percent.
void takeActionFrames(SkillEffect& e, uint16_t sprite, int action, int speedPercent);
int spriteDirections(uint16_t sprite, int action);

// The owner plays the record's cast action toward (x, y).
void castToward(SkillEffect& e, int x, int y);
// 1 in the update in which the owner's current frame carries the launch flag.
int ownerAtLaunchFrame(const SkillEffect& e);
// 1 only in the first update of each flagged frame: the owner's flag stays up for every
// update the frame shows. Word markWord of m_data keeps the frame that fired (0: none), so
// an effect that acts at every launch frame acts once per frame.
int ownerEntersLaunchFrame(SkillEffect& e, int markWord);

// Target x and y minus its scaled lift; nothing without a target.
void aimAtTarget(SkillEffect& e);
// m_posX/Y moved toward the aim point by the owner's radius + 30; with guard the move is
// taken back when the heading to the aim point turned (one way round) by more than 119
// degrees, which is how a target the move passed is caught.
void leadOut(SkillEffect& e, int ownerRadius, int guard);
// m_angle from the position to the aim point (isoAngle: vertical counted twice) and
// m_direction over the directions of action 0 of the sprite drawn.
void takeAngle(SkillEffect& e, uint16_t sprite, int isoAngle);
// next: the position moved `step` toward the aim point. 1 when it came closer than any point
// so far (m_bestDistSq and the position then take it), 0 when the missile has arrived.
int flyCloser(SkillEffect& e, int step, IntPoint* before);

// The pending hit m_hitInfo delivered by attacker to target (nothing without a target).
void deliverArrivalHit(SkillEffect& e, cACTOR* attacker, cACTOR* target, int direction, int mpFlag);
// MP of the skill's base value to the hero when the owner is the hero's actor and the record
// allows it.
void giveSkillMp(const SkillEffect& e);
// One of the record's six sounds (nothing without a record).
void playSkillSound(const SkillEffect& e, int kind);
// The skill's first pending hit of the owner (none without an owner).
void copyOwnerHit(SkillEffect& e);

// Plain distance, truncated; 64-bit inside so far points do not wrap.
int plainDistance(int x0, int y0, int x1, int y1);
// The height of an actor's body centre above its feet.
int getBodyCentreHeight(cACTOR& actor);

// Scales of the draws: the record's sprite percent of the world scale, or the world scale.
int recordScale(const SkillEffect& e);
int worldScale();
// The sprite at a world point minus lift (nothing for 0xffff or while waiting).
void drawEffectSprite(const SkillEffect& e, uint16_t sprite, int x, int y, int lift, int action, int direction,
                      int frame, int scale);
// The stretched trail behind the missile, when the record asks for one.
void drawStretchedTrail(const SkillEffect& e, uint16_t sprite, int scale, int lift);
// One dropped trail sprite at the point the missile left.
void dropTrailSprite(const SkillEffect& e, const IntPoint& before);
