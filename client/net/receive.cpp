#include <cstring>

#include "client/net/agent.h"
#include "engine/core/text_log.h"

int CAgent::receive(plat::SocketHandle socket) {
    if (socket == m_relaySocket.m_socket && socket != plat::kNoSocket) {
        if (!m_relaySocket.receive()) {
            m_relayUp = 0;
            closeRelay();
            return 0;
        }
        return frameReceived(m_relaySocket, true);
    }
    if (socket != m_socket.m_socket || socket == plat::kNoSocket) return 0;
    m_awaitingAnswer = 0;
    if (m_encryption && m_handshakePending) return receiveHandshake();
    if (!m_socket.receive()) {
        loseConnection("CAgent::receive");
        return 0;
    }
    return m_encryption ? frameRecords() : frameReceived(m_socket, false);
}

int CAgent::takeReceived(const uint8_t* data, uint32_t count) {
    m_awaitingAnswer = 0;
    m_socket.append(data, count);
    return m_encryption ? frameRecords() : frameReceived(m_socket, false);
}

// Cuts the buffered bytes into frames and queues them. A length below the header or
// above a queue slot can never be framed, so it ends the connection instead of being
// skipped or looped on; an unfinished frame stays for the next read, and frames that
// find the queue full wait in the buffer until the dispatcher has made room.
int CAgent::frameReceived(cSOCKET& socket, bool relay) {
    int& backlog = relay ? m_relayBacklog : m_gameBacklog;
    backlog = 0;
    const uint8_t* buffer = socket.m_receiveBuffer;
    const uint32_t available = socket.m_available;
    uint32_t p = 0;
    while (p < available) {
        const uint32_t remaining = available - p;
        if (remaining < 2) break;
        const uint16_t length = packetLength(buffer + p);
        if (length < kPacketHeaderSize || length > kPacketSlotSize) {
            if (relay) {
                writeLog("CAgent::receive relay protocol error: frame length %u", length);
                m_relayUp = 0;
                closeRelay();
            } else {
                protocolError("frame length %u at byte %u", length, p);
            }
            return 0;
        }
        if (remaining < length) break;
        const int queued = stackPacket(buffer + p);
        if (queued < 0) {
            if (relay) {
                m_relayUp = 0;
                closeRelay();
            } else if (!m_isEventDisconnect) {
                protocolError("malformed frame 0x%04x at byte %u", packetOpcode(buffer + p), p);
            }
            return 0;
        }
        if (queued == 0) {
            backlog = 1;
            break;
        }
        p += length;
    }
    if (p < available) socket.keepTail(p, available - p);
    else socket.m_keptTail = 0;
    return 1;
}

int CAgent::stackPacket(const uint8_t* frame) {
    if (m_awaitingSecureAnswer && m_encryption) return stackSecureAnswer(frame);
    const uint16_t length = packetLength(frame);
    if (packetOpcode(frame) != kOpBundle) return m_queue.push(frame);
    // Bundle: u32 count at 8, members from 12, each a whole frame inside the bundle. The
    // bundle is checked whole and queued whole, so a bad member queues none of it.
    if (length < 12) {
        writeLog("CAgent::stackPacket bundle of %u bytes", length);
        return -1;
    }
    const uint32_t count = readU32LE(frame + 8);
    uint32_t p = 12;
    for (uint32_t i = 0; i < count; ++i) {
        if (length - p < kPacketHeaderSize) {
            writeLog("CAgent::stackPacket bundle member %u of %u lies past its bundle", i, count);
            return -1;
        }
        const uint16_t member = packetLength(frame + p);
        if (member < kPacketHeaderSize || member > length - p) {
            writeLog("CAgent::stackPacket bundle member %u of %u has length %u", i, count, member);
            return -1;
        }
        p += member;
    }
    if (count > static_cast<uint32_t>(kPacketQueueSlots)) {
        writeLog("CAgent::stackPacket bundle of %u frames", count);
        return -1;
    }
    if (count > static_cast<uint32_t>(m_queue.freeSlots())) return 0;
    p = 12;
    for (uint32_t i = 0; i < count; ++i) {
        m_queue.push(frame + p);
        p += packetLength(frame + p);
    }
    return 1;
}
