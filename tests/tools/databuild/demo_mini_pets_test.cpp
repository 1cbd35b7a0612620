// The demo mini-pets read back through the client: the pet skills and the pet set, the demo
// hero's pets giving the stats their skills promise, and a voice file for every pet event
// that has one.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "client/data/pet_skills.h"
#include "client/data/skill_table.h"
#include "client/hero/hero.h"
#include "client/hero/mini_pet.h"
#include "engine/core/byte_order.h"
#include "testkit/demo_mini_pets.h"
#include "testkit/temp_dir.h"
#include "tests/tools/databuild/source_folder.h"
#include "tools/databuild/steps.h"

namespace {

constexpr const char* kSteps[] = {"pet tones"};

TEST(DemoMiniPets, PetSkillsPetsAndVoices) {
    testkit::TempDir dir;
    databuild::BuildContext ctx{dir.path(), demoSourceFolder()};
    for (const char* step : kSteps) ASSERT_TRUE(databuild::runStep(ctx, step)) << step;
    // The pet skills and the set as the client reads them, put into the table in place.
    resetSkillTable();
    for (const testkit::Bytes& image : testkit::demoPetSkillImages())
        std::memcpy(skillRecords()[readU16LE(image.data())].b, image.data(), image.size());
    buildPetSetList();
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

}  // namespace
