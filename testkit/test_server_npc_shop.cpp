/*
 * Runs a merchant with three modes: wares (0), the pigeon post (1) and a list of templates (2).
 * openDemoNpcShop sends a mode's message and notes it in the shared log, which later decides what
 * a click on the merchant opens and whether a post purchase counts. The buying paths meet in
 * deliver, which checks gold and room, changes the session's inventory and reports the new gold;
 * sales are checked against that same inventory. A refused request leaves the inventory as it was.
 * Handlers to be wrapped must be registered before serveDemoNpcShop.
 */
#include "testkit/test_server_npc_shop.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "engine/core/byte_order.h"
#include "testkit/npc_shop_writers.h"
#include "testkit/test_server.h"
#include "testkit/test_server_items.h"
#include "testkit/unit_event_writers.h"

namespace testkit {

namespace {

constexpr uint16_t kCarried = 43;
// Worn on the head; without a fixed option it is no equipment, so a guild track takes it.
constexpr uint16_t kHeadwear = 13;
constexpr uint16_t kCrownLevel = 40;
constexpr uint16_t kExtensionKind = 209;
constexpr uint32_t kLimitedToThree = 0x80000, kOneOfAKind = 0x200000, kRestricted = 0x4000;
constexpr int kTemplateIconAt = 146;
// The extra bag follows directly on the 42 bag cells, so its 16 possible cells are slots 42 to 57.
constexpr uint16_t kBagCells = 42, kFirstExtraCell = 42;
constexpr uint16_t kPostShopEvent = 68, kPostBuyCommand = 1;
constexpr uint8_t kDeliveryEffect = 1;
// 0x1161: 4 not enough gold, 5 no room (the client asks for its inventory again).
constexpr uint16_t kBuyNoGold = 4, kBuyNoRoom = 5;
// 0x1163: 3 the sale does not match the server's copy (the client asks again), 5 unsellable.
constexpr uint16_t kSaleOutOfStep = 3, kSaleRefused = 5;

// One row of the goods table, from which the templates are built. maxStack also steers where a
// purchase is placed, and value is the price in the template list. The last two fields have
// defaults so that only unusual goods need to name them.
struct Good {
    uint16_t index;
    const char* name;
    uint16_t icon;
    uint16_t maxStack;
    uint32_t flags;
    uint16_t kind;
    uint32_t value;
    const char* description;
    uint16_t itemClass = kCarried;
    uint16_t requiredLevel = 1;
};
constexpr Good kGoods[] = {
    {kDemoShopLantern, "Brass Lantern", 3, 1, 0, 0xffff, 40, "It burns whale oil and smells of it."},
    {kDemoShopSatchel, "Sailcloth Satchel", 0, 1, 0, kExtensionKind, 300,
     "Sewn to the belt, it gives the bag another row."},
    {kDemoShopCompass, "Tin Compass", 4, 1, kLimitedToThree, 0xffff, 120, "No sailor carries more than three."},
    {kDemoShopCrown, "Gull Crown", 4, 1, kOneOfAKind, 0xffff, 900, "There is only ever one in a pack.", kHeadwear,
     kCrownLevel},
    {kDemoShopLetter, "Sealed Letter", 7, 1, kRestricted, 0xffff, 5, "Addressed to you; it may not change hands."},
    {kDemoShopToken, "Harbour Token", 3, 200, 0, 0xffff, 1, "Stamped brass: the harbour shops take it as coin."},
};

const Good* goodOf(uint16_t index) {
    for (const Good& g : kGoods)
        if (g.index == index) return &g;
    return nullptr;
}

// The bytes start at zero, so whatever the writer leaves untouched goes out as zero.
ShopItemBytes bytesOf(const ItemSpec& item) {
    ShopItemBytes b{};
    writeItemBytes(b.data(), item);
    return b;
}

// A slot is free when it has no entry or when its entry holds template 0xffff.
bool cellFree(const DemoInventoryState& inv, uint16_t slot) {
    const auto it = inv.slots.find(slot);
    return it == inv.slots.end() || it->second.templateIndex == 0xffff;
}

// Where the client's receive puts an item: onto a stack of its template with room (in slot
// order), else the first free bag cell, else the first free extra-bag cell; -1 when none.
int placeFor(const DemoInventoryState& inv, const ItemSpec& item) {
    // A template outside the goods table is treated as unstackable.
    const Good* g = goodOf(item.templateIndex);
    const uint16_t maxStack = g ? g->maxStack : 1;
    // The map runs in slot order, so the lowest stack with room wins. Tokens stack to 200: a pack
    // of 10 joins a stack of 190 but passes over one of 195.
    if (maxStack > 1)
        for (const auto& [slot, held] : inv.slots)
            if (slot < kFirstExtraCell + 16 && held.templateIndex == item.templateIndex &&
                held.count + item.count <= maxStack)
                return slot;
    for (uint16_t s = 0; s < std::min(inv.bagSize, kBagCells); ++s)
        if (cellFree(inv, s)) return s;
    for (uint16_t k = 0; k < std::min<uint16_t>(inv.extraBagRows, 16); ++k)
        if (cellFree(inv, static_cast<uint16_t>(kFirstExtraCell + k))) return kFirstExtraCell + k;
    return -1;
}

// Gives the items into the server's copy; false (nothing given) when they do not all fit.
bool give(DemoInventoryState& inv, const std::vector<ItemSpec>& items) {
    // Pieces are placed in a copy one after another, so each sees the cells taken by those before
    // it. The real inventory is replaced only once the last piece has found a place.
    DemoInventoryState trial = inv;
    for (const ItemSpec& item : items) {
        const int slot = placeFor(trial, item);
        if (slot < 0) return false;
        auto it = trial.slots.find(static_cast<uint16_t>(slot));
        // placeFor returns either a stack of the same template or a free cell; comparing templates
        // tells the two apart.
        if (it != trial.slots.end() && it->second.templateIndex == item.templateIndex)
            it->second.count = static_cast<uint8_t>(it->second.count + item.count);
        else
            trial.slots[static_cast<uint16_t>(slot)] = item;
    }
    inv = trial;
    return true;
}

// The goods of one purchase, each with a serial of its own.
std::vector<ItemSpec> piecesOf(ItemSpec item, int quantity, uint32_t& serial) {
    std::vector<ItemSpec> out;
    for (int i = 0; i < quantity; ++i) {
        // The counter belongs to the caller and also moves on for a purchase that is then refused,
        // so serials may have gaps but do not repeat within a run of purchases.
        item.serial = ++serial;
        out.push_back(item);
    }
    return out;
}

// Takes the payment and gives the goods, or answers why not. True when delivered.
bool deliver(TestServer& s, int connection, DemoInventoryState& inv, const std::vector<ItemSpec>& goods,
             uint32_t unitPrice, uint8_t flags, DemoNpcShopLog& log) {
    // The total is made in 64 bits because a price times 50 pieces can exceed 32. Gold equal to
    // the total is enough: three crowns at 1500 need exactly 4500.
    const uint64_t total = static_cast<uint64_t>(unitPrice) * goods.size();
    if (total > inv.gold) {
        ++log.refused;
        s.send(connection, makeNpcBuyResult(inv.gold, kBuyNoGold));
        return false;
    }
    // Room is settled before the gold is taken, so a full bag costs nothing.
    if (!give(inv, goods)) {
        ++log.refused;
        s.send(connection, makeNpcBuyResult(inv.gold, kBuyNoRoom));
        return false;
    }
    inv.gold -= static_cast<uint32_t>(total);
    std::vector<ShopItemBytes> bytes;
    // The delivery lists the pieces as bought, not the stacks they ended up in, so the client has
    // to place them by the same rules as placeFor.
    for (const ItemSpec& g : goods) bytes.push_back(bytesOf(g));
    s.send(connection, makeNpcDelivery(unitPrice, flags, 0xffff, inv.gold, bytes));
    ++log.delivered;
    return true;
}

// Reads the layout that demoPostShopEntries writes: template at 0, count at 2 and the two item
// values at 8 and 10. The price at 4 is left to the caller.
ItemSpec postItem(const PigeonPostEntry& e) {
    ItemSpec item = itemOf(readU16LE(e.data()), e[2]);
    item.value1 = e[8];
    item.value2 = e[10];
    item.quality = 1;
    return item;
}

// The merchant's next mode after a given one: wares, then the list, then the post.
int nextMode(int mode) { return mode == 0 ? 2 : mode == 2 ? 1 : 0; }

void onBuy(TestServer& s, const ReceivedFrame& r, const DemoNpcShop& shop, DemoNpcShopLog& log, uint32_t& serial) {
    DemoSession* session = enteredDemoSession(s, r.connection);
    if (!session) return;
    // Requests are logged before they are checked, so the log holds the refused ones too.
    log.buys.push_back(r.plain);
    if (r.plain.size() != 20) {
        ++log.refused;
        return s.send(r.connection, makeNpcBuyResult(session->inventory.gold, 0));
    }
    const uint8_t* b = r.plain.data();
    const uint16_t entry = readU16LE(b + 10), kind = readU16LE(b + 12);
    // The quantity is forced into 1 to 50: a request for 0 buys one and a request for 200 buys
    // fifty.
    const int quantity = std::clamp<int>(readU16LE(b + 14), 1, 50);
    // Kind 0 names a row of the wares, and any other kind a template number from the list.
    if (kind == 0) {
        // Both shop values must come back as they were sent, and the row must exist before it is
        // used as an index below.
        if (readU16LE(b + 6) != shop.valueA || readU16LE(b + 8) != shop.valueB || entry >= shop.wares.size()) {
            ++log.refused;
            return s.send(r.connection, makeNpcBuyResult(session->inventory.gold, 0));
        }
        const auto& [item, price] = shop.wares[entry];
        deliver(s, r.connection, session->inventory, piecesOf(item, quantity, serial), price, 0, log);
        return;
    }
    // Here the entry is a template number and has to be one the shop lists; a template that exists
    // but is not listed is refused.
    if (std::find(shop.templates.begin(), shop.templates.end(), entry) == shop.templates.end()) {
        ++log.refused;
        return s.send(r.connection, makeNpcBuyResult(session->inventory.gold, 0));
    }
    // The list charges the template's own value, so the lantern costs 40 here and 60 among the
    // wares. deliver has to stay left of the && because it does the selling; the tour only decides
    // whether the post opens after a successful purchase.
    if (deliver(s, r.connection, session->inventory, piecesOf(itemOf(entry), quantity, serial),
                demoTemplatePrice(entry), 0, log) &&
        log.tour)
        openDemoNpcShop(s, r.connection, shop, 1, log);
}

void onSell(TestServer& s, const ReceivedFrame& r, const DemoNpcShop& shop, DemoNpcShopLog& log) {
    DemoSession* session = enteredDemoSession(s, r.connection);
    if (!session) return;
    log.sells.push_back(r.plain);
    DemoInventoryState& inv = session->inventory;
    const uint8_t* b = r.plain.data();
    // The length is tested first, since the reads after it rely on 20 bytes.
    if (r.plain.size() != 20 || readU16LE(b + 6) != shop.valueA || readU16LE(b + 8) != shop.valueB) {
        ++log.refused;
        return s.send(r.connection, makeNpcShopResult(kSaleRefused));
    }
    const uint16_t slot = readU16LE(b + 10), amount = readU16LE(b + 16);
    const auto it = inv.slots.find(slot);
    // The check word is compared with the copy before the sale changes it. The slot must hold the
    // named template, and the amount must lie between 1 and the held count, where a count of 0
    // stands for one piece.
    const bool matches = readU16LE(b + 12) == expectedInventoryChecksum(inv) && it != inv.slots.end() &&
                         it->second.templateIndex == readU16LE(b + 14) && amount > 0 &&
                         amount <= std::max<uint16_t>(it->second.count, 1);
    if (!matches) {
        ++log.refused;
        return s.send(r.connection, makeNpcShopResult(kSaleOutOfStep));
    }
    // Price and purse are both computed in 64 bits and capped at the largest 32-bit value, so a
    // large sale cannot wrap round to a small sum.
    const uint32_t price = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{shop.salePrice} * amount, 0xffffffffu));
    inv.gold = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{inv.gold} + price, 0xffffffffu));
    // Selling 3 of 10 leaves 7, and selling all of them frees the slot. The comparison is <= so
    // that a piece held with count 0 is removed as well.
    if (it->second.count <= amount) inv.slots.erase(it);
    else it->second.count = static_cast<uint8_t>(it->second.count - amount);
    s.send(r.connection, makeNpcSale(slot, amount, price, inv.gold));
    ++log.sold;
    // On the tour a sale leads to the template list, and a purchase from that list leads on to the
    // post.
    if (log.tour) openDemoNpcShop(s, r.connection, shop, 2, log);
}

void onPostBuy(TestServer& s, const ReceivedFrame& r, const DemoNpcShop& shop, DemoNpcShopLog& log,
               uint32_t& serial) {
    DemoSession* session = enteredDemoSession(s, r.connection);
    // 0x10bf carries other commands too, so whatever is not a post purchase is passed over without
    // an answer or a log entry.
    if (!session || r.plain.size() != 20 || readU16LE(r.plain.data() + 6) != kPostBuyCommand) return;
    log.postBuys.push_back(r.plain);
    const std::vector<PigeonPostEntry> entries = demoPostShopEntries();
    const uint16_t row = readU16LE(r.plain.data() + 8);
    // A purchase counts only while the post is the mode opened last, and the row must exist before
    // the entry is read.
    if (log.lastMode != 1 || row >= entries.size()) {
        ++log.refused;
        return s.send(r.connection, makeNpcBuyResult(session->inventory.gold, 0));
    }
    const uint32_t base = readU32LE(entries[row].data() + 4);
    // The percentage is added on top and rounded down: a base of 50 at 15 percent gives 50 + 7 =
    // 57. The product is made in 64 bits so that a large base does not overflow.
    const uint32_t price = base + static_cast<uint32_t>(uint64_t{base} * static_cast<uint32_t>(shop.postPercentage) / 100);
    deliver(s, r.connection, session->inventory, piecesOf(postItem(entries[row]), 1, serial), price, kDeliveryEffect,
            log);
}

}  // namespace

std::vector<DemoTemplate> demoShopTemplates() {
    std::vector<DemoTemplate> out;
    for (const Good& g : kGoods) {
        TemplateSpec s;
        s.id = g.index;
        s.name = g.name;
        s.itemClass = g.itemClass;
        s.requiredLevel = g.requiredLevel;
        s.maxStack = g.maxStack;
        s.flags = g.flags;
        s.kind = g.kind;
        s.jobMask = 0x3ffffff;
        ItemTemplate t = itemTemplate(s);
        t.setU16(kTemplateIconAt, g.icon);
        t.setU32(kTplBaseValue, g.value);
        // The satchel's first option value is the rows it adds.
        if (g.kind == kExtensionKind) {
            // These offsets give the satchel's template one row, the same number that demoNpcShop
            // puts into value1 of the satchel on sale.
            t.setU16(kTplOptions + 2, 0);
            t.setU16(kTplOptions + 4, 1);
        }
        out.push_back({g.index, t, g.description});
    }
    return out;
}

DemoNpcShop demoNpcShop() {
    DemoNpcShop shop;
    ItemSpec satchel = itemOf(kDemoShopSatchel);
    satchel.value1 = 1;
    // Each price is for one row's item as it stands: 25 buys a pack of 10 tokens, and a quantity
    // of 2 buys two packs for 50.
    shop.wares = {{itemOf(kDemoShopLantern), 60},  {satchel, 450},
                  {itemOf(kDemoShopCompass), 180}, {itemOf(kDemoShopCrown), 1500},
                  {itemOf(kDemoShopLetter), 8},    {itemOf(kDemoShopToken, 10), 25}};
    shop.templates = {kDemoShopCompass, kDemoShopLantern, kDemoShopLetter};
    return shop;
}

// The row order matters, because the client names a post purchase by its row and onPostBuy looks
// it up in a list built here anew.
std::vector<PigeonPostEntry> demoPostShopEntries() {
    auto entry = [](uint16_t templateIndex, uint8_t count, uint32_t base, uint8_t b8, uint8_t b10) {
        PigeonPostEntry e{};
        writeU16LE(e.data(), templateIndex);
        e[2] = count;
        writeU32LE(e.data() + 4, base);
        e[8] = b8;
        e[10] = b10;
        return e;
    };
    return {entry(kDemoShopLantern, 1, 1000, 0, 0), entry(kDemoShopSatchel, 1, 2000, 1, 0),
            entry(kDemoShopLetter, 1, 50, 0, 0)};
}

uint32_t demoTemplatePrice(uint16_t templateIndex) {
    const Good* g = goodOf(templateIndex);
    return g ? g->value : 0;
}

bool openDemoNpcShop(TestServer& server, int connection, const DemoNpcShop& shop, int mode, DemoNpcShopLog& log) {
    // The mode is checked before it serves as an index into the counters below. On false nothing
    // has been sent or logged.
    if (!enteredDemoSession(server, connection) || mode < 0 || mode > 2) return false;
    if (mode == 0) {
        NpcShopWriter w;
        w.valueA = shop.valueA;
        w.valueB = shop.valueB;
        w.sellValue = shop.sellValue;
        w.requestFlag = shop.requestFlag;
        for (const auto& [item, price] : shop.wares) {
            ItemSpec row = item;
            // In the listing the serial field carries the price. It is set on a copy, so the item
            // that is later sold does not take the price as its serial.
            row.serial = price;
            w.rows.push_back(bytesOf(row));
        }
        server.send(connection, makeNpcShop(w));
    } else if (mode == 2) {
        server.send(connection, makeNpcShopTemplates(shop.templates));
    } else {
        // The post's opening carries just the percentage and the number of entries, not the
        // entries themselves, so both sides must hold the same list.
        server.send(connection, makeUnitEvent(kPostShopEvent, {static_cast<uint32_t>(shop.postPercentage),
                                                               static_cast<uint32_t>(demoPostShopEntries().size())}));
    }
    ++log.opened[mode];
    log.lastMode = mode;
    return true;
}

void addDemoMerchant(DemoWorld& world, const DemoNpcShop& shop) {
    // This has to be the same actor index that serveDemoNpcShop compares in 0x1025, or a click on
    // the merchant would count as an ordinary attack.
    world.others.push_back({shop.merchant, true, shop.merchantName, 1, 20, shop.dx, shop.dy});
}

void serveDemoNpcShop(TestServer& server, const DemoNpcShop& shop, std::shared_ptr<DemoNpcShopLog> log,
                      bool openOnEntry) {
    // One counter serves wares, list and post, so their serials do not collide; the first piece
    // sold gets 0x5101.
    auto serial = std::make_shared<uint32_t>(0x5100);
    server.on(0x1041, [shop, log, serial](TestServer& s, const ReceivedFrame& r) { onBuy(s, r, shop, *log, *serial); });
    server.on(0x1042, [shop, log](TestServer& s, const ReceivedFrame& r) { onSell(s, r, shop, *log); });
    const TestServer::Handler command = server.handlerFor(0x10bf);
    server.on(0x10bf, [command, shop, log, serial](TestServer& s, const ReceivedFrame& r) {
        if (command) command(s, r);
        onPostBuy(s, r, shop, *log, *serial);
    });
    const TestServer::Handler attack = server.handlerFor(0x1025);
    server.on(0x1025, [attack, shop, log](TestServer& s, const ReceivedFrame& r) {
        // An attack on the merchant opens a shop and returns, so the wrapped attack handler does
        // not see it. The first click opens the wares and later ones go round: 0, 2, 1 and back to
        // 0.
        if (r.plain.size() >= 8 && readU16LE(r.plain.data() + 6) == shop.merchant) {
            openDemoNpcShop(s, r.connection, shop, log->lastMode < 0 ? 0 : nextMode(log->lastMode), *log);
            return;
        }
        if (attack) attack(s, r);
    });
    // Without opening on entry the handler for 0x10a2 is left as it was.
    if (!openOnEntry) return;
    const TestServer::Handler report = server.handlerFor(0x10a2);
    // The client reports more than once on its way in: the wares open once per entry.
    auto opened = std::make_shared<std::map<int, uint32_t>>();
    server.on(0x10a2, [report, shop, log, opened](TestServer& s, const ReceivedFrame& r) {
        if (report) report(s, r);
        const DemoSession* session = enteredDemoSession(s, r.connection);
        if (!session) return;
        const auto it = opened->find(r.connection);
        // The time of entry tells a repeated report from a new entry: the same value means that
        // the wares were already opened, while a different one opens them again.
        if (it != opened->end() && it->second == session->enteredAt) return;
        (*opened)[r.connection] = session->enteredAt;
        openDemoNpcShop(s, r.connection, shop, 0, *log);
    });
}

}  // namespace testkit
