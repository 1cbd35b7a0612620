/*
 * Runs non-blocking IPv4 sockets behind numeric handles and turns their state changes into window
 * messages. A handle table maps each id to its descriptor, and a separate watch list says which
 * window hears about which events. watchSocket registers pollWatches with the message pump; each
 * pass polls the watched descriptors without waiting and posts what is new. Flags in each watch
 * keep an event from being posted again until the owner acts: receiving re-arms the read notice,
 * wantSocketWrite asks for a write notice. Each table has its own mutex, and failures leave a code
 * in a per-thread variable.
 */
#include "platform/net.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace plat {

namespace {

thread_local int t_lastError = 0;

// Zero maps to kNetOk because the poller also passes SO_ERROR values through here, where 0 means
// no error. An errno without a case is handed on unchanged.
int mapErrno(int e) {
    switch (e) {
    case 0: return kNetOk;
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    // Where both names have the same value, a second case label would not compile.
    case EWOULDBLOCK:
#endif
    case EINPROGRESS:
    case EALREADY: return kNetWouldBlock;
    case EBADF:
    case ENOTSOCK: return kNetBadHandle;
    case EINVAL: return kNetInvalid;
    case EMFILE:
    case ENFILE: return kNetNoDescriptors;
    case EAFNOSUPPORT: return kNetAddressFamily;
    case EADDRINUSE: return kNetAddressInUse;
    case EADDRNOTAVAIL: return kNetAddressNotAvailable;
    case ENETDOWN: return kNetDown;
    case ENETUNREACH: return kNetUnreachable;
    case ECONNABORTED: return kNetAborted;
    case ECONNRESET: return kNetReset;
    case ENOBUFS:
    case ENOMEM: return kNetNoBuffers;
    case EISCONN: return kNetAlreadyConnected;
    case ENOTCONN: return kNetNotConnected;
    case EPIPE: return kNetShutDown;
    case ETIMEDOUT: return kNetTimedOut;
    case ECONNREFUSED: return kNetRefused;
    case EHOSTUNREACH: return kNetHostUnreachable;
    default: return e;
    }
}

// Returns -1 so that callers with a numeric result can return it directly; those that return a
// bool or a handle use the comma operator to give their own value.
int fail(int code) {
    t_lastError = code;
    return -1;
}

// Must run before any other call that could change errno.
int failErrno() { return fail(mapErrno(errno)); }

// Handles are ids that are never reused, like window ids: an event still queued for a
// closed socket can never be taken for a later socket that got the same descriptor.
// The tables outlive every static object (they are never destroyed), so a global
// socket owner may still close its socket while the program exits.
std::mutex& g_handleMutex = *new std::mutex;
std::unordered_map<SocketHandle, int>& g_fds = *new std::unordered_map<SocketHandle, int>;
SocketHandle g_nextHandle = 1;

// Takes over the descriptor: from here on it is closed through closeSocket. Ids count up from 1,
// so none equals kNoSocket.
SocketHandle adopt(int fd) {
    std::lock_guard<std::mutex> lock(g_handleMutex);
    const SocketHandle h = g_nextHandle++;
    g_fds[h] = fd;
    return h;
}

int fdOf(SocketHandle h) {
    std::lock_guard<std::mutex> lock(g_handleMutex);
    const auto it = g_fds.find(h);
    return it == g_fds.end() ? -1 : it->second;
}

// The entry is removed under the lock, so of two callers closing the same handle only one gets the
// descriptor. The other sees -1 and closes nothing.
int releaseHandle(SocketHandle h) {
    std::lock_guard<std::mutex> lock(g_handleMutex);
    const auto it = g_fds.find(h);
    if (it == g_fds.end()) return -1;
    const int fd = it->second;
    g_fds.erase(it);
    return fd;
}

// The present flags are read first so that O_NONBLOCK is added to them instead of replacing them.
bool makeNonBlocking(int fd) {
    const int flags = fcntl(fd, F_GETFL, 0);
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// One watched socket. The read event is posted once and armed again when the owner
// reads, so a slow reader gets one notice per batch, not one per pump.
struct Watch {
    SocketHandle socket;
    // Copied when the watch is made. It stays valid because closeSocket drops the watch before it
    // closes the descriptor.
    int fd;
    WindowId window;
    uint32_t message;
    uint32_t mask;
    bool connecting;    // a connect was started and its end not yet reported
    bool connectFailed; // its connect ended in an error: there is no connection to close
    // Set when the notice is posted, cleared by rearmRead.
    bool readPosted;
    // Not cleared while the watch lives, so each watch tells of one close at most.
    bool closePosted;
    // One-shot: set by wantSocketWrite, cleared when the write event is posted.
    bool writeWanted;
};

std::mutex& g_watchMutex = *new std::mutex;
std::vector<Watch>& g_watches = *new std::vector<Watch>;
std::vector<SocketHandle>& g_connecting = *new std::vector<SocketHandle>;  // connected before being watched

// The caller must hold g_watchMutex and keep holding it while it uses the pointer: adding or
// erasing a watch can move the entries.
Watch* findWatch(SocketHandle s) {
    for (Watch& w : g_watches)
        if (w.socket == s) return &w;
    return nullptr;
}

// Packs the event into the low 16 bits and the error above it: kSocketClose (32) with kNetReset
// (10054, 0x2746) gives 0x27460020.
void post(const Watch& w, uint32_t event, int error) {
    postMessage(w.window, w.message, static_cast<uintptr_t>(w.socket),
                static_cast<intptr_t>((event & 0xFFFF) | (static_cast<uint32_t>(error & 0xFFFF) << 16)));
}

void pollWatches(void*) {
    std::vector<Watch> snapshot;
    {
        std::lock_guard<std::mutex> lock(g_watchMutex);
        // The poll works on a copy, so the lock is not held during the system call. Index i then
        // ties each result to the copy, not to the live list.
        snapshot = g_watches;
    }
    if (snapshot.empty()) return;
    std::vector<pollfd> fds(snapshot.size());
    for (size_t i = 0; i < snapshot.size(); ++i) {
        fds[i].fd = snapshot[i].fd;
        fds[i].events = POLLIN | POLLRDHUP;
        // A connected socket is writable nearly all the time, so POLLOUT is asked for only while a
        // connect or a wanted write waits on it.
        if (snapshot[i].connecting || snapshot[i].writeWanted) fds[i].events |= POLLOUT;
    }
    if (poll(fds.data(), fds.size(), 0) <= 0) return;
    std::lock_guard<std::mutex> lock(g_watchMutex);
    for (size_t i = 0; i < snapshot.size(); ++i) {
        // Looked up again by id, since the watch may have been removed or moved since the copy was
        // taken.
        Watch* w = findWatch(snapshot[i].socket);
        const short re = fds[i].revents;
        if (!w || re == 0) continue;
        if (w->connecting && (re & (POLLOUT | POLLERR | POLLHUP))) {
            int err = 0;
            socklen_t len = sizeof(err);
            // SO_ERROR tells how the connect ended. Reading it also clears it, so the close branch
            // below sees only a later error.
            getsockopt(w->fd, SOL_SOCKET, SO_ERROR, &err, &len);
            w->connecting = false;
            w->connectFailed = err != 0;
            if (w->mask & kSocketConnect) post(*w, kSocketConnect, mapErrno(err));
            if (err) continue;
        }
        // A socket that never connected reads nothing and closes nothing, as with the
        // system the events copy: its owner learns of the failure from its first send.
        if (w->connecting || w->connectFailed) continue;
        int pending = 0;
        // Readiness alone does not tell data from the end of the stream; the byte count does. If
        // the peer sends 10 bytes and closes, pending is 10 and only the read is posted. Once the
        // owner has taken them pending is 0, and the next pass posts the close.
        if (re & (POLLIN | POLLRDHUP | POLLHUP | POLLERR)) ioctl(w->fd, FIONREAD, &pending);
        if (pending > 0 && !w->readPosted && (w->mask & kSocketRead)) {
            w->readPosted = true;
            post(*w, kSocketRead, 0);
        }
        // The close is told only once everything before it has been read.
        if (pending == 0 && (re & (POLLIN | POLLRDHUP | POLLHUP | POLLERR)) && !w->closePosted &&
            (w->mask & kSocketClose)) {
            int err = 0;
            socklen_t len = sizeof(err);
            getsockopt(w->fd, SOL_SOCKET, SO_ERROR, &err, &len);
            w->closePosted = true;
            post(*w, kSocketClose, mapErrno(err));
        }
        if (w->writeWanted && (re & POLLOUT) && (w->mask & kSocketWrite)) {
            w->writeWanted = false;
            post(*w, kSocketWrite, 0);
        }
    }
}

void rearmRead(SocketHandle s) {
    std::lock_guard<std::mutex> lock(g_watchMutex);
    if (Watch* w = findWatch(s)) w->readPosted = false;
}

}  // namespace

int lastNetError() { return t_lastError; }

SocketHandle openTcpSocket() {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return failErrno(), kNoSocket;
    if (!makeNonBlocking(fd)) {
        // The error is recorded first because close may overwrite errno.
        failErrno();
        ::close(fd);
        return kNoSocket;
    }
    const int one = 1;
    // Small sends go out at once instead of being held back to be joined with later ones.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    t_lastError = 0;
    return adopt(fd);
}

bool isDottedIPv4(const char* host, uint32_t* address) {
    in_addr a{};
    // On failure the caller's address is left untouched, and the last error is not set.
    if (!host || inet_pton(AF_INET, host, &a) != 1) return false;
    if (address) *address = a.s_addr;
    return true;
}

bool resolveIPv4(const char* host, uint32_t* address) {
    if (!host || !*host) return fail(kNetHostNotFound), false;
    if (isDottedIPv4(host, address)) return true;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int rc = getaddrinfo(host, nullptr, &hints, &found);
    if (rc != 0 || !found) {
        if (found) freeaddrinfo(found);
        // A name known to the resolver but without a usable address gives kNetNoData; other lookup
        // failures give kNetHostNotFound.
        return fail(rc == EAI_NODATA || rc == EAI_ADDRFAMILY ? kNetNoData : kNetHostNotFound), false;
    }
    bool ok = false;
    for (addrinfo* a = found; a; a = a->ai_next) {
        if (a->ai_family == AF_INET && a->ai_addrlen >= sizeof(sockaddr_in)) {
            // The first IPv4 result wins. It is already in network order, so no swap is made.
            if (address) *address = reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr.s_addr;
            ok = true;
            break;
        }
    }
    freeaddrinfo(found);
    if (!ok) fail(kNetNoData);
    return ok;
}

bool connectSocket(SocketHandle s, uint32_t address, uint16_t port) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    sa.sin_addr.s_addr = address;
    const int fd = fdOf(s);
    if (fd < 0) return fail(kNetBadHandle), false;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof(sa)) == 0) {
        t_lastError = 0;
    } else if (errno == EINPROGRESS) {
        t_lastError = kNetWouldBlock;
    } else {
        return failErrno(), false;
    }
    // A connect that finished at once is marked like one in progress, so the owner hears of both
    // through the same kSocketConnect event. Without a watch the handle is kept aside until
    // watchSocket picks it up.
    std::lock_guard<std::mutex> lock(g_watchMutex);
    if (Watch* w = findWatch(s)) {
        w->connecting = true;
        w->connectFailed = false;
    } else {
        g_connecting.push_back(s);
    }
    return true;
}

bool watchSocket(SocketHandle s, WindowId window, uint32_t message, uint32_t mask) {
    const int fd = fdOf(s);
    if (fd < 0) return fail(kNetBadHandle), false;
    std::lock_guard<std::mutex> lock(g_watchMutex);
    Watch* w = findWatch(s);
    // Dropping the entry drops its flags too, so a later watch starts afresh. Stopping a socket
    // that is not watched also succeeds.
    if (mask == 0) {
        if (w) std::erase_if(g_watches, [&](const Watch& x) { return x.socket == s; });
        return true;
    }
    if (!w) {
        g_watches.push_back({s, fd, window, message, mask, false, false, false, false, false});
        w = &g_watches.back();
        // erase returns how many it removed: nonzero means a connect was started before the watch,
        // and its end is still to be reported.
        if (std::erase(g_connecting, s)) w->connecting = true;
    }
    // An existing watch keeps its flags, so changing the mask does not repeat a read notice the
    // owner has not acted on yet.
    w->window = window;
    w->message = message;
    w->mask = mask;
    // The pollers go with the windows when a test resets them; adding again is harmless.
    removeMessagePoller(pollWatches, nullptr);
    addMessagePoller(pollWatches, nullptr);
    return true;
}

void wantSocketWrite(SocketHandle s) {
    std::lock_guard<std::mutex> lock(g_watchMutex);
    // Without a watch the request is dropped. With one it stays set until the socket is writable
    // and the mask holds kSocketWrite.
    if (Watch* w = findWatch(s)) w->writeWanted = true;
}

long socketBytesAvailable(SocketHandle s) {
    int n = 0;
    const int fd = fdOf(s);
    if (fd < 0) return fail(kNetBadHandle);
    if (ioctl(fd, FIONREAD, &n) != 0) return failErrno();
    t_lastError = 0;
    return n;
}

long receiveSocket(SocketHandle s, void* buffer, size_t size) {
    // Re-armed whatever the read brings. If 100 bytes wait and the owner takes 40, the next pass
    // sees 60 and posts another read event.
    rearmRead(s);
    const int fd = fdOf(s);
    if (fd < 0) return fail(kNetBadHandle);
    const ssize_t n = ::recv(fd, buffer, size, 0);
    if (n < 0) return failErrno();
    t_lastError = 0;
    return static_cast<long>(n);
}

long sendSocket(SocketHandle s, const void* data, size_t size) {
    const int fd = fdOf(s);
    if (fd < 0) return fail(kNetBadHandle);
    // MSG_NOSIGNAL turns a send on a broken connection into EPIPE, reported as kNetShutDown;
    // otherwise SIGPIPE would by default end the process.
    const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n < 0) return failErrno();
    t_lastError = 0;
    return static_cast<long>(n);
}

void shutdownSocketSend(SocketHandle s) {
    const int fd = fdOf(s);
    // Closes only the sending half, so what the peer still sends can be read.
    if (fd >= 0) ::shutdown(fd, SHUT_WR);
}

bool closeSocket(SocketHandle s) {
    if (s == kNoSocket) return false;
    {
        std::lock_guard<std::mutex> lock(g_watchMutex);
        // The watch goes first: pollWatches posts under this same mutex and so adds no event for
        // the socket afterwards. Closing first would let the system reuse the number while a watch
        // still held it.
        std::erase_if(g_watches, [&](const Watch& x) { return x.socket == s; });
        std::erase(g_connecting, s);
    }
    const int fd = releaseHandle(s);
    return fd >= 0 && ::close(fd) == 0;
}

SocketHandle listenTcp(uint32_t address, uint16_t port, uint16_t* boundPort) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return failErrno(), kNoSocket;
    const int one = 1;
    // Lets a restarted server bind its port again while old connections linger in TIME_WAIT.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    sa.sin_addr.s_addr = address;
    if (bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof(sa)) != 0 || listen(fd, 16) != 0 ||
        !makeNonBlocking(fd)) {
        failErrno();
        ::close(fd);
        return kNoSocket;
    }
    socklen_t len = sizeof(sa);
    // With port 0 the system has picked one, so the real number is read back.
    getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
    if (boundPort) *boundPort = ntohs(sa.sin_port);
    t_lastError = 0;
    return adopt(fd);
}

SocketHandle acceptSocket(SocketHandle listener) {
    const int lfd = fdOf(listener);
    if (lfd < 0) return fail(kNetBadHandle), kNoSocket;
    // An accepted socket does not inherit the listener's non-blocking flag on Linux, so it is
    // asked for here. With nobody waiting the error is kNetWouldBlock.
    const int fd = ::accept4(lfd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) return failErrno(), kNoSocket;
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    t_lastError = 0;
    return adopt(fd);
}

int waitReadable(const SocketHandle* sockets, int count, bool* readable, int timeoutMs) {
    std::vector<pollfd> fds(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        fds[i].fd = fdOf(sockets[i]);  // -1 for a closed one: poll skips it
        fds[i].events = POLLIN;
        readable[i] = false;
    }
    int n;
    do {
        // A signal restarts the wait instead of being taken for a timeout.
        n = poll(fds.data(), fds.size(), timeoutMs);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) return 0;
    int ready = 0;
    for (int i = 0; i < count; ++i) {
        // Hang-up and error count as readable, since a read then returns at once instead of
        // waiting.
        readable[i] = (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
        ready += readable[i];
    }
    return ready;
}

uint32_t loopbackAddress() { return htonl(INADDR_LOOPBACK); }

void resetSocketWatches() {
    std::lock_guard<std::mutex> lock(g_watchMutex);
    // Started connects are forgotten too, so a later watch does not report their end. The next
    // watchSocket adds the poller again.
    g_watches.clear();
    g_connecting.clear();
    removeMessagePoller(pollWatches, nullptr);
}

}  // namespace plat
