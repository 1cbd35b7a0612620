#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "client/net/mac_text.h"

namespace {

plat::AdapterInfo adapter(const char* ip, std::initializer_list<uint8_t> mac) {
    plat::AdapterInfo a{};
    std::snprintf(a.ipv4, sizeof(a.ipv4), "%s", ip);
    for (uint8_t b : mac) a.hardware[a.hardwareLength++] = b;
    return a;
}

TEST(AdapterAddressText, PicksTheAdapterOfTheHostAddress) {
    const std::vector<plat::AdapterInfo> list = {
        adapter("0.0.0.0", {0x10, 0x11, 0x12, 0x13, 0x14, 0x15}),
        adapter("192.0.2.7", {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}),
        adapter("192.0.2.8", {0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}),
    };
    EXPECT_EQ(adapterAddressText(list, "192.0.2.7"), "00-1A-2B-3C-4D-5E");
    EXPECT_EQ(adapterAddressText(list, "192.0.2.8"), "AA-BB-CC-DD-EE-FF");
    EXPECT_EQ(adapterAddressText(list, ""), "00-1A-2B-3C-4D-5E");
    EXPECT_EQ(adapterAddressText(list, "198.51.100.1"), "");
}

// On Linux the host name resolves through the hosts file to a loopback address, which no
// adapter with a hardware address carries: the first real adapter is taken, as with no host
// address at all.
TEST(AdapterAddressText, ALoopbackHostAddressTakesTheFirstRealAdapter) {
    const std::vector<plat::AdapterInfo> list = {
        adapter("127.0.0.1", {0, 0, 0, 0, 0, 0}),
        adapter("0.0.0.0", {0x10, 0x11, 0x12, 0x13, 0x14, 0x15}),
        adapter("192.0.2.7", {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}),
        adapter("192.0.2.8", {0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}),
    };
    for (const char* host : {"127.0.1.1", "127.0.0.1"}) EXPECT_EQ(adapterAddressText(list, host), "00-1A-2B-3C-4D-5E") << host;
}

TEST(AdapterAddressText, SkipsAddressesWhoseSecondAndThirdBytesAreZero) {
    const std::vector<plat::AdapterInfo> list = {
        adapter("192.0.2.7", {0x02, 0x00, 0x00, 0x01, 0x02, 0x03}),
        adapter("192.0.2.7", {0x02, 0x00, 0x01, 0x01, 0x02, 0x03}),
    };
    EXPECT_EQ(adapterAddressText(list, "192.0.2.7"), "02-00-01-01-02-03");
    EXPECT_EQ(adapterAddressText({}, ""), "");
    // An address of one or two bytes has no second and third byte: skipped like zeros.
    const std::vector<plat::AdapterInfo> shortOnes = {
        adapter("192.0.2.7", {0x2a}),
        adapter("192.0.2.7", {0x2a, 0x00}),
        adapter("192.0.2.7", {}),
        adapter("192.0.2.7", {0x2a, 0x00, 0x07}),
    };
    EXPECT_EQ(adapterAddressText(shortOnes, "192.0.2.7"), "2A-00-07");
}

}  // namespace
