// The character page: what each text position prints from the hero, the experience split,
// the alignment marker, stat codes by job and amounts by modifier key, the stat requests
// 0x1036 sent byte for byte over loopback at most every 500 ms of the test clock, and the
// tooltips built from the hero and the numbered texts.
#include "client/hud/status_window_character.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/hud/status_window.h"
#include "client/net/agent.h"
#include "client/state/hero.h"
#include "engine/core/byte_order.h"
#include "engine/display/input_device.h"
#include "platform/net.h"
#include "platform/window.h"
#include "testkit/test_server.h"
#include "testkit/wait.h"
#include "tests/client/hud/status_window_fixture.h"

namespace {

using statustest::StatusWindowTest;

class CharacterPage : public StatusWindowTest {
protected:
    void SetUp() override {
        StatusWindowTest::SetUp();
        setMessage(67, "HP");
        setMessage(71, "STR");
        setMessage(88, "Points");
        setMessage(465, "No guild");
        setMessage(1165, "Arena ");
        setMessage(2042, "Rebirth %d");
        s_hero.resetSession(1);
        s_hero.m_level = 40;
        s_hero.m_modLevel.override = kNoOverride;
        s_hero.setJoinU16(kStatPercentAt, 100);
    }
    // Stat `stat` (record order) with a permanent and a timed part and no override.
    void setStat(int stat, int16_t base, int16_t timed) {
        s_hero.m_baseStats[stat] = base;
        StatModifier& m = s_hero.m_modStats[kStatRecordToGrowth[stat]];
        m.permanent = base;
        m.timed = timed;
        m.override = kNoOverride;
    }
};

TEST_F(CharacterPage, TextPositionsPrintTheHerosValues) {
    std::snprintf(s_hero.m_name, sizeof s_hero.m_name, "%s", "Ayla");
    s_hero.m_exp = 123456789;
    s_hero.m_hp = 1234567;
    s_hero.m_freeStatPoints = 1500;
    s_hero.m_alignment = -1234;
    s_hero.m_statUpgrades = 3u << 24;
    s_hero.m_carriedValues[0] = 5;
    s_hero.m_carriedValues[1] = 2;
    s_hero.m_carriedValues[2] = 3;
    setStat(kStatStrength, 1200, 34);
    struct Case {
        int position;
        std::string text;
    };
    const Case cases[] = {
        {0, "\x83L\x83\x83\x83\x89\x83N\x83^\x81[\x8f\xee\x95\xf1" /* キャラクター情報 */},
        {1, "Ayla"},
        {3, "40"},
        {4, "Rebirth 3"},
        {5, "1\x89z 2345\x96\x9c 6789" /* 1越 2345万 6789 */},
        {7, "0\x8f\x9f 0\x94s \x8f\x9f\x97\xa6 0.0\x81l" /* 0勝 0敗 勝率 0.0〕 */},
        {8, "Arena 5/7\x89\xf1" /* 回 */},
        {9, "No guild"},
        {11, "HP"},
        {19, "STR"},
        {20, "1,234"},
        {33, "Points"},
        {34, "+1,500"},
        {43, "-1,234"},
        {44, ""},
        {60, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(characterPageText(c.position), c.text) << c.position;
    EXPECT_EQ(characterPageText(12).substr(0, 9), "12,345 / ");

    // A guild name, battles, no free points, a keyed own label.
    std::snprintf(s_hero.m_guildName, sizeof s_hero.m_guildName, "%s", "Lanterns");
    s_hero.m_recordBlock[8] = 3;
    s_hero.m_recordBlock[9] = 1;
    s_hero.m_freeStatPoints = 0;
    for (int p = 0; p <= 10; ++p) applyStatusText(kCategoryStatusLines, kStatusLineInfo, p == 10 ? "Abilities" : "x", p == 10 ? 9 : 1);
    EXPECT_EQ(characterPageText(9), "Lanterns");
    EXPECT_EQ(characterPageText(7), "3\x8f\x9f 1\x94s \x8f\x9f\x97\xa6 75.0\x81l");
    EXPECT_EQ(characterPageText(34), "+0");
    EXPECT_EQ(characterPageText(10), "Abilities");
}

// Position 2 asks the hero for its job name; a job past the job-name table prints nothing.
TEST_F(CharacterPage, JobNameComesFromTheHero) {
    std::vector<char*> jobs = {const_cast<char*>("Novice"), const_cast<char*>("Knight")};
    g_textTables[kJobNameSlot] = jobs.data();
    s_loadTextData.m_counts[kJobNameSlot] = static_cast<int>(jobs.size());
    s_hero.m_job = 1;
    EXPECT_STREQ(s_hero.getJobName(), "Knight");
    EXPECT_EQ(characterPageText(2), "Knight");
    s_hero.m_job = 7;
    EXPECT_STREQ(s_hero.getJobName(), "");
    EXPECT_EQ(characterPageText(2), "");
    g_textTables[kJobNameSlot] = nullptr;
    s_loadTextData.m_counts[kJobNameSlot] = 0;
}

// The page draws without the drop shadow from its first text to its last, whatever the
// shadow was before: an outlined text (colour 0) switches the shadow for itself inside the
// page and gives back the page's "off", and the page gives back the "on" it found.
TEST_F(CharacterPage, ThePageDrawsWithoutTheShadowWhateverItWasBefore) {
    std::snprintf(s_hero.m_name, sizeof s_hero.m_name, "%s", "Ayla");
    s_hero.m_freeStatPoints = 15;
    openIntegratedStatus();
    ASSERT_EQ(s_integratedStatus.tab, 0) << "the window opens on the character page";
    const auto draw = [&](int shadow) {
        surface->clear(0);
        text.m_bShadow = shadow;
        drawIntegratedStatus();
        EXPECT_EQ(text.m_bShadow, shadow) << "the shadow is given back as it was";
        return std::vector<uint16_t>(surface->data(), surface->data() + 800 * 600);
    };
    const std::vector<uint16_t> without = draw(0);
    const std::vector<uint16_t> with = draw(1);
    size_t differ = 0;
    for (size_t i = 0; i < without.size(); ++i) differ += without[i] != with[i];
    EXPECT_EQ(differ, 0u) << "pixels the shadow changed on the page";
    closeIntegratedStatus();
}

TEST(CharacterPageRules, ExperienceSplitsIntoHundredMillionsAndTenThousands) {
    struct Case {
        uint32_t exp;
        const char* text;
    };
    const Case cases[] = {
        {123456789, "1\x89z 2345\x96\x9c 6789"}, {100000000, "1\x89z"},   {12345, "1\x96\x9c 2345"},
        {5, "5"},                                {100010000, "1\x89z 1\x96\x9c"}, {100000005, "1\x89z 5"},
        {10000, "1\x96\x9c"},                    {0, "0"},
    };
    for (const Case& c : cases) EXPECT_EQ(experienceText(c.exp), c.text) << c.exp;
}

TEST(CharacterPageRules, AlignmentMarkerStepsAndStatCodes) {
    struct Marker {
        int alignment, step;
    };
    for (const Marker m : {Marker{-100, 0}, Marker{-105, 0}, Marker{-110, 0}, Marker{-95, 0}, Marker{0, 10},
                           Marker{5, 10}, Marker{100, 20}, Marker{32767, 20}})
        EXPECT_EQ(alignmentMarkerStep(m.alignment), m.step) << m.alignment;
    const int others[7] = {0, 2, 1, 6, 3, 4, 5}, job3[7] = {3, 4, 5, 6, 0, 2, 1};
    for (int b = 0; b < 7; ++b) {
        EXPECT_EQ(statButtonCode(b, 0), others[b]);
        EXPECT_EQ(statButtonCode(b, 2), others[b]);
        EXPECT_EQ(statButtonCode(b, 3), job3[b]);
    }
    EXPECT_EQ(statButtonCode(7, 0), -1);
}

TEST(CharacterPageRules, AmountFollowsTheModifierKeysInOrder) {
    resetInputDevice();
    EXPECT_EQ(statPointAmount(), 1);
    s_keyDown[0x2A] = 1;
    EXPECT_EQ(statPointAmount(), 10);
    s_keyDown[0x1D] = 1;
    EXPECT_EQ(statPointAmount(), 100);
    s_keyDown[0x38] = 1;
    EXPECT_EQ(statPointAmount(), 1000);
    resetInputDevice();
}

TEST(CharacterPageRules, CompanionTablesByKindAndLevel) {
    for (int k = 1; k <= 6; ++k) {
        EXPECT_EQ(getCompanionTableValue(k, 1), 30);
        EXPECT_EQ(getCompanionTableValue(k, 4), 125);
        EXPECT_EQ(getCompanionTableValue(k, 0), 0);
    }
    EXPECT_EQ(getCompanionTableValue(0, 1), 0);
    EXPECT_EQ(getCompanionTableValue(7, 1), 0);
    EXPECT_EQ(getCompanionTableValue(1, 7), 0);
    struct Case {
        int level, minutes;
    };
    for (const Case c : {Case{1, 30}, Case{99, 30}, Case{100, 60}, Case{499, 150}, Case{500, 300}, Case{899, 420},
                         Case{900, 450}, Case{5000, 450}})
        EXPECT_EQ(getCompanionMinutes(c.level), c.minutes) << c.level;
}

TEST_F(CharacterPage, StatCellTooltipsShowEffectiveAgainstRawValues) {
    setMessage(1838, "Upgrades %d (+%d)");
    static char* names[8] = {nullptr, const_cast<char*>("Strength"), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    static char* lines[20] = {const_cast<char*>("Hits harder")};
    lines[7] = const_cast<char*>("Knights love it");  // job 0, stat 0
    g_textTables[2] = names;
    s_loadTextData.m_counts[2] = 8;
    g_textTables[25] = lines;
    s_loadTextData.m_counts[25] = 20;

    setStat(kStatStrength, 50, 0);
    EXPECT_EQ(statCellTip(0), " <c:LTCYAN>Strength<n> <c:219,192,101>50<n>\n- Hits harder\n- Knights love it");
    setStat(kStatStrength, 50, 7);
    EXPECT_EQ(statCellTip(0),
              " <c:LTCYAN>Strength<n> <c:LTGREEN>57<n><<c:219,192,101>50<n>+<c:LTGREEN>7<n>>\n- Hits harder\n- Knights love it");
    setStat(kStatStrength, 50, -8);
    EXPECT_NE(statCellTip(0).find("<c:LTRED>42<n><<c:219,192,101>50<n>-<c:LTRED>8<n>>"), std::string::npos);
    s_hero.m_modStats[kGrowStrength].override = 20;
    EXPECT_NE(statCellTip(0).find("<c:LTRED>20<n><<c:219,192,101>50<n>>"), std::string::npos);
    s_hero.m_modStats[kGrowStrength].override = 80;
    EXPECT_NE(statCellTip(0).find("<c:LTPINK>80<n>"), std::string::npos);
    // A job line of two bytes or less is left out.
    lines[7] = const_cast<char*>("ab");
    EXPECT_EQ(statCellTip(0).find("- ab"), std::string::npos);
    // The upgrade cell only with upgrades bought.
    s_hero.m_upgradeLevels = 0;
    EXPECT_EQ(statCellTip(7), "");
    s_hero.m_upgradeLevels = 0x13;
    EXPECT_EQ(statCellTip(7), "Upgrades 3 (+15)");
    g_textTables[2] = g_textTables[25] = nullptr;
    s_loadTextData.m_counts[2] = s_loadTextData.m_counts[25] = 0;
}

TEST_F(CharacterPage, UpgradeBattleAndCounterTooltips) {
    setMessage(642, "maxed");
    setMessage(2046, "Steps %d/%d, bought %d");
    setMessage(2047, "Below %d: +%d");
    setMessage(2124, "Bonus");
    s_hero.m_statUpgrades = (2u << 24) | (4u << 28);
    s_hero.m_level = 120;
    EXPECT_EQ(upgradeTip(), "Steps 300/300, bought 4\nBonus : Below 300: +5");
    s_hero.m_level = 301;
    EXPECT_EQ(upgradeTip(), "Steps 300/300, bought 4\nBonus : <c:LTGREEN>maxed<n>");
    // A rebirth count past the tables' last step shows the bonus the hero gets for it, none,
    // as the stat reset and the skill total count it.
    s_hero.m_statUpgrades = 5u << 24;
    s_hero.m_level = 10;
    EXPECT_EQ(upgradeTip(), "Steps 1500/1500, bought 0\nBonus : Below 300: +20");
    s_hero.m_statUpgrades = 9u << 24;
    EXPECT_EQ(upgradeTip(), "Steps 0/0, bought 0\nBonus : <c:LTGREEN>maxed<n>");

    // The battle record only once it arrived; without games the grey line.
    setMessage(1905, "Record");
    setMessage(1936, "No games");
    EXPECT_EQ(battleRecordTip(), "");
    s_hero.m_objectActionFlags |= 0x400;
    EXPECT_EQ(battleRecordTip(), "<c:LTYELLOW>Record<n>\n\n<c:GRAY>No games<n>");
    setMessage(1377, "#%d");
    setMessage(1934, "unranked");
    setMessage(1929, "A");
    setMessage(1930, "B");
    s_hero.m_recordBlock[2] = 1;
    s_hero.m_recordPlaces[0] = 4;
    s_hero.m_recordPlaces[1] = 0xFFFF;
    const std::string tip = battleRecordTip();
    EXPECT_NE(tip.find("- A #5\n- B <c:LTRED>unranked<n>\n"), std::string::npos) << tip;

    // The counter tooltip needs both texts.
    EXPECT_EQ(counterTip(), "");
    setMessage(3315, "Tries %d of %d");
    EXPECT_EQ(counterTip(), "");
    setMessage(3319, "Resets daily");
    s_hero.m_carriedValues[0] = 1;
    EXPECT_EQ(counterTip(), "- Tries 1 of 2\nResets daily");
}

// ---- stat point requests over loopback ----

intptr_t agentProc(plat::WindowId w, uint32_t msg, uintptr_t wp, intptr_t lp) {
    if (msg == plat::kMsgSocket) return s_agent.onSocketEvent(static_cast<plat::SocketHandle>(wp), static_cast<uint32_t>(lp));
    return plat::defaultWindowProc(w, msg, wp, lp);
}

class StatButtons : public CharacterPage {
protected:
    void SetUp() override {
        CharacterPage::SetUp();
        plat::resetWindows();
        plat::resetSocketWatches();
        resetAgent();
        plat::WindowDesc d;
        d.title = "status";
        d.clientWidth = 64;
        d.clientHeight = 48;
        d.proc = agentProc;
        window = plat::createWindow(d);
        ASSERT_NE(window, 0u);
        ASSERT_EQ(s_agent.init(window, 30), 1);
        ASSERT_TRUE(s_agent.connect("127.0.0.1", server.port(), kConnectTimeoutSeconds, 0));
        int result = kConnectWaiting;
        ASSERT_TRUE(testkit::waitUntil([&] { return (result = s_agent.pollConnect()) != kConnectWaiting; }, [&] { pump(); }));
        ASSERT_EQ(result, kConnectDone);
        openIntegratedStatus();
        ASSERT_TRUE(isIntegratedStatusOpen());
    }
    void TearDown() override {
        s_agent.closeAll();
        resetAgent();
        plat::resetSocketWatches();
        plat::resetWindows();
        CharacterPage::TearDown();
    }
    void pump() {
        server.poll(1);
        plat::Message m;
        while (plat::peekMessage(m)) plat::dispatchMessage(m);
    }
    void settle() {
        for (int i = 0; i < 20; ++i) pump();
    }
    // The point inside stat button b of the demo layout (child at cell corner + (56, 10)).
    std::pair<int, int> button(int b) const {
        const int cx = 18 + 88 * (b % 4), cy = 258 + 36 * (b / 4);
        return {s_integratedStatus.x + cx + 60, s_integratedStatus.y + cy + 14};
    }
    std::vector<testkit::ReceivedFrame> requests() const {
        std::vector<testkit::ReceivedFrame> out;
        for (const auto& r : server.received())
            if (r.opcode == 0x1036) out.push_back(r);
        return out;
    }

    testkit::TestServer server;
    plat::WindowId window = 0;
};

TEST_F(StatButtons, HeldWithLeftCtrlSendsAmount100AtMostEvery500ms) {
    s_hero.m_freeStatPoints = 400;
    s_keyDown[0x1D] = 1;
    const auto [bx, by] = button(0);
    frame(bx, by, 1, 1);
    EXPECT_EQ(s_integratedStatus.hoveredStatButton, 0);
    EXPECT_EQ(s_integratedStatus.statButtonPressed, 1);
    // Held for 1.6 s in 100 ms frames: sent at 0, 600 and 1200 ms (strictly more than 500).
    for (int t = 1; t <= 16; ++t) {
        plat::advanceManualClock(100'000);
        frame(bx, by, 0, 1);
    }
    settle();
    const auto sent = requests();
    ASSERT_EQ(sent.size(), 3u);
    const uint8_t expected[10] = {0x0a, 0x00, 0x36, 0x10, 0x00, 0x00, 0x00, 0x00, 0x64, 0x00};
    for (const auto& r : sent) {
        ASSERT_EQ(r.plain.size(), 10u);
        EXPECT_EQ(readU16LE(r.plain.data() + 6), 0);    // Strength, job 0
        EXPECT_EQ(readU16LE(r.plain.data() + 8), 100);  // Left Ctrl
        EXPECT_EQ(std::memcmp(r.plain.data() + 6, expected + 6, 4), 0);
    }
    // Let go: the pressed look goes and nothing more is sent.
    frame(bx, by, 0, 0);
    EXPECT_EQ(s_integratedStatus.statButtonPressed, 0);
    plat::advanceManualClock(1'000'000);
    frame(bx, by, 0, 0);
    settle();
    EXPECT_EQ(requests().size(), 3u);
    s_keyDown[0x1D] = 0;
}

// A press belongs to where it began: one begun beside the buttons, or on another stat's
// button, and held over a stat button spends nothing there.
TEST_F(StatButtons, APressBegunElsewhereAndHeldOverAButtonSpendsNothing) {
    s_hero.m_freeStatPoints = 400;
    const auto [bx, by] = button(0);
    const auto [ox, oy] = button(5);
    const std::pair<int, int> starts[] = {{bx - 20, by}, {ox, oy}};
    for (const auto& [sx, sy] : starts) {
        frame(sx, sy, 1, 1);
        plat::advanceManualClock(600'000);
        for (int t = 0; t < 8; ++t) {
            plat::advanceManualClock(100'000);
            frame(bx, by, 0, 1);
        }
        frame(bx, by, 0, 0);
        plat::advanceManualClock(600'000);
    }
    settle();
    // The press begun on button 5 spent on button 5 only, at its press.
    const auto sent = requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(readU16LE(sent[0].plain.data() + 6), 4);  // Wisdom, job 0
}

TEST_F(StatButtons, CodesFollowTheJobAndNothingGoesWithoutPointsOrOffAButton) {
    s_hero.m_freeStatPoints = 5;
    s_hero.m_job = 3;
    auto [bx, by] = button(0);
    click(bx, by);
    plat::advanceManualClock(600'000);
    std::tie(bx, by) = button(5);  // Wisdom: code 2 for job 3
    click(bx, by);
    plat::advanceManualClock(600'000);
    s_hero.m_job = 0;
    click(bx, by);  // Wisdom: code 4 otherwise
    settle();
    auto sent = requests();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(readU16LE(sent[0].plain.data() + 6), 3);
    EXPECT_EQ(readU16LE(sent[1].plain.data() + 6), 2);
    EXPECT_EQ(readU16LE(sent[2].plain.data() + 6), 4);
    EXPECT_EQ(readU16LE(sent[2].plain.data() + 8), 1);

    // Beside the button, or without free points, or on another tab: nothing.
    plat::advanceManualClock(600'000);
    click(bx - 20, by);
    s_hero.m_freeStatPoints = 0;
    plat::advanceManualClock(600'000);
    click(bx, by);
    EXPECT_EQ(s_integratedStatus.hoveredStatButton, -1);
    s_hero.m_freeStatPoints = 5;
    s_integratedStatus.tab = 1;
    plat::advanceManualClock(600'000);
    frame(bx, by, 1, 1);
    EXPECT_EQ(s_integratedStatus.hoveredStatButton, -1);
    settle();
    EXPECT_EQ(requests().size(), 3u);
}

}  // namespace
