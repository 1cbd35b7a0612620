#include "testkit/test_server_guild_storage.h"

#include <algorithm>
#include <cstring>

#include "client/state/guild_info.h"
#include "client/state/hero.h"
#include "engine/core/byte_order.h"
#include "testkit/demo_inventory.h"
#include "testkit/guild_message_writers.h"
#include "testkit/guild_storage_writers.h"
#include "testkit/test_server.h"
#include "testkit/test_server_guild_show.h"
#include "testkit/test_server_npc_shop.h"
#include "testkit/unit_event_writers.h"

namespace testkit {

namespace {

constexpr size_t kRecordAt = 8;  // the guild record's place in 0x11ce

uint16_t wordAt(const Frame& plain, size_t at) { return plain.size() >= at + 2 ? readU16LE(plain.data() + at) : 0; }

bool holds(const std::map<uint16_t, ItemSpec>& m, uint16_t slot) {
    const auto it = m.find(slot);
    return it != m.end() && it->second.templateIndex != 0xffff;
}

// The slots the pages use; the rest of the 200 hold nothing and take nothing.
bool usable(const DemoGuildStorageScript& g, uint16_t slot) {
    int count = 0;
    for (uint8_t size : g.pageSizes) count += size;
    return slot < std::min(count, kGuildStorageSlots);
}

ItemSpec storedItem(uint16_t tpl, uint8_t count, uint32_t serial) {
    ItemSpec s = itemOf(tpl, count);
    s.serial = serial;
    return s;
}

// A bag item leaves for the storage or a track: the stack taken away whole (0x11a1), which
// leaves the open panel where it is (0x118b would bring up the inventory instead).
void leaveBag(TestServer& s, int connection, uint16_t bag, const ItemSpec& item) {
    if (bag < kBagSlots) s.send(connection, makeStackReduced(bag, item.count ? item.count : 1));
    else s.send(connection, makeSlotWithNotice(bag, 0, ItemSpec{}));
}

// Takes a bag item into the storage; the bag slot empties on both sides.
void put(TestServer& s, int connection, DemoGuildStorageScript& g, uint16_t bag, uint16_t slot) {
    DemoInventoryState& inv = s.demoSessions[connection].inventory;
    if (!holds(inv.slots, bag) || holds(g.storage, slot) || !usable(g, slot)) return;
    g.storage[slot] = inv.slots[bag];
    inv.slots.erase(bag);
    leaveBag(s, connection, bag, g.storage[slot]);
    s.send(connection, makeGuildStoragePut({slot, makeItem(g.storage[slot])}));
}

void take(TestServer& s, int connection, DemoGuildStorageScript& g, uint16_t bag, uint16_t slot) {
    DemoInventoryState& inv = s.demoSessions[connection].inventory;
    if (!holds(g.storage, slot) || holds(inv.slots, bag) || bag >= inv.bagSize) return;
    inv.slots[bag] = g.storage[slot];
    g.storage.erase(slot);
    s.send(connection, makeGuildStorageTake({slot, makeItem(inv.slots[bag])}));
    // Into the bag as a new item, the storage staying open.
    s.send(connection, makeSlotWithNotice(bag, 1, inv.slots[bag]));
}

void moveGold(TestServer& s, int connection, DemoGuildStorageScript& g, uint32_t amount, bool deposit) {
    DemoInventoryState& inv = s.demoSessions[connection].inventory;
    // One move never passes what a signed gold change can carry.
    if (amount == 0 || amount > 0x7fffffff || (deposit ? amount > inv.gold : amount > g.gold)) return;
    inv.gold = deposit ? inv.gold - amount : inv.gold + amount;
    g.gold = deposit ? g.gold + amount : g.gold - amount;
    const int32_t delta = static_cast<int32_t>(amount);
    s.send(connection, makeGoldChange(deposit ? -delta : delta, 0));
    s.send(connection, deposit ? makeGuildGoldAdded(amount) : makeGuildGoldTaken(amount));
}

// Inside the storage two cells change places; the gold cell moves nothing.
void swap(TestServer& s, int connection, DemoGuildStorageScript& g, uint16_t a, uint16_t b) {
    if (!usable(g, a) || !usable(g, b) || a == b || !holds(g.storage, a)) return;
    std::swap(g.storage[a], g.storage[b]);
    s.send(connection, makeGuildStorageSwap(a, b));
}

void feedTrack(TestServer& s, int connection, DemoGuildStorageScript& g, uint16_t row, uint16_t bag) {
    DemoInventoryState& inv = s.demoSessions[connection].inventory;
    if (row >= 8 || !holds(inv.slots, bag)) return;
    leaveBag(s, connection, bag, inv.slots[bag]);
    inv.slots.erase(bag);
    GuildTrackEntry& t = g.tracks.tracks[row];
    t.points += g.pointsPerItem;
    t.value = static_cast<uint16_t>(std::min<int>(t.value + 1, 0xffff));
    s.send(connection, makeGuildTracks(g.tracks));
}

// The steward's gifts go into the first free bag cells, on both sides.
void give(TestServer& s, int connection, const std::vector<ItemSpec>& gifts) {
    DemoInventoryState& inv = s.demoSessions[connection].inventory;
    size_t next = 0;
    for (uint16_t slot = 0; slot < inv.bagSize && next < gifts.size(); ++slot) {
        if (holds(inv.slots, slot)) continue;
        inv.slots[slot] = gifts[next++];
        s.send(connection, makeSlotItem(slot, inv.slots[slot]));
    }
}

}  // namespace

std::shared_ptr<DemoGuildStorageScript> demoGuildStorageScript() {
    auto g = std::make_shared<DemoGuildStorageScript>();
    g->gold = 1'250'000;
    g->storage = {{0, storedItem(kDemoArrows, 60, 9001)},
                  {1, storedItem(kDemoTonic, 12, 9002)},
                  {7, storedItem(kDemoCharm, 1, 9003)},
                  {13, storedItem(kDemoRing, 1, 9004)},
                  {41, storedItem(kDemoTonic, 3, 9005)}};
    g->tracks = demoGuildTracks();
    return g;
}

int DemoGuildStorageLog::countOf(uint16_t code) const {
    return static_cast<int>(std::count_if(commands.begin(), commands.end(),
                                          [code](const Frame& f) { return f.size() >= 8 && readU16LE(f.data() + 6) == code; }));
}

Frame guildStorageFrameOf(const DemoGuildStorageScript& g) {
    // The demo's limits: the master may take more than the others.
    GuildStorageRecord r = guildStorageHeader(g.pageSizes, g.gold);
    const Frame demo = demoGuildStorageFrame();
    for (int i = 0; i < 5; ++i) r.goldLimits[i] = readU32LE(demo.data() + 8 + 4 * i);
    std::memcpy(r.itemLimits, demo.data() + 28, 20);
    std::vector<GuildStorageEntry> entries;
    for (const auto& [slot, item] : g.storage)
        if (item.templateIndex != 0xffff) entries.push_back({makeItem(item), slot});
    return makeGuildStorage(r, entries);
}

void serveDemoGuildStorage(TestServer& game, const DemoWorld& world, std::shared_ptr<DemoGuildStorageScript> script,
                           std::shared_ptr<DemoGuildStorageLog> log) {
    auto chain = [&game](uint16_t opcode, TestServer::Handler then) {
        const TestServer::Handler before = game.handlerFor(opcode);
        game.on(opcode, [before, then](TestServer& s, const ReceivedFrame& r) {
            if (before) before(s, r);
            then(s, r);
        });
    };
    // The demo guild's record with its vault learned: sent after the entry and again after
    // every answer to the guild's own request (0x108c), so the guild never loses its slots.
    auto vaultRecord = [world](TestServer& s, int connection) {
        const auto it = s.demoSessions.find(connection);
        if (it == s.demoSessions.end() || !it->second.entered) return false;
        std::vector<Frame> frames = demoGuildFrames(it->second.character, world);
        if (frames.empty() || frames[0].size() < kRecordAt + kGuildAtSkillLevel + kGuildSkillLevelCount) return false;
        frames[0][kRecordAt + kGuildAtSkillLevel + kDemoGuildVaultSkill] = kDemoGuildVaultLevel;
        s.send(connection, frames[0]);
        return true;
    };
    chain(0x108c, [script, vaultRecord](TestServer& s, const ReceivedFrame& r) {
        if (script->tracksShown.count(r.connection)) vaultRecord(s, r.connection);
    });
    // After the entry report: the guild record, the tracks, the track panel.
    chain(0x10a2, [script, vaultRecord](TestServer& s, const ReceivedFrame& r) {
        if (script->tracksShown.count(r.connection) || !vaultRecord(s, r.connection)) return;
        script->tracksShown.insert(r.connection);
        s.send(r.connection, makeGuildTracks(script->tracks));
        // Something worth feeding a track with, and something to store.
        give(s, r.connection, {storedItem(kDemoShopCrown, 1, 9101), storedItem(kDemoShopLantern, 1, 9102)});
        if (script->openTracksOnEntry) s.send(r.connection, makeUnitEvent(156, {}));
    });
    chain(0x10bf, [script, log](TestServer& s, const ReceivedFrame& r) {
        if (r.plain.size() < 20) return;
        const uint16_t code = wordAt(r.plain, 6), a = wordAt(r.plain, 8), b = wordAt(r.plain, 10);
        DemoGuildStorageScript& g = *script;
        // Each move is answered by the change it made (0x127b-0x127f with the bag and gold
        // rows), as the storage stays open; one that changes nothing is not answered.
        switch (code) {
            case 17: put(s, r.connection, g, a, b); break;
            case 18: take(s, r.connection, g, a, b); break;
            case 19:
            case 20: moveGold(s, r.connection, g, static_cast<uint32_t>(a) << 16 | b, code == 19); break;
            case 21: swap(s, r.connection, g, a, b); break;
            case 27:
                feedTrack(s, r.connection, g, a, b);
                // The first feeding opens the vault; later ones only change the tracks.
                if (g.vaultShown.insert(r.connection).second) {
                    s.send(r.connection, guildStorageFrameOf(g));
                    ++log->storagesSent;
                }
                break;
            default: return;
        }
        log->commands.push_back(r.plain);
    });
}

}  // namespace testkit
