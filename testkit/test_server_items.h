#pragma once
// The demo world's inventories on the server's side: after the join the server sends each
// connection's hero its whole inventory (0x113e) and equipment (0x1143) and keeps its own
// copy; every item request that carries the inventory's check word is checked against that
// copy (a word that matches once the new marks the client has drawn are gone makes the
// server forget those marks as well); the move (0x1035), the inventory check (0x102e) and
// the resynchronisation (0x1031) are answered.
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "testkit/item_writers.h"

namespace testkit {

class TestServer;
struct DemoWorld;
struct DemoCharacter;
struct HeroData;

// What the server keeps of a connection's inventory and what it saw of the requests.
struct DemoInventoryState {
    uint32_t gold = 0;
    uint16_t extraBagRows = 0;
    uint16_t bagSize = 30;  // the bag slots the client's recompute makes usable
    std::map<uint16_t, ItemSpec> slots;
    int checksumsMatched = 0;
    std::vector<std::pair<uint16_t, uint16_t>> checksumsWrong;  // opcode, the word it carried
    int moves = 0;   // moves answered with success
    int syncs = 0;   // resynchronisations answered
    bool refusePickUp = false;  // a pick-up result 98 is due once the hero is in the world
};

// The check word the client must compute for this inventory (the server's own count: the
// item sums of plain items, the used usable slots, the extra-bag rows and the gold).
uint16_t expectedInventoryChecksum(const DemoInventoryState& inventory);
// A character's inventory: its gold, weapon and keys as the character data carries them,
// and what the world's carried list gives it.
DemoInventoryState demoInventoryFor(const DemoWorld& world, const DemoCharacter& c, const HeroData& data);
// 0x113e and 0x1143 of an inventory.
void sendDemoInventory(TestServer& server, int connection, const DemoInventoryState& inventory);
// The character data sent again (a map load asks for it) refills the bag and equipment
// from the character record: the inventory follows it so the two stay alike.
void afterCharacterDataResent(TestServer& server, int connection);
// The client reported its record sum: it stands in the world. A due pick-up result 98
// (the bag is full) goes out now, so the box it opens belongs to the running scene.
void afterWorldEntryReport(TestServer& server, int connection);
// Registers the checked requests (serveDemoWorld does).
void serveDemoItems(TestServer& server, const DemoWorld& world);

}  // namespace testkit
