#include "testkit/test_server_carrot_shop.h"

#include <map>
#include <string>

#include "engine/core/byte_order.h"
#include "testkit/event_channel_writers.h"
#include "testkit/item_writers.h"
#include "testkit/test_server.h"
#include "testkit/test_server_items.h"
#include "testkit/unit_event_writers.h"

namespace testkit {

namespace {

constexpr uint16_t kOpenShopEvent = 40;
constexpr uint16_t kBagSlots = 42;
constexpr uint16_t kResultDone = 0, kResultShort = 1, kResultNoOffer = 3;

// The lists as the client keeps them after dropping: removed lists and offers taken out.
const CarrotOfferSpec* shownOffer(const CarrotShopScript& script, uint16_t list, uint16_t offer) {
    int l = 0;
    for (const CarrotListSpec& shown : script.lists) {
        if (shown.flags & 1) continue;
        if (l++ != list) continue;
        int k = 0;
        for (const CarrotOfferSpec& o : shown.offers) {
            if (o.flags & kCarrotWriterRemoved) continue;
            if (k++ == offer) return &o;
        }
    }
    return nullptr;
}

void openShop(TestServer& s, int connection, CarrotShopScript& script) {
    if (script.transferOnFirstEntry && script.transfers == 0) {
        for (const Frame& f : makeCarrotShopTransfer(script.lists, script.balance)) s.send(connection, f);
        ++script.transfers;
    } else {
        const uint32_t balance = static_cast<uint32_t>(script.balance);
        s.send(connection, makeUnitEvent(kOpenShopEvent, {balance >> 16, balance & 0xffff}));
    }
    ++script.openings;
    if (script.onEvent) script.onEvent("carrot shop opened, balance " + std::to_string(script.balance));
}

void buy(TestServer& s, const ReceivedFrame& r, CarrotShopScript& script) {
    if (r.plain.size() != 10) {
        ++script.malformed;
        return;
    }
    const uint16_t list = readU16LE(r.plain.data() + 6), offer = readU16LE(r.plain.data() + 8);
    ++script.purchases;
    const CarrotOfferSpec* o = shownOffer(script, list, offer);
    const std::vector<uint8_t> none(27, 0);
    if (!o) {
        ++script.refusals;
        return s.send(r.connection, makeCarrotPurchase(kResultNoOffer, script.balance, none));
    }
    if (script.balance < o->price) {
        ++script.refusals;
        return s.send(r.connection, makeCarrotPurchase(kResultShort, script.balance, none));
    }
    script.balance -= o->price;
    script.bought.emplace_back(list, offer);
    // The listing row's good as the client makes it from the demo item file, whose listing
    // records carry no count: one piece, as the shop's question and line name it.
    const ItemSpec item = itemOf(static_cast<uint16_t>(kDemoCarrotFirstTemplate + (o->listing - demoCarrotFirstListingRow())), 1);
    // The server's copy of the bag takes it where the client puts it: the first free slot.
    const auto it = s.demoSessions.find(r.connection);
    if (it != s.demoSessions.end()) {
        DemoInventoryState& inv = it->second.inventory;
        for (uint16_t slot = 0; slot < kBagSlots && slot < inv.bagSize; ++slot)
            if (!inv.slots.count(slot)) {
                inv.slots[slot] = item;
                break;
            }
    }
    s.send(r.connection, makeCarrotPurchase(kResultDone, script.balance, itemBytes(item)));
    if (script.onEvent)
        script.onEvent("carrot shop sold list " + std::to_string(list) + " offer " + std::to_string(offer) +
                         ", balance " + std::to_string(script.balance));
}

}  // namespace

std::shared_ptr<CarrotShopScript> demoCarrotShopScript() {
    auto script = std::make_shared<CarrotShopScript>();
    script->lists = demoCarrotShopLists(demoCarrotFirstListingRow());
    return script;
}

void serveCarrotShop(TestServer& server, std::shared_ptr<CarrotShopScript> script) {
    const TestServer::Handler report = server.handlerFor(0x10a2);
    // The client reports more than once on its way in: the shop opens once per entry.
    auto opened = std::make_shared<std::map<int, uint32_t>>();
    server.on(0x10a2, [report, script, opened](TestServer& s, const ReceivedFrame& r) {
        if (report) report(s, r);
        const DemoSession* session = enteredDemoSession(s, r.connection);
        if (!session) return;
        const auto it = opened->find(r.connection);
        if (it != opened->end() && it->second == session->enteredAt) return;
        (*opened)[r.connection] = session->enteredAt;
        openShop(s, r.connection, *script);
    });
    server.on(0x10a5, [script](TestServer& s, const ReceivedFrame& r) { buy(s, r, *script); });
}

}  // namespace testkit
