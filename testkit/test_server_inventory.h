#pragma once
// The demo world's answers to the inventory window's item handling: an equip (0x102d), a
// take-off (0x104e), a drop (0x1034) and a split (general command 68 of 0x10bf). Each changes
// the connection's server-side inventory (test_server_items.h) and answers as the client's
// result handlers read it; the checked requests act only when their check word was right.
#include <cstdint>

namespace testkit {

class TestServer;
struct DemoInventoryState;

// The general command that splits part of a bag stack onto an empty bag cell:
// (first slot, second slot, amount).
constexpr uint16_t kDemoSplitCommand = 68;

// The equipment index an equip names or, for 0xffff, the one the item's class is worn in
// (0xffff when the item is not worn or unknown).
uint16_t demoEquipIndex(uint16_t templateIndex, uint16_t target);

// Registers the answers, wrapping the handlers registered before (serveDemoWorld does, after
// the inventory's own checks).
void serveDemoInventoryHandling(TestServer& server);

}  // namespace testkit
