/*
 * Plays both sides of a personal shop for the demo hero: the owner's requests edit a row table
 * kept in the session, and a visitor's purchase is checked against fixed demo signs. The owner's
 * path runs from 0x108d, which resets the state, through listings and 0x1091, which may set off
 * the scripted buyer, to 0x1095. A listing only notes a bag slot; items and money move in the
 * session's inventory at the sale or purchase. Requests of a wrong length are counted and change
 * nothing else.
 */
#include "testkit/test_server_personal_shop.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/core/byte_order.h"
#include "testkit/item_writers.h"
#include "testkit/test_server.h"
#include "testkit/test_server_shop.h"

namespace testkit {

namespace {

// Upper bound on the cells searched, whatever bagSize says: the helpers below use the smaller of
// the two.
constexpr uint16_t kBagCells = 42;
constexpr uint8_t kCurrencyStack = 100;  // the demo currency template's stack limit
constexpr char kBuyer[] = "Corvin";
// Results of 0x120e the demo shops answer with.
constexpr uint16_t kRefusedListing = 3, kNoFreeRow = 12, kTitleRefused = 15, kGoneOrPriceChanged = 2;
constexpr uint16_t kNotEnoughGold = 4;

// A cell counts as empty in two ways: no entry in the map, or an entry whose templateIndex is
// 0xffff. Slots at or past the usable bag size hold nothing here, even if the map has an entry for
// them.
bool slotHolds(const DemoInventoryState& inv, uint16_t slot) {
    const auto it = inv.slots.find(slot);
    return slot < std::min(inv.bagSize, kBagCells) && it != inv.slots.end() && it->second.templateIndex != 0xffff;
}

// Lowest free cell, or -1 when the usable bag is full; callers test for -1 before they cast the
// result to a slot.
int firstFreeCell(const DemoInventoryState& inv) {
    for (uint16_t s = 0; s < std::min(inv.bagSize, kBagCells); ++s)
        if (!slotHolds(inv, s)) return s;
    return -1;
}

// The shop's requests of an entered connection; null (counted) when the length is not its own.
DemoSession* shopSession(TestServer& s, const ReceivedFrame& r, size_t length) {
    // A connection without an entered session also gives null but is not counted, as there is no
    // session to count it in. The exact length check is what lets the handlers read at fixed
    // offsets.
    DemoSession* session = enteredDemoSession(s, r.connection);
    if (session && r.plain.size() != length) {
        ++session->personalShop.malformed;
        return nullptr;
    }
    return session;
}

// Builds the message from the saved state, so 0x1091 has to store its new values first. The
// business state goes back in as bit 2: option bits 1 with an open shop give 1 | 4 = 5.
Frame shopWord(const DemoSession& session, const DemoWorld& world) {
    const DemoPersonalShopState& shop = session.personalShop;
    const MapPoint at = lastHeroPoint(session, world);
    FieldObjectWriter o{kDemoPersonalShopSign, shop.sign, shop.colour,
                        static_cast<uint16_t>(shop.optionBits | (shop.forBusiness ? 4 : 0)), -1, at.x, at.y, shop.title};
    return makePersonalShopInfo(o);
}

bool anyListed(const DemoPersonalShopState& shop) {
    for (const DemoPersonalShopRow& r : shop.rows)
        if (r.used) return true;
    return false;
}

// The buyer takes the first listed row: the item leaves the bag, the price comes in.
void buyerBuys(TestServer& s, int connection, DemoSession& session) {
    // The row is emptied only after the sale message is built, because r refers to the row itself
    // and the message needs its price and currency.
    DemoPersonalShopState& shop = session.personalShop;
    for (uint16_t row = 0; row < 12; ++row) {
        DemoPersonalShopRow& r = shop.rows[row];
        if (!r.used) continue;
        DemoInventoryState& inv = session.inventory;
        // Erasing the item before paying frees its cell, so even a full bag has room for at least
        // one stack of currency.
        inv.slots.erase(r.slot);
        if (r.currency) {
            // The price is paid in stacks of at most 100, each in the first free cell: a price of
            // 250 becomes stacks of 100, 100 and 50.
            for (uint32_t left = r.price; left > 0;) {
                const int cell = firstFreeCell(inv);
                if (cell < 0) break;
                const uint8_t n = static_cast<uint8_t>(std::min<uint32_t>(left, kCurrencyStack));
                inv.slots[static_cast<uint16_t>(cell)] = itemOf(kDemoShopCurrency, n);
                left -= n;
            }
        } else {
            // The sum is taken in 64 bits and capped, so gold stops at 0xffffffff instead of
            // wrapping round to a small amount.
            inv.gold = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{inv.gold} + r.price, 0xffffffffu));
        }
        ++shop.sales;
        s.send(connection, makePersonalShopSale(kBuyer, row, r.price, r.currency));
        r = DemoPersonalShopRow{};
        return;
    }
}

// The handlers that need the world capture a copy, since they run long after this call has
// returned.
void serveOwner(TestServer& server, const DemoWorld& world) {
    server.on(0x108d, [world](TestServer& s, const ReceivedFrame& r) {
        DemoSession* session = shopSession(s, r, 10);
        if (!session) return;
        DemoPersonalShopState& shop = session->personalShop;
        // Opening starts from a blank state: rows, title and also the counters go back to zero, so
        // counts cover only the time since the last 0x108d.
        shop = DemoPersonalShopState{};
        shop.opened = true;
        const MapPoint at = lastHeroPoint(*session, world);
        s.send(r.connection, makePersonalShopOwnerOpen(kDemoPersonalShopSign, at.x, at.y));
    });
    server.on(0x108f, [](TestServer& s, const ReceivedFrame& r) {
        DemoSession* session = shopSession(s, r, 20);
        if (!session || !session->personalShop.opened) return;
        DemoPersonalShopState& shop = session->personalShop;
        const uint8_t* b = r.plain.data();
        const uint16_t slot = readU16LE(b + 8), target = readU16LE(b + 10);
        bool listedAlready = false;
        // A slot may stand in one row only; otherwise the same item could be sold twice.
        for (const DemoPersonalShopRow& row : shop.rows) listedAlready |= row.used && row.slot == slot;
        if (shop.forBusiness || !slotHolds(session->inventory, slot) || listedAlready) {
            ++shop.refusals;
            return s.send(r.connection, makePersonalShopWord(0x120e, kRefusedListing));
        }
        // The requested row is used if it is in range and free, otherwise the first free one: with
        // row 0 taken and row 1 free, a request for row 0 lands in row 1. The answer carries the
        // row actually chosen.
        int row = target < kDemoPersonalShopRows && !shop.rows[target].used ? target : -1;
        for (int k = 0; row < 0 && k < kDemoPersonalShopRows; ++k)
            if (!shop.rows[k].used) row = k;
        if (row < 0) {
            ++shop.refusals;
            return s.send(r.connection, makePersonalShopWord(0x120e, kNoFreeRow));
        }
        shop.rows[row] = {true, slot, readU32LE(b + 12), b[16]};
        ++shop.listings;
        s.send(r.connection, makePersonalShopRow(slot, static_cast<uint16_t>(row), readU32LE(b + 12), b[16]));
    });
    server.on(0x1090, [](TestServer& s, const ReceivedFrame& r) {
        DemoSession* session = shopSession(s, r, 10);
        if (!session) return;
        const uint16_t row = readU16LE(r.plain.data() + 8);
        // The bound is the size of the rows array, not the smaller listing limit. Clearing an
        // empty row is answered the same way.
        if (row >= 12) return;
        session->personalShop.rows[row] = DemoPersonalShopRow{};
        s.send(r.connection, makePersonalShopWord(0x1206, row));
    });
    server.on(0x1094, [](TestServer& s, const ReceivedFrame& r) {
        DemoSession* session = shopSession(s, r, 12);
        if (!session) return;
        const uint16_t a = readU16LE(r.plain.data() + 8), b = readU16LE(r.plain.data() + 10);
        if (a >= kDemoPersonalShopRows || b >= kDemoPersonalShopRows) return;
        // Swapping covers a plain move too, since either row may be empty; a row keeps its slot,
        // price and currency together.
        std::swap(session->personalShop.rows[a], session->personalShop.rows[b]);
        s.send(r.connection, makePersonalShopSwap(a, b));
    });
    server.on(0x1091, [world](TestServer& s, const ReceivedFrame& r) {
        DemoSession* session = shopSession(s, r, 74);
        if (!session || !session->personalShop.opened) return;
        DemoPersonalShopState& shop = session->personalShop;
        const uint8_t* b = r.plain.data();
        // The word packs three values: options in bits 0-1, the business state in bits 2-3 (1
        // means open) and the sign in bits 4-9. For example 0x145 gives options 1, open, sign 20.
        const uint16_t bits = readU16LE(b + 10);
        const bool open = ((bits >> 2) & 3) == 1;
        // The title field is 60 bytes and may lack a terminator, so the length is bounded by the
        // field.
        const std::string title(reinterpret_cast<const char*>(b + 12), strnlen(reinterpret_cast<const char*>(b + 12), 60));
        ++shop.settings;
        // Only opening is checked; stopping the shop works with no rows and any title. A refusal
        // leaves the earlier state as it was, though the request still counts in settings.
        if (open && (!anyListed(shop) || title.size() < 2)) {
            ++shop.refusals;
            return s.send(r.connection, makePersonalShopWord(0x120e, kTitleRefused));
        }
        shop.forBusiness = open;
        shop.colour = readU16LE(b + 8);
        shop.optionBits = bits & 3;
        shop.sign = (bits >> 4) & 0x3f;
        shop.title = title;
        s.send(r.connection, shopWord(*session, world));
        // The buyer comes after the 0x1207 answer, so the client sees the shop open before the
        // sale arrives.
        if (open && world.shopBuyer) buyerBuys(s, r.connection, *session);
    });
    server.on(0x1095, [](TestServer& s, const ReceivedFrame& r) {
        DemoSession* session = shopSession(s, r, 8);
        if (!session) return;
        ++session->personalShop.closes;
        // The rows stay in place after closing; the next 0x108d clears them.
        session->personalShop.opened = session->personalShop.forBusiness = false;
        s.send(r.connection, makeFieldObjectRemoved(kDemoPersonalShopSign));
    });
}

void serveVisitor(TestServer& server, const DemoWorld& world) {
    // The signs are worked out once at registration and copied into the handler, so purchases do
    // not use up an offer and the same row can be bought again.
    const std::vector<DemoShopSign> signs = demoShopSigns(world);
    server.on(0x1092, [signs](TestServer& s, const ReceivedFrame& r) {
        DemoSession* session = shopSession(s, r, 44);
        if (!session) return;
        DemoPersonalShopState& shop = session->personalShop;
        const uint8_t* b = r.plain.data();
        const uint16_t shopId = readU16LE(b + 6), row = readU16LE(b + 8);
        const uint32_t price = readU32LE(b + 12);
        const DemoShopSign* sign = nullptr;
        // Only the low 10 bits of the shop id name the sign.
        for (const DemoShopSign& d : signs)
            if (d.sign.index == (shopId & 0x3ff)) sign = &d;
        // The order of the tests matters: the sign and the row range are checked before the offer
        // is read. Price and template must both match what the client saw.
        if (!sign || row >= sign->offers.size() || sign->offers[row].second != price ||
            readU16LE(b + 17 + 4) != sign->offers[row].first.templateIndex) {
            ++shop.refusals;
            return s.send(r.connection, makePersonalShopWord(0x120e, kGoneOrPriceChanged));
        }
        DemoInventoryState& inv = session->inventory;
        const int cell = firstFreeCell(inv);
        // Both conditions are tested before anything changes, so a refusal takes no gold. A full
        // bag gets the same result code as too little gold.
        if (inv.gold < price || cell < 0) {
            ++shop.refusals;
            return s.send(r.connection, makePersonalShopWord(0x120e, kNotEnoughGold));
        }
        inv.gold -= price;
        inv.slots[static_cast<uint16_t>(cell)] = sign->offers[row].first;
        ++shop.purchases;
        ShopItemBytes item{};
        writeItemBytes(item.data(), sign->offers[row].first);
        s.send(r.connection, makePersonalShopPurchase(row, item, price, 0, sign->owner));
    });
}

}  // namespace

void serveDemoPersonalShops(TestServer& server, const DemoWorld& world) {
    serveOwner(server, world);
    serveVisitor(server, world);
}

}  // namespace testkit
