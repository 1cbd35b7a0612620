/*
 * Plays the server's part when the player handles items: slots are read at fixed offsets of the
 * request, the connection's DemoInventoryState is changed and the result is sent back. Equip,
 * take-off, drop and discard run through afterCheck, which lets the handler registered earlier
 * judge the check word and acts only if its match count rose, so the checks must be registered
 * first. A split runs after the earlier 0x10bf handler with no such condition.
 */
#include "testkit/test_server_inventory.h"

#include <algorithm>

#include "client/data/item_model.h"
#include "engine/core/byte_order.h"
#include "testkit/demo_inventory.h"
#include "testkit/demo_item_writers.h"
#include "testkit/item_writers.h"
#include "testkit/test_server.h"
#include "testkit/test_server_items.h"

namespace testkit {

namespace {

constexpr uint16_t kFirstEquip = 100, kEquipCount = 23, kFirstExtra = 42, kGold = 0xfffe;
constexpr uint16_t kOutOfStep = 28;
constexpr uint16_t kNothingToRemove = 121;  // the client shows its notice and asks for the inventory

DemoInventoryState* enteredInventory(TestServer& s, int connection) {
    auto it = s.demoSessions.find(connection);
    return it != s.demoSessions.end() && it->second.entered ? &it->second.inventory : nullptr;
}

ItemSpec at(const DemoInventoryState& inv, uint16_t slot) {
    const auto it = inv.slots.find(slot);
    return it == inv.slots.end() ? ItemSpec{} : it->second;
}

void put(DemoInventoryState& inv, uint16_t slot, const ItemSpec& item) {
    // An empty spec or a zero count erases the entry, so a key in slots means an occupied cell, as
    // freeBagSlot and split expect. Template 0 is kept even with a zero count.
    if (item.templateIndex == 0xffff || (item.count == 0 && item.templateIndex != 0)) inv.slots.erase(slot);
    else inv.slots[slot] = item;
}

// The first empty usable bag slot, then extra-bag slot, as the client looks for one.
int freeBagSlot(const DemoInventoryState& inv) {
    // With bagSize 30 and two extra rows this tries 0 to 29, then 42 and 43. The cap at 42 keeps
    // the bag from running into the extra bag.
    for (uint16_t s = 0; s < std::min<uint16_t>(inv.bagSize, kFirstExtra); ++s)
        if (!inv.slots.count(s)) return s;
    for (uint16_t s = kFirstExtra; s < kFirstExtra + std::min<uint16_t>(inv.extraBagRows, 16); ++s)
        if (!inv.slots.count(s)) return s;
    return -1;
}

// Runs the handler registered before (the check) and tells whether it found the word right.
template <typename Act>
TestServer::Handler afterCheck(TestServer& server, uint16_t opcode, Act act) {
    // Fetched before the new handler takes its place, since that one has to call it. Without an
    // earlier handler the count cannot rise and act never runs.
    const TestServer::Handler check = server.handlerFor(opcode);
    return [check, act](TestServer& s, const ReceivedFrame& r) {
        DemoInventoryState* inv = enteredInventory(s, r.connection);
        // The check returns nothing, so its verdict is read from the counter: 4 before and 5 after
        // is a right word, 4 and 4 a wrong one.
        const int before = inv ? inv->checksumsMatched : 0;
        if (check) check(s, r);
        if (inv && inv->checksumsMatched > before) act(s, r, *inv);
    };
}

void equip(TestServer& s, const ReceivedFrame& r, DemoInventoryState& inv) {
    if (r.plain.size() < 14) return;
    const uint16_t slot = readU16LE(r.plain.data() + 8), target = readU16LE(r.plain.data() + 12);
    const ItemSpec item = at(inv, slot);
    const uint16_t index = item.templateIndex == 0xffff ? 0xffff : demoEquipIndex(item.templateIndex, target);
    if (index >= kEquipCount || slot >= kFirstEquip) {
        s.send(r.connection, makeEquipResult(kOutOfStep, slot, target));
        return;
    }
    // Read before the first put overwrites it. The two cells swap, so no free slot is needed; with
    // nothing worn, the second put empties the bag cell.
    const ItemSpec worn = at(inv, kFirstEquip + index);
    put(inv, kFirstEquip + index, item);
    put(inv, slot, worn);
    s.send(r.connection, makeEquipResult(0, slot, index));
}

void takeOff(TestServer& s, const ReceivedFrame& r, DemoInventoryState& inv) {
    if (r.plain.size() < 10) return;
    const uint16_t index = readU16LE(r.plain.data() + 8);
    const ItemSpec worn = index < kEquipCount ? at(inv, kFirstEquip + index) : ItemSpec{};
    // No destination is read from the request, so the server picks one; with a full bag the piece
    // stays worn.
    const int free = freeBagSlot(inv);
    if (worn.templateIndex == 0xffff || free < 0) {
        s.send(r.connection, makeUnequipResult(index, kOutOfStep));
        return;
    }
    put(inv, static_cast<uint16_t>(free), worn);
    put(inv, kFirstEquip + index, ItemSpec{});
    s.send(r.connection, makeUnequipResult(index, 0));
}

void drop(TestServer& s, const ReceivedFrame& r, DemoInventoryState& inv) {
    if (r.plain.size() < 24) return;
    const uint16_t slot = readU16LE(r.plain.data() + 12);
    const uint32_t asked = readU32LE(r.plain.data() + 16);
    if (slot == kGold) {
        // Asking for more than is held drops all of it, and the answer carries the real amount,
        // which may be 0.
        const uint32_t amount = std::min(asked, inv.gold);
        inv.gold -= amount;
        s.send(r.connection, makeDropResult(0, slot, amount));
        return;
    }
    ItemSpec item = at(inv, slot);
    if (item.templateIndex == 0xffff || asked == 0) {
        s.send(r.connection, makeDropResult(kOutOfStep, slot, 0));
        return;
    }
    // A count of 0 is treated as one piece. Asking for 50 of a stack of 20 drops 20; asking for 5
    // leaves 15.
    const uint32_t amount = std::min<uint32_t>(asked, std::max<uint8_t>(item.count, 1));
    item.count = static_cast<uint8_t>(item.count > amount ? item.count - amount : 0);
    // put would keep template 0 with a zero count, so a spent stack becomes an empty spec first.
    if (item.count == 0) item = ItemSpec{};
    put(inv, slot, item);
    s.send(r.connection, makeDropResult(0, slot, amount));
}

// The item of a bag or extra-bag slot leaves the world when the player confirms the box.
void discard(TestServer& s, const ReceivedFrame& r, DemoInventoryState& inv) {
    if (r.plain.size() < 10) return;
    const uint16_t slot = readU16LE(r.plain.data() + 8);
    if (slot >= kFirstEquip || at(inv, slot).templateIndex == 0xffff) {
        s.send(r.connection, makeItemRemoved(kNothingToRemove, slot));
        return;
    }
    put(inv, slot, ItemSpec{});
    s.send(r.connection, makeItemRemoved(0, slot));
}

void split(TestServer& s, const ReceivedFrame& r) {
    DemoInventoryState* inv = enteredInventory(s, r.connection);
    if (!inv || r.plain.size() < 14 || readU16LE(r.plain.data() + 6) != kDemoSplitCommand) return;
    const uint16_t from = readU16LE(r.plain.data() + 8), to = readU16LE(r.plain.data() + 10);
    const uint16_t amount = readU16LE(r.plain.data() + 12);
    ItemSpec source = at(*inv, from);
    // One unit must stay behind: a stack of 10 can give 1 to 9. Naming the same cell twice fails
    // too, because the source already occupies it.
    if (from >= kFirstEquip || to >= kFirstEquip || inv->slots.count(to) || source.templateIndex == 0xffff ||
        amount == 0 || amount >= source.count)
        return;  // nothing to split: the client keeps both cells as they are
    ItemSpec part = source;
    part.count = static_cast<uint8_t>(amount);
    source.count = static_cast<uint8_t>(source.count - amount);
    put(*inv, from, source);
    put(*inv, to, part);
    // The first message carries the amount taken, not the rest: splitting 4 off 10 sends 4 here
    // while the server keeps 6.
    s.send(r.connection, makeStackReduced(from, amount));
    s.send(r.connection, makeSlotItem(to, part));
}

}  // namespace

uint16_t demoEquipIndex(uint16_t templateIndex, uint16_t target) {
    // A position below 23 is taken as asked, without a look at the item's class.
    if (target < kEquipCount) return target;
    auto byClass = [](const ItemTemplate& row) {
        const uint16_t kind = getSlotKindForClass(row.itemClass());
        return kind <= 9 ? kind : uint16_t{0xffff};
    };
    for (const DemoTemplate& t : demoInventoryTemplates())
        if (t.index == templateIndex) return byClass(t.row);
    // the characters' weapons and off-hand pieces
    for (const LookItem& item : demoLookItems())
        if (item.index == templateIndex) return byClass(lookItemTemplate(item));
    return 0xffff;
}

Frame expectedItemRequest(const ReceivedFrame& read, uint16_t length,
                          std::initializer_list<std::pair<int, uint16_t>> words,
                          std::initializer_list<std::pair<int, uint32_t>> longs) {
    Frame f = makeFrame(read.opcode, length);
    // Copied first, so a given value at offsets 4 to 7 replaces it. Values that would reach past
    // length are skipped.
    if (read.plain.size() >= 8 && length >= 8) std::copy(read.plain.begin() + 4, read.plain.begin() + 8, f.begin() + 4);
    for (const auto& [offset, v] : words)
        if (offset + 2 <= length) writeU16LE(f.data() + offset, v);
    for (const auto& [offset, v] : longs)
        if (offset + 4 <= length) writeU32LE(f.data() + offset, v);
    return f;
}

void addFullBagHeroes(DemoWorld& world) {
    constexpr uint16_t kShortSword = 100;  // the demo's sword look (testkit/demo_item_writers.h)
    world.characters.push_back({1, kFullBagOddHero, 1, "127.0.0.1", 10, {0xffff, 0xffff, 0xffff}, 1});
    world.characters.push_back({5, kFullBagEvenHero, 0, "127.0.0.1", 11, {kShortSword, 0xffff, 0xffff}, 1});
    // demoInventoryFor finds carried items by the character's name, so both lists use the same
    // constants.
    world.carried.push_back(demoFullBag(kFullBagOddHero, true, kShortSword));
    world.carried.push_back(demoFullBag(kFullBagEvenHero, false, kShortSword));
}

void serveDemoInventoryHandling(TestServer& server) {
    server.on(0x102d, afterCheck(server, 0x102d, equip));
    server.on(0x104e, afterCheck(server, 0x104e, takeOff));
    server.on(0x1034, afterCheck(server, 0x1034, drop));
    server.on(0x1082, afterCheck(server, 0x1082, discard));
    const TestServer::Handler before = server.handlerFor(0x10bf);
    server.on(0x10bf, [before](TestServer& s, const ReceivedFrame& r) {
        if (before) before(s, r);
        split(s, r);
    });
}

}  // namespace testkit
