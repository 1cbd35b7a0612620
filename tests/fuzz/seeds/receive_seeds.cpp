// Server streams of the login road as the game connection receives them, behind one byte
// that chooses the read size (bits 0-5), the encrypted mode (bit 6) and one read (bit 7).
#include "testkit/net_frames.h"
#include "tests/fuzz/seeds/seeds.h"

namespace {

std::vector<uint8_t> stream(uint8_t readChoice, const std::vector<testkit::Frame>& frames) {
    std::vector<uint8_t> all{readChoice};
    for (const testkit::Frame& f : frames) all.insert(all.end(), f.begin(), f.end());
    return all;
}

}  // namespace

DV_FUZZ_SEEDS(receive) {
    using namespace testkit;
    const std::vector<DemoServerRow> rows = {{"Dusk Vale", 1, 0, 0}, {"Closed", 2, 1, 0}};
    const std::vector<DemoCharacter> chars = {{0, "Wanderer", 12, "127.0.0.1"}};
    out.push_back({"login_road", stream(0x80, {makeServerList(7, rows), makeLoginResult(0, 99, 7),
                                               makeCharacterList(7, chars), makeCharacterChosen(7, 0)})});
    Welcome w;
    w.keyRow = makeKeyRow(3);
    Join j;
    out.push_back({"join_cut", stream(5, {makeWelcome(w), makeJoinResult(j), makeKeyRefresh(2, makeKeyRow(4)),
                                          makeLeaveOrder("bye")})});
    out.push_back({"bundle", stream(0x81, {makeBundle({makeFrame(0x1122, 10), makeFrame(0x1273, 6),
                                                       makeBundle({makeFrame(0x1123, 8)})}),
                                           makeFrame(0x7008, 12), makeFrame(0x7010, 16)})});
    // Encrypted mode: a data record of the right shape (its seal cannot match the keys
    // the target makes, so this reaches the refusal path).
    std::vector<uint8_t> record = {0x47, 0x17, 0x01, 0, 0, 0, 0, 24, 0, 0, 0};
    const Frame inner = makeFrame(0x1122, 8);
    record.insert(record.end(), inner.begin(), inner.end());
    record.resize(record.size() + 16, 0xA5);
    out.push_back({"record", record});
}
