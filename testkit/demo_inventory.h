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
constexpr uint16_t kDemoGiftBox = 138;     // a wrapper (kind 222): its content is its giver's name
constexpr uint16_t kDemoLastTemplate = kDemoGiftBox;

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

// The giver's name the full bags' gift boxes are wrapped with.
constexpr const char* kDemoGiftGiver = "Tessel";
// A full load for a character of an odd or an even job: every one of the 30 usable bag cells
// and all 16 extra-bag cells taken by stacks (full, partial, single), locked items, new items
// (flag bit 0) and wrapped gift boxes; a worn ring, the weapon in the hand the job uses
// (slot 0 even, slot 17 odd: the look template given) and two belt stacks.
DemoCarried demoFullBag(const std::string& character, bool oddJob, uint16_t weapon);

}  // namespace testkit
