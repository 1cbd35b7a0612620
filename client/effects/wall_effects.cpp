// Walls keyed by their end cells: set, re-keyed and removed by the server, cleared with
// their cells and sprites however they end (but at a map reset, which clears the field).
#include "client/effects/wall_effects.h"

#include "client/effects/area_record.h"
#include "client/effects/missile_steps.h"
#include "client/effects/skill_manager.h"
#include "client/field/field_geometry.h"
#include "client/field/field_map.h"
#include "client/field/sprite_effect_pool.h"
#include "engine/core/random.h"
#include "engine/core/text_log.h"

namespace ww = wall_words;

namespace {

constexpr int kSortedPool = 1;  // the walls stand among the actors
constexpr int kWallType = 54;

SpriteEffectPool& sortedSprites() { return s_spriteEffectPools[kSortedPool]; }
uint16_t ownerKey(const SkillEffect& e) { return static_cast<uint16_t>(&e - s_skillManager.m_effects); }

void storeKeys(SkillEffect& e, int x0, int y0, int x1, int y1) {
    e.setDataWord(ww::x0, static_cast<uint16_t>(x0));
    e.setDataWord(ww::y0, static_cast<uint16_t>(y0));
    e.setDataWord(ww::x1, static_cast<uint16_t>(x1));
    e.setDataWord(ww::y1, static_cast<uint16_t>(y1));
}

bool keysAre(const SkillEffect& e, int x0, int y0, int x1, int y1) {
    return e.dataWord(ww::x0) == x0 && e.dataWord(ww::y0) == y0 && e.dataWord(ww::x1) == x1 &&
           e.dataWord(ww::y1) == y1;
}

SkillEffect* findWall(int x0, int y0, int x1, int y1) {
    cSkillManager& m = s_skillManager;
    int seen = 0;
    for (int i = 0; i < kSkillEffectSlots && seen < m.m_liveCount; ++i) {
        SkillEffect& e = m.m_effects[i];
        if (!e.isLive()) continue;
        ++seen;
        if (e.m_type == kWallType && keysAre(e, x0, y0, x1, y1)) return &e;
    }
    return nullptr;
}

// Keys the wall cannot hold are refused before any slot or cell is touched.
bool acceptKeys(const char* call, int x0, int y0, int x1, int y1) {
    IntPoint cells[kWallCells];
    if (wallCells(x0, y0, x1, y1, cells) >= 0) return true;
    writeLog("%s: wall (%d,%d)-(%d,%d) longer than %d cells or off the map, refused", call, x0, y0, x1, y1,
             kWallCells);
    return false;
}

// The keyed wall, else an unkeyed one, else a new slot; created tells which.
SkillEffect* wallFor(uint16_t skillId, int x0, int y0, int x1, int y1, bool* created) {
    *created = false;
    if (SkillEffect* e = findWall(x0, y0, x1, y1)) return e;
    if (SkillEffect* e = findWall(kWallUnkeyed, kWallUnkeyed, kWallUnkeyed, kWallUnkeyed)) return e;
    if (s_skillManager.createKeyedSlot(skillId) == 0xFFFF) return nullptr;
    *created = true;
    return findWall(kWallUnkeyed, kWallUnkeyed, kWallUnkeyed, kWallUnkeyed);
}

}  // namespace

int wallCells(int x0, int y0, int x1, int y1, IntPoint* cells) {
    // The keys themselves name cells of the map; a line to itself holds no cell and would
    // otherwise pass any key, the unkeyed mark among them.
    const auto inside = [](int x, int y) { return x >= 0 && y >= 0 && x < s_field.width && y < s_field.height; };
    if (!inside(x0, y0) || !inside(x1, y1)) return -1;
    IntPoint points[kWallCells + 1];
    const int count = buildLinePoints(x0, y0, x1, y1, points, kWallCells + 1);
    if (count < 0 || count > kWallCells) return -1;
    for (int i = 0; i < count; ++i) {
        if (!inside(points[i].x, points[i].y)) return -1;
        cells[i] = points[i];
    }
    return count;
}

int isUnkeyedWall(const SkillEffect& e) {
    return keysAre(e, kWallUnkeyed, kWallUnkeyed, kWallUnkeyed, kWallUnkeyed) ? 1 : 0;
}

int blockWallCells(SkillEffect& e, int x0, int y0, int x1, int y1) {
    storeKeys(e, x0, y0, x1, y1);
    blockLine(x0, y0, x1, y1);
    sortedSprites().restartByKey(ownerKey(e), 0);
    return 1;
}

int placeWallSprites(SkillEffect& e, int x0, int y0, int x1, int y1) {
    storeKeys(e, x0, y0, x1, y1);
    IntPoint cells[kWallCells];
    const int count = wallCells(x0, y0, x1, y1, cells);
    if (count <= 0 || !e.m_record) return 1;
    const uint16_t sprite = areaSprite(*e.m_record);
    const uint16_t size = spriteScale(*e.m_record);
    for (int i = count - 1; i >= 0; --i) {
        SpriteEffect* s = sortedSprites().add(cells[i].x * 64 + 32, cells[i].y * 32 + 16, sprite, 0, 0, 0, 0, 1,
                                              ownerKey(e), 100, 0);
        if (!s) continue;
        // Each cell starts at its own point of the loop, so the wall does not pulse as one;
        // the restart of the keying that follows goes back to that point, not to the loop's.
        s->ticks = s->startTicks = randomInt(10000);
        s->scale = size;
    }
    return 1;
}

int clearWall(SkillEffect& e) {
    if (!isUnkeyedWall(e))
        unblockLine(e.dataWord(ww::x0), e.dataWord(ww::y0), e.dataWord(ww::x1), e.dataWord(ww::y1));
    sortedSprites().removeByKey(ownerKey(e));
    return 1;
}

SkillEffect* findKeyedEffect(uint16_t, int x0, int y0, int x1, int y1) { return findWall(x0, y0, x1, y1); }

int cSkillManager::setKeyedEffect(uint16_t skillId, int x0, int y0, int x1, int y1) {
    if (!acceptKeys("keyed effect", x0, y0, x1, y1)) return 0;
    bool created = false;
    SkillEffect* e = wallFor(skillId, x0, y0, x1, y1, &created);
    if (!e) return 0;
    if (created) placeWallSprites(*e, x0, y0, x1, y1);
    return blockWallCells(*e, x0, y0, x1, y1);
}

int cSkillManager::setKeyedEffectCells(uint16_t skillId, int x0, int y0, int x1, int y1) {
    if (!acceptKeys("keyed effect cells", x0, y0, x1, y1)) return 0;
    bool created = false;
    SkillEffect* e = wallFor(skillId, x0, y0, x1, y1, &created);
    if (!e) return 0;
    return placeWallSprites(*e, x0, y0, x1, y1);
}

int cSkillManager::removeKeyedEffect(uint16_t, int x0, int y0, int x1, int y1) {
    SkillEffect* e = findWall(x0, y0, x1, y1);
    if (!e) return 0;
    // removeEffect clears the wall's cells and sprites on the way.
    return removeEffect(ownerKey(*e));
}

int startWall(SkillEffect& e) {
    castToward(e, e.m_targetX, e.m_targetY);
    e.setDataWord(ww::zero, 0);
    storeKeys(e, kWallUnkeyed, kWallUnkeyed, kWallUnkeyed, kWallUnkeyed);
    e.m_subFrame = 0xFFFF;
    return 0;
}

int updateWall(SkillEffect&) { return 0; }
