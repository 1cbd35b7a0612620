/*
 * Builds the version reply and registers a handler that sends it for each query, whole or in timed
 * pieces.
 */
#include "testkit/patch_server.h"

#include <algorithm>
#include <cstring>

#include "engine/core/byte_order.h"

namespace testkit {

Frame buildPatchReply(uint16_t latestVersion, uint16_t noPatch, const std::string& baseUrl, const std::string& message) {
    // The message starts at 266, after a 10-byte head and the 256-byte URL field, and the extra
    // byte is its NUL.
    Frame reply(266 + message.size() + 1, 0);
    writeU16LE(reply.data(), static_cast<uint16_t>(reply.size()));
    writeU16LE(reply.data() + 2, 0x1108);
    writeU16LE(reply.data() + 6, latestVersion);
    writeU16LE(reply.data() + 8, noPatch);
    std::memcpy(reply.data() + 10, baseUrl.data(), std::min<size_t>(baseUrl.size(), 255));
    std::memcpy(reply.data() + 266, message.data(), message.size());
    return reply;
}

void servePatchQuery(TestServer& server, const Frame& reply, size_t chunk, uint32_t gapMs) {
    // The reply is captured by value because the handler runs after this call has returned.
    server.on(0x1007, [reply, chunk, gapMs](TestServer& s, const ReceivedFrame& f) {
        if (chunk == 0) {
            s.sendBytes(f.connection, reply.data(), reply.size());
            return;
        }
        uint32_t delay = 0;
        // For example, 270 bytes in chunks of 100 go out as 100, 100 and 70, delayed by 0, gapMs
        // and 2 * gapMs.
        for (size_t at = 0; at < reply.size(); at += chunk, delay += gapMs)
            s.sendBytes(f.connection, reply.data() + at, std::min(chunk, reply.size() - at), delay);
    });
}

}  // namespace testkit
