#pragma once
// The carrot shop's side of the test server: after the first entry report of each entry of a
// connection the shop's lists go out as a 0x1263 transfer whose end opens the shop with the balance (the
// first time; later entries open it by unit event 40 without a transfer, so the client reads
// its saved file), and each purchase 0x10a5 is answered with 0x1242: the offer's item and the
// balance less its price, result 1 when the balance does not reach it, result 3 for an offer
// that does not exist. Every request stays in the server's received frames.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "testkit/carrot_shop_writers.h"

namespace testkit {

class TestServer;

struct CarrotShopScript {
    std::vector<CarrotListSpec> lists;
    int32_t balance = kDemoCarrotBalance;
    bool transferOnFirstEntry = true;
    // What happened, for tests.
    int transfers = 0, openings = 0, purchases = 0, refusals = 0, malformed = 0;
    std::vector<std::pair<uint16_t, uint16_t>> bought;  // list, offer
    std::function<void(const std::string& line)> onEvent;  // one line per opening and sale
};

// The demo shop: its lists over the demo item file's listing rows.
std::shared_ptr<CarrotShopScript> demoCarrotShopScript();

// Wraps the server's 0x10a2 handler (the demo world's own answer runs first) and answers 0x10a5.
void serveCarrotShop(TestServer& server, std::shared_ptr<CarrotShopScript> script);

}  // namespace testkit
