#pragma once
// What the actor code reads of an animation set. The animation file's block keeps a few
// general values for its users; for a body set they mean:
//   general value A      nonzero: the stand action may pause on its first frame
//   general bytes B      body box: left, top, right, bottom (four i32, relative to the feet)
//   rectangle            hit box: left, top, right, bottom (relative to the feet)
//   general value C      body radius
//   general values D, E  first and second default action
//   general values F, G  body height and body width
// and of each action: the speed is the frame delay (1/64 frames per tick), the reserved
// value the step value (walk speed), the step flags the frame flags, the step count the
// frame count.
#include <cstdint>
#include <typeinfo>

#include "engine/core/fixed_math.h"
#include "engine/sprite/animation.h"

enum : uint8_t { kFrameHit = 0x1, kFrameCue = 0x2 };

// The picture of a set, whichever kind holds it.
// cANM is final, so its type compared is the exact test that dynamic_cast made at a cost
// paid for every actor's palette every frame.
inline cSPRITE& setSprite(cANM_BASE& set) {
    if (typeid(set) == typeid(cANM)) return static_cast<cANM&>(set).m_sprite;
    return static_cast<cANMQ&>(set).m_sprite;
}

// A set is usable when it has an action table.
inline bool hasActions(const cANM_BASE* set) { return set && set->m_pActions && set->m_iActionCount > 0; }

// The action at index, or null (no set, or outside the table).
const cANM_ACTION* getSetAction(const cANM_BASE* set, int action);
int getActionDirections(const cANM_BASE* set, int action);
int getActionFrames(const cANM_BASE* set, int action);
int getActionDelay(const cANM_BASE* set, int action);
int getActionStepValue(const cANM_BASE* set, int action);
// The flag byte of a frame; 0 outside the action.
uint8_t getFrameFlags(const cANM_BASE* set, int action, int frame);

// which 0: the first default action, 1: the second.
int getDefaultAction(const cANM_BASE* set, int which);
IntRect getBodyBox(const cANM_BASE* set);
IntRect getHitBox(const cANM_BASE* set);
int hasIdlePause(const cANM_BASE* set);
int getBodyRadius(const cANM_BASE* set);
int getBodyHeight(const cANM_BASE* set);
int getBodyWidth(const cANM_BASE* set);
