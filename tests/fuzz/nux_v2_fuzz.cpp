// Arbitrary bytes as a V2 archive: extraction refuses or extracts, never writes outside
// its destination.
#include "tests/fuzz/archive_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    archivefuzz::run(data, size,
                     [](const char* archive, const char* out) { cNUX::PressExtractV2(archive, out, nullptr, nullptr); });
    return 0;
}
