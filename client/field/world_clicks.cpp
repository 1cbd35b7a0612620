// What a press of a mouse button does in the world: act on an actor, pick up a ground item,
// open or use a map object, use a placed trap. Each part acts only while the mouse owner
// word is free or its own, takes it while it acts and gives it back when the button goes up.
#include <cstdint>

#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/chest_list.h"
#include "client/field/field_map.h"
#include "client/field/ground_item_hooks.h"
#include "client/field/hero_hooks.h"
#include "client/field/hover_state.h"
#include "client/field/map_object_hover.h"
#include "client/field/open_panel.h"
#include "client/field/trap_list.h"
#include "client/field/view_globals.h"
#include "client/data/skill_table.h"
#include "client/state/game_mode_state.h"
#include "client/state/ground_items.h"
#include "client/state/hero.h"
#include "client/state/world_input.h"
#include "engine/display/input_device.h"

namespace {

constexpr int kAbilityLeft = 0, kAbilityRight = 2, kAbilitySupport = 3;
constexpr int kPrivilegeAttackOwnSide = 3;
constexpr uint8_t kSkillGroundFlag = 0x10;
constexpr int kSkillTargetFlagsAt = 64;
constexpr uint16_t kDoorHidden = 0x80;
constexpr uint16_t kDoorNeedsKey = 0x100;

const MapObject* liveMapObject(uint32_t slot) {
    if (slot >= static_cast<uint32_t>(kMapObjectCapacity) || s_field.mapObjects[slot].slot == kNoMapObject)
        return nullptr;
    return &s_field.mapObjects[slot];
}

void stopHeroWalk() {
    if (s_hero.m_moveFlag) s_heroHooks.stopMove(1);
}

// A right-click ability used on the ground rather than on an actor.
bool isGroundAbility(int slot) {
    if (slot >= kHeroSkillSlots) return true;
    const SkillRecord* r = s_hero.m_skills[slot].getRecord();
    return r && (r->b[kSkillTargetFlagsAt] & kSkillGroundFlag);
}

// Whether the object the picking found stays hovered.
bool keepsHover(const MapObject& o, int screenX, int screenY) {
    if (o.kind == kMapObjectDoor) {
        if (!hitDoorImages(o, screenX, screenY) || (o.state & kDoorHidden)) return false;
        return !((o.state & kObjectStateUnlockB) && !(o.state & kDoorNeedsKey) && !o.hasKeyItem());
    }
    if (o.kind == kMapObjectEventArea) return hitEventAreaImage(o, screenX, screenY);
    return true;
}

}  // namespace

void cActorManager::handleWorldClicks() {
    if (s_boxWasActive || !s_pPlayerActor) return;
    clickActor();

    if (hoverOwnerAllows(kHoverGroundItem)) {
        const uint16_t keptObject = s_hoveredMapObject;
        s_hoveredMapObject = 0xffff;
        if (s_groundItemHooks.pick) s_groundItemHooks.pick(s_worldMouseX, s_worldMouseY, isMouseInBox(m_inputBox));
        if (s_hoveredGroundItem == 0xffff) s_hoveredMapObject = keptObject;
        if (s_leftDown) {
            if (s_heroHooks.pickUpGroundItem()) s_hoverOwner = kHoverGroundItem;
        } else {
            // The press is over: the item it chose is let go, and a walk toward it ends.
            if (s_groundItems.selected != kNoGroundItem) {
                s_groundItems.selected = kNoGroundItem;
                stopHeroWalk();
            }
            releaseHoverOwner(kHoverGroundItem);
        }
    }

    clickMapObject();

    TrapInstanceList& traps = s_trapInstances;
    s_hoveredTrap = 0xffff;
    traps.hovered = 0xffff;
    if (hoverOwnerAllows(kHoverTrap)) {
        if (isCtrlHeld()) {
            traps.clicked = 0xffff;
            s_hoveredActor = s_hoveredGroundItem = s_hoveredMapObject = 0xffff;
            return;
        }
        if (traps.clicked != 0xffff && traps.getEntry(traps.clicked) && s_leftDown) {
            traps.hovered = traps.clicked;
        } else if (isMouseInBox(m_inputBox)) {
            const int id = traps.pickTrap(s_worldMouseX, s_worldMouseY);
            const TrapInstance* t = id == 0xffff ? nullptr : &traps.slots[id];
            if (t && t->side() != (s_hero.m_side & 7)) traps.hovered = id;
        }
        s_hoveredTrap = static_cast<uint16_t>(traps.hovered);
        if (s_leftDown) {
            if (s_heroHooks.useFieldMarker()) s_hoverOwner = kHoverTrap;
        } else {
            if (traps.clicked != 0xffff) {
                traps.clicked = 0xffff;
                stopHeroWalk();
            }
            releaseHoverOwner(kHoverTrap);
        }
    }

    if (isCtrlHeld()) {
        s_groundItems.selected = kNoGroundItem;
        s_hoveredActor = s_hoveredGroundItem = s_hoveredMapObject = 0xffff;
    }
}

int cActorManager::clickActor() {
    cACTOR* player = s_pPlayerActor;
    if (!player) return 0;
    if (player->isDead()) {
        releaseHoverOwner(kHoverActorAction);
        return 0;
    }
    // The actor record keeps no input lock of its own; Shift and the mouse owner stop the
    // actor clicks.
    if (!hoverOwnerAllows(kHoverActorAction) || isLeftShiftHeld()) return 0;

    if (const MapObject* o = liveMapObject(s_hoveredMapObject)) {
        if (o->kind == kMapObjectDoor && (s_heroHooks.canOpenTrappedDoor(*o) || s_heroHooks.canUnlockDoor(*o))) return 0;
        if (o->kind == kMapObjectChest) {
            const ChestEntry* chest = s_arcaList.find(o->instance);
            if (chest && !(chest->flags & kChestOpened)) return 1;
        }
    }

    CHero& hero = s_hero;
    if (!s_leftDown && !s_rightDown) {
        hero.m_holdCount = 0;
        if (hero.m_pendingTargetActor != 0xffff) {
            stopHeroWalk();
            hero.m_pendingSkillSlot = hero.m_pendingTargetActor = 0xffff;
        }
        releaseHoverOwner(kHoverActorAction);
        return 0;
    }
    if (hero.m_pendingTargetActor != 0xffff) {
        s_heroHooks.actOnTarget(hero.m_holdCount);
        ++hero.m_holdCount;
        s_hoverOwner = kHoverActorAction;
        return 1;
    }

    if (s_leftPressed) {
        const cACTOR* target = s_hoveredActor == 0xffff ? nullptr : getLiveActor(s_hoveredActor);
        if (target) {
            // One's own side (or oneself) is attacked only when the skill's target rule would
            // take it too.
            const bool allowed = target->isOpenToOwnSideAttack() != 0;
            const bool refused = (target == player && !allowed) ||
                                 (hero.m_privilege < kPrivilegeAttackOwnSide && target->m_wSide == hero.m_side && !allowed);
            if (!refused) {
                s_heroHooks.setPendingTarget(target->m_wId, hero.m_abilities[kAbilityLeft], 0);
                s_hoverOwner = kHoverActorAction;
                return 1;
            }
        }
    } else if (s_rightPressed && !isPointInPanel(s_mousePos.x, s_mousePos.y)) {
        // With no actor under the pointer, the HUD's party gauge under it names the target.
        uint16_t aimed = s_hoveredActor;
        if (aimed == 0xffff && s_panelHooks.partyHoveredActor) aimed = s_panelHooks.partyHoveredActor();
        const cACTOR* target = aimed == 0xffff ? nullptr : getLiveActor(aimed);
        const int right = hero.m_abilities[kAbilityRight];
        if (!target) {
            // Not at the ground hidden under the minimap.
            if (isMouseInBox(m_inputBox)) s_heroHooks.useSkillAtPoint(s_worldMouseX, s_worldMouseY, right);
        } else if (target->m_wSide == hero.m_side) {
            const int support = hero.m_abilities[kAbilitySupport];
            if (support != 0xffff) {
                s_heroHooks.setPendingTarget(target->m_wId, support, 0);
                s_hoverOwner = kHoverActorAction;
                return 1;
            }
        } else if (isGroundAbility(right)) {
            s_heroHooks.useSkillAtPoint(s_worldMouseX, s_worldMouseY, right);
        } else if (right != 0xffff && s_hoveredActor != 0xffff) {
            // A party member of another side named only by the party window is no target for
            // the attack ability: the actor must be under the mouse.
            s_heroHooks.setPendingTarget(s_hoveredActor, right, 0);
            s_hoverOwner = kHoverActorAction;
            return 1;
        }
    }
    releaseHoverOwner(kHoverActorAction);
    return 0;
}

int cActorManager::clickMapObject() {
    cFIELD& f = s_field;
    f.refreshDoorObjects();
    if (!hoverOwnerAllows(kHoverMapObject)) return 0;

    s_hoveredMapObject = static_cast<uint16_t>(f.hoverLock);
    const cACTOR* hovered = s_hoveredActor == 0xffff ? nullptr : getLiveActor(s_hoveredActor);
    // Ctrl, or an actor of the hero's own side under the mouse, lets the map objects be
    // picked through it: the hero has no state that would forbid it.
    const bool pick = !isAnythingHovered() || isCtrlHeld() || (hovered && hovered->m_wSide == s_hero.m_side);
    if (pick) {
        const bool inBox = isMouseInBox(m_inputBox) != 0;
        for (int pass = 0; pass < 2; ++pass) {
            const uint32_t slot = f.findMapObjectAt(s_worldMouseX, s_worldMouseY, inBox, pass == 1);
            const MapObject* o = liveMapObject(slot);
            if (!o) break;
            // A chest is picked only while the list holds it and the hero sees it.
            const bool refused = (o->kind == kMapObjectSpecialArea && !s_heroHooks.canDisarmTrap(*o)) ||
                                 (o->kind == kMapObjectChest && !s_arcaList.isVisible(o->instance));
            if (refused) {
                f.hoverObject = f.hoverLock = kNoMapObject;
                s_hoveredMapObject = 0xffff;
                continue;
            }
            if (keepsHover(*o, s_mousePos.x, s_mousePos.y)) {
                s_hoveredMapObject = static_cast<uint16_t>(slot);
            } else {
                f.hoverObject = f.hoverLock = kNoMapObject;
                s_hoveredMapObject = 0xffff;
            }
            break;
        }
    }

    updateDoorHover();
    updateEventAreaHover();
    // The press that opened the door's menu is the menu's: the door is used through its
    // entry, not by the same press as well.
    if (s_hoverOwner == kHoverPopupMenu) return 0;

    if (s_hoveredMapObject != 0xffff) {
        if (s_leftPressed && f.hoverLock == kNoMapObject) {
            f.hoverLock = s_hoveredMapObject;
            s_hoverOwner = kHoverMapObject;
        }
        if (s_leftDown && f.hoverLock != kNoMapObject && s_heroHooks.approachMapObject()) {
            s_hoverOwner = kHoverMapObject;
            return 1;
        }
    }
    if (!s_leftDown && f.hoverLock != kNoMapObject) {
        stopHeroWalk();
        f.hoverObject = f.hoverLock = kNoMapObject;
        s_hoveredMapObject = 0xffff;
        f.findMapObjectAt(s_worldMouseX, s_worldMouseY, isMouseInBox(m_inputBox) != 0, false);
    }
    releaseHoverOwner(kHoverMapObject);
    return 0;
}
