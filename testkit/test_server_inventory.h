#pragma once
// The demo world's answers to the inventory window's item handling: an equip (0x102d), a
// take-off (0x104e), a drop (0x1034), a discard confirmed in the box (0x1082, answered with
// 0x11e9) and a split (general command 68 of 0x10bf). Each changes
// the connection's server-side inventory (test_server_items.h) and answers as the client's
// result handlers read it; the checked requests act only when their check word was right.
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "testkit/net_frames.h"

namespace testkit {

class TestServer;
struct DemoInventoryState;
struct DemoWorld;
struct ReceivedFrame;

// The general command that splits part of a bag stack onto an empty bag cell:
// (first slot, second slot, amount).
constexpr uint16_t kDemoSplitCommand = 68;

// The equipment index an equip names or, for 0xffff, the one the item's class is worn in
// (0xffff when the item is not worn or unknown).
uint16_t demoEquipIndex(uint16_t templateIndex, uint16_t target);

// The full-bag heroes: Thistle (job 1, an odd job: the weapon in the other hand) and Sorrel
// (job 0, an even one) join the character list in its free places 1 and 5, each with a full
// bag and extra bag of stacks, locked, new and wrapped items (demoFullBag).
constexpr const char* kFullBagOddHero = "Thistle";
constexpr const char* kFullBagEvenHero = "Sorrel";
void addFullBagHeroes(DemoWorld& world);

// An item request as the client builds it, to compare whole with the frame the server read:
// the head's packet check and the inventory check word (bytes 4-7) are those of `read`, which
// the server verified on arrival (ReceivedFrame::checkOk, DemoInventoryState's counts); then
// the given 16-bit and 32-bit words at their offsets, every other byte 0.
Frame expectedItemRequest(const ReceivedFrame& read, uint16_t length,
                          std::initializer_list<std::pair<int, uint16_t>> words,
                          std::initializer_list<std::pair<int, uint32_t>> longs = {});

// Registers the answers, wrapping the handlers registered before (serveDemoWorld does, after
// the inventory's own checks).
void serveDemoInventoryHandling(TestServer& server);

}  // namespace testkit
