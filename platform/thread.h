#pragma once
// Threads and the one lock kind the game uses.
#include <cstdint>
#include <mutex>

namespace plat {

using ThreadProc = unsigned long (*)(void* param);

struct ThreadHandle;  // opaque

// Starts a thread running proc(param). Returns null when it could not be started.
ThreadHandle* startThread(ThreadProc proc, void* param, uint32_t* threadId = nullptr);
// Waits for the thread to end and releases the handle; gives the procedure's result.
unsigned long joinThread(ThreadHandle* h);
// Lets the thread run on by itself and releases the handle.
void detachThread(ThreadHandle* h);
uint32_t currentThreadId();

// A recursive lock, as the game's critical sections are.
class CriticalSection {
public:
    void enter() { m_.lock(); }
    void leave() { m_.unlock(); }
    bool tryEnter() { return m_.try_lock(); }
private:
    std::recursive_mutex m_;
};

}  // namespace plat
