#pragma once
// The demo characters' inventories beyond their weapons and keys: what they carry in the bag
// and the extra bag, wear and keep on the belt, with the item templates and the prefix
// (option) records they name. The demo item file holds the templates and records; the test
// server sends the inventories after the join.
#include <cstdint>
#include <string>
#include <vector>

#include "client/data/item_model.h"
#include "testkit/item_writers.h"

namespace testkit {

// Templates of the demo inventories.
constexpr uint16_t kDemoArrows = 130;      // a stack of up to 100
constexpr uint16_t kDemoTonic = 131;       // a belt consumable, up to 20 on a stack
constexpr uint16_t kDemoCharm = 132;       // a carried bonus item (flag bits 19 and 20)
constexpr uint16_t kDemoRing = 133;        // worn; carries a prefix
constexpr uint16_t kDemoLastTemplate = kDemoRing;

// Prefix records: 0 the empty row, 1 "Sturdy" (an ordinary prefix), 2 "Gleaming" (of the
// high-value class).
constexpr uint16_t kDemoSturdyPrefix = 1;
constexpr uint16_t kDemoGleamingPrefix = 2;

// The templates, each at its index, with its description.
struct DemoTemplate {
    uint16_t index;
    ItemTemplate row;
    const char* description;
};
std::vector<DemoTemplate> demoInventoryTemplates();
// The prefix rows of the item file in the 160-byte record form.
std::vector<Bytes> demoOptionRecords();

// What one character carries beyond its weapon and keys.
struct DemoCarried {
    std::string character;
    uint16_t extraBagRows = 0;
    std::vector<SlotItem> items;
};
std::vector<DemoCarried> demoCarriedItems();

}  // namespace testkit
