#include "client/net/net_services.h"

#include <cstdio>

#include "engine/core/channel_log.h"

NetServices s_netServices;

void resetNetServices() { s_netServices = NetServices{}; }

const char* netText(int number) {
    if (s_netServices.messageText) {
        if (const char* t = s_netServices.messageText(number)) return t;
    }
    // A few buffers in turn, so that one call may use several texts at once.
    static char fallback[4][16];
    static int next = 0;
    char* out = fallback[next++ & 3];
    std::snprintf(out, sizeof(fallback[0]), "#%d", number);
    return out;
}

uint32_t relayNameKey(const char* name) { return static_cast<uint32_t>(channelNameHash(name)); }
