#include "testkit/test_server_item_use.h"

#include <utility>

#include "engine/core/byte_order.h"
#include "testkit/item_use_writers.h"
#include "testkit/item_writers.h"
#include "testkit/test_server.h"

namespace testkit {

namespace {

constexpr uint16_t kFirstBeltSlot = 118;
constexpr int kBeltPositions = 5;

// The used stack loses one unit on the server; the slot message afterwards puts the
// client's record where the server's is, whatever the client's own result step did.
void useOne(TestServer& s, int connection, DemoInventoryState& inv, uint16_t slot) {
    ItemSpec& item = inv.slots[slot];
    if (item.count > 1) --item.count;
    else inv.slots.erase(slot);
    const auto it = inv.slots.find(slot);
    s.send(connection, makeSlotItem(slot, it == inv.slots.end() ? ItemSpec{} : it->second));
}

// The session of an entered connection whose request carries the right check word and
// names the template the slot holds; null otherwise.
DemoSession* matching(TestServer& s, const ReceivedFrame& r, uint16_t slot) {
    const auto it = s.demoSessions.find(r.connection);
    if (it == s.demoSessions.end() || !it->second.entered || r.plain.size() < 14) return nullptr;
    DemoInventoryState& inv = it->second.inventory;
    const auto held = inv.slots.find(slot);
    if (readU16LE(r.plain.data() + 6) != expectedInventoryChecksum(inv) || held == inv.slots.end() ||
        held->second.templateIndex != readU16LE(r.plain.data() + 10))
        return nullptr;
    return &it->second;
}

void answerUse(TestServer& s, const ReceivedFrame& r, uint16_t resultOpcode) {
    if (r.plain.size() < 14) return;
    const uint16_t word8 = readU16LE(r.plain.data() + 8), target = readU16LE(r.plain.data() + 12);
    const bool belt = resultOpcode == 0x113c;
    if (belt && word8 >= kBeltPositions) {
        s.send(r.connection, makeItemUseResult(resultOpcode, kDemoUseOutOfStep, word8, target));
        return;
    }
    const uint16_t slot = belt ? static_cast<uint16_t>(kFirstBeltSlot + word8) : word8;
    DemoSession* session = matching(s, r, slot);
    if (!session) {
        s.send(r.connection, makeItemUseResult(resultOpcode, kDemoUseOutOfStep, word8, target));
        return;
    }
    s.send(r.connection, makeItemUseResult(resultOpcode, kDemoUseOk, word8, target));
    useOne(s, r.connection, session->inventory, slot);
}

}  // namespace

void serveDemoItemUse(TestServer& server) {
    for (const auto& [request, result] : {std::pair<uint16_t, uint16_t>{0x102f, 0x113b}, {0x1030, 0x113c}}) {
        const TestServer::Handler checker = server.handlerFor(request);
        const uint16_t answer = result;
        server.on(request, [checker, answer](TestServer& s, const ReceivedFrame& r) {
            if (checker) checker(s, r);
            answerUse(s, r, answer);
        });
    }
}

}  // namespace testkit
