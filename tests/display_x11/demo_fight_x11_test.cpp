// A fight on a real X display, from the demo data set, against the test server's demo world:
// the hero joins Oldharbor and attacks the Marsh Rat; the server's scripted fight answers
// with the hero's cast, the hit results (a miss, a parry, a block and a landed hit), the
// rat's cast back, a trap that springs on the rat and a duel notice. The client's own state
// is checked at each moment (the cast on the caster, the words and numbers in the effect
// pool, the bars, the trap list, the system lines), and a picture is written there for a
// person to look at (their paths are printed). The attack request goes out through the
// agent, not from a click on the rat (the player-actions scene clicks a creature). Frames
// are the clock.
// Skips itself when Xvfb or the demo data builder is missing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "client/field/actor.h"
#include "client/field/combat_effects.h"
#include "client/field/effect_manager.h"
#include "client/field/trap_list.h"
#include "client/net/net_services.h"
#include "testkit/test_server.h"
#include "testkit/test_server_fights.h"
#include "tests/display_x11/effect_scene.h"

namespace {

constexpr int kMaxFrames = 4000;
constexpr int kRisenLife = 50;  // the number has risen and shrunk to its resting size
constexpr uint16_t kCreature = x11test::kShowCreature;  // the Marsh Rat
constexpr uint16_t kOwnHitFrame = 0xfffe;
// In hundredths: the parried and blocked 5s, the landed 7 and the trap's 4; then the
// hero's cast delivers its 12 at the hit frame.
constexpr int32_t kResultsAndTrap = 500 + 500 + 700 + 400;
constexpr int32_t kCastHit = 1200;

enum Stage { kJoining, kAttacking, kWaitForHitFrame, kNumberRising, kNumberFading, kDone, kFailed };
Stage g_stage = kJoining;
int32_t g_ratHp = 0;
uint16_t g_castNumber = kNoEffect;  // the popup the cast's hit spawned
int g_lines = 0;
bool g_duelNamed = false;
void (*g_realLine)(const char*, uint32_t) = nullptr;

// No stage has a limit of its own: the scene's frames bound them all.
x11test::ShowScene<Stage> g_show("demo fight", g_stage, kDone, kFailed, kMaxFrames,
                                 {"joined", "results", "hit-frame", "number-risen", "number-faded"});

using X11DemoFight = x11test::ShowOnDisplay;

// The system lines the duel prints, counted on their way to the chat window.
void countLine(const char* text, uint32_t colour) {
    ++g_lines;
    if (std::strstr(text, "Tessel")) g_duelNamed = true;
    if (g_realLine) g_realLine(text, colour);
}

struct Shown {
    int misses = 0, parries = 0, blocks = 0, numbers = 0;
};

// The words and numbers live over an actor; a parry is the block word on the parry sprite.
Shown shownOn(const cACTOR& a) {
    Shown s;
    const int parry = combatHeaderEffect(kParrySlot);
    for (uint16_t id : a.m_wEffectIds) {
        const EffectPoolEntry* e = s_effectManager.entry(id);
        if (!e || e->numberKind == kNoEffect) continue;
        if (e->numberKind == kWordMiss) ++s.misses;
        else if (e->numberKind == kWordBlock && e->effect == parry) ++s.parries;
        else if (e->numberKind == kWordBlock) ++s.blocks;
        else if (e->numberKind < kWordMiss) ++s.numbers;
    }
    return s;
}

// A number popup over the actor showing the text, not counting `except`.
uint16_t numberOn(const cACTOR& a, const char* text, uint16_t except) {
    for (uint16_t id : a.m_wEffectIds) {
        const EffectPoolEntry* e = s_effectManager.entry(id);
        if (id != except && e && e->numberKind < kWordMiss && std::strcmp(e->text, text) == 0) return id;
    }
    return kNoEffect;
}

void stepStage() {
    cACTOR* hero = s_pPlayerActor;
    const cACTOR& rat = s_actors[kCreature];
    if (!g_show.tick({kCreature})) return;
    switch (g_stage) {
    case kJoining:
        g_show.picture(0);
        g_ratHp = rat.m_iHP;
        if (g_ratHp <= kResultsAndTrap + kCastHit) return g_show.fail("the rat has too few hit points for the fight");
        // The player's attack on a creature: the click path's attack request is not built
        // (the hero's action on a target), so the request goes out through the agent.
        if (!g_show.attack()) return;
        g_lines = 0;  // the join's own lines are not the duel's
        return g_show.next(kAttacking);
    case kAttacking: {
        // The whole script arrives together; the duel's second line is the last thing sent.
        if (g_lines < 2) return;
        std::fprintf(stderr, "hero: cast %u, pending %#x, target %u, action %d; rat hp %d of %d\n",
                     hero->m_hitInfo.skill.id, hero->m_wPendingHit, hero->m_hitInfo.target, hero->m_iAction, rat.m_iHP,
                     g_ratHp);
        // The cast readied the hero: the skill's attack plays toward the rat and its hit waits
        // for the hero's own hit frame. (m_castSkill itself is cancelled by the action start
        // until the skill manager's effect records it again.)
        if (hero->m_hitInfo.skill.id != testkit::kDemoFightSkill) return g_show.fail("the hero's cast did not start");
        if (hero->m_wPendingHit != kOwnHitFrame || hero->m_hitInfo.target != kCreature ||
            hero->m_hitInfo.entries[0].damage != kCastHit)
            return g_show.fail("the hero's cast does not keep its hit for the hit frame");
        if (hero->m_iAction != kActionFirstAttack) return g_show.fail("the hero does not play the skill's action");
        const Shown s = shownOn(rat);
        std::fprintf(stderr, "over the rat: %d misses, %d parries, %d blocks, %d numbers\n", s.misses, s.parries,
                     s.blocks, s.numbers);
        if (s.misses != 1 || s.parries != 1 || s.blocks != 1) return g_show.fail("the miss, parry and block words are not shown");
        if (numberOn(rat, "7", kNoEffect) == kNoEffect) return g_show.fail("the landed hit's 7 is not shown");
        if (numberOn(rat, "4", kNoEffect) == kNoEffect) return g_show.fail("the trap's 4 is not shown");
        if (rat.m_iHP != g_ratHp - kResultsAndTrap) return g_show.fail("the rat's bar did not take the results and the trap");
        if (s_trapInstances.count != 1 || s_trapInstances.ids[0] != testkit::kDemoTrapId)
            return g_show.fail("the trap was not placed");
        if (!g_duelNamed) return g_show.fail("the duel notice does not name the challenger");
        if (rat.m_hitInfo.target != hero->m_wId) return g_show.fail("the rat's cast back does not aim at the hero");
        g_show.picture(1);
        return g_show.next(kWaitForHitFrame);
    }
    case kWaitForHitFrame:
        if (hero->m_hitInfo.target == kCreature) {
            // Before the hit frame the cast's 12 is neither shown nor taken from the bar.
            if (numberOn(rat, "12", kNoEffect) != kNoEffect) return g_show.fail("the cast's number came before the hit frame");
            if (rat.m_iHP != g_ratHp - kResultsAndTrap) return g_show.fail("the cast's hit fell before the hit frame");
            return;
        }
        // The hit frame has just passed: the 12 is up over the rat and the bar fell.
        g_castNumber = numberOn(rat, "12", kNoEffect);
        if (g_castNumber == kNoEffect) return g_show.fail("no number for the cast's hit at the hit frame");
        if (rat.m_iHP != g_ratHp - kResultsAndTrap - kCastHit) return g_show.fail("the rat's bar did not fall at the hit frame");
        std::fprintf(stderr, "hit frame at frame %d, %d frames after the results\n", s_frameCounter, g_show.frames);
        g_show.picture(2);
        return g_show.next(kNumberRising);
    case kNumberRising: {
        const EffectPoolEntry* e = s_effectManager.entry(g_castNumber);
        if (!e || e->numberKind == kNoEffect) return g_show.fail("the cast's number ended before it had risen");
        if (e->life > kRisenLife) return;
        if (cEffectManager::numberScale(e->life) != 100) return g_show.fail("the risen number is not at its resting size");
        g_show.picture(3);
        return g_show.next(kNumberFading);
    }
    case kNumberFading:
        // Still on the rat's list means still shown; the tick drops it once its life runs out.
        for (uint16_t id : rat.m_wEffectIds)
            if (id == g_castNumber && s_effectManager.entry(id)) return;
        if (numberOn(rat, "12", kNoEffect) != kNoEffect) return g_show.fail("the cast's number is still shown");
        g_show.picture(4);
        return g_show.next(kDone);
    default:
        return;
    }
}

void startedHooks() {
    g_realLine = s_netServices.printSystemMessage;
    s_netServices.printSystemMessage = countLine;
}

TEST_F(X11DemoFight, TheHerosAttackShowsCastsWordsNumbersBarsATrapAndADuel) {
    ASSERT_EQ(world.others[2].index, kCreature);
    testkit::serveDemoWorld(server, world);
    testkit::serveDemoFights(server, world);
    g_show.namePictures();
    x11test::SceneScript script = x11test::showScript<&g_stage, kDone, kFailed>(stepStage, x11test::StepHook::kPresent, kMaxFrames);
    script.started = startedHooks;
    const int exitCode = play(script);

    int attacks = 0;
    for (const testkit::ReceivedFrame& f : server.received())
        if (f.opcode == 0x1025 && f.plain.size() >= 8 && f.plain[6] == (kCreature & 0xff) && f.plain[7] == (kCreature >> 8))
            ++attacks;
    EXPECT_EQ(attacks, 1) << "the attack requests on the rat the server saw";
    g_show.expectPictures();
    EXPECT_EQ(exitCode, 0);
}

}  // namespace
