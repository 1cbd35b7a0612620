// The mini-pets an actor's record names start over on their first action, and act when a
// unit event says so.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/data/sprite_registry.h"
#include "client/field/actor.h"
#include "client/field/hero_hooks.h"
#include "client/field/unit_event.h"
#include "client/net/messages/unit_event_messages.h"
#include "testkit/actor_fixtures.h"
#include "testkit/picture_writers.h"
#include "testkit/temp_dir.h"

namespace {

class ActorFillSprites : public ::testing::Test {
protected:
    void SetUp() override { resetActorTable(); }
    void TearDown() override {
        s_miniPetAnims[5].Release();
        resetActorTable();
        resetHeroHooks();
        s_pPlayerActor = nullptr;
    }
    testkit::TempDir dir;
};

TEST_F(ActorFillSprites, MiniPetsStartOverOnTheirFirstAction) {
    const std::string file = dir.file("pet.sad");
    testkit::writeFile(file, testkit::bodyAnimationFile(testkit::uniformBodySet(3, 6, 8, 32)));
    ASSERT_NE(s_miniPetAnims[5].Load(file.c_str(), 0, nullptr, nullptr), 0);
    cACTOR& a = s_actors[95];
    a.m_miniPetAnim[0][1] = 2;  // a pet part way through another action
    a.m_miniPetAnim[0][2] = 4;
    a.m_miniPetAnim[1][3] = 9;
    a.setMiniPets(5, 30);
    EXPECT_EQ(a.m_wMiniPetLeft, 5);
    EXPECT_EQ(a.m_wMiniPetRight, 30);
    // speed, action, frame, frames, sub-frame
    EXPECT_EQ(std::vector<int32_t>(a.m_miniPetAnim[0], a.m_miniPetAnim[0] + 5), (std::vector<int32_t>{32, 0, 0, 6, 0}));
    EXPECT_EQ(a.m_miniPetAnim[1][3], 9);  // 24 and above: no pet, its state left alone

    // Named again, a pet starts over even when it is the same kind.
    a.m_miniPetAnim[0][2] = 3;
    a.setMiniPets(5, 30);
    EXPECT_EQ(a.m_miniPetAnim[0][2], 0);
}

TEST_F(ActorFillSprites, AnotherPlayersPetActsWithoutTheHerosVoices) {
    const std::string file = dir.file("pet.sad");
    testkit::writeFile(file, testkit::bodyAnimationFile(testkit::uniformBodySet(3, 6, 8, 32)));
    ASSERT_NE(s_miniPetAnims[5].Load(file.c_str(), 0, nullptr, nullptr), 0);
    static int voices;
    voices = 0;
    s_heroHooks.playMiniPetSound = [](int, int, int) { return ++voices; };
    s_pPlayerActor = &s_actors[1];
    for (uint16_t id : {uint16_t{95}, uint16_t{1}}) {
        SCOPED_TRACE(id);
        voices = 0;
        cACTOR& a = s_actors[id];
        a.m_wId = id;
        a.setMiniPets(30, 5);  // the right side's pet
        UnitEventRecord e;
        e.subCode = 19;
        e.p[0] = id, e.p[1] = 1, e.p[3] = 1;  // the second pet, and the second voice asked for
        runActorUnitEvent(a, e);
        EXPECT_EQ(a.m_miniPetAnim[1][1], 2);  // the pet's act
        EXPECT_EQ(voices, id == 1 ? 2 : 0);
    }
}

}  // namespace
