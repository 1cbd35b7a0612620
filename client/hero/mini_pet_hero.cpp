// The hero's mini-pets: their bonuses in the recompute, the pet set, swaps, skill resets,
// stat gifts and sounds.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "client/data/item_model.h"
#include "client/data/pet_skills.h"
#include "client/data/text_table.h"
#include "client/hero/item_use.h"
#include "client/hero/mini_pet.h"
#include "client/state/config_record.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "engine/core/datetime.h"
#include "engine/core/random.h"
#include "engine/core/text_log.h"
#include "engine/sound/sound_fx.h"

namespace {

constexpr int kPetStatGiftText = 2060;
// Indexed by stat 0..5, the order of the four-bit counters in m_statUpgrades. The pet tooltip has
// its own copy of this table, which must stay the same.
constexpr int kStatNameTexts[6] = {71, 73, 75, 72, 76, 74};

int16_t addClamped(int16_t v, int64_t gain) {
    // The sum is made in 64 bits and then held to the int16 range, so 32760 + 100 ends at 32767
    // instead of wrapping to a negative value.
    return static_cast<int16_t>(std::clamp<int64_t>(v + gain, INT16_MIN, INT16_MAX));
}

// A pet of a kind past the 24 the client knows gives nothing; the server is told of it in
// the log only.
int isKnownKind(const MiniPetRecord& pet, int n) {
    // The kind field is five bits wide, so a record can carry 24..31.
    if (pet.kind() < kMiniPetKinds) return 1;
    writeLog("mini-pet %d: kind %d is past the %d pet kinds, refused", n, pet.kind(), kMiniPetKinds);
    return 0;
}

int matchesSetSlot(int required, const MiniPetRecord& pet) {
    // A slot value of -1 takes any pet. Below 100 it names one exact kind, and from 100 on an
    // element: 102 accepts kinds 2, 8, 14 and 20.
    if (required == -1) return 1;
    if (pet.kind() >= kMiniPetKinds) return 0;
    if (required < 100) return required == pet.kind();
    return required == 100 + pet.kind() % kMiniPetElements;
}

}  // namespace

MiniPetRecord* CHero::getMiniPet(int n) {
    // The pointer goes straight into m_miniPets: writing through it changes the hero, and after
    // swapMiniPets it shows another pet. Any index out of range, kNoMiniPet included, gives null.
    return n >= 0 && n < kHeroMiniPetRecords ? reinterpret_cast<MiniPetRecord*>(m_miniPets[n]) : nullptr;
}

const MiniPetRecord* CHero::getMiniPet(int n) const {
    return n >= 0 && n < kHeroMiniPetRecords ? reinterpret_cast<const MiniPetRecord*>(m_miniPets[n]) : nullptr;
}

int CHero::countMiniPets() const {
    int count = 0;
    for (int n = 0; n < kHeroMiniPetRecords; ++n) count += getMiniPet(n)->isUsed();
    return count;
}

int CHero::firstMiniPet() const {
    for (int n = 0; n < kHeroMiniPetRecords; ++n)
        if (getMiniPet(n)->isUsed()) return n;
    // With no pet at all the result is one past the last slot, for which getMiniPet returns null.
    return kHeroMiniPetRecords;
}

// The pet-service items are told by their kind (the template's first option code), not by
// their item class.
int CHero::countPetClassItems() {
    int count = 0;
    // An empty slot is ruled out first, so the kind test sees real items only.
    auto counts = [](const ItemInstance& item) { return item.templateIndex() != kNoItem && isItemKind249(item) ? 1 : 0; };
    for (int i = 0; i < usableBagSlotCount(); ++i) count += counts(m_bag[i]);
    for (int i = 0; i < usableExtraBagRowCount(); ++i) count += counts(m_extraBag[i]);
    return count;
}

int CHero::isMiniPetTermValid(const cDATETIME& now) const {
    const cDATETIME term(2000 + m_petTermDate[0], m_petTermDate[1], m_petTermDate[2], m_petTermDate[3],
                         m_petTermDate[4], 0);
    // Valid up to and including the last minute. This is the hero's own term, separate from the
    // end date each pet record carries.
    return term.minutesSince(2000) >= now.minutesSince(2000);
}

int CHero::isMiniPetTermValid() const { return isMiniPetTermValid(cDATETIME()); }

void CHero::resetMiniPetSkills(int n) {
    MiniPetRecord* pet = getMiniPet(n);
    if (!pet) {
        writeLog("mini-pet skill reset: slot %d is past the %d pets, refused", n, kHeroMiniPetRecords);
        return;
    }
    if (!pet->isUsed()) return;
    for (int i = 0; i < kMiniPetSkillWords; ++i) {
        const uint16_t w = pet->skillWord(i);
        // Empty words and skills at level 0 have nothing to take back and stay as they are.
        if (petSkillNumber(w) == 0 || petSkillLevel(w) == 0) continue;
        const SkillRecord* r = getSkillRecord(petSkillNumber(w));
        const int level = r && isInnatePetSkill(*r) ? 1 : 0;
        // Only the level bits 11..14 change, so the skill number and the off switch survive. Word
        // 0x1805, level 3, becomes 0x0805 for an innate skill and 0x0005 for another.
        pet->setSkillWord(i, static_cast<uint16_t>((w & ~(0xfu << 11)) | (level << 11)));
    }
    // Word 10 is where decodeFromItem puts the next-form skill; the reset removes it altogether.
    pet->setSkillWord(10, 0);
    // Gives back one point per level past the first, the same total decodeFromItem starts from: 29
    // for a level 30 pet.
    pet->setUnspentPoints(pet->level() - 1);
}

void CHero::swapMiniPets(int a, int b) {
    MiniPetRecord* first = getMiniPet(a);
    MiniPetRecord* second = getMiniPet(b);
    if (!first || !second) {
        writeLog("mini-pet swap: slots %d and %d, one is past the %d pets, refused", a, b, kHeroMiniPetRecords);
        return;
    }
    // The records trade places but the pets stay the same, so each index that names one of the two
    // slots has to be changed below, or it would point at the other pet.
    std::swap(*first, *second);
    for (uint16_t* active : {&m_activePet, &m_activePet2}) {
        // The else matters here and in the pairs below: without it an index just changed from a to
        // b would at once be changed back.
        if (*active == a) *active = static_cast<uint16_t>(b);
        else if (*active == b) *active = static_cast<uint16_t>(a);
    }
    if (m_selectedMiniPet == a) m_selectedMiniPet = static_cast<int16_t>(b);
    else if (m_selectedMiniPet == b) m_selectedMiniPet = static_cast<int16_t>(a);
    // The tab's chosen pets and its selected one are places too: each follows its record.
    MiniPetSelection& chosen = s_miniPetSelection;
    // The loop is bounded by the array's size as well as by count, so a larger count can't lead
    // past the end of indexes.
    for (int i = 0; i < chosen.count && i < static_cast<int>(sizeof chosen.indexes); ++i) {
        if (chosen.indexes[i] == a) chosen.indexes[i] = static_cast<uint8_t>(b);
        else if (chosen.indexes[i] == b) chosen.indexes[i] = static_cast<uint8_t>(a);
    }
    if (chosen.hovered == a) chosen.hovered = b;
    else if (chosen.hovered == b) chosen.hovered = a;
    // The hook may be unset, in which case there is no tab to redraw.
    if (s_itemUseHooks.miniPetTabRefresh) s_itemUseHooks.miniPetTabRefresh();
    updateWeaponLook();
    // Sets depend on which pet stands in which slot, so a swap can complete or break one. This
    // renews the set values only; stat gains come from applyMiniPetBonuses.
    computeMiniPetSet();
}

void CHero::computeMiniPetBonusBytes(int n) {
    // Cleared before the checks, so an empty, unknown or out-of-range pet leaves no bonus of an
    // earlier one behind.
    std::memset(m_petBonus, 0, sizeof m_petBonus);
    const MiniPetRecord* pet = getMiniPet(n);
    if (!pet || !pet->isUsed() || !isKnownKind(*pet, n)) return;
    computePetBonusBytes(*pet, m_petBonus);
}

int CHero::computeMiniPetSet() {
    // 0xffff stands for no set. The fields are cleared first because several paths below return
    // early.
    m_petSetId = 0xffff;
    m_petSetS8 = m_petSetS9 = 0;
    // A set needs a pet in every slot, even where the set itself would take any kind.
    if (countMiniPets() < kHeroMiniPetRecords) return 0;
    // Goes from the end of the list, so of several sets that fit, the last listed one counts.
    for (int s = s_petSetList.count - 1; s >= 0; --s) {
        const SkillRecord* r = getSkillRecord(s_petSetList.ids[s]);
        if (!r) continue;
        // Counts the leading slots that fit; the set is complete only when the count reaches
        // kPetSetSlots.
        int slot = 0;
        while (slot < kPetSetSlots && matchesSetSlot(r->i16(kPetSetKindsAt + 2 * slot), *getMiniPet(slot))) ++slot;
        if (slot < kPetSetSlots) continue;
        const int type = r->i16(kPetSetTypeAt);
        // A negative value counts as 0. The first fitting set then ends the search with no set id,
        // even if an earlier one in the list would fit too.
        const int16_t value = std::max<int16_t>(0, r->i16(kPetSetValueAt));
        // Type 8 raises only the skills with the set boost, type 9 all pet skills that
        // applyMiniPetBonuses handles.
        if (type == 8) m_petSetS8 = value;
        if (type == 9) m_petSetS9 = value;
        if (value <= 0) return 0;
        m_petSetId = s_petSetList.ids[s];
        return 1;
    }
    return 0;
}

void CHero::applyMiniPetBonuses() {
    // The set comes first because the skill levels below include its values. The gains are added
    // to the hero's modifiers and nothing here clears those, so a second call without a reset adds
    // them twice.
    computeMiniPetSet();
    std::memset(m_petBonus, 0, sizeof m_petBonus);
    for (const uint16_t n : {m_activePet, m_activePet2}) {
        // kNoMiniPet is an ordinary unset index and passes without a log line.
        if (n > kNoMiniPet) writeLog("mini-pet bonuses: active pet %u is past the %d pets, refused", n, kHeroMiniPetRecords);
        const MiniPetRecord* pet = getMiniPet(n);
        if (!pet) continue;
        // An empty slot ends the loop, so the second active pet gives nothing after an empty first
        // one, whereas an unset index is merely skipped.
        if (!pet->isUsed()) break;
        // Overwrites the bytes for this pet, so the first pet's bytes don't raise the second's
        // skills. After the loop they are those of the last pet handled.
        computeMiniPetBonusBytes(n);
        if (pet->kind() >= kMiniPetKinds) continue;
        for (int i = 0; i < kMiniPetSkillWords; ++i) {
            const uint16_t w = pet->skillWord(i);
            if (petSkillLevel(w) == 0 || (w & kPetSkillOff)) continue;
            const SkillRecord* r = getSkillRecord(petSkillNumber(w));
            if (!r) continue;
            int level = petSkillLevel(w);
            // A level 3 skill with the set boost, byte 0 at 1 and a type 8 set of 2 works at level
            // 6.
            if (hasPetSetBoost(*r)) level += m_petBonus[0] + m_petSetS8;
            level += m_petBonus[1] + m_petSetS9;
            // Stat skills alone change the hero here; attack and keyed skills are read by
            // miniPetAttackValue, miniPetSkillSum and findMiniPetSkill.
            if (petSkillClass(*r) == kPetClassStat) applyPetSkillToHero(*r, level);
        }
    }
}

void CHero::applyPetSkillToHero(const SkillRecord& r, int level) {
    for (int k = 0; k < kSkillStatusEntries; ++k) {
        const uint8_t* e = r.statusEntry(k);
        const int kind = readI16LE(e);
        // An entry without a kind is skipped and does not end the list.
        if (kind <= 0) continue;
        const int64_t x = readI16LE(e + 2), y = readI16LE(e + 4), z = readI16LE(e + 6);
        // The record gives hundredths: x = 500 and y = 100 at level 4 make 900 / 100 = 9. The
        // fraction is dropped.
        int64_t gain = (level * y + x) / 100;
        const bool baseStat = kind >= 59 && kind <= 64;
        if (baseStat && kServerStage) gain += z / 100 + m_level / 10;
        auto addTo = [gain](StatModifier& m) { m.permanent = addClamped(m.permanent, gain); };
        switch (kind) {
        case 22: addTo(m_modBonus[2]); break;
        case 23: addTo(m_modBonus[3]); break;
        case 24: addTo(m_modBonus[1]); break;
        case 25: addTo(m_modBonus[0]); break;
        case 33: m_defensePercent = addClamped(m_defensePercent, gain); break;
        case 41: addTo(m_modElementAll); break;
        case 48: addTo(m_modResistAll); break;
        case 49: case 50: case 51: case 52: case 53: case 54: addTo(m_modResist[kind - 49]); break;
        case 59: addTo(m_modStats[kGrowStrength]); break;
        case 60: addTo(m_modStats[kGrowAgility]); break;
        case 61: addTo(m_modStats[kGrowHealth]); break;
        case 62: addTo(m_modStats[kGrowCharisma]); break;
        case 63: addTo(m_modStats[kGrowKnowledge]); break;
        case 64: addTo(m_modStats[kGrowWisdom]); break;
        // The permanent words of the MP and HP groups are their flat words.
        case 66: m_mpFlat = addClamped(m_mpFlat, gain); break;
        case 67: m_hpFlat = addClamped(m_hpFlat, gain); break;
        case 139: addTo(m_modBoostPerLevel); break;
        case 146: addTo(m_modSkillLevel); break;
        // The field is unsigned, so a negative gain has to stop at 0 rather than wrap to a huge
        // bonus.
        case 245: m_attackPercentBonus = static_cast<uint16_t>(std::clamp<int64_t>(m_attackPercentBonus + gain, 0, 0xffff)); break;
        case 260: case 261: case 262: case 263: case 264: case 265: {
            uint8_t& cut = m_resistPenaltyCuts[kind - 260];
            // Held to one byte: 250 + 10 stays at 255, where a plain cast would leave 4.
            cut = static_cast<uint8_t>(std::clamp<int64_t>(cut + gain, 0, 0xff));
            break;
        }
        case 266: m_levelAllowance = static_cast<uint16_t>(std::clamp<int64_t>(m_levelAllowance + gain, 0, 0xffff)); break;
        default: break;
        }
    }
}

int CHero::playMiniPetSound(int eventType, int n, int always) {
    // 16 is the active indexes' "none": no pet to hear, nothing to report.
    if ((s_clientConfig.flags & kConfigPetSoundsOff) || n == kNoMiniPet) return 0;
    const MiniPetRecord* pet = getMiniPet(n);
    if (!pet) {
        writeLog("mini-pet sound: slot %d is past the %d pets, refused", n, kHeroMiniPetRecords);
        return 0;
    }
    if (!pet->isUsed()) return 0;
    int type = eventType;
    // With always set the event type is used as given, with no chance roll and no variant picked.
    if (!always) {
        if (type == 2) {
            if (randomInt(100) >= 10) return 0;
            type = 2 + randomInt(2);
        } else if (type == 6) {
            // About one call in ten gets past this, and then one of types 6..8 is picked. Of these
            // only 6 has an ending in kSoundEndings, so about 3 calls in 100 lead to a sound.
            if (randomInt(100) >= 10) return 0;
            type = 6 + randomInt(3);
        } else if (type >= 9 && type <= 11) {
            if (randomInt(100) >= 20) return 0;
        }
    }
    // Null for events without an ending and for kinds from 6 up, which the sound table does not
    // cover.
    const char* name = miniPetSoundName(pet->kind(), type);
    if (!name) return 0;
    char file[64];
    std::snprintf(file, sizeof file, "miniPet/%s.wav", name);
    return s_soundFx.Play(file) ? 1 : 0;
}

void CHero::raiseStatByPet(int stat) {
    if (stat < 0 || stat > 5) {
        writeLog("mini-pet stat gift: stat %d is not one of the six, refused", stat);
        return;
    }
    // The counter is four bits wide and counts on modulo 16, as the server counts it.
    const int shift = 4 * stat;
    // The mask after the addition turns 15 + 1 into 0 and keeps the carry out of the next stat's
    // counter.
    const uint32_t nibble = (((m_statUpgrades >> shift) & 0xf) + 1) & 0xf;
    m_statUpgrades = (m_statUpgrades & ~(0xfu << shift)) | (nibble << shift);
    // The gift takes effect on the hero's stats through the recompute, so the counter must be
    // stored before it.
    recomputeStats(1, 0, 1);
    const char* name = messageText(kStatNameTexts[stat]);
    char text[512];
    // 10 is what one gift adds; the pet tooltip shows the counter times 10 to match.
    formatMessage(text, sizeof text, kPetStatGiftText, "sd", name ? name : "", 10);
    s_messageBox.open("", text, boxCaption(kCaptionOk));
}
