/*
 * Fills the shared hook table s_heroHooks, through which other code reaches the one global hero,
 * s_hero. The lambdas capture nothing and go to s_hero at the moment of the call, so the table
 * holds no hero state of its own. Most entries forward their arguments unchanged; a few narrow a
 * type, fix an argument or do a small job in place. installHeroHooks has to run before anything
 * relies on these hooks.
 */
#include "client/field/hero_hooks.h"

#include <cstdint>
#include <cstring>

#include "client/data/item_model.h"
#include "client/hero/hero.h"
#include "client/hero/item_conversions.h"
#include "client/hero/quest_slots.h"

namespace {
// What a wrapper wraps: the 16 bytes from offset 10 that ItemInstance::setWrapped copies.
constexpr int kWrappedContentAt = 10;
// Bytes 10 to 25 of the record, a range that isSameStack also compares.
constexpr int kWrappedContentSize = 16;
}  // namespace

void installHeroHooks() {
    HeroHooks& h = s_heroHooks;
    h.moveTo = [](int x, int y) { return s_hero.moveTo(x, y); };
    h.stopMove = [](int value) { s_hero.stopMove(value); };
    h.finishMove = [] { s_hero.finishMove(); };
    h.updateMouseMove = [](int blocked, int clicked) { return s_hero.updateMouseMove(blocked, clicked); };
    h.setPendingTarget = [](int actor, int slot, int value) { s_hero.setPendingTarget(actor, slot, value); };
    h.actOnTarget = [](int holdCount) { return s_hero.actOnTarget(holdCount); };
    h.useSkillAtPoint = [](int x, int y, int slot) { return s_hero.useSkillAtPoint(x, y, slot); };
    h.approachMapObject = [] { return s_hero.approachMapObject(); };
    h.pickUpGroundItem = [] { return s_hero.pickUpGroundItem(); };
    h.useFieldMarker = [] { return s_hero.useFieldMarker(); };
    h.canUnlockDoor = [](const MapObject& o) { return s_hero.canUnlockDoor(o); };
    h.canOpenTrappedDoor = [](const MapObject& o) { return s_hero.canOpenTrappedDoor(o); };
    h.canDisarmTrap = [](const MapObject& o) { return s_hero.canDisarmTrap(o); };
    h.updateEachFrame = [] { s_hero.update(); };
    // The cast keeps the low 16 bits: a job of 65536 would arrive as 0.
    h.refreshJobState = [](int job) { s_hero.refreshJobState(static_cast<uint16_t>(job)); };
    h.clearDependentState = [] { s_hero.clearDependentState(); };
    h.onBaseStatSet = [](int item, int stat, int value, uint16_t points) { s_hero.onBaseStatSet(item, stat, value, points); };
    h.onSkillLevelSet = [](int item, int slot, int level, uint32_t points) { s_hero.onSkillLevelSet(item, slot, level, points); };
    h.rebirth = [](int keepLevel) { s_hero.rebirth(keepLevel); };
    h.setRecomputeTimer = [](int value, int seconds) { s_hero.setRecomputeTimer(value, seconds); };
    h.queueHeal = [](int amount) { return s_hero.queueHeal(amount); };
    h.applyHeal = [](uint16_t skillId, int amount) { return s_hero.applyHeal(skillId, amount); };
    h.addMp = [](int amount) { s_hero.addMP(amount); };
    h.playMiniPetSound = [](int type, int pet, int always) { return s_hero.playMiniPetSound(type, pet, always); };
    h.consumeSkillItems = [](const SkillRef& skill) { s_hero.consumeSkillItems(skill); };
    h.updateWeaponLook = [] { s_hero.updateWeaponLook(); };
    h.raiseStatByPet = [](int stat) { s_hero.raiseStatByPet(stat); };
    h.swapMiniPets = [](int a, int b) { s_hero.swapMiniPets(a, b); };
    // Answers 1 when an item was found and wrapped, 0 when the hero has none.
    h.wrapKind228Item = [] {
        ItemInstance* item = s_hero.findItemOfKind228();
        if (!item) return 0;
        uint8_t kept[kWrappedContentSize];
        // Copied out first, so that setWrapped reads from a separate buffer and not from the
        // record it is changing.
        std::memcpy(kept, item->b + kWrappedContentAt, sizeof kept);
        item->setWrapped(kept);
        return 1;
    };
    h.itemUnitEvent = runItemUnitEvent;
    h.openItemMessageInput = [](int slot) { return s_hero.openItemMessageInput(slot); };
    // The caller's item is used up as it is placed. With no free slot, a stack of 10 of which 4
    // merged still answers 1, and the other 6 stay in the item.
    h.receiveItem = [](ItemInstance& item) { return s_hero.receiveItem(item); };
    // The 1 also clears items whose template carries the drop flag, worn ones included;
    // receiveItem and getInventoryChecksum pass 0 and keep them.
    h.validateItems = [] { s_hero.validateItems(1); };
    // Tested before the cast, which would turn slot -1 into 65535.
    h.slotSkillRange = [](int slot) { return slot < 0 ? 0 : s_hero.getSlotSkillRange(static_cast<uint16_t>(slot)); };
    h.weaponAuraClass = [] { return s_hero.weaponAuraClass(); };
    h.insight = [](const cACTOR& actor, int* level, int* cls, int* value) { s_hero.getInsight(actor, level, cls, value); };
    h.spendMp = [](int cost) { s_hero.spendMP(cost); };
    h.npcQuestMark = npcQuestMarkAction;
}
