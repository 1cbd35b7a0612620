/*
 * Lists the network adapters and finds the host's own IPv4 address through the Linux socket calls.
 * The system reports one entry per address, so an adapter with a hardware and an IPv4 address
 * turns up several times, and the entries are merged by name into one record.
 */
#include "platform/adapter.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace plat {

namespace {

// Finds the adapter's record or appends an empty one. The returned reference holds only until the
// next call, since push_back may move the list.
AdapterInfo& adapterNamed(std::vector<AdapterInfo>& list, const char* name) {
    for (AdapterInfo& a : list)
        if (std::strncmp(a.name, name, sizeof(a.name) - 1) == 0) return a;
    AdapterInfo a{};
    std::snprintf(a.name, sizeof(a.name), "%s", name);
    std::snprintf(a.ipv4, sizeof(a.ipv4), "0.0.0.0");
    list.push_back(a);
    return list.back();
}

}  // namespace

bool listAdapters(std::vector<AdapterInfo>& out, int* error) {
    out.clear();
    ifaddrs* all = nullptr;
    if (getifaddrs(&all) != 0) {
        if (error) *error = errno;
        return false;
    }
    for (ifaddrs* i = all; i; i = i->ifa_next) {
        // An entry can come without an address, and the family below is read through that pointer.
        if (!i->ifa_name || !i->ifa_addr) continue;
        AdapterInfo& a = adapterNamed(out, i->ifa_name);
        if (i->ifa_addr->sa_family == AF_PACKET) {
            const auto* ll = reinterpret_cast<const sockaddr_ll*>(i->ifa_addr);
            // Longer hardware addresses are cut to the 8 bytes the record holds.
            const int n = ll->sll_halen < sizeof(a.hardware) ? ll->sll_halen : static_cast<int>(sizeof(a.hardware));
            std::memcpy(a.hardware, ll->sll_addr, static_cast<size_t>(n));
            a.hardwareLength = n;
        } else if (i->ifa_addr->sa_family == AF_INET && std::strcmp(a.ipv4, "0.0.0.0") == 0) {
            const auto* in = reinterpret_cast<const sockaddr_in*>(i->ifa_addr);
            inet_ntop(AF_INET, &in->sin_addr, a.ipv4, sizeof(a.ipv4));
        }
    }
    freeifaddrs(all);
    return true;
}

bool hostAddressText(char* out, int size) {
    if (!out || size <= 0) return false;
    out[0] = 0;
    char host[256] = {};
    if (gethostname(host, sizeof(host) - 1) != 0) return false;
    addrinfo hints{};
    // Asking for IPv4 only is what makes the cast to sockaddr_in below valid.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0 || !found) return false;
    const auto* in = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    // Fails when the buffer is too small for the text; 16 bytes hold the longest address with its
    // ending zero.
    const bool ok = inet_ntop(AF_INET, &in->sin_addr, out, static_cast<socklen_t>(size)) != nullptr;
    freeaddrinfo(found);
    if (!ok) out[0] = 0;
    return ok;
}

}  // namespace plat
