/*
 * Packs pet data into fixed binary images. A pet record is filled field by field from zeros, while
 * skill and set images start from writeStatusSkillImage and then have the pet's flag word and
 * values written over them. demoPetSkillImages runs the demo tables through both image writers.
 */
#include "testkit/mini_pet_writers.h"
#include "testkit/demo_mini_pets.h"

#include <algorithm>
#include <cstring>

#include "client/data/pet_skills.h"
#include "engine/core/byte_order.h"

namespace testkit {

Bytes writeMiniPetRecord(const MiniPetFields& pet) {
    Bytes b(52, 0);
    // Level takes bits 0 to 6, kind 7 to 11, value starts at 12 and the end month at 28. Level 5,
    // kind 2, value 3 and month 12 give 0xC0003105.
    const uint32_t word0 = (static_cast<uint32_t>(pet.level) & 0x7f) | ((static_cast<uint32_t>(pet.kind) & 0x1f) << 7) |
                           (static_cast<uint32_t>(pet.value) << 12) | ((static_cast<uint32_t>(pet.endMonth) & 0xf) << 28);
    const uint32_t word1 = (static_cast<uint32_t>(pet.endYear) & 0x1f) | ((static_cast<uint32_t>(pet.endDay) & 0x1f) << 5) |
                           ((static_cast<uint32_t>(pet.endHour) & 0x1f) << 10) |
                           ((static_cast<uint32_t>(pet.endMinute) & 0x3f) << 15) |
                           ((static_cast<uint32_t>(pet.unspentPoints) & 0x7f) << 21) | (pet.boost ? 1u << 28 : 0) |
                           (pet.doubleBoost ? 1u << 29 : 0);
    writeU32LE(b.data(), word0);
    writeU32LE(b.data() + 4, word1);
    for (int i = 0; i < 3; ++i) writeI32LE(b.data() + 8 + 4 * i, pet.tallies[i]);
    // The name field is bytes 20 to 29; a name of 10 bytes fills it without a terminator, a
    // shorter one is followed by zeros.
    std::memcpy(b.data() + 20, pet.name.data(), std::min<size_t>(pet.name.size(), 10));
    for (size_t i = 0; i < pet.skills.size() && i < 11; ++i) {
        const MiniPetSkill& s = pet.skills[i];
        writeU16LE(b.data() + 30 + 2 * i,
                   static_cast<uint16_t>((s.skill & 0x7ff) | ((s.level & 0xf) << 11) | (s.off ? 0x8000 : 0)));
    }
    return b;
}

Bytes writePetSkillImage(const PetSkillFields& fields) {
    StatusSkillFields s;
    s.id = fields.id;
    s.name = fields.name;
    s.entries = fields.entries;
    Bytes b = writeStatusSkillImage(s);
    const uint32_t flags = (fields.owner << kPetKindShift) | (static_cast<uint32_t>(fields.skillClass) << kPetClassShift) |
                           (fields.innate ? kPetSkillInnate : 0) | (fields.setBoost ? kPetSkillSetBoost : 0);
    // Replaces the whole flag word, so it has to follow the base image.
    writeU32LE(b.data() + 1708, flags);
    for (size_t k = 0; k < fields.petValues.size(); ++k) writeI16LE(b.data() + kPetBlockAt + 2 * k, fields.petValues[k]);
    return b;
}

Bytes writePetSetImage(const PetSetFields& fields) {
    StatusSkillFields s;
    s.id = fields.id;
    s.name = fields.name;
    Bytes b = writeStatusSkillImage(s);
    // The bits that hold the owner in a skill's image hold the set-record kind here.
    writeU32LE(b.data() + 1708, kPetKindSetRecord << kPetKindShift);
    for (int k = 0; k < kPetSetSlots; ++k) writeI16LE(b.data() + kPetSetKindsAt + 2 * k, fields.kinds[k]);
    writeI16LE(b.data() + kPetSetTypeAt, fields.bonusType);
    writeI16LE(b.data() + kPetSetValueAt, fields.bonusValue);
    return b;
}

std::vector<Bytes> demoPetSkillImages() {
    std::vector<Bytes> images;
    for (const DemoPetSkill& s : kDemoPetSkills) {
        PetSkillFields f;
        f.id = static_cast<int16_t>(s.id);
        f.name = s.name;
        f.owner = s.owner;
        f.skillClass = s.skillClass;
        f.innate = s.innate;
        f.setBoost = s.setBoost;
        f.petValues = {s.firstValue, s.secondValue};
        // A skill with code 0 gets an image without entries.
        if (s.code) {
            StatusEntryFields e;
            e.code = s.code;
            e.base = s.x;
            e.step = s.y;
            f.entries.push_back(e);
        }
        images.push_back(writePetSkillImage(f));
    }
    PetSetFields set;
    set.id = static_cast<int16_t>(kDemoPetSetId);
    set.name = kDemoPetSetName;
    for (int k = 0; k < 16; ++k) set.kinds[k] = kDemoPetSetKinds[k];
    set.bonusType = kDemoPetSetType;
    set.bonusValue = kDemoPetSetValue;
    // The set's image comes last, behind those of all the skills.
    images.push_back(writePetSetImage(set));
    return images;
}

}  // namespace testkit
