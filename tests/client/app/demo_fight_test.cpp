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
#include "tests/client/app/loopback_world_fixture.h"

namespace {

constexpr uint16_t kRat = 300;

std::vector<std::string> g_lines;

class DemoFight : public frontend::LoopbackWorldTest {
protected:
    // Without the guild keeper's companion, whose lines would join the duel's.
    DemoFight() { world.guildKeeper.clear(); }
    void SetUp() override {
        resetTrapInstances();
        resetSkillTable();
        LoopbackWorldTest::SetUp();
        installCombatServices();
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
        holdMapLoading();
    }
    void TearDown() override {
        resetTrapInstances();
        resetSkillTable();
        s_effectManager.reset();
        LoopbackWorldTest::TearDown();
    }
    void joinToPlay() {
        ASSERT_NO_FATAL_FAILURE(enterToPlay());
        ASSERT_NE(getLiveActor(kRat), nullptr);
    }
    static std::vector<int> wordsOn(const cACTOR& a) {
        std::vector<int> out;
        for (uint16_t id : a.m_wEffectIds)
            if (const EffectPoolEntry* e = s_effectManager.entry(id); e && e->numberKind != kNoEffect)
                out.push_back(e->numberKind);
        return out;
    }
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
