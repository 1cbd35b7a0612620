/*
 * Carries the conversation with the patch server over one socket. Connect opens it and starts the
 * clock, socket events arrive through OnSocketEvent, and received bytes are cut into messages,
 * queued and passed to the reply sink. The functions at the end read the addresses from the
 * profile and build the query.
 */
#include "launcher/patch_query.h"

#include <cstdio>
#include <cstring>

#include "platform/clock.h"
#include "platform/profile_reader.h"

// The length comes from the message's first two bytes, so the caller must pass a whole message.
// Returns 0 without storing anything when the ring is full or the message is larger than a slot.
int PacketQueue::Push(const uint8_t* message) {
    const size_t length = readU16LE(message);
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_count >= kSlots || length > kPatchSlotSize) return 0;
    std::memcpy(m_slots[m_write], message, length);
    m_write = (m_write + 1) % kSlots;
    ++m_count;
    return 1;
}

// The pointer leads into the ring itself. It is good only until later pushes reach that slot
// again, so a message must be used up before more are queued.
const uint8_t* PacketQueue::Pop() {
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_count == 0) return nullptr;
    --m_count;
    const uint8_t* slot = m_slots[m_read];
    m_read = (m_read + 1) % kSlots;
    return slot;
}

void PacketQueue::Clear() {
    std::lock_guard<std::mutex> hold(m_lock);
    m_read = m_write = m_count = 0;
}

int PacketQueue::Contains(uint16_t type) {
    std::lock_guard<std::mutex> hold(m_lock);
    for (int i = 0, at = m_read; i < m_count; ++i, at = (at + 1) % kSlots)
        if (readU16LE(m_slots[at] + 2) == type) return 1;
    return 0;
}

int cAGENT::Init(plat::WindowId window) {
    if (!cSOCKET::Init(window)) return 0;
    Reset();
    return 1;
}

int cAGENT::Connect(const char* host, int port, int timeoutSeconds) {
    Reset();
    std::snprintf(m_host, sizeof m_host, "%s", host ? host : "");
    m_port = port;
    // One port number is an alias and is replaced just for the connection; m_port keeps the number
    // given, so Reconnect goes through the same replacement.
    const uint16_t target = port == kPatchPortAlias ? kPatchPortAliasTarget : static_cast<uint16_t>(port);
    if (!m_socket.connect(*m_host ? m_host : "127.0.0.1", target)) {
        m_socket.close();
        return 0;
    }
    m_connectRequested = 1;
    m_timeoutMs = static_cast<uint32_t>(timeoutSeconds) * 1000u;
    m_connectStart = plat::tickCount();
    return 1;
}

int cAGENT::Reconnect() {
    if (m_port < 0) return 0;
    // A copy is needed because Connect writes into m_host, and printing a buffer into itself is
    // undefined.
    const std::string host = m_host;
    return Connect(host.c_str(), m_port, 20);
}

// 3 means out of time, 1 connected, 0 still waiting. The time is tested first, so even an
// established connection reports 3 once the limit has passed.
int cAGENT::PollConnect() {
    if (plat::tickCount() - m_connectStart > m_timeoutMs) return 3;
    return m_socket.m_connected ? 1 : 0;
}

int cAGENT::SecondsLeft() const {
    return static_cast<int>(static_cast<int64_t>(m_connectStart) + m_timeoutMs - plat::tickCount()) / 1000;
}

int cAGENT::OnSocketEvent(plat::WindowId, int event, plat::SocketHandle socket) {
    // Events for a socket that is no longer the current one can still arrive after a close; they
    // must not touch the new connection.
    if (socket != m_socket.m_socket || socket == plat::kNoSocket) return event;
    switch (event) {
    case FD_CONNECT: m_socket.connect(); break;
    case FD_CLOSE:
        m_socket.close();
        break;
    case FD_READ: readEvent(); break;
    case FD_WRITE: m_socket.flush(); break;
    default: break;
    }
    return event;
}

void cAGENT::readEvent() {
    if (!m_socket.receive()) {
        m_socket.close();
        return;
    }
    const uint8_t* buf = m_socket.m_receiveBuffer;
    const size_t size = m_socket.m_available;
    size_t at = 0;
    for (;;) {
        size_t length = 0;
        const int cut = cutPatchMessage(buf + at, size - at, &length);
        if (cut < 0) {
            // A length no message of this server has: the stream cannot be followed.
            m_socket.close();
            break;
        }
        if (cut == 0) {
            // An incomplete message stays for the next read: with 10 bytes and a first message of
            // 8, that one is queued and the last 2 are kept.
            m_socket.keepTail(static_cast<uint32_t>(at), static_cast<uint32_t>(size - at));
            break;
        }
        m_queue.Push(buf + at);
        at += length;
    }
    // Delivered only after the cutting loop, because a sink may close the connection, as the page
    // does on a reply, while buf still points into the socket's buffer.
    DispatchQueued();
}

void cAGENT::DispatchQueued() {
    while (const uint8_t* message = m_queue.Pop())
        if (readU16LE(message + 2) == kMsgPatchReply && m_sink) m_sink(m_sinkContext, message);
}

void cAGENT::Disconnect() { m_socket.close(); }

void cAGENT::Reset() {
    m_connectRequested = 0;
    m_queue.Clear();
    m_socket.close();
}

void cAGENT::Shutdown() {
    Reset();
    cSOCKET::cleanup();
}

int cAGENT::Send(const void* data, uint32_t length) { return m_socket.send(data, length); }

PatchServerAddress readPatchServerAddress(const std::string& iniPath) {
    PatchServerAddress address;
    if (iniPath.empty()) return address;
    char text[kPatchHostSize] = {};
    plat::readProfileString(iniPath, "Server", "Host", "", text, sizeof text);
    address.host = text;
    char port[32] = {};
    plat::readProfileString(iniPath, "Server", "Port", "", port, sizeof port);
    const long value = std::strtol(port, nullptr, 10);
    // A missing or non-numeric port parses as 0 and, like 70000, falls outside the range, so the
    // default is used.
    address.port = value >= 1 && value <= 65535 ? static_cast<int>(value) : kDefaultPatchPort;
    return address;
}

std::string readHomepageAddress(const std::string& iniPath) {
    if (iniPath.empty()) return std::string();
    char text[512] = {};
    plat::readProfileString(iniPath, "Launcher", "Homepage", "", text, sizeof text);
    return text;
}

std::string readFallbackAddress(const std::string& iniPath) {
    if (iniPath.empty()) return std::string();
    char text[512] = {};
    plat::readProfileString(iniPath, "Server", "Fallback", "", text, sizeof text);
    return text;
}

// Length first, then type: the same layout in which incoming messages are read.
void buildPatchQuery(uint8_t out[kPatchQuerySize]) {
    writeU16LE(out, kPatchQuerySize);
    writeU16LE(out + 2, kMsgPatchQuery);
    writeU16LE(out + 4, 0);
    writeU16LE(out + 6, 0);
}
