/*
 * Polls a process id every 50 ms until it vanishes or the time is up.
 */
#include "platform/process_wait.h"

#include <signal.h>
#include <sys/types.h>

#include <cerrno>

#include "platform/clock.h"

namespace plat {

bool waitForProcessEnd(uint32_t processId, uint32_t timeoutMs) {
    constexpr uint32_t kPollMs = 50;
    if (processId == 0 || processId > 0x7FFFFFFF) return true;
    const pid_t pid = static_cast<pid_t>(processId);
    for (uint32_t waited = 0;; waited += kPollMs) {
        // Signal 0 delivers nothing; a failure such as EPERM still means the process exists, so
        // only ESRCH counts.
        if (kill(pid, 0) != 0 && errno == ESRCH) return true;
        if (waited >= timeoutMs) return false;
        sleepMs(kPollMs);
    }
}

}  // namespace plat
