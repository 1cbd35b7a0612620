// Hostile "data/carrotShop.dat" contents through the shop's reader: a file that does not fit
// leaves the lists as they were; a file taken leaves at most 20 lists of 99 offers with no
// removed list or offer left.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "client/net/messages/carrot_shop_messages.h"
#include "client/panels/carrot_shop.h"
#include "engine/core/text_log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 2 * kCarrotShopDataBytes) return 0;
    resetTextLogs();
    // A known block before: a refused file must leave it byte for byte.
    std::memset(s_carrotShopData, 0x5A, sizeof s_carrotShopData);
    s_carrotShopData[0] = 3;
    s_carrotShopData[1] = 0;
    const std::vector<uint8_t> before(s_carrotShopData, s_carrotShopData + kCarrotShopDataBytes);
    const std::vector<uint8_t> file(data, data + size);
    if (!takeCarrotShopFileBytes(file)) {
        if (std::memcmp(before.data(), s_carrotShopData, kCarrotShopDataBytes) != 0) std::abort();
        return 0;
    }
    if (!isCarrotShopBlockSound(s_carrotShopData)) std::abort();
    for (int n = 0; n < carrotListCount(); ++n) {
        if (carrotListFlags(n) & kCarrotListRemoved) std::abort();
        for (int k = 0; k < carrotOfferCount(n); ++k)
            if (carrotOffer(n, k).flags & kCarrotOfferRemoved) std::abort();
    }
    return 0;
}
