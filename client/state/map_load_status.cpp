/*
 * Holds the loading status and the join step; the reset leaves s_joinStep alone.
 */
#include "client/state/map_load_status.h"

std::atomic<int> s_mapLoadStatus{kMapLoadRunning};
int s_joinStep = kJoinStart;

void resetMapLoadStatus() { s_mapLoadStatus.store(kMapLoadRunning); }
