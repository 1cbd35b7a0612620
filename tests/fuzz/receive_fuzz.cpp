// Drives the game connection's receive path with hostile bytes: the first byte chooses
// the read sizes (bits 0-5), whether the connection runs the encrypted mode (bit 6) and
// whether everything comes in one read (bit 7); the rest arrives in reads of that size and
// each read is followed by a dispatch pass. Framing must never read outside the buffer, the queue never holds more
// than its slots, and a malformed stream must end in a disconnect, not a hang.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "client/net/agent.h"
#include "client/net/messages/login_messages.h"
#include "client/net/net_services.h"
#include "engine/core/text_log.h"
#include "platform/secure_channel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        registerPacketHandlers();
        // The relay address comes from the server; no connection may leave this process.
        setPacketHandler(0x1270, nullptr);
        return true;
    }();
    (void)ready;
    if (size < 1) return 0;
    resetAgent();
    resetLoginState();
    resetTextLogs();
    const uint32_t step = 1u + (data[0] & 0x3Fu);
    const bool whole = (data[0] & 0x80) != 0;
    if (data[0] & 0x40) {
        // A finished handshake with a peer of our own; the records that follow are the
        // input, so the framing of record lengths and the refusal path are what runs.
        static uint8_t* scratch[2] = {new uint8_t[kSecureScratchSize], new uint8_t[kSecureScratchSize]};
        plat::SecureChannel* client = plat::createSecureChannel(false);
        plat::SecureChannel* server = plat::createSecureChannel(true);
        uint8_t hs[plat::kSecureHandshakeSize];
        plat::gen_handshake(server, hs, sizeof(hs));
        plat::process_handshake(client, hs, sizeof(hs));
        plat::destroySecureChannel(server);
        s_agent.m_secure = client;
        s_agent.m_encryption = 1;
        s_agent.m_awaitingSecureAnswer = (data[0] & 1);
        if (!s_agent.m_inputScratch) s_agent.m_inputScratch = scratch[0];
        if (!s_agent.m_outputScratch) s_agent.m_outputScratch = scratch[1];
    }
    ++data;
    --size;
    size_t at = 0;
    while (at < size && !s_agent.m_isEventDisconnect) {
        const uint32_t n = whole ? static_cast<uint32_t>(size) : static_cast<uint32_t>(std::min<size_t>(step, size - at));
        s_agent.takeReceived(data + at, n);
        at += n;
        if (s_agent.m_queue.count() > kPacketQueueSlots) std::abort();
        if (s_agent.m_socket.m_receiveBuffer && s_agent.m_socket.m_keptTail > s_agent.m_socket.m_capacity) std::abort();
        s_agent.dispatchPackets();
    }
    return 0;
}
