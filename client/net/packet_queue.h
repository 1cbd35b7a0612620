#pragma once
// The receive queue: 256 fixed slots, each holding one whole frame. The socket side pushes
// and the frame update pops; both run on the main thread, the lock only keeps the two
// entry points honest.
#include <cstdint>

#include "client/net/packet.h"
#include "platform/thread.h"

class CPacketQueue {
public:
    // 1 queued; 0 when the queue is full or the frame does not fit a slot.
    int push(const uint8_t* frame);
    // The oldest frame, valid until a later push reuses its slot; null when empty.
    const uint8_t* pop();
    // Whether a queued frame has that opcode.
    int contains(uint16_t opcode) const;
    void clear();
    int count() const { return m_count; }
    int freeSlots() const { return kPacketQueueSlots - m_count; }

private:
    uint8_t m_slots[kPacketQueueSlots][kPacketSlotSize] = {};
    int m_read = 0;
    int m_write = 0;
    int m_count = 0;
    plat::CriticalSection m_lock;
};
