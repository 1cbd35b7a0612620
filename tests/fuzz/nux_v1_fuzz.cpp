// Arbitrary bytes as a compressed (V1) archive, and as a stored one through the layout
// choice: extraction refuses or extracts, never writes outside its destination.
#include "tests/fuzz/archive_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    archivefuzz::run(data, size, [](const char* archive, const char* out) {
        cNUX::PressExtract(archive, out, nullptr, nullptr);
        cNUX::Extract(archive, out, nullptr, nullptr);
    });
    return 0;
}
