#include "testkit/guild_storage_writers.h"

#include <cstring>

#include "engine/core/byte_order.h"
#include "testkit/demo_inventory.h"
#include "testkit/item_writers.h"

namespace testkit {

namespace {

ItemInstance demoItem(uint16_t tpl, uint8_t count, uint32_t serial) {
    ItemSpec s = itemOf(tpl, count);
    s.serial = serial;
    return makeItem(s);
}

}  // namespace

GuildStorageRecord guildStorageHeader(const std::array<uint8_t, 4>& pageSizes, uint64_t gold) {
    GuildStorageRecord r;
    for (int i = 0; i < 5; ++i) r.goldLimits[i] = 1000u * static_cast<uint32_t>(i + 1);
    for (int i = 0; i < 20; ++i) r.itemLimits[i] = static_cast<uint8_t>(i + 1);
    std::memcpy(r.pageSizes, pageSizes.data(), 4);
    r.gold = gold;
    return r;
}

Frame demoGuildStorageFrame() {
    GuildStorageRecord r = guildStorageHeader({40, 30, 20, 10}, 1'250'000);
    // The master may take more than the others; the recruits only a little from the first page.
    const uint32_t gold[5] = {5'000, 20'000, 50'000, 200'000, 1'000'000};
    const uint8_t items[20] = {2, 5, 10, 20, 50, 0, 2, 5, 10, 30, 0, 0, 2, 5, 10, 0, 0, 0, 1, 5};
    std::memcpy(r.goldLimits, gold, sizeof gold);
    std::memcpy(r.itemLimits, items, sizeof items);
    return makeGuildStorage(r, {{demoItem(kDemoArrows, 60, 9001), 0},
                                {demoItem(kDemoTonic, 12, 9002), 1},
                                {demoItem(kDemoCharm, 1, 9003), 7},
                                {demoItem(kDemoRing, 1, 9004), 13},
                                {demoItem(kDemoTonic, 3, 9005), 41}});
}

GuildTracksRecord demoGuildTracks() {
    GuildTracksRecord t;
    // Points and used counts: list A then list B. The third track of list A is full.
    const uint32_t points[8] = {2'900, 12'900, 40'000, 120, 1'900, 66'000, 310'000, 0};
    const uint16_t used[8] = {40, 60, 200, 0, 27, 100, 120, 0};
    for (int i = 0; i < 8; ++i) t.tracks[i] = {used[i], points[i]};
    return t;
}

std::vector<Frame> guildStorageSeeds() {
    std::vector<Frame> out;
    out.push_back(demoGuildStorageFrame());
    // Page sizes adding up far past 200, entries naming slots past them.
    const ItemInstance ore = demoItem(kDemoArrows, 5, 1);
    out.push_back(makeGuildStorage(guildStorageHeader({200, 200, 255, 255}, ~0ull), {{ore, 199}, {ore, 200}, {ore, 0xffff}}));
    // A count the frame does not hold.
    out.push_back(makeGuildStorage(guildStorageHeader({10, 0, 0, 0}, 0), {{ore, 3}}, 400));
    out.push_back(makeGuildTracks(demoGuildTracks()));
    GuildTracksRecord over;
    for (int i = 0; i < 8; ++i) over.tracks[i] = {static_cast<uint16_t>(0xffff - i), static_cast<uint32_t>(i * 1000)};
    out.push_back(makeGuildTracks(over));
    return out;
}

}  // namespace testkit
