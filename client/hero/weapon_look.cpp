// The hero's actor shows what the hero wears: the weapon-side item, the shield of the jobs
// that carry one, the armour and its extra look, the weapon's aura and the shown mini-pets.
// Every change of the worn weapon, shield or armour ends here.
#include <algorithm>
#include <cstdint>

#include "client/field/actor.h"
#include "client/field/actor_off_hand.h"
#include "client/hero/hero.h"
#include "client/hero/item_use_results.h"
#include "client/hero/mini_pet.h"

namespace {

constexpr int kShieldIndex = 1;
constexpr int kArmourIndex = 2;
constexpr int kAltWeaponIndex = 17;
constexpr uint32_t kWeaponWaitBit = 0x2;     // m_pendingFlags: index 0 waits for the server
constexpr uint32_t kAltWeaponWaitBit = 0x4;  // index 17
constexpr uint16_t kLinkedKind = 232;
constexpr uint16_t kLinkedAura = 200;
constexpr uint16_t kNoAura = 0xffff;
constexpr uint16_t kNoPetKind = 24;
constexpr int kSkillUsesWeaponItemAt = 208;  // bit 7: the skill uses up the weapon-side item
constexpr int kSkillAmmoWordAt = 1306;       // bit 2: the skill takes off-hand ammunition

uint16_t templateNumber(const ItemTemplate* t) {
    return t ? static_cast<uint16_t>(t - itemTemplateTable()) : 0xffff;
}

int isOwnKindLinked(const ItemInstance& item) {
    const ItemTemplate* own = getItemTemplate(item, 0);
    return own && own->kind() == kLinkedKind;
}

uint16_t shownPetKind(const CHero& hero, uint16_t active) {
    const MiniPetRecord* pet = active < kHeroMiniPetRecords ? hero.getMiniPet(active) : nullptr;
    return pet && pet->level() != 0 ? static_cast<uint16_t>(pet->kind()) : kNoPetKind;
}

// Of several aura classes the one with the largest remainder modulo 3 wins, the earlier on
// a tie.
uint16_t strongestAura(const uint16_t* classes, int n) {
    if (n == 0) return kNoAura;
    uint16_t best = classes[0];
    for (int i = 1; i < n; ++i)
        if (classes[i] % 3 > best % 3) best = classes[i];
    return best;
}

}  // namespace

ItemInstance* CHero::weaponSideItem() {
    const int index = weaponIndexOfJob(m_job);
    if (m_pendingFlags & (index == kAltWeaponIndex ? kAltWeaponWaitBit : kWeaponWaitBit)) return nullptr;
    ItemInstance& item = m_equip[index];
    return item.templateIndex() == kNoItem ? nullptr : &item;
}

uint16_t CHero::weaponAuraClass() {
    const ItemInstance* weapon = weaponSideItem();
    const ItemTemplate* t = weapon ? getItemTemplate(*weapon, 1) : nullptr;
    if (!t) return kNoAura;
    if (isOwnKindLinked(*weapon)) return kLinkedAura;
    uint16_t classes[4];
    int n = 0;
    if (t->b[kTplAuraClass]) classes[n++] = t->b[kTplAuraClass];
    for (int i = 0; i < 3; ++i) {
        const uint16_t option = weapon->prefix(i);
        if (option == 0xffff) break;
        const ItemOptionRecord* r = getItemOptionRecord(option);
        if (r && r->b[kOptionAuraClass] != 255) classes[n++] = r->b[kOptionAuraClass];
    }
    return strongestAura(classes, n);
}

void CHero::updateWeaponLook() {
    cACTOR* actor = s_pPlayerActor;
    if (!actor) return;
    // Equipment index N shows in look slot N, as the actor's own fill and its appearance
    // check read them: the weapon side in slot 0, the shield in 1, the armour in 2.
    const ItemInstance* weapon = weaponSideItem();
    actor->m_wLookItem0 = weapon ? templateNumber(getItemTemplate(*weapon, 1)) : 0xffff;
    actor->m_wLookItem1 = actor->m_wLookSpare = 0xffff;
    const ItemInstance& shield = m_equip[kShieldIndex];
    const ItemTemplate* shieldTemplate = shield.templateIndex() == kNoItem ? nullptr : getItemTemplate(shield, 1);
    if (showsOffHand(m_job, shieldTemplate))
        actor->m_wLookItem1 = shield.templateIndex();
    const ItemInstance& armour = m_equip[kArmourIndex];
    const bool hasArmour = armour.templateIndex() != kNoItem;
    actor->m_wLookItem2 = hasArmour ? armour.templateIndex() : 0xffff;
    actor->m_wLookGrade = 0xffff;
    actor->computeMotion();
    // The actor's one glow word is the effect code of look slot 0's item, which the actor's
    // own fill from the hero also sets to the weapon's aura: a refresh that wrote anything
    // else there would lose the glow at the first recompute. The armour's extra look has no
    // word of its own in the actor, and nothing draws it.
    actor->m_wLookEffect = weaponAuraClass();
    actor->m_wDisplayGrade = m_privilege;
    actor->validateAppearance();
    actor->setMiniPets(shownPetKind(*this, m_activePet), shownPetKind(*this, m_activePet2));
}

void CHero::consumeSkillItems(const SkillRef& skill) {
    const SkillRecord* record = skill.getRecord();
    if (!record) return;
    if (record->b[kSkillUsesWeaponItemAt] & 0x80) {
        if (ItemInstance* item = weaponSideItem()) {
            if (!isNonStackable(*item) && !isOwnKindLinked(*item)) item->reduceCount(1, 0);
            if (item->count() == 0) updateWeaponLook();
        }
    }
    if (record->u16(kSkillAmmoWordAt) & 0x4) {
        const int n = std::max(skill.getCappedValue(1), 1);
        ItemInstance& ammo = m_equip[kShieldIndex];
        const bool archer = m_job == 9 || m_job == 12 || m_job == 22 || m_job == 23;
        if (archer && ammo.templateIndex() != kNoItem && !isNonStackable(ammo)) ammo.reduceCount(n, 0);
    }
}
