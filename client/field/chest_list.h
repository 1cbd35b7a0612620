#pragma once
// The chests the server places on the field. Each chest is an entry here (position, the lock
// level the player needs to see it, opened and marked flags, fading, hit effects) and a map
// object of kind 100 through which the mouse finds it.
#include <cstdint>

#include "client/field/effect_manager.h"

struct DrawEntry;
struct IntRect;

constexpr int kChestCapacity = 256;
constexpr int16_t kNoChest = -1;
constexpr uint16_t kChestOpened = 1u << 0;
constexpr uint16_t kChestMarked = 1u << 1;   // marked by the unlock question: drawn tinted
constexpr uint16_t kChestWaiting = 1u << 9;  // a reply is awaited
constexpr int kChestFadeFrames = 256;
constexpr int kChestMenuReachSq = 6401;  // within 80 pixels
constexpr int kChestMenuEntry = 34;
// The server's chest that the map views show as the event chest.
constexpr uint16_t kChestNoticeIdOnMap = 0x7fff;

// One chest as the server sends it: four values in this order.
struct ChestRecord {
    uint16_t id = 0, x = 0, y = 0, lockLevel = 0;
};

struct ChestEntry {
    int16_t id = kNoChest;
    uint16_t x = 0, y = 0;
    uint16_t lockLevel = 0;  // low byte: the lock level the hero needs to see the chest
    uint16_t flags = 0;
    uint16_t mapObject = 0xffff;
    uint16_t fade = 0;  // frames left until the chest goes; 0 = not fading
    uint16_t durability = 100;
    EffectIdList effects;
};

class cArcaList {
public:
    uint16_t currentChest = 0xffff;  // the chest an open question or menu is about
    int32_t count = 0;
    ChestEntry entries[kChestCapacity];

    // A listed id is replaced (its map object goes first); nothing is stored when full.
    void add(uint16_t id, uint16_t x, uint16_t y, uint16_t lockLevel);
    // Record i goes to entry i (at most 256); clearFirst frees every entry before.
    void replaceAll(const ChestRecord* records, int n, bool clearFirst);
    // With fadeOut the chest stays for 256 frames before it goes.
    void remove(uint16_t id, bool fadeOut);
    void clear();
    ChestEntry* find(uint16_t id);
    int isVisible(uint16_t id) const;
    void markOpened(uint16_t id);
    void clearLocked(uint16_t id);

    void askOpen(uint16_t id);
    void askUnlock(uint16_t id);
    // A hit on the chest: the numbers at the chest and its durability.
    void showChestHit(uint16_t id, uint16_t skillId, int64_t first, int64_t second, uint16_t durability);
    void reportResult(uint16_t id, const char* name, uint16_t itemSlot);
    void reportFailure(uint16_t id, const char* text);

    int collect(DrawEntry* out, int capacity, const IntRect& view) const;
    void drawChest(int entry);
    // Every frame: the chest menu and the walk to a chest, effects and fades.
    void updateChests();

private:
    void freeEntry(ChestEntry& e);
    void attachMapObject(ChestEntry& e);
    void recount();
};

extern cArcaList s_arcaList;

// A skill's hit on a chest or a map object: a damage number near the holder's draw point (the
// skill's hit sprite, both amounts in whole points) kept in the holder's effect list, the
// skill's hit sound, and the durability the server reports. The effect id, or kNoEffect when
// the pool or the list had no room.
uint16_t showHitNumber(EffectIdList& effects, uint16_t& durability, uint16_t skillId, int64_t first, int64_t second,
                       uint16_t reported);

// The entry's lock level against the hero's.
bool heroSeesChest(const ChestEntry& e);
