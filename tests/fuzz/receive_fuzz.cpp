// Drives the game connection's receive path with hostile bytes: the first byte chooses
// the read sizes, the rest arrives in reads of those sizes and each read is followed by a
// dispatch pass. Framing must never read outside the buffer, the queue never holds more
// than its slots, and a malformed stream must end in a disconnect, not a hang.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "client/net/agent.h"
#include "client/net/messages/login_messages.h"
#include "client/net/net_services.h"
#include "engine/core/text_log.h"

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
    const uint32_t step = 1u + data[0] % 64u;
    const bool whole = data[0] >= 0x80;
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
