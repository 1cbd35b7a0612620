#include "testkit/test_server_items.h"

#include <algorithm>

#include "engine/core/byte_order.h"
#include "testkit/demo_inventory.h"
#include "testkit/test_server.h"

namespace testkit {

namespace {

constexpr uint16_t kFirstExtraSlot = 42;
constexpr uint16_t kFirstEquipSlot = 100;
constexpr uint16_t kOutOfStep = 28;
constexpr uint32_t kNewMark = 0x1;
constexpr size_t kMostMarksTried = 12;  // every combination of at most this many marked items

// The per-item sum, for the plain items the demo hands out (templates without extended data
// and not special): -1 for a marked item.
int32_t itemSum(const ItemSpec& s) {
    if (s.templateIndex == 0xffff) return 0;
    if ((s.flags & 0x2) && (s.flags & 0x20)) return -1;
    uint32_t sum = s.serial + s.templateIndex + s.count + s.quality + s.value1 + s.value2;
    for (const ItemOptionSpec& o : s.options) sum += o.code + o.a + o.b;
    const uint32_t f = s.flags;
    sum += (f & 1) + ((f >> 1) & 1) + ((f >> 2) & 0xf) + ((f >> 6) & 1) + ((f >> 7) & 0x1f) + ((f >> 12) & 0xf) +
           ((f >> 16) & 0x1f) + ((f >> 21) & 0x1f) + ((f >> 26) & 0x3f);
    return static_cast<int32_t>(sum);
}

bool usable(const DemoInventoryState& inv, uint16_t slot) {
    if (slot < kFirstExtraSlot) return slot < inv.bagSize;
    if (slot < kFirstExtraSlot + 16) return slot < kFirstExtraSlot + std::min<uint16_t>(inv.extraBagRows, 16);
    return slot >= kFirstEquipSlot && slot < kFirstEquipSlot + 23;
}

// The client clears an item's new mark (bit 0 of its flags) the first time it draws the item
// (a container, the demo's gift box, keeps its mark until opened), and its check word counts
// that bit. The server does not see the draw, so a word that matches its copy with some of
// the marked items' marks cleared says which the player has seen: the server forgets those
// marks too. Each mark weighs one in the word, so when one of several went the word cannot
// say which: the first in slot order (the bag before the extra bag, which only the open
// inventory draws) is taken, and the two words stay in step either way.
bool forgetSeenMarks(DemoInventoryState& inv, uint16_t word) {
    std::vector<uint16_t> marked;
    for (const auto& [slot, item] : inv.slots)
        if ((item.flags & kNewMark) && item.templateIndex != kDemoGiftBox) marked.push_back(slot);
    if (marked.empty() || marked.size() > kMostMarksTried) return false;
    for (uint32_t seen = 1; seen < (1u << marked.size()); ++seen) {
        DemoInventoryState tried = inv;
        for (size_t i = 0; i < marked.size(); ++i)
            if (seen & (1u << i)) tried.slots[marked[i]].flags &= ~kNewMark;
        if (expectedInventoryChecksum(tried) != word) continue;
        inv.slots = tried.slots;
        return true;
    }
    return false;
}

// Checks the word; false (after answering 28 where the request has a result) when it is wrong.
bool checked(TestServer& s, const ReceivedFrame& r, DemoInventoryState& inv) {
    if (r.plain.size() < 8) return false;
    const uint16_t word = readU16LE(r.plain.data() + 6);
    if (word == expectedInventoryChecksum(inv) || forgetSeenMarks(inv, word)) {
        ++inv.checksumsMatched;
        return true;
    }
    inv.checksumsWrong.push_back({r.opcode, word});
    if (r.opcode == 0x1035) s.send(r.connection, makeMoveResult(kOutOfStep, 0, 0));
    if (r.opcode == 0x102e) s.send(r.connection, makeInventoryAction(kOutOfStep));
    return false;
}

ItemSpec at(const DemoInventoryState& inv, uint16_t slot) {
    const auto it = inv.slots.find(slot);
    return it == inv.slots.end() ? ItemSpec{} : it->second;
}

void put(DemoInventoryState& inv, uint16_t slot, const ItemSpec& item) {
    if (item.templateIndex == 0xffff) inv.slots.erase(slot);
    else inv.slots[slot] = item;
}

}  // namespace

uint16_t expectedInventoryChecksum(const DemoInventoryState& inv) {
    uint32_t used = 0;
    for (const auto& [slot, item] : inv.slots)
        if (slot < kFirstEquipSlot && usable(inv, slot)) ++used;
    uint32_t sum = inv.extraBagRows + used + inv.gold;
    auto add = [&](uint16_t slot, int divisor) { sum += static_cast<uint32_t>(itemSum(at(inv, slot)) % divisor); };
    for (uint16_t i = 0; i < 42; ++i) add(i, i + 100);
    for (uint16_t j = 0; j < 23; ++j) add(kFirstEquipSlot + j, j + 100);
    for (uint16_t k = 0; k < std::min<uint16_t>(inv.extraBagRows, 16); ++k) add(kFirstExtraSlot + k, k + 100);
    return static_cast<uint16_t>(sum);
}

DemoInventoryState demoInventoryFor(const DemoWorld& world, const DemoCharacter& c, const HeroData& data) {
    DemoInventoryState inv;
    inv.gold = data.gold;
    inv.extraBagRows = data.extraBagRows;
    // The weapon and the keys as the character data writes them.
    auto plain = [](uint16_t templateIndex) {
        ItemSpec s = itemOf(templateIndex);
        s.serial = 0x1000u + templateIndex;
        return s;
    };
    if (data.weapon != 0xffff) inv.slots[kFirstEquipSlot] = plain(data.weapon);
    for (const BagItem& b : data.bag) {
        ItemSpec s = plain(b.templateIndex);
        s.options[0] = {static_cast<uint16_t>(b.firstOption), static_cast<uint8_t>(b.firstOption >> 16),
                        static_cast<uint8_t>(b.firstOption >> 24)};
        inv.slots[static_cast<uint16_t>(b.slot)] = s;
    }
    for (const DemoCarried& carried : world.carried)
        if (carried.character == c.name)
            for (const auto& [slot, item] : carried.items) inv.slots[slot] = item;
    return inv;
}

void sendDemoInventory(TestServer& server, int connection, const DemoInventoryState& inv) {
    std::vector<SlotItem> items;
    std::vector<ItemSpec> worn(23);
    for (const auto& [slot, item] : inv.slots) {
        if (slot >= kFirstEquipSlot) worn[slot - kFirstEquipSlot] = item;
        items.push_back({slot, item});
    }
    server.send(connection, makeWholeInventory(inv.gold, inv.extraBagRows, items));
    server.send(connection, makeWholeEquipment(worn));
}

void afterCharacterDataResent(TestServer& server, int connection) {
    if (DemoSession* session = enteredDemoSession(server, connection)) sendDemoInventory(server, connection, session->inventory);
}

void afterWorldEntryReport(TestServer& server, int connection) {
    DemoSession* session = enteredDemoSession(server, connection);
    if (!session || !session->inventory.refusePickUp) return;
    session->inventory.refusePickUp = false;
    server.send(connection, makePickUpResult(98, ItemSpec{}));
}

void serveDemoItems(TestServer& server, const DemoWorld& world) {
    for (uint16_t opcode : {0x102c, 0x102d, 0x102f, 0x1030, 0x1034, 0x104e, 0x1066, 0x1082}) {
        server.on(opcode, [](TestServer& s, const ReceivedFrame& r) {
            if (DemoSession* session = enteredDemoSession(s, r.connection)) checked(s, r, session->inventory);
        });
    }
    server.on(0x102e, [](TestServer& s, const ReceivedFrame& r) {
        DemoSession* session = enteredDemoSession(s, r.connection);
        if (session && checked(s, r, session->inventory)) s.send(r.connection, makeInventoryAction(0));
    });
    // The requests that carry the check word: 0x102c-0x1030, 0x1034, 0x1035, 0x104e, 0x1066,
    // 0x1082. A move swaps the two slots; the result says so, and the two slots follow as
    // slot messages (0x118b) that put the client's records where the server's are.
    server.on(0x1035, [world](TestServer& s, const ReceivedFrame& r) {
        DemoSession* session = enteredDemoSession(s, r.connection);
        if (!session || r.plain.size() < 12 || !checked(s, r, session->inventory)) return;
        DemoInventoryState& inv = session->inventory;
        const uint16_t first = readU16LE(r.plain.data() + 8), second = readU16LE(r.plain.data() + 10);
        if (!usable(inv, first) || !usable(inv, second) || first == second) {
            s.send(r.connection, makeMoveResult(kOutOfStep, first, second));
            return;
        }
        const ItemSpec a = at(inv, first), b = at(inv, second);
        put(inv, first, b);
        put(inv, second, a);
        ++inv.moves;
        s.send(r.connection, makeMoveResult(0, first, second));
        s.send(r.connection, makeSlotItem(first, b));
        s.send(r.connection, makeSlotItem(second, a));
        if (world.onEvent) world.onEvent("\"" + session->character + "\" moves an item");
    });
    server.on(0x1031, [](TestServer& s, const ReceivedFrame& r) {
        DemoSession* session = enteredDemoSession(s, r.connection);
        if (!session) return;
        ++session->inventory.syncs;
        sendDemoInventory(s, r.connection, session->inventory);
    });
}

}  // namespace testkit
