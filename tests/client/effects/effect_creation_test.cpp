// Every creating call: where the effect stands and aims, what its data words hold when its
// start runs and after it, and the calls that refuse. Then the hit series' amounts and delays,
// the falling effect that waits in its cast phase, and the breadcrumbs of a launched hit.
#include "tests/client/effects/effects_fixture.h"

#include <functional>
#include <string>

#include "engine/core/text_log.h"

namespace {

using namespace fx;

constexpr uint16_t kSkill = 220;  // effect type 2
constexpr uint16_t kSelfSkill = 221;  // effect type 51

struct Word {
    int index;
    uint16_t atStart, after;  // 0xFFFF is the reset's fill
};

// The call is held as a function so that it runs inside the loop, after slot 0 has been cleared
// and given stale values. A param of 0xFFFF is compared only for the effect types the loop names;
// for other types it means the param is not checked.
struct Row {
    const char* call;
    std::function<uint16_t()> create;
    uint16_t type;
    IntPoint pos, aim;
    uint16_t param;
    std::vector<Word> words;
};

class EffectCreationTest : public EffectsTest {
protected:
    void SetUp() override {
        // The base set-up resets the skill table, so the two skills must be defined after it.
        EffectsTest::SetUp();
        defineSkill(kSkill, 2);
        defineSkill(kSelfSkill, 51);
    }
    // The fixture puts actor id at (1000 + 100 * id, 2000 + 10 * id), so the owner's feet are at
    // (1300, 2030) and the target's at (1400, 2040).
    static IntPoint feet(uint16_t id) { return {actor(id)->m_iX, actor(id)->m_iY}; }
    // Y grows downward: the owner's lifted point is (1300, 2020), kLift pixels above its feet.
    static IntPoint lifted(uint16_t id) { return {actor(id)->m_iX, actor(id)->m_iY - kLift}; }
};

TEST_F(EffectCreationTest, EachCallPlacesAndFillsItsEffect) {
    cACTOR* o = actor(kOwner);
    cACTOR* t = actor(kTarget);
    const SkillRef s{kSkill, 3};
    static const uint16_t ids[] = {7, 8, 9};
    static uint8_t data[kSkillEffectDataSize];
    // Each byte holds its own index, so word n reads as bytes 2n and 2n + 1: word 0 is 0x0100 and
    // word 49 is 0x6362. Word 40 would be 0x5150 from this pattern, so the 0x49 expected by the
    // feet variant shows that its value argument replaces the copied word before the start runs.
    for (int i = 0; i < kSkillEffectDataSize; ++i) data[i] = static_cast<uint8_t>(i);
    const HitEntry hit{5, 6, kHitLanded, 0};
    EffectTargetList list;
    list.ids = ids;
    list.count = 3;
    const uint16_t kNone = 0xFFFF;

    // The lambdas capture the locals above by reference, which is sound because the rows are used
    // only inside this test. In rows with a target list, words from 0 on take the ids and word 12
    // the count, and both still hold the fill while the start runs. Single values passed as
    // arguments are already in place by then.
    const std::vector<Row> rows = {
        {"createEffect", [&] { return s_skillManager.createEffect(o, t, s, 0x44); }, 2, feet(kOwner), feet(kTarget),
         kNone, {{3, 0x44, 0x44}}},
        {"createEffectAtPoint", [&] { return s_skillManager.createEffectAtPoint(o, 50, 60, s, 0x45); }, 2,
         lifted(kOwner), {50, 60}, 0x45, {{0, kNone, kNone}}},
        {"createPulseEffect", [&] { return s_skillManager.createPulseEffect(o, t, s, 0x46, list); }, 2,
         lifted(kOwner), lifted(kTarget), 0x46, {{0, kNone, 7}, {2, kNone, 9}, {12, kNone, 3}}},
        {"createEffectOnTargets", [&] { return s_skillManager.createEffectOnTargets(o, t, s, 0x47, ids, 3); }, 2,
         lifted(kOwner), lifted(kTarget), 0x47, {{0, kNone, 7}, {1, kNone, 8}, {12, kNone, 3}}},
        {"createEffectWithData", [&] { return s_skillManager.createEffectWithData(o, s, data, 0x48); }, 2,
         lifted(kOwner), {0, 0}, 0x48, {{0, 0x0100, 0x0100}, {49, 0x6362, 0x6362}}},
        {"createEffectWithDataAtFeet", [&] { return s_skillManager.createEffectWithDataAtFeet(o, s, data, 0x49); },
         2, feet(kOwner), {0, 0}, kNone, {{0, 0x0100, 0x0100}, {40, 0x49, 0x49}}},
        {"createEffectOnTargetsAtFeet",
         [&] { return s_skillManager.createEffectOnTargetsAtFeet(o, t, s, ids, 3); }, 2, feet(kOwner),
         feet(kTarget), kNone, {{2, kNone, 9}, {12, kNone, 3}}},
        {"createEffectWithValue", [&] { return s_skillManager.createEffectWithValue(o, t, s, 0x4a); }, 2,
         lifted(kOwner), lifted(kTarget), kNone, {{0, 0x4a, 0x4a}}},
        {"createEffectWithValues", [&] { return s_skillManager.createEffectWithValues(o, t, s, 0x4b, 0x4c); }, 2,
         lifted(kOwner), lifted(kTarget), kNone, {{0, 0x4b, 0x4b}, {1, 0x4c, 0x4c}}},
        {"createPhantomStrike", [&] { return s_skillManager.createPhantomStrike(o, t, s, 0x4d, list); }, 2,
         lifted(kOwner), lifted(kTarget), 0x4d, {{1, kNone, 8}, {12, kNone, 3}}},
        {"createFreeHitEffect", [&] { return s_skillManager.createFreeHitEffect(1, 2, 3, 4, s); }, 40, {1, 2},
         {3, 4}, kNone, {}},
        {"createMarkerEffect", [&] { return s_skillManager.createMarkerEffect(o, 11, 12, s); }, 31, {11, 12},
         {11, 12}, kNone, {}},
        {"createEffect23", [&] { return s_skillManager.createEffect23(o, t, 13, 14, s); }, 23, feet(kOwner),
         {13, 14}, kNone, {}},
        {"createChainShot", [&] { return s_skillManager.createChainShot(o, t, 15, 16, s, ids, 2); }, 95, {15, 16},
         feet(kTarget), kNone, {{0, kNone, 7}, {12, kNone, 2}}},
        {"createEffect46", [&] { return s_skillManager.createEffect46(o, 17, 18, s); }, 46, lifted(kOwner),
         {17, 18}, 0, {}},
        {"createSelfAreaEffect", [&] { return s_skillManager.createSelfAreaEffect(o, s, 0x4e, 0x4f); }, 2,
         lifted(kOwner), lifted(kOwner), kNone, {{13, 0x4e, 0x4e}, {0, 0x4f, 0x4f}}},
        {"createPointEffectWithValues",
         [&] { return s_skillManager.createPointEffectWithValues(o, 19, 20, s, 0x50, 0x51); }, 2, lifted(kOwner),
         {19, 20}, kNone, {{0, 0x50, 0x50}, {1, 0x51, 0x51}}},
        {"createEffect39", [&] { return s_skillManager.createEffect39(o, t, hit, kSkill, 0x52); }, 39,
         lifted(kOwner), lifted(kTarget), kNone, {{1, 0x52, 0x52}}},
        {"createSelfEffect", [&] { return s_skillManager.createSelfEffect(o, s); }, 2, feet(kOwner), feet(kOwner),
         kNone, {}},
        {"createEffectWithWords", [&] { return s_skillManager.createEffectWithWords(o, t, s, 0x53, 0x54); }, 2,
         lifted(kOwner), lifted(kTarget), kNone, {{3, 0x53, 0x53}, {4, 0x54, 0x54}}},
        {"launchHitEffect", [&] { return s_skillManager.launchHitEffect(o, t, 21, 22, &hit, s); }, 40, {21, 22},
         lifted(kTarget), kNone, {}},
        {"launchArcShot", [&] { return s_skillManager.launchArcShot(o, t, 23, 24, &hit, s); }, 97, {23, 24},
         lifted(kTarget), kNone, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.call);
        // Emptying the manager makes slot 0 the next free one, which the checks below rely on, and
        // clearing the starts makes starts()[0] belong to this row.
        s_skillManager.clearAll();
        starts().clear();
        // The previous use of the slot leaves a param and a target point behind.
        slot(0).m_param = 0x99;
        // The two data rows expect an aim of {0, 0}, so the point is zeroed here. The stale param
        // 0x99 is a value no row expects, so a param left over from before cannot pass a check.
        slot(0).m_targetX = slot(0).m_targetY = 0;
        ASSERT_EQ(row.create(), 0);
        const SkillEffect& e = slot(0);
        EXPECT_EQ(e.m_type, row.type);
        EXPECT_EQ(e.m_posX, row.pos.x);
        EXPECT_EQ(e.m_posY, row.pos.y);
        EXPECT_EQ(e.m_targetX, row.aim.x);
        EXPECT_EQ(e.m_targetY, row.aim.y);
        // The type 46 row expects 0 and is therefore compared through the first condition. Rows of
        // type 2 with 0xFFFF skip the check, while types 40, 31, 97 and 39 must really hold
        // 0xFFFF.
        if (row.param != 0xFFFF || e.m_type == 40 || e.m_type == 31 || e.m_type == 97 || e.m_type == 39) {
            EXPECT_EQ(e.m_param, row.param);
        }
        EXPECT_EQ(s_skillManager.liveCount(), 1);
        // The direct aura runs its own set-up, not the start the dispatch holds for type 46.
        ASSERT_EQ(starts().size(), row.type == 46 ? 0u : 1u);
        // The type 46 row lists no words, so starts()[0] is not read when no start was recorded.
        for (const Word& w : row.words) {
            SCOPED_TRACE(w.index);
            EXPECT_EQ(readU16LE(starts()[0].data + 2 * w.index), w.atStart);
            EXPECT_EQ(e.dataWord(w.index), w.after);
        }
    }
    // The hit entries travel with the shots.
    s_skillManager.clearAll();
    // The manager was just cleared, so the shot lands in slot 0.
    s_skillManager.launchArcShot(o, t, 0, 0, &hit, s);
    EXPECT_EQ(slot(0).m_hitInfo.second, 6);
}

TEST_F(EffectCreationTest, UndefinedSkillsAndMissingInputsRefuse) {
    cACTOR* o = actor(kOwner);
    cACTOR* t = actor(kTarget);
    // No set-up defines skill 777, so its record is still in the state the table reset left.
    const SkillRef undefined{777, 1};
    const HitEntry hit{};
    static const uint16_t ids[] = {1};
    // The two calls without a hit use a defined skill, so the null hit is the only thing that can
    // make them refuse.
    const std::vector<std::pair<const char*, std::function<uint16_t()>>> calls = {
        {"createEffect", [&] { return s_skillManager.createEffect(o, t, undefined, 0); }},
        {"createEffectAtPoint", [&] { return s_skillManager.createEffectAtPoint(o, 0, 0, undefined, 0); }},
        {"createEffectWithValues", [&] { return s_skillManager.createEffectWithValues(o, t, undefined, 0, 0); }},
        {"createFreeHitEffect", [&] { return s_skillManager.createFreeHitEffect(0, 0, 0, 0, undefined); }},
        {"createChainShot", [&] { return s_skillManager.createChainShot(o, t, 0, 0, undefined, ids, 1); }},
        {"createSelfEffect", [&] { return s_skillManager.createSelfEffect(o, undefined); }},
        {"createFallingEffect", [&] { return s_skillManager.createFallingEffect(t, undefined, 0, 0, 0); }},
        {"launchHitEffect", [&] { return s_skillManager.launchHitEffect(o, t, 0, 0, &hit, undefined); }},
        {"launchHitEffect without a hit",
         [&] { return s_skillManager.launchHitEffect(o, t, 0, 0, nullptr, SkillRef{kSkill, 1}); }},
        {"launchArcShot without a hit",
         [&] { return s_skillManager.launchArcShot(o, t, 0, 0, nullptr, SkillRef{kSkill, 1}); }},
        {"castSkill", [&] { return s_skillManager.castSkill(o, t, undefined, 0); }},
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        EXPECT_EQ(call(), 0xFFFF);
    }
    // A refusal comes before the start and leaves no slot taken.
    EXPECT_EQ(s_skillManager.liveCount(), 0);
    EXPECT_TRUE(starts().empty());
    // The partner effect goes on without a record.
    EXPECT_EQ(s_skillManager.createEffect39(o, t, hit, 777, 0), 0);
    // Effects of type 39 can be live with a null record, so code that handles them cannot count on
    // m_record.
    EXPECT_EQ(slot(0).m_record, nullptr);
}

// The first effect is of an ordinary type and takes a slot from the front. Both effects of type 51
// then go to slot 255, the second replacing the first, which is why two are live and not three.
TEST_F(EffectCreationTest, TheSelfCallKeepsTheLastSlotForTheSelfType) {
    s_skillManager.createSelfEffect(actor(kOwner), SkillRef{kSkill, 1});
    EXPECT_EQ(s_skillManager.createSelfEffect(actor(kOwner), SkillRef{kSelfSkill, 1}), 255);
    EXPECT_EQ(s_skillManager.createSelfEffect(actor(kTarget), SkillRef{kSelfSkill, 1}), 255);
    EXPECT_EQ(slot(255).m_owner, actor(kTarget));
    EXPECT_EQ(s_skillManager.liveCount(), 2);
}

TEST_F(EffectCreationTest, AHitSeriesShrinksEachHitAndSpacesThem) {
    s_skillManager.createHitSeries(actor(kOwner), actor(kTarget), 50, 3, 5, kSkill, 80);
    ASSERT_EQ(starts().size(), 3u);
    // The amount is scaled by 100 and the percentage applies from the first hit on: 50 * 100 =
    // 5000, then 80% gives 4000, 3200 and 2560.
    const int64_t amounts[] = {4000, 3200, 2560};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(starts()[i].slot, i);
        // The series plays as type 41 although the skill's own type is 2.
        EXPECT_EQ(starts()[i].type, 41);
        EXPECT_EQ(starts()[i].amount, amounts[i]);
        EXPECT_EQ(starts()[i].delay, 5 * i);
        // The call takes a skill id without a level, and the hits get level 1.
        EXPECT_EQ(slot(i).m_skill.level, 1);
        EXPECT_EQ(slot(i).m_posY, actor(kOwner)->m_iY - kLift);
        EXPECT_EQ(slot(i).m_targetY, actor(kTarget)->m_iY - kLift);
    }
    EXPECT_EQ(s_skillManager.liveCount(), 3);

    // A refused hit leaves its slot free; hits that do not fit are skipped; amounts that
    // leave the range saturate.
    s_skillManager.clearAll();
    starts().clear();
    // This fills slots 0 to 253 and leaves two of the 256 free, so only two of the five hits below
    // can start. The starts are cleared again afterwards because each filler recorded one.
    for (int i = 0; i < 254; ++i) s_skillManager.createEffect(actor(kOwner), actor(kTarget), SkillRef{kSkill, 1}, 0);
    starts().clear();
    // INT64_MAX / 10 times 100 is already out of range before the 1000% is applied.
    s_skillManager.createHitSeries(actor(kOwner), actor(kTarget), INT64_MAX / 10, 5, 1, 999, 1000);
    ASSERT_EQ(starts().size(), 2u);
    EXPECT_EQ(starts()[0].amount, INT64_MAX);
    // Skill 999 is undefined, yet the series still runs with a null record, where createEffect
    // would refuse.
    EXPECT_EQ(slot(254).m_record, nullptr);
    EXPECT_EQ(s_skillManager.liveCount(), 256);
}

TEST_F(EffectCreationTest, AFallingEffectWaitsAboveItsActorInTheCastPhase) {
    const uint16_t s = s_skillManager.createFallingEffect(actor(kTarget), SkillRef{kSkill, 1}, 0x11223344,
                                                          0x55667788, 0x99);
    ASSERT_EQ(s, 0);
    const SkillEffect& e = slot(0);
    // Creation leaves the start unrun, so the data words below come from the creating call itself.
    EXPECT_TRUE(starts().empty());
    EXPECT_TRUE(e.inCastPhase());
    EXPECT_EQ(e.m_owner, nullptr);
    EXPECT_EQ(e.m_target, actor(kTarget));
    // For the target this is 2040 - 10 - 400 = 1630, with the aim 400 pixels below at 2030.
    EXPECT_EQ(e.m_posY, actor(kTarget)->m_iY - kLift - 400);
    EXPECT_EQ(e.m_targetY, actor(kTarget)->m_iY - kLift);
    EXPECT_EQ(e.dataWord(0), 0x99);
    EXPECT_EQ(e.dataU32(2), 0x11223344u);
    EXPECT_EQ(e.dataU32(4), 0x55667788u);
    EXPECT_EQ(e.dataU32(10), 1u);
    EXPECT_EQ(e.dataWord(12), 0);

    // The keyed slot gets type 54 and level 10 whatever the skill's record says; kSkill is of type
    // 2. Its start is not run either, so the count below is still zero.
    const uint16_t wall = s_skillManager.createKeyedSlot(kSkill);
    EXPECT_EQ(slot(wall).m_type, 54);
    EXPECT_EQ(slot(wall).m_skill.level, 10);
    EXPECT_EQ(slot(wall).dataWord(1), 0);
    EXPECT_EQ(slot(wall).dataWord(2), 0xFFFF);
    EXPECT_EQ(starts().size(), 0u);
}

TEST_F(EffectCreationTest, ALaunchedHitLeavesItsBreadcrumbs) {
    startTextLogs();
    resetInstantLog();
    std::vector<std::string> seen;
    static std::vector<std::string>* sink;
    sink = &seen;
    SkillEffectType shot;
    shot.start = [](SkillEffect&) {
        // The records have to be copied here, inside the start, because they are gone once the
        // launch returns.
        for (int i = 0; i < instantLogRecordCount(); ++i) sink->push_back(getInstantLogRecord(i));
        return 0;
    };
    registerSkillEffectType(40, shot);
    // With slots 0 to 254 taken, the launch gets slot 255, the number that appears in its log
    // line.
    for (int i = 0; i < 255; ++i) s_skillManager.createEffect(actor(kOwner), actor(kTarget), SkillRef{kSkill, 1}, 0);
    const HitEntry hit{1, 2, kHitLanded, 0};
    ASSERT_EQ(s_skillManager.launchHitEffect(nullptr, actor(kTarget), 0, 0, &hit, SkillRef{kSkill, 1}), 255);
    // One heading, one record for each of the 255 effects already live, then five from the launch
    // itself. The ids fill seen[1] to seen[255], so the launch's own records begin at index 256.
    ASSERT_EQ(seen.size(), 1u + 255u + 5u);
    EXPECT_EQ(seen[0], "csm all skill");
    EXPECT_EQ(seen[1], "220");
    EXPECT_EQ(seen[256], "csm skill220 255");
    EXPECT_EQ(seen[257], "csm check lpAS");
    EXPECT_EQ(seen[258], "csm check _lpHitInfo");
    EXPECT_EQ(seen[259], "csm memcpy(&lpAS->m_hitInfo");
    EXPECT_EQ(seen[260], "csm cp 1");
    // The scope's records go when the call returns.
    EXPECT_EQ(instantLogRecordCount(), 0);
}

}  // namespace
