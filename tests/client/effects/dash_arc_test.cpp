// A dash whose record has an arc, run by the real actor tick: the caster rises in its cast
// pose, then the server's move flies as an arc that falls back to the ground while it
// speeds up.
#include "tests/client/effects/caster_fixture.h"

#include <vector>

#include "client/effects/movement_attacks.h"

namespace {

using namespace caster;

constexpr int kHeight = 120, kFrameScale = 3, kSpeedStep = 64;
constexpr uint16_t kMoveSpeed = 512;  // 8 pixels a tick

class DashArc : public CasterTest {
protected:
    // The player's own actor: the tick runs it wherever the view is.
    void SetUp() override {
        CasterTest::SetUp();
        s_pPlayerActor = &owner();
    }
    static void tick() { ASSERT_EQ(tickActor(owner()), 1); }
};

TEST_F(DashArc, ADashWithAnArcRisesInItsPoseThenFliesTheMoveAsAFallingArc) {
    SkillRecord& r = defineSkill(6);
    r.setField(SkillField::missileSpeed, kMoveSpeed);
    r.setField(SkillField::effectParams, 1, 0);  // the arc
    r.setField(SkillField::effectParams, kHeight, 1);
    r.setField(SkillField::effectParams, kFrameScale, 2);
    r.setField(SkillField::effectParams, kSpeedStep, 6);
    ASSERT_NE(s_skillManager.castSkill(&owner(), &target(), {kSkill, 1}, 0), 0xffff);
    ASSERT_EQ(owner().m_wSkillMoveState, kDashCastWithParams);

    // The rise: the lift climbs to the arc's height and the pose to the frame scale.
    std::vector<int> frames;
    int last = 0;
    bool rising = true;
    for (int i = 0; i < 45; ++i) {
        tick();
        rising &= owner().m_iSkillMoveLift >= last;
        last = owner().m_iSkillMoveLift;
        frames.push_back(owner().m_iFrame);
    }
    EXPECT_TRUE(rising);
    EXPECT_EQ(owner().m_iSkillMoveLift, kHeight);
    EXPECT_EQ(frames.front(), 0);
    EXPECT_EQ(frames[30], kFrameScale * 63 / 90);
    EXPECT_EQ(frames.back(), kFrameScale);

    // The server's move: an arc from the full height down to the ground, each step longer.
    owner().startSkillMove(1320, 1000, SkillRef{kSkill, 1}, 0, 0);
    tick();
    EXPECT_EQ(owner().m_iSkillMoveLift, kHeight);
    EXPECT_EQ(owner().m_iFrame, kFrameScale);
    std::vector<int> steps;
    bool falling = true;
    for (int x = owner().m_iX; owner().m_wSkillMoveState == 10 && steps.size() < 200; x = owner().m_iX) {
        last = owner().m_iSkillMoveLift;
        tick();
        steps.push_back(owner().m_iX - x);
        falling &= owner().m_iSkillMoveLift <= last;
    }
    EXPECT_TRUE(falling);
    EXPECT_EQ(owner().m_iX, 1320);
    EXPECT_EQ(owner().m_iSkillMoveLift, 0);
    ASSERT_GE(steps.size(), 3u);
    EXPECT_EQ(steps[0], 8);
    EXPECT_EQ(steps[1], 9);
    EXPECT_EQ(steps[2], 10);
}

}  // namespace
