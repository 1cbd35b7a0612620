// Arbitrary bytes as "data/effect_data.dat": the table must be refused or read without
// reading outside the buffer, with a count inside the table and every entry's kind known.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "client/data/sprite_registry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static EffectDataFile out;
    const char* reason = nullptr;
    // A copy of exactly the input's size, so that the sanitizer sees any read past it.
    uint8_t* copy = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    if (size) std::memcpy(copy, data, size);
    if (parseEffectData(copy, size, out, &reason)) {
        if (out.count < 0 || out.count > kMaxEffectCount) __builtin_trap();
        for (int i = 0; i < out.count; ++i) {
            const EffectEntry& e = out.entries[i];
            if (e.kind > 1 || std::strlen(e.fileName) > kEffectFileNameSize) __builtin_trap();
        }
        for (int offset = 0; offset < kEffectHeaderSize; offset += 2) effectIndexSlot(out.header, offset);
    } else if (!reason) {
        __builtin_trap();
    }
    std::free(copy);
    return 0;
}
