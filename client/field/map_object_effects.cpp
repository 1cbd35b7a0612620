#include "client/field/map_object_effects.h"

#include "client/data/skill_table.h"
#include "client/field/chest_list.h"
#include "client/field/effect_manager.h"
#include "client/field/field_map.h"
#include "client/field/iso_geometry.h"
#include "engine/core/text_log.h"

namespace {

IntPoint boxCentre(const MapObject& o) { return {(o.left + o.right) / 2, (o.top + o.bottom) / 2}; }

}  // namespace

uint16_t showMapObjectHit(int slot, const SkillRef& skill, const HitEntry& entry, int durability) {
    if (slot < 0 || slot >= kMapObjectCapacity) {
        writeLog("map object hit: object %d is outside the table", slot);
        return kNoEffect;
    }
    // An object the server removed before the swing landed shows nothing.
    if (s_field.mapObjects[slot].slot == kNoMapObject) return kNoEffect;
    MapObject& o = s_field.mapObjects[slot];
    // A hit before the object had a list (only door objects get one with the map) gives it one.
    if (o.effects.count == 0) o.effects.init(kMapObjectEffectCount);
    return showHitNumber(o.effects, o.durability, skill.id, entry.damage, entry.second,
                         static_cast<uint16_t>(durability));
}

void updateMapObjectEffects() {
    for (MapObject& o : s_field.mapObjects)
        if (o.effects.count) o.effects.update();
}

void drawMapObjectEffects() {
    for (const MapObject& o : s_field.mapObjects) {
        if (!o.effects.count) continue;
        const IntPoint c = boxCentre(o);
        o.effects.draw(worldToScreenX(c.x), worldToScreenY(c.y));
    }
}

void clearMapObjectEffects() {
    for (MapObject& o : s_field.mapObjects) o.effects.clear();
}
