// The guild's list panels (hall list 19, ranking list 20, map choice 21, travel maps 13), the
// name form (16), the two-field text form (35) and the duel ranking (41): each opened by its
// message or event, its bytes read into the panel's state with the frame cut at each field
// edge, its checks, and every request it sends read byte for byte by a game server on loopback.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/app/name_checks.h"
#include "client/app/popup_menu.h"
#include "client/app/scene_answers.h"
#include "client/data/item_model.h"
#include "client/data/skill_table.h"
#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/combat_services_install.h"
#include "client/field/duel_timer.h"
#include "client/field/hover_state.h"
#include "client/field/map_list.h"
#include "client/field/form_panel_hooks.h"
#include "client/field/open_panel.h"
#include "client/hero/hero.h"
#include "client/hero/net_links.h"
#include "client/hud/chat_input.h"
#include "client/hud/chat_input_links.h"
#include "client/panels/duel_ranking.h"
#include "client/panels/guild_hall_list.h"
#include "client/panels/name_forms.h"
#include "client/panels/panel_manager.h"
#include "client/panels/panel_texts.h"
#include "engine/render/primitives.h"
#include "client/panels/panel_widgets.h"
#include "client/state/config_record.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "client/state/scene_context.h"
#include "engine/core/byte_order.h"
#include "engine/core/error_box.h"
#include "engine/display/input_device.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/button_group.h"
#include "engine/ui/text.h"
#include "platform/fs.h"
#include "testkit/guild_list_writers.h"
#include "testkit/guild_message_writers.h"
#include "testkit/heal_message_writers.h"
#include "testkit/item_writers.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_sprites.h"
#include "testkit/ui_surface.h"
#include "testkit/unit_event_writers.h"
#include "tests/client/net/frame_delivery.h"
#include "tests/client/panels/drawn_texts.h"
#include "tests/client/net/net_fixture.h"
#include "tests/client/panels/panel_open_steps.h"

namespace {

using testkit::Frame;
using Bytes = std::vector<uint8_t>;
using Words = std::vector<uint16_t>;

constexpr uint16_t kCommandOpcode = 0x10bf;
constexpr uint16_t kNote = 400;  // an item of the width kind; 401 of the plain kind
constexpr uint16_t kSkill = 40;

// A defined skill record: the travel list's message names one.
void putSkill() {
    SkillRecord& r = skillRecords()[kSkill];
    SkillRecord::setDefaults(r);
    writeI16LE(r.b, static_cast<int16_t>(kSkill));
}

class GuildLists : public nettest::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        resetClientConfig();
        setScreenLayout(false);
        resetHero();
        resetItemTables();
        resetHoverState();
        resetInputDevice();
        resetPanelManager();
        resetPanelWidgets();
        resetMapList();
        resetDuelRanking();
        resetDuelTimer();
        s_messageBox.close();
        testkit::useCellFontSlots();
        std::memset(s_texts, 0, sizeof s_texts);
        const std::pair<int, const char*> texts[] = {
            {58, "OK"}, {677, "Cancel"}, {42, "Close"}, {442, "Found"}, {532, "bad name"}, {861, "Where to?"},
            {1258, "Send"}, {1261, "first text"}, {1262, "second text"}, {1263, "Edit"}, {1264, "too short"},
            {1268, "sent"}, {1586, "Enter %s (Lv %d)?"}, {1671, "Go to %s?"}, {1693, "Round %d"},
            {1694, "%d. %s %d"}, {1929, "Week"}, {1930, "Month"}, {1931, "Event %s"}, {1938, "Duel ranking"},
            {1939, "Monthly ranking"},
        };
        for (const auto& [n, t] : texts) s_texts[n] = const_cast<char*>(t);
        g_textTables[kMessageSlot] = s_texts;
        s_loadTextData.m_counts[kMessageSlot] = kTexts;
        std::vector<testkit::SolidFrame> frames(200, testkit::SolidFrame{1, 1, 0});
        frames[0] = frames[1] = frames[2] = {52, 20, 0x0210};
        frames[7] = {272, 480, 0x0C63};
        frames[15] = frames[16] = frames[20] = {272, 20, 0x1084};
        frames[27] = frames[28] = {16, 16, 0x7C00};
        frames[189] = frames[190] = {70, 20, 0x0210};
        ASSERT_TRUE(testkit::loadSolidSprite(s_interfaceSprite, dir.file("i1.sd"), frames));
        initPanelWidgets();
        registerPacketHandlers();
        installWorldNetServices();
        installCombatServices();
        installPanelManager();
        resetGuildHallLists();
        resetNameForms();
        resetDuelRankingWindow();
        s_formPanelHooks.isValidCharacterName = checkCharacterName;
        for (int m : {3, 5, 8}) {
            s_mapList[m].id = static_cast<uint16_t>(m);
            std::snprintf(s_mapList[m].name, sizeof s_mapList[m].name, "Map%d", m);
        }
        std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
        plat::makeFolder(dir.path() + "/data");
        ASSERT_TRUE(connectTo(game));
        game.clearReceived();
        s_hero.resetSession(0);
        s_hero.m_bagSize = 42;
    }
    void TearDown() override {
        s_messageBox.close();
        resetNameForms();
        resetFormPanelHooks();
        resetGuildHallLists();
        resetPanelManager();
        releasePanelWidgets();
        resetMapList();
        resetDuelRanking();
        g_textTables[kForbiddenWordSlot] = nullptr;
        s_loadTextData.m_counts[kForbiddenWordSlot] = 0;
        g_textTables[kMessageSlot] = nullptr;
        s_loadTextData.m_counts[kMessageSlot] = 0;
        s_startDir[0] = '\0';
        resetInputDevice();
        resetHero();
        resetItemTables();
        resetSkillTable();
        s_interfaceSprite.Release();
        NetTest::TearDown();
    }

    // The last frame of the opcode the game server read, whole.
    Bytes lastSent(uint16_t opcode) {
        pumpUntil(game, [&] { return game.countOf(opcode) >= 1; });
        const testkit::ReceivedFrame* r = game.lastOf(opcode);
        return r ? Bytes(r->plain.begin(), r->plain.end()) : Bytes{};
    }
    // The general request's code and first argument.
    Words lastCommand() {
        const Bytes b = lastSent(kCommandOpcode);
        if (b.size() < 10) return {};
        return {readU16LE(b.data() + 6), readU16LE(b.data() + 8)};
    }
    int sentAfterPump(uint16_t opcode) {
        pumpRounds(game, 10);
        return game.countOf(opcode);
    }
    // A press, then the frame that lets go at the same point: the input's click.
    static void clickAt(int x, int y, void (*update)()) {
        s_mousePos = {x, y};
        s_leftPressed = s_leftDown = 1;
        update();
        s_leftPressed = s_leftDown = 0;
        s_leftClick = 1;
        update();
        s_leftClick = 0;
        s_mousePos = {0, 0};
    }
    // A press and release on button `id` of the shared panel buttons through the panel's update.
    static void pressButton(int id, void (*update)()) {
        ButtonRect r{};
        ASSERT_EQ(s_panelButtons.GetButtonRect(id, &r), 1) << id;
        s_mousePos = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        s_leftPressed = s_leftDown = 1;
        update();
        s_leftPressed = 0;
        s_leftDown = 0;
        update();
        s_mousePos = {0, 0};
        update();
    }
    static Frame cut(Frame f, size_t size) {
        f.resize(size);
        writeU16LE(f.data(), static_cast<uint16_t>(size));
        return f;
    }
    static void putTemplate(uint16_t index, uint16_t kind) {
        testkit::TemplateSpec s;
        s.id = index;
        s.name = "Paper" + std::to_string(index);
        s.itemClass = 43;
        s.kind = kind;
        s.maxStack = 20;
        s.jobMask = 0xFFFFFFFF;
        itemTemplateTable()[index] = testkit::itemTemplate(s);
        if (index >= g_itemTemplateCount) g_itemTemplateCount = index + 1;
    }

    testkit::TempDir dir;
    testkit::TestServer game;
    static constexpr int kTexts = 2400;
    static inline char* s_texts[kTexts];
};

// ---- Panel 19: the hall list ----

TEST_F(GuildLists, HallListBytesBecomeEntriesAndAFrameCutInsideAnEntryKeepsTheWholeOnes) {
    const Frame whole = testkit::makeHallList({{"Amber", 0x0B, 0x03, 0x0102}, {"Keep", 2, 0, 9}});
    // 8 header bytes, then entry 0: length 1, name 5, level 1, state 1, id 2 (ends at 18).
    const struct {
        size_t size;
        int kept;
    } cases[] = {{8, 0}, {9, 0}, {13, 0}, {14, 0}, {15, 0}, {16, 0}, {17, 0}, {18, 1}, {19, 1}, {28, 2}};
    for (const auto& c : cases) {
        resetPanelState();
        nettest::deliverFrame(cut(whole, c.size));
        ASSERT_TRUE(isGuildHallListOpen()) << c.size;
        EXPECT_EQ(s_guildHallList.count, c.kept) << "cut at " << c.size;
    }
    const GuildHallEntry& e = s_guildHallList.entries[0];
    EXPECT_STREQ(e.name, "Amber");
    EXPECT_EQ(e.flags, 0x3 | 0x8) << "level bits 0-2 (0x0B -> 3), open bit from state bit 0";
    EXPECT_EQ(e.hallId, 0x0102);
    EXPECT_EQ(s_guildHallList.entries[1].flags, 2);
    EXPECT_EQ(s_guildHallList.entries[1].hallId, 9);
}

TEST_F(GuildLists, HallListKeepsFortyThreeHallsAndCutsLongNamesOnACharacter) {
    std::vector<testkit::HallSpec> many(50, {"Hall", 1, 1, 7});
    // 33 bytes ending in a lead byte's pair that straddles the field's last byte.
    many[0].name = std::string(32, 'a') + "\x82\xa0";
    nettest::deliverFrame(testkit::makeHallList(many));
    EXPECT_EQ(s_guildHallList.count, kGuildHallCapacity);
    EXPECT_EQ(std::string(s_guildHallList.entries[0].name), std::string(32, 'a')) << "no half character";
    EXPECT_STREQ(s_guildHallList.entries[42].name, "Hall");
}

TEST_F(GuildLists, ASecondOpenMessageClosesTheOpenListWithoutShowingTheNewOne) {
    struct Case {
        Frame first, second;
        int (*open)();
    };
    const Case cases[] = {
        {testkit::makeHallList({{"A", 1, 1, 1}}), testkit::makeHallList({{"B", 1, 1, 2}, {"C", 1, 1, 3}}), isGuildHallListOpen},
        {testkit::makeRankingList(1, {{5, "A"}}), testkit::makeRankingList(2, {{6, "B"}}), isRankingListOpen},
        {testkit::makeMapChoiceList({3}), testkit::makeMapChoiceList({5, 8}), isMapChoiceListOpen},
    };
    for (const Case& c : cases) {
        nettest::deliverFrame(c.first);
        ASSERT_TRUE(c.open());
        nettest::deliverFrame(c.second);
        EXPECT_FALSE(c.open());
        EXPECT_EQ(s_currentPanel, kPanelNone);
    }
    EXPECT_EQ(s_guildHallList.count, 1) << "the second list was not taken";
}

TEST_F(GuildLists, AChosenHallIsAskedEnteredWithCommand22AndHeldFor128Frames) {
    nettest::deliverFrame(testkit::makeHallList({{"Amber", 3, 1, 0x0102}, {"Keep", 2, 0, 0x0304}}));
    const GuildHallList& l = s_guildHallList;
    // A row takes the click: the press alone chooses nothing.
    const int before = l.selected;
    s_mousePos = {l.rect.x + 40, l.rect.top + 7 + 11 + 2};
    s_leftPressed = s_leftDown = 1;
    updateGuildHallList();
    s_leftPressed = s_leftDown = 0;
    EXPECT_EQ(l.selected, before);
    clickAt(l.rect.x + 40, l.rect.top + 7 + 11 + 2, updateGuildHallList);
    EXPECT_EQ(l.selected, 1);
    pressButton(1, updateGuildHallList);
    ASSERT_TRUE(s_messageBox.m_bActive);
    EXPECT_STREQ(s_messageBox.m_text, "Enter Keep (Lv 2)?");
    EXPECT_EQ(s_messageBox.m_buttonIds[0], kAnswerEnterGuildHall);
    s_messageBox.close();
    s_hoverOwner = kHoverNone;
    EXPECT_EQ(runSceneAnswer(kAnswerEnterGuildHall), 1);
    EXPECT_EQ(lastCommand(), (Words{22, 0x0304}));
    // Held: the next OK asks nothing until 128 frames have passed.
    pressButton(1, updateGuildHallList);
    EXPECT_FALSE(s_messageBox.m_bActive);
    for (int i = 0; i < 128; ++i) updateGuildHallList();
    pressButton(1, updateGuildHallList);
    EXPECT_TRUE(s_messageBox.m_bActive);
    s_messageBox.close();
    s_hoverOwner = kHoverNone;
    // A click beside every row clears the choice; Cancel closes with command 13.
    clickAt(l.rect.x + 40, l.rect.top + 200, updateGuildHallList);
    EXPECT_EQ(l.selected, -1);
    game.clearReceived();
    pressButton(2, updateGuildHallList);
    EXPECT_FALSE(isGuildHallListOpen());
    EXPECT_EQ(lastCommand(), (Words{13, 0}));
}

// ---- Panel 20: the ranking list ----

TEST_F(GuildLists, RankingBytesBecomeEntriesUpToTheLastWholeEntry) {
    const Frame whole = testkit::makeRankingList(0x0708, {{0x01020304, "Lanterns"}, {77, std::string(36, 'x')}});
    const struct {
        size_t size;
        int kept;
        uint16_t heading;
    } cases[] = {{6, 0, 0}, {8, 0, 0}, {10, 0, 0x0708}, {51, 0, 0x0708}, {52, 1, 0x0708}, {91, 1, 0x0708},
                 {92, 2, 0x0708}};
    for (const auto& c : cases) {
        resetPanelState();
        nettest::deliverFrame(cut(whole, c.size));
        ASSERT_TRUE(isRankingListOpen()) << c.size;
        EXPECT_EQ(s_rankingList.count, c.kept) << "cut at " << c.size;
        EXPECT_EQ(s_rankingList.heading, c.heading) << "cut at " << c.size;
    }
    EXPECT_EQ(s_rankingList.entries[0].value, 0x01020304u);
    EXPECT_STREQ(s_rankingList.entries[0].name, "Lanterns");
    EXPECT_EQ(std::string(s_rankingList.entries[1].name), std::string(35, 'x')) << "a full field is terminated";
    // More announced than sent, and more than thirty: what is there, at most thirty.
    resetPanelState();
    nettest::deliverFrame(testkit::makeRankingList(1, {{1, "a"}}, 9));
    EXPECT_EQ(s_rankingList.count, 1);
    resetPanelState();
    nettest::deliverFrame(testkit::makeRankingList(1, std::vector<testkit::RankingSpec>(31, {1, "b"})));
    EXPECT_EQ(s_rankingList.count, 30);
    // Its one button closes it without a request.
    game.clearReceived();
    pressButton(2, updateRankingList);
    EXPECT_FALSE(isRankingListOpen());
    EXPECT_EQ(sentAfterPump(kCommandOpcode), 0);
}

// ---- Panel 21: the map choice list ----

TEST_F(GuildLists, MapChoiceSkipsEmptyEntriesAndSendsTheReceivedIndexOnce) {
    nettest::deliverFrame(testkit::makeMapChoiceList({-1, 3, -1, 5, 8}));
    ASSERT_TRUE(isMapChoiceListOpen());
    const MapChoiceList& l = s_mapChoiceList;
    EXPECT_EQ(l.count, 5);
    // Shown rows: Map3, Map5, Map8; the second shown row is entry 3.
    EXPECT_EQ(mapChoiceRowAt(l.rect.x + 20, l.rect.top + 15 + 18 + 1), 3);
    EXPECT_EQ(mapChoiceRowAt(l.rect.x + 20, l.rect.top + 15 + 3 * 18 + 1), -1) << "no fourth shown row";
    clickAt(l.rect.x + 20, l.rect.top + 15 + 18 + 1, updateMapChoiceList);
    EXPECT_EQ(l.selected, 3);
    pressButton(1, updateMapChoiceList);
    ASSERT_TRUE(s_messageBox.m_bActive);
    EXPECT_STREQ(s_messageBox.m_text, "Go to Map5?");
    EXPECT_EQ(s_messageBox.m_buttonIds[0], kAnswerChooseMap);
    s_messageBox.close();
    s_hoverOwner = kHoverNone;
    EXPECT_EQ(runSceneAnswer(kAnswerChooseMap), 1);
    EXPECT_EQ(lastCommand(), (Words{31, 3}));
    // Locked after a choice until it opens again.
    pressButton(1, updateMapChoiceList);
    EXPECT_FALSE(s_messageBox.m_bActive);
    // A count past the frame or the room keeps what lies inside both.
    resetPanelState();
    nettest::deliverFrame(testkit::makeMapChoiceList({3, 5}, 70));
    EXPECT_EQ(s_mapChoiceList.count, 2);
    resetPanelState();
    nettest::deliverFrame(testkit::makeMapChoiceList(std::vector<int16_t>(70, 3)));
    EXPECT_EQ(s_mapChoiceList.count, kMapChoiceCapacity);
    EXPECT_EQ(s_mapChoiceList.locked, 0);
}

// The rows neither chosen nor under the mouse are drawn in the panels' grey.
TEST_F(GuildLists, RowsNeitherChosenNorHoveredAreDrawnInThePanelsGrey) {
    testkit::UiSurface surface(800, 600);
    paneltest::DrawnTexts drawn;
    putSkill();
    SkillResultListRecord travel;
    travel.skillId = kSkill;
    travel.count = 2;
    travel.entries[0] = 3;
    travel.entries[1] = 5;
    const struct {
        Frame open;
        void (*draw)();
        const char* row;
    } cases[] = {
        {testkit::makeHallList({{"Amber", 3, 1, 1}, {"Keep", 2, 0, 2}}), drawGuildHallList, "Keep"},
        {testkit::makeMapChoiceList({3, 5}), drawMapChoiceList, "Map5"},
        {testkit::makeSkillResultList(travel), drawMapTravelList, "Map5"},
        {testkit::makeNameChoices({"", "Aldo", "Maren"}), drawNameChoiceForm, "Maren"},
    };
    for (const auto& c : cases) {
        resetPanelState();
        nettest::deliverFrame(c.open);
        surface.clear();
        drawn.clear();
        c.draw();
        EXPECT_GT(drawn.pixels(surface, c.row, paneltest::kPanelGrey), 0) << c.row;
        EXPECT_EQ(drawn.pixels(surface, c.row, paneltest::kPanelDarkGrey), 0) << c.row;
    }
}

// The chosen row of the hall list and of the map choice list lies on the lists' one highlight:
// the pixel under the bar is what the list highlight makes of the pixel there without it.
TEST_F(GuildLists, TheChosenRowLiesOnTheListHighlight) {
    testkit::UiSurface surface(800, 600);
    const struct {
        Frame open;
        void (*update)();
        void (*draw)();
        int rowY;  // the first row's middle, from the list's top
        int barX;  // a point on the bar left of the row's text, from the list's left
    } cases[] = {
        {testkit::makeHallList({{"Amber", 3, 1, 1}, {"Keep", 2, 0, 2}}), updateGuildHallList, drawGuildHallList, 8 + 5, 10},
        {testkit::makeMapChoiceList({3, 5}), updateMapChoiceList, drawMapChoiceList, 16 + 6, 12},
    };
    for (const auto& c : cases) {
        resetPanelState();
        nettest::deliverFrame(c.open);
        const GuildListRect& r = isGuildHallListOpen() ? s_guildHallList.rect : s_mapChoiceList.rect;
        const int x = r.x + c.barX, y = r.top + c.rowY;
        surface.clear();
        c.draw();
        const uint16_t plain = surface.at(x, y);
        clickAt(r.x + 40, y, c.update);
        surface.clear();
        c.draw();
        const uint16_t shown = surface.at(x, y);
        surface.clear();
        fillRect(plain, 0, 0, 0, 0);
        halfFillRect(listHighlightColour(), 0, 0, 0, 0);
        EXPECT_EQ(shown, surface.at(0, 0)) << surface.savePng("hall-list-highlight");
    }
}

// ---- Panel 13: the travel map list ----

TEST_F(GuildLists, TravelListFromTheSkillResultShowsKnownMapsAndSendsTheRowsMap) {
    putSkill();
    SkillResultListRecord r;
    r.skillId = kSkill;
    r.value = 0x0909;
    const uint16_t maps[] = {3, 700, 5, 8};
    r.count = 4;
    std::memcpy(r.entries, maps, sizeof maps);
    const Frame whole = testkit::makeSkillResultList(r);
    // Cut at the count, the value, the skill id and inside the list.
    const struct {
        size_t size;
        bool opens;
        int count;
    } cases[] = {{11, false, 0}, {12, true, 0}, {13, true, 0}, {16, true, 2}, {20, true, 4}};
    for (const auto& c : cases) {
        resetPanelState();
        nettest::deliverFrame(cut(whole, c.size));
        EXPECT_EQ(isMapTravelListOpen(), c.opens ? 1 : 0) << c.size;
        if (c.opens) { EXPECT_EQ(s_mapTravelList.count, c.count) << c.size; }
    }
    const MapTravelList& l = s_mapTravelList;
    EXPECT_EQ(l.selected, 0);
    // Map 700 is not in the map table: the second shown row is the received entry 2 (Map5).
    EXPECT_EQ(mapTravelRowAt(l.rect.x + 20, l.rect.top + 24 + 14 + 1), 2);
    clickAt(l.rect.x + 20, l.rect.top + 24 + 14 + 1, updateMapTravelList);
    EXPECT_EQ(l.selected, 2);
    pressButton(1, updateMapTravelList);
    EXPECT_FALSE(isMapTravelListOpen());
    const Bytes sent = lastSent(0x109a);
    ASSERT_EQ(sent.size(), 8u);
    EXPECT_EQ(readU16LE(sent.data() + 6), 5);
    EXPECT_EQ(game.countOf(kCommandOpcode), 0) << "panel 13 closes without command 13";
}

// ---- Panel 16: the name form ----

TEST_F(GuildLists, NameFormNamesAreReadTerminatedFromWhatTheFrameHolds) {
    s_hero.m_pendingFlags |= kPendingNameChoice;
    const Frame whole = testkit::makeNameChoices({"", "Aldo", "Maren", std::string(18, 'z')});
    nettest::deliverFrame(whole);
    ASSERT_TRUE(isNameChoiceFormOpen());
    EXPECT_EQ(s_hero.m_pendingFlags & kPendingNameChoice, 0u);
    EXPECT_STREQ(s_nameChoiceForm.names[1], "Aldo");
    EXPECT_EQ(std::string(s_nameChoiceForm.names[3]), std::string(17, 'z'));
    EXPECT_EQ(nameChoiceCount(), 3);
    EXPECT_EQ(s_nameChoiceForm.selected, 1);
    // A frame cut inside name 2 keeps name 1 whole and name 2's first bytes.
    char names[kNameChoiceNames][kNameChoiceNameSize];
    readNameChoices(whole.data() + 6, 18 + 18 + 3, names);
    EXPECT_STREQ(names[1], "Aldo");
    EXPECT_STREQ(names[2], "Mar");
    EXPECT_STREQ(names[3], "");
    // Escape and other panels' opens leave it open.
    EXPECT_EQ(closeCurrentPanel(), 1);
    EXPECT_TRUE(isNameChoiceFormOpen());
}

// A name row takes the click: the press alone keeps the selection, the release where it went
// down selects the row.
TEST_F(GuildLists, NameFormRowsTakeTheClick) {
    nettest::deliverFrame(testkit::makeNameChoices({"", "Aldo", "Maren"}));
    ASSERT_TRUE(isNameChoiceFormOpen());
    ASSERT_EQ(s_nameChoiceForm.selected, 1);
    s_mousePos = {s_screenWidth - 20, 0};
    while (s_mousePos.y < 1000 && nameChoiceRowAt(s_mousePos.x, s_mousePos.y) != 2) ++s_mousePos.y;
    ASSERT_LT(s_mousePos.y, 1000);
    s_leftPressed = s_leftDown = 1;
    updateNameChoiceForm();
    EXPECT_EQ(s_nameChoiceForm.selected, 1);
    s_leftPressed = s_leftDown = 0;
    s_leftClick = 1;
    updateNameChoiceForm();
    s_leftClick = 0;
    EXPECT_EQ(s_nameChoiceForm.selected, 2);
}

TEST_F(GuildLists, NameFormChecksTheTypedNameAndSendsOnceWhilePending) {
    nettest::deliverFrame(testkit::makeNameChoices({"", "Aldo", "Maren"}));
    s_nameChoiceForm.selected = 2;
    static const char* forbidden[] = {"rat"};
    g_textTables[kForbiddenWordSlot] = const_cast<char**>(forbidden);
    s_loadTextData.m_counts[kForbiddenWordSlot] = 1;
    for (const char* refused : {"abc", "GMguild", "Lan terns", "dummy!!", "Lan-terns", "ratkin_guild"}) {
        s_messageBox.close();
        EXPECT_EQ(submitNameChoice(refused), 0) << refused;
        EXPECT_TRUE(s_messageBox.m_bActive) << refused;
        EXPECT_STREQ(s_messageBox.m_text, "bad name") << refused;
    }
    EXPECT_EQ(sentAfterPump(0x106d), 0);
    g_textTables[kForbiddenWordSlot] = nullptr;
    s_loadTextData.m_counts[kForbiddenWordSlot] = 0;
    s_messageBox.close();
    ASSERT_EQ(submitNameChoice("Lanterns"), 1);
    Bytes expected(58, 0);
    writeU16LE(expected.data(), 58);
    writeU16LE(expected.data() + 2, 0x106d);
    std::memcpy(expected.data() + 6, "Lanterns", 8);
    std::memcpy(expected.data() + 40, "Maren", 5);
    const Bytes sent = lastSent(0x106d);
    ASSERT_EQ(sent.size(), 58u);
    EXPECT_EQ(Bytes(sent.begin() + 6, sent.end()), Bytes(expected.begin() + 6, expected.end()));
    EXPECT_EQ(submitNameChoice("Lanterns"), 0) << "pending";
    EXPECT_EQ(sentAfterPump(0x106d), 1);
}

TEST_F(GuildLists, FormResultsCloseTheFormOrLeaveItOpen) {
    const struct {
        uint16_t code;
        bool staysOpen;
    } cases[] = {{0, false}, {1, true}, {2, false}, {3, false}, {4, false}, {5, false}, {6, true}};
    for (const auto& c : cases) {
        resetPanelState();
        nettest::deliverFrame(testkit::makeNameChoices({"", "Aldo"}));
        s_hero.m_pendingFlags |= kPendingNameChoice;
        nettest::deliverFrame(testkit::makeGuildFormResult({c.code, "Lanterns"}));
        EXPECT_EQ(isNameChoiceFormOpen() == 1, c.staysOpen) << c.code;
        EXPECT_EQ(s_hero.m_pendingFlags & kPendingNameChoice, 0u) << c.code;
        EXPECT_EQ(isGuildFormOpen(), c.staysOpen ? 1 : 0) << "the chat line stays shut while it is open";
    }
}

// Both forms open as every panel does: the hero's pending act-on-target, the mouse and the
// hover words are let go. An open name form stays as it is, the words with it.
TEST_F(GuildLists, OpeningEitherFormDropsThePendingTargetAndTheHoverWords) {
    struct Case {
        const char* form;
        void (*open)();
        int (*isOpen)();
    } cases[] = {
        {"name form", [] { nettest::deliverFrame(testkit::makeNameChoices({"", "Aldo"})); }, isNameChoiceFormOpen},
        {"text form", [] { openTextForm(7); }, isTextFormOpen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        resetPanelState();
        paneltest::holdOpenStepWords();
        c.open();
        ASSERT_TRUE(c.isOpen());
        paneltest::expectOpenStepsRan();
    }
    resetPanelState();
    nettest::deliverFrame(testkit::makeNameChoices({"", "Aldo"}));
    paneltest::holdOpenStepWords();
    nettest::deliverFrame(testkit::makeNameChoices({"", "Maren"}));
    EXPECT_STREQ(s_nameChoiceForm.names[1], "Aldo") << "the open form is kept";
    EXPECT_EQ(s_hero.m_pendingTargetActor, 7);
    EXPECT_EQ(s_hoverOwner, kHoverHudBar);
}

// ---- Panel 35: the two-field text form ----

TEST_F(GuildLists, FieldZeroOfTheWidthKindKeepsFortyEightUnits) {
    const struct {
        const char* text;
        uint16_t kind;
        const char* kept;
    } cases[] = {
        {"abcdefghijklmnopqrstuvwxyz", kTextFormWidthKind, "abcdefghijklmnopqrstuvwx"},
        {"a b c d e f g h i j k l m n o p", kTextFormWidthKind, "a b c d e f g h i j k l "},
        // Double-byte characters count 2 like letters; none is split at the 24-byte edge.
        {"\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0",
         kTextFormWidthKind, "\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0"},
        {"aaaaaaaaaaaaaaaaaaaaaaa\x82\xa0", kTextFormWidthKind, "aaaaaaaaaaaaaaaaaaaaaaa"},
        {"abcdefghijklmnopqrstuvwxyz", kTextFormPlainKind, "abcdefghijklmnopqrstuvwx"},
        {"aaaaaaaaaaaaaaaaaaaaaaa\x82\xa0", kTextFormPlainKind, "aaaaaaaaaaaaaaaaaaaaaaa"},
    };
    for (const auto& c : cases) {
        char out[kTextFormFirstSize];
        std::memset(out, 0x7f, sizeof out);
        copyTextFormFirst(out, c.text, c.kind);
        EXPECT_STREQ(out, c.kept) << c.text;
    }
}

// Opened from the item menu's entry on the large layout, the form stands at the layout's top
// as the other panels do: its head, whose corner shows the close cross, is drawn where the
// shared close button takes its press, so a press and release on the drawn cross close it.
TEST_F(GuildLists, TheTextFormsDrawnCloseCrossClosesItOnTheLargeLayout) {
    testkit::UiSurface surface(1219, 897);
    std::vector<testkit::SolidFrame> frames(200, testkit::SolidFrame{1, 1, 0});
    frames[7] = {272, 480, 0x0C63};
    frames[15] = {272, 20, 0x1084};
    frames[27] = frames[28] = {16, 16, 0x7C00};
    frames[66] = {272, 20, 0x03E0};  // the head, its cross in the top right corner
    s_interfaceSprite.Release();
    ASSERT_TRUE(testkit::loadSolidSprite(s_interfaceSprite, dir.file("head.sd"), frames));
    setScreenLayout(true);
    ASSERT_GT(s_layoutOffsetY, 0);
    putTemplate(kNote, kTextFormWidthKind);
    *s_hero.getItem(7, 0, 1) = testkit::makeItem(testkit::itemOf(kNote, 3));
    s_sceneContext.menuSlot = 7;  // the item menu opened on bag slot 7
    runPopupMenuChoice(3);
    ASSERT_TRUE(isTextFormOpen());
    surface.clear(0);
    drawTextForm();
    const int crossX = s_screenWidth - 8;
    int headTop = -1;
    for (int y = 0; y < 897 && headTop < 0; ++y)
        if (surface.at(crossX, y) == 0x03E0) headTop = y;
    ASSERT_GE(headTop, 0) << surface.savePng("text_form_head");
    const int crossY = headTop + 8;
    for (const auto& [down, pressed] : {std::pair{0, 0}, std::pair{1, 1}, std::pair{0, 0}}) {
        s_mousePos = {crossX, crossY};
        s_leftDown = down;
        s_leftPressed = pressed;
        updatePanels();
    }
    EXPECT_FALSE(isTextFormOpen()) << "the head drawn from y " << headTop;
    setScreenLayout(false);
}

TEST_F(GuildLists, TextFormTakesBothFieldsFromTheChatLineAndSendsThemWithTheSlot) {
    putTemplate(kNote, kTextFormWidthKind);
    *s_hero.getItem(7, 0, 1) = testkit::makeItem(testkit::itemOf(kNote, 3));
    openTextForm(7);
    ASSERT_TRUE(isTextFormOpen());
    // Committing field 0 of an empty slot changes nothing.
    s_textForm.slot = 9;
    commitTextFormField("nothing here");
    EXPECT_EQ(s_textForm.field, 0);
    EXPECT_STREQ(s_textForm.first, "");
    s_textForm.slot = 7;
    // The chat line's Enter goes to the form while it is open.
    EXPECT_EQ(panelTakesChatLine("To the keeper"), 1);
    EXPECT_EQ(s_textForm.field, 1);
    EXPECT_STREQ(s_textForm.first, "To the keeper");
    EXPECT_EQ(panelTakesChatLine("abcd"), 1);
    EXPECT_STREQ(s_textForm.second, "abcd");
    EXPECT_EQ(s_textForm.field, 0);
    EXPECT_EQ(submitTextForm(), 0) << "four bytes are not enough";
    EXPECT_STREQ(s_messageBox.m_text, "too short");
    s_messageBox.close();
    selectTextFormField(1);
    commitTextFormField("The lamps are lit tonight.");
    ASSERT_EQ(submitTextForm(), 1);
    Bytes body(134, 0);
    writeU16LE(body.data() + 4, 7);
    std::memcpy(body.data() + 6, "To the keeper", 13);
    std::memcpy(body.data() + 32, "The lamps are lit tonight.", 26);
    const Bytes sent = lastSent(0x10bc);
    ASSERT_EQ(sent.size(), 140u);
    EXPECT_EQ(Bytes(sent.begin() + 6, sent.end()), body) << "no actor: position 0, 0";
    EXPECT_TRUE(isTextFormOpen()) << "it waits for the server";
    // The server's unit event 43 takes one item from the slot and closes the form.
    nettest::deliverFrame(testkit::makeUnitEvent(43, {7}));
    EXPECT_FALSE(isTextFormOpen());
    EXPECT_EQ(s_hero.getItem(7, 0, 0)->count(), 2);
    EXPECT_EQ(panelTakesChatLine("later"), 0) << "closed: the chat line is the chat's again";
}

// ---- Panel 41: the duel ranking ----

class DuelRankingPanel : public GuildLists {
protected:
    void writeFile(const int32_t counts[3]) {
        const std::vector<testkit::DuelRowSpec> rows[3] = {
            {{"Aldo", 1, 1200, {3, 1, 0, 9}}, {std::string(18, 'q'), 2, -5, {}}}, {{"Maren", 3, 40, {}}}, {}};
        const Bytes file = testkit::duelRankingFile(counts, rows);
        ASSERT_TRUE(plat::writeFileAtomically(dir.path() + "/data/duelRanking.dat", file.data(), file.size()));
    }
};

TEST_F(DuelRankingPanel, TheFileIsReadWholeAndCountsOutsideTheTabGiveAnEmptyTab) {
    const int32_t counts[3] = {2, 101, -1};
    const std::vector<testkit::DuelRowSpec> rows[3] = {{{"Aldo", 1, 1200, {3, 1, 0, 9}}, {std::string(18, 'q'), 2, -5, {}}},
                                                       {{"Maren", 3, 40, {}}},
                                                       {}};
    Bytes file = testkit::duelRankingFile(counts, rows);
    writeU16LE(file.data() + 12 + 28 + 12, 3);  // tab 2's seventh stamp word, just before the spare bytes
    file[54] = 0xa1;
    file[55] = 0xb2;
    DuelRankingData data;
    ASSERT_TRUE(readDuelRankingFile(file.data(), file.size(), data));
    EXPECT_EQ(data.counts[0], 2);
    EXPECT_EQ(data.counts[1], 0);
    EXPECT_EQ(data.counts[2], 0);
    EXPECT_EQ(data.stamps[2][0], 2026);
    EXPECT_EQ(data.stamps[2][5], 2);
    EXPECT_EQ(data.stamps[2][6], 3);
    EXPECT_EQ(data.spare[0], 0xa1) << "the spare bytes follow the third stamp";
    EXPECT_EQ(data.spare[1], 0xb2);
    s_duelRanking = data;
    const DuelRankingRow a = duelRankingRow(0, 0), q = duelRankingRow(0, 1);
    EXPECT_STREQ(a.name, "Aldo");
    EXPECT_EQ(a.job, 1);
    EXPECT_EQ(a.score, 1200);
    EXPECT_EQ(a.values[0], 3);
    EXPECT_EQ(a.values[3], 9);
    EXPECT_EQ(std::string(q.name), std::string(18, 'q')) << "an 18-byte name is kept whole and terminated";
    EXPECT_EQ(q.score, -5);
    EXPECT_EQ(duelRankingRow(1, 0).score, 40) << "the rows stay; only the count is refused";
    // One byte short: refused, nothing kept.
    EXPECT_FALSE(readDuelRankingFile(file.data(), file.size() - 1, data));
    EXPECT_EQ(data.counts[0], 0);
}

TEST_F(DuelRankingPanel, TheUnitEventOpensTabZeroEmptyAsksForItAndOpeningAgainCloses) {
    const int32_t counts[3] = {2, 1, 0};
    writeFile(counts);
    std::snprintf(s_duelTimer.name, sizeof s_duelTimer.name, "Spring Cup");
    nettest::deliverFrame(testkit::makeUnitEvent(197, {}));
    ASSERT_TRUE(isDuelRankingOpen());
    const DuelRanking& d = s_duelRankingWindow;
    EXPECT_STREQ(d.title, "Duel ranking");
    EXPECT_EQ(d.tab, 0);
    EXPECT_EQ(d.x0, 260);
    EXPECT_EQ(d.y1, 464);
    EXPECT_EQ(s_duelRanking.counts[0], 0) << "the shown tab waits for the server";
    EXPECT_EQ(s_duelRanking.counts[1], 1) << "the others as the file kept them";
    EXPECT_EQ(lastCommand(), (Words{55, 0}));
    EXPECT_EQ(s_panelTabGroup.m_uCount, 3);
    ButtonRect r0{}, r1{};
    ASSERT_EQ(s_panelTabGroup.GetButtonRect(0, &r0), 1);
    ASSERT_EQ(s_panelTabGroup.GetButtonRect(1, &r1), 1);
    EXPECT_GT(r1.left, r0.left);
    // Tab 2: titled with the duel's name, emptied, asked for.
    game.clearReceived();
    EXPECT_EQ(selectDuelRankingTab(2), 1);
    EXPECT_STREQ(d.title, "Event Spring Cup");
    EXPECT_EQ(lastCommand(), (Words{55, 2}));
    EXPECT_EQ(selectDuelRankingTab(2), 0) << "the shown tab is not asked for again";
    // A second 197 closes it.
    nettest::deliverFrame(testkit::makeUnitEvent(197, {}));
    EXPECT_FALSE(isDuelRankingOpen());
    EXPECT_EQ(d.open, 0);
}

// The column headers stand in the small text object start-up hands the panels.
TEST_F(DuelRankingPanel, ColumnHeadersAreInTheSecondTextObject) {
    const int32_t counts[3] = {2, 1, 0};
    writeFile(counts);
    s_texts[1928] = const_cast<char*>("RankHead");
    s_texts[258] = const_cast<char*>("NameHead");
    cTEXT main, second;
    main.SetFont(0, 1);
    second.SetFont(2, 1);
    second.m_iShadowX = second.m_iShadowY = 1;
    setUpPanelTexts(&main, &second);
    testkit::UiSurface surface(800, 600);
    paneltest::DrawnTexts drawn;
    nettest::deliverFrame(testkit::makeUnitEvent(197, {}));
    ASSERT_TRUE(isDuelRankingOpen());
    drawDuelRanking();
    EXPECT_EQ(drawn.height("RankHead"), 11);
    EXPECT_EQ(drawn.height("NameHead"), 11);
    setUpPanelTexts(nullptr, nullptr);
}

// A file one byte short is no file: the rows the last whole file gave stay, and no tabs show.
TEST_F(DuelRankingPanel, WithoutTheFileOnlyTheRequestGoesOutAndNoTabsAreShown) {
    const std::string path = dir.path() + "/data/duelRanking.dat";
    for (const bool present : {false, true}) {
        SCOPED_TRACE(present ? "short file" : "no file");
        s_duelRanking.counts[1] = 7;
        if (present) {
            const int32_t counts[3] = {2, 1, 0};
            const std::vector<testkit::DuelRowSpec> rows[3] = {{{"Aldo", 1, 1200, {}}}, {{"Maren", 3, 40, {}}}, {}};
            const Bytes file = testkit::duelRankingFile(counts, rows);
            ASSERT_EQ(file.size(), static_cast<size_t>(kDuelRankingFileBytes));
            ASSERT_TRUE(plat::writeFileAtomically(path, file.data(), file.size() - 1));
        }
        game.clearReceived();
        s_panelTabGroup.AddButton("left over", 5, 0, 0, 189, 189, 189, 190, kNoFrame, nullptr);
        openDuelRanking(0, "Duel ranking", 400, 10, 380, 450);
        ASSERT_TRUE(isDuelRankingOpen());
        EXPECT_EQ(lastCommand(), (Words{55, 0}));
        EXPECT_EQ(s_panelTabGroup.m_uCount, 0);
        EXPECT_EQ(s_duelRanking.counts[1], 7);
        closeCurrentPanel();
    }
}

}  // namespace
