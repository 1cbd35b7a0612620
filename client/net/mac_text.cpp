#include <cstdio>
#include <cstring>
#include <vector>

#include "client/net/agent.h"
#include "client/net/mac_text.h"
#include "platform/adapter.h"

// The first adapter with an IPv4 address, whose address bytes 1 and 2 are not both 0,
// and that carries the host's own address when that is known. The address field is zero
// past its length, so an address shorter than three bytes (or none) counts as zero there.
// A host name that resolves to a loopback address (the hosts file's usual line on Linux)
// names no adapter with a hardware address: the host address counts as unknown then, as a
// failed lookup does, so the machine's first real adapter is taken instead of none.
std::string adapterAddressText(const std::vector<plat::AdapterInfo>& adapters, const char* host) {
    if (!host || std::strncmp(host, "127.", 4) == 0) host = "";
    for (const plat::AdapterInfo& a : adapters) {
        if (std::strcmp(a.ipv4, "0.0.0.0") == 0) continue;
        if (a.hardware[1] == 0 && a.hardware[2] == 0) continue;
        if (host[0] && std::strcmp(a.ipv4, host) != 0) continue;
        std::string text;
        char part[4];
        for (int i = 0; i < a.hardwareLength; ++i) {
            std::snprintf(part, sizeof(part), i + 1 < a.hardwareLength ? "%.2X-" : "%.2X", a.hardware[i]);
            text += part;
        }
        return text;
    }
    return {};
}

// Only the adapter list is asked: the IPX node number and the NetBIOS adapter status, where
// the address is looked for when the list gives none, have no Linux form (no IPX sockets, no
// NetBIOS), so an empty text goes out then.
const char* CAgent::getMacText() {
    char host[16] = {};
    plat::hostAddressText(host, sizeof(host));
    std::vector<plat::AdapterInfo> adapters;
    int error = 0;
    if (plat::listAdapters(adapters, &error)) {
        m_macText = adapterAddressText(adapters, host);
    } else {
        // Standard output only: the windowed client shows nothing of it.
        std::printf("GetAdaptersInfo failed with error %d\n", error);
        m_macText.clear();
    }
    return m_macText.c_str();
}
