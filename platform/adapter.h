#pragma once
// The machine's network adapters, for the address text the login requests carry.
#include <cstdint>
#include <vector>

namespace plat {

struct AdapterInfo {
    char name[64];
    char ipv4[16];           // dotted text, "0.0.0.0" when the adapter has none
    uint8_t hardware[8];     // the hardware (MAC) address
    int hardwareLength;      // 0 when the adapter has none
};

// Adapters in the system's order, each with its hardware address and first IPv4 address.
// False when the list cannot be read; then `error` (when given) gets the system's error number.
bool listAdapters(std::vector<AdapterInfo>& out, int* error = nullptr);
// The host name's first IPv4 address as dotted text; empty when any step fails.
bool hostAddressText(char* out, int size);

}  // namespace plat
