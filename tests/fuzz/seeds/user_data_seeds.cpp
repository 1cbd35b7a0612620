// The per-character user data: the demo relay's record in a ".ud8" file at slot 1, an old
// version, an older ".ud7" file with friends, and the relay's answers with a record, the
// friends-online bitmap and the game server's friend notices.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/byte_order.h"
#include "testkit/net_frames.h"
#include "testkit/test_server_relay.h"
#include "testkit/user_data_writers.h"
#include "tests/fuzz/seeds/seeds.h"

namespace {

std::vector<uint8_t> tagged(uint8_t kind, uint8_t slot, const std::vector<uint8_t>& body) {
    std::vector<uint8_t> all{kind, slot};
    all.insert(all.end(), body.begin(), body.end());
    return all;
}

}  // namespace

DV_FUZZ_SEEDS(user_data) {
    using namespace testkit;
    const UserDataRecord played = demoRelayRecord();
    out.push_back({"file", tagged(0, 1, makeUserFile({"fuzz", "Wanderer", 0x12345678, 4, {{emptyUserRecord(), {}}, {played, {}}}}))});
    out.push_back({"old_version", tagged(0, 0, makeUserFile({"fuzz", "Wanderer", 0x12345678, 3, {{played, {}}}}))});
    LegacySlot legacy;
    legacy.page = 3;
    legacy.friends = {{0, 4, "Quill"}, {0, 2, "Bramble"}};
    out.push_back({"legacy", tagged(1, 0, makeLegacyUserFile({"fuzz", 0x12345678, 3, {legacy}}))});

    std::vector<uint8_t> frames;
    Frame answer = makeFrame(0x7008, 12 + kUserDataRelaySize);
    writeU16LE(answer.data() + 6, 1);
    writeU16LE(answer.data() + 10, 12);
    const std::vector<uint8_t> bytes = relayBytes(played);
    std::copy(bytes.begin(), bytes.end(), answer.begin() + 12);
    Frame online = makeFrame(0x7009, 7);
    online[6] = 0x02;
    Frame status = makeFrame(0x11b7, 30);
    writeU16LE(status.data() + 6, 1);
    writeU16LE(status.data() + 10, 9);
    std::copy_n("Tessel", 6, status.begin() + 12);
    for (const Frame& f : {answer, online, status}) frames.insert(frames.end(), f.begin(), f.end());
    out.push_back({"relay", tagged(2, 0, frames)});
}
