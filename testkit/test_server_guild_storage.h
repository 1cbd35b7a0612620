#pragma once
// The guild storage's and the guild level tracks' side of the test server (dv_test_server
// --guild-storage). Once the demo guild's master stands in the world the server sends the
// guild record again with the vault learned (its 100 storage slots), the eight level tracks
// (0x1281), a Gull Crown and a Brass Lantern into free bag cells (0x118b) and the unit event
// that opens the track panel (156). Feeding a track (general request 27) raises the track and
// takes the item from the bag (0x11a1); the first feeding also opens the guild storage
// (0x127a). Each storage request (17-21) changes the server's copy of the storage, the bag and
// the gold and is answered by that change alone: 0x127b-0x127f for the storage and its gold,
// 0x11a1, 0x11c5 and 0x11a3 for the bag and the hero's gold (none of which brings up another
// panel), so the open panel keeps its page and the client's inventory check words still agree. Every general request is logged whole for
// byte-for-byte checks.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "client/net/messages/guild_messages.h"
#include "testkit/item_writers.h"
#include "testkit/net_frames.h"

namespace testkit {

class TestServer;
struct ReceivedFrame;
struct DemoWorld;

struct DemoGuildStorageScript {
    bool openTracksOnEntry = true;
    // What the server keeps of the guild: the storage by slot, its gold and the tracks.
    std::map<uint16_t, ItemSpec> storage;
    uint64_t gold = 0;
    GuildTracksRecord tracks;
    std::array<uint8_t, 4> pageSizes = {40, 30, 20, 10};
    uint32_t pointsPerItem = 250;  // what one fed item adds to a track
    // Filled as it goes, by connection: the tracks shown after the entry, the storage opened
    // by the first feeding.
    std::set<int> tracksShown;
    std::set<int> vaultShown;
};
// The script filled with the demo guild's storage and tracks.
std::shared_ptr<DemoGuildStorageScript> demoGuildStorageScript();

struct DemoGuildStorageLog {
    std::vector<Frame> commands;  // the general requests 0x10bf as received (plain)
    int storagesSent = 0;
    int countOf(uint16_t code) const;
};

// 0x127a of what the script holds.
Frame guildStorageFrameOf(const DemoGuildStorageScript& script);

void serveDemoGuildStorage(TestServer& game, const DemoWorld& world, std::shared_ptr<DemoGuildStorageScript> script,
                           std::shared_ptr<DemoGuildStorageLog> log);

}  // namespace testkit
