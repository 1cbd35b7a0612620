// A fight with the demo world's Marsh Rat on loopback, through the real frame: the hero's
// attack request is answered by the test server's script, and the casts, the hit results
// (a miss, a parry, a block and a landed hit), the trap and the duel notices reach the
// actors, the effect pool, the trap list and the system lines.
#include <algorithm>
#include <string>
#include <vector>

#include "client/app/in_game_scene.h"
#include "client/app/play_frame.h"
#include "client/data/skill_table.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/combat_services_install.h"
#include "client/field/effect_manager.h"
#include "client/field/field_map.h"
#include "client/field/trap_list.h"
#include "client/hero/hero.h"
#include "client/hero/net_links.h"
#include "client/net/messages/combat_services.h"
#include "client/net/messages/world_messages.h"
#include "engine/core/byte_order.h"
#include "engine/render/render_target.h"
#include "testkit/map_writer.h"
#include "testkit/test_server_fights.h"
#include "tests/client/app/front_end_fixture.h"
#include "tests/client/app/thread_gate.h"

namespace {

constexpr uint16_t kRat = 300;

ThreadGate* g_gate;
std::vector<std::string> g_lines;

class DemoFight : public frontend::FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        resetInGameScene();
        resetField();
        resetActorTable();
        resetActorManager();
        resetHero();
        resetWorldMessageState();
        resetTrapInstances();
        resetSkillTable();
        installWorldNetServices();
        installCombatServices();
        registerInGameSceneHandlers();
        s_netServices.messageText = messageText;
        g_lines.clear();
        s_netServices.printSystemMessage = [](const char* text, uint32_t) { g_lines.push_back(text); };
        // The fight's skill: numbers shown, hurting units that are not the player's own.
        SkillRecord& skill = skillRecords()[testkit::kDemoFightSkill];
        SkillRecord::setDefaults(skill);
        writeI16LE(skill.b, static_cast<int16_t>(testkit::kDemoFightSkill));
        skill.setField(SkillField::castAction, kActionFirstAttack);
        writeU16LE(skill.b + 60, 1);
        writeU16LE(skill.b + 1586, 1);
        writeU32LE(skill.b + 208, 0x200);
        std::snprintf(s_gameServerHost, sizeof s_gameServerHost, "127.0.0.1");
        std::snprintf(s_characterName, sizeof s_characterName, "Wanderer");
        std::snprintf(s_scenarioTitle, sizeof s_scenarioTitle, "Dusk Vale");
        testkit::MapFile map;
        map.width = map.height = 40;
        map.name = "Oldharbor";
        testkit::writeMapFileAt(dir.path(), "Dusk Vale", "[1]Oldharbor.rmd", map);
        testkit::makeMapSetFolders(dir.path(), "Grassland");
        s_loginKey = world.loginKey;
        g_gate = &gate;
        s_mapLoadThreadHook = [] { g_gate->hold(); };
        // Without the guild keeper's companion, whose lines would join the duel's.
        world.guildKeeper.clear();
        testkit::serveDemoWorld(server, world);
        s_gameServerPort = server.port();
        backBuffer.assign(static_cast<size_t>(s_screenWidth) * s_screenHeight, 0);
        ASSERT_EQ(setRenderTarget(backBuffer.data(), s_screenWidth, s_screenHeight), 1);
    }
    void TearDown() override {
        gate.release();
        resetInGameScene();
        resetField();
        resetActorTable();
        resetActorManager();
        resetHero();
        resetWorldMessageState();
        resetTrapInstances();
        resetSkillTable();
        resetCombatServices();
        s_effectManager.reset();
        g_gate = nullptr;
        resetRenderer();
        FrontEndTest::TearDown();
    }
    void joinToPlay() {
        at(kModeWorldEntry, kPhaseEnter);
        ASSERT_TRUE(framesUntil(server, [&] { return gate.hasReached(); }));
        gate.release();
        joinMapLoadThread();
        ASSERT_TRUE(framesUntil(server, [] { return s_gameModeState.phase == kPhaseRun; }));
        ASSERT_NE(s_pPlayerActor, nullptr);
        ASSERT_NE(getLiveActor(kRat), nullptr);
    }
    static std::vector<int> wordsOn(const cACTOR& a) {
        std::vector<int> out;
        for (uint16_t id : a.m_wEffectIds)
            if (const EffectPoolEntry* e = s_effectManager.entry(id); e && e->numberKind != kNoEffect)
                out.push_back(e->numberKind);
        return out;
    }

    ThreadGate gate;
    std::vector<uint16_t> backBuffer;
    testkit::TestServer server;
};

TEST_F(DemoFight, TheHerosAttackIsAnsweredWithCastsResultsATrapAndADuel) {
    joinToPlay();
    cACTOR& rat = s_actors[kRat];
    cACTOR& hero = *s_pPlayerActor;
    const int32_t ratHp = rat.m_iHP;
    ASSERT_GT(ratHp, 2100);
    ASSERT_EQ(s_agent.sendAttackTarget(kRat, 0, 0, 0), 1);
    ASSERT_TRUE(framesUntil(server, [] { return !g_lines.empty() && s_trapInstances.count == 1; }));

    // The results landed at once: a miss, a parry and a block shown, 7 taken from the bar.
    const std::vector<int> words = wordsOn(rat);
    EXPECT_EQ(std::count(words.begin(), words.end(), kWordMiss), 1);
    EXPECT_EQ(std::count(words.begin(), words.end(), kWordBlock), 2);
    // The bars take every amount the server sent, the parried (5) and blocked (5) ones too,
    // then the landed hit (7) and the trap's (4), in hundredths.
    EXPECT_EQ(rat.m_iHP, ratHp - 500 - 500 - 700 - 400);
    // The casts keep their hits for the caster's hit frame: the hero's on the rat, the
    // rat's on the hero.
    EXPECT_EQ(hero.m_castSkill.id, testkit::kDemoFightSkill);
    EXPECT_EQ(rat.m_hitInfo.target, hero.m_wId);
    EXPECT_EQ(rat.m_hitInfo.entries[0].damage, 300);
    // The trap lies beside the hero; the duel's lines were printed.
    EXPECT_EQ(s_trapInstances.ids[0], testkit::kDemoTrapId);
    EXPECT_EQ(s_trapInstances.slots[testkit::kDemoTrapId].skillId, testkit::kDemoFightSkill);
    EXPECT_EQ(g_lines.size(), 2u);
}

}  // namespace
