// What item names and descriptions read of the hero: filled into s_itemNameHero at start-up.
#include "client/data/item_names_hero.h"
#include "client/field/map_list.h"
#include "client/hero/mini_pet.h"
#include "client/net/messages/item_messages.h"
#include "client/state/hero.h"
#include "client/state/login_session.h"

namespace {

int statOf(int which) {
    switch (which) {
        case 0: return s_hero.getStrength(0, 0);
        case 1: return s_hero.getAgility(0, 0);
        case 2: return s_hero.getHealth(0, 0);
        case 3: return s_hero.getWisdom(0, 0);
        case 4: return s_hero.getKnowledge(0, 0);
        case 5: return s_hero.getCharisma(0, 0);
        case 6: return s_hero.getLuck(0, 0);
        default: return 0;
    }
}

// Every hero answer a description reads, folded into one word.
uint32_t stateDigest() {
    uint32_t d = s_hero.computeRecordSum();  // level, experience, base stats, job, skills
    const auto mix = [&d](uint32_t v) { d = d * 31 + v; };
    mix(static_cast<uint32_t>(s_hero.getLevel(0)));
    mix(static_cast<uint32_t>(s_hero.m_levelAllowance));
    for (int which = 0; which < 7; ++which) mix(static_cast<uint32_t>(statOf(which)));
    for (const ItemInstance& item : s_hero.m_equip) mix(getItemChecksum(item));
    for (const ItemInstance& item : s_hero.m_bag) mix(getItemChecksum(item));
    for (const ItemInstance& item : s_hero.m_extraBag) mix(getItemChecksum(item));
    for (const uint16_t count : s_hero.m_useCooldowns) mix(count);
    for (const uint32_t place : s_hero.m_wayPoints) mix(place);
    mix(static_cast<uint32_t>(s_hero.countMiniPets()));
    mix(static_cast<uint32_t>(s_serverKind));
    return d;
}

}  // namespace

void installItemNameHeroServices() {
    ItemNameHeroServices& s = s_itemNameHero;
    s.level = [] { return s_hero.getLevel(0); };
    s.levelBonus = [] { return static_cast<int>(s_hero.m_levelAllowance); };
    s.stat = statOf;
    s.job = [] { return static_cast<int>(s_hero.m_job); };
    // The counters an item shows are the hero's use waiting times.
    s.counter = [](int index) { return index >= 0 && index < kUseCooldowns ? static_cast<int>(s_hero.m_useCooldowns[index]) : 0; };
    s.equippedCopies = [](const ItemInstance& item) { return s_hero.countEquippedCopies(&item); };
    s.miniPetCount = [] { return s_hero.countMiniPets(); };
    // The set colours ask the stats' own questions, so a description never counts a member
    // the bonuses leave out.
    s.wearsSetMember = [](int setNumber, int member) { return s_hero.findEquippedSetPiece(setNumber, member) ? 1 : 0; };
    s.hasSetMember = [](int setNumber, int member) { return s_hero.findSetPieceInInventory(setNumber, member) ? 1 : 0; };
    s.waypoint = [](int index, uint32_t* word) {
        if (index < 0 || index >= CHero::kWayPoints || !s_hero.m_wayPoints[index]) return 0;
        *word = s_hero.m_wayPoints[index];
        return 1;
    };
    s.mapName = [](int map) -> const char* {
        const char* name = getMapName(map);
        return name && *name ? name : nullptr;
    };
    s.serverKind = [] { return s_serverKind; };
    // The hero keeps no creature records by serial (no message fills any), so the item's own
    // bytes describe the creature.
    s.creatureRecord = nullptr;
    s.creatureKindName = [](int kind) { return miniPetKindName(kind); };
    s.creatureSkillWords = [](const ItemInstance& item, uint16_t words[11]) {
        MiniPetRecord pet{};
        pet.decodeFromItem(item);
        for (int i = 0; i < 11; ++i) words[i] = pet.skillWord(i);
        return 1;
    };
    s.stateDigest = stateDigest;
    s.askVariantName = [](uint16_t nameNumber) {
        if (s_itemServices.askItemName) s_itemServices.askItemName(nameNumber);
    };
}
