// Whole HP and MP on the wire, hundredths in the client: every message field and unit-event
// parameter that the server sends in whole points, sent through the dispatch with a small
// amount N, is kept as N x 100 and, where the message shows a number, shown as N.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "client/data/skill_table.h"
#include "client/data/sprite_registry.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/combat_services_install.h"
#include "client/field/effect_manager.h"
#include "client/field/field_map.h"
#include "client/field/heal_effects.h"
#include "client/field/hero_hooks.h"
#include "client/field/view_globals.h"
#include "client/hero/hero.h"
#include "client/hero/net_links.h"
#include "client/net/agent.h"
#include "client/net/messages/combat_services.h"
#include "client/net/messages/duel_trap_messages.h"
#include "client/net/messages/multi_hit_messages.h"
#include "client/net/net_services.h"
#include "client/state/game_mode_state.h"
#include "client/state/unit_event_words.h"
#include "engine/core/byte_order.h"
#include "platform/clock.h"
#include "testkit/actor_record_writers.h"
#include "testkit/actor_state_writers.h"
#include "testkit/combat_message_writers.h"
#include "testkit/heal_message_writers.h"
#include "testkit/multi_hit_writers.h"
#include "testkit/unit_event_writers.h"
#include "tests/client/net/frame_delivery.h"

namespace {

using nettest::deliverFrame;

// Sends one message per table row through deliverFrame and checks that the amount N ends up as N x
// 100 in the actor, hero or hit record it belongs to. The fixture installs the handlers and
// services, defines three skills and drives a manual clock. For each row the test places fresh
// actors, sends kN, compares the stored value and, where the row asks for it, looks for the plain
// N among the numbers floating on an actor. Actors, hero, effects and event words are globals, so
// placeActors must run before every send.
constexpr uint16_t kSkill = 300;
constexpr uint16_t kAtOnceSkill = 301;  // heals at once (flag 0x1000000 at +1680)
constexpr uint16_t kContinuousSkill = 303;  // effect type 94
constexpr uint16_t kHero = 1;
constexpr uint16_t kTarget = 5;
constexpr uint16_t kCaster = 6;
constexpr uint16_t kNewcomer = 30;
constexpr int32_t kMaxHp = 100000;
// Half of the maximum leaves room both ways: a heal or a hit of 700 hundredths reaches neither 0
// nor kMaxHp, so no limit can alter the difference that is measured.
constexpr int32_t kStartHp = 50000;
// Small enough that 7 and 700 cannot be confused, and it fits the narrowest message field used
// here, a signed 16-bit one.
constexpr int kN = 7;

// Builds a minimal skill record in the slot of its id. Fields are written at their byte offsets in
// the record, except for the cast action, which goes through setField.
void defineSkill(uint16_t id, uint32_t flags1680, uint16_t type = 0) {
    SkillRecord& r = skillRecords()[id];
    // Must come first, as it would overwrite the fields set below.
    SkillRecord::setDefaults(r);
    writeI16LE(r.b, static_cast<int16_t>(id));
    writeU16LE(r.b + 4, type);
    r.setField(SkillField::castAction, kActionFirstAttack);
    writeU16LE(r.b + 16, 0xffff);  // any weapon
    writeU16LE(r.b + 60, 1);
    writeU16LE(r.b + 1584, 5);
    writeU16LE(r.b + 1586, 1);
    writeU16LE(r.b + 1590, 13);  // the heal number's sprite
    writeU16LE(r.b + 1592, 1);
    writeU16LE(r.b + 1608, 0xffff);
    writeU16LE(r.b + 1614, 0xffff);
    writeU32LE(r.b + 208, 0x200);  // hurts units that are not the player's own
    writeU32LE(r.b + 1680, flags1680);
}

// Owns the global state of the test: SetUp builds the client side once, while placeActors is
// called by the test itself for every row.
class Hundredths : public ::testing::Test {
protected:
    void SetUp() override {
        // A manual clock keeps time still while messages are handled, so nothing depends on how
        // fast the test runs.
        plat::useManualClock(1'000'000);
        // Comes before the installs and the skill definitions, because it also resets the hooks,
        // the services and the skill table that they fill.
        resetAll();
        registerPacketHandlers();
        installWorldNetServices();
        installHeroHooks();
        installCombatServices();
        setFieldSize(100, 200);
        defineSkill(kSkill, 0);
        defineSkill(kAtOnceSkill, 0x1000000);
        defineSkill(kContinuousSkill, 0, 94);
        // Written after resetAll, which zeroes this header.
        writeU16LE(s_effectSpriteTable.m_header + kHealNumberSlot, 21);
    }
    void TearDown() override {
        resetAll();
        plat::useSystemClock();
    }
    // Runs before and after the test, so neither leftovers from other tests nor this test's own
    // actors, hooks and services carry over.
    static void resetAll() {
        resetActorTable();
        resetActorManager();
        resetSkillTable();
        resetField();
        resetViewGlobals();
        resetHero();
        resetHeroHooks();
        resetCombatServices();
        resetNetServices();
        resetUnitEventWords();
        s_effectManager.reset();
        std::memset(s_effectSpriteTable.m_header, 0, sizeof s_effectSpriteTable.m_header);
        s_frameCounter = 0;
    }
    // The player, a caster and a target, each at half of its 1000.00 HP, nothing shown.
    static void placeActors() {
        // Also drops the newcomer that an appearance message of an earlier row created, so the
        // next such row starts with that slot empty.
        resetActorTable();
        // Numbers shown by an earlier row would otherwise still hold the same text and satisfy the
        // search for N.
        s_effectManager.reset();
        for (uint16_t id : {kHero, kTarget, kCaster}) {
            cACTOR& a = s_actors[id];
            a.m_wId = id;
            a.m_wKind = 2;
            a.m_wJob = 1;
            a.m_iHP = kStartHp;
            a.m_iMaxHP = kMaxHp;
            // The actors stand on side 1, while the hero record is given side 0 below.
            a.m_wSide = 1;
            a.setPosition(1000 + 40 * id, 1000);
        }
        // Needed after the ids are filled in, so that the active list is built from the three
        // actors just placed.
        s_actorManager.rebuildActiveList();
        // The hero record and the player pointer below must name the same actor. Messages
        // addressed to kHero are then treated as the player's own, which the MP and pending-heal
        // rows rely on.
        s_hero.m_actorIndex = kHero;
        s_hero.m_side = 0;
        s_hero.m_hp = kStartHp;
        // MP and pending heal start at 0, so the stored value can be compared with N x 100
        // directly, without a difference.
        s_hero.m_mp = 0;
        s_hero.m_pendingHeal = 0;
        s_pPlayerActor = &s_actors[kHero];
        resetUnitEventWords();
    }
    // Collects the texts of the number effects attached to an actor. An id without a pool entry
    // gives null and is skipped, as are effects that are not numbers.
    static std::vector<std::string> numbersOn(uint16_t id) {
        std::vector<std::string> out;
        for (uint16_t e : s_actors[id].m_wEffectIds)
            if (const EffectPoolEntry* p = s_effectManager.entry(e); p && p->numberKind != kNoEffect) out.push_back(p->text);
        return out;
    }
};

// The caster's hit on the target, as a result list of one.
HitResultsRecord hitResults(uint16_t skill, int64_t first) {
    // The entry holds the target, then the first and the second amount. The caster is not the hero
    // here, so the row that tests hero MP replaces both caster and heroMp.
    HitResultsRecord r;
    r.caster = kCaster, r.skillId = skill, r.level = 1, r.heroMp = 0x7fff, r.count = r.announced = 1;
    r.entries[0] = {kTarget, first, 0, 0x1, 0};
    return r;
}

// A multi-hit of one hit from the caster on the target.
MultiHitRecord multiHit(uint16_t opcode, int64_t totalA, uint16_t floorA) {
    // The rows set either the total or the floor and leave the other 0, so the damage can come
    // from one source only. The total is 64 bits wide and also takes the 0x11ad amount, which is
    // already multiplied by 100.
    MultiHitRecord r;
    r.opcode = opcode;
    r.caster = kCaster, r.target = kTarget, r.level = 1, r.skillId = kSkill;
    r.counts.hits = 1;
    r.counts.totalA = totalA;
    r.counts.floorA = floorA;
    return r;
}

// hpGained and hpLost subtract in opposite directions, so heals and hits both read as a positive N
// x 100.
int64_t hpGained(uint16_t id) { return int64_t{s_actors[id].m_iHP} - kStartHp; }
int64_t hpLost(uint16_t id) { return kStartHp - int64_t{s_actors[id].m_iHP}; }

TEST_F(Hundredths, EveryWholePointFieldIsKeptTimesAHundredAndShownAsSent) {
    // Marks a row without a number check; no actor placed here has this id.
    constexpr uint16_t kNone = 0xffff;
    // One amount field: how to send it, where it is kept and on whom it is shown. The two checks
    // are independent, so a row may use either or both.
    struct Row {
        const char* field;
        // Receives the plain N; scaling is the client's job, except for 0x11ad, whose row
        // multiplies by 100 itself.
        std::function<void(int)> send;
        std::function<int64_t()> stored;  // null: the field is only shown
        uint16_t shownOn;  // the actor whose number shows N, or kNone
        // A total dealt out to its hits: each hit takes its share times a random 95-105 %,
        // held at the total, so the one hit keeps 95-100 % of N x 100 (and N alone would
        // keep 6 or 7).
        bool spread = false;
    };
    // Where the value is read depends on the message. Some take HP off or add it at once, others
    // park the damage in the caster's m_hitInfo, and a heal on the hero goes to m_pendingHeal
    // instead of the actor's HP.
    const std::vector<Row> rows = {
        {"0x119d amount: the heal", [](int n) { deliverFrame(testkit::makeHpGain({kTarget, n})); },
         [] { return hpGained(kTarget); }, kTarget},
        {"0x119d amount: the hero's pending heal", [](int n) { deliverFrame(testkit::makeHpGain({kHero, n})); },
         [] { return int64_t{s_hero.m_pendingHeal}; }, kHero},
        {"0x126c entry amount",
         [](int n) { deliverFrame(testkit::makeMultiHeal(kSkill, {{kTarget, static_cast<uint16_t>(n)}})); },
         [] { return hpGained(kTarget); }, kNone},
        {"0x121c heal, healing at once",
         [](int n) { deliverFrame(testkit::makeHealWithHp({kTarget, kAtOnceSkill, kStartHp, static_cast<uint16_t>(n)})); },
         [] { return hpGained(kTarget); }, kTarget},
        {"0x121c heal, the hero's pending heal",
         [](int n) { deliverFrame(testkit::makeHealWithHp({kHero, kSkill, kStartHp, static_cast<uint16_t>(n)})); },
         [] { return int64_t{s_hero.m_pendingHeal}; }, kHero},
        {"0x11aa hero MP",
         [](int n) { deliverFrame(testkit::makeSkillSpriteFrom({kHero, kTarget, static_cast<uint16_t>(n), kSkill})); },
         [] { return int64_t{s_hero.m_mp}; }, kNone},
        {"0x114c hero MP", [](int n) { deliverFrame(testkit::makeActionRefusal(0, static_cast<int16_t>(n))); },
         [] { return int64_t{s_hero.m_mp}; }, kNone},
        {"0x11af hero MP", [](int n) { deliverFrame(testkit::makeSkillEnd({kHero, 2, kSkill, 1, static_cast<int16_t>(n)})); },
         [] { return int64_t{s_hero.m_mp}; }, kNone},
        {"0x1168 hero MP",
         [](int n) {
             deliverFrame(testkit::makeWobbleStart({kHero, kTarget, 3, 0, static_cast<int16_t>(n)}));
         },
         [] { return int64_t{s_hero.m_mp}; }, kNone},
        {"0x1125 amount (filling rule)",
         [](int n) {
             SkillOnTargetRecord r;
             r.opcode = 0x1125;
             r.caster = kCaster, r.target = kTarget, r.skillId = kSkill, r.level = 1;
             r.entry = {kTarget, n, 0, 0x1, 0};
             deliverFrame(testkit::makeSkillOnTarget(r));
         },
         [] { return s_actors[kCaster].m_hitInfo.entries[0].damage; }, kNone},
        {"0x1150 first amount, a plain result",
         [](int n) { deliverFrame(testkit::makeHitResults(hitResults(kSkill, n))); },
         [] { return hpLost(kTarget); }, kNone},
        {"0x1150 hero MP",
         [](int n) {
             // The hit amount is 0 and the hero is the caster, so MP is the only value this
             // message brings.
             HitResultsRecord r = hitResults(kSkill, 0);
             r.caster = kHero, r.heroMp = static_cast<int16_t>(n);
             deliverFrame(testkit::makeHitResults(r));
         },
         [] { return int64_t{s_hero.m_mp}; }, kNone},
        {"0x1150 first amount, type 94",
         [](int n) { deliverFrame(testkit::makeHitResults(hitResults(kContinuousSkill, n))); },
         [] { return s_actors[kCaster].m_hitInfo.entries[0].damage; }, kNone},
        {"0x1170 first amount",
         [](int n) {
             // This hit is applied on arrival, so the row reads the target's HP and not the
             // caster's hit list.
             ImmediateHitRecord r;
             r.skillId = kSkill, r.level = 1, r.caster = kCaster, r.entry = {kTarget, n, 0, 0x1, 0};
             deliverFrame(testkit::makeImmediateHit(r));
         },
         [] { return hpLost(kTarget); }, kNone},
        {"0x1170 hero MP",
         [](int n) {
             ImmediateHitRecord r;
             r.skillId = kSkill, r.level = 1, r.caster = kHero, r.heroMp = static_cast<int16_t>(n);
             // Target 0xffff matches no actor placed here, leaving the MP as the only effect to
             // observe.
             r.entry = {0xffff, 0, 0, 0, 0};
             deliverFrame(testkit::makeImmediateHit(r));
         },
         [] { return int64_t{s_hero.m_mp}; }, kNone},
        {"0x1172 first amount",
         [](int n) {
             TargetCast64Record r;
             r.caster = kCaster, r.entry = {kTarget, n, 0, 0x1, 0}, r.skillId = kSkill;
             deliverFrame(testkit::makeTargetCast64(r));
         },
         [] { return s_actors[kCaster].m_hitInfo.entries[0].damage; }, kNone},
        {"0x1172 second amount",
         [](int n) {
             TargetCast64Record r;
             // The amount moves to the third place of the entry, so a mix-up of first and second
             // amount would leave 0 in the field that is read.
             r.caster = kCaster, r.entry = {kTarget, 0, n, 0x1, 0}, r.skillId = kSkill;
             deliverFrame(testkit::makeTargetCast64(r));
         },
         [] { return s_actors[kCaster].m_hitInfo.entries[0].second; }, kNone},
        {"0x11b3 first amount",
         [](int n) {
             CasterEffectHitRecord r;
             r.caster = kCaster, r.skillId = kSkill, r.entry = {kTarget, n, 0, 0, 0};
             deliverFrame(testkit::makeCasterEffectHit(r));
         },
         [] { return hpLost(kTarget); }, kNone},
        {"0x1222 second damage amount",
         [](int n) {
             DrainRecord r;
             r.drained = kTarget, r.receiver = kCaster, r.skillId = kSkill, r.second = n;
             deliverFrame(testkit::makeDrain(r));
         },
         [] { return hpLost(kTarget); }, kNone},
        {"0x1222 amount shown on the receiver",
         [](int n) {
             // Only shownAmount is set and the stored check is null: this field has no kept value
             // to compare, so the number on the receiver is the whole test.
             DrainRecord r;
             r.drained = kTarget, r.receiver = kCaster, r.skillId = kSkill, r.shownAmount = static_cast<uint16_t>(n);
             deliverFrame(testkit::makeDrain(r));
         },
         nullptr, kCaster},
        {"0x112f total A",
         [](int n) { deliverFrame(testkit::makeMultiHit(multiHit(0x112f, n, 0))); },
         [] { return s_actors[kCaster].m_hitInfo.entries[0].damage; }, kNone, true},
        {"0x1188 total A",
         [](int n) { deliverFrame(testkit::makeMultiHit(multiHit(0x1188, n, 0))); },
         [] { return s_actors[kCaster].m_hitInfo.entries[0].damage; }, kNone, true},
        {"0x11ad total A, sent in hundredths",
         [](int n) { deliverFrame(testkit::makeMultiHit(multiHit(0x11ad, n * 100, 0))); },
         [] { return s_actors[kCaster].m_hitInfo.entries[0].damage; }, kNone, true},
        {"0x112f floor A",
         [](int n) { deliverFrame(testkit::makeMultiHit(multiHit(0x112f, 0, static_cast<uint16_t>(n)))); },
         [] { return s_actors[kCaster].m_hitInfo.entries[0].damage; }, kNone},
        {"0x1236 first amount",
         [](int n) {
             TrapSkillHitsRecord r;
             r.count = r.announced = 1;
             r.skillId = kSkill, r.level = 1;
             r.entries[0] = {kTarget, n, 0, 0x1};
             deliverFrame(testkit::makeTrapSkillHits(r));
         },
         [] { return hpLost(kTarget); }, kNone},
        {"0x1165 amount",
         [](int n) {
             DrainToRecord r;
             // The loser both loses the HP and carries the number, so this row checks 700 in the
             // HP and "7" in the text.
             r.amount = n, r.loser = kTarget, r.receiver = kCaster;
             deliverFrame(testkit::makeDrainTo(r));
         },
         [] { return hpLost(kTarget); }, kTarget},
        {"0x1122 maximum HP",
         [](int n) {
             // Starts from a complete sample record and replaces a single field. Actor 30 is not
             // among the placed actors; the message itself brings it in.
             CharacterActorRecord r = testkit::sampleCharacterRecord(kNewcomer, "Rin");
             r.maxHp = static_cast<uint16_t>(n);
             deliverFrame(testkit::makeCharacterRecordMessage(r));
         },
         [] { return int64_t{s_actors[kNewcomer].m_iMaxHP}; }, kNone},
        {"0x1122 absorb pool",
         [](int n) {
             CharacterActorRecord r = testkit::sampleCharacterRecord(kNewcomer, "Rin");
             r.absorb = static_cast<uint16_t>(n);
             deliverFrame(testkit::makeCharacterRecordMessage(r));
         },
         [] { return int64_t{s_actors[kNewcomer].m_iShield}; }, kNone},
        {"0x1175 maximum HP",
         [](int n) {
             ActorAppearRecord m;
             m.opcode = 0x1175;
             // Selects the character part of the message; the 0x126b row leaves this flag alone
             // and fills the creature part instead.
             m.isCharacter = 1;
             m.character = testkit::sampleCharacterRecord(kNewcomer, "Rin");
             m.character.maxHp = static_cast<uint16_t>(n);
             deliverFrame(testkit::makeActorAppear(m));
         },
         [] { return int64_t{s_actors[kNewcomer].m_iMaxHP}; }, kNone},
        {"0x126b maximum HP",
         [](int n) {
             ActorAppearRecord m;
             m.opcode = 0x126b;
             m.creature = testkit::sampleCreatureRecord(kNewcomer, "Wolf");
             m.creature.maxHp = static_cast<uint32_t>(n);
             deliverFrame(testkit::makeActorAppear(m));
         },
         [] { return int64_t{s_actors[kNewcomer].m_iMaxHP}; }, kNone},
        {"0x112e maximum HP",
         [](int n) {
             CreatureActorRecord r = testkit::sampleCreatureRecord(kNewcomer, "Wolf");
             r.maxHp = static_cast<uint32_t>(n);
             deliverFrame(testkit::makeCreatureRecordMessage(r));
         },
         [] { return int64_t{s_actors[kNewcomer].m_iMaxHP}; }, kNone},
        {"unit event 14 p2: the attacker's heal",
         [](int n) {
             // One event has two effects, a heal for the attacker and a hit for the subject. This
             // row reads the attacker's side and the next one sends the same event and reads the
             // subject's. Parameters count from 0, so p2 is the third value.
             deliverFrame(testkit::makeUnitEvent(14, {kTarget, kCaster, static_cast<uint32_t>(n), kSkill, 5000}));
         },
         [] { return hpGained(kCaster); }, kCaster},
        {"unit event 14 p2: the subject's hit",
         [](int n) {
             deliverFrame(testkit::makeUnitEvent(14, {kTarget, kCaster, static_cast<uint32_t>(n), kSkill, 5000}));
         },
         [] { return hpLost(kTarget); }, kNone},
        {"unit event 15 p1: a split hit of one",
         [](int n) { deliverFrame(testkit::makeUnitEvent(15, {kTarget, static_cast<uint32_t>(n), 0, 1, kSkill, 0})); },
         [] { return hpLost(kTarget); }, kNone, true},
        {"unit event 99 p0", [](int n) { deliverFrame(testkit::makeUnitEvent(99, {static_cast<uint32_t>(n)})); },
         [] { return s_unitEventWords.amount99; }, kNone},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.field);
        // Has to come before the send, since it resets HP, MP, effects and event words to the
        // values the readers subtract from or compare with.
        placeActors();
        row.send(kN);
        if (row.stored && row.spread) {
            // For N = 7 the bounds are 700 x 95 / 100 - 1 = 664 and 700. The 1 leaves room for
            // rounding down, and an amount kept without the scale, 6 or 7, falls far below.
            EXPECT_GE(row.stored(), kN * 100 * 95 / 100 - 1);
            EXPECT_LE(row.stored(), kN * 100);
        } else if (row.stored) {
            // Without a spread the value must be exact: 7 becomes 700.
            EXPECT_EQ(row.stored(), kN * 100);
        }
        if (row.shownOn != kNone) {
            const std::vector<std::string> shown = numbersOn(row.shownOn);
            // Searches rather than compares the whole list, because the actor may carry other
            // numbers as well. The text must be "7"; "700" would mean that the stored hundredths
            // were shown.
            EXPECT_NE(std::find(shown.begin(), shown.end(), std::to_string(kN)), shown.end())
                << "shown: " << ::testing::PrintToString(shown);
        }
    }
}

}  // namespace
