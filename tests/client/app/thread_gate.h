#pragma once
// Holds a worker thread at a point until the test opens the gate: the test waits until the
// thread has reached it, does what it must while the thread stands, then lets it go.
#include <condition_variable>
#include <mutex>

struct ThreadGate {
    std::mutex m;
    std::condition_variable cv;
    bool reached = false;
    bool open = false;

    void hold() {
        std::unique_lock<std::mutex> lock(m);
        reached = true;
        cv.notify_all();
        cv.wait(lock, [this] { return open; });
    }
    bool hasReached() {
        std::lock_guard<std::mutex> lock(m);
        return reached;
    }
    void release() {
        {
            std::lock_guard<std::mutex> lock(m);
            open = true;
        }
        cv.notify_all();
    }
};
