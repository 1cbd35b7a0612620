/*
 * Finds a sprite by adding an offset to the effect number that a header slot gives.
 */
#include "client/field/field_list_sprites.h"

#include "client/data/sprite_registry.h"
#include "client/field/combat_effects.h"
#include "client/field/effect_manager.h"

cANM_BASE* fieldListSprite(int slot, int offset) {
    const int first = combatHeaderEffect(slot);
    // Tested before the addition, which would hide the kNoEffect value.
    if (first == kNoEffect) return nullptr;
    return s_effectSpriteTable.getSprite(first + offset);
}
