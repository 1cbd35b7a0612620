#pragma once
// The demo world's shop NPC, Ysolde the merchant, and the goods of the shops. The server opens
// her shop in each of its modes: her own wares (0x115f), a list of item templates (0x1282) and
// the pigeon post (unit event 68, the entries of "data/pigeionPostShop.dat"). It answers a buy
// (0x1041) and the post's purchase command (0x10bf code 1) with the goods (0x1160) or a result
// (0x1161), a sale (0x1042) with the gold (0x1162) or a result (0x1163), and keeps the
// connection's inventory copy in step, so the next check word still matches.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "testkit/demo_inventory.h"
#include "testkit/item_writers.h"
#include "testkit/net_frames.h"
#include "testkit/pigeon_post_writer.h"

namespace testkit {

class TestServer;
struct DemoWorld;
struct ReceivedFrame;

// The shops' goods, one for each rule the panels apply to an item.
constexpr uint16_t kDemoShopLantern = 150;  // plain: sold everywhere, traded freely
constexpr uint16_t kDemoShopSatchel = 151;  // kind 209: widens the extra bag by its first value
constexpr uint16_t kDemoShopCompass = 152;  // flag 0x80000: at most three carried
constexpr uint16_t kDemoShopCrown = 153;    // flag 0x200000: one of a kind; headwear of level 40 (feeds a track)
constexpr uint16_t kDemoShopLetter = 154;   // restricted: may not be traded
constexpr uint16_t kDemoShopToken = 4237;   // the harbour token: the shops' own currency
constexpr uint16_t kDemoShopLastGood = kDemoShopLetter;
std::vector<DemoTemplate> demoShopTemplates();

// The merchant: where she stands, what her shop holds and what the post shop sells.
struct DemoNpcShop {
    uint16_t merchant = 46;
    std::string merchantName = "Ysolde";
    int16_t dx = -192, dy = 32;  // from the hero
    uint16_t valueA = 0x0311, valueB = 0x0022;
    uint16_t sellValue = 50;
    bool requestFlag = true;  // bit 0 of every buy's and sell's flag word
    std::vector<std::pair<ItemSpec, uint32_t>> wares;  // item, price in gold
    std::vector<uint16_t> templates;                    // mode 2's list, priced at the template value
    int postPercentage = 10;
    uint32_t salePrice = 12;  // gold for each piece the merchant buys
};
DemoNpcShop demoNpcShop();
// The post shop's file entries: template, count, base price, the bytes 8 and 10.
std::vector<PigeonPostEntry> demoPostShopEntries();
// What the server charges for one piece of a template in the list mode (its value).
uint32_t demoTemplatePrice(uint16_t templateIndex);

// What the server saw and did, in order.
struct DemoNpcShopLog {
    int opened[3] = {};
    std::vector<std::vector<uint8_t>> buys, sells, postBuys;  // the requests as the server read them
    int delivered = 0, sold = 0, refused = 0;
    int lastMode = -1;
    bool tour = false;  // a sale opens the list mode, its buy the post shop
};

// Opens the merchant's shop in a mode (0 wares, 1 the post, 2 the template list) on a
// connection that entered; false when it has not.
bool openDemoNpcShop(TestServer& server, int connection, const DemoNpcShop& shop, int mode, DemoNpcShopLog& log);
// Ysolde among the world's others, a few cells west of where the hero enters.
void addDemoMerchant(DemoWorld& world, const DemoNpcShop& shop);
// Registers the shop's requests; with openOnEntry her wares open once the hero stands in the
// world, and an attack on her (0x1025) opens the next mode (0, 2, 1) in place of a fight.
void serveDemoNpcShop(TestServer& server, const DemoNpcShop& shop, std::shared_ptr<DemoNpcShopLog> log,
                      bool openOnEntry);

}  // namespace testkit
