/*
 * Reads measures and frame data out of an animation set for the actor code. The per-action getters
 * go through getSetAction and turn a null action into 0, while the set-wide ones test the set
 * pointer themselves and read its fields directly. A 0 can therefore mean either a stored zero or
 * nothing to read.
 */
#include "client/field/actor_set.h"

#include "engine/core/byte_order.h"

const cANM_ACTION* getSetAction(const cANM_BASE* set, int action) {
    if (!hasActions(set)) return nullptr;
    return set->action(action);
}

int getActionDirections(const cANM_BASE* set, int action) {
    const cANM_ACTION* a = getSetAction(set, action);
    return a ? a->m_iDirections : 0;
}

int getActionFrames(const cANM_BASE* set, int action) {
    const cANM_ACTION* a = getSetAction(set, action);
    return a ? a->m_iSteps : 0;
}

int getActionDelay(const cANM_BASE* set, int action) {
    const cANM_ACTION* a = getSetAction(set, action);
    return a ? a->m_iSpeed : 0;
}

int getActionStepValue(const cANM_BASE* set, int action) {
    const cANM_ACTION* a = getSetAction(set, action);
    return a ? a->m_iReserved : 0;
}

uint8_t getFrameFlags(const cANM_BASE* set, int action, int frame) {
    const cANM_ACTION* a = getSetAction(set, action);
    // Step flags are optional, and frames run from 0 to m_iSteps - 1: with 8 steps, frame 8
    // reports no flags.
    if (!a || !a->m_pStepFlags || frame < 0 || frame >= a->m_iSteps) return 0;
    return a->m_pStepFlags[frame];
}

int getDefaultAction(const cANM_BASE* set, int which) {
    if (!set) return 0;
    // Any which other than 0 selects m_valueE.
    return static_cast<int>(which == 0 ? set->m_valueD : set->m_valueE);
}

IntRect getBodyBox(const cANM_BASE* set) {
    if (!set) return {0, 0, 0, 0};
    // The box is stored as raw little-endian bytes, four 32-bit values at 0, 4, 8 and 12.
    return {readI32LE(set->m_bytesB), readI32LE(set->m_bytesB + 4), readI32LE(set->m_bytesB + 8),
            readI32LE(set->m_bytesB + 12)};
}

IntRect getHitBox(const cANM_BASE* set) {
    if (!set) return {0, 0, 0, 0};
    return {set->m_rect[0], set->m_rect[1], set->m_rect[2], set->m_rect[3]};
}

int hasIdlePause(const cANM_BASE* set) { return set && set->m_valueA != 0; }
int getBodyRadius(const cANM_BASE* set) { return set ? static_cast<int>(set->m_valueC) : 0; }
int getBodyHeight(const cANM_BASE* set) { return set ? set->m_valueF : 0; }
int getBodyWidth(const cANM_BASE* set) { return set ? set->m_valueG : 0; }
