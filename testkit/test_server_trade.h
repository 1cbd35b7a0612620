#pragma once
// A trade partner for the test server. An invitation (0x1050) opens the trade (0x1192) and the
// partner offers its items and gold at once; the hero's offers come back as the server's
// messages; a ready (0x1056) makes both sides ready, a confirm (0x1057) both confirmed and
// completes the trade (0x1199) with what each side offered; a cancel ends it (0x119A 13).
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "testkit/net_frames.h"
#include "testkit/trade_storage_writers.h"

namespace testkit {

class TestServer;

struct TradePartnerScript {
    uint16_t partnerId = 0;
    std::string partnerName;
    uint16_t heroId = 0;
    std::vector<TradeItemBytes> offer;
    uint32_t gold = 0;
    // What the hero offered so far, as the server keeps it: (bag slot, count) and gold.
    std::vector<std::pair<uint16_t, uint16_t>> heroOffer;
    uint32_t heroGold = 0;
    uint32_t lastConfirmCheck = 0;
};

void serveTradePartner(TestServer& server, std::shared_ptr<TradePartnerScript> script);

}  // namespace testkit
