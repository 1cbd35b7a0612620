// The demo set's combat data read back by the client's own readers: the effect table's
// header slots name drawn effects, the hit-text digits and words are ten different digits
// per set and whole words, the mini-pets play three actions, the demo skills carry their
// types, hit sprites and sounds, and the trap skill table names its effects and sounds.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "client/data/body_names.h"
#include "client/data/skill_table.h"
#include "client/data/sprite_registry.h"
#include "client/field/combat_effects.h"
#include "client/field/effect_manager.h"
#include "client/field/unit_event_effects.h"
#include "engine/core/byte_order.h"
#include "engine/core/error_box.h"
#include "engine/sound/sound_file.h"
#include "engine/sound/sound_fx.h"
#include "platform/fs.h"
#include "platform/msgbox.h"
#include "testkit/demo_combat.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_surface.h"
#include "tests/tools/databuild/demo_steps.h"
#include "tools/databuild/steps.h"

namespace {

// The pixels one draw left on a cleared surface, as a pattern to tell pictures apart.
std::vector<uint16_t> drawn(testkit::UiSurface& s) {
    // Two copies are equal only if every pixel matches, and vectors have an order, so they can be
    // kept in a std::set to count different pictures. Clear the surface before drawing, or pixels
    // of an earlier draw become part of the pattern.
    return std::vector<uint16_t>(s.data(), s.data() + static_cast<size_t>(s.width()) * s.height());
}

class DemoCombat : public demotest::DemoEffects {
protected:
    void SetUp() override {
        // The skill table comes last because it names hit sprites that the effect steps before it
        // add to the effect table.
        build({"sprites", "combat data", "skill move effects", "homing missile effects", "area effects", "skill table"},
              false);
    }
    void TearDown() override {
        // Popups live in a global pool, so it is emptied here, before the base class takes down
        // its own set-up.
        s_effectManager.reset();
        DemoEffects::TearDown();
    }
    std::string file(const std::string& relative) const { return plat::nativePath(dir.path() + "/" + relative); }
    // True only if the file opens and its header parses as WAV; a missing file gives false, so
    // callers need no separate check for it.
    bool soundReads(const std::string& name) const {
        FILE* f = std::fopen(file("data/sound/" + name).c_str(), "rb");
        if (!f) return false;
        SoundFileInfo info;
        const bool ok = parseSoundHeader(f, info) == 0 && info.kind == kSoundKindWav;
        std::fclose(f);
        return ok;
    }
    // Every frame of every action drawn: none is empty, and an action's frames are not all alike.
    void expectDrawnFrames(int effect, const char* what) {
        // An ASSERT in a helper leaves only the helper: the test that called it goes on with its
        // next effect.
        const cANM_BASE* sprite = s_effectSpriteTable.getSprite(effect);
        ASSERT_NE(sprite, nullptr) << what;
        ASSERT_GT(sprite->m_iActionCount, 0) << what;
        for (int a = 0; a < sprite->m_iActionCount; ++a) {
            // Collected anew for each action, so two actions may look alike but the frames within
            // one may not all do so.
            std::set<std::vector<uint16_t>> looks;
            const int frames = sprite->action(a)->m_iSteps;
            for (int f = 0; f < frames; ++f) {
                surface.clear();
                s_effectSpriteTable.drawWithPalette(effect, 80, 100, 0xffff, a, 0, f, 100, 100, 0xffff);
                EXPECT_GT(surface.countNot(0, 0, surface.width(), surface.height(), 0), 20) << what << " " << a << "/" << f;
                looks.insert(drawn(surface));
            }
            // Equal pictures collapse to one entry, so a size of 1 means that nothing moves. An
            // action with a single frame fails here too.
            EXPECT_GT(looks.size(), 1u) << what << " action " << a;
        }
    }
};

TEST_F(DemoCombat, TheHeaderSlotsNameDrawnEffects) {
    // Pairs a header slot with the exact number of actions its effect must have: 8 for the status
    // words, 3 for the monster arrival, 1 for the others.
    struct Slot {
        int slot;
        int actions;
    };
    const Slot slots[] = {{kStatusWordSlot, 8},    {kLevelUpSlot, 1},        {kSkillLevelUpSlot, 1},
                          {kShieldBlockSlot, 1},   {kParrySlot, 1},          {kTripleHitSlot, 1},
                          {kReactionSlot, 1},      {kBoostSlot, 1},          {kDrainSlot, 1},
                          {kMiniPetArrivalSlot, 1}, {kRemovalSlot, 1},       {kSecondRemovalSlot, 1},
                          {kSummonArrivalSlot, 1}, {kCorpseArrivalSlot, 1}, {kMonsterArrivalSlot, 3},
                          {kLevelDownSlot, 1},     {kCarrySlot, 1},          {kRebirthSlot, 1},
                          {kLeaderCallSlot, 1},    {kItemDropSlot, 1},       {kDeliverySlot, 1}};
    std::set<int> effects;
    for (const Slot& s : slots) {
        // The header stores an effect number for each slot. The sprite is looked up by that
        // number, not by the slot.
        const int effect = combatHeaderEffect(s.slot);
        effects.insert(effect);
        const cANM_BASE* sprite = s_effectSpriteTable.getSprite(effect);
        ASSERT_NE(sprite, nullptr) << s.slot;
        EXPECT_EQ(sprite->m_iActionCount, s.actions) << s.slot;
        expectDrawnFrames(effect, "header slot");
    }
    // The set drops duplicates, so this fails as soon as two of the 21 slots name the same effect.
    EXPECT_EQ(effects.size(), std::size(slots));
    // The third grade of a summoned kind takes the effect after the summon arrival.
    expectDrawnFrames(combatHeaderEffect(kSummonArrivalSlot) + 1, "second summon arrival");
}

TEST_F(DemoCombat, TheHitTextHasTwoDigitSetsAndItsWords) {
    // Each side has four kinds of ten digits, frames 0 to 39, and six words, frames 40 to 45. That
    // makes 46 frames a side and 92 for both.
    ASSERT_EQ(s_hitTextSprite.m_iCount, 92);
    for (int side : {0, int{kOwnSideFrames}}) {
        for (int kind : {0, 10, 20, 30}) {
            std::set<std::vector<uint16_t>> digits;
            for (int d = 0; d < 10; ++d) {
                surface.clear();
                // The frame is the sum of side, kind and digit: on the first side, kind 20 and
                // digit 7 give frame 27. Drawing at (20, 20) leaves a margin above and to the left
                // that must stay empty; column 19 is not checked.
                s_hitTextSprite.Put(20, 20, side + kind + d);
                EXPECT_GT(surface.countNot(0, 0, 160, 160, 0), 10) << side + kind + d;
                // Digits hang from their top left.
                EXPECT_EQ(surface.countNot(0, 0, 160, 20, 0) + surface.countNot(0, 0, 19, 160, 0), 0) << side + kind + d;
                digits.insert(drawn(surface));
            }
            // Ten entries mean that no two digits of this kind share a picture.
            EXPECT_EQ(digits.size(), 10u) << side + kind;
        }
        for (int word = 40; word <= 45; ++word) {
            surface.clear();
            s_hitTextSprite.Put(80, 20, side + word);
            // Words are centred on the point: ink on both sides of it.
            EXPECT_GT(surface.countNot(0, 0, 80, 160, 0), 20) << side + word;
            EXPECT_GT(surface.countNot(80, 0, 160, 160, 0), 20) << side + word;
        }
    }
    // The two sides' digits differ in colour.
    surface.clear();
    // The same digit is drawn at the same point for both sides, so a difference between the copies
    // can come only from the frames themselves.
    s_hitTextSprite.Put(20, 20, 7);
    const std::vector<uint16_t> theirs = drawn(surface);
    surface.clear();
    s_hitTextSprite.Put(20, 20, 7 + kOwnSideFrames);
    EXPECT_NE(drawn(surface), theirs);

    // A number popup through the effect pool draws its digits.
    surface.clear();
    // The pool returns an id, and update and draw take it, so just this popup is advanced by 18
    // updates and then drawn once.
    const uint16_t id = s_effectManager.spawnPopup(0, 0, kNumberDamage, 1234, 0, 0);
    for (int t = 0; t < 18; ++t) s_effectManager.update(id);
    s_effectManager.draw(id, 80, 120);
    EXPECT_GT(surface.countNot(40, 40, 120, 80, 0), 40);
}

TEST_F(DemoCombat, TheMiniPetsPlayTheirThreeActions) {
    for (int kind = 0; kind < kMiniPetCount; ++kind) {
        const cANM& pet = s_miniPetAnims[kind];
        ASSERT_EQ(pet.m_iActionCount, 3) << kMiniPetNames[kind];
        for (int a = 0; a < 3; ++a) EXPECT_EQ(pet.action(a)->m_iSteps, 4) << kMiniPetNames[kind] << " " << a;
    }
    // Each element has its own colour.
    std::set<std::vector<uint16_t>> looks;
    for (int kind = 0; kind < 6; ++kind) {
        surface.clear();
        // The six pets are drawn with identical arguments, so each extra entry in the set comes
        // from the pet's own picture.
        s_miniPetAnims[kind].PutAction(80, 100, 0, 3, 0, 100, 100);
        EXPECT_GT(surface.countNot(0, 0, 160, 160, 0), 50) << kind;
        looks.insert(drawn(surface));
    }
    EXPECT_EQ(looks.size(), 6u);
}

TEST_F(DemoCombat, TheSkillsCarryTheirTypesSpritesAndSounds) {
    // The table is global and the path below is relative, so old contents are dropped and the
    // current folder is set to the built one before loading.
    resetSkillTable();
    ASSERT_TRUE(plat::setCurrentFolder(dir.path()));
    ASSERT_EQ(loadSkillTable("data/skill2.dat"), 1);
    std::set<uint16_t> types;
    for (const testkit::DemoCombatSkill& s : testkit::kDemoCombatSkills) {
        SCOPED_TRACE(s.name);
        const SkillRecord* r = SkillRef{s.id, 1}.getRecord();
        ASSERT_NE(r, nullptr);
        EXPECT_STREQ(r->name(), s.name);
        EXPECT_EQ(r->effectType(), s.effectType);
        types.insert(r->effectType());
        // The word at 1584 is an effect number and has to draw. The one at 1608 must hold 0xffff,
        // the value that stands for no entry.
        expectDrawnFrames(r->u16(1584), s.name);
        EXPECT_EQ(r->u16(1608), 0xffff);
        for (int kind = 0; kind < 3; ++kind) {
            const char* name = getSoundName(r->b + kSkillSoundBlock, kind);
            // This must stop the test on null, since soundReads would build a std::string from the
            // pointer.
            ASSERT_NE(name, nullptr);
            EXPECT_TRUE(soundReads(name)) << name;
        }
        // The braces keep the if/else inside the EXPECT macro apart from this if.
        if (s.effectType == 78) { EXPECT_GT(r->u16(1638), 0); }
    }
    // Compared as a whole set, so a type that is missing from the demo skills fails just as an
    // unexpected one does.
    EXPECT_EQ(types, (std::set<uint16_t>{0, 53, 78, 94}));
    // The skills the demo had before keep their places.
    EXPECT_NE(findSkillByName("Slash", 0xffff, 0), 0xffff);
    for (const char* name : {"level_up.wav", "skill_level_up.wav", "dodge.wav", "Blocking.wav", "Dancing Blocker.wav",
                             "Dancing Blocker 2.wav", "nondmgatt.wav", "Lock Pick_act.wav", "Lock Pick_hit.wav",
                             "Trap_act.wav", "Disarm Trap_hit.wav", "open_door.wav"})
        EXPECT_TRUE(soundReads(name)) << name;
}

TEST_F(DemoCombat, TheTrapSkillTableNamesItsEffectsAndSounds) {
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(plat::readWholeFile(file("data/trapSkill.dat"), bytes));
    // 100 records of 80 bytes each.
    ASSERT_EQ(bytes.size(), 8000u);
    std::set<int> listed;
    for (const testkit::DemoTrapSkill& t : testkit::kDemoTrapSkills) {
        // A record's place is its id: id 3 starts at byte 240. The record repeats the id in its
        // first word, which the next check compares.
        const uint8_t* r = &bytes[t.id * 80u];
        EXPECT_EQ(readU16LE(r), t.id);
        EXPECT_EQ(readU16LE(r + 44), t.displayValues);
        expectDrawnFrames(readU16LE(r + 46), t.sound);
        // The sound name starts at byte 48 of the 80, which leaves 32 bytes for it and its
        // terminating zero.
        EXPECT_STREQ(reinterpret_cast<const char*>(r + 48), t.sound);
        EXPECT_TRUE(soundReads(t.sound));
        listed.insert(t.id);
    }
    // Every record the demo list does not name must carry 0xffff as its id, so a stray entry
    // anywhere in the table is noticed.
    for (int n = 0; n < 100; ++n)
        if (!listed.count(n)) { EXPECT_EQ(readU16LE(&bytes[n * 80u]), 0xffff) << n; }
}

}  // namespace
