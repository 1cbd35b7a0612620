#pragma once
// The items lying on the current map: one slot per ground-item id (the server's ids are the
// slot numbers), their labels' rectangles, the hover and selection the world's mouse sets,
// and the drop-clean hide table with its switch. The hero (pick-up, auto-loot), the HUD
// (labels, drawing, picking) and the message handlers all read this one record; drawing and
// picking live in client/hud/ground_items*.cpp.
#include <cstdint>

constexpr int kGroundItemCapacity = 1024;
// The slot a server id names: its low 10 bits.
constexpr uint16_t groundSlotOf(uint16_t id) { return static_cast<uint16_t>(id & (kGroundItemCapacity - 1)); }
constexpr int kGroundHideTableSize = 16384;
constexpr uint16_t kNoGroundItem = 0xffff;
constexpr uint16_t kGroundMoneyTemplate = 0;
constexpr int32_t kGroundAmountMax = 65535;

struct GroundItem {
    int16_t id = -1;              // the slot number 0..1023, -1 = free
    uint16_t templateIndex = 0;   // 0 = money
    uint16_t rarity = 0;          // 0..5 (4 bits from the server)
    int32_t amount = 0;
    int32_t x = 0, y = 0;         // world pixels
    int32_t label[4] = {};        // x0, y0, x1, y1 in world pixels; all 0 = not laid out
    uint16_t labelWidth = 0;      // 0 = not measured yet

    bool live() const { return id >= 0; }
    bool laidOut() const { return label[0] | label[1] | label[2] | label[3]; }
};

// What the server says of one item: the packed word (bits 0-9 id, 10-23 template, 24-27
// rarity) and its amount and place.
GroundItem unpackGroundItem(uint32_t packed, uint32_t amount, uint16_t x, uint16_t y);

// dx² + (2 dy)² with the far guard of the isometric field: a difference beyond 32766
// pixels (after doubling dy) counts as very far.
int64_t groundDistanceSq(int64_t dx, int64_t dy);
constexpr int64_t kGroundFar = 0x7fffffffffffLL;

// The labels' mode: off, shown while Alt is held, kept on after a hold of
// kGroundLabelKeepTicks frames (until the next short press).
enum : int { kGroundLabelsOff = 0, kGroundLabelsHeld = 1, kGroundLabelsKept = 2 };
constexpr int kGroundLabelKeepTicks = 192;

struct GroundItemList {
    GroundItem slots[kGroundItemCapacity];
    int liveCount = 0;
    int freeHint = 0;
    uint16_t hovered = kNoGroundItem;
    uint16_t selected = kNoGroundItem;
    // The glint: accumulator 0xffff while it does not run.
    uint16_t glintAccumulator = 0xffff;
    int glintFrame = 0;
    int glintCountdown = 0;
    int labelsToggle = kGroundLabelsOff;
    int altHeldTicks = 0;
    int filterOn = 1;
    uint8_t hideTable[kGroundHideTableSize] = {};
    int recheckCounter = 0;
    int64_t activeFileTime = 0;   // last-write times of "DC\\active.txt" and the profile's
    int64_t profileFileTime = 0;  // "DC.dat"; 0 = the file was not there
    char profileName[128] = "Default";

    // Fills the slot of the item's id; a slot in use is left as it is (false).
    bool addItem(const GroundItem& item);
    // A live slot's amount, capped at 65535.
    void setAmount(uint16_t id, uint32_t amount);
    // Frees the slot the id's low 10 bits name (a server's removal id may carry more) and lets
    // go of the hover and selection that named it. A free slot changes nothing but those.
    void removeGroundItem(uint16_t id);
    const GroundItem* find(uint16_t id) const;
    bool isHidden(const GroundItem& item) const {
        return filterOn && item.templateIndex < kGroundHideTableSize && hideTable[item.templateIndex] != 0;
    }
    // The live, visible item nearest to the point, any distance; the first of equal
    // distances; kNoGroundItem when none.
    uint16_t nearestGroundItem(int x, int y) const;
    // The map reset: slots, hover, selection, glint and the labels toggle; the profile and
    // the filter switch stay.
    void resetGroundItems();
};

extern GroundItemList s_groundItems;

// Tests: everything back to the start state, the profile and filter too.
void resetGroundItemList();
