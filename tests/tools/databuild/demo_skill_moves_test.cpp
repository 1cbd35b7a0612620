// The demo set's heal, revival and skill-move data read back by the client's own readers:
// the header slots of the heal number, burst, aura, orb, dust and HP popups name drawn
// effects (the aura with its four actions), and the reviving heal, the leap and the charge
// are found by name with their flags, speeds, sprites and chime.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "client/data/skill_table.h"
#include "client/data/sprite_registry.h"
#include "client/field/combat_effects.h"
#include "client/field/heal_effects.h"
#include "engine/core/error_box.h"
#include "engine/sound/sound_file.h"
#include "engine/sound/sound_fx.h"
#include "platform/fs.h"
#include "platform/msgbox.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_surface.h"
#include "tests/tools/databuild/demo_steps.h"
#include "tools/databuild/skill_moves_data.h"
#include "tools/databuild/steps.h"

namespace {

class DemoSkillMoves : public demotest::DemoEffects {
protected:
    void SetUp() override {
        build({"sprites", "combat data", "skill move effects", "homing missile effects", "area effects", "skill table"},
              false);
    }
    // Every frame of every action draws something.
    void expectDrawn(int effect, int actions, const char* what) {
        const cANM_BASE* sprite = s_effectSpriteTable.getSprite(effect);
        ASSERT_NE(sprite, nullptr) << what;
        ASSERT_EQ(sprite->m_iActionCount, actions) << what;
        for (int a = 0; a < actions; ++a)
            for (int f = 0; f < sprite->action(a)->m_iSteps; ++f) {
                surface.clear();
                s_effectSpriteTable.drawWithPalette(effect, 80, 120, 0xffff, a, 0, f, 100, 100, 0xffff);
                EXPECT_GT(surface.countNot(0, 0, surface.width(), surface.height(), 0), 10) << what << " " << a << "/" << f;
            }
    }
};

TEST_F(DemoSkillMoves, TheHeaderSlotsNameDrawnEffects) {
    struct Slot {
        int slot;
        int actions;
    };
    const Slot slots[] = {{kRevivalBurstSlot, 1},  {kHealNumberSlot, 1},   {kHpPopupSlots[0], 1}, {kHpPopupSlots[1], 1},
                          {kHpPopupSlots[2], 1}, {kHpPopupSlots[3], 1}, {kChargeDustSlot, 1},  {kOrbArrivalSlot, 1},
                          {158, 1},              {kRevivalAuraSlot, 4}};
    std::set<int> effects;
    for (const Slot& s : slots) {
        effects.insert(combatHeaderEffect(s.slot));
        expectDrawn(combatHeaderEffect(s.slot), s.actions, std::to_string(s.slot).c_str());
    }
    EXPECT_EQ(effects.size(), std::size(slots) - 1);  // the orb's two slots share it
    // The slots of the combat step are still there.
    EXPECT_NE(s_effectSpriteTable.getSprite(combatHeaderEffect(kLevelUpSlot)), nullptr);
    // The burst action of the aura runs longer than one frame, so a refill waits for it.
    EXPECT_GT(s_effectSpriteTable.getSprite(combatHeaderEffect(kRevivalAuraSlot))->action(2)->m_iSteps, 1);
}

TEST_F(DemoSkillMoves, TheSkillsAreFoundByNameWithTheirMoves) {
    resetSkillTable();
    ASSERT_TRUE(plat::setCurrentFolder(dir.path()));
    ASSERT_EQ(loadSkillTable("data/skill2.dat"), 1);
    const uint16_t heal = findSkillByName(databuild::kDemoReviveHealSkill, 0xffff, 0);
    const uint16_t leap = findSkillByName(databuild::kDemoLeapSkill, 0xffff, 0);
    const uint16_t charge = findSkillByName(databuild::kDemoChargeSkill, 0xffff, 0);
    ASSERT_NE(heal, 0xffff);
    ASSERT_NE(leap, 0xffff);
    ASSERT_NE(charge, 0xffff);
    EXPECT_EQ(std::set<uint16_t>({heal, leap, charge}).size(), 3u);
    // The skills the demo had before keep their places.
    EXPECT_STREQ((SkillRef{20, 1}.getRecord()->name()), "Cleave");

    const SkillRecord& h = *SkillRef{heal, 1}.getRecord();
    EXPECT_EQ(h.b[258] & 0x10, 0x10);
    expectDrawn(h.u16(1590), 1, "heal sprite");
    const char* sound = getSoundName(h.b + kSkillSoundBlock, 2);
    ASSERT_NE(sound, nullptr);
    FILE* f = std::fopen(plat::nativePath(dir.path() + "/data/sound/" + sound).c_str(), "rb");
    ASSERT_NE(f, nullptr) << sound;
    SoundFileInfo info;
    EXPECT_EQ(parseSoundHeader(f, info), 0);
    std::fclose(f);

    for (uint16_t id : {leap, charge}) {
        const SkillRecord& r = *SkillRef{id, 1}.getRecord();
        EXPECT_GT(r.u16(18), 0) << r.name();
        EXPECT_EQ(r.b[258] & 0x10, 0) << r.name();
        expectDrawn(r.u16(1584), 1, r.name());
    }
}

}  // namespace
