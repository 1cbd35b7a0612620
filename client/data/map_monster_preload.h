#pragma once
// The body pictures of the current map's monsters, made ready by the map-loading thread:
// a map whose monster bodies are all loaded keeps them; otherwise the body arena is
// emptied and the map's bodies are loaded into it afresh.
class cMCU;

// 1, or 0 when the bodies could not be loaded. Without the arena flag the bodies are not
// put into the arena (the arena is still emptied when they change).
int preloadMapMonsterSprites(int arenaFlag, cMCU* arena);
// Lets go of the listed bodies and forgets the list, for a caller about to empty the arena
// they were loaded into: the next preload loads the map's bodies afresh, and until then a
// body is drawn from its fallback rather than from the emptied arena.
void releaseMapMonsterSprites();
