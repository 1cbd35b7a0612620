/*
 * Polls a condition, running the caller's step or a short sleep before each check, until it holds
 * or time runs out.
 */
#include "testkit/wait.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace testkit {

bool waitUntil(const std::function<bool()>& done, const std::function<void()>& step, int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
        if (step)
            step();
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Checked before the clock, so success on the last turn counts even past the deadline.
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= deadline) {
            std::fprintf(stderr, "testkit: gave up waiting after %d s\n", seconds);
            return false;
        }
    }
}

}  // namespace testkit
