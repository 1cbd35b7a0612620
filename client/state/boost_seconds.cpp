/*
 * Counts two boost timers down to zero and clears both together.
 */
#include "client/state/boost_seconds.h"

int s_boostSeconds[2] = {0, 0};

void tickBoostSeconds() {
    for (int& s : s_boostSeconds)
        if (s > 0) --s;
}

void resetBoostSeconds() { s_boostSeconds[kBoost200] = s_boostSeconds[kBoost400] = 0; }
