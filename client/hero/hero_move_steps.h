#pragma once
// The small steps the hero's walk requests share: ticks are frames of s_frameCounter
// (heroact::now), the millisecond clock is the platform's.
#include <cstdint>

class CHero;
class cACTOR;

namespace hero_move {

uint32_t ticksSince(uint32_t tick);
// The move interval the join result set (32, 64 or 128 ticks).
uint32_t moveInterval();
// While the hero's actor is carried, its walks are the carrier's: requests go to the
// server as they come and nothing is walked here.
bool isDirectSteering();
// The tick and millisecond clock of a move request.
void markMoveRequest(CHero& hero);
// The actor's run bit into bit 0 of the hero's option flags.
void keepRunMode(CHero& hero, const cACTOR& actor);
// 0x1023 (-1, -1): the walk goes on along the actor's path. Only a request the agent sent
// waits for an answer; a refused one leaves nothing to give up on.
void sendContinuation(CHero& hero);
// The pause after a quick-slot key (nextQuickSlotTime) in which a click does not walk.
bool isEntryPause(const CHero& hero);

}  // namespace hero_move
