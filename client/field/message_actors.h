#pragma once
// How a server message names an actor: by its slot in s_actors. A slot that is free or
// only a placeholder is asked for again (the server resends its record) and the message
// leaves that actor out; so does an id of 2048 or more.
#include <cstdint>

class cACTOR;

cACTOR* usableActor(uint16_t id);
// Usable and not dead; a dead actor is asked for again as well.
cACTOR* aliveActor(uint16_t id);
