/*
 * Walks a client through the item-service panels by sending prepared frames one at a time from a
 * script. An entry report sends the next opening; with nextOnConfirm set, only the first comes
 * that way and each confirming request brings the following one, after its own answer. The
 * handlers share one ItemServiceScript, so its position counts for the whole server, not per
 * connection. The answers are messages only: the server-side inventory is not changed here.
 */
#include "testkit/test_server_item_services.h"

#include "engine/core/byte_order.h"
#include "testkit/item_use_writers.h"
#include "testkit/test_server.h"
#include "testkit/unit_event_writers.h"

namespace testkit {

namespace {
constexpr uint16_t kChoiceCommand = 34, kFusionCommand = 5, kUpgradeCommand = 67;
constexpr uint16_t kConfirmCommands[] = {5, 34, 60, 67, 71, 72};
constexpr uint16_t kUpgradeShopClosed = 222, kFusionResult = 77;

// Sending moves the position on, so no opening repeats; once the list is used up, further calls do
// nothing.
void sendNextOpening(TestServer& s, int connection, ItemServiceScript& script) {
    if (script.sent < script.openings.size()) s.send(connection, script.openings[script.sent++]);
}
void nextAfterConfirm(TestServer& s, int connection, ItemServiceScript& script) {
    if (script.nextOnConfirm) sendNextOpening(s, connection, script);
}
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
    // The handlers hold the shared pointer, so the script outlives the caller's copy and later
    // changes to it take effect.
    server.on(0x10a2, [report, script](TestServer& s, const ReceivedFrame& r) {
        if (report) report(s, r);
        const auto it = s.demoSessions.find(r.connection);
        if (it == s.demoSessions.end() || !it->second.entered) return;
        // Paced by the confirmations, only the first panel follows an entry report (the
        // client reports again on each map entry).
        if (script->nextOnConfirm && script->sent > 0) return;
        sendNextOpening(s, r.connection, *script);
    });
    const TestServer::Handler command = server.handlerFor(0x10bf);
    server.on(0x10bf, [command, script](TestServer& s, const ReceivedFrame& r) {
        if (command) command(s, r);
        if (r.plain.size() < 14) return;
        const uint16_t code = readU16LE(r.plain.data() + 6);
        if (code == kChoiceCommand) {
            const uint16_t row = readU16LE(r.plain.data() + 10);
            // A row past the list gets no item, yet the confirmation below still brings the next
            // panel.
            if (row < script->choiceRows.size())
                s.send(r.connection, makeSlotItem(script->freeBagSlot, script->choiceRows[row].item));
        } else if (code == kUpgradeCommand) {
            s.send(r.connection, makeUnitEvent(kUpgradeShopClosed, {}));
        } else if (code == kFusionCommand && r.plain.size() >= 14) {
            s.send(r.connection, makeUnitEvent(kFusionResult, {readU16LE(r.plain.data() + 8),
                                                               readU16LE(r.plain.data() + 10),
                                                               readU16LE(r.plain.data() + 12)}));
        }
        // Kept after the answers so that a panel gets its result before the next one opens:
        // command 67 sends event 222, then the opening. Commands 60, 71 and 72 have no answer here
        // and only move the script on.
        for (uint16_t c : kConfirmCommands)
            if (c == code) nextAfterConfirm(s, r.connection, *script);
    });
    server.on(0x10b7, [script](TestServer& s, const ReceivedFrame& r) {
        if (r.plain.size() < 12) return;
        // With the answer switched off, the script still moves on.
        if (script->answerRemoval)
            s.send(r.connection, makeOptionRemoved(readU16LE(r.plain.data() + 6), readU16LE(r.plain.data() + 8),
                                               readU16LE(r.plain.data() + 10)));
        nextAfterConfirm(s, r.connection, *script);
    });
    for (uint16_t opcode : {uint16_t{0x10b8}, uint16_t{0x10b9}})
        server.on(opcode, [script](TestServer& s, const ReceivedFrame& r) { nextAfterConfirm(s, r.connection, *script); });
}

void addDemoItemServiceBag(DemoWorld& world, const std::string& keeper) {
    // The items join an existing carried entry; a keeper without one gets nothing. They are
    // appended, so where slots coincide demoInventoryFor lets these win.
    for (DemoCarried& c : world.carried)
        if (c.character == keeper)
            for (const SlotItem& item : demoItemServiceBag()) c.items.push_back(item);
}

std::shared_ptr<ItemServiceScript> demoItemServiceScript() {
    auto script = std::make_shared<ItemServiceScript>();
    const DemoServiceBag& b = kDemoServiceBag;
    // Set before the openings, because the choice block is built from these rows and the answer to
    // command 34 indexes the same list.
    script->choiceRows = {{itemOf(kDemoEmberGem), 0}, {itemOf(kDemoIronOre), 0}, {itemOf(kDemoSmithCharm), -1}};
    script->freeBagSlot = b.freeSlot;
    // The entry report sends the first of the eight openings and seven confirmations bring the
    // rest; an eighth sends no more.
    script->nextOnConfirm = true;
    script->openings = {
        makeItemChoiceBlock(0x0101, script->choiceRows),
        makeUnitEvent(34, {0x0102}),
        makeUnitEvent(35, {0x0103}),
        makeUnitEvent(37, {b.oil, b.fangSturdy}),
        makeUnitEvent(232, {b.editorOil, b.fangGleaming, 1}),
        makeUnitEvent(232, {b.editorOil, b.fangGleaming, 0}),
        makeUnitEvent(221, {}),
        makeItemSelection(),
    };
    return script;
}

}  // namespace testkit
