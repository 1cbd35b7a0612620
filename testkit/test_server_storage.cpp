/*
 * Plays the storage side of the demo world in two ways: a bare echo that answers each move without
 * keeping any state, and a storekeeper that also tracks what the moves do. For the storekeeper, a
 * talk copies the hero's inventory and the scripted storage into a Visit for the connection. Each
 * echoed move changes those copies, and a confirm with result 4 writes the hero's side back to the
 * session. Until then the session's inventory is untouched, so an abandoned visit leaves no trace
 * in it.
 */
#include "testkit/test_server_storage.h"

#include <cstdio>
#include <map>

#include "engine/core/byte_order.h"
#include "testkit/actor_record_writers.h"
#include "testkit/demo_inventory.h"
#include "testkit/test_server.h"
#include "testkit/test_server_shop.h"

namespace testkit {

Frame storageEchoFor(const Frame& request, bool wrongChecksum) {
    // Twenty bytes cover every field read below; a shorter request or an unknown opcode yields an
    // empty frame, which callers take as no answer.
    if (request.size() < 20) return {};
    const uint16_t opcode = readU16LE(request.data() + 2);
    const uint8_t* p = request.data();
    switch (opcode) {
        case 0x105d:
        case 0x105f: {
            // The answer repeats the request's own check value; the wrong variant is off by
            // exactly one.
            const uint32_t check = readU32LE(p + 8) + (wrongChecksum ? 1 : 0);
            return makeStorageItemMove(opcode == 0x105d ? 0x11be : 0x11c0, check, readU16LE(p + 12), readU16LE(p + 14));
        }
        case 0x105e:
        case 0x1060: {
            const uint32_t check = readU32LE(p + 8) + (wrongChecksum ? 1 : 0);
            return makeStorageGoldMove(opcode == 0x105e ? 0x11bf : 0x11c1, check, readU32LE(p + 12));
        }
        case 0x1061:
        case 0x1062: {
            // Swaps carry their two slots at 6 and 8, and the check value at 12 instead of 8.
            const uint32_t check = readU32LE(p + 12) + (wrongChecksum ? 1 : 0);
            return makeStorageSwap(opcode == 0x1061 ? 0x11c2 : 0x11c3, readU16LE(p + 6), readU16LE(p + 8), check);
        }
        default: return {};
    }
}

void serveStorageEcho(TestServer& server, std::shared_ptr<StorageScript> script) {
    for (uint16_t op = 0x105d; op <= 0x1062; ++op)
        server.on(op, [script](TestServer& s, const ReceivedFrame& r) {
            // The script is read at each request, so a test can change it while the server runs.
            const Frame echo = storageEchoFor(r.plain, script->wrongChecksum);
            if (!echo.empty()) s.send(r.connection, echo);
        });
    server.on(0x1063, [script](TestServer& s, const ReceivedFrame& r) {
        s.send(r.connection, makeTradeCode(0x11a8, script->confirmResult));
    });
}

void openStorageVisit(TestServer& server, int connection, const StorageScript& script) {
    server.send(connection, makeStorageOpened(makeStorageRecord(script.record), script.session, script.slots,
                                              script.feeRate));
}

namespace {

// The inverse of writeItemBytes: what the server keeps of an item that came out of storage.
ItemSpec itemSpecOf(const uint8_t* p) {
    ItemSpec s;
    s.serial = readU32LE(p);
    s.templateIndex = readU16LE(p + 4);
    s.count = p[6];
    s.quality = p[7];
    s.value1 = p[8];
    s.value2 = p[9];
    // Each option takes four bytes from byte 10, a 16-bit word and two single bytes; the third
    // ends at 21, just before the flags.
    for (int i = 0; i < 3; ++i) s.options[i] = {readU16LE(p + 10 + 4 * i), p[12 + 4 * i], p[13 + 4 * i]};
    s.flags = readU32LE(p + 22);
    s.locked = p[26];
    return s;
}

TradeItemBytes bytesOf(const ItemSpec& s) {
    TradeItemBytes b;
    writeItemBytes(b.data(), s);
    return b;
}

// A slot is empty either when it is missing from the map or when its item has template index
// 0xffff.
bool holds(const std::map<uint16_t, ItemSpec>& m, uint16_t slot) {
    const auto it = m.find(slot);
    return it != m.end() && it->second.templateIndex != 0xffff;
}

// One connection's visit as the server plays it: the hero's bag, equipment and gold and the
// storage, changed by each echoed move and written into the inventory on result 4.
struct Visit {
    // A connection that has not talked to the storekeeper gets a default Visit, which is closed,
    // so its moves are logged but not answered.
    bool open = false;
    // Decided when the visit opens and kept for all its moves.
    bool wrong = false;
    std::map<uint16_t, ItemSpec> hero, storage;
    uint32_t carried = 0, stored = 0;
};

// Applies a well-formed request to the visit (the client's dry run already passed it).
void applyMove(Visit& v, const Frame& f) {
    const uint8_t* p = f.data();
    const uint16_t op = readU16LE(p + 2);
    // An empty source changes nothing; an item already in the target slot is overwritten.
    auto move = [](std::map<uint16_t, ItemSpec>& from, uint16_t a, std::map<uint16_t, ItemSpec>& to, uint16_t b) {
        if (!holds(from, a)) return;
        to[b] = from[a];
        from.erase(a);
    };
    // Both items are copied before either slot is erased, so swapping with an empty slot is a
    // plain move, and swapping a slot with itself keeps its item.
    auto swap = [](std::map<uint16_t, ItemSpec>& m, uint16_t a, uint16_t b) {
        ItemSpec x = holds(m, a) ? m[a] : ItemSpec{}, y = holds(m, b) ? m[b] : ItemSpec{};
        m.erase(a);
        m.erase(b);
        if (y.templateIndex != 0xffff) m[a] = y;
        if (x.templateIndex != 0xffff) m[b] = x;
    };
    switch (op) {
        case 0x105d: move(v.hero, readU16LE(p + 12), v.storage, readU16LE(p + 14)); break;
        // The hero's slot is at 12 and the storage slot at 14 in both directions; only source and
        // target change places.
        case 0x105f: move(v.storage, readU16LE(p + 14), v.hero, readU16LE(p + 12)); break;
        case 0x105e: {
            const uint32_t n = readU32LE(p + 12);
            // A deposit of more than the hero carries leaves both sums as they were.
            if (n <= v.carried) v.carried -= n, v.stored += n;
            break;
        }
        case 0x1060: {
            const uint32_t n = readU32LE(p + 12);
            if (n > v.stored) break;
            // Carried gold stops at 2,000,000,000 and the rest stays stored: carrying
            // 1,999,999,900 and withdrawing 500 takes 100 and leaves 400. Testing first keeps the
            // unsigned subtraction from wrapping.
            const uint32_t room = v.carried >= 2000000000u ? 0 : 2000000000u - v.carried;
            const uint32_t taken = n < room ? n : room;
            v.carried += taken;
            v.stored -= taken;
            break;
        }
        case 0x1061: swap(v.storage, readU16LE(p + 6), readU16LE(p + 8)); break;
        case 0x1062: swap(v.hero, readU16LE(p + 6), readU16LE(p + 8)); break;
        default: break;
    }
}

// Places both keepers relative to the hero's entry point, the quartermaster 64 units further along
// x than the storekeeper.
void sendStorekeepers(TestServer& s, int connection, const DemoWorld& world, const DemoStorekeeperScript& script) {
    const struct {
        uint16_t id;
        const char* name;
        int dx;
    } keepers[] = {{kDemoStorekeeper, kDemoStorekeeperName, 0}, {kDemoQuartermaster, kDemoQuartermasterName, 64}};
    for (const auto& k : keepers) {
        ShortActorRecord a{};
        a.type = 1;
        a.kind = 23;  // a townsperson with an NPC script
        a.id = k.id;
        a.scale = 100;
        a.jobAsSent = 2;
        a.x = static_cast<uint16_t>(world.heroX + script.dx + k.dx);
        a.y = static_cast<uint16_t>(world.heroY + script.dy);
        // Cuts a name that is too long and still ends it with a zero.
        std::snprintf(a.name, sizeof a.name, "%s", k.name);
        s.send(connection, makeActorEntryMessage(a));
    }
}

}  // namespace

StorageRecordWriter demoStorageRecord() {
    StorageRecordWriter w;
    w.name = "Harbour store";
    w.gold = 25000;
    w.word24 = 0x00010203;
    w.word28 = 7;
    ItemSpec ring = itemOf(kDemoRing);
    ring.serial = 9001;
    ItemSpec arrows = itemOf(kDemoArrows, 60);
    arrows.serial = 9002;
    ItemSpec tonic = itemOf(kDemoTonic, 12);
    tonic.serial = 9003;
    // Slots 2 to 6 stay empty, so the list has a gap as well as neighbouring items.
    w.items = {{0, bytesOf(ring)}, {1, bytesOf(arrows)}, {7, bytesOf(tonic)}};
    return w;
}

void serveDemoStorekeeper(TestServer& server, const DemoWorld& world, std::shared_ptr<DemoStorekeeperScript> script,
                          std::shared_ptr<DemoStorekeeperLog> log) {
    // Shared by the handlers below and kept alive by them, with one visit per connection.
    auto visits = std::make_shared<std::map<int, Visit>>();
    const TestServer::Handler report = server.handlerFor(0x10a2);
    server.on(0x10a2, [report, world, script](TestServer& s, const ReceivedFrame& r) {
        if (report) report(s, r);
        if (enteredDemoSession(s, r.connection)) sendStorekeepers(s, r.connection, world, *script);
    });
    const TestServer::Handler talk = server.handlerFor(0x103f);
    server.on(0x103f, [talk, script, log, visits](TestServer& s, const ReceivedFrame& r) {
        if (talk) talk(s, r);
        DemoSession* session = enteredDemoSession(s, r.connection);
        // A talk request is exactly 8 bytes with the actor's id at 6; other lengths reach only the
        // earlier handler.
        if (!session || r.plain.size() != 8) return;
        const uint16_t id = readU16LE(r.plain.data() + 6);
        if (id == kDemoQuartermaster) {
            ++log->lists;
            openDemoStorage2(s, r.connection);
            return;
        }
        if (id != kDemoStorekeeper) return;
        ++log->visits;
        Visit& v = (*visits)[r.connection];
        // Talking again starts afresh and discards moves that were not confirmed.
        v = Visit{};
        v.open = true;
        // Visits are counted from 1 over all connections: a setting of 2 spoils the second visit
        // and those after it, and 0 turns this off.
        v.wrong = script->wrongChecksumFromVisit > 0 && log->visits >= script->wrongChecksumFromVisit;
        v.hero = session->inventory.slots;
        v.carried = session->inventory.gold;
        // The storage side comes from the script at each talk; the confirm below does not write
        // deposits back to it.
        v.stored = script->storage.record.gold;
        for (const auto& [slot, bytes] : script->storage.record.items)
            v.storage[static_cast<uint16_t>(slot)] = itemSpecOf(bytes.data());
        openStorageVisit(s, r.connection, script->storage);
    });
    for (uint16_t op = 0x105d; op <= 0x1062; ++op)
        server.on(op, [log, visits](TestServer& s, const ReceivedFrame& r) {
            // Logged first, so requests outside a visit or of a bad form can be checked too.
            log->moves.push_back(r.plain);
            Visit& v = (*visits)[r.connection];
            const Frame echo = storageEchoFor(r.plain, v.wrong);
            if (!v.open || echo.empty()) return;
            applyMove(v, r.plain);
            s.send(r.connection, echo);
        });
    server.on(0x1063, [script, log, visits](TestServer& s, const ReceivedFrame& r) {
        ++log->confirms;
        Visit& v = (*visits)[r.connection];
        DemoSession* session = enteredDemoSession(s, r.connection);
        // Only result 4 commits and closes the visit; after another result it stays open and
        // further moves are still answered.
        if (session && v.open && script->storage.confirmResult == 4) {
            session->inventory.slots = v.hero;
            session->inventory.gold = v.carried;
            v.open = false;
        }
        s.send(r.connection, makeTradeCode(0x11a8, script->storage.confirmResult));
    });
    // Closes the visit without an answer or a commit; later moves are ignored until the next talk.
    server.on(0x1064, [visits](TestServer&, const ReceivedFrame& r) { (*visits)[r.connection].open = false; });
}

}  // namespace testkit
