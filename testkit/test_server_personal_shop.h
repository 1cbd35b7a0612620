#pragma once
// The personal shop's side of the demo world (its messages are written by
// shop_message_writers.h and npc_shop_writers.h).
// - The hero's own shop: 0x108d opens it where the hero stands (0x1204, sign index 20);
//   0x108f lists a bag slot that holds an item into a free row below the capacity (0x1205),
//   0x1090 takes a row back (0x1206), 0x1094 moves it (0x120f), 0x1091 opens or stops the
//   shop (0x1207 with the sign, colour, options and title; opening an empty shop or one with
//   a title under two bytes is refused with 0x120e), 0x1095 closes it (0x120b).
// - With the world's shop buyer, Corvin buys the first listed row as soon as the shop opens
//   for business (0x1209); the item leaves the server's copy of the bag and the price comes
//   in as gold or as stacks of the currency template.
// - A visitor's purchase 0x1092 in one of the demo signs' shops (test_server_shop.h) is
//   checked against the row, its item and price, and answered with 0x1208; the item goes
//   into the server's copy of the bag and the gold is taken, so check words keep matching.
#include <cstdint>
#include <string>
#include <vector>

#include "testkit/net_frames.h"
#include "testkit/npc_shop_writers.h"
#include "testkit/shop_message_writers.h"

namespace testkit {

class TestServer;
struct DemoWorld;

constexpr uint16_t kDemoPersonalShopSign = 20;   // the hero's shop's sign index
constexpr uint16_t kDemoPersonalShopRows = 6;    // rows the demo hero's shop may list
constexpr uint16_t kDemoShopCurrency = 4237;     // paid in stacks of this template

struct DemoPersonalShopRow {
    bool used = false;
    uint16_t slot = 0;
    uint32_t price = 0;
    uint8_t currency = 0;
};
struct DemoPersonalShopState {
    bool opened = false;       // 0x1204 went out and no 0x1095 closed it
    bool forBusiness = false;  // the last 0x1091 opened it
    DemoPersonalShopRow rows[12];
    uint16_t colour = 0, sign = 0, optionBits = 0;
    std::string title;
    int listings = 0, settings = 0, sales = 0, purchases = 0, closes = 0, refusals = 0;
    int malformed = 0;  // requests of a wrong length
};

// Registers the owner's and the visitor's requests (serveDemoWorld calls it).
void serveDemoPersonalShops(TestServer& server, const DemoWorld& world);

}  // namespace testkit
