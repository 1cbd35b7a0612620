#pragma once
// Free-standing animated sprites placed in the world rather than owned by an actor: dust of a
// charge, trails, sparks the server places. Three pools: pool 0 is drawn below the
// depth-sorted world, pool 1 is sorted with the actors, pool 2 is drawn above them. Entries
// may belong to an owner key, so an owner restarts or removes all of its sprites at once.
// Main thread only.
#include <cstdint>

#include "client/field/world_draw.h"

constexpr int kSpritePoolSize = 256;
constexpr int kSpritePoolCount = 3;
constexpr uint16_t kSpriteFree = 0xffff;
constexpr uint16_t kSpriteNoKey = 0xffff;

struct SpriteEffect {
    uint16_t self = kSpriteFree;  // own index while live
    int32_t x = 0, y = 0;         // map pixels, or screen pixels when screenFixed
    uint16_t screenFixed = 0;
    int32_t ticks = 0;
    uint16_t direction = 0;
    uint16_t frames = 0;
    uint16_t action = 0;
    uint16_t frame = 0;
    uint16_t effect = 0;
    uint16_t randomFrame = 0;  // every draw a random frame, shaken by a pixel or two
    uint16_t loop = 0;         // never ends by itself
    uint16_t scale = 100;      // percent, before the image scale
    uint16_t key = kSpriteNoKey;
    // Where a restart by key begins the count again: 0 but for sprites placed at their own
    // point of the loop (a wall's cells), which a restart must not bring back into step.
    int32_t startTicks = 0;
};

class SpriteEffectPool {
public:
    SpriteEffectPool() { reset(); }

    // The entry, or null when the pool is full or the effect is 0xffff. The position is
    // scattered by up to jitter / 2 on each axis; the direction is held inside the action's.
    SpriteEffect* add(int x, int y, uint16_t effect, int jitter, int randomFrame, int direction, int action, int loop,
                      uint16_t key, int scale, int screenFixed);
    // One tick of every live entry; an entry that does not loop ends after its last frame.
    void update();
    // Every live entry in index order (pools 0 and 2).
    void draw();
    // Every entry free.
    void reset();
    // Every entry of the key starts over with the action, at its own start.
    void restartByKey(uint16_t key, int action);
    void removeByKey(uint16_t key);
    // The live entries inside rect as depth-sort pairs (foot y, kSortSpriteEffectBase +
    // index), at most capacity of them; gives the count (pool 1).
    int collectInView(DrawEntry* list, int capacity, const IntRect& rect) const;
    // The entry of a sorted pair's index; nothing for an index outside or a free entry.
    void drawEntry(int index);

    // The entry at index, or null outside the pool or free.
    const SpriteEffect* entry(int index) const;
    int liveCount() const { return m_count; }

private:
    void release(int index);

    SpriteEffect m_entries[kSpritePoolSize];
    int m_count = 0;
    int m_lowestFree = 0;
};

extern SpriteEffectPool s_spriteEffectPools[kSpritePoolCount];

// The effect table's header keeps one byte per effect index from here: the pool a
// server-placed effect of that index goes to.
constexpr int kEffectPoolTableOffset = 1195;
// That pool (0-2), or -1 when the table names none or the index lies outside it.
int serverEffectPool(uint16_t effect);

struct SpriteEffectPlacement;
// The server's placed effect: into its pool at the map point, once through, no scatter.
void placeServerSpriteEffect(const SpriteEffectPlacement& placement);
// Fills the sprite effects' entry of s_combatServices.
void installSpriteEffectServices();

// Empties the three pools (the map reset, tests).
void resetSpriteEffectPools();
