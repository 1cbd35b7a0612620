// The requirement list: the prerequisite walk (each slot once at the highest level any path
// asks, the explained skill never a row, cycles and prerequisites no slot holds, rows ordered
// by tier with unknown tiers last) and its raise buttons (capped at what a row still needs,
// none for a row at its level, held back 500 ms).
#include "tests/client/panels/skill_window_fixture.h"

namespace skillwin {
namespace {

using testkit::WindowSkill;

struct Row {
    uint16_t slot, level;
    bool operator==(const Row&) const = default;
};

std::vector<Row> walk(uint16_t slot) {
    SkillRequirementRow rows[kSkillRequirementRows];
    const int n = collectSkillRequirements(s_hero, slot, rows);
    std::vector<Row> out;
    for (int i = 0; i < n; ++i) out.push_back({rows[i].slot, rows[i].level});
    return out;
}

TEST_F(SkillWindowTest, TheWalkListsEachPrerequisiteOnceAtItsHighestLevel) {
    // 403 needs 402 (L2) and 400 (L7); 402 needs 401 (L5); 401 needs 400 (L3); 400 needs a
    // skill no slot holds.
    give(0, WindowSkill{.id = 400, .tier = 1, .needs = {{499, 1}}}, 1);
    give(1, WindowSkill{.id = 401, .tier = 2, .needs = {{400, 3}}}, 1);
    give(2, WindowSkill{.id = 402, .tier = 3, .needs = {{401, 5}}}, 1);
    give(3, WindowSkill{.id = 403, .tier = 4, .needs = {{402, 2}, {400, 7}}}, 0);
    EXPECT_EQ(walk(3), (std::vector<Row>{{0, 7}, {1, 5}, {2, 2}}));
    EXPECT_EQ(walk(0), std::vector<Row>{}) << "a prerequisite no slot holds is skipped";
    EXPECT_EQ(walk(60), std::vector<Row>{});
}

TEST_F(SkillWindowTest, TheWalkEndsOnACycleAndOrdersByTierUnknownLast) {
    give(0, WindowSkill{.id = 410, .tier = 2, .needs = {{411, 1}}}, 1);
    give(1, WindowSkill{.id = 411, .tier = 9, .needs = {{412, 2}}}, 1);
    give(2, WindowSkill{.id = 412, .tier = 3, .needs = {{413, 4}, {410, 6}}}, 1);
    give(3, WindowSkill{.id = 413, .tier = 1, .needs = {{411, 8}}}, 1);
    // Collected 411, 412, 413 (410 is the explained one); by tier 413 (1), 412 (3), 411 (9).
    EXPECT_EQ(walk(0), (std::vector<Row>{{3, 4}, {2, 2}, {1, 8}}));
    EXPECT_EQ(walk(1), (std::vector<Row>{{3, 4}, {0, 6}, {2, 2}}));
}

TEST_F(SkillWindowTest, ARowRaisesAtMostToItsRequiredLevel) {
    EXPECT_EQ(skillRequirementRaiseAmount(10, 2, 5), 3);
    EXPECT_EQ(skillRequirementRaiseAmount(1, 2, 5), 1);
    EXPECT_EQ(skillRequirementRaiseAmount(50, 5, 5), 0);

    give(0, WindowSkill{.id = 420, .name = "Root", .tier = 1}, 2);
    give(1, WindowSkill{.id = 421, .name = "Stem", .tier = 1}, 4);
    give(2, WindowSkill{.id = 422, .name = "Leaf", .tier = 2, .needs = {{420, 5}, {421, 4}}}, 0);
    openSkillWindow();
    openSkillRequirements(2);
    ASSERT_EQ(s_skillRequirements.rowCount, 2);
    frame(0, 0, 0, 0);
    EXPECT_EQ(s_skillRequirements.m_raiseButtons.IsVisible(1), 0) << "a row at its level has no raise button";
    ASSERT_EQ(s_skillRequirements.m_raiseButtons.IsVisible(0), 1);
    ButtonRect b{};
    ASSERT_TRUE(s_skillRequirements.m_raiseButtons.GetButtonRect(0, &b));
    s_keyDown[plat::kKeyLeftShift] = 1;
    click(b.left + 2, b.top + 2);
    // Slot 0, three levels, up to the required level 5.
    const testkit::ReceivedFrame* r = request(0x1037, 1);
    EXPECT_EQ(plain(r), (std::vector<uint8_t>{12, 0, 0x37, 0x10, 0, 0, 0, 0, 3, 0, 5, 0}));
    plat::advanceManualClock(200'000);
    click(b.left + 2, b.top + 2);
    pumpRounds(server, 20);
    EXPECT_EQ(server.countOf(0x1037), 1);

    closeCurrentPanel();
    EXPECT_EQ(s_skillRequirements.rowCount, 0) << "the list closes with the window";
}

}  // namespace
}  // namespace skillwin
