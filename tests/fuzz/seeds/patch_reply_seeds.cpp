// Version replies as the test patch server sends them, behind the read-size byte.
#include "testkit/patch_server.h"
#include "tests/fuzz/seeds/seeds.h"

namespace {
// The first byte sets how the stream is cut into reads and is no part of the stream.
std::vector<uint8_t> withReadSize(uint8_t readSize, const std::vector<uint8_t>& stream) {
    std::vector<uint8_t> out{readSize};
    out.insert(out.end(), stream.begin(), stream.end());
    return out;
}
}  // namespace

DV_FUZZ_SEEDS(patch_reply) {
    const testkit::Frame plain = testkit::buildPatchReply(103, 0, "http://127.0.0.1:8080/patch/", "Maintenance at 5");
    out.push_back({"one_reply", withReadSize(63, plain)});
    // The same reply as above, now with a read size of 1, so that a reader has to join it from
    // many small pieces.
    out.push_back({"split_reply", withReadSize(1, plain)});
    std::vector<uint8_t> two = testkit::buildPatchReply(100, 1, "", "");
    // Long strings of 255 and 1500 characters follow a reply whose strings are both empty.
    const testkit::Frame second = testkit::buildPatchReply(105, 0, std::string(255, 'u'), std::string(1500, 'm'));
    two.insert(two.end(), second.begin(), second.end());
    out.push_back({"two_replies", withReadSize(20, two)});
    // A whole six-byte frame: its length 6, then the type 0x1234, low byte first, and two bytes of
    // body. The real reply must still be found after it.
    std::vector<uint8_t> other = {6, 0, 0x34, 0x12, 0, 0};
    other.insert(other.end(), plain.begin(), plain.end());
    out.push_back({"other_type_first", withReadSize(5, other)});
}
