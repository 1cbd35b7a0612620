#pragma once
// One running copy of a program per user: the first start holds a lock file and listens on
// a local socket beside it; a later start finds the lock taken, tells the first copy
// through the socket to bring its window forward, and ends.
#include <string>

namespace plat {

// Where the lock and socket live: $XDG_RUNTIME_DIR, else the temporary folder.
std::string defaultInstanceFolder();

class SingleInstance {
public:
    enum Claim { kFirst, kAlreadyRunning, kFailed };

    SingleInstance() = default;
    ~SingleInstance() { release(); }
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // kFirst: this copy holds the lock and listens. kAlreadyRunning: another copy holds it
    // and has been asked to come forward (when it could be reached). kFailed: the folder
    // or lock file cannot be used; the caller decides whether to run anyway.
    Claim claim(const std::string& folder, const std::string& name);
    // First copy: true once for every later start that asked to be shown since the last call.
    bool takeRaiseRequest();
    void release();

private:
    int m_lock = -1;
    int m_listener = -1;
    std::string m_socketPath;
};

}  // namespace plat
