#include "testkit/test_server_item_services.h"

#include "engine/core/byte_order.h"
#include "testkit/item_use_writers.h"
#include "testkit/test_server.h"
#include "testkit/unit_event_writers.h"

namespace testkit {

namespace {
constexpr uint16_t kChoiceCommand = 34;
}  // namespace

std::vector<Frame> itemServiceOpenings(const std::vector<ChoiceRowSpec>& rows, uint16_t toolSlot, uint16_t targetSlot) {
    return {
        makeItemChoiceBlock(0x0101, rows),
        makeUnitEvent(34, {0x0102}),
        makeUnitEvent(35, {0x0103}),
        makeUnitEvent(37, {toolSlot, targetSlot}),
        makeUnitEvent(232, {toolSlot, targetSlot, 1}),
        makeUnitEvent(221, {}),
        makeItemSelection(),
    };
}

void serveItemServices(TestServer& server, std::shared_ptr<ItemServiceScript> script) {
    const TestServer::Handler report = server.handlerFor(0x10a2);
    server.on(0x10a2, [report, script](TestServer& s, const ReceivedFrame& r) {
        if (report) report(s, r);
        const auto it = s.demoSessions.find(r.connection);
        if (it == s.demoSessions.end() || !it->second.entered || script->sent >= script->openings.size()) return;
        s.send(r.connection, script->openings[script->sent++]);
    });
    const TestServer::Handler command = server.handlerFor(0x10bf);
    server.on(0x10bf, [command, script](TestServer& s, const ReceivedFrame& r) {
        if (command) command(s, r);
        if (r.plain.size() < 12 || readU16LE(r.plain.data() + 6) != kChoiceCommand) return;
        const uint16_t row = readU16LE(r.plain.data() + 10);
        if (row >= script->choiceRows.size()) return;
        s.send(r.connection, makeSlotItem(script->freeBagSlot, script->choiceRows[row].item));
    });
    server.on(0x10b7, [script](TestServer& s, const ReceivedFrame& r) {
        if (r.plain.size() < 12) return;
        s.send(r.connection, makeOptionRemoved(readU16LE(r.plain.data() + 6), readU16LE(r.plain.data() + 8),
                                               readU16LE(r.plain.data() + 10)));
    });
}

}  // namespace testkit
