/*
 * Turns a message's actor id into an actor that can be used, or null.
 */
#include "client/field/message_actors.h"

#include "client/field/actor.h"
#include "client/field/actor_manager.h"

cACTOR* usableActor(uint16_t id) {
    // Tested first, so an id out of range is never requested.
    if (id >= kActorCount) return nullptr;
    if (cACTOR* a = getLiveActor(id)) return a;
    s_actorManager.queueActorRequest(id);
    return nullptr;
}

cACTOR* aliveActor(uint16_t id) {
    cACTOR* a = usableActor(id);
    return a && s_actorManager.checkActorAlive(a) ? a : nullptr;
}
