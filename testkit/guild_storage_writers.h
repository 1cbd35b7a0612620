#pragma once
// The guild storage's and the guild level tracks' fixtures: the open message's fixed part with
// the limits the panels' tests read, the demo guild's storage and tracks that dv_test_server
// and the demo scenes show, and the seeds of the panels' fuzz target (the demo storage, pages
// adding up past the 200 slots, counts past the frame, tracks whose used count passes their
// points).
#include <array>
#include <cstdint>
#include <vector>

#include "client/net/messages/guild_messages.h"
#include "testkit/guild_message_writers.h"
#include "testkit/net_frames.h"

namespace testkit {

// The fixed part of 0x127a: the four page sizes and the gold; rank r (1..5) may take 1000 r
// gold a day, and item limit i (page-major) is i + 1.
GuildStorageRecord guildStorageHeader(const std::array<uint8_t, 4>& pageSizes, uint64_t gold);

// The demo guild's storage: pages of 40, 30, 20 and 10 cells (the 100 slots its vault opens),
// a few of the demo items in the first two pages and 1,250,000 gold.
Frame demoGuildStorageFrame();
// The demo guild's eight level tracks (0x1281): levels from 3 to 24, one track full.
GuildTracksRecord demoGuildTracks();
// The learned level of the demo guild's vault skill (skill 2), which opens the 100 slots.
inline constexpr uint8_t kDemoGuildVaultSkill = 2, kDemoGuildVaultLevel = 10;

// The fuzz target's seeds: whole frames of 0x127a and 0x1281.
std::vector<Frame> guildStorageSeeds();

}  // namespace testkit
