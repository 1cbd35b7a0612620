#pragma once
// A thin thread object for the loader threads, and the older programs' form with a
// running flag that their worker loops watch.
#include <atomic>
#include <cstdint>

#include "platform/thread.h"

class cTHREAD {
public:
    using Procedure = plat::ThreadProc;        // unsigned long (*)(void*)
    using PlainProcedure = unsigned long (*)();  // the older programs' procedures

    cTHREAD() = default;
    ~cTHREAD();
    cTHREAD(const cTHREAD&) = delete;
    cTHREAD& operator=(const cTHREAD&) = delete;

    // Starts procedure(parameter); the handle, or null when no thread could be started.
    plat::ThreadHandle* start(Procedure procedure, void* parameter);
    // Lets the thread run on by itself and forgets it.
    void close();
    int closeHandle();  // 1 when a handle was let go, 0 when none was held
    // Waits for the thread to end; its result (0 when none was running).
    unsigned long join();

    // Older programs: start without a parameter and raise the running flag; stop lowers
    // the flag and lets the thread go. A thread cannot be killed safely here, so the
    // worker is expected to leave when it sees the flag down.
    plat::ThreadHandle* start(PlainProcedure procedure);
    void stop();
    bool isRunning() const { return m_running.load(std::memory_order_acquire); }

    plat::ThreadHandle* m_hThread = nullptr;
    uint32_t m_dwThreadId = 0;

private:
    std::atomic<bool> m_running{false};
};
