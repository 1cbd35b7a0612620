// The sprites of actors coming and going: a creature added by the table shows the arrival of
// its kind (the monster's by its radius), a summoned kind its own once, mini-pets beside their
// owner, a kill with its effect flags the removal sprites, and a released slot gives its
// effects back to the pool.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "client/data/sprite_registry.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/combat_effects.h"
#include "client/field/effect_manager.h"
#include "client/field/field_map.h"
#include "client/field/view_globals.h"
#include "client/hero/hero.h"
#include "client/net/messages/actor_records.h"
#include "engine/core/byte_order.h"
#include "engine/core/error_box.h"
#include "engine/core/strings.h"
#include "platform/msgbox.h"
#include "testkit/actor_record_writers.h"
#include "testkit/actor_sprites.h"
#include "testkit/temp_dir.h"

namespace {

constexpr uint16_t kPlayer = 1;
constexpr uint16_t kUnit = 40;

// Each header slot names its own effect index: slot / 2 + 100.
uint16_t effectOf(int slot) { return static_cast<uint16_t>(slot / 2 + 100); }

struct Seen {
    uint16_t effect, action;
    int x, y;
    bool operator==(const Seen&) const = default;
};

std::vector<Seen> attached(const cACTOR& a) {
    std::vector<Seen> out;
    for (uint16_t id : a.m_wEffectIds)
        if (const EffectPoolEntry* e = s_effectManager.entry(id)) out.push_back({e->effect, e->action, e->x, e->y});
    return out;
}

class ActorArrivals : public ::testing::Test {
protected:
    void SetUp() override {
        plat::setHeadless(true);
        resetErrorBox();
        std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
        resetAll();
        testkit::writeActorSprites(dir.path());
        ASSERT_EQ(testkit::loadActorSprites(), 1);
        for (int slot : {kMiniPetArrivalSlot, kRemovalSlot, kSecondRemovalSlot, kCorpseArrivalSlot, kSummonArrivalSlot,
                         kMonsterArrivalSlot})
            writeU16LE(s_effectSpriteTable.m_header + slot, effectOf(slot));
        s_hero.m_actorIndex = kPlayer;
        s_actorManager.setPlayerActor(s_hero);
    }
    void TearDown() override { resetAll(); }
    static void resetAll() {
        resetSpriteRegistry();
        resetActorTable();
        resetActorManager();
        resetViewGlobals();
        resetHero();
        setFieldSize(200, 400);
        s_effectManager.reset();
    }
    // The add message's record of a creature of that kind (job as sent).
    static CreatureActorRecord creature(uint16_t job, uint16_t keepsCorpse, uint16_t appear) {
        CreatureActorRecord r = testkit::sampleCreatureRecord(kUnit, "Newt");
        r.jobAsSent = job;
        r.isSummon = keepsCorpse;
        r.appearFlag = appear;
        return r;
    }
    testkit::TempDir dir;
};

TEST_F(ActorArrivals, AnAddedCreatureShowsTheArrivalOfItsKindAtItsFeet) {
    struct Case {
        const char* what;
        uint16_t job, keepsCorpse, appear;
        int radius;  // of the body set
        std::vector<Seen> seen;
        uint16_t blink;
    };
    const uint16_t summon = effectOf(kSummonArrivalSlot);
    const uint16_t monster = effectOf(kMonsterArrivalSlot);
    const Case cases[] = {
        {"no arrival bit", 0, 0, 0, 35, {}, 0},
        {"keeps its corpse", 0, 1, 1, 35, {{effectOf(kCorpseArrivalSlot), 0, 0, 0}}, 1},
        // Grades 0 and 1 of a summoned kind share the first effect, grade 2 has the next;
        // the record fill shows it and the add does not show it again.
        {"summoned, first grade", 51, 0, 1, 35, {{summon, 0, 0, 0}}, 1},
        {"summoned, third grade", 53, 0, 1, 35, {{static_cast<uint16_t>(summon + 1), 0, 0, 0}}, 1},
        {"monster, radius 29", 0, 0, 1, 29, {{monster, 0, 0, 0}}, 0},
        {"monster, radius 35", 0, 0, 1, 35, {{monster, 1, 0, 0}}, 0},
        {"monster, radius 49", 0, 0, 1, 49, {{monster, 1, 0, 0}}, 0},
        {"monster, radius 50", 0, 0, 1, 50, {{monster, 2, 0, 0}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        getMonsterSprite(0)->m_valueC = c.radius;
        CreatureActorRecord r = creature(c.job, c.keepsCorpse, c.appear);
        r.direction = 3;
        ASSERT_EQ(s_actorManager.addCreatureActor(r, 0, 0), 1);
        const cACTOR& a = s_actors[kUnit];
        if (!a.isSummonedKind()) { ASSERT_EQ(s_actors[kUnit].getRadius(1), c.radius); }
        EXPECT_EQ(attached(a), c.seen);
        for (uint16_t id : a.m_wEffectIds)
            if (const EffectPoolEntry* e = s_effectManager.entry(id)) { EXPECT_EQ(e->direction, 0) << "faces 3"; }
        EXPECT_EQ(a.m_wBlink, c.blink);
        s_actorManager.removeActor(kUnit, 0);
        EXPECT_EQ(s_effectManager.liveCount(), 0);
    }
}

// An added creature turns to its record's direction unless it arrives held.
TEST_F(ActorArrivals, AnAddedCreatureTurnsToItsDirectionUnlessHeld) {
    for (const uint32_t status : {0u, 0x80u}) {
        SCOPED_TRACE(status);
        CreatureActorRecord r = creature(0, 0, 0);
        r.direction = 3;
        r.statusWords[0] = status;
        ASSERT_EQ(s_actorManager.addCreatureActor(r, 0, 0), 1);
        EXPECT_EQ(s_actors[kUnit].m_iDirection, status ? 0 : 3);
        s_actorManager.removeActor(kUnit, 0);
    }
}

TEST_F(ActorArrivals, MiniPetsArriveBesideTheirOwnerOnlyWhenNew) {
    cACTOR& a = s_actors[kUnit];
    a.resetActor();
    a.m_wId = kUnit;
    const uint16_t pet = effectOf(kMiniPetArrivalSlot);
    a.setMiniPets(3, 5);
    // The right side first.
    const std::vector<Seen> both = {{pet, 0, 40, -50}, {pet, 0, -40, -50}};
    EXPECT_EQ(attached(a), both);
    a.releaseEffects();
    a.setMiniPets(3, 5);  // the same pets: nothing arrives
    a.setMiniPets(5, 3);  // swapped sides: each was there already on the other side
    EXPECT_EQ(attached(a), (std::vector<Seen>{{pet, 0, -40, -50}}));
    a.releaseEffects();
    a.setMiniPets(kMiniPetNone, kMiniPetNone);
    EXPECT_TRUE(attached(a).empty());
}

TEST_F(ActorArrivals, AKillShowsTheRemovalSpritesItsFlagsAskFor) {
    struct Case {
        int effect, second;
        bool removal, secondRemoval;
    };
    for (const Case& c : {Case{0, 0, false, false}, Case{1, 0, true, false}, Case{0, 1, false, true},
                          Case{1, 1, true, true}}) {
        SCOPED_TRACE(c.effect * 2 + c.second);
        getMonsterSprite(0)->m_valueF = 60;
        ASSERT_EQ(s_actorManager.addCreatureActor(creature(0, 0, 0), 0, 0), 1);
        cACTOR& a = s_actors[kUnit];
        const int height = a.getHeight(1);
        ASSERT_GT(height, 0);
        s_actorManager.killActor(kUnit, c.effect, 0, c.second);
        std::vector<Seen> want;
        if (c.removal) want.push_back({effectOf(kRemovalSlot), 0, 0, -height});
        if (c.secondRemoval) want.push_back({effectOf(kSecondRemovalSlot), 0, 0, 0});
        EXPECT_EQ(attached(a), want);
        // A second kill of the dead actor shows nothing more.
        s_actorManager.killActor(kUnit, 1, 0, 1);
        EXPECT_EQ(attached(a).size(), want.size());
        s_actorManager.removeActor(kUnit, 0);
        EXPECT_EQ(s_effectManager.liveCount(), 0);
    }
}

}  // namespace
