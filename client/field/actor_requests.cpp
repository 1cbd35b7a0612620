/*
 * Routes each actor id to one of three independent batches, so a full or waiting batch does not
 * hold up the others.
 */
#include "client/field/actor_requests.h"

cActorManager s_actorManager;

int cActorManager::queueActorRequest(int id) { return m_infoQueue.add(id); }
int cActorManager::queueNewCharacterInfo(int id) { return m_newCharQueue.add(id); }
int cActorManager::queueRecordRequest(int id) { return m_recordQueue.add(id); }

void resetActorManager() {
    s_actorManager.m_infoQueue.clear();
    s_actorManager.m_newCharQueue.clear();
    s_actorManager.m_recordQueue.clear();
}
