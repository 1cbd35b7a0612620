#pragma once
// The items the demo characters wear (testkit/test_server.h's demo world), as item templates
// and as the stored records of the item file.
#include <cstdint>
#include <vector>

#include "client/data/item_model.h"
#include "testkit/data_writers.h"

namespace testkit {

// The stored record of a template in the new item file's form: the inverse of the loader's
// expansion for every field the template keeps below its extension.
Bytes storedItemRecord(const ItemTemplate& tpl, uint32_t recordSize = 534);

// An item that changes how a hero looks: a weapon (slot kind 0, kind 0) or an off-hand item
// (slot kind 1, kind 1) whose look code is the column of the job's row of weapon or off-hand
// animations it is drawn with.
struct LookItem {
    uint16_t index;
    const char* name;
    bool offHand;
    uint16_t look;
    uint32_t jobMask;
    const char* description;
};
ItemTemplate lookItemTemplate(const LookItem& item);

// Templates 100-103: a weapon for each of jobs 0, 2, 4 and 6; 110: an off-hand item for
// jobs 0 and 4.
const std::vector<LookItem>& demoLookItems();

// Template 120, "Warehouse Key": the key of the warehouse gate on Oldharbor, a linked item
// (kind 212). A carried key answers to the number in its instance's first option entry; the
// demo gives it the gate's key number, which is this template's index.
constexpr uint16_t kDemoWarehouseKey = 120;

// The demo item file: gold at 0, the look items, the warehouse key and the demo inventories'
// items (testkit/demo_inventory.h) at their indexes, with their prefix records,
// unused rows between.
NewItemFile demoItemFile();

}  // namespace testkit
