#pragma once
// The adapter address text of the login and join requests: the hardware address of the
// adapter that carries the host's address, as "%.2X-" digits ("00-1A-2B-3C-4D-5E").
#include <string>
#include <vector>

#include "platform/adapter.h"

// The text for these adapters and host address (an empty or loopback host: any adapter with an IPv4
// address); empty when none fits.
std::string adapterAddressText(const std::vector<plat::AdapterInfo>& adapters, const char* hostAddress);
