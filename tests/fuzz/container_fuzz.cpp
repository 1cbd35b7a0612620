// Enciphered containers: the decoder on raw input, then the same bytes as a file through the
// file object and the animation loader, which see only the decoded image.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/byte_order.h"
#include "engine/core/cipher_container.h"
#include "engine/sprite/animation.h"
#include "platform/msgbox.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzinput::prepareDrawing();
    static const std::string path = "/tmp/dv_fuzz_container_" + std::to_string(getpid()) + ".sad";
    // The first word is always the magic, so that the fuzzer spends its time behind it.
    uint8_t* input = static_cast<uint8_t*>(std::malloc(size + 4));
    writeU32LE(input, CONTAINER_MAGIC);
    if (size) std::memcpy(input + 4, data, size);
    size_t len = 0;
    uint8_t* image = decodeContainer(input, size + 4, &len);
    if (image && (len < 64 || readU32LE(image) != len)) std::abort();
    std::free(image);
    if (image) {
        FILE* f = std::fopen(path.c_str(), "wb");
        if (f) {
            std::fwrite(input, 1, size + 4, f);
            std::fclose(f);
            static uint16_t target[64 * 48];
            setRenderTarget(target, 64, 48);
            cANM anm;
            if (anm.Load(path.c_str(), 1))
                for (int a = 0; a < anm.m_iActionCount && a < 8; ++a)
                    for (int d = 0; d < 4; ++d) anm.PutAction(30, 30, a, d, 0, 100, 100);
        }
    }
    std::free(input);
    plat::clearRecordedMessageBoxes();
    return 0;
}
