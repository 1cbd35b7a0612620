// The patch server's bytes as the launcher takes them: the first byte chooses how many
// bytes each read delivers, the rest is the stream. Every whole message is read as a
// version reply; fields must end inside their buffers and nothing may be read past the
// bytes received.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "launcher/patch_query_reply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const size_t readSize = 1 + data[0] % 64 * 7;
    std::vector<uint8_t> buffer;
    for (size_t at = 1; at < size; at += readSize) {
        const size_t n = at + readSize <= size ? readSize : size - at;
        buffer.insert(buffer.end(), data + at, data + at + n);
        size_t used = 0;
        for (;;) {
            // An exact copy, so reads past the message's end are seen.
            size_t length = 0;
            const int cut = cutPatchMessage(buffer.data() + used, buffer.size() - used, &length);
            if (cut < 0) return 0;  // the connection is dropped
            if (cut == 0) break;
            std::vector<uint8_t> message(buffer.begin() + static_cast<long>(used),
                                         buffer.begin() + static_cast<long>(used + length));
            PatchReply reply;
            if (readPatchReply(message.data(), message.size(), reply)) {
                if (std::strlen(reply.baseUrl) >= sizeof reply.baseUrl) std::abort();
                if (std::strlen(reply.message) >= sizeof reply.message) std::abort();
            }
            used += length;
        }
        buffer.erase(buffer.begin(), buffer.begin() + static_cast<long>(used));
        if (buffer.size() > kPatchSlotSize) std::abort();
    }
    return 0;
}
