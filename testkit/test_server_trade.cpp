/*
 * Plays the other side of a trade from handlers registered on the server. One shared script
 * carries the partner's offer and collects the hero's: opening a trade clears the hero's side,
 * 0x1053 and 0x1055 fill it, and 0x1057 turns both sides into one completion message. For a
 * connection with an entered demo session the same script is also applied to the server's
 * inventory. The script is held once, not per connection, so it describes one trade at a time.
 */
#include "testkit/test_server_trade.h"

#include <algorithm>
#include <map>

#include "engine/core/byte_order.h"
#include "testkit/item_writers.h"
#include "testkit/test_server.h"
#include "testkit/test_server_npc_shop.h"

namespace testkit {

namespace {

// Slots 0 to 41 are bag cells; row k of the extra bag is slot 42 + k.
constexpr uint16_t kFirstExtraCell = 42;
constexpr uint32_t kMostGold = 2000000000u;

// Option i starts at 10 + 4i, so the third ends at byte 21, the flags follow at 22 and the lock
// byte at 26 is the last of the 27.
ItemSpec specOf(const TradeItemBytes& b) {
    ItemSpec s;
    s.serial = readU32LE(b.data());
    s.templateIndex = readU16LE(b.data() + 4);
    s.count = b[6];
    s.quality = b[7];
    s.value1 = b[8];
    s.value2 = b[9];
    for (int i = 0; i < 3; ++i) s.options[i] = {readU16LE(b.data() + 10 + 4 * i), b[12 + 4 * i], b[13 + 4 * i]};
    s.flags = readU32LE(b.data() + 22);
    s.locked = b[26];
    return s;
}

// A cell is empty in two ways: no entry in the map, or an entry whose template is 0xffff.
bool cellFree(const DemoInventoryState& inv, uint16_t slot) {
    const auto it = inv.slots.find(slot);
    return it == inv.slots.end() || it->second.templateIndex == 0xffff;
}

// The completion as the client applies it to the hero: the given counts taken (removal first,
// since the message names the hero), then each received item into the first free bag cell,
// else extra-bag cell; the gold less what was given, plus what was received.
void applyCompletion(DemoInventoryState& inv, const TradePartnerScript& t) {
    // A stack of 5 with 3 given keeps 2; with 5 or more given its entry goes. The subtraction runs
    // only when the stack is larger, so it cannot wrap.
    for (const auto& [slot, count] : t.heroOffer) {
        const auto it = inv.slots.find(slot);
        if (it == inv.slots.end()) continue;
        if (it->second.count <= count) inv.slots.erase(it);
        else it->second.count = static_cast<uint8_t>(it->second.count - count);
    }
    // Cells emptied above can be filled again here, and each placed item takes its cell before the
    // next one searches.
    for (const TradeItemBytes& b : t.offer) {
        int slot = -1;
        // The cap at 42 keeps a larger bag size from running into the extra-bag slots.
        for (uint16_t s = 0; s < std::min<uint16_t>(inv.bagSize, kFirstExtraCell) && slot < 0; ++s)
            if (cellFree(inv, s)) slot = s;
        for (uint16_t k = 0; k < std::min<uint16_t>(inv.extraBagRows, 16) && slot < 0; ++k)
            if (cellFree(inv, static_cast<uint16_t>(kFirstExtraCell + k))) slot = kFirstExtraCell + k;
        // With no free cell the remaining items are left out, but the gold is still settled.
        if (slot < 0) break;
        inv.slots[static_cast<uint16_t>(slot)] = specOf(b);
    }
    // Worked out in 64 signed bits, as the sum may pass 32 bits and the difference may fall below
    // zero: 100 + 250 - 400 gives -50, stored as 0.
    const int64_t gold = int64_t{inv.gold} + t.gold - t.heroGold;
    inv.gold = static_cast<uint32_t>(std::clamp<int64_t>(gold, 0, kMostGold));
}

// The hero's side is emptied first, or the last trade's offers would count in this one. The totals
// and the last check stay.
void openTrade(TestServer& s, int connection, TradePartnerScript& t) {
    t.heroOffer.clear();
    t.heroGold = 0;
    s.send(connection, makeTradeOpened(t.partnerId, 1, t.partnerName, 2));
    for (const TradeItemBytes& item : t.offer) s.send(connection, makeTradePartnerItem(item));
    if (t.gold) s.send(connection, makeTradeGold(t.partnerId, t.gold));
}

}  // namespace

void serveTradePartner(TestServer& server, std::shared_ptr<TradePartnerScript> script) {
    server.on(0x1050, [script](TestServer& s, const ReceivedFrame& r) { openTrade(s, r.connection, *script); });
    server.on(0x1051, [script](TestServer& s, const ReceivedFrame& r) {
        // The answer is read at bytes 24 and 25; a shorter frame neither opens the trade nor
        // counts as refused.
        if (r.plain.size() < 26) return;
        if (readU16LE(r.plain.data() + 24) == 0) openTrade(s, r.connection, *script);
        else ++script->refused;
    });
    server.on(0x1053, [script](TestServer& s, const ReceivedFrame& r) {
        if (r.plain.size() < 10) return;
        const uint16_t slot = readU16LE(r.plain.data() + 6), count = readU16LE(r.plain.data() + 8);
        script->heroOffer.push_back({slot, count});
        s.send(r.connection, makeTradeOwnItem(slot, count));
    });
    server.on(0x1055, [script](TestServer& s, const ReceivedFrame& r) {
        if (r.plain.size() < 12) return;
        // A new amount replaces the old one: 100 and then 50 leaves 50.
        script->heroGold = readU32LE(r.plain.data() + 8);
        s.send(r.connection, makeTradeGold(script->heroId, script->heroGold));
    });
    server.on(0x1056, [script](TestServer& s, const ReceivedFrame& r) {
        s.send(r.connection, makeTradeAccept(script->heroId, 1));
        s.send(r.connection, makeTradeAccept(script->partnerId, 1));
    });
    server.on(0x1057, [script](TestServer& s, const ReceivedFrame& r) {
        TradePartnerScript& t = *script;
        // The check is only recorded, not compared; a shorter confirm still completes the trade
        // and keeps the earlier value.
        if (r.plain.size() >= 12) t.lastConfirmCheck = readU32LE(r.plain.data() + 8);
        s.send(r.connection, makeTradeAccept(t.heroId, 2));
        s.send(r.connection, makeTradeAccept(t.partnerId, 2));
        // Written from the hero's view: the partner's gold and offer are what is received.
        TradeCompletedWriter done;
        done.goldReceived = t.gold;
        done.goldGiven = t.heroGold;
        done.unitId = t.heroId;
        done.given = t.heroOffer;
        done.received = t.offer;
        if (DemoSession* session = enteredDemoSession(s, r.connection)) applyCompletion(session->inventory, t);
        ++t.completed;
        s.send(r.connection, makeTradeCompleted(done));
    });
    server.on(0x1052, [](TestServer& s, const ReceivedFrame& r) { s.send(r.connection, makeTradeCode(0x119a, 13)); });
}

void inviteHeroToTrade(TestServer& server, int connection, const TradePartnerScript& script) {
    server.send(connection, makeTradeRequest(script.partnerName));
}

// The world needs at least one entry in others, as the first becomes the partner.
std::shared_ptr<TradePartnerScript> demoTradePartner(const DemoWorld& world) {
    auto t = std::make_shared<TradePartnerScript>();
    const DemoWorld::Other& tessel = world.others.front();
    t->partnerId = tessel.index;
    t->partnerName = tessel.name;
    t->heroId = world.join.actorIndex;
    for (ItemSpec item : {itemOf(kDemoShopCrown), itemOf(kDemoShopLantern)}) {
        // The serial follows from the template, so it is the same in each run and differs between
        // different templates.
        item.serial = 0x6100u + item.templateIndex;
        TradeItemBytes b{};
        writeItemBytes(b.data(), item);
        t->offer.push_back(b);
    }
    t->gold = 250;
    return t;
}

void inviteOnEntry(TestServer& server, std::shared_ptr<TradePartnerScript> script) {
    // The handler is taken at this call, so the one that answers the entry report must be
    // registered before.
    const TestServer::Handler report = server.handlerFor(0x10a2);
    // The client reports more than once on its way in: one invitation per entry.
    auto asked = std::make_shared<std::map<int, uint32_t>>();
    server.on(0x10a2, [report, script, asked](TestServer& s, const ReceivedFrame& r) {
        // The wrapped handler runs first, so a session it enters is already found by the lookup
        // below.
        if (report) report(s, r);
        const DemoSession* session = enteredDemoSession(s, r.connection);
        if (!session) return;
        const auto it = asked->find(r.connection);
        if (it != asked->end() && it->second == session->enteredAt) return;
        (*asked)[r.connection] = session->enteredAt;
        inviteHeroToTrade(s, r.connection, *script);
    });
}

}  // namespace testkit
