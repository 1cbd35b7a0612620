/*
 * Answers the four costume requests from a state kept for each connection. A state is made from
 * the start value at the connection's first request, whichever that is, and purchases, worn
 * costumes and counters then change it in place. The handlers and the caller share the map, so a
 * test sees each change. Requests of the wrong length are counted and get no reply.
 */
#include "testkit/test_server_costume.h"

#include <algorithm>
#include <memory>

#include "engine/core/byte_order.h"
#include "testkit/costume_writers.h"
#include "testkit/test_server.h"

namespace testkit {

namespace {

constexpr int kPrice = 1000;

// The list is a run of consecutive template ids; the purchase check uses it too, so what is shown
// and what can be bought stay the same.
std::vector<uint16_t> demoList() {
    std::vector<uint16_t> list;
    for (int i = 0; i < kDemoCostumeCount; ++i) list.push_back(static_cast<uint16_t>(kDemoCostumeFirstTemplate + i));
    return list;
}

Frame bagFrame(const DemoCostumeState& s) {
    CostumeBagContent c;
    c.count = static_cast<uint16_t>(s.bag.size());
    c.items = s.bag;
    c.worn[0] = s.worn[0];
    c.worn[1] = s.worn[1];
    c.wornSlot[0] = s.wornSlot[0];
    c.wornSlot[1] = s.wornSlot[1];
    return makeCostumeBag(c);
}

}  // namespace

std::shared_ptr<DemoCostumeStates> serveDemoCostumes(TestServer& server, const DemoCostumeState& start) {
    auto all = std::make_shared<DemoCostumeStates>();
    // Holding the shared pointer keeps the states alive even if the caller drops the returned one.
    // The reference stays valid when other connections are added, because std::map does not move
    // its elements.
    auto state = [all, start](int connection) -> DemoCostumeState& {
        auto it = all->find(connection);
        if (it == all->end()) it = all->emplace(connection, start).first;
        return it->second;
    };
    server.on(0x10ca, [state](TestServer& s, const ReceivedFrame& r) {
        DemoCostumeState& c = state(r.connection);
        // The length is exact: 6 bytes of header and one job byte, read from offset 6.
        if (r.plain.size() != 7) {
            ++c.malformed;
            return;
        }
        ++c.listRequests;
        c.lastJob = r.plain[6];
        s.send(r.connection, makeCostumeList(c.gem, demoList()));
    });
    server.on(0x10cb, [state](TestServer& s, const ReceivedFrame& r) {
        DemoCostumeState& c = state(r.connection);
        if (r.plain.size() != 8) {
            ++c.malformed;
            return;
        }
        const uint16_t item = readU16LE(r.plain.data() + 6);
        const std::vector<uint16_t> list = demoList();
        const bool listed = std::find(list.begin(), list.end(), item) != list.end();
        const bool owned = std::find(c.bag.begin(), c.bag.end(), item) != c.bag.end();
        // A refusal leaves the state untouched and carries -1 in place of a balance. With the
        // default 2500 GEM two purchases succeed, leaving 1500 and then 500, and a third is
        // refused.
        if (!listed || owned || c.gem < kPrice || c.bag.size() >= 30) {
            s.send(r.connection, makeCostumeBought(0, -1));
            return;
        }
        c.gem -= kPrice;
        c.bag.push_back(item);
        ++c.purchases;
        s.send(r.connection, makeCostumeBought(1, c.gem));
    });
    server.on(0x10cc, [state](TestServer& s, const ReceivedFrame& r) {
        DemoCostumeState& c = state(r.connection);
        if (r.plain.size() != 6) {
            ++c.malformed;
            return;
        }
        s.send(r.connection, bagFrame(c));
    });
    server.on(0x10cd, [state](TestServer& s, const ReceivedFrame& r) {
        DemoCostumeState& c = state(r.connection);
        // The index must be 0 or 1 because it selects an element of the two-element worn and
        // wornSlot arrays below.
        if (r.plain.size() != 8 || r.plain[7] > 1) {
            ++c.malformed;
            return;
        }
        ++c.wearRequests;
        const uint8_t slot = r.plain[6], index = r.plain[7];
        // Taking off has to be tested before the bag range check, which would otherwise refuse 255
        // for any bag of up to 255 costumes.
        if (slot == 255) {
            c.worn[index] = 0xffff;
            c.wornSlot[index] = 0;
            s.send(r.connection, makeCostumeWear(1, index, 0xffff, 0));
            return;
        }
        // A slot past the filled part of the bag is refused and what is worn stays as it was; the
        // request still counts in wearRequests.
        if (slot >= c.bag.size()) {
            s.send(r.connection, makeCostumeWear(0, index, 0xffff, 0));
            return;
        }
        // The template is copied next to its slot number, so the bag reply can give both without
        // another lookup.
        c.worn[index] = c.bag[slot];
        c.wornSlot[index] = slot;
        s.send(r.connection, makeCostumeWear(1, index, c.bag[slot], slot));
    });
    return all;
}

}  // namespace testkit
