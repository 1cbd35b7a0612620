#pragma once
// The world controller's batches of actor requests: ids the client wants the server to send
// again. The world update sends each batch and then waits 64 updates before the next.
#include <cstdint>

constexpr int kInfoBatchSize = 50;
constexpr int kNewCharacterBatchSize = 50;
constexpr int kRecordBatchSize = 100;
constexpr int kActorRequestIdLimit = 2048;  // the size of the actor table

template <int N>
struct ActorRequestBatch {
    uint16_t count = 0;
    uint16_t wait = 0;  // updates before the batch takes ids again
    uint16_t ids[N] = {};

    // 1 when the id was added; 0 while waiting, when full, for an id outside the actor
    // table or one already queued.
    int add(int id) {
        if (wait != 0 || count >= N || id < 0 || id >= kActorRequestIdLimit || contains(id)) return 0;
        ids[count++] = static_cast<uint16_t>(id);
        return 1;
    }
    int contains(int id) const {
        for (int i = 0; i < count; ++i)
            if (ids[i] == id) return 1;
        return 0;
    }
    void clear() {
        count = 0;
        wait = 0;
    }
};

class cActorManager {
public:
    // The actor-info batch (request 0x1099).
    int queueActorRequest(int id);
    // The new-character batch (request 0x1028).
    int queueNewCharacterInfo(int id);
    // The actor-record batch (request 0x1045).
    int queueRecordRequest(int id);
    // not built yet: the flushes that send the batches (0x1099, 0x1028, 0x1045) come with the
    // table operations of the world controller.

    ActorRequestBatch<kInfoBatchSize> m_infoQueue;
    ActorRequestBatch<kNewCharacterBatchSize> m_newCharQueue;
    ActorRequestBatch<kRecordBatchSize> m_recordQueue;
};

extern cActorManager s_actorManager;

// Empty batches, no waits.
void resetActorManager();
