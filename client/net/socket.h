#pragma once
// The client's TCP connection: one non-blocking socket whose events reach the main window
// as kMsgSocket (wParam = socket, low word of lParam = event, high word = error), and a
// growable receive buffer that carries an unfinished frame over to the next read.
// Main thread only.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/net.h"
#include "platform/window.h"

constexpr uint32_t kSocketStartCapacity = 0xFFFF;
constexpr int kSocketHostSize = 256;
// Bytes a send may leave waiting for the peer before the connection counts as lost.
constexpr size_t kSocketUnsentLimit = 32u << 20;

// Socket events as the window procedure sees them.
enum : uint16_t { FD_READ = 1, FD_WRITE = 2, FD_CONNECT = 16, FD_CLOSE = 32 };

class cSOCKET {
public:
    cSOCKET() = default;
    ~cSOCKET() { close(); }
    cSOCKET(const cSOCKET&) = delete;
    cSOCKET& operator=(const cSOCKET&) = delete;

    // Remembers the window every socket posts its events to. 1, or 0 when it fails.
    static int Init(plat::WindowId window);
    static void cleanup();
    static plat::WindowId notifyWindow();

    // First stage: a new socket, connect started; 1 when it runs (the end comes as
    // FD_CONNECT), 0 on failure (logged).
    int connect(const char* host, uint16_t port);
    // Second stage, on FD_CONNECT: watches read, write and close; 1 when connected.
    int connect();
    // Appends everything the socket holds to the buffer after the kept tail; 0 when
    // nothing was there or the read failed.
    int receive();
    // Appends bytes as if they had been read (the in-memory road of the receive path).
    void append(const uint8_t* data, uint32_t count);
    // Keeps `count` bytes from `offset` at the buffer's front for the next read.
    void keepTail(uint32_t offset, uint32_t count);
    // Sends the whole of data: what the socket does not take now is kept and sent when
    // it can take more. 1 queued or sent, 0 failed (the socket is then disconnected).
    int send(const void* data, uint32_t length);
    // FD_WRITE: sends what is still kept. 0 when that failed.
    int flush();
    int isDisconnected() const { return m_disconnected; }
    // 1 when a socket was open.
    int close();

    static int Send(plat::SocketHandle socket, const void* data, uint32_t length);

    int m_connected = 0;
    uint32_t m_available = 0;
    uint32_t m_keptTail = 0;
    uint16_t m_port = 0;
    uint32_t m_address = 0;  // network order
    char m_host[kSocketHostSize] = {};
    uint32_t m_capacity = kSocketStartCapacity;
    uint8_t* m_receiveBuffer = nullptr;
    uint8_t* m_bounceBuffer = nullptr;
    int m_disconnected = 0;
    int m_sendSuppress = 0;
    plat::SocketHandle m_socket = plat::kNoSocket;
    std::vector<uint8_t> m_unsent;  // the tail of a send the socket could not take at once

private:
    bool reserve(uint32_t needed);
};

// The text of a socket error code.
const char* winsockErrorText(int code);
// The first IPv4 address of a host name as dotted text (static buffer), or null.
const char* resolveHostText(const char* host);
