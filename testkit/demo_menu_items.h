#pragma once
// The two items a fallen hero's game menu offers to use: a feather that brings the hero back
// (option code 151), carried in the bag, and a salve of option code 11, kept on the belt. The
// demo item file holds their templates; a scene hands them to the hero it plays through the
// world's carried list.
#include <cstdint>
#include <vector>

#include "testkit/demo_inventory.h"

namespace testkit {

// Past the item-service templates, so no other demo row moves.
constexpr uint16_t kDemoPhoenixFeather = 780;
constexpr uint16_t kDemoMendingSalve = 781;

std::vector<DemoTemplate> demoMenuItemTemplates();
// A stack of one of the two.
ItemSpec demoMenuItem(uint16_t templateIndex, uint8_t count);

}  // namespace testkit
