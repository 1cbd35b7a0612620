#include "testkit/test_server_trade.h"

#include "engine/core/byte_order.h"
#include "testkit/test_server.h"

namespace testkit {

void serveTradePartner(TestServer& server, std::shared_ptr<TradePartnerScript> script) {
    server.on(0x1050, [script](TestServer& s, const ReceivedFrame& r) {
        TradePartnerScript& t = *script;
        t.heroOffer.clear();
        t.heroGold = 0;
        s.send(r.connection, makeTradeOpened(t.partnerId, 1, t.partnerName, 2));
        for (const TradeItemBytes& item : t.offer) s.send(r.connection, makeTradePartnerItem(item));
        if (t.gold) s.send(r.connection, makeTradeGold(t.partnerId, t.gold));
    });
    server.on(0x1053, [script](TestServer& s, const ReceivedFrame& r) {
        if (r.plain.size() < 10) return;
        const uint16_t slot = readU16LE(r.plain.data() + 6), count = readU16LE(r.plain.data() + 8);
        script->heroOffer.push_back({slot, count});
        s.send(r.connection, makeTradeOwnItem(slot, count));
    });
    server.on(0x1055, [script](TestServer& s, const ReceivedFrame& r) {
        if (r.plain.size() < 12) return;
        script->heroGold = readU32LE(r.plain.data() + 8);
        s.send(r.connection, makeTradeGold(script->heroId, script->heroGold));
    });
    server.on(0x1056, [script](TestServer& s, const ReceivedFrame& r) {
        s.send(r.connection, makeTradeAccept(script->heroId, 1));
        s.send(r.connection, makeTradeAccept(script->partnerId, 1));
    });
    server.on(0x1057, [script](TestServer& s, const ReceivedFrame& r) {
        TradePartnerScript& t = *script;
        if (r.plain.size() >= 12) t.lastConfirmCheck = readU32LE(r.plain.data() + 8);
        s.send(r.connection, makeTradeAccept(t.heroId, 2));
        s.send(r.connection, makeTradeAccept(t.partnerId, 2));
        TradeCompletedWriter done;
        done.goldReceived = t.gold;
        done.goldGiven = t.heroGold;
        done.unitId = t.heroId;
        done.given = t.heroOffer;
        done.received = t.offer;
        s.send(r.connection, makeTradeCompleted(done));
    });
    server.on(0x1052, [](TestServer& s, const ReceivedFrame& r) { s.send(r.connection, makeTradeCode(0x119a, 13)); });
}

}  // namespace testkit
