// Hostile carrot shop transfers: the input is cut into 0x1263 frames of 642 bytes (the last
// one padded), each decoded and applied to the list block in turn, with the file written into
// a folder of its own. Afterwards the block must still hold at most 20 lists of 99 offers,
// and dropping its removed lists and offers must leave none behind.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <string>
#include <vector>

#include "client/net/messages/carrot_shop_messages.h"
#include "engine/core/byte_order.h"
#include "engine/core/error_box.h"
#include "engine/core/text_log.h"

namespace {

constexpr size_t kFrameBytes = 642;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        char folder[] = "/tmp/carrot_shop_fuzz_XXXXXX";
        if (!mkdtemp(folder)) std::abort();
        std::snprintf(s_startDir, sizeof s_startDir, "%s", folder);
        // The ends of a transfer write the file there.
        if (mkdir((std::string(folder) + "/data").c_str(), 0700) != 0) std::abort();
        return true;
    }();
    (void)ready;
    if (size > 16 * kFrameBytes) return 0;
    resetTextLogs();
    resetCarrotShopData();
    for (size_t at = 0; at < size; at += kFrameBytes) {
        std::vector<uint8_t> frame(kFrameBytes, 0);
        std::memcpy(frame.data(), data + at, std::min(kFrameBytes, size - at));
        writeU16LE(frame.data(), static_cast<uint16_t>(kFrameBytes));
        writeU16LE(frame.data() + 2, 0x1263);
        static CarrotShopPartRecord part;
        if (decodeCarrotShopPart(frame.data(), part)) applyCarrotShopPart(part);
        if (!isCarrotShopBlockSound(s_carrotShopData)) std::abort();
    }
    dropRemovedCarrotEntries();
    for (int n = 0; n < carrotListCount(); ++n) {
        if (carrotListFlags(n) & kCarrotListRemoved) std::abort();
        for (int k = 0; k < carrotOfferCount(n); ++k)
            if (carrotOffer(n, k).flags & kCarrotOfferRemoved) std::abort();
    }
    return 0;
}
