#pragma once
// A trade partner for the test server. An invitation (0x1050), or the hero's yes (0x1051
// answer 0) to the partner's own invitation (0x1190), opens the trade (0x1192) and the partner
// offers its items and gold at once; the hero's offers come back as the server's messages; a
// ready (0x1056) makes both sides ready, a confirm (0x1057) both confirmed and completes the
// trade (0x1199) with what each side offered; a cancel ends it (0x119A 13). On a connection of
// the demo world the completion also changes the server's copy of the inventory as the client
// applies it, so the next check word still matches.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "testkit/net_frames.h"
#include "testkit/trade_storage_writers.h"

namespace testkit {

class TestServer;
struct DemoWorld;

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
    int completed = 0;
    int refused = 0;  // invitations the hero said no to
};

void serveTradePartner(TestServer& server, std::shared_ptr<TradePartnerScript> script);
// The partner asks the hero (0x1190 with its name).
void inviteHeroToTrade(TestServer& server, int connection, const TradePartnerScript& script);
// The demo world's partner: Tessel, offering a gull crown, a brass lantern and 250 gold.
std::shared_ptr<TradePartnerScript> demoTradePartner(const DemoWorld& world);
// Tessel asks each hero that stands in the world (wraps the entry report, 0x10a2).
void inviteOnEntry(TestServer& server, std::shared_ptr<TradePartnerScript> script);

}  // namespace testkit
