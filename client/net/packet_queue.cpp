/*
 * A mutex-guarded ring of fixed slots: push copies a frame in at m_write, pop hands out the slot
 * at m_read.
 */
#include "client/net/packet_queue.h"

#include <cstring>

int CPacketQueue::push(const uint8_t* frame) {
    const uint16_t length = packetLength(frame);
    if (length < kPacketHeaderSize || length > kPacketSlotSize) return 0;
    m_lock.enter();
    // The count tells full from empty, since m_read equals m_write in both cases.
    if (m_count >= kPacketQueueSlots) {
        m_lock.leave();
        return 0;
    }
    std::memcpy(m_slots[m_write], frame, length);
    m_write = (m_write + 1) % kPacketQueueSlots;
    ++m_count;
    m_lock.leave();
    return 1;
}

const uint8_t* CPacketQueue::pop() {
    m_lock.enter();
    if (m_count <= 0) {
        m_lock.leave();
        return nullptr;
    }
    // The pointer outlives the lock; with 256 slots, index 255 is followed by 0.
    const uint8_t* slot = m_slots[m_read];
    --m_count;
    m_read = (m_read + 1) % kPacketQueueSlots;
    m_lock.leave();
    return slot;
}

int CPacketQueue::contains(uint16_t opcode) const {
    for (int i = 0, at = m_read; i < m_count; ++i, at = (at + 1) % kPacketQueueSlots)
        if (packetOpcode(m_slots[at]) == opcode) return 1;
    return 0;
}

void CPacketQueue::clear() {
    m_lock.enter();
    m_read = m_write = m_count = 0;
    m_lock.leave();
}
