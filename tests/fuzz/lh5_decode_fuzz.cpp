// The codec's decoder on arbitrary streams (the first two bytes choose how many bytes to
// produce), and the encoder's round trip of the same bytes.
#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/core/nux_codec.h"
#include "platform/msgbox.h"

namespace {

struct Mem {
    const uint8_t* data;
    size_t size, pos;
};
size_t readMem(void* c, uint8_t* b, size_t n) {
    Mem* m = static_cast<Mem*>(c);
    const size_t k = n < m->size - m->pos ? n : m->size - m->pos;
    std::memcpy(b, m->data + m->pos, k);
    m->pos += k;
    return k;
}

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
    Mem m{data + 2, size - 2, 0};
    dec->decodeStart(readMem, &m, size - 2);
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
