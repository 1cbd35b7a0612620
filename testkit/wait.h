#pragma once
// Waiting in a test for what another thread, another process or the kernel does. The
// test asks for the condition itself and waits as long as that takes: a count of turns
// or a fixed pause would say how fast the machine must be. One deadline, far beyond any
// sound run, ends a wait that a fault keeps from ever ending, with a line that says so,
// instead of letting the suite's time-out stop the whole test program.
#include <functional>

namespace testkit {

// On the system's monotonic clock: tests often drive the programs' own clock by hand.
inline constexpr int kWaitSeconds = 120;

// Calls step() and then asks done() until it holds. Without a step it sleeps a
// millisecond between the asks. False (and a line on stderr) once the deadline passed.
bool waitUntil(const std::function<bool()>& done, const std::function<void()>& step = nullptr,
               int seconds = kWaitSeconds);

}  // namespace testkit
