#include <cstring>

#include "client/net/secure_mode.h"

#include "client/net/agent.h"
#include "engine/core/text_log.h"
#include "platform/secure_channel.h"

namespace {

// The bundle that was opened and found too little room in the queue.
int s_openedWaiting = 0;
uint8_t s_openedFrame[kPacketSlotSize];

}  // namespace

int isBundleWaitingOpened() { return s_openedWaiting; }

void dropBundleWaitingOpened() { s_openedWaiting = 0; }

// The first read of an encrypted connection is the server's handshake: answer with ours
// and derive the keys. Nothing of it is queued.
int CAgent::receiveHandshake() {
    const long got = plat::receiveSocket(m_socket.m_socket, m_inputScratch, kSecureScratchSize);
    if (got <= 0) writeLog("recv error %d", plat::lastNetError());
    const long made = plat::gen_handshake(m_secure, m_outputScratch, kSecureScratchSize);
    if (made <= 0) writeLog("gen_handshake error %d", plat::secureChannelError());
    else if (!m_socket.send(m_outputScratch, static_cast<uint32_t>(made))) writeLog("send Error %d", plat::lastNetError());
    if (!plat::process_handshake(m_secure, m_inputScratch, got > 0 ? static_cast<size_t>(got) : 0))
        writeLog("process_handshake %d", plat::secureChannelError());
    m_handshakePending = 0;
    return 1;
}

// Later reads carry records: 10-byte header with the payload length at 6. Each whole
// record opens into one frame. A record that is malformed, altered or out of order ends
// the connection. A bundle that finds too little room in the queue waits opened (its
// record cannot be opened twice), and the records behind it wait in the buffer.
int CAgent::frameRecords() {
    const uint8_t* buffer = m_socket.m_receiveBuffer;
    const uint32_t available = m_socket.m_available;
    uint32_t p = 0;
    m_gameBacklog = 0;
    if (s_openedWaiting) {
        const int queued = stackPacket(s_openedFrame);
        if (queued < 0) {
            if (!m_isEventDisconnect) protocolError("malformed frame 0x%04x", packetOpcode(s_openedFrame));
            return 0;
        }
        if (queued == 0) m_gameBacklog = 1;
        else s_openedWaiting = 0;
    }
    while (!m_gameBacklog && p < available) {
        const uint32_t remaining = available - p;
        if (remaining < plat::kSecureRecordHeader) break;
        const uint32_t payload = readU32LE(buffer + p + 6);
        if (payload > kSecureScratchSize) {
            protocolError("cipher record of %u bytes", payload);
            return 0;
        }
        const uint32_t record = payload + static_cast<uint32_t>(plat::kSecureRecordHeader);
        if (remaining < record) break;
        if (m_queue.freeSlots() == 0) {
            m_gameBacklog = 1;
            break;
        }
        const long frame = plat::decrypt_msg(m_secure, m_inputScratch, buffer + p, kSecureScratchSize, record, 0);
        if (frame < static_cast<long>(kPacketHeaderSize) || frame > static_cast<long>(kPacketSlotSize) ||
            packetLength(m_inputScratch) != frame) {
            protocolError("cipher record refused (%d)", plat::secureChannelError());
            return 0;
        }
        const int queued = stackPacket(m_inputScratch);
        if (queued < 0) {
            if (!m_isEventDisconnect) protocolError("malformed frame 0x%04x", packetOpcode(m_inputScratch));
            return 0;
        }
        p += record;
        if (queued == 0) {
            std::memcpy(s_openedFrame, m_inputScratch, static_cast<size_t>(frame));
            s_openedWaiting = 1;
            m_gameBacklog = 1;
        }
    }
    if (p < available) m_socket.keepTail(p, available - p);
    else m_socket.m_keptTail = 0;
    return 1;
}

int CAgent::stackSecureAnswer(const uint8_t* frame) {
    if (packetOpcode(frame) == kOpSecureAnswer && packetLength(frame) >= 8) {
        m_awaitingSecureAnswer = 0;
        if (readU16LE(frame + 6) != 0) return 1;
        // Refused: the socket is closed and its buffer with it, so the records read behind
        // the answer are not looked at.
        m_isEventDisconnect = 1;
        disconnect();
        return -1;
    }
    loseConnection("CAgent::stackPacket");
    return -1;
}
