/*
 * Keeps a program to one copy per user with an flock on a lock file; the Unix socket beside it
 * only carries the wish to be shown. claim takes the lock first and replaces the socket file only
 * as its holder, while a later copy connects to that socket instead. Nothing here runs in the
 * background, so the first copy has to poll takeRaiseRequest. release undoes a claim and also runs
 * in the destructor and at the start of claim.
 */
#include "platform/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace plat {

namespace {
constexpr char kRaiseWord = 'R';

bool socketAddress(const std::string& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // The ending zero must fit as well, so a path of exactly the field's size is refused.
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

void askFirstToRaise(const std::string& path) {
    sockaddr_un address;
    if (!socketAddress(path, address)) return;
    const int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return;
    if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        // MSG_NOSIGNAL: if the first copy closes its end just now, the send fails instead of
        // raising SIGPIPE here.
        const ssize_t sent = send(s, &kRaiseWord, 1, MSG_NOSIGNAL);
        (void)sent;
    }
    close(s);
}
}  // namespace

std::string defaultInstanceFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime) return runtime;
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}

SingleInstance::Claim SingleInstance::claim(const std::string& folder, const std::string& name) {
    release();
    // The user id keeps users of a shared folder apart: "/tmp", "game" and user 1000 give
    // "/tmp/game.1000.lock" and "/tmp/game.1000.sock".
    const std::string base = folder + "/" + name + "." + std::to_string(getuid());
    // An flock lasts as long as a descriptor of this open file exists; without O_CLOEXEC a program
    // started from here would inherit one and hold the lock after this copy has ended.
    const int lock = open((base + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock < 0) return kFailed;
    const std::string socketPath = base + ".sock";
    if (flock(lock, LOCK_EX | LOCK_NB) != 0) {
        // Read before close, which may change errno.
        const bool taken = errno == EWOULDBLOCK;
        close(lock);
        if (!taken) return kFailed;
        askFirstToRaise(socketPath);
        return kAlreadyRunning;
    }
    m_lock = lock;
    // The lock is ours, so a socket file left there belongs to a copy that has ended.
    unlink(socketPath.c_str());
    sockaddr_un address;
    // The accept loop of takeRaiseRequest relies on SOCK_NONBLOCK: with a blocking listener it
    // would hang once the queue is empty.
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listener >= 0 && socketAddress(socketPath, address) &&
        bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(listener, 8) == 0) {
        m_listener = listener;
        m_socketPath = socketPath;
    } else if (listener >= 0) {
        // Still the only copy; later starts just cannot bring this one forward.
        close(listener);
    }
    return kFirst;
}

bool SingleInstance::takeRaiseRequest() {
    if (m_listener < 0) return false;
    bool asked = false;
    for (;;) {
        // Takes the waiting connections in one go, so three starts since the last call give a
        // single true.
        const int peer = accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (peer < 0) break;
        // The word may trail the connection by a moment; a peer that connected at all asked.
        char word = 0;
        const ssize_t got = recv(peer, &word, 1, 0);
        (void)got;
        close(peer);
        asked = true;
    }
    return asked;
}

void SingleInstance::release() {
    // The socket file goes while the lock is still held. Once the lock is dropped a new first copy
    // may bind the same path, and this unlink would then remove its socket.
    if (m_listener >= 0) {
        close(m_listener);
        unlink(m_socketPath.c_str());
        m_listener = -1;
        m_socketPath.clear();
    }
    if (m_lock >= 0) {
        close(m_lock);  // drops the lock; the file stays for the next start
        m_lock = -1;
    }
}

}  // namespace plat
