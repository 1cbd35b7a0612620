// The mini-pets' idle voice in the world update: after 960 quiet updates an active pet of
// the hero speaks (event 6), either of two on a seeded draw; a hit by or on the hero starts
// the count again, a hit between others does not.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "client/app/client_config.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/field_map.h"
#include "client/field/hero_hooks.h"
#include "client/field/view_globals.h"
#include "client/hero/hero.h"
#include "client/state/game_mode_state.h"
#include "engine/render/render_target.h"
#include "platform/clock.h"
#include "platform/crt_random.h"

namespace {

// Slots in s_actors. The hero takes kPlayer, and two others are needed so that a hit can also be
// staged without the hero.
constexpr uint16_t kPlayer = 3, kOther = 8, kThird = 9;

// One call of the voice hook. Equality covers all three arguments, so whole runs can be compared
// as vectors.
struct Voice {
    int type, pet, always;
    bool operator==(const Voice& o) const { return type == o.type && pet == o.pet && always == o.always; }
};
// The hook's lambda captures nothing, so it records here; the list outlives a fixture, hence the
// clear in SetUp.
std::vector<Voice> s_voices;

class PetIdleVoice : public ::testing::Test {
protected:
    void SetUp() override {
        // No test advances this clock, so the waits are counted in update calls.
        plat::useManualClock(1'000'000);
        resetAll();
        setFieldSize(100, 200);
        target.assign(800 * 600, 0);
        setRenderTarget(target.data(), 800, 600);
        s_hero.m_actorIndex = kPlayer;
        s_actorManager.setPlayerActor(s_hero);
        s_pPlayerActor->setPosition(3000, 3000);
        for (uint16_t id : {kOther, kThird}) {
            cACTOR& a = s_actors[id];
            a.m_wId = id;
            a.m_wKind = 2;
            a.m_wWidthPct = a.m_wHeightPct = 100;
            a.m_iHP = a.m_iMaxHP = 10000;
            a.m_wSide = 1;
            a.setPosition(3100, 3000);
        }
        s_voices.clear();
        s_heroHooks.playMiniPetSound = [](int type, int pet, int always) {
            s_voices.push_back({type, pet, always});
            return 1;
        };
        s_hero.m_activePet = 4;
    }
    void TearDown() override {
        resetAll();
        // resetAll leaves the hooks alone, so the recording lambda has to be taken out here.
        resetHeroHooks();
        // target dies with the fixture, so the renderer must let go of its pixels first.
        setRenderTarget(nullptr, 0, 0);
        plat::useSystemClock();
    }
    static void resetAll() {
        resetActorTable();
        resetActorManager();
        resetViewGlobals();
        resetHero();
        resetClientConfig();
        resetField();
        s_frameCounter = 0;
    }
    static void updates(int n) {
        for (int i = 0; i < n; ++i) s_actorManager.update();
    }
    // The first argument is the actor struck, the second the attacker.
    static void hit(cACTOR& on, cACTOR* by) { on.applyHit(by, SkillRef{0xffff, 0}, HitEntry{100, 0, 0x1, 0}, 0, 0, 0); }

    std::vector<uint16_t> target;
};

TEST_F(PetIdleVoice, TheFirstPetSpeaksAfter960QuietUpdates) {
    updates(959);
    EXPECT_TRUE(s_voices.empty());
    updates(1);
    EXPECT_EQ(s_voices, (std::vector<Voice>{{6, 4, 0}}));
    // The count restarts at 0 after speaking, so the second voice needs a full 960 more, at update
    // 1920.
    EXPECT_EQ(s_hero.m_petVoiceCounter, 0);
    updates(960);
    EXPECT_EQ(s_voices.size(), 2u);
}

TEST_F(PetIdleVoice, HitsOfTheHeroRestartTheCount) {
    updates(900);
    hit(s_actors[kOther], s_pPlayerActor);  // the hero attacks
    updates(900);
    hit(*s_pPlayerActor, &s_actors[kOther]);  // the hero is hit
    // Without the restarts, 2700 updates would have passed 960 twice. Now the count stands at 900.
    updates(900);
    EXPECT_TRUE(s_voices.empty());
    hit(s_actors[kThird], &s_actors[kOther]);  // a fight of others changes nothing
    // 900 + 60 reaches 960 exactly, so the voice comes only if the hit between the others left the
    // count alone.
    updates(60);
    EXPECT_EQ(s_voices.size(), 1u);
}

TEST_F(PetIdleVoice, TwoActivePetsShareTheVoiceOnTheSeededDraw) {
    s_hero.m_activePet2 = 11;
    plat::crtSrand(5);
    // 24 full waits give 24 draws and leave the count at 0, so the second run below starts level
    // with this one.
    updates(960 * 24);
    std::set<int> pets;
    for (const Voice& v : s_voices) pets.insert(v.pet);
    EXPECT_EQ(s_voices.size(), 24u);
    EXPECT_EQ(pets, (std::set<int>{4, 11}));
    // The same seed draws the same pets again.
    const std::vector<Voice> first = s_voices;
    s_voices.clear();
    plat::crtSrand(5);
    updates(960 * 24);
    EXPECT_EQ(s_voices, first);
}

}  // namespace
