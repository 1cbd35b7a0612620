// Mini-pets: the 52-byte record read in place, tallies and bonus bytes, the raise rule, the
// pet set, the active pets' stat skills in the recompute, swaps and resets, dates against a
// given now, the item decode, the tooltip, the skill tooltip's pet values and the stat gift.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/data/pet_skills.h"
#include "client/data/text_table.h"
#include "client/hero/hero.h"
#include "client/hero/item_use.h"
#include "client/hero/mini_pet.h"
#include "client/hero/mini_pet_update.h"
#include "client/net/messages/item_use_messages.h"
#include "client/state/config_record.h"
#include "client/state/message_box.h"
#include "engine/core/byte_order.h"
#include "engine/core/datetime.h"
#include "engine/core/error_box.h"
#include "engine/sound/sound.h"
#include "engine/sound/sound_fx.h"
#include "platform/audio.h"
#include "platform/crt_random.h"
#include "platform/fs.h"
#include "testkit/sound_writers.h"
#include "testkit/temp_dir.h"
#include "tests/client/hero/hero_skill_fixture.h"
#include "tests/client/hero/item_fixtures.h"

namespace {

using herotest::defineSkill;

// A used record: level, kind, tallies and the given skill words.
MiniPetRecord& putPet(int n, int level, int kind, int32_t a = 0, int32_t b = 0, int32_t c = 0,
                      std::vector<uint16_t> words = {}) {
    MiniPetRecord& pet = *s_hero.getMiniPet(n);
    std::memset(pet.b, 0, sizeof pet.b);
    pet.setWord0(static_cast<uint32_t>(level) | (static_cast<uint32_t>(kind) << 7));
    pet.setTallies(a, b, c);
    for (size_t i = 0; i < words.size(); ++i) pet.setSkillWord(static_cast<int>(i), words[i]);
    return pet;
}

// A pet skill: owner kind, class, flags, and status entry 0 {kind, x, y, z}.
SkillRecord& petSkill(uint16_t id, uint32_t owner, int skillClass, uint32_t extraFlags = 0) {
    SkillRecord& r = defineSkill(id);
    writeU32LE(r.b + 1708, (owner << kPetKindShift) | (static_cast<uint32_t>(skillClass) << kPetClassShift) | extraFlags);
    for (int k = 0; k < kSkillStatusEntries; ++k) writeU16LE(r.b + kSkillStatusOffset + kSkillStatusEntrySize * k, 0xffff);
    return r;
}

void setStatusEntry(SkillRecord& r, int k, int kind, int x, int y, int z = 0) {
    uint8_t* e = r.b + kSkillStatusOffset + kSkillStatusEntrySize * k;
    writeU16LE(e, static_cast<uint16_t>(kind));
    writeU16LE(e + 2, static_cast<uint16_t>(x));
    writeU16LE(e + 4, static_cast<uint16_t>(y));
    writeU16LE(e + 6, static_cast<uint16_t>(z));
}

SkillRecord& petSet(uint16_t id, std::vector<int16_t> kinds, int type, int value) {
    SkillRecord& r = petSkill(id, kPetKindSetRecord, 0);
    for (int s = 0; s < kPetSetSlots; ++s) writeU16LE(r.b + kPetSetKindsAt + 2 * s, static_cast<uint16_t>(kinds[s % kinds.size()]));
    writeU16LE(r.b + kPetSetTypeAt, static_cast<uint16_t>(type));
    writeU16LE(r.b + kPetSetValueAt, static_cast<uint16_t>(value));
    return r;
}

class MiniPets : public ::testing::Test {
protected:
    void SetUp() override {
        resetHero();
        resetSkillTable();
        resetMiniPetNames();
        resetMessageBox();
        std::memset(texts_, 0, sizeof texts_);
        g_textTables[kMessageSlot] = texts_;
        s_loadTextData.m_counts[kMessageSlot] = kTexts;
    }
    void TearDown() override {
        g_textTables[kMessageSlot] = nullptr;
        s_loadTextData.m_counts[kMessageSlot] = 0;
        resetHero();
        resetSkillTable();
        resetMiniPetNames();
        resetMessageBox();
    }
    void text(int n, const char* t) { texts_[n] = const_cast<char*>(t); }

    static constexpr int kTexts = 2100;
    char* texts_[kTexts];
};

TEST_F(MiniPets, AnUpdateSetsTheFollowUpKeysFromItsFlagsEvenWithoutARecord) {
    const struct {
        int slot;
        uint32_t flags;
        uint16_t v, b;
    } rows[] = {{0, 0x20, 1, 0}, {0, 0x40, 0, 1}, {0, 0x61, 1, 1}, {0, 0x1e, 0, 0}, {20, 0x60, 1, 1}};
    for (const auto& r : rows) {
        s_hero.m_followUpV = static_cast<uint16_t>(1 - r.v);
        s_hero.m_followUpB = static_cast<uint16_t>(1 - r.b);
        ItemUseMessage m;
        m.opcode = 0x1286, m.slot = static_cast<uint16_t>(r.slot), m.code = static_cast<uint16_t>(kPetEventSkillRaised), m.flags = r.flags;
        m.activeA = m.activeB = kNoMiniPet;
        applyMiniPetUpdate(m);
        EXPECT_EQ(s_hero.m_followUpV, r.v) << std::hex << r.flags << " slot " << r.slot;
        EXPECT_EQ(s_hero.m_followUpB, r.b) << std::hex << r.flags << " slot " << r.slot;
    }
}

// The pet tab's item service counts the bag's items of kind 249 (the first option code),
// whatever their item class; a class-249 item of another kind is no such item.
TEST_F(MiniPets, PetServiceItemsAreCountedByTheirKind) {
    resetItemTables();
    s_hero.m_bagSize = 10;
    itemfix::setOption(itemfix::makeTemplate(30, 43), 0, 249, 0, 0);  // kind 249, a carried class
    itemfix::makeTemplate(31, 249);                                    // class 249, no kind
    s_hero.m_bag[3] = itemfix::makeItem(31);
    EXPECT_EQ(s_hero.countPetClassItems(), 0);
    s_hero.m_bag[7] = itemfix::makeItem(30);
    EXPECT_EQ(s_hero.countPetClassItems(), 1);
    s_hero.m_bag[7].clear();
    s_hero.m_packedFlags = 1u << 10;  // one extra-bag row
    s_hero.m_extraBag[0] = itemfix::makeItem(30);
    EXPECT_EQ(s_hero.countPetClassItems(), 1);
    resetItemTables();
}

TEST_F(MiniPets, RecordFieldsAndAFullName) {
    MiniPetRecord& pet = putPet(0, 45, 13);
    pet.setWord0(pet.word0() | (0xBEEFu << 12) | (7u << 28));
    pet.setWord1(26 | (14u << 5) | (9u << 10) | (30u << 15) | (12u << 21) | (1u << 29));
    pet.setName("Tenletters");
    EXPECT_EQ(pet.level(), 45);
    EXPECT_EQ(pet.kind(), 13);
    EXPECT_EQ(pet.petValue(), 0xBEEF);
    EXPECT_EQ(pet.endMonth(), 7);
    EXPECT_EQ(pet.endYear(), 26);
    EXPECT_EQ(pet.endDay(), 14);
    EXPECT_EQ(pet.endHour(), 9);
    EXPECT_EQ(pet.endMinute(), 30);
    EXPECT_EQ(pet.unspentPoints(), 12);
    EXPECT_FALSE(pet.hasBoost());
    EXPECT_TRUE(pet.hasDoubleBoost());
    // All ten name bytes used: the text still ends after them.
    EXPECT_STREQ(pet.getName(), "Tenletters");
    EXPECT_EQ(static_cast<const void*>(s_hero.getMiniPet(0)), static_cast<const void*>(s_hero.m_miniPets[0]));
    EXPECT_EQ(s_hero.getMiniPet(16), nullptr);
    EXPECT_EQ(s_hero.getMiniPet(-1), nullptr);
    EXPECT_EQ(s_hero.countMiniPets(), 1);
    EXPECT_EQ(s_hero.firstMiniPet(), 0);
    std::memset(s_hero.m_miniPets, 0, sizeof s_hero.m_miniPets);
    EXPECT_EQ(s_hero.firstMiniPet(), 16);
}

TEST_F(MiniPets, TalliesPercentagesAndBonusBytes) {
    struct Case {
        int kind;
        int32_t a, b, c;
        int pa, pb, pc, dominant;
        uint8_t bytes[4];
    } cases[] = {
        {12, 10, 80, 10, 10, 80, 10, 2, {0, 0, 3, 0}},
        {12, 80, 10, 10, 80, 10, 10, 1, {0, 0, 0, 0}},
        {12, 0, 99, 1, 0, 99, 1, 2, {0, 0, 10, 0}},
        {15, 25, 50, 25, 25, 50, 25, 2, {0, 0, 1, 0}},
        {6, 99, 1, 0, 99, 1, 0, 1, {0, 0, 0, 50}},
        {11, 80, 20, 0, 80, 20, 0, 1, {0, 0, 0, 20}},
        {7, 50, 50, 0, 50, 50, 0, 0, {0, 0, 0, 10}},
        {18, 1, 0, 99, 1, 0, 99, 3, {0, 1, 0, 0}},
        {23, 10, 10, 80, 10, 10, 80, 3, {1, 0, 0, 0}},
        {3, 0, 0, 100, 0, 0, 100, 3, {0, 0, 0, 0}},
        {20, 0, 0, 0, 0, 0, 0, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " tallies " << c.a << "," << c.b << "," << c.c);
        const MiniPetRecord& pet = putPet(2, 10, c.kind, c.a, c.b, c.c);
        EXPECT_EQ(pet.tallyPercentA(), c.pa);
        EXPECT_EQ(pet.tallyPercentB(), c.pb);
        EXPECT_EQ(pet.tallyPercentC(), c.pc);
        EXPECT_EQ(pet.dominantTally(), c.dominant);
        s_hero.computeMiniPetBonusBytes(2);
        EXPECT_EQ(std::vector<uint8_t>(s_hero.m_petBonus, s_hero.m_petBonus + 4), std::vector<uint8_t>(c.bytes, c.bytes + 4));
    }
}

TEST_F(MiniPets, RaiseRuleNeedsPointsAPrerequisiteAndALevelBelowFive) {
    petSkill(40, 0, kPetClassStat);
    SkillRecord& needy = petSkill(41, 0, kPetClassStat);
    herotest::setPrerequisite(needy, 0, 40, 3);
    MiniPetRecord& pet = putPet(0, 30, 0, 0, 0, 0, {makePetSkillWord(40, 3), makePetSkillWord(41, 4)});
    pet.setUnspentPoints(5);
    struct Case {
        uint16_t word;
        int points, expected;
    } cases[] = {
        {makePetSkillWord(41, 4), 5, 1},
        {makePetSkillWord(41, 5), 9, 0},   // level 5 is the top
        {makePetSkillWord(41, 4), 4, 0},   // level 4 -> 5 costs 5
        {makePetSkillWord(40, 0), 1, 1},
        {makePetSkillWord(99, 0), 9, 0},   // undefined skill
        {makePetSkillWord(0, 1), 9, 0},    // skill number 0
        {0, 9, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "word " << c.word << " points " << c.points);
        pet.setUnspentPoints(c.points);
        EXPECT_EQ(pet.canLearnSkill(c.word), c.expected);
    }
    // The prerequisite below its level refuses the raise.
    pet.setSkillWord(0, makePetSkillWord(40, 2));
    pet.setUnspentPoints(9);
    EXPECT_EQ(pet.canLearnSkill(makePetSkillWord(41, 1)), 0);
}

TEST_F(MiniPets, SetNeedsSixteenPetsAndTheLastMatchingSetWins) {
    petSet(100, {-1}, 8, 2);                 // any kinds
    petSet(200, {6, 100, -1, 101}, 9, 4);    // slot 0 kind 6, slot 1 fire, slot 3 water
    petSet(300, {23}, 8, 9);                 // never matches these pets
    buildPetSetList();
    ASSERT_EQ(s_petSetList.count, 3);
    for (int n = 0; n < 15; ++n) putPet(n, 5, n % 4 == 3 ? 7 : 6);
    EXPECT_EQ(s_hero.computeMiniPetSet(), 0);  // fifteen pets: no set whatever their kinds
    EXPECT_EQ(s_hero.m_petSetId, 0xffff);
    putPet(15, 5, 7);
    // Slots 1 mod 4 are fire (100), 3 mod 4 water (101): set 200 matches and comes last.
    EXPECT_EQ(s_hero.computeMiniPetSet(), 1);
    EXPECT_EQ(s_hero.m_petSetId, 200);
    EXPECT_EQ(s_hero.m_petSetS9, 4);
    EXPECT_EQ(s_hero.m_petSetS8, 0);
    putPet(3, 5, 8);  // wind breaks set 200; the any-kind set remains
    EXPECT_EQ(s_hero.computeMiniPetSet(), 1);
    EXPECT_EQ(s_hero.m_petSetId, 100);
    EXPECT_EQ(s_hero.m_petSetS8, 2);
    // A negative value counts as 0: the set matches but gives no id.
    writeU16LE(skillRecords()[100].b + kPetSetValueAt, static_cast<uint16_t>(-5));
    EXPECT_EQ(s_hero.computeMiniPetSet(), 0);
    EXPECT_EQ(s_hero.m_petSetId, 0xffff);
    EXPECT_EQ(s_hero.m_petSetS8, 0);
}

TEST_F(MiniPets, ActivePetStatSkillsAddToThePermanentWords) {
    SkillRecord& strength = petSkill(50, 0, kPetClassStat);
    setStatusEntry(strength, 0, 59, 100, 200, 300);  // (L x 200 + 100) / 100
    setStatusEntry(strength, 1, 49, 0, 100);          // resist 0: L
    SkillRecord& boosted = petSkill(51, 0, kPetClassStat, kPetSkillSetBoost);
    setStatusEntry(boosted, 0, 67, 0, 1000);          // HP flat: 10 x L
    SkillRecord& keyed = petSkill(52, 0, kPetClassKeyed);
    setStatusEntry(keyed, 0, 59, 10000, 0);           // not a stat skill: nothing
    s_hero.m_level = 40;

    putPet(4, 20, 18, 0, 0, 99,
           {makePetSkillWord(50, 2), makePetSkillWord(51, 1), makePetSkillWord(52, 3),
            static_cast<uint16_t>(makePetSkillWord(50, 5) | kPetSkillOff)});
    s_hero.m_activePet = 4;
    s_hero.applyMiniPetBonuses();
    // Kind 18 at 99 % of tally C: B1 = 1 raises every skill by one level.
    EXPECT_EQ(s_hero.m_petBonus[1], 1);
    EXPECT_EQ(s_hero.m_modStats[kGrowStrength].permanent, (3 * 200 + 100) / 100);
    EXPECT_EQ(s_hero.m_modResist[0].permanent, 3);
    EXPECT_EQ(s_hero.m_hpFlat, 20);

    // An empty first active pet stops the walk: the second adds nothing.
    s_hero.resetModifiers();
    s_hero.m_activePet = 5;
    s_hero.m_activePet2 = 4;
    s_hero.applyMiniPetBonuses();
    EXPECT_EQ(s_hero.m_modStats[kGrowStrength].permanent, 0);
    // An index past the records is passed over (and logged); the second one counts.
    s_hero.m_activePet = 40;
    s_hero.applyMiniPetBonuses();
    EXPECT_EQ(s_hero.m_modStats[kGrowStrength].permanent, 7);

    // The recompute runs the step: the base strength plus the pet's.
    s_hero.m_baseStats[kStatStrength] = 20;
    s_hero.m_activePet = kNoMiniPet;
    s_hero.recomputeStats(1, 0, 1);
    EXPECT_EQ(s_hero.m_modStats[kGrowStrength].permanent, 27);
}

TEST_F(MiniPets, KindsPastTheTableAreRefused) {
    SkillRecord& strength = petSkill(50, 25, kPetClassStat);
    setStatusEntry(strength, 0, 59, 0, 100);
    putPet(1, 9, 25, 0, 0, 100, {makePetSkillWord(50, 4)});
    s_hero.m_activePet = 1;
    s_hero.applyMiniPetBonuses();
    EXPECT_EQ(s_hero.m_modStats[kGrowStrength].permanent, 0);
    EXPECT_STREQ(miniPetKindName(25), "");
    EXPECT_EQ(miniPetSoundName(25, 0), nullptr);
    // A kind past the table matches no slot, though 24 would pass for fire.
    petSet(100, {100}, 8, 1);
    buildPetSetList();
    for (int n = 0; n < 16; ++n) putPet(n, 1, n == 7 ? 24 : 0);
    EXPECT_EQ(s_hero.computeMiniPetSet(), 0);
}

TEST_F(MiniPets, SwapFollowsTheActiveIndexesAndTheSelection) {
    petSet(100, {0, 1}, 9, 3);
    buildPetSetList();
    for (int n = 0; n < 16; ++n) putPet(n, 1 + n, n == 2 || n == 5 ? 1 - n % 2 : n % 2);
    s_hero.m_activePet = 2;
    s_hero.m_activePet2 = 9;
    s_hero.m_selectedMiniPet = 5;
    s_miniPetSelection = MiniPetSelection{3, {5, 7, 2}, 5};  // the tab's chosen places
    EXPECT_EQ(s_hero.computeMiniPetSet(), 0);
    s_hero.swapMiniPets(2, 5);  // each pet to the slot of its element
    EXPECT_EQ(s_hero.getMiniPet(2)->level(), 6);
    EXPECT_EQ(s_hero.getMiniPet(5)->level(), 3);
    EXPECT_EQ(s_hero.m_activePet, 5);
    EXPECT_EQ(s_hero.m_activePet2, 9);
    EXPECT_EQ(s_hero.m_selectedMiniPet, 2);
    // The chosen pets are the same records in their new places, in the order chosen.
    EXPECT_EQ(s_miniPetSelection.count, 3);
    EXPECT_EQ(std::vector<int>(s_miniPetSelection.indexes, s_miniPetSelection.indexes + 3), (std::vector<int>{2, 7, 5}));
    EXPECT_EQ(s_miniPetSelection.hovered, 2);
    s_miniPetSelection = MiniPetSelection{0, {}, -1};
    EXPECT_EQ(s_hero.m_petSetId, 100);  // the set is recomputed after the swap

    s_hero.swapMiniPets(0, 1);  // water into slot 0 breaks the set
    EXPECT_EQ(s_hero.m_petSetId, 0xffff);
    uint8_t before[sizeof s_hero.m_miniPets];
    std::memcpy(before, s_hero.m_miniPets, sizeof before);
    s_hero.swapMiniPets(3, 16);
    s_hero.swapMiniPets(-1, 3);
    EXPECT_EQ(std::memcmp(before, s_hero.m_miniPets, sizeof before), 0);
}

TEST_F(MiniPets, SkillResetKeepsInnateSkillsAtOne) {
    petSkill(60, 0, kPetClassStat, kPetSkillInnate);
    petSkill(61, 0, kPetClassStat);
    MiniPetRecord& pet = putPet(7, 33, 0, 0, 0, 0,
                                {makePetSkillWord(60, 4), static_cast<uint16_t>(makePetSkillWord(61, 3) | kPetSkillOff),
                                 makePetSkillWord(61, 0)});
    pet.setSkillWord(10, makePetSkillWord(61, 1));
    s_hero.resetMiniPetSkills(7);
    EXPECT_EQ(pet.skillWord(0), makePetSkillWord(60, 1));
    EXPECT_EQ(pet.skillWord(1), static_cast<uint16_t>(makePetSkillWord(61, 0) | kPetSkillOff));
    EXPECT_EQ(pet.skillWord(2), makePetSkillWord(61, 0));
    EXPECT_EQ(pet.skillWord(10), 0);
    EXPECT_EQ(pet.unspentPoints(), 32);
    s_hero.resetMiniPetSkills(16);  // refused, nothing to change
}

TEST_F(MiniPets, TermAndEndDatesAgainstTheGivenNow) {
    const cDATETIME now(2026, 12, 14, 10, 30, 0);
    const uint16_t term[5] = {26, 12, 14, 10, 30};
    std::memcpy(s_hero.m_petTermDate, term, sizeof term);
    EXPECT_TRUE(s_hero.isMiniPetTermValid(now));  // the same minute still counts
    s_hero.m_petTermDate[4] = 29;
    EXPECT_FALSE(s_hero.isMiniPetTermValid(now));

    MiniPetRecord& pet = putPet(0, 5, 0);
    pet.setWord0(pet.word0() | (12u << 28));
    pet.setWord1(26 | (14u << 5) | (10u << 10) | (31u << 15));
    EXPECT_FALSE(pet.isExpired(now));
    pet.setWord1(26 | (14u << 5) | (10u << 10) | (29u << 15));
    EXPECT_TRUE(pet.isExpired(now));
}

TEST_F(MiniPets, ItemDecodeFillsSkillsLevelsAndPoints) {
    petSkill(70, 1, kPetClassStat, kPetSkillInnate);  // water: kind 7's element
    petSkill(71, 7, kPetClassStat);
    petSkill(72, 8, kPetClassStat);                    // another kind
    petSkill(73, 7, kPetClassKeyed);
    ItemInstance item;
    item.clear();
    writeU32LE(item.b + 0, 500);                                // tally A
    writeU32LE(item.b + 6, 0u | (3u << 3) | (2u << 6));         // levels 0, 3, 2
    writeU32LE(item.b + 10, 12u | (7u << 7) | (0x1234u << 12)); // level 12, kind 7
    writeU32LE(item.b + 14, 40);
    writeU32LE(item.b + 18, 60);
    writeU32LE(item.b + 22, (5u << 7) | (27u << 11) | (3u << 16) | (8u << 21) | (45u << 26));
    MiniPetRecord pet;
    pet.decodeFromItem(item);
    EXPECT_EQ(pet.level(), 12);
    EXPECT_EQ(pet.kind(), 7);
    EXPECT_EQ(pet.petValue(), 0x1234);
    EXPECT_EQ(pet.tallyA(), 500);
    EXPECT_EQ(pet.tallyB(), 40);
    EXPECT_EQ(pet.tallyC(), 60);
    EXPECT_EQ(pet.endMonth(), 5);
    EXPECT_EQ(pet.endYear(), 27);
    EXPECT_EQ(pet.endDay(), 3);
    EXPECT_EQ(pet.endHour(), 8);
    EXPECT_EQ(pet.endMinute(), 45);
    // The innate skill keeps level 1 where the item stores 0.
    EXPECT_EQ(pet.skillWord(0), makePetSkillWord(70, 1));
    EXPECT_EQ(pet.skillWord(1), makePetSkillWord(71, 3));
    EXPECT_EQ(pet.skillWord(2), makePetSkillWord(73, 2));
    EXPECT_EQ(pet.skillWord(3), 0);
    // 11 points: innate 0->1 free, 1+2+3 for the second, 1+2 for the third.
    EXPECT_EQ(pet.unspentPoints(), 11 - 6 - 3);
}

TEST_F(MiniPets, ItemDecodeGivesALevel100PetItsNextFormSkill) {
    petSkill(70, 7, kPetClassStat);
    SkillRecord& wrong = petSkill(80, kPetKindNextForm, 0);
    writeU16LE(wrong.b + kPetBlockAt, 5);
    writeU16LE(wrong.b + kPetBlockAt + 2, 3);
    SkillRecord& next = petSkill(81, kPetKindNextForm, 0);
    writeU16LE(next.b + kPetBlockAt, 5);
    writeU16LE(next.b + kPetBlockAt + 4, 1);  // water among its three elements
    ItemInstance item;
    item.clear();
    writeU32LE(item.b + 6, 5u);                        // the one skill at level 5: 15 points
    writeU32LE(item.b + 10, 21u | (7u << 7));          // level 21: 20 points, 5 left
    MiniPetRecord pet;
    pet.decodeFromItem(item);
    EXPECT_EQ(pet.unspentPoints(), 5);
    EXPECT_EQ(pet.skillWord(10), 0);  // below level 100 nothing more
    // Level 100 with its skill at 0: 99 points, but a skill below level 5 is below them.
    writeU16LE(next.b + kPetBlockAt, 99);
    writeU32LE(item.b + 10, 100u | (7u << 7));
    writeU32LE(item.b + 6, 0u);
    pet.decodeFromItem(item);
    EXPECT_EQ(pet.unspentPoints(), 99);
    EXPECT_EQ(pet.skillWord(10), 0);
    // The skill at 5 leaves 84 points; the first next-form record of 84 points and the
    // pet's element takes the eleventh word.
    writeU16LE(wrong.b + kPetBlockAt, 84);
    writeU16LE(next.b + kPetBlockAt, 84);
    writeU32LE(item.b + 6, 5u);
    pet.decodeFromItem(item);
    EXPECT_EQ(pet.skillWord(10), makePetSkillWord(81, 1));
    EXPECT_EQ(pet.unspentPoints(), 0);
}

TEST_F(MiniPets, TooltipShowsTheLinesAndNeverOverflows) {
    text(66, "Spirit");
    text(71, "Strength");
    text(83, "Level");
    text(84, "Pet");
    text(91, "Points");
    text(966, "%");
    text(1700, "Water Spirit");
    text(1725, "Kind");
    text(1726, "Training");
    text(1727, "Fight");
    text(1728, "Guard");
    text(1729, "Care");
    text(1800, "Skills");
    text(1982, "Boosted");
    text(1983, "Double boosted");
    text(2061, "- %d gifts of %s (+%d)\n");
    text(73, "Agility");
    loadMiniPetNames();
    SkillRecord& r = petSkill(90, 1, kPetClassStat);
    std::memcpy(r.b + 22, "Tide", 5);
    petSkill(91, 1, kPetClassStat);
    std::memcpy(skillRecords()[91].b + 22, "Spray", 6);
    MiniPetRecord& pet = putPet(0, 12, 1, 1, 1, 2, {makePetSkillWord(90, 2), makePetSkillWord(91, 0), makePetSkillWord(91, 1)});
    pet.setWord0(pet.word0() | (77u << 12));
    pet.setWord1((4u << 21) | (1u << 28));
    pet.setName("Bubbles");
    s_hero.m_statUpgrades = 0x30;  // water's nibble 1: 3
    char out[1024];
    const int n = buildMiniPetTooltip(pet, out, sizeof out);
    EXPECT_EQ(n, static_cast<int>(std::strlen(out)));
    EXPECT_STREQ(out,
                 "Bubbles\n\n"
                 "<c:LTCYAN><Pet><n>\n"
                 "- Level <c:LTYELLOW>12<n>\n"
                 "- Spirit <c:LTYELLOW>77<n>\n"
                 "- Points <c:LTYELLOW>4<n>\n"
                 "- Kind <c:LTYELLOW>Water Spirit<n>\n"
                 "- 3 gifts of Agility (+30)\n"
                 "- <c:LTYELLOW>Boosted<n>\n"
                 "\n"
                 "<c:LTCYAN><Skills><n>\n- [Tide:Lv 2],[Spray:Lv 1]\n\n"
                 "<c:LTCYAN><Training><n>\n"
                 "- Fight <c:LTYELLOW>25%<n>\n"
                 "- Guard <c:LTYELLOW>25%<n>\n"
                 "- Care <c:LTYELLOW>50%<n>\n");
    // A template that does not take the stat's arguments is shown as it stands.
    text(2061, "%s%s%s\n");
    buildMiniPetTooltip(pet, out, sizeof out);
    EXPECT_NE(std::strstr(out, "%s%s%s\n"), nullptr);
    // Small buffers are filled to their end and terminated.
    for (size_t size : {1u, 2u, 9u, 40u, 200u}) {
        std::vector<char> small(size + 8, 'X');
        const int used = buildMiniPetTooltip(pet, small.data(), size);
        ASSERT_LT(static_cast<size_t>(used), size);
        EXPECT_EQ(small[used], '\0');
        EXPECT_EQ(small[size], 'X');
    }
}

TEST_F(MiniPets, SkillValueFormulasAndBoosts) {
    SkillRecord& r = petSkill(95, 0, kPetClassKeyed);
    writeU16LE(r.b + 1720, 50);    // boost base I
    writeU16LE(r.b + 1722, 2);     // per hero level H
    for (int k = 0; k < 4; ++k) writeU16LE(r.b + 1724 + 2 * k, static_cast<uint16_t>(k + 1));
    s_hero.m_level = 25;
    putPet(3, 9, 0);
    s_hero.m_selectedMiniPet = 3;
    const SkillRef skill{95, 4};
    // a = 9, b = 10, c = 3, d = 2, e = 5, h = 4: r = 22, t = 2, u = 23.5, w = 13, A = 13, B = 24,
    // C = -1, E = 47, G = 24.5.
    struct Case {
        int formula, upper, lower;
    } cases[] = {
        {0, 22 + 12 + 10, 12 + 10 - 22},
        {1, 45 * 2, 1 * 2},
        {2, 36 * 2, 10 * 2},
        {3, 4 * 45, 4 * 1},
        {4, 4 * 47, 4 * -0},
        {5, 45, 1},
        {7, 8 * 30, 8 * 16},
        {8, 47, 0},
        {10, 24 + 12 + 10, 12 + 10 - 24},
        {12, 4 * 47, 4 * -1},
        {14, 8 * 47, 8 * -1},
        {15, 4 * (13 + 10 + 13) / 2, 4 * (13 + 10 - 13) / 2},
        {11, 47, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "formula " << c.formula);
        r.b[1711] = static_cast<uint8_t>(c.formula);
        EXPECT_EQ(miniPetSkillValue(skill, 9, 10, 3, 2, 5, 1), c.upper);
        EXPECT_EQ(miniPetSkillValue(skill, 9, 10, 3, 2, 5, 0), c.lower);
    }
    // Boosted: the record's coefficients 1, 2, 3, 4 and the boosted formula, times
    // (2 x 25 + 50) / 100 = 1, doubled: twice the coefficients, times 2.
    writeU32LE(r.b + 1712, (63u << 11) | (5u << 7));
    r.b[1711] = 0;
    MiniPetRecord& pet = *s_hero.getMiniPet(3);
    pet.setWord1(1u << 28);
    // a = 9, b = 1, c = 2, d = 3, e = 4, h = 4: r = 19, u = 10: upper 29.
    EXPECT_EQ(miniPetSkillValue(skill, 9, 10, 3, 2, 5, 1), 29);
    pet.setWord1(1u << 29);
    // b = 2, c = 4, d = 6, e = 8: r = 38, u = 20: 58 x 2.
    EXPECT_EQ(miniPetSkillValue(skill, 9, 10, 3, 2, 5, 1), 116);
}

TEST_F(MiniPets, SelectedPetAttackSumAndKeyedSkill) {
    SkillRecord& attack = petSkill(30, 0, kPetClassAttack, kPetSkillSetBoost);
    writeU16LE(attack.b + kPetBlockAt, 50);       // first value
    writeU16LE(attack.b + kPetBlockAt + 2, 300);  // second value
    SkillRecord& keyed = petSkill(31, 0, kPetClassKeyed);
    writeU16LE(keyed.b + kSkillKeyAt, 7);
    for (int k = 0; k < 6; ++k) writeU16LE(keyed.b + kSkillBaseValuesAt + kSkillBaseValueStride * k, static_cast<uint16_t>(k));
    SkillRecord& other = petSkill(32, 0, kPetClassKeyed);
    writeU16LE(other.b + kSkillKeyAt, 8);
    putPet(6, 10, 0, 0, 0, 0,
           {static_cast<uint16_t>(makePetSkillWord(31, 5) | kPetSkillOff), makePetSkillWord(32, 1), makePetSkillWord(30, 2),
            makePetSkillWord(31, 3)});
    EXPECT_EQ(miniPetAttackValue(), 0);  // nothing selected
    s_hero.m_selectedMiniPet = 6;
    s_hero.m_petSetS8 = 1;
    s_hero.m_petSetS9 = 2;
    s_hero.m_petBonus[1] = 1;
    // Level 2, + S8 for the set boost, + B1 + S9: 6.
    EXPECT_EQ(miniPetAttackValue(), (6 * 300 + 50) / 100);
    EXPECT_EQ(miniPetSkillSum(7), 3 * 15);
    const uint8_t* found = findMiniPetSkill(7);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(readU16LE(found), makePetSkillWord(31, 3));
    EXPECT_EQ(findMiniPetSkill(9), nullptr);
}

TEST_F(MiniPets, StatGiftRaisesItsNibbleAndOpensTheBox) {
    text(74, "Charisma");
    text(2060, "Your pet gave you %s +%d.");
    s_hero.m_statUpgrades = (0xeu << 20) | (2u << 24);
    s_hero.raiseStatByPet(5);
    EXPECT_EQ((s_hero.m_statUpgrades >> 20) & 0xf, 0xfu);
    EXPECT_STREQ(s_messageBox.m_text, "Your pet gave you Charisma +10.");
    // A full counter wraps to 0 and never carries into the rebirth count beside it.
    s_hero.raiseStatByPet(5);
    EXPECT_EQ(s_hero.m_statUpgrades >> 20, 0x20u);
    s_hero.raiseStatByPet(0);
    EXPECT_EQ(s_hero.m_statUpgrades & 0xf, 1u);
    resetMessageBox();
    s_hero.raiseStatByPet(6);  // refused
    EXPECT_STREQ(s_messageBox.m_text, "");
    EXPECT_EQ(s_hero.m_statUpgrades & 0xf, 1u);
}

TEST_F(MiniPets, KindNamesComeFromTheTextsCutAtThirtyBytes) {
    EXPECT_STREQ(miniPetKindName(0), "\xba\xd2\xc0\xc7 \xbf\xb5");
    EXPECT_STREQ(miniPetKindName(18), "\xc7\xcf\xbf\xc0\xb8\xb5");
    text(1699, "Ember");
    text(1722, "A name of far more than thirty bytes in all");
    loadMiniPetNames();
    EXPECT_STREQ(miniPetKindName(0), "Ember");
    EXPECT_STREQ(miniPetKindName(23), "A name of far more than thirty");
    EXPECT_STREQ(miniPetKindName(6), "\xbb\xe7\xb6\xf3\xb8\xb8\xb4\xd9");  // no text: the built-in stays
    EXPECT_STREQ(miniPetKindName(24), "");
}

// Pet sounds through the real sound device (dummy driver, manual mixing): each file has its
// own length, so the started voice tells which one played.
class MiniPetSounds : public ::testing::Test {
protected:
    static constexpr const char* kFiles[] = {"fyg_in", "fyg_n1", "fyg_e1", "wag_in", "wag_lv"};
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        plat::useManualMixing(true);
        resetSoundFx();
        resetSound();
        resetHero();
        resetClientConfig();
        old_ = plat::currentFolder();
        std::snprintf(s_startDir, sizeof s_startDir, "%s", plat::toGamePath(dir_.path()).c_str());
        ASSERT_TRUE(plat::setCurrentFolder(dir_.path()));
        ASSERT_EQ(s_sound.Init(0, 2, 44100, 16), 0);
        s_soundFx.m_on = 1;
        for (int i = 0; i < 5; ++i) {
            const testkit::Bytes wav = testkit::pcm16Wav(testkit::sineSamples(100 * (i + 1), 1, 44100, 440, 8000), 1, 44100);
            dir_.write(std::string("data/sound/miniPet/") + kFiles[i] + ".wav", std::string(wav.begin(), wav.end()));
        }
        putPet(0, 10, 0);   // fire
        putPet(1, 10, 1);   // water
        putPet(2, 10, 7);   // water, second stage
    }
    void TearDown() override {
        resetSoundFx();
        resetSound();
        plat::resetAudio();
        plat::setCurrentFolder(old_);
        s_startDir[0] = '\0';
        resetHero();
        resetClientConfig();
    }
    // The files started since the last call.
    static std::vector<std::string> played() {
        std::vector<std::string> out;
        for (int i = 0; i < kSoundSlotCount; ++i) {
            const plat::SoundVoice v = s_sound.m_slots[i];
            if (!v) continue;
            const uint32_t bytes = plat::voiceBytes(v);
            for (int k = 0; k < 5; ++k)
                if (bytes == 200u * (k + 1)) out.push_back(kFiles[k]);
            s_sound.ReleaseSlot(i);
        }
        return out;
    }
    // How often the event played in `tries` calls after seeding the generator.
    static int playsAfterSeed(unsigned seed, int type, int tries) {
        plat::crtSrand(seed);
        int plays = 0;
        for (int i = 0; i < tries; ++i) {
            plays += s_hero.playMiniPetSound(type, 0, 0);
            played();
        }
        return plays;
    }

    testkit::TempDir dir_;
    std::string old_;
};

TEST_F(MiniPetSounds, EventsPlayTheirKindsFilesOrNothing) {
    struct Case {
        int type, pet, always;
        std::vector<std::string> files;
    } cases[] = {
        {0, 0, 0, {"fyg_in"}},
        {0, 1, 0, {"wag_in"}},
        {12, 1, 0, {"wag_lv"}},
        {9, 0, 1, {"fyg_e1"}},
        {6, 0, 1, {"fyg_n1"}},
        {2, 0, 1, {}},            // no file of that event
        {2, 2, 1, {}},            // kind 7: entry 100 is past the table
        {0, 5, 0, {}},            // an empty record
        {0, 16, 1, {}},           // past the records: refused
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " pet " << c.pet);
        EXPECT_EQ(s_hero.playMiniPetSound(c.type, c.pet, c.always), c.files.empty() ? 0 : 1);
        EXPECT_EQ(played(), c.files);
    }
    // The option bit silences every pet.
    s_clientConfig.flags |= kConfigPetSoundsOff;
    EXPECT_EQ(s_hero.playMiniPetSound(0, 0, 1), 0);
    EXPECT_TRUE(played().empty());
}

// The pet update's flag sound (bits 1-4 of its flags, plus 9) belongs to the level change:
// it plays when the level-up sound does not, and for no other event.
TEST_F(MiniPetSounds, TheUpdatesFlagSoundPlaysOnlyForALevelChangeWithoutItsOwnSound) {
    struct Case {
        uint16_t code;
        int level;  // the record the message carries for pet 1 (kind 1, level 10 now)
        std::vector<std::string> files;
    } cases[] = {
        {2, 10, {"wag_lv"}},  // no rise: the flags' event 12
        {2, 11, {"wag_lv"}},  // a rise: the level-up sound alone
        {7, 10, {}},
        {0, 10, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " level " << c.level);
        putPet(1, 10, 1);
        MiniPetRecord sent = *s_hero.getMiniPet(1);
        sent.setWord0(static_cast<uint32_t>(c.level) | (1u << 7));
        ItemUseMessage m;
        m.opcode = 0x1286, m.slot = 1, m.code = c.code, m.flags = 3u << 1;
        m.block = sent.b;
        applyMiniPetUpdate(m);
        EXPECT_EQ(played(), c.files);
    }
}

TEST_F(MiniPetSounds, ChanceEventsFollowTheSeededGenerator) {
    // Event 9 plays one time in five, event 6 one in ten and then one of three types of
    // which only the first has a file; event 0 always.
    const int nines = playsAfterSeed(7, 9, 400);
    EXPECT_GT(nines, 40);
    EXPECT_LT(nines, 130);
    EXPECT_EQ(playsAfterSeed(7, 9, 400), nines);  // the same seed, the same plays
    const int sixes = playsAfterSeed(11, 6, 600);
    EXPECT_GT(sixes, 5);
    EXPECT_LT(sixes, 45);
    EXPECT_EQ(playsAfterSeed(3, 0, 50), 50);
    EXPECT_EQ(playsAfterSeed(3, 2, 300), 0);
}

}  // namespace
