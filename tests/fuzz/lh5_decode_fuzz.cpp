// The codec's decoder on arbitrary streams (the first two bytes choose how many bytes to
// produce), and the encoder's round trip of the same bytes.
#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/core/nux_codec.h"
#include "platform/msgbox.h"

namespace {


}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        plat::setHeadless(true);
        return true;
    }();
    (void)ready;
    if (size < 2) return 0;
    const size_t want = (static_cast<size_t>(data[0]) << 8 | data[1]) * 4;
    auto dec = std::make_unique<cLH5DECODER>();
    NuxMemorySource m{data + 2, size - 2, 0};
    dec->decodeStart(readNuxMemory, &m, size - 2);
    for (size_t done = 0; done < want;) {
        const size_t n = want - done < 8192 ? want - done : 8192;
        if (dec->decodeBytes(n) != cLH5DECODER::kOk) break;
        done += n;
    }
    if (dec->bytesTaken() > size - 2) __builtin_trap();
    plat::clearRecordedMessageBoxes();

    size_t packed = 0, unpacked = 0;
    std::unique_ptr<uint8_t[]> p(packBuffer(data, size, &packed));
    if (!p) __builtin_trap();
    std::unique_ptr<uint8_t[]> back(unpackBuffer(p.get(), packed, &unpacked));
    if (!back || unpacked != size || std::memcmp(back.get(), data, size) != 0) __builtin_trap();
    return 0;
}
