// The HUD bottom bar: gauge widths for a table of hero states, the MP numbers that read white
// on the empty part and black on the filled part, the quick-slot labels and covers, the
// tooltips, and the bar's input (hot keys by the F-key option, the press/release rule, the
// 500 ms quick-slot throttle, page wrap, the drop-clean switch). The clock is the manual one.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "client/data/text_table.h"
#include "client/field/actor.h"
#include "client/field/combat_services_install.h"
#include "client/field/countdown.h"
#include "client/field/field_map.h"
#include "client/field/hover_state.h"
#include "client/hero/hero.h"
#include "client/hero/quick_slots.h"
#include "client/hud/guide_window.h"
#include "client/hud/hud_bar.h"
#include "client/hud/hud_bar_draw.h"
#include "client/hud/hud_bar_tooltip.h"
#include "client/hud/hud_gauges.h"
#include "client/hud/hud_keys.h"
#include "client/net/agent.h"
#include "client/net/messages/combat_services.h"
#include "client/net/net_services.h"
#include "client/state/config_record.h"
#include "client/state/game_mode_state.h"
#include "client/state/ground_items.h"
#include "client/state/hero.h"
#include "client/state/world_input.h"
#include "engine/core/byte_order.h"
#include "engine/core/error_box.h"
#include "engine/display/input_device.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/button_group.h"
#include "engine/ui/text.h"
#include "engine/ui/tooltip.h"
#include "platform/clock.h"
#include "client/data/sprite_registry.h"
#include "testkit/data_writers.h"
#include "testkit/field_event_writers.h"
#include "testkit/hero_writers.h"
#include "testkit/item_writers.h"
#include "testkit/picture_writers.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_sprites.h"
#include "testkit/ui_surface.h"
#include "tests/client/hero/hero_skill_fixture.h"
#include "tests/client/hud/real_mouse.h"
#include "tests/client/net/frame_delivery.h"

namespace {

using herotest::defineSkill;

constexpr int kHero = 3;
constexpr uint16_t kPinSkill = 40, kSelfSkill = 41, kCostlySkill = 42;

std::vector<int> g_opened;
int g_chatOpen;
void recordPanel(int panel) { g_opened.push_back(panel); }
int chatInputOpen() { return g_chatOpen; }

class HudBar : public ::testing::Test {
protected:
    void SetUp() override {
        plat::useManualClock(10'000'000);
        surface = std::make_unique<testkit::UiSurface>(800, 600);
        testkit::useCellFontSlots();
        resetHero();
        resetSkillTable();
        resetActorTable();
        resetField();
        resetInputDevice();
        resetButtonCapture();
        resetHud();
        resetClientConfig();
        resetHoverState();
        resetGroundItemList();
        resetWorldInput();
        g_opened.clear();
        g_chatOpen = 0;
        s_hudBarHooks.openPanel = recordPanel;
        s_hudBarHooks.chatInputOpen = chatInputOpen;
        messages.assign(12000, nullptr);
        g_textTables[kMessageSlot] = messages.data();
        s_loadTextData.m_counts[kMessageSlot] = static_cast<int>(messages.size());
        s_hero.resetSession(1);
        s_hero.m_job = 0;
        s_hero.m_actorIndex = kHero;
        cACTOR& a = s_actors[kHero];
        a.m_wId = kHero;
        a.m_wState = kActorActive;
        a.m_iHP = a.m_iMaxHP = 10000;
        s_pPlayerActor = &a;
        s_frameCounter = 0;
        // The page arrows take their hit boxes from their frames.
        std::vector<testkit::SolidFrame> frames(60, testkit::SolidFrame{1, 1, 0});
        for (int f = 53; f <= 56; ++f) frames[f] = {16, 34, 0x03E0};
        ASSERT_TRUE(testkit::loadSolidSprite(s_bottomSprite, dir.file("bottom.sd"), frames));
        buildHudButtons();
    }
    void TearDown() override {
        resetHud();
        resetWorldInput();
        resetCombatServices();
        s_bottomSprite.Release();
        g_textTables[kMessageSlot] = nullptr;
        s_loadTextData.m_counts[kMessageSlot] = 0;
        g_textTables[17] = nullptr;
        s_loadTextData.m_counts[17] = 0;
        s_pPlayerActor = nullptr;
        resetActorTable();
        resetHero();
        resetSkillTable();
        resetInputDevice();
        resetButtonCapture();
        resetClientConfig();
        plat::useSystemClock();
        surface.reset();
        testkit::resetUiState();
    }
    void setMessage(int n, const char* t) { messages[static_cast<size_t>(n)] = const_cast<char*>(t); }
    // The guide window's two sprite files in the test's install folder, the window at rest.
    void writeGuideSprites() {
        const std::vector<testkit::SolidFrame> frames(4, testkit::SolidFrame{2, 2, 0x7fff});
        cSPRITE scratch;
        dir.write("data/interface/game/folder", "");
        ASSERT_TRUE(testkit::loadSolidSprite(scratch, dir.file("data/interface/game/Integrated_Guide.sd"), frames));
        ASSERT_TRUE(testkit::loadSolidSprite(scratch, dir.file("data/interface/game/guide_screenshot.sd"), frames));
        std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
        resetGuideWindow();
    }

    // One frame of the bar with the pointer at (x, y): the button edges as given.
    void frame(int x, int y, int pressed = 0, int down = 0, int click = 0) {
        s_mousePos = {x, y};
        if (pressed) s_pressPos = {x, y};
        s_leftPressed = pressed;
        s_leftDown = down;
        s_leftClick = click;
        updateHudInput();
        std::fill(std::begin(s_keyPressed), std::end(s_keyPressed), 0);
        s_wheel = 0;
        ++s_frameCounter;
    }
    void key(int code) {
        s_keyPressed[code] = 1;
        frame(400, 300);
    }
    // A learned skill in slot `slot` whose quick-slot use flips its pin (kind 1).
    void learnPinSkill(uint16_t slot) {
        SkillRecord& r = defineSkill(kPinSkill);
        writeU16LE(r.b + 58, 1);
        s_hero.m_skills[slot] = {kPinSkill, 1};
    }

    std::unique_ptr<testkit::UiSurface> surface;
    testkit::TempDir dir;
    std::vector<char*> messages;
};

TEST(HudGauges, WidthsFollowTheHeroState) {
    struct Case {
        int width;
        int64_t value, maximum;
        int expected;
    } cases[] = {
        {100, 5000, 10000, 50}, {100, 10000, 10000, 100}, {100, 12000, 10000, 100},  // never beyond the gauge
        {100, -5, 10000, 0},    {100, 5000, 0, 0},        {100, 5000, -1, 0},        // no maximum: empty
    };
    for (const Case& c : cases) EXPECT_EQ(hudGaugeWidth(c.width, c.value, c.maximum), c.expected) << c.value << "/" << c.maximum;

    EXPECT_EQ(hudExpWidth(500, 1000), 36);
    EXPECT_EQ(hudExpWidth(500, 0), 0);  // a level experience of 0 draws nothing
    EXPECT_EQ(hudExpWidth(0, 1000), 0);

    struct Tier {
        int mp, tier;
    } tiers[] = {{-1, 0}, {0, 1}, {1499, 1}, {1500, 2}, {2999, 2}, {3000, 3}, {6000, 4}, {11999, 4}, {12000, 5}};
    for (const Tier& t : tiers) EXPECT_EQ(getMpTier(t.mp), t.tier) << t.mp;

    for (int hp : {1, 150, 199}) EXPECT_EQ(hudShownHp(hp), 1) << hp;
    EXPECT_EQ(hudShownHp(0), 0);
    EXPECT_EQ(hudShownHp(250), 2);
}

TEST(HudGauges, TheFineExperienceBarRestartsInEveryStepAndStaysWithin73) {
    // Level 9: ten steps of 100 points in a level of 1000.
    EXPECT_EQ(hudExpFineWidth(1, 1000, 9), 0);
    EXPECT_EQ(hudExpFineWidth(50, 1000, 9), 36);
    EXPECT_EQ(hudExpFineWidth(99, 1000, 9), 72);
    EXPECT_EQ(hudExpFineWidth(100, 1000, 9), 0);  // the first point of the next step
    EXPECT_EQ(hudExpFineWidth(150, 1000, 9), 36);
    for (uint32_t e = 1; e < 1000; e += 7) EXPECT_LE(hudExpFineWidth(e, 1000, 9), kHudExpWidth);
    // Above level 99 the level keeps 100 steps.
    EXPECT_EQ(hudExpFineWidth(5, 1000, 500), 36);
    // No experience, a level experience of 0, or fewer points than steps: empty.
    EXPECT_EQ(hudExpFineWidth(0, 1000, 9), 0);
    EXPECT_EQ(hudExpFineWidth(10, 0, 9), 0);
    EXPECT_EQ(hudExpFineWidth(3, 5, 99), 0);
    EXPECT_EQ(hudCooldownTop(500, 3, 12), 500 + 34 * 9 / 12);
    EXPECT_EQ(hudCooldownTop(500, 3, 0), 500);
}

TEST_F(HudBar, TheMpNumbersReadWhiteOnTheEmptyPartAndBlackOnTheFilledPart) {
    const uint16_t grey = testkit::uiPixel(0x808080), white = testkit::uiPixel(0xFFFFFF),
                   black = testkit::uiPixel(0x000000);
    surface->clear(grey);
    const int split = 403;  // the gauge filled up to the text's centre
    drawMpNumbers(1234, 5678, split - 330);
    const int top = 586, bottom = 586 + 14;
    EXPECT_EQ(surface->count(300, top, split, bottom, white), 0);
    EXPECT_GT(surface->count(300, top, split, bottom, black), 0);
    EXPECT_GT(surface->count(split, top, 520, bottom, white), 0);
    EXPECT_EQ(surface->count(split, top, 520, bottom, black), 0);

    // An empty gauge: all of it white.
    surface->clear(grey);
    drawMpNumbers(0, 5678, 0);
    EXPECT_EQ(surface->count(300, top, 520, bottom, black), 0);
    EXPECT_GT(surface->count(300, top, split, bottom, white), 0);
}

TEST_F(HudBar, TheFollowUpKeysBlinkInTheNoticeStripGreenWhenOn) {
    const struct {
        uint16_t v, b;
        const char* text;
    } rows[] = {
        {0, 0, nullptr},
        {1, 0, "<c:LTGREEN>[V]<c:GRAY>,[B]<n>"},
        {0, 1, "<c:GRAY>[V],<c:LTGREEN>[B]<n>"},
        {1, 1, "<c:LTGREEN>[V],[B]<n>"},
    };
    for (const auto& r : rows) {
        s_hero.m_followUpV = r.v;
        s_hero.m_followUpB = r.b;
        const char* text = followUpKeysText();
        if (r.text) {
            EXPECT_STREQ(text, r.text);
        } else {
            EXPECT_EQ(text, nullptr);
        }
    }

    // The keys show in the strip for the last 106 frames of every 128.
    const uint16_t grey = testkit::uiPixel(0x808080), green = testkit::uiPixel(0x00FF00);
    // Around the strip's centre, above the bar's own parts.
    const int top = hudRects().noticeLineY, bottom = top + 2, left = 360, right = 440;
    s_hero.m_followUpV = 1;
    s_hero.m_followUpB = 0;
    for (const uint32_t frame : {128u + 21u, 128u + 22u}) {
        surface->clear(grey);
        s_frameCounter = frame;
        drawHudBar();
        EXPECT_EQ(surface->count(left, top, right, bottom, green) > 0, frame % 128 > 21) << frame;
    }
}

TEST_F(HudBar, QuickSlotLabelsAndCoversFollowTheSkill) {
    SkillRecord& self = defineSkill(kSelfSkill);
    self.b[64] = 0x10;  // used on the hero itself
    SkillRecord& costly = defineSkill(kCostlySkill);
    writeU16LE(costly.b + 72, 5000);
    s_hero.m_skills[0] = {kSelfSkill, 1};
    s_hero.m_skills[1] = {kCostlySkill, 1};
    s_hero.m_mp = 1000;
    EXPECT_EQ(quickSkillLabel(0), kHudLabelInReach);  // used on oneself: always in reach
    EXPECT_EQ(quickSkillLabel(1), kHudLabelUsable);   // no target chosen
    EXPECT_FALSE(abilityCovered(0, 0));
    // A hero that may use no skill sees them all under the cover.
    s_hero.m_blockTime = 5;
    EXPECT_EQ(quickSkillLabel(0), kHudLabelCooldown);
    EXPECT_TRUE(abilityCovered(0, 0));
    EXPECT_TRUE(abilityCovered(2, 0));
    EXPECT_FALSE(abilityCovered(3, 0));  // the support slot is never covered
    s_hero.m_blockTime = 0;
    // The right ability of a spell job is covered while MP is short of the cost.
    s_hero.m_job = 3;
    EXPECT_TRUE(abilityCovered(1, 1));
    s_hero.m_mp = 6000;
    EXPECT_FALSE(abilityCovered(1, 1));
    s_hero.m_job = 0;
    s_hero.m_mp = 1000;
    // A transformed hero sees every skill under its cover.
    s_hero.setJoinU16(kTransformTimeAt, 30);
    EXPECT_EQ(quickSkillLabel(0), kHudLabelCooldown);
    s_hero.setJoinU16(kTransformTimeAt, 0);

    // Pinned skills: kind 1 by MP, kind 2 by the MP tier.
    writeU16LE(costly.b + 58, 1);
    EXPECT_FALSE(pinnedSkillUsable(s_hero.m_skills[1]));
    s_hero.m_mp = 5000;
    EXPECT_TRUE(pinnedSkillUsable(s_hero.m_skills[1]));
    writeU16LE(costly.b + 58, 2);
    writeU16LE(costly.b + 54, 4);
    EXPECT_FALSE(pinnedSkillUsable(s_hero.m_skills[1]));  // tier 3 at 50 MP
    s_hero.m_mp = 6000;
    EXPECT_TRUE(pinnedSkillUsable(s_hero.m_skills[1]));
    // A skill that needs a summon out (kind in bits 18-19, minimum grade in 16-17) is usable
    // while the first active summon of that kind has at least the minimum grade less one.
    writeU32LE(costly.b + 88, (2u << 18) | (2u << 16));
    const struct {
        int kind, grade, active;
        bool usable;
    } summons[] = {{2, 1, 1, true}, {2, 0, 1, false}, {3, 1, 1, false}, {2, 1, 0, false}};
    for (const auto& c : summons) {
        SummonSlot& slot = s_hero.m_summons[0];
        writeU32LE(slot.m_bytes + SummonSlot::kFlagsAt, static_cast<uint32_t>(c.active));
        writeU16LE(slot.m_bytes + SummonSlot::kKindAt, static_cast<uint16_t>(c.kind | c.grade << 3));
        EXPECT_EQ(pinnedSkillUsable(s_hero.m_skills[1]), c.usable) << c.kind << " " << c.grade << " " << c.active;
    }
    writeU32LE(costly.b + 88, 0);

    // A quick slot whose skill slot went empty is cleared by the draw.
    s_hero.m_userData.m_wQuickSlots[0][4][0] = 7;
    drawHudBar();
    EXPECT_EQ(s_hero.m_userData.m_wQuickSlots[0][4][0], 0xFFFF);
}

TEST_F(HudBar, AStoredPageOutsideTheTenShowsPageZeroAndPagesWrap) {
    s_hero.m_userData.m_wQuickSlotPage = 12;
    EXPECT_EQ(shownQuickSlotPage(), 0);
    turnQuickSlotPage(1);
    EXPECT_EQ(s_hero.m_userData.m_wQuickSlotPage, 1);

    struct Case {
        uint16_t page;
        int id;
        uint16_t expected;
    } cases[] = {{9, kHudNextPage, 0}, {0, kHudPreviousPage, 9}, {4, kHudNextPage, 5}};
    for (const Case& c : cases) {
        s_hero.m_userData.m_wQuickSlotPage = c.page;
        ButtonRect r;
        ASSERT_TRUE(s_hudButtons.GetButtonRect(c.id, &r));
        const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
        frame(x, y, 1, 1);
        frame(x, y, 0, 0, 1);
        EXPECT_EQ(s_hero.m_userData.m_wQuickSlotPage, c.expected) << c.page << " button " << c.id;
    }
    // The wheel inside the page area turns the same way; outside it nothing.
    s_hero.m_userData.m_wQuickSlotPage = 0;
    s_wheel = -120;
    frame(100, 540);
    EXPECT_EQ(s_hero.m_userData.m_wQuickSlotPage, 9);
    s_wheel = 120;
    frame(100, 540);
    EXPECT_EQ(s_hero.m_userData.m_wQuickSlotPage, 0);
    s_wheel = 120;
    frame(400, 300);
    EXPECT_EQ(s_hero.m_userData.m_wQuickSlotPage, 0);
}

TEST_F(HudBar, PanelKeysFollowTheFKeyOption) {
    struct Case {
        bool option;
        int key;
        std::vector<int> panels;
    } cases[] = {
        {false, kKeyF1, {29}}, {false, kKeyF2, {2}}, {false, kKeyF9, {8}},
        {true, kKeyF1, {2}},   {true, kKeyF9, {29}}, {true, kKeyF2 + 6, {8}},
    };
    for (const Case& c : cases) {
        s_clientConfig.flags = c.option ? kConfigHudInput : 0;
        g_opened.clear();
        key(c.key);
        EXPECT_EQ(g_opened, c.panels) << "option " << c.option << " key " << c.key;
    }
    // The limited display of the join result leaves only help.
    s_clientConfig.flags = 0;
    s_hudLimitedMode = 1;
    g_opened.clear();
    key(kKeyF2);
    key(kKeyF1);
    EXPECT_EQ(g_opened, std::vector<int>{29});
}

TEST_F(HudBar, AQuickSlotIsUsedByItsKeyOrASamePixelClickAtMostOncePer500ms) {
    learnPinSkill(5);
    s_hero.m_userData.m_wQuickSlots[0][0][0] = 5;
    const uint32_t start = plat::tickCount();
    key(kQuickSlotKeys[0]);
    EXPECT_EQ(s_hero.nextQuickSlotTime, start + kQuickSlotThrottleMs);

    // Again within 500 ms: ignored, the stamp stays.
    plat::advanceManualClock(200'000);
    key(kQuickSlotKeys[0]);
    EXPECT_EQ(s_hero.nextQuickSlotTime, start + kQuickSlotThrottleMs);
    plat::advanceManualClock(300'000);
    key(kQuickSlotKeys[0]);
    EXPECT_EQ(s_hero.nextQuickSlotTime, start + 2 * kQuickSlotThrottleMs);

    // A refused use (an empty slot) starts no throttle: the next key is tried at once.
    plat::advanceManualClock(600'000);
    s_hero.m_userData.m_wQuickSlots[0][1][0] = 0xFFFF;
    const uint32_t before = s_hero.nextQuickSlotTime;
    key(kQuickSlotKeys[1]);
    EXPECT_EQ(s_hero.nextQuickSlotTime, before);
    s_hero.m_userData.m_wQuickSlots[0][1][0] = 5;
    key(kQuickSlotKeys[1]);
    EXPECT_EQ(s_hero.nextQuickSlotTime, plat::tickCount() + kQuickSlotThrottleMs);

    // A click released one pixel off is no use; one released where it went down is.
    plat::advanceManualClock(600'000);
    const HudRect q = hudRects().quickSlots[0];
    const uint32_t stamp = s_hero.nextQuickSlotTime;
    frame(q.x0 + 5, q.y0 + 5, 1, 1);
    frame(q.x0 + 6, q.y0 + 5, 0, 0, 0);
    EXPECT_EQ(s_hero.nextQuickSlotTime, stamp);
    frame(q.x0 + 5, q.y0 + 5, 1, 1);
    frame(q.x0 + 5, q.y0 + 5, 0, 0, 1);
    EXPECT_EQ(s_hero.nextQuickSlotTime, plat::tickCount() + kQuickSlotThrottleMs);
}

// An open context menu keeps the bar's buttons from its keys: neither a quick slot nor a
// panel key acts until the menu is gone.
TEST_F(HudBar, HotKeysDoNothingWhileAContextMenuIsOpen) {
    learnPinSkill(5);
    s_hero.m_userData.m_wQuickSlots[0][0][0] = 5;
    const uint32_t stamp = s_hero.nextQuickSlotTime;
    s_popupMenu.m_bOpen = 1;
    key(kQuickSlotKeys[0]);
    key(kKeyF2);
    EXPECT_EQ(s_hero.nextQuickSlotTime, stamp);
    EXPECT_TRUE(g_opened.empty());
    s_popupMenu.m_bOpen = 0;
    key(kQuickSlotKeys[0]);
    key(kKeyF2);
    EXPECT_EQ(s_hero.nextQuickSlotTime, plat::tickCount() + kQuickSlotThrottleMs);
    EXPECT_EQ(g_opened, std::vector<int>{2});
}

int g_panel;

// Under the world map, the help and guide windows and the chapter scene the bar takes no
// input at all: no tooltip over a slot, no key.
// The server's field control locks the input (2) and frees it (3): while locked, the bar
// shows no notice strip and gives no tooltip; freed, both come back.
TEST_F(HudBar, TheFieldsInputLockHoldsBackTheNoticeStripAndTheBarsInput) {
    registerPacketHandlers();
    installCombatServices();
    cTEXT text;
    text.SetFont(0, 1);
    testkit::useBareFrameBox(&text);
    setMessage(311, "slot %c empty");
    s_hero.m_followUpV = 1;
    const uint16_t grey = testkit::uiPixel(0x808080), green = testkit::uiPixel(0x00FF00);
    const int top = hudRects().noticeLineY, bottom = top + 2, left = 360, right = 440;
    const HudRect q = hudRects().quickSlots[0];
    for (const uint16_t code : {2, 3}) {
        nettest::deliverFrame(testkit::makeFieldControl(code));
        const bool locked = code == 2;
        surface->clear(grey);
        s_frameCounter = 128 + 22;
        drawHudBar();
        EXPECT_EQ(surface->count(left, top, right, bottom, green) > 0, !locked) << code;
        s_frameBox.Clear();
        s_frameBox.m_bActive = 0;
        frame(q.x0 + 2, q.y0 + 2);
        EXPECT_EQ(s_frameBox.m_bActive, locked ? 0 : 1) << code;
    }
    s_frameBox.Release();
}

TEST_F(HudBar, TheGuideHelpWorldMapAndChapterSceneStopTheBar) {
    cTEXT text;
    text.SetFont(0, 1);
    testkit::useBareFrameBox(&text);
    setMessage(311, "slot %c empty");
    s_hudBarHooks.currentPanel = [] { return g_panel; };
    const HudRect q = hudRects().quickSlots[0];
    auto expectStopped = [&](int panel) {
        s_frameBox.Clear();
        s_frameBox.m_bActive = 0;
        frame(q.x0 + 2, q.y0 + 2);
        EXPECT_EQ(s_frameBox.m_bActive, 0) << "panel " << panel;
        key(kKeyF2);
        EXPECT_TRUE(g_opened.empty()) << "panel " << panel;
    };
    for (int panel : {29, 27, 37}) {
        g_panel = panel;
        expectStopped(panel);
    }
    g_panel = 0;
    // The guide window is asked whether it is open, whatever the panel hook says.
    writeGuideSprites();
    openGuideWindow();
    ASSERT_TRUE(isGuideWindowOpen());
    expectStopped(28);
    closeGuideWindow();
    resetGuideWindow();
    s_startDir[0] = 0;
    frame(q.x0 + 2, q.y0 + 2);
    EXPECT_EQ(s_frameBox.m_bActive, 1);
    EXPECT_STREQ(s_frameBox.m_pszText, "slot Q empty");
    s_frameBox.Release();
}

// H opens the guide, but an H typed into the open chat is a letter of the line: the guide
// stays closed until the chat is shut.
TEST_F(HudBar, AnHTypedIntoTheOpenChatKeepsTheGuideClosed) {
    writeGuideSprites();
    g_chatOpen = 1;
    key(kKeyH);
    EXPECT_FALSE(isGuideWindowOpen());
    g_chatOpen = 0;
    key(kKeyH);
    EXPECT_TRUE(isGuideWindowOpen());
    closeGuideWindow();
    resetGuideWindow();
    s_startDir[0] = 0;
}

int g_trading;

// During a trade and over the NPC shop's list the toolbar opens no panel; the quick slots
// still work.
TEST_F(HudBar, TheToolbarRestsDuringATradeAndOverTheShopList) {
    s_hudBarHooks.currentPanel = [] { return g_panel; };
    s_hudBarHooks.tradeActive = [] { return g_trading; };
    learnPinSkill(5);
    s_hero.m_userData.m_wQuickSlots[0][0][0] = 5;
    for (const auto& [panel, trading] : {std::pair{10, 0}, std::pair{0, 1}}) {
        g_panel = panel;
        g_trading = trading;
        key(kKeyF2);
        EXPECT_TRUE(g_opened.empty()) << panel << " " << trading;
    }
    key(kQuickSlotKeys[0]);
    EXPECT_EQ(s_hero.nextQuickSlotTime, plat::tickCount() + kQuickSlotThrottleMs);
    g_panel = g_trading = 0;
    key(kKeyF2);
    EXPECT_EQ(g_opened, std::vector<int>{2});
}

TEST_F(HudBar, TheDropCleanSwitchFlipsOnASamePixelClickButNotWhileChatting) {
    HudRect r;
    getDropCleanRect(&r);
    EXPECT_EQ(r.x1, 720);
    EXPECT_EQ(r.y1, 517);
    EXPECT_EQ(r.x1 - r.x0, 58);  // no sprite set: the default size
    ASSERT_EQ(s_groundItems.filterOn, 1);
    const int x = r.x0 + 10, y = r.y0 + 5;
    frame(x, y, 1, 1);
    EXPECT_EQ(s_hudState.dropCleanPressed, 1);
    frame(x, y, 0, 0, 1);
    EXPECT_EQ(s_groundItems.filterOn, 0);
    frame(x, y, 1, 1);
    frame(x + 2, y, 0, 0, 0);
    EXPECT_EQ(s_groundItems.filterOn, 0);
    g_chatOpen = 1;
    frame(x, y, 1, 1);
    frame(x, y, 0, 0, 1);
    EXPECT_EQ(s_groundItems.filterOn, 0);
    g_chatOpen = 0;
    frame(x, y, 1, 1);
    frame(x, y, 0, 0, 1);
    EXPECT_EQ(s_groundItems.filterOn, 1);
}

TEST_F(HudBar, ThePointerOnTheBarHoldsTheMouseAndAboveItGivesItBack) {
    frame(400, 560);
    EXPECT_EQ(s_hoverOwner, kHoverHudBar);
    // Over a belt slot the belt's inventory slot stays hovered.
    const HudRect b = hudRects().beltSlots[2];
    frame(b.x0 + 3, b.y0 + 3);
    EXPECT_EQ(s_hoveredInventorySlot, 120);
    frame(400, 300);
    EXPECT_EQ(s_hoverOwner, kHoverNone);
    // Off the bar the belt slot is no longer hovered, but a slot a panel named stays.
    EXPECT_EQ(s_hoveredInventorySlot, 0xFFFF);
    frame(b.x0 + 3, b.y0 + 3);
    s_hoveredInventorySlot = 7;
    frame(400, 300);
    EXPECT_EQ(s_hoveredInventorySlot, 7);
    // With the chat input open the strip just above the bar still belongs to the HUD.
    g_chatOpen = 1;
    frame(400, 505);
    EXPECT_EQ(s_hoverOwner, kHoverHudBar);
    // Another part holding the mouse keeps it.
    s_hoverOwner = kHoverMessageBox;
    frame(400, 560);
    EXPECT_EQ(s_hoverOwner, kHoverMessageBox);
}

// The walk/run and rest places show one of two entries by the hero's state, and the tooltip
// is the shown entry's: the server's pace word turns walk into run, the actor's rest into its
// end, and back.
TEST_F(HudBar, TheWalkRunAndRestTooltipsFollowTheEntryShown) {
    setMessage(59, "walk");
    setMessage(60, "run");
    setMessage(111, "rest");
    setMessage(188, "stand up");
    buildHudButtons();
    s_frameCounter = 1000;  // long past the last action: the rest button is enabled
    const int mx = s_hudOrigin.x + 325, rx = s_hudOrigin.x + 429, y = s_hudOrigin.y + 514;
    auto tipAt = [&](int x) {
        frame(x, y);
        char text[64];
        hudTooltipText(text, sizeof text);
        return std::string(text);
    };
    EXPECT_EQ(tipAt(mx), "walk");
    s_hero.applySpeedWord(1);
    EXPECT_EQ(tipAt(mx), "run");
    s_hero.applySpeedWord(0);
    EXPECT_EQ(tipAt(mx), "walk");
    EXPECT_EQ(tipAt(rx), "rest");
    s_actors[kHero].m_iAction = 7;  // resting, as the server's action for the hero sets it
    EXPECT_EQ(tipAt(rx), "stand up");
    s_actors[kHero].m_iAction = kActionStand;
    EXPECT_EQ(tipAt(rx), "rest");
}

TEST_F(HudBar, AnAbilityShowsItsSkillsTooltipWithTheHerosBonusLevels) {
    setMessage(92, "Skill");
    setMessage(86, "About");
    testkit::TooltipSkillFields f;
    f.id = 40;
    f.name = "Bash";
    f.effectType = 100;
    f.description = "A blow.";
    const testkit::Bytes image = testkit::writeTooltipSkillImage(f);
    std::memcpy(skillRecords()[40].b, image.data(), image.size());
    s_hero.m_skills[5] = {40, 3};
    s_hero.m_abilities[0] = 5;
    s_hero.m_modSkillLevel.resetPermanent();
    s_hero.m_modSkillLevel.permanent = 2;  // two levels from bonuses
    const HudRects& r = hudRects();
    s_mousePos = {r.abilities[0].x0 + 2, r.abilities[0].y0 + 2};
    char text[2048];
    ASSERT_TRUE(hudTooltipText(text, sizeof text).shown);
    const std::string tip = text;
    EXPECT_EQ(tip.rfind("<c:LTYELLOW>Bash<n><Lv 3+<c:LTGREEN>2<n>>\n\n<c:LTCYAN><Skill><n>\n", 0), 0u) << tip;
    EXPECT_NE(tip.find("<c:LTCYAN><About><n>\n- A blow.\n\n"), std::string::npos) << tip;
}

TEST_F(HudBar, TooltipsByTheAreaUnderThePointer) {
    setMessage(10005, "filter");
    setMessage(307, "no left");
    setMessage(310, "no support");
    setMessage(311, "slot %c empty");
    setMessage(196, "belt empty");
    setMessage(103, "Exp");
    setMessage(2123, "%");
    setMessage(91, "Points");
    setMessage(453, "reset gives less");
    setMessage(1841, " +%d HP levels (%d%%)");
    s_hero.m_hp = 150;
    s_hero.m_upgradeLevels = 0x0200;  // two HP levels, none spent
    s_hero.m_skillPoints = 7;
    HudRect sw;
    getDropCleanRect(&sw);
    const HudRects& r = hudRects();
    struct Case {
        int x, y;
        std::string text;
    } cases[] = {
        {sw.x0 + 2, sw.y0 + 2, "filter"},
        {r.abilities[0].x0 + 2, r.abilities[0].y0 + 2, "no left"},
        {r.abilities[3].x0 + 2, r.abilities[3].y0 + 2, "no support"},
        {r.quickSlots[7].x0 + 2, r.quickSlots[7].y0 + 2, "slot D empty"},
        {r.beltSlots[0].x0 + 2, r.beltSlots[0].y0 + 2, "belt empty"},
        {340, 560, "HP <c:LTGREEN>1<n>/<c:LTYELLOW>100<n> +2 HP levels (20%)"},
        {420, 538, "reset gives less"},  // 7 points held, a reset would give none
    };
    for (const Case& c : cases) {
        s_mousePos = {c.x, c.y};
        char text[512];
        const HudTip tip = hudTooltipText(text, sizeof text);
        EXPECT_TRUE(tip.shown) << c.text;
        EXPECT_EQ(std::string(text), c.text);
    }
    char text[64];
    s_mousePos = {420, 538};
    EXPECT_EQ(hudTooltipText(text, sizeof text).colour, 255u);
    s_hero.m_skillPoints = 0;
    EXPECT_EQ(hudTooltipText(text, sizeof text).colour, 0xFFFFFFu);
    EXPECT_STREQ(text, "Points <c:LTYELLOW>0<n>");
    // Nothing on the world.
    s_mousePos = {400, 300};
    EXPECT_FALSE(hudTooltipText(text, sizeof text).shown);
}

TEST_F(HudBar, TheCompanionIconAndTheEffectItemShowTheirTips) {
    setMessage(92, "Skill");
    setMessage(86, "About");
    setMessage(367, "Left");
    setMessage(94, " s");
    std::vector<char*> companions(40, const_cast<char*>(""));
    companions[2] = const_cast<char*>("Guards you");  // kind 3: what it does, entry kind - 1
    companions[26] = const_cast<char*>("Owl");        // its name, entry kind + 23
    companions[20] = const_cast<char*>("Hits %d times");
    companions[21] = const_cast<char*>("Lasts %d");
    companions[22] = const_cast<char*>("%d min left");
    companions[30] = const_cast<char*>("About: %s");
    companions[31] = const_cast<char*>("%n");
    g_textTables[17] = companions.data();
    s_loadTextData.m_counts[17] = static_cast<int>(companions.size());
    s_hero.m_packedFlags = 3u << 17;
    s_hero.setJoinU16(kJoinCountdownAt, 12);
    char text[1024];
    s_mousePos = {125, 505};
    ASSERT_TRUE(hudTooltipText(text, sizeof text).shown);
    EXPECT_STREQ(text,
                 "<c:LTYELLOW>Owl<n>\n\n<<c:LTCYAN>Skill<n>>\n- Guards you\n- Hits 30 times\n- Lasts 125\n"
                 "> 12 min left\n\n<c:LTCYAN>About<n>\n- About: Guards you");
    // An entry that asks for other values than given is shown as it stands.
    companions[22] = companions[31];
    hudTooltipText(text, sizeof text);
    EXPECT_NE(std::string(text).find("> %n\n"), std::string::npos) << text;
    // No countdown left: the icon is not drawn and shows nothing.
    s_hero.setJoinU16(kJoinCountdownAt, 0);
    EXPECT_FALSE(hudTooltipText(text, sizeof text).shown) << text;

    // The effect item's animation shows the item's lines and the seconds left while the
    // effect runs, no button is held and the chat input is closed.
    s_hero.m_itemEffectItem.clear();
    s_mousePos = {90, 500};
    EXPECT_FALSE(hudTooltipText(text, sizeof text).shown) << text;
    s_hero.setJoinU16(kItemEffectTimeAt, 30);
    const HudTip tip = hudTooltipText(text, sizeof text);
    ASSERT_TRUE(tip.shown);
    EXPECT_STREQ(text, "\n> Left <c:LTGREEN>30<n> s\n");
    EXPECT_EQ(tip.rect.x0, 84);
    EXPECT_EQ(tip.rect.y0, hudRects().noticeLineY - 50);
    EXPECT_EQ(tip.rect.y1, 466);
    s_leftDown = 1;
    EXPECT_FALSE(hudTooltipText(text, sizeof text).shown);
    s_leftDown = 0;
    g_chatOpen = 1;
    EXPECT_FALSE(hudTooltipText(text, sizeof text).shown);
    g_chatOpen = 0;
    s_mousePos = {90, hudRects().noticeLineY - 5};
    EXPECT_FALSE(hudTooltipText(text, sizeof text).shown) << "above the area";
}

// A pinned skill's tip shows the skill's icon, a quick slot's bag item the item's picture; a
// worn item in a quick slot shows its description alone.
// A pinned skill's tip stands beside the pin under the pointer: anchored on that pin's own
// cell, which holds the pointer, so the tip is not ended in the next frame either. A pin
// without a skill takes no place, so the next one stands where it would have.
TEST_F(HudBar, APinnedSkillsTipIsAnchoredOnItsPin) {
    learnPinSkill(6);
    learnPinSkill(7);
    s_hero.m_userData.m_wPinnedSkills[0][0] = 6;
    s_hero.m_userData.m_wPinnedSkills[0][1] = 0xffff;
    s_hero.m_userData.m_wPinnedSkills[0][2] = 7;
    HudRect sw;
    getDropCleanRect(&sw);
    const int first = sw.x0 - 21, second = first - 19;
    struct Case {
        int x, y, left;
    };
    const Case cases[] = {{first, 500, first},          {first + 16, 517, first},  {first + 9, 505, first},
                          {second, 517, second},        {second + 16, 500, second}, {second + 8, 509, second}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        s_mousePos = {c.x, c.y};
        char text[2048];
        const HudTip tip = hudTooltipText(text, sizeof text);
        ASSERT_TRUE(tip.shown);
        EXPECT_EQ(tip.rect.x0, c.left);
        EXPECT_EQ(tip.rect.x1, c.left + 16);
        EXPECT_EQ(tip.rect.y0, 500);
        EXPECT_EQ(tip.rect.y1, 517);
        EXPECT_TRUE(tip.rect.contains(c.x, c.y));
    }
}

TEST_F(HudBar, PinnedSkillAndQuickSlotItemTipsCarryTheirPictures) {
    testkit::SmiSpec icons;
    for (uint16_t colour : {0x1111, 0x2222, 0x3333})
        icons.images.push_back({34, 34, std::vector<uint16_t>(34 * 34, colour), {}});
    testkit::writeFile(dir.file("icons.smi"), testkit::buildImageSetFile(icons));
    ASSERT_TRUE(s_skillIcons.load(dir.file("icons.smi").c_str()));
    ASSERT_TRUE(s_itemIcons.load(dir.file("icons.smi").c_str()));
    learnPinSkill(6);
    writeU16LE(skillRecords()[kPinSkill].b + 2, 2);  // the skill's icon
    s_hero.m_userData.m_wPinnedSkills[0][0] = 6;
    ItemTemplate& t = testkit::putItemTemplate(9, {.id = 9, .name = "Lamp", .requiredLevel = 0, .jobMask = 0xffffffff});
    t.setU16(146, 1);  // the item's icon
    s_hero.m_bag[4] = testkit::makeItem({.templateIndex = 9, .count = 1});
    s_hero.m_bagSize = 10;
    s_hero.m_userData.m_wQuickSlots[0][2][0] = static_cast<uint16_t>(kQuickSlotItemBase + 4);
    s_hero.m_equip[18] = testkit::makeItem({.templateIndex = 9, .count = 1});
    s_hero.m_userData.m_wQuickSlots[0][3][0] = static_cast<uint16_t>(kQuickSlotItemBase + 118);

    HudRect sw;
    getDropCleanRect(&sw);
    const HudRects& r = hudRects();
    struct Case {
        const char* what;
        int x, y;
        const uint16_t* image;
    } cases[] = {
        {"pinned skill", sw.x0 - 21 + 4, 505, s_skillIcons.GetImage16(2)},
        {"bag item", r.quickSlots[2].x0 + 4, r.quickSlots[2].y0 + 4, s_itemIcons.GetImage16(1)},
        {"worn item", r.quickSlots[3].x0 + 4, r.quickSlots[3].y0 + 4, nullptr},
    };
    ASSERT_NE(cases[0].image, nullptr);
    ASSERT_NE(cases[1].image, nullptr);
    for (const Case& c : cases) {
        s_mousePos = {c.x, c.y};
        char text[2048];
        EXPECT_EQ(hudTooltipText(text, sizeof text).image, c.image) << c.what;
    }
    s_skillIcons.Release();
    s_itemIcons.Release();
    resetItemTables();
}

// A press moved with the button held over a filled ability or skill quick slot starts a skill
// drag, remembered by its place in the bar: 1000 + the ability (left, right, sub, support),
// then the quick slots. The sub ability stays put.
TEST_F(HudBar, APressDraggedFromAnAbilityOrASkillSlotStartsASkillDrag) {
    learnPinSkill(6);
    s_hero.m_abilities[0] = s_hero.m_abilities[1] = s_hero.m_abilities[2] = s_hero.m_abilities[3] = 6;
    s_hero.m_userData.m_wQuickSlots[0][5][0] = 6;
    const HudRects& r = hudRects();
    struct Case {
        const char* what;
        HudRect at;
        uint16_t word;
    } cases[] = {
        {"left", r.abilities[0], 1000},   {"right", r.abilities[1], 1001}, {"sub", r.abilities[2], 0xFFFF},
        {"support", r.abilities[3], 1003}, {"quick slot 5", r.quickSlots[5], 1009},
    };
    for (const Case& c : cases) {
        s_selectedSkillSlot = 0xFFFF;
        s_hoverOwner = kHoverNone;
        s_mousePos = s_pressPos = {c.at.x0 + 3, c.at.y0 + 3};  // pressed on the slot itself
        s_leftDown = 1;
        s_mouseMoved = 1;
        s_leftPressed = 0;
        char text[2048];
        hudTooltipText(text, sizeof text);
        EXPECT_EQ(s_selectedSkillSlot, c.word) << c.what;
        EXPECT_EQ(s_hoverOwner, c.word == 0xFFFF ? kHoverNone : 18) << c.what;
    }
    // Without the button held nothing leaves.
    s_selectedSkillSlot = 0xFFFF;
    s_hoverOwner = kHoverNone;
    s_leftDown = 0;
    s_mousePos = {r.abilities[1].x0 + 3, r.abilities[1].y0 + 3};
    char text[2048];
    hudTooltipText(text, sizeof text);
    EXPECT_EQ(s_selectedSkillSlot, 0xFFFF);
    s_mouseMoved = 0;
}

// While MP is free the right ability of a spell job is not covered for its cost, and a quick
// slot's skill is not held back by the MP tier.
TEST_F(HudBar, FreeMpLiftsTheRightAbilitysCoverAndTheTierLabel) {
    SkillRecord& costly = defineSkill(kCostlySkill);
    writeU16LE(costly.b + 72, 5000);
    writeU16LE(costly.b + 58, 2);
    writeU16LE(costly.b + 54, 4);
    s_hero.m_skills[1] = {kCostlySkill, 1};
    s_hero.m_job = 3;
    s_hero.m_mp = 1000;
    EXPECT_TRUE(abilityCovered(1, 1));
    EXPECT_EQ(quickSkillLabel(1), kHudLabelCooldown);
    s_hero.m_freeMp = 1;
    EXPECT_FALSE(abilityCovered(1, 1));
    EXPECT_EQ(quickSkillLabel(1), kHudLabelUsable);
    s_hero.m_freeMp = 0;
}

// The page number is a frame of the bar's own set, frame 43 + the page.
TEST_F(HudBar, ThePageNumberIsDrawnFromTheBarsOwnSet) {
    std::vector<testkit::SolidFrame> frames(60, testkit::SolidFrame{1, 1, 0});
    frames[43 + 4] = {8, 8, 0x07E0};
    ASSERT_TRUE(testkit::loadSolidSprite(s_bottomSprite, dir.file("bottom_pages.sd"), frames));
    s_hero.m_userData.m_wQuickSlotPage = 4;
    surface->clear(0);
    drawHudBar();
    EXPECT_EQ(surface->count(283, 521, 291, 529, 0x07E0), 64);
}

TEST_F(HudBar, TheRefillKeyAsksTheHeroToRefillTheBelt) {
    setMessage(197, "nothing to refill");
    s_frameCounter = 100;
    s_hero.m_lastActionTick = 0;
    key(kKeyDigit6);
    EXPECT_EQ(s_hero.m_lastActionTick, 100u) << "the hero's refill ran and stamped its throttle";
}

// A skill reset leaves the left ability on a slot without a skill while the relay is away.
// The left ability cannot be cleared, so the draw does not ask the hero every frame (each ask
// would print the relay warning again); a right ability that loses its skill is cleared by
// the first draw, with one warning.
TEST_F(HudBar, AnAbilityThatLostItsSkillWarnsOfTheMissingRelayAtMostOnce) {
    static std::vector<std::string> lines;
    lines.clear();
    s_netServices.printSystemMessage = [](const char* text, uint32_t) { lines.push_back(text); };
    dir.write("data/defaultJob.dat", testkit::defaultJobFile(std::vector<testkit::DefaultJobRow>(1)));
    std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
    defineSkill(kSelfSkill);
    s_hero.m_skills[2] = {kSelfSkill, 1};
    s_hero.m_skills[6] = {kSelfSkill, 1};
    s_hero.setLeftAbility(2);
    s_hero.resetSkills();  // job 0's row learns nothing
    ASSERT_EQ(s_hero.getAbility(0), 2);
    ASSERT_EQ(s_hero.m_skills[2].level, 0);
    lines.clear();
    for (int i = 0; i < 120; ++i) {
        drawHudBar();
        ++s_frameCounter;
    }
    EXPECT_EQ(lines, std::vector<std::string>{});
    EXPECT_EQ(s_hero.getAbility(0), 2) << "the left ability keeps its slot";

    s_hero.m_skills[6] = {kSelfSkill, 1};
    s_hero.setRightAbility(6);
    s_hero.m_skills[6].level = 0;
    lines.clear();
    for (int i = 0; i < 120; ++i) drawHudBar();
    EXPECT_EQ(s_hero.getAbility(1), 0xffff);
    EXPECT_EQ(lines, (std::vector<std::string>{"#1390", "#1391"}));
    s_netServices.printSystemMessage = nullptr;
    s_startDir[0] = 0;
}

// The server's skill-level answer takes the left ability's skill back to level 0; the left
// ability cannot be cleared and stays on the slot. The bar shows that ability empty, and its
// tooltip and a drag from it agree: the empty ability's text, and nothing to carry off.
TEST_F(HudBar, ALeftAbilityOnAnUnlearnedSkillIsEmptyInTheDrawTheTooltipAndTheDrag) {
    setMessage(307, "no left");
    testkit::SmiSpec icons;
    for (uint16_t colour : {0x1111, 0x2222})
        icons.images.push_back({34, 34, std::vector<uint16_t>(34 * 34, colour), {}});
    testkit::writeFile(dir.file("icons.smi"), testkit::buildImageSetFile(icons));
    ASSERT_TRUE(s_skillIcons.load(dir.file("icons.smi").c_str()));
    SkillRecord& record = defineSkill(kSelfSkill);
    writeU16LE(record.b + 2, 1);  // the skill's icon
    s_hero.m_skills[2] = {kSelfSkill, 1};
    s_hero.setLeftAbility(2);
    ASSERT_EQ(s_hero.getAbility(0), 2);
    const HudRect a = hudRects().abilities[0];
    // What the bar shows of the left ability: the icon drawn, the tooltip, a drag started.
    auto shown = [&] {
        surface->clear(0);
        drawHudBar();
        const bool icon = surface->count(a.x0, a.y0, a.x1, a.y1, 0x2222) > 0;
        s_selectedSkillSlot = 0xFFFF;
        s_hoverOwner = kHoverNone;
        s_mousePos = s_pressPos = {a.x0 + 3, a.y0 + 3};  // pressed on the ability itself
        s_leftDown = 1;
        s_mouseMoved = 1;
        char text[2048];
        hudTooltipText(text, sizeof text);
        s_leftDown = 0;
        s_mouseMoved = 0;
        const bool dragged = s_selectedSkillSlot == 1000 && s_hoverOwner == 18;
        return std::to_string(icon) + " " + (std::string(text) == "no left" ? "empty" : "skill") + " " +
               std::to_string(dragged);
    };
    EXPECT_EQ(shown(), "1 skill 1");
    s_hero.setSkillLevel(2, 0, 5);
    ASSERT_EQ(s_hero.m_skills[2].id, kSelfSkill);
    EXPECT_EQ(shown(), "0 empty 0");
    EXPECT_EQ(s_hero.getAbility(0), 2) << "the left ability keeps its slot";
    s_skillIcons.Release();
}

TEST(HudTimedBar, TheTwoStartsKeepTheTextObjectAndTheFormat) {
    plat::useManualClock(1'000'000);
    Countdown c;
    cTEXT own;
    c.startWithFormat(90, &own, 40, "left: %s", kCountdownClock);
    EXPECT_EQ(c.m_text, &own);
    EXPECT_EQ(c.secondsLeft(), 90);
    EXPECT_EQ(c.m_topY, 40);
    EXPECT_STREQ(c.m_format, "left: %s");
    c.start(5, nullptr, 50, kCountdownPlain);
    EXPECT_EQ(c.m_text, nullptr);
    EXPECT_STREQ(c.m_format, "");
    EXPECT_EQ(c.m_timeStyle, kCountdownPlain);
    // A format longer than the field is cut to 255 bytes.
    const std::string longFormat(400, 'x');
    c.startWithFormat(5, nullptr, 0, longFormat.c_str(), kCountdownPlain);
    EXPECT_EQ(std::string(c.m_format).size(), 255u);
    plat::useSystemClock();
}

// A press belongs to where it began. A press begun on the world (a walk, which holds the
// ground-walk word, or a press nothing took) and moved over the bar with the button held picks
// up no quick slot and no ability; one begun on the slot itself still does. Real presses,
// moves and releases, with the bar's input each frame.
TEST_F(HudBar, APressBegunOnTheWorldPicksUpNothingOnTheBar) {
    learnPinSkill(6);
    s_hero.m_abilities[0] = s_hero.m_abilities[1] = s_hero.m_abilities[2] = s_hero.m_abilities[3] = 6;
    s_hero.m_userData.m_wQuickSlots[0][5][0] = 6;
    testkit::putItemTemplate(9, {.id = 9, .name = "Lamp", .requiredLevel = 0, .jobMask = 0xffffffff});
    s_hero.m_bag[4] = testkit::makeItem({.templateIndex = 9, .count = 1});
    s_hero.m_bagSize = 10;
    s_hero.m_userData.m_wQuickSlots[0][2][0] = static_cast<uint16_t>(kQuickSlotItemBase + 4);
    int walkWord = kHoverNone;
    hudtest::RealMouse hand([&] {
        // The world's walk takes the word on each frame its press is held, as the hero's walk does.
        if (walkWord != kHoverNone && s_leftDown) s_hoverOwner = walkWord;
        updateHudInput();
    });
    ASSERT_TRUE(hand.ok());
    const HudRects& r = hudRects();
    const struct {
        const char* what;
        HudRect at;
    } targets[] = {{"right ability", r.abilities[1]}, {"skill quick slot", r.quickSlots[5]}, {"item quick slot", r.quickSlots[2]}};
    for (const auto& t : targets) {
        for (int word : {static_cast<int>(kHoverGroundWalk), static_cast<int>(kHoverNone)}) {
            SCOPED_TRACE(std::string(t.what) + (word == kHoverNone ? ", press nobody took" : ", walk press"));
            walkWord = word;
            hand.press(t.at.x0 + 3, 300);
            for (int y = 300; y <= t.at.y0 + 3; y += 40) hand.moveTo(t.at.x0 + 3, y);
            hand.moveTo(t.at.x0 + 4, t.at.y0 + 4);
            EXPECT_EQ(s_selectedSkillSlot, 0xFFFF);
            EXPECT_EQ(s_dragFromQuickSlot, 0);
            EXPECT_NE(s_hoverOwner, 12);
            EXPECT_NE(s_hoverOwner, 18);
            hand.releaseAt(t.at.x0 + 3, 300);
            s_hoverOwner = kHoverNone;
        }
        // Begun on the slot, the same move carries its content off.
        SCOPED_TRACE(std::string(t.what) + ", pressed on the bar");
        walkWord = kHoverNone;
        hand.press(t.at.x0 + 3, t.at.y0 + 3);
        hand.moveTo(t.at.x0 + 5, t.at.y0 + 5);
        EXPECT_TRUE(s_selectedSkillSlot != 0xFFFF || s_dragFromQuickSlot == 1);
        hand.releaseAt(t.at.x0 + 5, t.at.y0 + 5);
        resetHudSelection();
        s_dragFromQuickSlot = 0;
        s_hoverOwner = kHoverNone;
    }
}

}  // namespace
