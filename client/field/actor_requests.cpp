#include "client/field/actor_requests.h"

#include "client/field/actor.h"

cActorManager s_actorManager;

template <int N>
int ActorRequestBatch<N>::contains(int id) const {
    for (int i = 0; i < count; ++i)
        if (ids[i] == id) return 1;
    return 0;
}

template <int N>
int ActorRequestBatch<N>::add(int id) {
    if (wait != 0 || count >= N || id < 0 || id >= kActorCount || contains(id)) return 0;
    ids[count++] = static_cast<uint16_t>(id);
    return 1;
}

template <int N>
void ActorRequestBatch<N>::clear() {
    count = 0;
    wait = 0;
}

template struct ActorRequestBatch<kInfoBatchSize>;
template struct ActorRequestBatch<kRecordBatchSize>;

int cActorManager::queueActorRequest(int id) { return m_infoQueue.add(id); }
int cActorManager::queueNewCharacterInfo(int id) { return m_newCharQueue.add(id); }
int cActorManager::queueRecordRequest(int id) { return m_recordQueue.add(id); }

void resetActorManager() {
    s_actorManager.m_infoQueue.clear();
    s_actorManager.m_newCharQueue.clear();
    s_actorManager.m_recordQueue.clear();
}
