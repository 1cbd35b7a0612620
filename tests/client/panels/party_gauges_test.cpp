// The party's name gauges on a real 800 x 600 surface with a solid-colour name bar set: the
// stack's layout, the bar by the member's state (away, on another map, present), the hover
// that names the member's actor, no gauge for the hero's own entry, none while a panel is
// open, none once the side-battle view replaces the stack, and actors the client does not
// know asked for while drawn.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "client/data/sprite_registry.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/combat_services_install.h"
#include "client/field/field_messages.h"
#include "client/field/open_panel.h"
#include "client/hero/hero.h"
#include "client/net/agent.h"
#include "client/panels/panel_manager.h"
#include "client/panels/party_gauges.h"
#include "client/panels/party_info.h"
#include "client/state/config_record.h"
#include "engine/core/text_bytes.h"
#include "engine/display/input_device.h"
#include "engine/sprite/sprite.h"
#include "testkit/field_event_writers.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_sprites.h"
#include "testkit/ui_surface.h"
#include "tests/client/net/frame_delivery.h"

namespace {

constexpr int kRow = 16;
constexpr uint16_t kHeroActor = 1, kNear = 10, kUnknown = 20;
constexpr uint16_t kPresentBar = 0x03e0, kFarBar = 0x001f, kAwayBar = 0x7c00, kBack = 0x0842;

class PartyGaugesTest : public ::testing::Test {
protected:
    void SetUp() override {
        surface = std::make_unique<testkit::UiSurface>(800, 600);
        std::vector<testkit::SolidFrame> frames(16, testkit::SolidFrame{120, kRow, 0x1111});
        frames[0] = {2, kRow, kBack};
        frames[1] = {2, kRow, kBack};
        frames[2] = {120, kRow, kAwayBar};  // the away bar's fill and the stretched middle
        frames[8] = {120, kRow, kPresentBar};
        frames[14] = {120, kRow, kFarBar};
        ASSERT_TRUE(testkit::loadSolidSprite(s_nameBarSprite, dir.file("name_bar.sd"), frames));
        s_screenWidth = 800;
        s_screenHeight = 600;
        s_layoutOffsetY = 0;
        resetPanelState();
        resetHero();
        resetActorTable();
        resetActorManager();
        resetPartyInfo();
        resetPartyGauges();
        for (uint16_t id : {kHeroActor, kNear}) {
            s_actors[id].m_wId = id;
            s_actors[id].m_wState = 0;
        }
        s_hero.m_actorIndex = kHeroActor;
        s_pPlayerActor = &s_actors[kHeroActor];
        s_actors[kNear].m_iHP = 50;
        s_actors[kNear].m_iMaxHP = 100;
        // the hero, one on another map, one nearby at half health, one away
        addMember(0, "Hero", kHeroActor, 0);
        addMember(1, "Far", 0xffff, 0);
        addMember(2, "Near", kNear, 0);
        addMember(3, "Gone", kUnknown, 1);
        g_party.m_memberCount = 4;
    }
    void TearDown() override {
        s_nameBarSprite.Release();
        s_pPlayerActor = nullptr;
        resetActorTable();
        resetActorManager();
        resetPartyInfo();
        resetPartyGauges();
        resetFieldMessages();
        resetHero();
        s_mousePos = {0, 0};
        surface.reset();
        testkit::resetUiState();
    }
    static void addMember(int i, const char* name, uint16_t actor, uint16_t away) {
        PartyMember& m = g_party.m_members[i];
        copyTextDbcs(m.m_name, name, sizeof m.m_name);
        m.m_actorId = actor;
        m.m_offline = away;
        m.m_hpPercent = 100;
        m.m_level = 30;
    }
    // The gauges stack from 492 up: three rows here (the hero has none).
    static int rowTop(int row) { return 492 - 3 * kRow + row * kRow; }
    int barPixels(int row, uint16_t colour) const { return surface->count(690, rowTop(row), 800, rowTop(row) + kRow, colour); }

    testkit::TempDir dir;
    std::unique_ptr<testkit::UiSurface> surface;
};

TEST_F(PartyGaugesTest, EachMemberButTheHeroGetsABarByItsState) {
    drawPartyGauges();
    EXPECT_EQ(g_party.m_members[0].m_gaugeWidth, 0);
    // on another map: the full 98 pixels whatever the percentage
    EXPECT_EQ(barPixels(0, kFarBar), 98 * kRow);
    // nearby: the actor's health read into the percentage, 50 * 103 / 100 - 5 pixels
    EXPECT_EQ(g_party.m_members[2].m_hpPercent, 50);
    EXPECT_EQ(barPixels(1, kPresentBar), 46 * kRow);
    // away: the away frames, full width
    EXPECT_GE(barPixels(2, kAwayBar), 98 * kRow);
    // the unknown actor was asked for
    EXPECT_TRUE(s_actorManager.m_infoQueue.contains(kUnknown));
    for (int i = 1; i < 4; ++i) EXPECT_EQ(g_party.m_members[i].m_gaugeWidth, 103) << i;
}

TEST_F(PartyGaugesTest, TheHoveredGaugeNamesItsMembersActor) {
    drawPartyGauges();
    s_mousePos = {800 - 60, rowTop(1) + 4};
    updatePartyGaugeHover();
    EXPECT_EQ(g_party.m_hoverGauge, 2);
    EXPECT_EQ(getSelectedMemberActorId(), kNear);
    EXPECT_EQ(s_actors[kNear].m_wLevel, 30);

    // left of the gauge: nothing
    s_mousePos = {800 - 104, rowTop(1) + 4};
    updatePartyGaugeHover();
    EXPECT_EQ(g_party.m_hoverGauge, kPartyNone);
    EXPECT_EQ(getSelectedMemberActorId(), 0xffff);
}

TEST_F(PartyGaugesTest, WithAPanelOpenNothingIsDrawnOrHovered) {
    ASSERT_EQ(openPanel(kPanelPartyWindow), 1);
    drawPartyGauges();
    EXPECT_EQ(surface->countNot(0, 0, 800, 600, 0), 0);
    s_mousePos = {800 - 60, rowTop(1) + 4};
    g_party.m_members[2].m_gaugeWidth = 103;
    updatePartyGaugeHover();
    EXPECT_EQ(g_party.m_hoverGauge, kPartyNone);
}

TEST_F(PartyGaugesTest, TheSideBattleViewLeavesNoMemberGaugeToHover) {
    registerPacketHandlers();
    installCombatServices();
    s_mousePos = {800 - 60, rowTop(1) + 4};
    drawPartyGauges();
    updatePartyGaugeHover();
    ASSERT_EQ(getSelectedMemberActorId(), kNear);

    // The battle's teams arrive with the hero already on the map: the team gauges take the
    // screen, and the member's old row must no longer aim a click, skill or belt item at him.
    nettest::deliverFrame(testkit::makeBattleTeams("Lions", "Wolves", 0, 0, 1));
    for (int frame = 0; frame < 2; ++frame) {
        updatePartyGaugeHover();
        drawPartyGauges();
        EXPECT_EQ(g_party.m_hoverGauge, kPartyNone) << frame;
        EXPECT_EQ(getSelectedMemberActorId(), 0xffff) << frame;
    }
}

TEST_F(PartyGaugesTest, AnActorWithoutAMaximumDividesByOne) {
    s_actors[kNear].m_iMaxHP = 0;
    s_actors[kNear].m_iHP = 0;
    drawPartyGauges();
    EXPECT_EQ(g_party.m_members[2].m_hpPercent, 0);
}

}  // namespace
