/*
 * Finds a frame's step value through its action and mapped direction row; a missing table or
 * out-of-range input counts as in front.
 */
#include "client/field/behind_body.h"

#include <cstddef>

#include "engine/sprite/animation.h"

bool isBehindBody(const cANM_BASE& anm, int action, int direction, int step) {
    const cANM_ACTION* act = anm.action(action);
    if (!act || !act->m_pStepValues || direction < 0 || step < 0 || step >= act->m_iSteps) return false;
    const DirectionFrame df = lookupDirection(anm.m_iMirrorLayout, act->m_iKind, direction);
    if (df.row >= act->m_iDirections) return false;
    // Each row holds m_iSteps values: with 8 steps, row 2 and step 3 read index 19.
    return act->m_pStepValues[static_cast<size_t>(df.row) * act->m_iSteps + step] == 1;
}
