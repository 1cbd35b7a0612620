/*
 * Lays items around a hero that has entered and hands them over when the client asks for them. The
 * record-sum report 0x10a2 fills the session's list of lying items, and 0x102c (one item) and
 * 0x10f0 (a list) both take from it. Either way an id is looked up, turned into an item by
 * lootItem, placed by receive and erased from the list before the client is told. The placement in
 * receive has to match the client's, because the check word is computed from the session's
 * inventory.
 */
#include "testkit/test_server_loot.h"

#include <algorithm>

#include "engine/core/byte_order.h"
#include "testkit/demo_inventory.h"
#include "testkit/demo_item_writers.h"
#include "testkit/ground_item_writers.h"
#include "testkit/item_writers.h"
#include "testkit/test_server.h"

namespace testkit {

namespace {

constexpr uint16_t kFirstExtraSlot = 42;
constexpr uint16_t kLootSerial = 0x5000;

// A template missing from the demo inventory table counts as unstackable.
uint16_t maxStackOf(uint16_t templateIndex) {
    for (const DemoTemplate& t : demoInventoryTemplates())
        if (t.index == templateIndex) return t.row.maxStack();
    return 1;
}

// The amount becomes the count only for templates that stack; others are a single piece. The
// serial follows from the template, so template 100 gets 0x5000 + 100 = 0x5064.
ItemSpec lootItem(const DemoLootState::Lying& l) {
    if (l.templateIndex == 0) return goldOf(l.amount);
    ItemSpec s = itemOf(l.templateIndex, static_cast<uint8_t>(maxStackOf(l.templateIndex) > 1 ? l.amount : 1));
    s.serial = kLootSerial + l.templateIndex;
    return s;
}

// Count and serial are left out of the comparison, since two stacks of one kind may differ in
// both.
bool sameStack(const ItemSpec& a, const ItemSpec& b) {
    if (a.templateIndex != b.templateIndex || a.value1 != b.value1 || a.value2 != b.value2 || a.flags != b.flags)
        return false;
    for (int i = 0; i < 3; ++i)
        if (a.options[i].code != b.options[i].code || a.options[i].a != b.options[i].a ||
            a.options[i].b != b.options[i].b)
            return false;
    return true;
}

// The server's copy follows the client's placement: gold to the purse, a stack onto the
// first bag (then extra-bag) stack of its kind with room, else the first free slot.
void receive(DemoInventoryState& inv, const ItemSpec& item) {
    // Gold carries its amount in the serial field and takes no slot.
    if (item.templateIndex == 0) {
        inv.gold += item.serial;
        return;
    }
    // Slots are tried in this order both for stacking and for free cells. A bag size of 30 with 2
    // extra rows gives 0 to 29, then 42 and 43.
    std::vector<uint16_t> order;
    for (uint16_t s = 0; s < std::min<uint16_t>(inv.bagSize, 42); ++s) order.push_back(s);
    for (uint16_t s = 0; s < std::min<uint16_t>(inv.extraBagRows, 16); ++s) order.push_back(kFirstExtraSlot + s);
    const uint16_t most = maxStackOf(item.templateIndex);
    if (most > 1)
        for (uint16_t s : order) {
            auto it = inv.slots.find(s);
            // A stack is never split: one that could take only part of the item is passed over.
            if (it != inv.slots.end() && sameStack(it->second, item) && it->second.count + item.count <= most) {
                it->second.count = static_cast<uint8_t>(it->second.count + item.count);
                return;
            }
        }
    for (uint16_t s : order)
        if (!inv.slots.count(s)) {
            inv.slots[s] = item;
            return;
        }
}

void dropLoot(TestServer& server, int connection, const DemoWorld& world) {
    DemoSession* session = enteredDemoSession(server, connection);
    // A repeated report while something still lies there drops nothing. Once all of it is taken,
    // the next report lays the full set again.
    if (!session || !session->loot.lying.empty()) return;
    std::vector<GroundItemSpec> items;
    for (const DemoLoot& l : demoLoot()) {
        // Offsets may be negative, so the sum is made as int and then narrowed: a hero at 1312
        // with an offset of -70 gives 1242.
        const uint16_t x = static_cast<uint16_t>(world.heroX + l.dx), y = static_cast<uint16_t>(world.heroY + l.dy);
        session->loot.lying[l.id] = {l.templateIndex, l.amount, x, y};
        items.push_back({packGroundItem(l.id, l.templateIndex, l.rarity), l.amount, x, y});
    }
    server.send(connection, makeGroundItems(items));
}

}  // namespace

void setDemoGroundFrames(std::vector<ItemTemplate>& rows) {
    auto set = [&](uint16_t index, uint16_t frame) {
        // Rows may be shorter than the demo's indices; an index past the end is skipped.
        if (index < rows.size()) rows[index].setU16(148, frame);
    };
    set(0, kGroundCoinFrame);
    set(kDemoArrows, kGroundArrowsFrame);
    set(kDemoTonic, kGroundTonicFrame);
    set(kDemoCharm, kGroundCharmFrame);
    set(kDemoRing, kGroundRingFrame);
    for (const LookItem& item : demoLookItems()) set(item.index, kGroundBladeFrame);
}

// Each row reads id, template, amount, rarity and the two offsets. Template 0 is gold, so the
// first row is 250 coins under id 3, 60 and 20 away from the hero.
std::vector<DemoLoot> demoLoot() {
    return {
        {3, 0, 250, 0, 60, 20},          {4, kDemoArrows, 20, 1, -70, 10}, {5, kDemoTonic, 3, 2, 20, 45},
        {6, kDemoRing, 1, 3, -30, -40},  {7, kDemoCharm, 1, 4, 90, -25},   {8, 100, 1, 5, -100, 45},
        {9, 0, 7, 0, 30, -60},
    };
}

void serveDemoLoot(TestServer& server, const DemoWorld& world) {
    const TestServer::Handler report = server.handlerFor(0x10a2);
    server.on(0x10a2, [report, world](TestServer& s, const ReceivedFrame& r) {
        if (report) report(s, r);
        dropLoot(s, r.connection, world);
    });
    const TestServer::Handler checkPickUp = server.handlerFor(0x102c);
    server.on(0x102c, [checkPickUp](TestServer& s, const ReceivedFrame& r) {
        // The earlier handler runs before the item is received, so a check word it compares is
        // still measured against the inventory as it was before the pick-up.
        if (checkPickUp) checkPickUp(s, r);
        DemoSession* session = enteredDemoSession(s, r.connection);
        if (!session || r.plain.size() < 10) return;
        const uint16_t id = readU16LE(r.plain.data() + 8);
        auto it = session->loot.lying.find(id);
        if (it == session->loot.lying.end()) {
            s.send(r.connection, makePickUpResult(64, ItemSpec{}));
            return;
        }
        // The item is built before the erase, which invalidates the iterator.
        const ItemSpec item = lootItem(it->second);
        session->loot.lying.erase(it);
        receive(session->inventory, item);
        ++session->loot.pickUps;
        s.send(r.connection, makePickUpResult(0, item));
        s.send(r.connection, makeGroundItemGone(id));
    });
    server.on(0x10f0, [](TestServer& s, const ReceivedFrame& r) {
        DemoSession* session = enteredDemoSession(s, r.connection);
        if (!session) return;
        DemoLootState& loot = session->loot;
        const Frame& f = r.plain;
        // Both the received length and the length written in the frame must be 492, which is a
        // head of 12 bytes and 40 entries of 12. Otherwise the request is only marked malformed
        // and gets no answer.
        if (f.size() != 492 || readU16LE(f.data()) != 492) {
            loot.malformed = true;
            return;
        }
        const uint16_t word = readU16LE(f.data() + 6);
        // The word has to be compared before the loop below receives items, as each of them
        // changes the expected value.
        if (word == expectedInventoryChecksum(session->inventory)) ++session->inventory.checksumsMatched;
        else session->inventory.checksumsWrong.push_back({0x10f0, word});
        const int n = std::min<int>(readU16LE(f.data() + 8), 40);
        // Bytes after the last listed entry must be zero; with 2 entries the check starts at 12 +
        // 24 = 36. A stray byte sets the flag, yet the request is still answered.
        for (size_t i = 12 + 12 * static_cast<size_t>(n); i < f.size(); ++i)
            if (f[i] != 0) loot.malformed = true;
        std::vector<PickUpEntrySpec> results;
        std::vector<uint16_t> gone;
        loot.lastAutoLootIds.clear();
        for (int k = 0; k < n; ++k) {
            const uint8_t* e = f.data() + 12 + 12 * k;
            const uint16_t id = readU16LE(e);
            loot.lastAutoLootIds.push_back(id);
            auto it = loot.lying.find(id);
            if (it == loot.lying.end()) {
                // An id that no longer lies there gets result 73 with the client's own values
                // echoed. An id listed twice ends here the second time, since the first one erased
                // it.
                results.push_back({73, id, readU16LE(e + 2), readU32LE(e + 4), readU32LE(e + 8), {}});
                continue;
            }
            const ItemSpec item = lootItem(it->second);
            results.push_back({0, id, it->second.templateIndex, it->second.x, it->second.y, item});
            receive(session->inventory, item);
            loot.lying.erase(it);
            gone.push_back(id);
        }
        loot.lastAutoLootCount = n;
        ++loot.autoLoots;
        s.send(r.connection, makePickUpResults(0, results));
        if (!gone.empty()) s.send(r.connection, makeGroundItemsGone(gone));
    });
}

}  // namespace testkit
