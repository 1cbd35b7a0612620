#pragma once
// A multi-hit attack's totals and kind counts dealt out to its hits (setContinuousAttackDamage),
// with the totals times 100 where the message sends whole units.
#include <cstdint>

#include "client/field/actor.h"

struct MultiHitCounts;

// Into entries, or the actor's m_hitInfo when null. 0 when the counts do not fit the hits
// (nothing written).
int splitMultiHit(cACTOR& actor, const MultiHitCounts& counts, bool wholeUnits, HitEntry* entries);
