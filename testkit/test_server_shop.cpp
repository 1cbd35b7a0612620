/*
 * Serves the demo world's storage list, its shop signs with their contents, and the record block.
 * The storage is a small protocol with state: a list must be sent before entries can be taken,
 * each take must prove with an id and a check value that it refers to the current list, and a
 * taken entry is marked instead of removed. Signs are fixed at registration. The sign and record
 * handlers wrap whatever handler held their opcode before, so those must be registered before
 * serveDemoShops is called.
 */
#include "testkit/test_server_shop.h"

#include <algorithm>
#include <cstring>

#include "engine/core/byte_order.h"
#include "testkit/demo_inventory.h"
#include "testkit/item_use_writers.h"
#include "testkit/test_server.h"

namespace testkit {

namespace {

constexpr uint16_t kRecordBlockCommand = 53;
constexpr uint16_t kBagCells = 42;
// Result codes of 0x11df and 0x11e8 the storage answers with.
constexpr uint16_t kStorageStale = 0;     // 0x11df: the client refreshes its list
constexpr uint16_t kStorageBagFull = 17;  // 0x11df: "Your bag is full." in a box
constexpr uint16_t kEntryGone = 0;        // 0x11e8: the entry is marked taken
constexpr uint16_t kEntryTaken = 2;       // 0x11e8: a box says it is gone already
constexpr uint16_t kNoSuchShop = 2;       // 0x120e

// The entry's value bits as the client writes them into the item's word at 22: bits 0-4 to
// bits 7-11, bits 6-25 to bits 12-31.
ItemSpec withValueBits(ItemSpec item, uint32_t v) {
    // Bit 5 of the value is dropped and the low 7 flag bits are kept. For 0x7c3, bits 0-4 give 3
    // << 7 = 0x180 and bits 6-25 give 0x1f << 12 = 0x1f000, so 0x1f180 is added to the flags.
    item.flags = (item.flags & 0x7f) | (v & 0x1f) << 7 | ((v >> 6) & 0xfffff) << 12;
    return item;
}

// A slot past the usable bag is not free, so a request naming one is refused as if the bag were
// full.
bool bagCellFree(const DemoInventoryState& inv, uint16_t slot) {
    if (slot >= std::min(inv.bagSize, kBagCells)) return false;
    const auto it = inv.slots.find(slot);
    return it == inv.slots.end() || it->second.templateIndex == 0xffff;
}

int firstFreeBagCell(const DemoInventoryState& inv) {
    // Takes the lowest free cell, for the request in which the server chooses the slot; -1 means
    // the bag is full.
    for (uint16_t s = 0; s < std::min(inv.bagSize, kBagCells); ++s)
        if (bagCellFree(inv, s)) return s;
    return -1;
}

Frame storageList(const DemoStorage2State& st) {
    // The entry bytes sent here are the ones sameList sums up later, so both must come from
    // storage2EntryBytes.
    return makeStorage2Open(st.listId, static_cast<uint16_t>(st.entries.size()), storage2EntryBytes(st.entries));
}

// The list the request names is the one the server holds: same id, same check value.
bool sameList(const DemoStorage2State& st, uint16_t listId, uint32_t check) {
    // The sum covers the entries as they are now, including taken marks. An entry with listing 1
    // adds -1 to it and adds 0 once its listing is -1, so the client has to mark its own copy too
    // or its next request is stale.
    return st.open && listId == st.listId && check == storage2Checksum(storage2EntryBytes(st.entries));
}

const DemoStorage2Entry* availableEntry(const DemoStorage2State& st, uint16_t entry) {
    // A listing of -1 means already taken. The pointer leads into the stored vector, so it holds
    // only while no entries are added or removed.
    return entry < st.entries.size() && st.entries[entry].listing != -1 ? &st.entries[entry] : nullptr;
}

// The storage's requests of an entered connection, with its state; false (counted) when the
// request's length is not its own.
DemoSession* storageSession(TestServer& s, const ReceivedFrame& r, size_t length) {
    // Without an entered session the result is null and nothing is counted; only a wrong length on
    // an entered one adds to malformed.
    DemoSession* session = enteredDemoSession(s, r.connection);
    if (session && r.plain.size() != length) {
        ++session->shops.storage.malformed;
        return nullptr;
    }
    return session;
}

void sendList(TestServer& s, int connection, DemoSession& session) {
    // Opening does not restore the entries: what was taken earlier stays taken in the new list.
    DemoStorage2State& st = session.shops.storage;
    ++st.opens;
    st.open = true;
    s.send(connection, storageList(st));
}

void serveStorage2(TestServer& server) {
    server.on(0x107b, [](TestServer& s, const ReceivedFrame& r) {
        if (DemoSession* session = storageSession(s, r, 6)) sendList(s, r.connection, *session);
    });
    server.on(0x107c, [](TestServer& s, const ReceivedFrame& r) {
        // The checks run from the list to the entry to the bag cell, and each refusal returns
        // before anything changes. The list comes first because an entry number means nothing if
        // the client is looking at another list.
        DemoSession* session = storageSession(s, r, 16);
        if (!session) return;
        DemoStorage2State& st = session->shops.storage;
        const uint8_t* b = r.plain.data();
        const uint16_t listId = readU16LE(b + 6), entry = readU16LE(b + 8), slot = readU16LE(b + 10);
        if (!sameList(st, listId, readU32LE(b + 12))) {
            ++st.refusals;
            return s.send(r.connection, makeStorage2Result(kStorageStale));
        }
        const DemoStorage2Entry* e = availableEntry(st, entry);
        if (!e) {
            ++st.refusals;
            return s.send(r.connection, makeStorage2Entry(kEntryTaken, entry));
        }
        if (!bagCellFree(session->inventory, slot)) {
            ++st.refusals;
            return s.send(r.connection, makeStorage2Result(kStorageBagFull));
        }
        // The value bits are merged before storing, so the server's bag and the bytes sent to the
        // client hold the same item.
        const ItemSpec item = withValueBits(e->item, e->valueBits);
        session->inventory.slots[slot] = item;
        // Marking instead of erasing keeps the positions of the other entries, which later
        // requests use as their index.
        st.entries[entry].listing = -1;
        ++st.takes;
        ItemBytes bytes{};
        writeItemBytes(bytes.data(), item);
        s.send(r.connection, makeStorage2Take(entry, slot, bytes));
    });
    server.on(0x107d, [](TestServer& s, const ReceivedFrame& r) {
        DemoSession* session = storageSession(s, r, 6);
        if (!session) return;
        ++session->shops.storage.refreshes;
        // There is no answer. With open cleared, every take is stale until the list is sent again.
        session->shops.storage.open = false;
    });
    server.on(0x1081, [](TestServer& s, const ReceivedFrame& r) {
        DemoSession* session = storageSession(s, r, 16);
        if (!session) return;
        DemoStorage2State& st = session->shops.storage;
        const uint8_t* b = r.plain.data();
        const uint16_t listId = readU16LE(b + 6), entry = readU16LE(b + 8);
        if (!sameList(st, listId, readU32LE(b + 12))) {
            ++st.refusals;
            return s.send(r.connection, makeStorage2Result(kStorageStale));
        }
        const DemoStorage2Entry* e = availableEntry(st, entry);
        // Unlike 0x107c, this request leaves the choice of cell to the server, so the answer has
        // to tell the client where the item went.
        const int slot = firstFreeBagCell(session->inventory);
        if (!e || slot < 0) {
            ++st.refusals;
            // If the entry is gone and the bag is full as well, the missing entry is what gets
            // reported.
            return s.send(r.connection, e ? makeStorage2Result(kStorageBagFull) : makeStorage2Entry(kEntryTaken, entry));
        }
        const ItemSpec item = withValueBits(e->item, e->valueBits);
        session->inventory.slots[static_cast<uint16_t>(slot)] = item;
        st.entries[entry].listing = -1;
        ++st.confirms;
        ItemBytes bytes{};
        writeItemBytes(bytes.data(), item);
        // Two messages replace the single answer of 0x107c: one marks the entry, the other brings
        // the item and its cell.
        s.send(r.connection, makeStorage2Entry(kEntryGone, entry));
        s.send(r.connection, makeStorage2BagItem(static_cast<uint16_t>(slot), bytes));
    });
}

const DemoShopSign* findSign(const std::vector<DemoShopSign>& signs, uint16_t index) {
    for (const DemoShopSign& s : signs)
        if (s.sign.index == index) return &s;
    return nullptr;
}

void serveShopSigns(TestServer& server, const DemoWorld& world) {
    const std::vector<DemoShopSign> signs = demoShopSigns(world);
    // Fetched before the new handler is registered, because the lambda has to call the old one;
    // fetching it afterwards would return the new handler itself.
    const TestServer::Handler report = server.handlerFor(0x10a2);
    server.on(0x10a2, [report, signs](TestServer& s, const ReceivedFrame& r) {
        // The earlier handler runs first, so its answers reach the client before the signs do.
        if (report) report(s, r);
        if (!enteredDemoSession(s, r.connection)) return;
        std::vector<FieldObjectWriter> places;
        for (const DemoShopSign& sign : signs) places.push_back(sign.sign);
        s.send(r.connection, makeFieldObjectPlaces(places, true));
    });
    server.on(0x1097, [signs](TestServer& s, const ReceivedFrame& r) {
        DemoSession* session = enteredDemoSession(s, r.connection);
        if (!session || r.plain.size() != 28) return;
        // The request is 8 bytes plus room for 10 indices, 28 in all. Capping the count at 10
        // keeps the reads inside the frame whatever count it claims.
        const uint16_t count = std::min<uint16_t>(readU16LE(r.plain.data() + 6), 10);
        std::vector<FieldObjectWriter> known;
        for (uint16_t k = 0; k < count; ++k) {
            const uint16_t index = readU16LE(r.plain.data() + 8 + 2 * k);
            // Each index asked for is logged, known or not; unknown ones are left out of the
            // answer, and if none is known nothing is sent.
            session->shops.infoAsked.push_back(index);
            if (const DemoShopSign* sign = findSign(signs, index)) known.push_back(sign->sign);
        }
        if (!known.empty()) s.send(r.connection, makeFieldObjectList(known));
    });
    server.on(0x1093, [signs](TestServer& s, const ReceivedFrame& r) {
        DemoSession* session = enteredDemoSession(s, r.connection);
        if (!session || r.plain.size() != 8) return;
        const uint16_t index = readU16LE(r.plain.data() + 6);
        // Logged before the lookup, so visits to shops that do not exist are recorded too.
        session->shops.visits.push_back(index);
        const DemoShopSign* sign = findSign(signs, index);
        s.send(r.connection, sign ? makeDemoShopContents(*sign) : makePersonalShopWord(0x120e, kNoSuchShop));
    });
}

// Command 53 asks for the record block; every other command goes to the handler before.
void serveRecordBlock(TestServer& server) {
    const TestServer::Handler command = server.handlerFor(0x10bf);
    server.on(0x10bf, [command](TestServer& s, const ReceivedFrame& r) {
        // The handler before sees command 53 as well; the record block comes in addition to
        // whatever it sends.
        if (command) command(s, r);
        DemoSession* session = enteredDemoSession(s, r.connection);
        if (!session || r.plain.size() != 20 || readU16LE(r.plain.data() + 6) != kRecordBlockCommand) return;
        ++session->shops.recordBlocks;
        s.send(r.connection, makeDemoRecordBlock());
    });
}

}  // namespace

std::vector<DemoStorage2Entry> demoStorage2Entries() {
    // The second and third values, spare and value bits, go into the entry bytes and so into the
    // check value. Together these four entries sum to -33 - 1 - 190 - 3 = -227.
    return {
        {0, 0, 0x21, itemOf(kDemoTonic, 5)},
        {1, 0, 0, itemOf(kDemoArrows, 40)},
        {2, 0x5a5a5a5a, 0x7c3, itemOf(kDemoCharm)},
        {3, 0, 0, itemOf(kDemoRing)},
    };
}

std::vector<std::vector<uint8_t>> demoStorage2ListingRows() {
    std::vector<std::vector<uint8_t>> rows;
    for (const DemoStorage2Entry& e : demoStorage2Entries()) {
        // Rows follow the order of the entries, so a row's position matches the listing number of
        // its entry.
        std::vector<uint8_t> row(68, 0);
        writeU16LE(row.data() + 4, e.item.templateIndex);
        // no prefixes: the first prefix index ends the list
        writeU16LE(row.data() + 10, 0xffff);
        rows.push_back(row);
    }
    return rows;
}

void openDemoStorage2(TestServer& server, int connection) {
    // Sends the list without a request from the client, with the same effect on the state as
    // 0x107b; a connection that has not entered gets nothing.
    if (DemoSession* session = enteredDemoSession(server, connection)) sendList(server, connection, *session);
}

std::vector<uint8_t> storage2EntryBytes(const std::vector<DemoStorage2Entry>& entries) {
    // Each entry takes 12 bytes: listing, spare and value bits, 4 each. The item itself is not
    // included, so the check value does not notice a changed item.
    std::vector<uint8_t> bytes(12 * entries.size());
    for (size_t k = 0; k < entries.size(); ++k) {
        writeU32LE(bytes.data() + 12 * k, static_cast<uint32_t>(entries[k].listing));
        writeU32LE(bytes.data() + 12 * k + 4, entries[k].spare);
        writeU32LE(bytes.data() + 12 * k + 8, entries[k].valueBits);
    }
    return bytes;
}

uint32_t storage2Checksum(const std::vector<uint8_t>& entryBytes) {
    // Bytes at even positions are subtracted and those at odd positions added: the bytes 0xc3,
    // 0x07 give -195 + 7 = -188. A negative sum is returned as its unsigned 32-bit form.
    int32_t sum = 0;
    for (size_t i = 0; i < entryBytes.size(); ++i) sum += (i % 2) ? entryBytes[i] : -int32_t{entryBytes[i]};
    return static_cast<uint32_t>(sum);
}

std::vector<DemoShopSign> demoShopSigns(const DemoWorld& world) {
    // The world needs at least one other character, as front() on an empty list is undefined.
    const DemoWorld::Other& tessel = world.others.front();
    const MapPoint home = demoHome(world, tessel);
    // The first sign carries a character's index and stands at its home; the second has -1 there
    // and a fixed place near the hero. The hero's start must be at least 256 in x and 128 in y, or
    // the casts to 16 bits wrap.
    FieldObjectWriter bound{7, 4, 0xfde0, 4, tessel.index, home.x, home.y, "Tessel's <Staves>"};
    FieldObjectWriter free{3, 1, 0x07ff, 4, -1, static_cast<uint16_t>(world.heroX - 256),
                           static_cast<uint16_t>(world.heroY - 128), "Harbor Odds and Ends"};
    return {
        {bound, tessel.name, {{itemOf(kDemoRing), 1200}, {itemOf(kDemoArrows, 60), 90}}},
        {free, "Lantern", {{itemOf(kDemoTonic, 10), 45}}},
    };
}

Frame makeDemoShopContents(const DemoShopSign& shop) {
    PersonalShopContentsWriter c;
    c.shopId = shop.sign.index;
    c.colour = shop.sign.value;
    c.lookWord = static_cast<uint16_t>(shop.sign.kind & 0xf);
    c.title = shop.sign.title;
    c.owner = shop.owner;
    // At most 12 offers are sent. The row number is the offer's index, which the purchase handler
    // uses to find the same offer again.
    for (size_t k = 0; k < shop.offers.size() && k < 12; ++k) {
        PersonalShopOfferWriter o;
        writeItemBytes(o.item.data(), shop.offers[k].first);
        o.price = shop.offers[k].second;
        o.row = static_cast<uint16_t>(k);
        c.offers.push_back(o);
    }
    return makePersonalShopContents(c);
}

DemoRecordBlock demoRecordBlock() {
    DemoRecordBlock b;
    // Message offsets 8 + 4i: the value at 16 shows the block's tooltip, 40 and 44 count wins
    // and losses.
    const uint32_t values[16] = {1200, 350, 1, 0, 0, 0, 0, 0, 17, 8, 0, 0, 0, 0, 0, 0};
    std::copy(values, values + 16, b.values);
    std::strcpy(b.text, "Harbor Cup");
    b.textIndex = 0x00020000;  // entry 2 of the text table
    b.places[0] = 3;
    b.places[1] = 11;
    b.places[2] = 0xffff;
    return b;
}

Frame makeDemoRecordBlock() {
    const DemoRecordBlock b = demoRecordBlock();
    return makeHeroRecordBlock(b.values, b.text, b.textIndex, b.places);
}

void serveDemoShops(TestServer& server, const DemoWorld& world) {
    serveStorage2(server);
    serveRecordBlock(server);
    // Without this option 0x10a2 keeps its earlier handler, and neither sign details nor visits
    // are answered from here.
    if (world.shopSignsOnEntry) serveShopSigns(server, world);
}

}  // namespace testkit
