#pragma once
// TCP over IPv4 for the game's connections and the test servers. Sockets are
// non-blocking; the events the game waits for (connect finished, data to read, peer
// closed, room to write again) are found by the message pump's poller and posted to a
// window as one message: wParam = socket, low word of lParam = event, high word = error.
// Error codes keep the numbering the game's error texts use (10035 would block, ...).
#include <cstddef>
#include <cstdint>

#include "platform/window.h"

namespace plat {

// Ids that are never reused (like window ids), so a stale event names no live socket.
using SocketHandle = intptr_t;
constexpr SocketHandle kNoSocket = -1;

// Events (bits of the watch mask, and the low word of lParam).
enum : uint32_t {
    kSocketRead = 1,
    kSocketWrite = 2,
    kSocketAccept = 8,
    kSocketConnect = 16,
    kSocketClose = 32,
};

// Error codes.
enum : int {
    kNetOk = 0,
    kNetBadHandle = 10038,
    kNetInvalid = 10022,
    kNetNoDescriptors = 10024,
    kNetWouldBlock = 10035,
    kNetAddressFamily = 10047,
    kNetAddressInUse = 10048,
    kNetAddressNotAvailable = 10049,
    kNetDown = 10050,
    kNetUnreachable = 10051,
    kNetAborted = 10053,
    kNetReset = 10054,
    kNetNoBuffers = 10055,
    kNetAlreadyConnected = 10056,
    kNetNotConnected = 10057,
    kNetShutDown = 10058,
    kNetTimedOut = 10060,
    kNetRefused = 10061,
    kNetHostUnreachable = 10065,
    kNetHostNotFound = 11001,
    kNetNoData = 11004,
};

// The calling thread's last socket error, in the codes above.
int lastNetError();

// A non-blocking stream socket; kNoSocket on failure.
SocketHandle openTcpSocket();
// Dotted text, or a name looked up for an IPv4 address. The address is in network order.
// False (lastNetError kNetHostNotFound) when the name has no IPv4 address.
bool resolveIPv4(const char* host, uint32_t* address);
bool isDottedIPv4(const char* host, uint32_t* address);
// Starts the connect; true when it finished or is in progress (lastNetError says which:
// kNetWouldBlock for in progress).
bool connectSocket(SocketHandle s, uint32_t address, uint16_t port);

// Posts `message` to `window` for the events in `mask` (0 stops watching). Replaces an
// earlier mask; kSocketConnect is reported once, when a started connect ends.
bool watchSocket(SocketHandle s, WindowId window, uint32_t message, uint32_t mask);
// Asks for one kSocketWrite event once the socket can take more bytes.
void wantSocketWrite(SocketHandle s);

// Bytes waiting to be read; -1 on error.
long socketBytesAvailable(SocketHandle s);
// -1 on error (kNetWouldBlock when nothing is there), 0 when the peer closed.
long receiveSocket(SocketHandle s, void* buffer, size_t size);
// Bytes taken (possibly fewer than given), or -1 on error (kNetWouldBlock when full).
long sendSocket(SocketHandle s, const void* data, size_t size);
void shutdownSocketSend(SocketHandle s);
// Stops watching and closes; false when it was not open.
bool closeSocket(SocketHandle s);

// Server side: listens on the address and port (0 picks a free port, given back).
SocketHandle listenTcp(uint32_t address, uint16_t port, uint16_t* boundPort);
// A waiting connection, made non-blocking; kNoSocket when none waits.
SocketHandle acceptSocket(SocketHandle listener);
// Waits up to timeoutMs (0 = just look) until one of the sockets is readable (or closed,
// or has a connection to accept); readable[i] tells which. Returns how many are.
int waitReadable(const SocketHandle* sockets, int count, bool* readable, int timeoutMs);
// 127.0.0.1 in network order.
uint32_t loopbackAddress();

// Tests: stops watching every socket (the sockets themselves stay open).
void resetSocketWatches();

}  // namespace plat
