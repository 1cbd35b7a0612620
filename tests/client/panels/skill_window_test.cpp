// The skill window: which slots each page lists, raising (0x1037 byte for byte, one, ten or
// fifty levels, held back 500 ms on the manual clock), pinning (0x1043), the page tabs, the
// tooltip of the other page's skill worked out in the paired job, and skills dropped on the
// HUD's ability and quick slots with their refusal notices.
#include "tests/client/panels/skill_window_fixture.h"

#include "client/field/actor.h"
#include "client/panels/skill_window_slots.h"
#include "client/field/open_panel.h"
#include "client/panels/panel_manager.h"
#include "client/state/config_record.h"
#include "tests/client/hud/real_mouse.h"
#include "testkit/look_digest.h"

namespace skillwin {
namespace {

using testkit::WindowSkill;

const WindowSkill kBolt{.id = 300, .name = "Bolt", .tier = 1};
// Lance asks for Bolt at level 3, yet the tests below list it and store it on the HUD while Bolt
// is lower: neither step looks at prerequisites.
const WindowSkill kLance{.id = 301, .name = "Lance", .tier = 2, .needs = {{300, 3}}};
const WindowSkill kOtherPage{.id = 302, .name = "Ward", .classRequirement = 3, .tier = 1};
const WindowSkill kFocus{.id = 303, .name = "Focus", .tier = 1, .useKind = 1};

TEST_F(SkillWindowTest, EachPageListsTheSkillsItsJobMayLearn) {
    give(0, kBolt, 1);
    give(1, kOtherPage, 0);
    give(2, kLance, 0);
    s_hero.m_skills[3] = SkillRef{4100, 1};  // past the table's ids: never listed
    uint16_t listed[52];
    ASSERT_EQ(collectListedSkillSlots(2, listed), 2);
    EXPECT_EQ(listed[0], 0);
    EXPECT_EQ(listed[1], 2);
    // Page 3 lists slots 0, 1 and 2. Bolt and Lance set no class requirement and appear on both
    // pages, while Ward asks for job 3 and is missing from page 2.
    ASSERT_EQ(collectListedSkillSlots(3, listed), 3);
    EXPECT_EQ(listed[1], 1);
}

TEST_F(SkillWindowTest, OpenTogglesAndClosesWithThePanelManager) {
    openSkillWindow();
    EXPECT_EQ(s_currentPanel, kPanelSkillWindow);
    EXPECT_EQ(s_skillWindow.page, 2);
    EXPECT_EQ(s_panelRect[0], windowX());
    EXPECT_EQ(s_panelRect[3], kWindowHeight);
    openSkillWindow();
    EXPECT_EQ(s_currentPanel, kPanelNone);
    // The list button group is shared with other panels, so closing must leave it empty.
    EXPECT_EQ(s_panelListButtons.m_uCount, 0);
}

TEST_F(SkillWindowTest, RaiseSendsOncePerHalfSecondWithTheModifiersAmount) {
    give(0, kBolt, 1);
    openSkillWindow();
    clickRaise(0);
    const testkit::ReceivedFrame* r = request(0x1037, 1);
    // Numbers are little endian: length 12, opcode 0x1037, the blanked check word, slot 0, then
    // the amount 1 at byte 8 and a target level of 0 at byte 10.
    EXPECT_EQ(plain(r), (std::vector<uint8_t>{12, 0, 0x37, 0x10, 0, 0, 0, 0, 1, 0, 0, 0}));

    plat::advanceManualClock(500'000);
    s_keyDown[plat::kKeyLeftShift] = 1;
    clickRaise(0);
    // A request that should not come cannot be waited for, so the server is pumped a fixed number
    // of rounds to let a wrong one arrive before the count is read.
    pumpRounds(server, 20);
    EXPECT_EQ(server.countOf(0x1037), 1) << "500 ms is not yet past the gap";

    struct Case {
        bool ctrl, shift;
        uint8_t amount;
    };
    int sent = 1;
    // Control wins when both keys are held, giving 50 rather than 10. The clock moves 501 ms
    // before each click, because a gap of exactly 500 ms is still held back.
    for (const Case c : {Case{false, true, 10}, Case{true, false, 50}, Case{true, true, 50}}) {
        plat::advanceManualClock(501'000);
        s_keyDown[plat::kKeyLeftControl] = c.ctrl;
        s_keyDown[plat::kKeyLeftShift] = c.shift;
        clickRaise(0);
        r = request(0x1037, ++sent);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->plain[8], c.amount);
        EXPECT_EQ(r->plain[10] | r->plain[11], 0) << "the request carries no target level";
    }
    EXPECT_EQ(s_hero.m_skills[0].level, 1) << "the server's answer raises the level, not the click";
}

TEST_F(SkillWindowTest, PinTogglesAnActiveLearnedSkill) {
    give(0, kFocus, 2);
    give(1, kLance, 0);
    openSkillWindow();
    clickPin(0);
    const testkit::ReceivedFrame* r = request(0x1043, 1);
    EXPECT_EQ(plain(r), (std::vector<uint8_t>{10, 0, 0x43, 0x10, 0, 0, 0, 0, 1, 0}));
    // The test marks the skill as pinned on the hero itself, so the next click has a pin to take
    // off and sends 0 at byte 8.
    s_hero.togglePinnedSkill(0, 1);
    s_frameCounter += 400;
    clickPin(0);
    r = request(0x1043, 2);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->plain[8], 0) << "a pinned skill is unpinned";
    EXPECT_EQ(s_skillWindow.m_pinButtons.IsVisible(1), 0) << "a passive, unlearned skill has no pin";
}

TEST_F(SkillWindowTest, TheOtherTabListsThePairedJobAndItsTooltipRestoresTheJob) {
    give(0, kOtherPage, 1);
    openSkillWindow();
    // The second tab starts after the first one's width, 12 in this sprite set, plus 6: x = 530 +
    // 12 + 6 + 4 = 552.
    click(windowX() + s_interfaceSprite.getFrameWidth(157) + 6 + 4, 21 + 4);
    EXPECT_EQ(s_skillWindow.page, 3);
    // Hovering the other page's skill works its tooltip out as job 3; the hero comes back whole,
    // HP included, even where a recompute would cap it (the server's HP above the client's max).
    s_hero.recomputeStats(1, 0, 1);
    // HP goes 5000 and MP 700 above the maximum just computed, so a tooltip that recomputed the
    // stats and kept the capped values would show up. The digest is taken after this, right before
    // the hover.
    setPlayerHp(s_hero.getMaxHP() + 5000);
    s_hero.m_mp = s_hero.getMaxMP() + 700;
    const int32_t hp = s_hero.m_hp, mp = s_hero.m_mp;
    const uint64_t before = testkit::lookDigest();
    frame(windowX() + 9 + 10, 48 + 10, 0, 0);
    // Proves the pointer did reach the skill; without a hover the checks that follow would pass
    // with no tooltip worked out.
    EXPECT_EQ(s_hoveredSkillSlot, 0);
    EXPECT_EQ(s_hero.m_job, 2);
    EXPECT_EQ(s_hero.m_hp, hp);
    EXPECT_EQ(s_hero.m_mp, mp);
    EXPECT_EQ(testkit::lookDigest(), before) << "a word of the hero, the party or the holds changed";
    EXPECT_EQ(s_hero.m_tooltipRecompute, 0);
}

TEST_F(SkillWindowTest, DropsOnHudTargetsRefuseWithTheirNotices) {
    give(0, kBolt, 0);                                                        // not learned
    give(1, WindowSkill{.id = 310, .name = "Wrong", .classRequirement = 7}, 1);  // another job's
    give(2, WindowSkill{.id = 311, .name = "Passive", .effectType = 92}, 1);
    give(3, WindowSkill{.id = 312, .name = "Ranged", .effectType = 40}, 1);   // no left ability
    give(4, kLance, 1);
    struct Case {
        uint16_t slot;
        int target;
        int notice;  // 0: stored
    };
    // The refusal depends on the skill and sometimes on the target. The passive skill gets 2178 on
    // targets 0 and 9 alike, while slot 3 gets 184 on target 0 and 306 on target 2. Slot 4 passes
    // and is stored on target 5.
    for (const Case c : {Case{0, 5, 181}, Case{1, 5, 182}, Case{2, 0, 2178}, Case{2, 9, 2178}, Case{3, 0, 184},
                         Case{3, 2, 306}, Case{4, 5, 0}}) {
        SCOPED_TRACE(testing::Message() << "slot " << c.slot << " target " << c.target);
        s_centerNotice.shown = 0;
        const int stored = dropSkillOnHudTarget(c.slot, c.target);
        if (c.notice) {
            EXPECT_EQ(stored, 0);
            EXPECT_STREQ(s_centerNotice.text, ("refused " + std::to_string(c.notice)).c_str());
        } else {
            EXPECT_EQ(stored, 1);
            EXPECT_EQ(s_hero.getAbility(c.target), c.slot);
        }
    }
}

TEST_F(SkillWindowTest, AHudDragLetGoOffTheTargetsEmptiesItsSlotAndAWindowDragChangesNothing) {
    give(4, kLance, 1);
    ASSERT_EQ(dropSkillOnHudTarget(4, 6), 1);
    ASSERT_EQ(s_hero.getAbility(6), 4);
    // A drag from the HUD is coded as kSkillDragFromHud plus its target number; a drag from the
    // window is the plain skill slot, as in the second half.
    s_draggedSkill = kSkillDragFromHud + 6;
    s_hoverOwner = kSkillDragHoverOwner;
    s_mousePos = {-50, -50};
    s_leftDown = 0;
    dropDraggedSkill();
    EXPECT_NE(s_hero.getAbility(6), 4);
    EXPECT_EQ(s_draggedSkill, kNoSkillSlot);
    EXPECT_EQ(s_hoverOwner, kHoverNone);

    ASSERT_EQ(dropSkillOnHudTarget(4, 7), 1);
    s_draggedSkill = 4;
    // The first drop reset the hover owner, so it is set again. The pointer is still off the
    // targets and the button up, and target 7 keeps its skill although the dragged one is the
    // same.
    s_hoverOwner = kSkillDragHoverOwner;
    dropDraggedSkill();
    EXPECT_EQ(s_hero.getAbility(7), 4);
    EXPECT_EQ(s_draggedSkill, kNoSkillSlot);
}

TEST_F(SkillWindowTest, AHudDragMovesTheSkillToAnotherQuickSlot) {
    give(4, kLance, 1);
    ASSERT_EQ(dropSkillOnHudTarget(4, kFirstQuickSlotDropTarget), 1);
    // The first argument is a drag code here, not a skill slot, and is resolved to the skill held
    // by that HUD target, slot 4.
    ASSERT_EQ(dropSkillOnHudTarget(kSkillDragFromHud + kFirstQuickSlotDropTarget, kFirstQuickSlotDropTarget + 3), 1);
    EXPECT_EQ(s_hero.getAbility(kFirstQuickSlotDropTarget + 3), 4);
    EXPECT_NE(s_hero.getAbility(kFirstQuickSlotDropTarget), 4) << "the source slot is emptied first";
}

}  // namespace
// A press belongs to where it began: one begun on the world beside the window or on the HUD
// bar and moved over a learned skill carries nothing off; one begun on the skill does.
TEST_F(SkillWindowTest, APressBegunOffTheWindowCarriesNoSkillOff) {
    give(4, kLance, 1);
    openSkillWindow();
    ASSERT_EQ(s_currentPanel, kPanelSkillWindow);
    int sx = -1, sy = -1;
    // Scans the screen for the first point that hits slot 4, so the test does not depend on the
    // grid's layout. The 4 pixels added move the point inward, leaving room for the small moves
    // later.
    for (int y = 0; y < 600 && sx < 0; y += 2)
        for (int x = 0; x < 800 && sx < 0; x += 2) {
            s_mousePos = {x, y};
            if (hitTestSkillSlot() == 4) sx = x + 4, sy = y + 4;
        }
    ASSERT_GE(sx, 0) << "the skill is not listed";
    // Frames run through updatePanels here, the whole panel manager, and not through
    // updateSkillWindow alone as frame() does.
    hudtest::RealMouse hand([] { updatePanels(); });
    ASSERT_TRUE(hand.ok());
    const struct {
        const char* what;
        int x, y;
        bool carried;
    } cases[] = {{"begun on the world", 4, 4, false},
                 {"begun on the HUD bar", 4, s_playfieldHeight + 10, false},
                 {"begun on the skill", sx, sy, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(isPointInPanel(c.x, c.y), c.carried ? 1 : 0);
        hand.press(c.x, c.y);
        hand.moveTo((c.x + sx) / 2, (c.y + sy) / 2);
        hand.moveTo(sx + 1, sy + 1);
        hand.moveTo(sx + 2, sy + 2);
        // Read while the button is still held, since letting go ends the drag.
        EXPECT_EQ(s_draggedSkill == 4, c.carried);
        hand.releaseAt(sx + 2, sy + 2);
        hand.frame();
        // Clears what a carried skill leaves behind, so one case cannot affect the next.
        s_draggedSkill = kNoSkillSlot;
        s_hoverOwner = kHoverNone;
    }
}

}  // namespace skillwin
