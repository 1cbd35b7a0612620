/*
 * Gathers the distinct monster bodies of the current map and has them loaded unless all of them
 * are in the list already. The list in the shared sprite table is both the record of what was
 * loaded and the input of the next load, so it is rewritten just before `loadLocalBody` runs.
 */
#include "client/data/map_monster_preload.h"

#include <algorithm>

#include "client/data/job_table.h"
#include "client/data/sprite_registry.h"
#include "engine/core/mcu.h"

namespace {

// The (body, variation) pairs of the map's monster kinds, in list order, each once. A kind
// outside the table has no body.
int mapBodyPairs(MapBody* out, int capacity) {
    const Job2Table& t = g_job2Table;
    // The count is held to the size of the vector, so a larger stored count cannot read past its
    // end.
    const uint32_t count = std::min<uint32_t>(t.monsterCount, static_cast<uint32_t>(t.monsters.size()));
    int n = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const int entry = t.monsters[i] + kJob2IndexBase;
        if (entry >= kJob2TableSize) continue;
        const MapBody pair{static_cast<int32_t>(t.entries[entry].bodySprite),
                           static_cast<int32_t>(t.entries[entry].bodyVariation)};
        const bool known = std::any_of(out, out + n, [&](const MapBody& b) {
            return b.body == pair.body && b.variation == pair.variation;
        });
        // Further pairs are dropped once the list is full.
        if (!known && n < capacity) out[n++] = pair;
    }
    return n;
}

bool isLoaded(const EffectSpriteTable& t, const MapBody& pair) {
    const int count = std::clamp(t.m_mapBodyCount, 0, kMapBodyCapacity);
    return std::any_of(t.m_mapBodies, t.m_mapBodies + count, [&](const MapBody& b) {
        return b.body == pair.body && b.variation == pair.variation;
    });
}

}  // namespace

int preloadMapMonsterSprites(int arenaFlag, cMCU* arena) {
    EffectSpriteTable& t = s_effectSpriteTable;
    MapBody wanted[kMapBodyCapacity];
    const int count = mapBodyPairs(wanted, kMapBodyCapacity);
    // Also true for a map without monster bodies, which then returns 1 and leaves the previous
    // list in place.
    const bool allLoaded = std::all_of(wanted, wanted + count, [&](const MapBody& b) { return isLoaded(t, b); });
    releaseFallbackBodies();
    if (allLoaded) return 1;
    // Reached only when something is missing: the arena is emptied and the whole list loaded anew,
    // not just the missing bodies.
    if (arena) arena->clear();
    t.m_mapBodyCount = count;
    std::copy(wanted, wanted + count, t.m_mapBodies);
    return loadLocalBody(nullptr, arenaFlag ? arena : nullptr) ? 1 : 0;
}

void releaseMapMonsterSprites() {
    s_effectSpriteTable.m_mapBodyCount = 0;
    // Loading an empty list releases the bodies of the last one and loads nothing.
    loadLocalBody(nullptr, nullptr);
}
