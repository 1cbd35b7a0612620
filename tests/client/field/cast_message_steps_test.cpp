// The cast, hit, duel and trap messages applied to the field through the real handlers:
// the pending hit and its filling rule, unknown actors asked for again, the weapon check,
// results that land at once (miss, parry, block words and bars), lists longer than the hit
// record, the hero's MP, marks and links, traps, marked map objects, duel texts and boxes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/data/skill_table.h"
#include "client/data/text_table.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/data/sprite_registry.h"
#include "client/field/combat_effects.h"
#include "client/field/combat_services_install.h"
#include "client/field/duel_ranking.h"
#include "client/field/duel_timer.h"
#include "client/field/effect_manager.h"
#include "client/field/field_map.h"
#include "client/field/hero_hooks.h"
#include "client/field/trap_list.h"
#include "client/field/trap_skills.h"
#include "client/field/view_globals.h"
#include "client/hero/hero.h"
#include "client/net/agent.h"
#include "client/net/messages/combat_services.h"
#include "client/net/net_services.h"
#include "client/state/game_mode_state.h"
#include "client/state/message_box.h"
#include "engine/core/byte_order.h"
#include "platform/clock.h"
#include "testkit/actor_fixtures.h"
#include "testkit/actor_state_writers.h"
#include "testkit/combat_message_writers.h"
#include "testkit/temp_dir.h"
#include "tests/client/net/frame_delivery.h"

namespace {

using nettest::deliverFrame;

using testkit::Frame;

// Skills and actors the tests share. The actors are of kind 2, so kSkill and kContinuousSkill,
// defined with kind 0xffff, fit them, while kWrongKindSkill is defined for kind 7 and does not.
constexpr uint16_t kSkill = 300;
constexpr uint16_t kWrongKindSkill = 302;
constexpr uint16_t kContinuousSkill = 303;
constexpr uint16_t kHero = 1;
constexpr uint16_t kCaster = 6;
constexpr uint16_t kTarget = 5;

// Builds a skill record in place by byte offset, starting from the defaults so that fields not
// written here keep known values. The id goes into the record as well as choosing its slot. Call
// it after resetSkillTable, or the reset takes the record away again.
void defineSkill(uint16_t id, uint16_t type, uint16_t kind) {
    SkillRecord& r = skillRecords()[id];
    SkillRecord::setDefaults(r);
    writeI16LE(r.b, static_cast<int16_t>(id));
    writeU16LE(r.b + 4, type);
    r.setField(SkillField::castAction, kActionFirstAttack);
    // The caster kind the skill fits: 0xffff is accepted for the kind 2 casters here, 7 is refused
    // for them.
    writeU16LE(r.b + 16, kind);
    writeU16LE(r.b + 60, 1);
    writeU16LE(r.b + 1584, 5);
    writeU16LE(r.b + 1586, 1);
    writeU16LE(r.b + 1608, 0xffff);
    writeU16LE(r.b + 1614, 0xffff);
    writeU32LE(r.b + 208, 0x200);  // hurts units that are not the player's own
}

// Lines the system message hook received, in order. The hook is a lambda without captures, so it
// can reach only storage that outlives the test object, such as this.
std::vector<std::string> s_lines;
// The message texts by id, lent to the global text table. Tests store pointers to their own local
// arrays here, so the entries are good only until that test's body returns.
char* s_texts[2000];

// Runs real handlers over global tables, so each test has to begin and end with those tables
// reset. A test builds a frame with a testkit writer, delivers it, then reads the actors, the
// hero, the info queue or a recording hook to see what the handler did.
class CastMessageSteps : public ::testing::Test {
protected:
    // Resets come first, because the handlers' services, the skills, the actors and the hooks
    // installed below live in the same globals that resetAll clears.
    void SetUp() override {
        // Time stands still unless a test advances it, so a start time stored by a handler can be
        // compared exactly with tickCount.
        plat::useManualClock(1'000'000);
        resetAll();
        registerPacketHandlers();
        installCombatServices();
        setFieldSize(100, 200);
        defineSkill(kSkill, 0, 0xffff);
        defineSkill(kWrongKindSkill, 0, 7);
        // Type 94 is the one with its own handling of hit results: its entries are kept on the
        // caster's hit record, where kSkill's land at once.
        defineSkill(kContinuousSkill, 94, 0xffff);
        // Places the actors 40 pixels apart per id on one line: the hero (1) at x 1040, the target
        // (5) at 1200, the caster (6) at 1240, all at y 1000. They are on side 1 and the hero's
        // side is 0, which lets skills with the 0x200 flag hurt them. The large HP leaves room for
        // several hits in a test.
        for (uint16_t id : {kHero, kTarget, kCaster}) {
            cACTOR& a = s_actors[id];
            a.m_wId = id;
            a.m_wKind = 2;
            a.m_wJob = 1;
            a.m_wWidthPct = a.m_wHeightPct = 100;
            a.m_iHP = a.m_iMaxHP = 100000;
            a.m_wSide = 1;
            a.setPosition(1000 + 40 * id, 1000);
        }
        // The hero's index and s_pPlayerActor below must name the same actor: handlers compare the
        // caster with the hero, and the hero's position comes from that actor.
        s_hero.m_actorIndex = kHero;
        s_hero.m_side = 0;
        // MP is held in hundredths, so 700 is 7 MP.
        s_hero.m_mp = 700;
        s_pPlayerActor = &s_actors[kHero];
        s_lines.clear();
        s_netServices.printSystemMessage = [](const char* text, uint32_t) { s_lines.push_back(text); };
        s_netServices.messageText = messageText;
        std::memset(s_texts, 0, sizeof s_texts);
        // The table pointer and its count go together: the count is the length of s_texts, which
        // bounds the ids that may be looked up.
        g_textTables[kMessageSlot] = s_texts;
        s_loadTextData.m_counts[kMessageSlot] = 2000;
    }
    // The test's local text arrays are already gone when this runs, so the table is detached and
    // its count set to 0 before anything else can look a text up.
    void TearDown() override {
        g_textTables[kMessageSlot] = nullptr;
        s_loadTextData.m_counts[kMessageSlot] = 0;
        resetAll();
        plat::useSystemClock();
    }
    // Shared by SetUp and TearDown, so a test neither inherits state from an earlier one nor
    // leaves its own behind. Globals that are not listed here, such as the trap skill records and
    // the effect sprite header, have to be put back by the test that changes them.
    static void resetAll() {
        resetActorTable();
        resetActorManager();
        resetSkillTable();
        resetField();
        resetViewGlobals();
        resetHero();
        resetCombatServices();
        resetTrapInstances();
        resetDuelRanking();
        resetDuelTimer();
        resetMessageBox();
        resetNetServices();
        s_effectManager.reset();
        s_frameCounter = 0;
    }
    static cACTOR& actor(uint16_t id) { return s_actors[id]; }
    // True while a request for this actor's data waits in the info queue, which is how the tests
    // see that a handler asked for an actor again.
    static bool queued(uint16_t id) { return s_actorManager.m_infoQueue.contains(id) != 0; }
    // Collects the kinds of the numbers and words shown over an actor, in the order of its effect
    // slots. A slot without a pool entry is skipped, and so is an effect that is no number
    // (numberKind is kNoEffect).
    static std::vector<int> wordsOn(uint16_t id) {
        std::vector<int> out;
        for (uint16_t e : actor(id).m_wEffectIds)
            if (const EffectPoolEntry* p = s_effectManager.entry(e); p && p->numberKind != kNoEffect)
                out.push_back(p->numberKind);
        return out;
    }
};

// A 0x1125 cast by kCaster with one entry. Its position (1200, 1100) differs from the (1240, 1000)
// of SetUp, so a test can tell that the handler moved the caster. Tests change the caster, opcode
// or skill on the returned record for other cases.
SkillOnTargetRecord castOn(uint16_t target, uint32_t flags, int32_t first) {
    SkillOnTargetRecord r;
    r.opcode = 0x1125;
    r.caster = kCaster, r.target = target, r.skillId = kSkill, r.level = 2, r.frameDelay = 5, r.castParam = 3;
    r.casterX = 1200, r.casterY = 1100;
    r.entry = {target, first, 0, flags, 0};
    return r;
}

TEST_F(CastMessageSteps, ASingleTargetCastKeepsItsHitByTheFillingRule) {
    struct Case {
        uint32_t flags;
        int64_t stored;
    };
    // An amount is normally stored in hundredths, so 150 becomes 15000. Flag 0x8000 stores it as
    // sent, 150, and 0x20000 beside it brings the hundredfold back. The casts follow one another
    // without a reset, so each must overwrite the record of the one before.
    for (const Case c : {Case{0x1, 15000}, Case{0x8000, 150}, Case{0x28000, 15000}}) {
        deliverFrame(testkit::makeSkillOnTarget(castOn(kTarget, c.flags, 150)));
        const cACTOR& a = actor(kCaster);
        EXPECT_EQ(a.m_hitInfo.target, kTarget);
        EXPECT_EQ(a.m_hitInfo.entries[0].damage, c.stored) << std::hex << c.flags;
        EXPECT_EQ(a.m_hitInfo.entries[0].flags, c.flags);
        // The entry after the last one filled carries the no-result flag, which keeps a
        // single-target hit from reading on into old entries.
        EXPECT_EQ(a.m_hitInfo.entries[1].flags, kHitNoResult);
        EXPECT_EQ(a.m_castSkill.id, kSkill);
        EXPECT_EQ(a.m_castSkill.level, 2);
        EXPECT_EQ(a.m_iFrameSpeed, 5);
        EXPECT_EQ(a.m_iX, 1200);  // another caster stands where the server has it
        EXPECT_EQ(a.m_iY, 1100);
        // No skill manager in this test: the caster's own hit frame delivers the hit.
        EXPECT_EQ(a.m_wPendingHit, 0xfffe);
    }
}

// The cast skill is recorded after the action the cast starts (which cancels a running
// cast): an interruption during the cast then asks it, and a skill whose flags forbid the
// guard keeps its caster in the cast.
TEST_F(CastMessageSteps, ACastWhoseSkillForbidsTheGuardIsNotInterruptedByIt) {
    constexpr int kBody = 150;
    testkit::TempDir dir;
    testkit::InstalledBody body(dir, kBody, testkit::uniformBodySet(12, 4));
    ASSERT_TRUE(body.loaded());
    cACTOR& a = actor(kCaster);
    // Both the job and the motion must name the installed body; SetUp's job 1 has no animation
    // here, and the action checks below need a body that can play the attack.
    a.m_wJob = a.m_wMotion = kBody;
    // The forbidding case runs first on purpose of order: its caster is still in the attack when
    // the second cast arrives, so that cast also starts over a running one and must still record
    // its skill.
    for (const bool forbids : {true, false}) {
        SCOPED_TRACE(forbids);
        // Bit 0x4 of byte 410 is the flag that keeps the caster in its cast when an interruption
        // arrives.
        skillRecords()[kSkill].b[410] = forbids ? 0x4 : 0;
        deliverFrame(testkit::makeSkillOnTarget(castOn(kTarget, 1, 10)));
        ASSERT_EQ(a.m_iAction, kActionFirstAttack);
        EXPECT_EQ(a.m_castSkill.id, kSkill);
        deliverFrame(testkit::makeInterruptAction(kCaster));
        EXPECT_EQ(a.m_iAction, forbids ? kActionFirstAttack : kActionGuard);
    }
}

// Sends the hero four casts of different layouts and checks that each stores both follow-up keys
// and takes the cost of 200 from 700, leaving 500. Then it checks the two cases that must cost
// nothing: another caster, and a skill with the word at offset 84 set.
TEST_F(CastMessageSteps, TheHerosOwnCastsSetItsFollowUpKeysAndPayItsMp) {
    writeU16LE(skillRecords()[kSkill].b + 72, 200);  // the MP cost, in hundredths
    s_hero.m_mpFlat = 100;                            // room above the MP the test starts with
    auto atPoint = [](uint16_t caster, uint8_t v, uint8_t b) {
        SkillAtPointRecord r;
        r.caster = caster, r.skillId = kSkill, r.level = 1, r.pointX = 1100, r.pointY = 1000;
        r.followUpV = v, r.followUpB = b;
        return testkit::makeSkillAtPoint(r);
    };
    auto onSelf = [](uint8_t v, uint8_t b) {
        SelfSkillRecord r;
        r.actor = kHero, r.skillId = kSkill, r.level = 1, r.x = 1040, r.y = 1000;
        r.followUpV = v, r.followUpB = b;
        return testkit::makeSelfSkill(r);
    };
    // The 0x1130 message shares the record of 0x1125 but carries the follow-up keys, so the opcode
    // is changed before the writer packs it.
    auto secondPacking = [](uint8_t v, uint8_t b) {
        SkillOnTargetRecord r = castOn(kTarget, 1, 10);
        r.opcode = 0x1130, r.caster = kHero, r.followUpV = v, r.followUpB = b;
        return testkit::makeSkillOnTarget(r);
    };
    auto onList = [](uint8_t v, uint8_t b) {
        TargetListCastRecord r;
        r.opcode = 0x1259, r.caster = kHero, r.skillId = kSkill, r.level = 1, r.count = 1;
        r.entries[0] = {kTarget, 1, 0, 0x1, 0};
        r.followUpV = v, r.followUpB = b;
        return testkit::makeTargetListCast(r);
    };
    const struct {
        const char* what;
        Frame frame;
        int v, b;
    } rows[] = {
        {"0x1126 by the hero", atPoint(kHero, 1, 0), 1, 0},
        {"0x1151 by the hero", onSelf(0, 1), 0, 1},
        {"0x1130 by the hero", secondPacking(1, 1), 1, 1},
        {"0x1259 by the hero", onList(0, 0), 0, 0},
    };
    for (const auto& r : rows) {
        s_hero.m_followUpV = static_cast<uint16_t>(1 - r.v);  // each row must write both
        s_hero.m_followUpB = static_cast<uint16_t>(1 - r.b);
        s_hero.m_mp = 700;
        deliverFrame(r.frame);
        EXPECT_EQ(s_hero.m_followUpV, r.v) << r.what;
        EXPECT_EQ(s_hero.m_followUpB, r.b) << r.what;
        EXPECT_EQ(s_hero.m_mp, 500) << r.what;
    }
    // Another caster's flags and costs are not the hero's.
    s_hero.m_mp = 700;
    // The last row left both keys at 0, so if this caster's 1 and 1 were taken for the hero's, the
    // sum below would be 2.
    deliverFrame(atPoint(kCaster, 1, 1));
    EXPECT_EQ(s_hero.m_followUpV + s_hero.m_followUpB, 0);
    EXPECT_EQ(s_hero.m_mp, 700);
    // A skill the server pays for itself costs the hero nothing here.
    writeU16LE(skillRecords()[kSkill].b + 84, 1);
    deliverFrame(atPoint(kHero, 0, 0));
    EXPECT_EQ(s_hero.m_mp, 700);
}

// The hero's continuous attack ends when the line to what it casts at is blocked: the held
// unit is let go (0x102b goes out through the hero's own release); a clear line keeps it.
TEST_F(CastMessageSteps, TheHerosCastOverABlockedLineLetsGoOfItsUnit) {
    // The four frame builders differ in layout but aim at the same place, x 1200 on the hero's own
    // row, so one wall cell can block them all.
    auto onTarget = [] {
        SkillOnTargetRecord r = castOn(kTarget, 1, 10);
        r.caster = kHero;
        return testkit::makeSkillOnTarget(r);
    };
    auto atPoint = [] {
        SkillAtPointRecord r;
        r.caster = kHero, r.skillId = kSkill, r.level = 1, r.pointX = 1200, r.pointY = 1000;
        return testkit::makeSkillAtPoint(r);
    };
    auto onList = [] {
        TargetListCastRecord r;
        r.opcode = 0x1259, r.caster = kHero, r.skillId = kSkill, r.level = 1, r.count = 1;
        r.entries[0] = {kTarget, 1, 0, 0x1, 0};
        return testkit::makeTargetListCast(r);
    };
    auto withAmounts = [] {
        TargetCast64Record r;
        r.caster = kHero, r.skillId = kSkill, r.entry = {kTarget, 10, 0, 0x1, 0};
        return testkit::makeTargetCast64(r);
    };
    const struct {
        const char* what;
        Frame frame;
    } rows[] = {
        {"0x1125", onTarget()}, {"0x1126", atPoint()}, {"0x1259", onList()}, {"0x1172", withAmounts()}};
    // The hero stands at (1040, 1000), the target and the point at (1200, 1000); the cell
    // between them is a wall in the blocked runs.
    const int wall = 31 * s_field.width + 17;
    for (const auto& r : rows) {
        // The clear run comes first in each pair and writes 0 over the wall that the previous
        // row's blocked run left.
        for (const int blocked : {0, 1}) {
            // Cells are 64 by 32 pixels, so column 17 and row 31 cover x 1088 to 1151 and y 992 to
            // 1023. The line from (1040, 1000) to (1200, 1000) passes through that cell.
            s_field.blockLayer[wall] = static_cast<uint8_t>(blocked);
            // Given anew in each run, since a blocked run ends with the unit let go, which reads
            // as 0xffff.
            s_hero.m_controlledUnit = 9;
            // Put back for each run, so the line under test starts at the same point whatever the
            // previous cast did to the hero's position.
            actor(kHero).setPosition(1040, 1000);
            deliverFrame(r.frame);
            EXPECT_EQ(s_hero.m_controlledUnit, blocked ? 0xffff : 9) << r.what << (blocked ? " blocked" : " clear");
        }
    }
}

// A cast of kSkill by the caster, of the opcode's layout: at a point (0x1126), with two
// parameters (0x11b4, 0x11b6) or on a one-entry list (0x1259, 0x129d).
Frame castBy(uint16_t opcode, uint16_t caster) {
    // Picks the record type by opcode, as the layouts differ. An opcode not tested for falls
    // through to the target list layout, so a new one with another layout needs its own branch.
    if (opcode == 0x1126) {
        SkillAtPointRecord r;
        r.caster = caster, r.skillId = kSkill, r.level = 1, r.pointX = 1100, r.pointY = 1000;
        return testkit::makeSkillAtPoint(r);
    }
    if (opcode == 0x11b4 || opcode == 0x11b6) {
        ParamCastRecord r;
        r.opcode = opcode, r.actor = caster, r.skillId = kSkill, r.level = 1, r.pointX = 1100, r.pointY = 1000;
        return testkit::makeParamCast(r);
    }
    TargetListCastRecord r;
    r.opcode = opcode, r.caster = caster, r.skillId = kSkill, r.level = 1, r.count = 1;
    r.entries[0] = {kTarget, 1, 0, 0x1, 0};
    return testkit::makeTargetListCast(r);
}

// No skill effect runs in these tests, so every effect a cast asks for is refused.
TEST_F(CastMessageSteps, ACastWhoseEffectDoesNotStartAsksForItsCasterButTheHeroSpendsItsItems) {
    // Static because the hook's lambda captures nothing, and therefore cleared by hand: its
    // contents would otherwise last into a repeated run of the test.
    static std::vector<uint16_t> spent;
    spent.clear();
    s_heroHooks.consumeSkillItems = [](const SkillRef& skill) { spent.push_back(skill.id); };
    const uint16_t opcodes[] = {0x1126, 0x11b4, 0x11b6, 0x1259, 0x129d};
    for (const uint16_t opcode : opcodes) {
        s_actorManager.m_infoQueue.clear();
        // Asking for an actor can leave it waiting for its data. Making it active again gives the
        // next opcode a normal caster rather than one already waiting.
        actor(kCaster).m_wState = kActorActive;
        deliverFrame(castBy(opcode, kCaster));
        EXPECT_TRUE(queued(kCaster)) << std::hex << opcode;
        // No hit stays pending when the effect is refused, although the cast skill has already
        // been recorded, as the next check shows.
        EXPECT_EQ(actor(kCaster).m_wPendingHit, kNoPendingHit) << std::hex << opcode;
        EXPECT_EQ(actor(kCaster).m_castSkill.id, kSkill) << std::hex << opcode;
        // Emptied between the two casts, so the list compared below holds just what the hero's
        // cast spent: one entry, kSkill.
        spent.clear();
        deliverFrame(castBy(opcode, kHero));
        EXPECT_FALSE(queued(kHero)) << std::hex << opcode;
        EXPECT_EQ(spent, std::vector<uint16_t>{kSkill}) << std::hex << opcode;
    }
    // A single-target cast keeps its hit for the caster's own hit frame: nothing to ask.
    s_actorManager.m_infoQueue.clear();
    // With 0x1125 the stored hit does not depend on an effect starting, so the same refusal leads
    // to no request.
    deliverFrame(testkit::makeSkillOnTarget(castOn(kTarget, 1, 10)));
    EXPECT_FALSE(queued(kCaster));
}

// Takes the checks a cast passes before it may store anything: a known caster, a known target, and
// a skill that fits the caster's kind. A failed check queues a request or sets the actor waiting,
// and the hit record must still be empty afterwards.
TEST_F(CastMessageSteps, UnknownCastersAndTargetsAreAskedForAndNothingElseHappens) {
    SkillOnTargetRecord r = castOn(kTarget, 1, 10);
    r.caster = 40;  // a free slot
    deliverFrame(testkit::makeSkillOnTarget(r));
    EXPECT_TRUE(queued(40));
    EXPECT_EQ(actor(kCaster).m_hitInfo.target, kNoActor);

    // Here the caster is known and the target is not. The request is for the target, and the
    // caster keeps no hit aimed at an empty slot.
    deliverFrame(testkit::makeSkillOnTarget(castOn(41, 1, 10)));
    EXPECT_TRUE(queued(41));
    EXPECT_EQ(actor(kCaster).m_hitInfo.target, kNoActor);

    // A skill that does not fit the caster's kind asks for the caster again.
    r = castOn(kTarget, 1, 10);
    // The skill is for kind 7 and the caster is of kind 2.
    r.skillId = kWrongKindSkill;
    deliverFrame(testkit::makeSkillOnTarget(r));
    EXPECT_EQ(actor(kCaster).m_wState, kActorWaitInfo);
    EXPECT_EQ(actor(kCaster).m_hitInfo.target, kNoActor);
    // A transformed caster skips the fit; a strict check (0x1170) does not.
    actor(kCaster).m_wState = kActorActive;
    // Bit 0x40000 in the fifth status word marks the caster as transformed. It stays set for the
    // 0x1170 message below, which refuses the same skill all the same.
    actor(kCaster).m_dwStatus[4] = 0x40000;
    deliverFrame(testkit::makeSkillOnTarget(r));
    EXPECT_EQ(actor(kCaster).m_hitInfo.target, kTarget);
    s_actorManager.m_infoQueue.clear();
    ImmediateHitRecord strict;
    strict.skillId = kWrongKindSkill, strict.level = 1, strict.caster = kCaster, strict.entry.target = kTarget;
    strict.entry.first = 50, strict.entry.flags = 1;
    deliverFrame(testkit::makeImmediateHit(strict));
    EXPECT_EQ(actor(kCaster).m_wState, kActorWaitInfo);
    // The refused hit of 50 would have taken 5000.
    EXPECT_EQ(actor(kTarget).m_iHP, 100000);
}

// Sends result lists that land without waiting for an animation, and follows the hero's MP through
// the values that set it and the ones that leave it alone.
TEST_F(CastMessageSteps, HitResultsShowMissParryAndBlockAndTheHeroMp) {
    HitResultsRecord r;
    r.caster = kHero, r.skillId = kSkill, r.level = 1, r.heroMp = 0x7fff, r.count = 4;
    r.entries[0] = {kTarget, 0, 0, 0x0, 0};       // miss
    r.entries[1] = {kTarget, 20, 0, 0x4001, 0};   // parry
    r.entries[2] = {kTarget, 30, 0, 0x9, 0};      // block
    r.entries[3] = {kTarget, 40, 0, 0x1, 0};      // lands: 40 x 100
    deliverFrame(testkit::makeHitResults(r));
    const std::vector<int> words = wordsOn(kTarget);
    EXPECT_NE(std::find(words.begin(), words.end(), kWordMiss), words.end());
    // Parry and block show the same word, so the two entries give two of it. Both still take their
    // damage: 20, 30 and 40 in hundredths bring 100000 down to 91000, and the miss takes nothing.
    EXPECT_EQ(std::count(words.begin(), words.end(), kWordBlock), 2);
    EXPECT_EQ(actor(kTarget).m_iHP, 100000 - 2000 - 3000 - 4000);
    EXPECT_EQ(s_hero.m_mp, 700);  // 0x7fff leaves it

    // The message carries whole MP and the hero keeps hundredths: 12 becomes 1200.
    r.heroMp = 12;
    r.count = 1;
    deliverFrame(testkit::makeHitResults(r));
    EXPECT_EQ(s_hero.m_mp, 1200);
    r.plain = 1, r.heroMp = 3;
    deliverFrame(testkit::makeHitResults(r));
    EXPECT_EQ(s_hero.m_mp, 1200);  // bit 6: no MP update
    // A type with its own handling keeps the field's "unchanged" too.
    HitResultsRecord own;
    own.caster = kHero, own.skillId = kContinuousSkill, own.level = 1, own.heroMp = 0x7fff, own.count = 1;
    own.entries[0] = {kTarget, 10, 0, 0x1, 0};
    deliverFrame(testkit::makeHitResults(own));
    EXPECT_EQ(s_hero.m_mp, 1200);
    own.heroMp = 5;
    deliverFrame(testkit::makeHitResults(own));
    EXPECT_EQ(s_hero.m_mp, 500);
    const int32_t hp = actor(kTarget).m_iHP;
    // The entry is turned from a miss into a landing hit of 40, so the unchanged HP proves that
    // the message was dropped; applied, it would have cost 4000.
    r.noCaster = 1;
    r.entries[0] = {kTarget, 40, 0, 0x1, 0};
    deliverFrame(testkit::makeHitResults(r));
    EXPECT_EQ(actor(kTarget).m_iHP, hp);  // bit 11: ignored whole
}

// The hit record holds 12 entries. Of 15 sent, the first 12 are kept and the rest dropped, for
// both a result list and a cast on a list.
TEST_F(CastMessageSteps, ListsLongerThanTheHitRecordKeepTwelveEntries) {
    HitResultsRecord r;
    r.caster = kCaster, r.skillId = kContinuousSkill, r.level = 1, r.frameDelay = 99, r.count = 15;
    for (int k = 0; k < 15; ++k) r.entries[k] = {kTarget, k + 1, 0, 0x1, 0};
    deliverFrame(testkit::makeHitResults(r));
    const cACTOR& a = actor(kCaster);
    EXPECT_EQ(a.m_hitInfo.target, kTarget);
    // Entry k carries k + 1, so the last one kept, index 11, holds 12, stored as 1200. Entries 13
    // to 15 must not have overwritten it.
    EXPECT_EQ(a.m_hitInfo.entries[11].damage, 1200);
    EXPECT_EQ(a.m_iFrameSpeed, 64);  // a delay past a frame a tick shows one frame a tick

    TargetListCastRecord list;
    list.opcode = 0x1259, list.caster = kCaster, list.skillId = kSkill, list.level = 1, list.count = 15;
    // A value other than the first list's, so 700 at index 11 shows that the second message
    // replaced the record.
    for (int k = 0; k < 15; ++k) list.entries[k] = {kTarget, 7, 0, 0x1, 0};
    deliverFrame(testkit::makeTargetListCast(list));
    EXPECT_EQ(actor(kCaster).m_hitInfo.entries[11].damage, 700);
    EXPECT_EQ(actor(kCaster).m_castSkill.id, kSkill);
}

TEST_F(CastMessageSteps, ImmediateHitsRatiosAndDrains) {
    ImmediateHitRecord hit;
    // Target 0xffff means nobody: the caster's action is still held, but no HP changes.
    hit.skillId = kSkill, hit.level = 1, hit.caster = kCaster, hit.entry = {0xffff, 50, 0, 1, 0};
    deliverFrame(testkit::makeImmediateHit(hit));
    EXPECT_EQ(actor(kCaster).m_bActionHeld, 1);
    EXPECT_EQ(actor(kTarget).m_iHP, 100000);  // no target: no hit

    RatioHitRecord ratio;
    // Attacker 300 is none of the actors set up, and the ratio is applied to the target
    // regardless.
    ratio.attacker = 300, ratio.entry = {kTarget, 0, 0, 1, 0}, ratio.skillId = kSkill;
    // ratio -> HP of a maximum of 100000: at least 1, never above the maximum
    const struct {
        uint16_t ratio;
        int32_t hp;
    } ratios[] = {{0, 1}, {2500, 25000}, {15000, 100000}, {65535, 100000}};
    // The ratio is in ten-thousandths of the maximum and sets the HP outright, so no restoring is
    // needed between rows: 100000 x 2500 / 10000 gives 25000, up from the 1 of the row before.
    // 15000 would give 150000 and is held at 100000.
    for (const auto& c : ratios) {
        ratio.ratio = c.ratio;
        deliverFrame(testkit::makeRatioHit(ratio));
        EXPECT_EQ(actor(kTarget).m_iHP, c.hp) << c.ratio;
    }

    TargetCast64Record same;
    same.caster = kCaster, same.entry = {kTarget, 2, 3, 1, 0}, same.skillId = kSkill;
    same.casterX = 900, same.casterY = 950;
    deliverFrame(testkit::makeTargetCast64(same));
    EXPECT_EQ(actor(kCaster).m_castSkill.level, kSkill);  // the id is the level too
    EXPECT_EQ(actor(kCaster).m_hitInfo.entries[0].second, 300);
    EXPECT_EQ(actor(kCaster).m_iX, 900);

    // A drain shows its amount on the receiver in whole HP (53 shows 53), at least 1.
    auto numbers = [](uint16_t id) {
        // Reads the numbers' texts rather than their kinds, because the drain check is about the
        // digits shown.
        std::vector<std::string> out;
        for (uint16_t e : actor(id).m_wEffectIds)
            if (const EffectPoolEntry* p = s_effectManager.entry(e); p && p->numberKind != kNoEffect) out.push_back(p->text);
        return out;
    };
    DrainRecord drain;
    drain.drained = kTarget, drain.receiver = kCaster, drain.skillId = kSkill, drain.second = 2;
    for (uint16_t amount : {53, 0}) {
        // The pool and the actor's ids are cleared together. An id left on the actor could
        // otherwise name an entry that the next number reuses, and one number would be counted
        // twice.
        s_effectManager.reset();
        for (auto& e : actor(kCaster).m_wEffectIds) e = kNoEffect;
        drain.shownAmount = amount;
        deliverFrame(testkit::makeDrain(drain));
        EXPECT_EQ(numbers(kCaster), std::vector<std::string>{amount ? "53" : "1"}) << amount;
    }
}

TEST_F(CastMessageSteps, MarksLinksAndTheStateWord) {
    ActorMarkRecord m{1 | 4, kCaster, 3, kTarget, 5, 12};
    deliverFrame(testkit::makeActorMark(m));
    // The mark's value 5 is stored from bit 8 up, as 0x500; with the two flag bits the masked word
    // is 0x2d00.
    EXPECT_EQ(actor(kTarget).m_dwFlags & 0x3f00u, 0x2000u | 0x800u | (5u << 8));
    int kept = 0;
    for (uint16_t e : actor(kCaster).m_wEffectIds) kept += e != kNoEffect;
    EXPECT_EQ(kept, 1);
    ActorMarkRecord gone{1, kCaster, 3, 2047, 5, 0};
    // Slot 2047 is empty, so the mark leads to a request for that actor.
    deliverFrame(testkit::makeActorMark(gone));
    EXPECT_TRUE(queued(2047));

    constexpr uint16_t kLinkSprite = 77;
    // The link's sprite id is read from the table header while the message is handled. It is set
    // just before and zeroed just after, since resetAll does not touch this global table.
    writeU16LE(s_effectSpriteTable.m_header + kLinkSlot, kLinkSprite);
    deliverFrame(testkit::makeHeroLink(kHero, kTarget));
    writeU16LE(s_effectSpriteTable.m_header + kLinkSlot, 0);
    EXPECT_EQ(s_hero.m_leashActorId, kTarget);
    EXPECT_EQ(s_pCarrierActor, &actor(kTarget));
    // Linking also moves the hero onto its carrier, from x 1040 to the target's x.
    EXPECT_EQ(actor(kHero).m_iX, actor(kTarget).m_iX);
    // The carrier shows the link sprite over its body.
    int links = 0;
    for (uint16_t e : actor(kTarget).m_wEffectIds)
        if (const EffectPoolEntry* p = s_effectManager.entry(e); p && p->effect == kLinkSprite) {
            ++links;
            // A negative y lies above the actor's origin: five sevenths of its height, so a height
            // of 70 would give -50.
            EXPECT_EQ(p->y, -5 * actor(kTarget).getHeight(1) / 7);
        }
    EXPECT_EQ(links, 1);
    // The actor id 0xffff undoes the link, and the carrier pointer must go with it.
    deliverFrame(testkit::makeHeroLink(0xffff, 0));
    EXPECT_EQ(s_hero.m_leashActorId, 0xffff);
    EXPECT_EQ(s_pCarrierActor, nullptr);

    deliverFrame(testkit::makeActorStateWord(kTarget, kActorWaitRecord));
    EXPECT_EQ(actor(kTarget).m_wState, kActorWaitRecord);
    // 70000 does not fit a 16-bit state, where it would be cut to 4464. The message is ignored and
    // the state stays active.
    deliverFrame(testkit::makeActorStateWord(kCaster, 70000));
    EXPECT_EQ(actor(kCaster).m_wState, kActorActive);
}

TEST_F(CastMessageSteps, ASkillOnAChestTheClientDoesNotKnowAsksForTheChest) {
    static std::vector<uint16_t> asked;
    asked.clear();
    // Stands in for the request to the server and records which chest id was asked for.
    s_netServices.addListAId = [](uint16_t id) {
        asked.push_back(id);
        return 0;
    };
    ObjectSkillRecord r;
    // Object kind 1 is a chest and kind 0 a map object. No chest was added to the list, so id 77
    // cannot be found.
    r.actor = kCaster, r.objectKind = 1, r.objectId = 77, r.skillId = kSkill;
    r.entry.flags = 1;
    deliverFrame(testkit::makeObjectSkill(r));
    EXPECT_EQ(asked, std::vector<uint16_t>{77});
    EXPECT_EQ(actor(kCaster).m_wPendingHit, kNoPendingHit);  // nothing to strike yet
}

TEST_F(CastMessageSteps, TheHerosSkillOnAMapObjectSpendsItsItems) {
    static std::vector<uint16_t> spent;
    spent.clear();
    s_heroHooks.consumeSkillItems = [](const SkillRef& skill) { spent.push_back(skill.id); };
    ObjectSkillRecord r;
    r.objectKind = 0, r.objectId = 3, r.skillId = kSkill;
    r.entry.flags = 1;
    // The other caster goes first, while the list of spent items is still empty, so anything it
    // spent by mistake would show.
    r.actor = kCaster;
    deliverFrame(testkit::makeObjectSkill(r));
    // 0xfffb marks a pending hit on a map object, distinct from the 0xfffe of a hit on an actor.
    EXPECT_EQ(actor(kCaster).m_wPendingHit, 0xfffb);
    EXPECT_TRUE(spent.empty());  // another caster's items are not the hero's
    r.actor = kHero;
    deliverFrame(testkit::makeObjectSkill(r));
    EXPECT_EQ(actor(kHero).m_wPendingHit, 0xfffb);
    EXPECT_EQ(spent, std::vector<uint16_t>{kSkill});
}

TEST_F(CastMessageSteps, TrapsAndMarkedMapObjects) {
    deliverFrame(testkit::makeTrapPlaced({12, kSkill, 500, 600, 40, 0x7ff}));
    deliverFrame(testkit::makeTrapPlaced({12, 99, 1, 1, 1, 0}));  // a used slot is left as it is
    // Of the three, 13 and 14 are placed and 10000 has no slot, without stopping the one after it.
    // With slot 12 that makes a count of 3.
    deliverFrame(testkit::makeTrapsPlaced({{13, 1, 2, 3, 4, 5}, {10000, 1, 2, 3, 4, 5}, {14, 6, 7, 8, 9, 10}}));
    EXPECT_EQ(s_trapInstances.count, 3);
    EXPECT_EQ(s_trapInstances.slots[12].skillId, kSkill);
    EXPECT_EQ(s_trapInstances.slots[12].x, 500);
    EXPECT_EQ(s_trapInstances.slots[12].radius, 40);
    // The level is the low byte of the word sent: 0x7ff gives 0xff.
    EXPECT_EQ(s_trapInstances.slots[12].level(), 0xff);
    EXPECT_EQ(s_trapInstances.slots[14].skillId, 6);

    deliverFrame(testkit::makeMapObjectsMarked({0, 511, 600}));
    EXPECT_EQ(s_field.mapObjects[0].markFlag, 1);
    EXPECT_EQ(s_field.mapObjects[511].markFlag, 1);

    TrapSkillHitsRecord hits;
    hits.skillId = kSkill, hits.level = 1, hits.count = 2;
    hits.entries[0] = {kTarget, 10, 0, 0x1};
    // Nobody stands in slot 40. The entry leads to a request, while the known target still takes
    // its 10 x 100.
    hits.entries[1] = {40, 10, 0, 0x1};
    deliverFrame(testkit::makeTrapSkillHits(hits));
    EXPECT_EQ(actor(kTarget).m_iHP, 100000 - 1000);
    EXPECT_TRUE(queued(40));
}

// A trap skill's numbers are its own, not hit points in hundredths: 50 shows 50.
TEST_F(CastMessageSteps, TrapSkillNumbersAreShownAsSent) {
    constexpr uint16_t kTrap = 5;
    TrapSkillRecord& t = s_trapSkills.records[kTrap];
    // The record is zeroed before its id and sprite are written, so leftovers in the global table
    // cannot change how the numbers look.
    std::memset(t.b, 0, sizeof t.b);
    writeU16LE(t.b, kTrap);
    writeU16LE(t.b + 46, 0xffff);  // no sprite under the number
    TrapNumbersRecord nums;
    nums.trapSkill = kTrap, nums.count = 2;
    nums.entries[0] = {kTarget, 50, 0, 0};
    // A second amount is joined to the first with a plus sign, giving 7+3; the entry above has 0
    // there and shows 50 alone.
    nums.entries[1] = {kCaster, 7, 3, 0};
    deliverFrame(testkit::makeTrapNumbers(nums));
    auto shown = [](uint16_t id) {
        std::vector<std::string> out;
        for (uint16_t e : actor(id).m_wEffectIds)
            if (const EffectPoolEntry* p = s_effectManager.entry(e); p && p->numberKind != kNoEffect) out.push_back(p->text);
        return out;
    };
    EXPECT_EQ(shown(kTarget), std::vector<std::string>{"50"});
    EXPECT_EQ(shown(kCaster), std::vector<std::string>{"7+3"});
    EXPECT_EQ(actor(kTarget).m_iHP, 100000);  // numbers only
    // resetAll clears placed traps but not the trap skill records, so this test puts its own
    // record back.
    resetTrapSkills();
}

// Follows duel messages to the places they can appear: a system line, the duel clock, the message
// box, the banner and the ranking store. Names come from the message and may hold percent signs,
// so they must be inserted as arguments and not used as a format.
TEST_F(CastMessageSteps, DuelTextsAndBoxes) {
    char label[] = "Duel %s begins";
    char named[] = "%s challenges you";
    char plain[] = "The duel is over";
    char won[] = "Victory";
    // Arrays rather than literals, because the table takes pointers to writable characters.
    s_texts[1953] = label;
    s_texts[1959] = named;
    s_texts[1958] = plain;
    s_texts[692] = won;
    // Kind 4 has the fixed name 5 vs 5 and ignores the one sent; kind 5 uses the sent name,
    // percent sign included.
    deliverFrame(testkit::makeDuelAnnounce(0xffff, 4, "Ignored"));
    deliverFrame(testkit::makeDuelAnnounce(0xffff, 5, "Marsh Cup %d"));
    deliverFrame(testkit::makeDuelNotice(0, 1, "%n%s"));
    // Code 7 has no text of its own here, and the handler prints an empty line, the last one
    // expected.
    deliverFrame(testkit::makeDuelNotice(7, 0, "Bram"));
    const std::vector<std::string> want = {"Duel 5 vs 5 begins", "Duel Marsh Cup %d begins", "%n%s challenges you",
                                           ""};
    EXPECT_EQ(s_lines, want);

    // A duel that starts keeps its name, kind and value on the duel clock, which starts now.
    plat::advanceManualClock(500000);
    // Read after the clock is advanced and before delivery. The manual clock does not move in
    // between, so the start time must match exactly.
    const uint32_t now = plat::tickCount();
    deliverFrame(testkit::makeDuelAnnounce(90, 2, "Fen Cup"));
    EXPECT_STREQ(s_duelTimer.name, "Fen Cup");
    EXPECT_EQ(s_duelTimer.kind, 2);
    EXPECT_EQ(s_duelTimer.value, 90);
    EXPECT_EQ(s_duelTimer.startMs, now);
    EXPECT_EQ(s_lines.size(), want.size());  // no line of its own

    // The second argument chooses the place: 3 opens the box, 2 further down the banner, while 0
    // and 1 above gave system lines.
    deliverFrame(testkit::makeDuelNotice(1, 3, ""));
    EXPECT_EQ(s_messageBox.m_bActive, 1);
    EXPECT_STREQ(s_messageBox.m_text, "The duel is over");

    static std::string banner;
    s_netServices.showNoticeBanner = [](const char* text, int seconds, int blink, int alpha, int spacing) {
        // Joins the arguments into one string so a single comparison covers them: 30 seconds,
        // blink 1, and -1 for both alpha and spacing.
        banner = std::string(text) + " " + std::to_string(seconds) + " " + std::to_string(blink) + " " +
                 std::to_string(alpha) + " " + std::to_string(spacing);
    };
    deliverFrame(testkit::makeDuelNotice(0, 2, "Bram"));
    EXPECT_EQ(banner, "Bram challenges you 30 1 -1 -1");

    DuelRankingRecord ranking;
    ranking.list = 2, ranking.count = 2;
    ranking.entries[1][31] = 0x5a;
    deliverFrame(testkit::makeDuelRanking(ranking));
    // The message for list 3 must leave list 2's count and bytes as they were.
    ranking.list = 3;
    deliverFrame(testkit::makeDuelRanking(ranking));
    EXPECT_EQ(s_duelRanking.counts[2], 2);
    EXPECT_EQ(s_duelRanking.entries[2][1][31], 0x5a);

    TeamDuelResultRecord result;
    result.winner = 1;
    deliverFrame(testkit::makeTeamDuelResult(result));
    EXPECT_STREQ(s_messageBox.m_title, "Victory");
    EXPECT_EQ(s_messageBox.m_buttonIds[0], 1056);
}

// Fills a result with one player on the losing side and two on the winning side, then compares
// each text of the table by position, alignment, colour and content.
TEST_F(CastMessageSteps, TheTeamDuelResultIsATableOfPositionedTextsThatSizesTheBox) {
    char name[] = "Name", kills[] = "K", deaths[] = "D", points[] = "Points", bonus[] = "Bonus";
    s_texts[290] = name, s_texts[1922] = kills, s_texts[1923] = deaths, s_texts[1294] = points, s_texts[1902] = bonus;
    TeamDuelResultRecord result;
    result.modeA = 5;  // A mode; the winners' first bonus
    // A bonus is added in brackets when it is not 0: Ann's first score shows +1, her second stays
    // a bare 4. The 99 belongs to the other mode and must appear nowhere, like the scoreB values
    // 50, 60 and 70.
    result.winSecond = 2, result.loseFirstA = 1, result.loseSecond = 0, result.winFirstB = 99;
    result.winner = 1;
    std::snprintf(result.eventName, sizeof result.eventName, "Cup");
    // Fills one player row. Rows not filled keep an empty name and are skipped, so rows 0, 5 and 7
    // become three adjoining lines.
    auto row = [&](int k, const char* who, int a, int b, int c, int n1, int n2) {
        TeamDuelRow& r = result.rows[k];
        std::snprintf(r.name, sizeof r.name, "%s", who);
        r.scoreA = a, r.scoreB = b, r.scoreC = c, r.count1 = static_cast<uint16_t>(n1), r.count2 = static_cast<uint16_t>(n2);
    };
    row(0, "Ann", 10, 50, 4, 3, 1);
    row(5, "Bo", 20, 60, 7, 2, 0);
    row(7, "Cy", 30, 70, 0, 0, 5);
    deliverFrame(testkit::makeTeamDuelResult(result));

    struct Item {
        int x, y, alignment;
        uint32_t colour;
        std::string text;
    };
    std::vector<Item> items;
    // Copies the box's items into plain values, so the expected table can be written as literals
    // and a mismatch reported by index.
    for (int i = 0; i < s_messageBox.itemCount; ++i) {
        const MessageBoxItem& it = s_messageBox.textItems[i];
        items.push_back({it.x, it.y, it.alignment, it.colour, it.text});
    }
    const std::vector<Item> want = {
        {80, 6, 4, 0xffffff, "Name"}, {140, 6, 1, 0xffffff, "K"}, {220, 6, 1, 0xffffff, "D"},
        {300, 6, 1, 0xffffff, "Cup Points"}, {380, 6, 1, 0xffffff, "Bonus"},
        // The losers first (red), their bonuses the losing side's; empty rows take no line.
        {80, 28, 4, 0x0000ff, "Ann"}, {140, 28, 1, 0x00ffff, "3"}, {220, 28, 1, 0x00ffff, "1"},
        {300, 28, 1, 0xffffff, "10(<c:LTGREEN>+1<n>)"}, {380, 28, 1, 0xffffff, "4"},
        {80, 44, 4, 0x00ff00, "Bo"}, {140, 44, 1, 0x00ffff, "2"}, {220, 44, 1, 0x00ffff, "0"},
        {300, 44, 1, 0xffffff, "20(<c:LTGREEN>+5<n>)"}, {380, 44, 1, 0xffffff, "7(<c:LTGREEN>+2<n>)"},
        {80, 60, 4, 0x00ff00, "Cy"}, {140, 60, 1, 0x00ffff, "0"}, {220, 60, 1, 0x00ffff, "5"},
        {300, 60, 1, 0xffffff, "30(<c:LTGREEN>+5<n>)"}, {380, 60, 1, 0xffffff, "0(<c:LTGREEN>+2<n>)"},
    };
    // Has to stop the test on a mismatch, because the loop below indexes items by the length of
    // want.
    ASSERT_EQ(items.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(items[i].x, want[i].x);
        EXPECT_EQ(items[i].y, want[i].y);
        EXPECT_EQ(items[i].alignment, want[i].alignment);
        EXPECT_EQ(items[i].colour, want[i].colour);
        EXPECT_EQ(items[i].text, want[i].text);
    }
    EXPECT_EQ(s_messageBox.rect.right - s_messageBox.rect.left, 500);
    // Lines are 16 pixels apart, at y 28, 44 and 60 under the heading at 6. Three players give 3 x
    // 16 + 46 = 94, so the box grows with the filled rows.
    EXPECT_EQ(s_messageBox.rect.bottom - s_messageBox.rect.top, 3 * 16 + 46);
}

}  // namespace
