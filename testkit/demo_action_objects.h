#pragma once
// The map objects of Oldharbor that the hero acts on beside the warehouse gate: a plain
// door the hero may open (no key, no lock, no trap), a chest and a trap area. The data
// builder places them; the test server's action side and the display tests use the same
// cells and slots.
#include <cstdint>

namespace testkit {

// The door's cell: its gate image blocks this cell and the two beside it on its row. The
// door object's box reaches two rows up, toward the square, so that the hero coming from
// there stands inside it in front of the door.
constexpr int kDemoDoorCellX = 24, kDemoDoorCellY = 23;
constexpr uint16_t kDemoDoorObject = 3;    // map-object slot
constexpr uint16_t kDemoDoorInstance = 2;  // building instance of its image
// Shut and blocking, but open to any hand: bit 0 with the lock and trap levels 0.
constexpr uint16_t kDemoDoorState = 0x0001;
// The door word of 0x1247 that opens it: unlock marks A and B, not closed, not blocking.
constexpr uint16_t kDemoDoorOpenWord = kDemoDoorObject | 0x3000;

constexpr int kDemoChestCellX = 16, kDemoChestCellY = 24;
constexpr uint16_t kDemoChestObject = 4;
constexpr uint16_t kDemoChestId = 1;  // its number in the server's chest list

constexpr int kDemoTrapCellX = 28, kDemoTrapCellY = 26;
constexpr uint16_t kDemoTrapObject = 5;
constexpr uint16_t kDemoTrapLevel = 1;  // the trap level disarming it needs

}  // namespace testkit
