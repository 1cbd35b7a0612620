#pragma once
// The traps that skills placed on the map, as the server announces them: one slot per server
// trap id and a compact list of the live ids in announcement order. The world input reads
// the trap under the mouse and keeps the one the hero was sent to.
#include <cstdint>
#include <memory>

struct DrawEntry;
struct IntRect;

constexpr int kTrapCapacity = 10000;

struct TrapInstance {
    uint16_t id = 0xffff;  // the server's trap id (its slot); 0xffff = free
    uint16_t skillId = 0;
    int32_t x = 0, y = 0;  // map pixels
    uint16_t radius = 0;   // pick radius
    uint16_t bits = 0;     // bits 0-2 the side, bits 3-10 the level

    int side() const { return bits & 7; }
    int level() const { return (bits >> 3) & 0xff; }
};
static_assert(sizeof(TrapInstance) == 16);

struct TrapInstanceList {
    // Allocated when the list is made (start-up): every slot free, every id 0xffff.
    TrapInstanceList();

    std::unique_ptr<TrapInstance[]> slots;  // indexed by the server's trap id
    std::unique_ptr<uint16_t[]> ids;        // the live ids in announcement order
    int capacity = kTrapCapacity;
    int count = 0;
    int hovered = 0xffff;  // the trap under the mouse
    int clicked = 0xffff;  // the trap the hero was sent to (the marker in use)
    int freeHint = 0;      // lowered by each removal
    uint32_t frameCounter = 0;  // ticked every frame; the trap draw does not read it (see drawTrapInstance)

    // 1 when stored; 0 when the id is out of range or its slot is already live.
    int addIndexedRecord(const TrapInstance& record);
    // The trap in slot i when i is inside the table and the slot is live, else null.
    const TrapInstance* getEntry(int i) const;
    // The first visible trap in list order whose radius reaches (x, y), the vertical
    // distance counted double; 0xffff when none, or while the hero has no trap skill.
    int pickTrap(int x, int y) const;
    // Whether the player sees the trap: its side is the hero's, or the hero's detection
    // reaches its level.
    int isVisible(const TrapInstance& trap) const;
    // Every slot free, no hovered or clicked trap.
    void clear();
    // The slots and the id list freed, the list empty; the capacity stays. A second call
    // finds nothing to free; every operation then finds no trap and stores none.
    void release();
    // The blocks made again after a release (tests), every slot free.
    void allocate();

    // Standing traps inside the view (edges included) as (y, 60000 + id), in list order.
    int collectSortEntries(DrawEntry* out, int capacity, const IntRect& view) const;
    // Flat traps inside the view, each stepped by its place in the list.
    void drawGroundTraps(const IntRect& view) const;
    // The sorted pass's trap of a slot, at step 0.
    void drawTrap(int slot) const;
};

// One trap: its skill's animation, shadow first, tinted when selected. Traps are drawn still:
// `counter` is the trap's place in the live list for the flat ones (neighbours show different
// steps) and 0 for the standing ones, never the frame counter.
void drawTrapInstance(const TrapInstance& trap, uint32_t counter, bool selected);
// The list emptied (start-up and map reset): the same as s_trapInstances.clear().
void clearTrapInstances();
// The trap of a slot freed and taken out of the id list (the last id takes its place); 0 for
// a slot outside the table or already free.
int removeTrapInstance(int slot);
void tickTrapInstances();

extern TrapInstanceList s_trapInstances;

void resetTrapInstances();
