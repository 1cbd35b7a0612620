/*
 * Prepares an outgoing frame and hands it to the socket. sendPacket checks the state and length,
 * alters the body in place according to the opcode, then passes it to sendFrame, which wraps it in
 * an encrypted record when the connection uses them. The send sequence is shared state and moves
 * forward only after a successful send.
 */
#include "client/net/agent.h"
#include "engine/core/packet_scramble.h"
#include "platform/clock.h"
#include "platform/secure_channel.h"
#include "engine/core/text_log.h"

int CAgent::sendFrame(cSOCKET& socket, const uint8_t* frame, uint32_t length) {
    // The address comparison leaves other sockets, such as the relay's, with plain frames.
    if (m_encryption && &socket == &m_socket) {
        const long n = plat::encrypt_msg(m_secure, m_outputScratch, frame, kSecureScratchSize, length, 0xfffb);
        if (n <= 0) {
            writeLog("encrypt_msg error %d", plat::secureChannelError());
            return 0;
        }
        return socket.send(m_outputScratch, static_cast<uint32_t>(n));
    }
    return socket.send(frame, length);
}

int CAgent::sendPacket(uint8_t* frame, uint32_t length) {
    if (m_handshakePending || m_awaitingSecureAnswer) return 0;
    if (length < kPacketHeaderSize || length != packetLength(frame)) {
        writeLog("CAgent::sendPacket bad frame length %u", length);
        return 0;
    }
    // Refusals come before the scrambling so that a refused request neither changes the
    // caller's frame nor moves the sequence the server follows.
    if (!m_connectionOpen || m_socket.m_sendSuppress) return 0;
    const uint16_t opcode = packetOpcode(frame);
    uint8_t* body = frame + kPacketHeaderSize;
    const uint32_t bodyLength = length - kPacketHeaderSize;
    // Held locally until the send succeeds, so a failed send leaves m_sendSequence unchanged.
    uint32_t nextSequence = m_sendSequence;
    if (opcode == kOpKeepAlive || opcode == kOpServerListRequest || opcode == kOpEnterGame) {
        // sent as built
    } else if (opcode < kOpEnterGame) {
        scramblePacketBody(body, bodyLength, opcode);
    } else {
        nextSequence = nextPacketSequence(m_sendSequence);
        writeU16LE(frame + 4, static_cast<uint16_t>(makePacketCheck(nextSequence, m_keyNumber, m_checkSeed)));
        // The caller's buffer is altered here, so it can't be passed in again as the same request.
        addPacketKey(body, bodyLength, m_keyRow);
    }
    m_lastSendTime = plat::tickCount();
    const int sent = sendFrame(m_socket, frame, length);
    if (sent) m_sendSequence = nextSequence;
    return sent;
}
