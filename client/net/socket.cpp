/*
 * Runs a two-stage TCP connect, a buffered read side and a queued write side. New bytes land
 * behind the m_keptTail bytes of an unfinished frame; the caller frames m_available bytes from the
 * front, then calls keepTail or zeroes m_keptTail before the next read. Writes go straight to the
 * socket until it takes less than asked, after which they collect in m_unsent until flush empties
 * it. close resets both sides, and connect begins with it.
 */
#include "client/net/socket.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/mcu.h"
#include "engine/core/text_log.h"

namespace {

// Shared by all sockets; Init has to set it before a connect, because both connect stages pass it
// to watchSocket.
plat::WindowId s_notifyWindow = 0;

}  // namespace

int cSOCKET::Init(plat::WindowId window) {
    if (!plat::isWindow(window)) return 1;
    s_notifyWindow = window;
    writeLog("winsock initialized");
    return 1;
}

void cSOCKET::cleanup() {
    if (!plat::isWindow(s_notifyWindow)) return;
    s_notifyWindow = 0;
    writeLog("winsock closed");
}

plat::WindowId cSOCKET::notifyWindow() { return s_notifyWindow; }

// Both buffers are replaced together, so the bounce buffer can hold anything the receive buffer
// can. The new pair is allocated before the old one is released, so a failed allocation leaves the
// existing data in place.
bool cSOCKET::reserve(uint32_t needed) {
    if (m_receiveBuffer && needed <= m_capacity) return true;
    const uint32_t size = needed > m_capacity ? needed : m_capacity;
    auto* receive = static_cast<uint8_t*>(std::malloc(size));
    auto* bounce = static_cast<uint8_t*>(std::malloc(size));
    if (!receive || !bounce) {
        std::free(receive);
        std::free(bounce);
        return false;
    }
    // Only the kept tail is carried over; a caller must not need other buffered bytes after
    // growing.
    if (m_receiveBuffer && m_keptTail) std::memcpy(receive, m_receiveBuffer, m_keptTail);
    freeEngineBlock(m_receiveBuffer);
    freeEngineBlock(m_bounceBuffer);
    m_receiveBuffer = receive;
    m_bounceBuffer = bounce;
    m_capacity = size;
    return true;
}

int cSOCKET::connect(const char* host, uint16_t port) {
    m_port = port;
    std::snprintf(m_host, sizeof(m_host), "%s", host ? host : "");
    close();
    if (!reserve(m_capacity)) return writeLog("error in cSOCKET::connect - %s", winsockErrorText(plat::kNetNoBuffers));
    m_socket = plat::openTcpSocket();
    if (m_socket == plat::kNoSocket) return writeLog("error in cSOCKET::connect - %s", winsockErrorText(plat::lastNetError()));
    // Watching starts before connectSocket so that the FD_CONNECT event has somewhere to go.
    if (!plat::watchSocket(m_socket, s_notifyWindow, plat::kMsgSocket, FD_CONNECT))
        return writeLog("error in cSOCKET::connect - %s", winsockErrorText(plat::lastNetError()));
    if (!plat::resolveIPv4(m_host, &m_address)) return writeLog("error in cSOCKET::connect - cannot resolve %s", m_host);
    if (!plat::connectSocket(m_socket, m_address, m_port))
        return writeLog("error in cSOCKET::connect - %s", winsockErrorText(plat::lastNetError()));
    return 1;
}

int cSOCKET::connect() {
    if (!plat::watchSocket(m_socket, s_notifyWindow, plat::kMsgSocket, FD_READ | FD_WRITE | FD_CLOSE))
        return writeLog("error in cSOCKET::connect - %s", winsockErrorText(plat::lastNetError()));
    m_disconnected = 0;
    m_connected = 1;
    return 1;
}

// With 10 bytes kept and 100 waiting, room for 110 is reserved, reading starts at offset 10 and
// m_available ends as 110. Until then m_available holds just the number of new bytes wanted.
int cSOCKET::receive() {
    const long waiting = plat::socketBytesAvailable(m_socket);
    if (waiting <= 0) return 0;
    m_available = static_cast<uint32_t>(waiting);
    if (!reserve(m_keptTail + m_available)) return writeLog("%s", winsockErrorText(plat::kNetNoBuffers));
    uint32_t got = 0;
    while (got < m_available) {
        const long n = plat::receiveSocket(m_socket, m_receiveBuffer + m_keptTail + got, m_available - got);
        if (n > 0) {
            got += static_cast<uint32_t>(n);
            continue;
        }
        // What was announced is already in the socket; stop short rather than spin.
        if (n < 0 && plat::lastNetError() == plat::kNetWouldBlock) break;
        // The peer has ended its stream; bytes already read in this call are still delivered.
        if (n == 0) break;
        return writeLog("%s", winsockErrorText(plat::lastNetError()));
    }
    m_available = m_keptTail + got;
    return got > 0 ? 1 : 0;
}

void cSOCKET::append(const uint8_t* data, uint32_t count) {
    if (!reserve(m_keptTail + count)) return;
    if (count) std::memcpy(m_receiveBuffer + m_keptTail, data, count);
    m_available = m_keptTail + count;
}

void cSOCKET::keepTail(uint32_t offset, uint32_t count) {
    if (!m_receiveBuffer || offset + count > m_capacity) return;
    // Keeping 30 bytes from offset 10 makes source and destination overlap, which memcpy does not
    // allow, hence the detour through the bounce buffer.
    std::memcpy(m_bounceBuffer, m_receiveBuffer + offset, count);
    std::memcpy(m_receiveBuffer, m_bounceBuffer, count);
    m_keptTail = count;
}

int cSOCKET::send(const void* data, uint32_t length) {
    // A suppressed send reports success although the bytes are dropped.
    if (m_sendSuppress) return 1;
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (!m_unsent.empty()) {
        // A peer that takes nothing for this long is gone; stop holding its bytes.
        if (m_unsent.size() + length > kSocketUnsentLimit) {
            m_disconnected = 1;
            m_unsent.clear();
            return writeLog("error in cSOCKET::send - %u bytes wait to be sent", length);
        }
        // Keep the order: new bytes go behind what is still waiting.
        m_unsent.insert(m_unsent.end(), bytes, bytes + length);
        return 1;
    }
    const long n = plat::sendSocket(m_socket, data, length);
    if (n < 0 && plat::lastNetError() != plat::kNetWouldBlock) {
        m_disconnected = 1;
        if (plat::lastNetError() == plat::kNetNotConnected) return 0;
        return writeLog("error in cSOCKET::send - %s", winsockErrorText(plat::lastNetError()));
    }
    const uint32_t sent = n < 0 ? 0 : static_cast<uint32_t>(n);
    if (sent < length) {
        // If the socket takes 600 of 1000 bytes, the last 400 are copied here, so the caller may
        // reuse its buffer. A would-block result counts as 0 sent and keeps all of them.
        m_unsent.assign(bytes + sent, bytes + length);
        plat::wantSocketWrite(m_socket);
    }
    return 1;
}

// Sends from the front of m_unsent and asks for another write event while bytes remain.
int cSOCKET::flush() {
    if (m_unsent.empty() || m_socket == plat::kNoSocket) return 1;
    const long n = plat::sendSocket(m_socket, m_unsent.data(), m_unsent.size());
    if (n < 0 && plat::lastNetError() != plat::kNetWouldBlock) {
        m_disconnected = 1;
        m_unsent.clear();
        return writeLog("error in cSOCKET::send - %s", winsockErrorText(plat::lastNetError()));
    }
    if (n > 0) m_unsent.erase(m_unsent.begin(), m_unsent.begin() + n);
    if (!m_unsent.empty()) plat::wantSocketWrite(m_socket);
    return 1;
}

// The buffers and counters are reset even when no socket is open. m_sendSuppress, m_host and
// m_port keep their values.
int cSOCKET::close() {
    m_connected = 0;
    m_disconnected = 0;
    m_keptTail = 0;
    m_available = 0;
    m_unsent.clear();
    freeEngineBlock(m_receiveBuffer);
    freeEngineBlock(m_bounceBuffer);
    if (m_socket == plat::kNoSocket) return 0;
    plat::shutdownSocketSend(m_socket);
    plat::closeSocket(m_socket);
    m_socket = plat::kNoSocket;
    return 1;
}

int cSOCKET::Send(plat::SocketHandle socket, const void* data, uint32_t length) {
    if (plat::sendSocket(socket, data, length) < 0)
        return writeLog("error in cSOCKET::Send - %s", winsockErrorText(plat::lastNetError()));
    return 1;
}

// The next successful call overwrites the returned text. Sixteen bytes fit the longest address, 15
// characters and the terminator.
const char* resolveHostText(const char* host) {
    static char text[16];
    uint32_t a = 0;
    if (!plat::resolveIPv4(host, &a)) {
        // "호스트 연결 에러!!" / "호스트를 찾을 수 없습니다."
        writeLog("%s %s", "\xc8\xa3\xbd\xba\xc6\xae \xbf\xac\xb0\xe1 \xbf\xa1\xb7\xaf!!",
                 "\xc8\xa3\xbd\xba\xc6\xae\xb8\xa6 \xc3\xa3\xc0\xbb \xbc\xf6 \xbe\xf8\xbd\xc0\xb4\xcf\xb4\xd9.");
        return nullptr;
    }
    // The address is in network order, so its bytes in memory are already in dotted order on any
    // host.
    const auto* b = reinterpret_cast<const uint8_t*>(&a);
    std::snprintf(text, sizeof(text), "%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
    return text;
}
