#pragma once
// The hero's actions the field starts: the world's clicks and picking walk the hero, give
// it a target and ask it the lock and trap questions, but the hero's behaviour sits a floor
// above the field (client/hero), which fills these entries at start-up (installHeroHooks).
// Each acts on s_hero. An entry left as it starts means no hero is there: it does nothing
// and answers 0.
#include <cstdint>

class cACTOR;
struct ItemInstance;
struct MapObject;
struct SkillRef;

struct HeroHooks {
    // Movement requests: CHero::moveTo, stopMove, finishMove, updateMouseMove.
    int (*moveTo)(int x, int y) = [](int, int) { return 0; };
    void (*stopMove)(int value) = [](int) {};
    void (*finishMove)() = [] {};
    int (*updateMouseMove)(int blocked, int clicked) = [](int, int) { return 0; };
    // Actions on actors, map objects and traps: CHero::setPendingTarget, actOnTarget,
    // useSkillAtPoint, approachMapObject, pickUpGroundItem, useFieldMarker.
    void (*setPendingTarget)(int actor, int slot, int value) = [](int, int, int) {};
    int (*actOnTarget)(int holdCount) = [](int) { return 0; };
    int (*useSkillAtPoint)(int x, int y, int slot) = [](int, int, int) { return 0; };
    int (*approachMapObject)() = [] { return 0; };
    int (*pickUpGroundItem)() = [] { return 0; };
    int (*useFieldMarker)() = [] { return 0; };
    // The lock and trap questions: CHero::canUnlockDoor, canOpenTrappedDoor, canDisarmTrap.
    int (*canUnlockDoor)(const MapObject& object) = [](const MapObject&) { return 0; };
    int (*canOpenTrappedDoor)(const MapObject& object) = [](const MapObject&) { return 0; };
    int (*canDisarmTrap)(const MapObject& object) = [](const MapObject&) { return 0; };
    // The hero's state kept in step with its actor: CHero::update once per world update,
    // CHero::refreshJobState after a look change, CHero::clearDependentState at its death.
    void (*updateEachFrame)() = [] {};
    void (*refreshJobState)(int job) = [](int) {};
    void (*clearDependentState)() = [] {};
    // The server's item-driven changes and the rebirth (unit events 183, 184, 211):
    // CHero::onBaseStatSet, onSkillLevelSet, rebirth.
    void (*onBaseStatSet)(int itemSlot, int statIndex, int value, uint16_t freePoints) = [](int, int, int, uint16_t) {};
    void (*onSkillLevelSet)(int itemSlot, int skillSlot, int level, uint32_t skillPoints) = [](int, int, int, uint32_t) {};
    void (*rebirth)(int keepLevel) = [](int) {};
    // A timed recompute the server sets (unit event 110): CHero::setRecomputeTimer (value,
    // seconds) stores both and counts the stats again.
    void (*setRecomputeTimer)(int value, int seconds) = [](int, int) {};
    // The hero's heals: CHero::queueHeal (added to the pending heal) and CHero::applyHeal (a
    // skill's heal, at once or pending by the skill).
    int (*queueHeal)(int amount) = [](int) { return 0; };
    int (*applyHeal)(uint16_t skillId, int amount) = [](uint16_t, int) { return 0; };
    // The MP a landed hit of the hero's own skill gives back (CHero::addMP, hundredths).
    void (*addMp)(int amount) = [](int) {};
    // A mini-pet's voice (CHero::playMiniPetSound): event type, pet 0..15, always.
    int (*playMiniPetSound)(int eventType, int pet, int always) = [](int, int, int) { return 0; };
    // Items a skill use of the hero's actor takes (CHero::consumeSkillItems), and the look
    // of the hero's actor refreshed from its equipment (CHero::updateWeaponLook).
    void (*consumeSkillItems)(const SkillRef& skill) = [](const SkillRef&) {};
    void (*updateWeaponLook)() = [] {};
    // The mini-pets the server changes (unit events 212 and 171): a pet's stat gift
    // (CHero::raiseStatByPet, stat 0..5) and two records swapping places (CHero::swapMiniPets).
    void (*raiseStatByPet)(int stat) = [](int) {};
    void (*swapMiniPets)(int a, int b) = [](int, int) {};
    // Unit event 69: the first kind-228 item of the bag or extra bag becomes the wrapper,
    // keeping the content it holds now (CHero::findItemOfKind228, ItemInstance::setWrapped);
    // 1 when there was one.
    int (*wrapKind228Item)() = [] { return 0; };
    // The unit events that convert the hero's items (32, 33, 75, 77, 182) with their five
    // values; 1 when the event is one of them.
    int (*itemUnitEvent)(int subCode, const uint32_t* values) = [](int, const uint32_t*) { return 0; };
    // The server allowed the waiting message item (unit event 215): the typing line opens for
    // the item in `slot` (CHero::openItemMessageInput); 1 when it did.
    int (*openItemMessageInput)(int slot) = [](int) { return 0; };
    // An item the field makes for the hero taken into the bag (CHero::receiveItem); 1 when
    // something of it was taken.
    int (*receiveItem)(ItemInstance& item) = [](ItemInstance&) { return 0; };
    // The hero's items repaired after the server changed them, the records whose template
    // the server drops emptied too (CHero::validateItems (1), unit event 53).
    void (*validateItems)() = [] {};
    // How far the skill in the hero's skill slot reaches now, with the weapon worn and the
    // passive bonuses (CHero::getSlotSkillRange); 0 for an empty or undefined slot.
    int (*slotSkillRange)(int slot) = [](int) { return 0; };
    // The glow code of the hero's weapon-side item (CHero::weaponAuraClass); with no hero it
    // answers 0xffff, no glow, since 0 is a glow of its own.
    uint16_t (*weaponAuraClass)() = [] { return uint16_t{0xffff}; };
    // What the hero's insight title tells of a creature for its name plate
    // (CHero::getInsight): its level, its class and its value, each -1 when not known.
    void (*insight)(const cACTOR& actor, int* level, int* cls, int* value) = [](const cACTOR&, int* level, int* cls,
                                                                                int* value) {
        *level = *cls = *value = -1;
    };
    // The quest mark over a named NPC (npcQuestMarkAction): the action of the quest-mark set
    // that the first of the hero's four quest tests to hold gives, -1 none.
    int (*npcQuestMark)(const cACTOR& npc) = [](const cACTOR&) { return -1; };
    // The MP the hero's own cast costs (CHero::spendMP, hundredths).
    void (*spendMp)(int cost) = [](int) {};
};

extern HeroHooks s_heroHooks;
// Tests: every entry back to "no hero".
void resetHeroHooks();
