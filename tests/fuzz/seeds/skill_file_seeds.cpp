// Small skill files, a handful of records in each form, so that a short run spends its time
// exploring rather than copying megabytes: packed files of the smallest, a middle and a
// large record size, and raw files of both modes cut after a few records (a raw table loads
// only whole, 8.5 MB, which the unit tests cover).
#include <cstring>

#include "client/data/packed_skill.h"
#include "client/data/skill_fields.h"
#include "engine/core/byte_order.h"
#include "testkit/data_writers.h"
#include "tests/fuzz/seeds/seeds.h"

namespace {

// A skill image with its id, a name and the status entries marked empty.
testkit::Bytes skillImage(uint16_t id, const char* name) {
    testkit::Bytes image(kSkillRecordSize, 0);
    writeU16LE(image.data(), id);
    std::memcpy(image.data() + 22, name, std::strlen(name));
    for (int k = 0; k < 10; ++k) writeU16LE(image.data() + 412 + 64 * k, 0xffff);
    writeU16LE(image.data() + 412, 3);  // one status entry in use
    return image;
}

}  // namespace

DV_FUZZ_SEEDS(skill_file) {
    const struct {
        const char* name;
        uint32_t recordSize;
    } packedForms[] = {{"packed_256", kPackedSkillMinRecord}, {"packed_400", 400}, {"packed_2700", 2700}};
    for (const auto& form : packedForms) {
        testkit::PackedSkillFile packed;
        packed.recordSize = form.recordSize;
        for (uint16_t i : {1, 2, 40, 4095})
            packed.records.push_back(testkit::packSkillRecord(skillImage(i, "Spark"), form.recordSize));
        out.push_back({form.name, testkit::writePackedSkillFile(packed)});
    }
    // The effect runtime's fields and the rule pairs filled, so that mutations reach them.
    testkit::PackedSkillFile effects;
    for (uint16_t i : {1, 40}) {
        testkit::EffectSkillFields f;
        f.id = static_cast<int16_t>(i);
        f.name = "Bolt";
        f.effectType = 21;
        f.statusBits = 0x8 | 0x10;
        f.statusSprite = 7;
        f.mainBase = -32768, f.mainStep = 32767;
        f.bonusBase = 0xffff, f.bonusStep = 0xffff;
        f.pairA[1] = f.pairB[1] = f.pairC[1] = -32768;
        f.earlyEnd[0] = 1;
        for (int k = 0; k < kSkillFieldCount; ++k) {
            const SkillFieldPlace& p = skillFieldPlaces()[k];
            for (int w = 0; w < p.words; ++w) f.effect.push_back({p.field, 0x8000u + static_cast<uint32_t>(k), w});
        }
        effects.records.push_back(testkit::packSkillRecord(testkit::writeEffectSkillImage(f), effects.recordSize));
    }
    out.push_back({"packed_effect_fields", testkit::writePackedSkillFile(effects)});
    for (uint32_t mode : {0u, 1u}) {
        testkit::RawSkillFile raw;
        raw.modeWord = mode;
        raw.recordCount = 3;
        raw.records = {skillImage(0, "Bolt"), skillImage(1, "Spark"), skillImage(2, "Ward")};
        testkit::Bytes bytes = testkit::writeRawSkillFile(raw);
        bytes.resize(12 + (mode >= 1 ? 4 : 0) + 3 * kSkillRecordSize);
        out.push_back({mode ? "raw_mode1_cut" : "raw_mode0_cut", bytes});
    }
}
