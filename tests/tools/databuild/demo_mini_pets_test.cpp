// The demo mini-pets read back through the client: the pet skills and the pet set, the demo
// hero's pets giving the stats their skills promise, and a voice file for every pet event
// that has one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "client/data/pet_skills.h"
#include "client/data/skill_table.h"
#include "client/hero/hero.h"
#include "client/hero/mini_pet.h"
#include "engine/core/byte_order.h"
#include "testkit/data_writers.h"
#include "testkit/demo_mini_pets.h"
#include "testkit/temp_dir.h"
#include "tests/tools/databuild/demo_steps.h"
#include "tests/tools/databuild/source_folder.h"
#include "tools/databuild/pet_skill_table.h"
#include "tools/databuild/steps.h"

namespace {

constexpr const char* kSteps[] = {"sprites", "combat data", "skill move effects", "homing missile effects", "area effects",
                                  "skill table", "pet tones"};

TEST(DemoMiniPets, PetSkillsPetsAndVoices) {
    testkit::TempDir dir;
    ASSERT_TRUE(demotest::buildSteps(dir.path(), kSteps));
    // The steps run again over their own files.
    ASSERT_TRUE(demotest::buildSteps(dir.path(), kSteps));
    // The pet skills and the set as the client's loader reads them from the demo file, beside
    // the other demo skills (the Slash of the jobs keeps the packed form's kind 24).
    resetSkillTable();
    ASSERT_EQ(loadSkillTable((dir.path() + "/data/skill2.dat").c_str()), 1);
    ASSERT_NE(getSkillRecord(0), nullptr);
    EXPECT_EQ(petSkillKind(*getSkillRecord(0)), 24u);
    for (const testkit::DemoPetSkill& s : testkit::kDemoPetSkills) {
        const SkillRecord* r = getSkillRecord(s.id);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(petSkillKind(*r), s.owner) << s.name;
        EXPECT_EQ(petSkillClass(*r), s.skillClass) << s.name;
    }
    ASSERT_EQ(s_petSetList.count, 1);
    EXPECT_EQ(s_petSetList.ids[0], testkit::kDemoPetSetId);

    // The demo hero's pets as the server sends them: Strength, attack and resistances.
    resetHero();
    const auto pets = testkit::demoMiniPets();
    for (size_t i = 0; i < pets.size(); ++i) {
        const testkit::Bytes record = testkit::writeMiniPetRecord(pets[i]);
        std::memcpy(s_hero.m_miniPets[i], record.data(), record.size());
    }
    s_hero.m_activePet = 0;
    s_hero.m_activePet2 = 1;
    s_hero.applyMiniPetBonuses();
    EXPECT_EQ(s_hero.m_modStats[kGrowStrength].permanent, 6);
    EXPECT_EQ(s_hero.m_attackPercentBonus, 2);
    EXPECT_EQ(s_hero.m_modResistAll.permanent, 2);
    EXPECT_STREQ(s_hero.getMiniPet(0)->getName(), "Cinder");
    EXPECT_EQ(s_hero.getMiniPet(0)->dominantTally(), 1);

    // A voice for every event of the six spirits that has a name.
    int voices = 0;
    for (int kind = 0; kind < 6; ++kind)
        for (int type = 0; type < kMiniPetSoundsPerKind; ++type)
            if (const char* name = miniPetSoundName(kind, type)) {
                const std::string bytes = dir.read(std::string("data/sound/miniPet/") + name + ".wav");
                EXPECT_EQ(bytes.compare(0, 4, "RIFF"), 0) << name;
                ++voices;
            }
    EXPECT_EQ(voices, 42);
    resetHero();
    resetSkillTable();
}

// The raw table keeps each packed record exactly as the packed loader expands it; only the
// pet records differ.
TEST(DemoMiniPets, TheRawTableHoldsThePackedRecordsAsThePackedLoaderReadsThem) {
    testkit::PackedSkillFile packed;
    for (int16_t id : {0, 7, 1899}) {
        testkit::EffectSkillFields f;
        f.id = id;
        f.name = "Probe";
        f.mainStep = 5;
        packed.records.push_back(testkit::packSkillRecord(testkit::writeEffectSkillImage(f), packed.recordSize));
    }
    testkit::TempDir dir;
    std::string error;
    testkit::writeDataFile(dir.path(), "packed.dat", testkit::writePackedSkillFile(packed));
    testkit::writeDataFile(dir.path(), "raw.dat", databuild::demoSkillFileWithPets(packed, error));
    EXPECT_EQ(error, "");
    resetSkillTable();
    ASSERT_EQ(loadSkillTable((dir.path() + "/packed.dat").c_str()), 1);
    const std::vector<SkillRecord> fromPacked(skillRecords(), skillRecords() + kSkillCapacity);
    resetSkillTable();
    ASSERT_EQ(loadSkillTable((dir.path() + "/raw.dat").c_str()), 1);
    std::vector<int> pets;
    for (const testkit::DemoPetSkill& s : testkit::kDemoPetSkills) pets.push_back(s.id);
    pets.push_back(testkit::kDemoPetSetId);
    int differing = 0;
    for (int i = 0; i < kSkillCapacity; ++i) {
        const bool pet = std::find(pets.begin(), pets.end(), i) != pets.end();
        const bool same = std::memcmp(skillRecords()[i].b, fromPacked[i].b, kSkillRecordSize) == 0;
        EXPECT_EQ(same, !pet) << "record " << i;
        differing += same ? 0 : 1;
    }
    EXPECT_EQ(differing, static_cast<int>(pets.size()));
    EXPECT_EQ(s_petSetList.count, 1);

    // Packed records the packed loader refuses give no file.
    packed.records.push_back(packed.records.front());
    EXPECT_TRUE(databuild::demoSkillFileWithPets(packed, error).empty());
    EXPECT_EQ(error, "skill: duplicated index (0)");
    resetSkillTable();
}

}  // namespace
