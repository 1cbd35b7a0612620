#pragma once
// The demo's consumables: a healing and a mana potion that ride on the belt, an incense whose
// effect lasts some minutes, and a totem that turns its user into a wolf. The demo item file
// holds their templates; the Wanderer carries them (testkit/demo_inventory.h).
#include <cstdint>
#include <vector>

#include "testkit/demo_inventory.h"

namespace testkit {

constexpr uint16_t kDemoHealingDraught = 134;  // equipment type 35, option 4: value1 x 1 HP
constexpr uint16_t kDemoBluePhial = 135;       // equipment type 36, option 6: value1 x 1 MP
constexpr uint16_t kDemoEmberIncense = 136;    // equipment type 34: value1 minutes
constexpr uint16_t kDemoWolfTotem = 137;       // option 329: value1 minutes at level value2
constexpr uint16_t kDemoLastPotion = kDemoWolfTotem;

// What one healing draught of the demo restores, in hundredths of HP.
constexpr int32_t kDemoDraughtHeal = 6000;

std::vector<DemoTemplate> demoPotionTemplates();
// The instances the demo carries: stacks of `count`.
ItemSpec demoPotion(uint16_t templateIndex, uint8_t count);

}  // namespace testkit
