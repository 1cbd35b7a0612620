/*
 * Keeps the map's chests in a fixed table, ties each to a map object so that the mouse can find
 * it, and turns chest messages into flags, hit numbers and log lines. An entry is free when its id
 * is kNoChest, and count has to follow each entry taken or freed. Every frame, updateChests
 * handles the mouse and then ages effects and fades; collect lists the chests in view, and their
 * table index is what drawChest takes. Chests whose lock level the hero lacks stay in the table
 * but are neither drawn nor clickable. currentChest remembers which chest an open menu or question
 * is about.
 */
#include "client/field/chest_list.h"

#include <cstdio>
#include <cstring>

#include "client/data/skill_table.h"
#include "client/data/sprite_registry.h"
#include "client/field/actor.h"
#include "client/field/skill_hit_sound.h"
#include "client/field/world_draw.h"
#include "client/field/combat_effects.h"
#include "client/field/field_map.h"
#include "client/field/field_messages.h"
#include "client/field/hero_hooks.h"
#include "client/field/hover_state.h"
#include "client/field/iso_geometry.h"
#include "client/field/view_globals.h"
#include "client/field/map_objects.h"
#include "client/state/game_mode_state.h"
#include "client/state/hero.h"
#include "client/state/scene_context.h"
#include "client/state/world_input.h"
#include "engine/core/byte_order.h"
#include "engine/core/fixed_math.h"
#include "engine/core/random.h"
#include "engine/core/text_log.h"
#include "engine/display/input_device.h"
#include "engine/sprite/pixel_convert.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/tooltip.h"

cArcaList s_arcaList;

namespace {

constexpr int kChestEffectCount = 8;
constexpr int kMarkedChestTint = 190;  // red grey level of a chest the unlock question marked
constexpr int kHitSpriteOffset = 1584;
constexpr int kChestMenuStop = 50;  // the walk ends this far short of the chest

// The box reaches 64 to the left, right and top but only 32 down. It is the rectangle
// attachMapObject writes, so the two must change together.
bool inChestBox(const ChestEntry& e, int x, int y) {
    return x >= e.x - 64 && x <= e.x + 64 && y >= e.y - 64 && y <= e.y + 32;
}

}  // namespace

// Only the low byte of the lock level is compared: 0x0103 asks for level 3.
bool heroSeesChest(const ChestEntry& e) { return s_hero.hasLockLevel(e.lockLevel & 0xff) != 0; }

// Leaves count alone: the caller lowers it, recounts or zeroes it. The map object has to go before
// its slot number is overwritten.
void cArcaList::freeEntry(ChestEntry& e) {
    if (e.mapObject != 0xffff) s_field.removeMapObject(e.mapObject);
    e.effects.clear();
    e.id = kNoChest;
    e.mapObject = 0xffff;
    e.fade = 0;
    e.durability = 100;
    e.flags = 0;
}

void cArcaList::attachMapObject(ChestEntry& e) {
    uint8_t r[kMapObjectRecordSize] = {};
    writeI32LE(r + 2, e.x - 64);
    writeI32LE(r + 6, e.y - 64);
    writeI32LE(r + 10, e.x + 64);
    writeI32LE(r + 14, e.y + 32);
    writeU16LE(r + 18, kMapObjectChest);
    // The name field runs from byte 26 to 57, so even a cut name stays clear of the id at 60.
    std::snprintf(reinterpret_cast<char*>(r + 26), 32, "arca %d", e.id);
    writeU16LE(r + 60, static_cast<uint16_t>(e.id));
    const int slot = s_field.addMapObject(r);
    // With the object table full the chest stays listed and drawn, but nothing can hover or click
    // it.
    e.mapObject = slot < 0 ? 0xffff : static_cast<uint16_t>(slot);
    if (slot < 0) writeLog("chest %d: the map-object table is full", e.id);
}

void cArcaList::recount() {
    count = 0;
    for (const ChestEntry& e : entries)
        if (e.id != kNoChest) ++count;
}

void cArcaList::add(uint16_t id, uint16_t x, uint16_t y, uint16_t lockLevel) {
    // An id of 0xffff is the free entry's mark: stored, it would be counted but never found.
    if (static_cast<int16_t>(id) == kNoChest) {
        writeLog("chest list: chest id 0xffff refused");
        return;
    }
    // A known id is replaced: the old entry is freed with its map object, and lowering count
    // balances the increment below.
    if (ChestEntry* old = find(id)) {
        freeEntry(*old);
        --count;
    }
    for (ChestEntry& e : entries) {
        if (e.id != kNoChest) continue;
        e.id = static_cast<int16_t>(id);
        e.x = x;
        e.y = y;
        e.lockLevel = lockLevel;
        e.flags = 0;
        e.fade = 0;
        e.durability = 100;
        if (!e.effects.count) e.effects.init(kChestEffectCount);
        attachMapObject(e);
        ++count;
        return;
    }
    writeLog("chest %u: the chest list is full", id);
}

// Record i goes into slot i. Without clearFirst, slots past the last record keep their chests:
// three records over five entries leave slots 3 and 4 as they were.
void cArcaList::replaceAll(const ChestRecord* records, int n, bool clearFirst) {
    if (clearFirst) clear();
    if (n > kChestCapacity) {
        writeLog("chest list: %d chests sent, %d kept", n, kChestCapacity);
        n = kChestCapacity;
    }
    for (int i = 0; i < n; ++i) {
        ChestEntry& e = entries[i];
        if (e.id != kNoChest) freeEntry(e);
        if (static_cast<int16_t>(records[i].id) == kNoChest) continue;  // the free mark
        e.id = static_cast<int16_t>(records[i].id);
        e.x = records[i].x;
        e.y = records[i].y;
        e.lockLevel = records[i].lockLevel;
        e.flags = 0;
        if (!e.effects.count) e.effects.init(kChestEffectCount);
        attachMapObject(e);
    }
    // The loop both frees and fills slots without tracking the total, so it is counted afresh.
    recount();
}

void cArcaList::remove(uint16_t id, bool fadeOut) {
    ChestEntry* e = find(id);
    if (!e) return;
    if (fadeOut) {
        // The entry stays in use, and counted, while it fades; updateChests frees it when the
        // counter reaches 0.
        e->fade = kChestFadeFrames;
        return;
    }
    freeEntry(*e);
    --count;
}

void cArcaList::clear() {
    for (ChestEntry& e : entries) {
        // The map reset clears the map-object table itself; only what is still ours goes.
        if (e.id != kNoChest) freeEntry(e);
        e.effects.clear();
    }
    count = 0;
    currentChest = 0xffff;
}

ChestEntry* cArcaList::find(uint16_t id) {
    // A chest id of 0xffff would read as a free entry.
    if (static_cast<int16_t>(id) == kNoChest) return nullptr;
    for (ChestEntry& e : entries)
        if (e.id == static_cast<int16_t>(id)) return &e;
    return nullptr;
}

// Visible means that the hero has the lock level, not that the chest is on screen. An unknown id
// gives 0.
int cArcaList::isVisible(uint16_t id) const {
    for (const ChestEntry& e : entries)
        if (e.id != kNoChest && e.id == static_cast<int16_t>(id)) return heroSeesChest(e) ? 1 : 0;
    return 0;
}

void cArcaList::markOpened(uint16_t id) {
    if (ChestEntry* e = find(id)) e->flags |= kChestOpened;
}

// Takes back the mark set by askUnlock, which ends the red tint in drawChest.
void cArcaList::clearLocked(uint16_t id) {
    if (ChestEntry* e = find(id)) e->flags &= ~kChestMarked;
}

void cArcaList::askOpen(uint16_t id) {
    // The question itself is given no chest id, so this field is what remembers the chest.
    currentChest = id;
    fieldQuestion(fieldText(1108), 1091);
}

void cArcaList::askUnlock(uint16_t id) {
    ChestEntry* e = find(id);
    if (!e) return;
    e->flags |= kChestMarked;
    currentChest = id;
    fieldQuestion(fieldText(1107), 1090);
}

void cArcaList::showChestHit(uint16_t id, uint16_t skillId, int64_t first, int64_t second, uint16_t durability) {
    if (ChestEntry* e = find(id)) showHitNumber(e->effects, e->durability, skillId, first, second, durability);
}

uint16_t showHitNumber(EffectIdList& effects, uint16_t& durability, uint16_t skillId, int64_t first, int64_t second,
                       uint16_t reported) {
    const SkillRecord* r = SkillRef{skillId, 0}.getRecord();
    const uint16_t sprite = r ? r->u16(kHitSpriteOffset) : kNoEffect;
    const int dx = randomInt(10) - 5, dy = randomInt(10) - 21;
    uint16_t effect = s_effectManager.spawnNumber(dx, dy, sprite, kNumberDamage, shownHitAmount(first),
                                                  shownHitAmount(second), 0, 0, 0xffff);
    // The list keeps the effect's id for drawing and clearing. If it cannot take the id, the
    // effect is removed at once, since nothing would hold it, and the caller gets kNoEffect.
    if (effect != kNoEffect && effects.add(effect) == kNoEffect) {
        s_effectManager.remove(effect);
        effect = kNoEffect;
    }
    playSkillHitSound(r);
    // The reported durability replaces the old value; the hit amounts are not subtracted from it.
    durability = reported;
    return effect;
}

void cArcaList::reportResult(uint16_t id, const char* name, uint16_t itemSlot) {
    ChestEntry* e = find(id);
    if (!e) return;
    e->flags &= ~kChestWaiting;
    fieldLog(fieldText(1121, "s", name), 0xffffff);
    // Every client shown this result logs it, but the item is spent only when the opener's name is
    // the hero's. An empty name never counts as a match, and the slot must hold an item.
    if (name[0] && std::strcmp(name, s_hero.m_name) == 0 && heroItemAt(itemSlot)) s_hero.spendFromSlot(itemSlot, 1);
}

void cArcaList::reportFailure(uint16_t id, const char* text) {
    ChestEntry* e = find(id);
    if (!e) return;
    e->flags &= ~kChestWaiting;
    fieldLog(fieldText(1142, "s", text), 0x00ffff);
}

int cArcaList::collect(DrawEntry* out, int capacity, const IntRect& view) const {
    int n = 0, seen = 0;
    // seen counts only chests the hero can see, so the early stop works when none is hidden;
    // otherwise the scan runs to the end of the table.
    for (int i = 0; i < kChestCapacity && seen < count && n < capacity; ++i) {
        const ChestEntry& e = entries[i];
        if (e.id == kNoChest || !heroSeesChest(e)) continue;
        ++seen;
        // The y coordinate is the sort key, and the second value carries the table index on top of
        // the chest base.
        if (isPointInRect(view, e.x, e.y)) out[n++] = {e.y, kSortChestBase + i};
    }
    return n;
}

void cArcaList::updateChests() {
    const uint32_t hovered = s_field.hoverObject;
    if (hovered < static_cast<uint32_t>(kMapObjectCapacity)) {
        const MapObject& o = s_field.mapObjects[hovered];
        ChestEntry* e = o.slot != kNoMapObject && o.kind == kMapObjectChest ? find(o.instance) : nullptr;
        // The hovered object comes from earlier picking, so the mouse is tested against the box
        // again.
        if (e && heroSeesChest(*e) && inChestBox(*e, s_worldMouseX, s_worldMouseY)) {
            const cACTOR* hero = s_pPlayerActor;
            // This step runs before the HUD bar and the panels take the frame's press, and the
            // hovered chest is what the world's picking left before a box, a window or the bar
            // came over it: the chest acts only where the world's own map-object click would.
            const bool worldHasMouse = !s_boxWasActive && !isAnyWindowOpen() && hoverOwnerAllows(kHoverMapObject);
            if (s_leftPressed) {
                // A press while the popup menu is up only closes it; opening the chest's menu
                // takes another press.
                if (s_hoverOwner == kHoverPopupMenu) {
                    s_popupMenu.Close();
                    releaseHoverOwner(kHoverPopupMenu);
                } else if (worldHasMouse && !e->fade && hero) {
                    // The squares need 64 bits: a distance of 50000 already gives 2,500,000,000,
                    // beyond a signed 32-bit value.
                    const int64_t dx = hero->m_iX - e->x, dy = hero->m_iY - e->y;
                    if (dx * dx + dy * dy < kChestMenuReachSq) {
                        // The chest's menu: its single entry 34 opens it.
                        openCaptionMenu(s_mousePos.x, s_mousePos.y, kChestMenuEntry, fieldText(kTextOpenEntry));
                        currentChest = static_cast<uint16_t>(e->id);
                    }
                }
            } else if (worldHasMouse && s_leftDown && hero &&
                       !inChestBox(*e, screenToWorldX(s_leftClickPos.x), screenToWorldY(s_leftClickPos.y))) {
                // Reached while the button is held after a press that began outside this chest's
                // box. The goal starts at the chest and is drawn back toward the hero.
                IntPoint p{e->x, e->y};
                moveTowardPoint(&p, hero->m_iX, hero->m_iY, kChestMenuStop);
                s_heroHooks.moveTo(p.x, p.y);
            }
        }
    }
    // Runs for every used entry, hovered or not and whether or not the hero can see it, so fades
    // always finish.
    for (ChestEntry& e : entries) {
        if (e.id == kNoChest) continue;
        if (e.effects.count) e.effects.update();
        if (e.fade && --e.fade == 0) {
            freeEntry(e);
            --count;
        }
    }
}

void cArcaList::drawChest(int index) {
    if (index < 0 || index >= kChestCapacity) return;
    ChestEntry& e = entries[index];
    if (e.id == kNoChest || !heroSeesChest(e)) return;
    // worldToScreenX/Y give the half-size place when the view is halved.
    const int x = worldToScreenX(e.x), y = worldToScreenY(e.y);
    cSPRITE& sprite = s_arcaSprite;
    static uint16_t palette[kPaletteEntries];
    // A marked chest is tinted red grey at 190; the hovered one pulses in brightness instead.
    int effect = PALFX_COPY, tint = 0;
    if (e.flags & kChestMarked) effect = PALFX_RED_GREY, tint = kMarkedChestTint;
    if (e.mapObject != 0xffff && s_field.hoverObject == e.mapObject && !e.fade) {
        // The brightness rises from 100 to 200 over 25 frames and falls back: t = 10 gives 140, t
        // = 25 gives 200 and t = 40 gives 140.
        const int t = s_frameCounter % 50;
        effect = PALFX_BRIGHTNESS, tint = 100 + (t < 25 ? t : 50 - t) * 4;
    }
    // All chests share one sprite, so the palette must be restored after drawing, or the next
    // chest would carry this one's tint.
    const bool recolour = tint && sprite.m_pOwnPalette;
    if (recolour) {
        s_paletteEffects[effect](sprite.m_pOwnPalette, palette, tint, 0);
        sprite.SetPalette(palette);
    }
    // Full strength is 32. A fading chest uses half its remaining frames, so 20 left gives level
    // 10, with the shadow at 5.
    const int level = e.fade ? e.fade / 2 : 32;
    const int frame = e.flags & kChestOpened ? 1 : 0;
    sprite.PutShadow(x, y, frame, s_imageScale, s_imageScale, level / 2);
    sprite.Put(x, y, frame, s_imageScale, s_imageScale, 10, level);
    if (recolour) sprite.RestorePalette();
    if (e.effects.count) e.effects.draw(x, y);
}
