// The four request batches: ids queued while messages name actors the client does not know,
// sent at most once every 64 updates each.
#include <algorithm>

#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/net/agent.h"

namespace {

// The agent's id lists carry at most this many entries; a larger batch goes out in pieces
// so that no queued id is lost.
constexpr int kIdsPerRequest = 50;

int isMissing(int id) {
    const cACTOR& a = s_actors[id];
    return a.m_wId == 0xffff || a.m_wState == kActorPlaceholder;
}

template <class Send>
void sendInPieces(const uint16_t* values, int count, int perEntry, Send send) {
    for (int at = 0; at < count; at += kIdsPerRequest)
        send(values + at * perEntry, std::min(kIdsPerRequest, count - at));
}

// The common rule of a flush: a waiting batch counts down; otherwise a batch with entries
// sends what `send` keeps of them, empties, and waits when something went out.
template <class Batch, class Send>
void flushBatch(Batch& batch, Send send) {
    if (batch.wait != 0) {
        --batch.wait;
        return;
    }
    if (batch.count == 0) return;
    const int sent = send();
    batch.count = 0;
    if (sent > 0) batch.wait = kBatchWait;
}

}  // namespace

int cActorManager::queueActorRequest(int id) { return m_infoQueue.add(id); }
int cActorManager::queueNewCharacterInfo(int id) { return m_newCharQueue.add(id); }
int cActorManager::queueRecordRequest(int id) { return m_recordQueue.add(id); }
int cActorManager::queueStatusDetail(int id, int kind) { return m_statusQueue.add(id, kind); }

void cActorManager::flushNewCharacterInfo() {
    flushBatch(m_newCharQueue, [&] {
        s_agent.requestNewCharacterInfo(m_newCharQueue.ids, m_newCharQueue.count);
        return static_cast<int>(m_newCharQueue.count);
    });
}

void cActorManager::flushActorInfo() {
    flushBatch(m_infoQueue, [&] {
        s_agent.requestActorInfo(m_infoQueue.ids, m_infoQueue.count);
        return static_cast<int>(m_infoQueue.count);
    });
}

void cActorManager::flushRecordRequests() {
    flushBatch(m_recordQueue, [&] {
        uint16_t ids[kRecordBatchSize];
        int n = 0;
        for (int i = 0; i < m_recordQueue.count; ++i) {
            const int id = m_recordQueue.ids[i];
            if (id >= kActorCount) continue;
            if (isMissing(id)) {
                queueActorRequest(id);
                continue;
            }
            if (s_actors[id].m_wState == kActorWaitRecord) ids[n++] = static_cast<uint16_t>(id);
        }
        sendInPieces(ids, n, 1, [](const uint16_t* v, int c) { s_agent.requestActorRecords(v, c); });
        return n;
    });
}

void cActorManager::flushStatusDetails() {
    flushBatch(m_statusQueue, [&] {
        uint16_t pairs[kStatusBatchSize][2];
        int n = 0;
        for (int i = 0; i < m_statusQueue.count; ++i) {
            const int id = m_statusQueue.pairs[i][0];
            if (id >= kActorCount || isMissing(id)) {
                queueActorRequest(id);
                continue;
            }
            pairs[n][0] = m_statusQueue.pairs[i][0];
            pairs[n][1] = m_statusQueue.pairs[i][1];
            ++n;
        }
        sendInPieces(&pairs[0][0], n, 2, [](const uint16_t* v, int c) { s_agent.requestActorStatusDetails(v, c); });
        return n;
    });
}
