// The mini-pet tab on loopback: the selection (Shift adds, the last pet stays), the commands
// of 0x10bf byte for byte and the ones refused (moves off the 8 x 2 grid, several pets
// selected), the rename button's default-name rule, feeding (level cap, term passed, option
// 301), the pet update 0x1286 ending a pending raise and rebuilding the tab, and the grid's
// pictures (a kind past the 24 draws nothing).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "client/data/pet_skills.h"
#include "client/data/skill_table.h"
#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/hover_state.h"
#include "client/field/open_panel.h"
#include "client/hero/item_use.h"
#include "client/hero/item_use_steps.h"
#include "client/hero/mini_pet.h"
#include "client/hud/hud_bar.h"
#include "client/net/messages/login_messages.h"
#include "client/panels/inventory_panel.h"
#include "client/panels/mini_pet_tab.h"
#include "client/panels/panel_manager.h"
#include "client/state/config_record.h"
#include "client/state/message_box.h"
#include "client/state/scene_context.h"
#include "engine/core/byte_order.h"
#include "engine/display/input_device.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/button_group.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "testkit/item_use_writers.h"
#include "testkit/mini_pet_writers.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_sprites.h"
#include "testkit/ui_surface.h"
#include "tests/client/hero/hero_net_fixture.h"
#include "tests/client/hero/hero_skill_fixture.h"
#include "tests/client/hero/item_fixtures.h"
#include "tests/client/net/frame_delivery.h"

namespace {

// Sizes given to the solid frames loaded in SetUp. The tests aim clicks and sample pixels by them,
// and kPanelWidth is also the distance the inventory's left edge must move when the tab stands
// beside it.
constexpr int kPanelWidth = 262, kPanelHeight = 480, kButtonWidth = 40, kButtonHeight = 16, kArrow = 10;
// A bit that marks a pixel as coming from a pet picture. SetUp puts the frame number in the low
// bits, so frame 1 paints 0x4001, while the buttons and arrows use 0x0100 to 0x0300 and never
// carry this bit.
constexpr uint16_t kPictureColour = 0x4000;

// Drives the tab through its global state: a test writes pet records straight into the hero,
// builds the tab, runs update frames with a chosen mouse state, then reads the globals, the drawn
// surface or the frames the loopback server received.
class MiniPetTabTest : public herotest::HeroNetTest {
protected:
    // The resets come before any value is set, since resetting the config afterwards would lose
    // the tab's flag. The connection is made last, when the texts, sprites and hooks are in place.
    void SetUp() override {
        HeroNetTest::SetUp();
        surface = std::make_unique<testkit::UiSurface>(800, 600);
        testkit::useCellFontSlots();
        resetClientConfig();
        resetInputDevice();
        resetButtonCapture();
        resetHoverState();
        resetPanelManager();
        resetMiniPetTab();
        initPanelWidgets();
        s_screenWidth = 800;
        s_screenHeight = 600;
        s_layoutOffsetY = 0;
        s_clientConfig.flags |= kConfigMiniPetTab;
        s_clientConfig.translucentPanels = 0;
        // The text table receives this vector's data pointer, so the vector must keep its size
        // from here on. Entries can still be filled later by setMessage, as one test does with
        // 2017; the rest stay null.
        messages.assign(3000, nullptr);
        for (int n : {1736, 1795, 2051}) setMessage(n, "text " + std::to_string(n));
        // The feed question takes three strings and a number. The feeding test finds the points
        // and the food's name in the formatted result.
        setMessage(1737, "feed %s %s %s %d");
        g_textTables[kMessageSlot] = messages.data();
        s_loadTextData.m_counts[kMessageSlot] = static_cast<int>(messages.size());
        // Every frame starts as a single pixel of colour 0, and only those whose size or colour
        // matters here are replaced. Frames 0 to 2 alone get 0x0100, so counting that colour shows
        // whether buttons were drawn.
        std::vector<testkit::SolidFrame> frames(200, testkit::SolidFrame{1, 1, 0});
        frames[7] = {kPanelWidth, kPanelHeight, 0};
        frames[25] = {kPanelWidth, 20, 0};
        for (int f : {0, 1, 2}) frames[f] = {kButtonWidth, kButtonHeight, 0x0100};
        for (int f = 87; f <= 104; ++f) frames[f] = {kArrow, kArrow, 0x0200};
        for (int f : {135, 136, 137, 138, 160, 161}) frames[f] = {kArrow, kArrow, 0x0300};
        ASSERT_TRUE(testkit::loadSolidSprite(s_interfaceSprite, dir.file("interface.sd"), frames));
        std::vector<testkit::SolidFrame> icons(75, testkit::SolidFrame{28, 28, 0});
        for (int f = 0; f < 72; ++f) icons[f] = {28, 28, static_cast<uint16_t>(kPictureColour | f)};
        ASSERT_TRUE(testkit::loadSolidSprite(s_miniPetIconSprite, dir.file("pets.sd"), icons));
        installItemUseServices();
        installMiniPetTab();
        // Places run from 0 to 15, so 16 stands for no active pet.
        s_hero.m_activePet = s_hero.m_activePet2 = 16;
        s_hero.m_bagSize = 30;
        connect();
    }
    // The text table lets go of the strings before they are freed, and the sprites are released
    // while the surface still exists. What is global must be put back here, because the next test
    // runs in the same process.
    void TearDown() override {
        resetMiniPetTab();
        resetPanelManager();
        s_itemUseHooks = ItemUseHooks{};
        s_interfaceSprite.Release();
        s_miniPetIconSprite.Release();
        g_textTables[kMessageSlot] = nullptr;
        s_loadTextData.m_counts[kMessageSlot] = 0;
        for (char* m : owned) std::free(m);
        resetClientConfig();
        resetInputDevice();
        resetButtonCapture();
        HeroNetTest::TearDown();
        surface.reset();
        testkit::resetUiState();
    }
    // Keeps a heap copy of the text, since the table holds bare pointers. The copy is also listed
    // in `owned`, so setting the same number twice still frees both copies. `n` must be below the
    // table's 3000 entries.
    void setMessage(int n, const std::string& text) {
        owned.push_back(strdup(text.c_str()));
        messages[n] = owned.back();
    }
    // A pet in a place; its term runs to 2030 unless given.
    void pet(int place, testkit::MiniPetFields fields) {
        // A zero year means the test gave no term. A test that wants a term already passed has to
        // call withTerm itself, as the feeding test does with year 20.
        if (fields.endYear == 0) fields = withTerm(fields, 30);
        const testkit::Bytes b = testkit::writeMiniPetRecord(fields);
        // The record goes in as raw bytes, with no message and no rebuild, so a test that looks at
        // the tab calls buildMiniPetTab after placing its pets.
        std::memcpy(s_hero.m_miniPets[place], b.data(), b.size());
    }
    static testkit::MiniPetFields withTerm(testkit::MiniPetFields f, int year) {
        f.endYear = year;
        f.endMonth = 1;
        f.endDay = 1;
        return f;
    }
    // One update of the tab with the given mouse state. `pressed` is set only for the frame in
    // which the button goes down, `down` for as long as it is held. The right press is cleared
    // afterwards so that it lasts a single frame. Calling it at 0, 0 with nothing pressed just
    // refreshes the buttons' state.
    void frame(int x, int y, int pressed, int down) {
        s_mousePos = {x, y};
        s_leftPressed = pressed;
        s_leftDown = down;
        updateMiniPetTab();
        s_rightPressed = 0;
    }
    // A press frame followed by a release frame at the same point, so the button group sees a
    // whole click and no press is left held for the next one.
    void click(int x, int y) {
        frame(x, y, 1, 1);
        frame(x, y, 0, 0);
    }
    void clickButton(int id) {
        ButtonRect r{};
        // A failed ASSERT leaves only this helper, not the calling test; the click is then simply
        // not made.
        ASSERT_TRUE(s_itemPanelButtons.GetButtonRect(id, &r)) << id;
        click(r.left + 2, r.top + 2);
    }
    void clickPlace(int place) {
        const MiniPetTabState& t = s_miniPetTab;
        click(t.x + 12 + 31 * (place % 8) + 5, t.y + 8 + 31 * (place / 8) + 5);
    }
    // Waits until the server has received at least `count` frames of this opcode and returns the
    // newest. The count runs over the whole test, so successive commands are awaited with 1, 2, 3.
    // A timeout is recorded as a failure but does not stop the test.
    const testkit::ReceivedFrame* request(uint16_t opcode, int count) {
        EXPECT_TRUE(pumpUntil(server, [&] { return server.countOf(opcode) >= count; })) << std::hex << opcode;
        return server.lastOf(opcode);
    }
    // 0x10bf's code and values.
    static std::vector<uint16_t> command(const testkit::ReceivedFrame* r) {
        std::vector<uint16_t> words;
        // A missing or short frame gives an empty list, which differs from any expected command,
        // instead of a read past the end.
        if (!r || r->plain.size() < 20) return words;
        // Offsets 6, 8, ... 18 give seven little-endian words: the command code first, then its
        // six values.
        for (int at = 6; at < 20; at += 2) words.push_back(readU16LE(r->plain.data() + at));
        return words;
    }

    std::unique_ptr<testkit::UiSurface> surface;
    // `messages` is the table indexed by text number; `owned` lists each allocated copy for
    // TearDown to free.
    std::vector<char*> messages, owned;
    testkit::TempDir dir;
};

TEST_F(MiniPetTabTest, SelectionKeepsTheLastPetAndShiftAddsAnother) {
    pet(0, {.level = 3, .kind = 1, .name = "noname"});
    pet(5, {.level = 4, .kind = 2, .name = "Rex"});
    ASSERT_EQ(buildMiniPetTab(), 1);
    EXPECT_EQ(s_miniPetTab.selectedPet, 0) << "no active pet: the first place";
    struct Step {
        int pet, add;
        int selected, count;
    };
    // Each step starts from the selection the one before it left. Adding the sole pet 0 changes
    // nothing; adding 5 gives two; adding 5 again takes it out and the choice falls back to 0.
    // Selecting 5 without add replaces the selection, adding 0 gives two again, and adding 0 once
    // more leaves only 5.
    for (const Step s : {Step{0, 1, 0, 1}, Step{5, 1, 5, 2}, Step{5, 1, 0, 1}, Step{5, 0, 5, 1}, Step{0, 1, 0, 2},
                         Step{0, 1, 5, 1}}) {
        SCOPED_TRACE(testing::Message() << "select " << s.pet << " add " << s.add);
        selectMiniPet(s.pet, s.add);
        EXPECT_EQ(s_miniPetTab.selectedPet, s.selected);
        EXPECT_EQ(s_miniPetSelection.count, s.count);
        EXPECT_EQ(s_miniPetSelection.hovered, s.selected);
        // The tab keeps the chosen pet both as a place and as a pointer to the hero's record, and
        // the two must change together.
        EXPECT_EQ(s_miniPetTab.selected, s_hero.getMiniPet(s.selected));
    }
    // Only pet 5 is still selected after the last step, so naming it as the second active pet is
    // enough for a match, although the first stays at 16.
    s_hero.m_activePet2 = 5;
    EXPECT_EQ(containsActiveMiniPet(), 1);
    s_hero.m_activePet2 = 16;
    EXPECT_EQ(containsActiveMiniPet(), 0);
}

TEST_F(MiniPetTabTest, TheHerosPetModeOfNoPetNamedIsThatOfTheTabsSelection) {
    pet(0, {.level = 3, .kind = 1, .name = "Plain"});
    pet(4, {.level = 3, .kind = 1, .boost = true, .name = "Boost"});
    pet(9, {.level = 3, .kind = 1, .boost = true, .doubleBoost = true, .name = "Double"});
    ASSERT_EQ(buildMiniPetTab(), 1);
    const struct {
        int select;
        int mode;
    } cases[] = {{4, 1}, {9, 2}, {0, 0}};
    // Neither flag gives mode 0, boost alone 1, and both flags 2. Asking with -1 must agree with
    // asking for the selected place by number.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.select);
        selectMiniPet(c.select, 0);
        EXPECT_EQ(s_hero.getMiniPetMode(-1), c.mode);
        EXPECT_EQ(s_hero.getMiniPetMode(c.select), c.mode);
    }
    // The tab emptied (no selection): no pet, mode 0, whatever pet 9 is.
    resetMiniPetTab();
    // The hero holds a selected place of its own beside the tab's, so it is set to none as well. A
    // pet named by number still answers from its record.
    s_hero.m_selectedMiniPet = -1;
    EXPECT_EQ(s_hero.getMiniPetMode(-1), 0);
    EXPECT_EQ(s_hero.getMiniPetMode(9), 2);
}

TEST_F(MiniPetTabTest, CommandsGoOutAsCode10bfAndMovesStayOnTheGrid) {
    pet(0, {.level = 3, .kind = 1, .name = "noname"});
    pet(15, {.level = 3, .kind = 2, .name = "Tail"});
    buildMiniPetTab();
    frame(0, 0, 0, 0);
    clickButton(kPetButtonSummon);
    EXPECT_EQ(command(request(0x10bf, 1)), (std::vector<uint16_t>{35, 0, 1, 0, 0, 0, 0}));
    // Place 0 is the top left corner, so neither click may send anything. The move to the right
    // must then be the second command, and the count of 3 checked further down would expose an
    // extra one.
    for (int id : {kPetButtonLeft, kPetButtonUp}) clickButton(id);
    clickButton(kPetButtonRight);
    EXPECT_EQ(command(request(0x10bf, 2)), (std::vector<uint16_t>{42, 0, 1, 0, 0, 0, 0}));
    clickButton(kPetButtonDown);
    EXPECT_EQ(command(request(0x10bf, 3)), (std::vector<uint16_t>{42, 0, 3, 0, 0, 0, 0}));

    // Place 15 is column 7 of row 1, the bottom right corner of the grid.
    selectMiniPet(15, 0);
    frame(0, 0, 0, 0);
    for (int id : {kPetButtonRight, kPetButtonDown}) clickButton(id);
    // Nothing can be awaited when no command is expected, so the connection is pumped for a number
    // of rounds to give a wrongly sent one time to arrive.
    pumpRounds(server, 20);
    EXPECT_EQ(server.countOf(0x10bf), 3) << "the last place moves neither right nor down";

    // Adds pet 0 to the selected 15. A left move from place 0 would be refused at the edge anyway,
    // so it is text 2051 that shows the refusal came from the double selection.
    selectMiniPet(0, 1);
    clickButton(kPetButtonLeft);
    EXPECT_STREQ(s_messageBox.m_text, "text 2051");
    pumpRounds(server, 20);
    EXPECT_EQ(server.countOf(0x10bf), 3) << "two pets selected: nothing is sent";
}

TEST_F(MiniPetTabTest, RenameFollowsTheDefaultName) {
    // The mixed case is deliberate test data: this spelling has to count as the default name and
    // leave the button enabled.
    pet(0, {.level = 3, .kind = 1, .name = "NoName"});
    pet(1, {.level = 3, .kind = 1, .name = "Biscuit"});
    buildMiniPetTab();
    frame(0, 0, 0, 0);
    EXPECT_EQ(s_itemPanelButtons.IsEnabled(kPetButtonRename), 1);
    selectMiniPet(1, 0);
    // The button's state is read after an update frame, here and above, because the frame is what
    // brings it in line with the selected pet.
    frame(0, 0, 0, 0);
    EXPECT_EQ(s_itemPanelButtons.IsEnabled(kPetButtonRename), 0);
}

// The item-service button opens for a bag item of kind 249, whatever its item class; an item
// of class 249 without the kind leaves it shut.
TEST_F(MiniPetTabTest, TheItemServiceButtonFollowsAKind249ItemInTheBag) {
    pet(0, {.level = 3, .kind = 1, .name = "Biscuit"});
    itemfix::setOption(itemfix::makeTemplate(30, 43), 0, 249, 0, 0);  // kind 249, a carried class
    itemfix::makeTemplate(31, 249);                                    // class 249, no kind
    s_hero.m_bag[4] = itemfix::makeItem(31);
    buildMiniPetTab();
    frame(0, 0, 0, 0);
    EXPECT_EQ(s_itemPanelButtons.IsEnabled(kPetButtonItemService), 0);
    // The tab is not rebuilt after the second item is put in the bag; one update frame has to be
    // enough to open the button.
    s_hero.m_bag[5] = itemfix::makeItem(30);
    frame(0, 0, 0, 0);
    EXPECT_EQ(s_itemPanelButtons.IsEnabled(kPetButtonItemService), 1);
}

TEST_F(MiniPetTabTest, ATenByteNameEndingInsideACharacterIsCutBeforeIt) {
    // Four two-byte characters, then `A`, then a first byte whose second did not fit: 10 bytes in
    // all. The literal is split before `A` because `A` is a hex digit and would otherwise be read
    // as part of the \xa0 escape. The explicit length fixes the size at the full field.
    pet(0, {.level = 3, .kind = 1, .name = std::string("\x82\xa0\x82\xa0\x82\xa0\x82\xa0" "A\x82", 10)});
    EXPECT_STREQ(s_hero.getMiniPet(0)->getName(), "\x82\xa0\x82\xa0\x82\xa0\x82\xa0" "A");
    // The counterpart: ten single-byte characters fill the field and must all survive, so the last
    // byte is not dropped merely because the name is full.
    pet(1, {.level = 3, .kind = 1, .name = "ABCDEFGHIJ"});
    EXPECT_STREQ(s_hero.getMiniPet(1)->getName(), "ABCDEFGHIJ");
}

TEST_F(MiniPetTabTest, FeedingAsksOnlyForAFitPetAndMultipliesByOption301) {
    ItemTemplate& food = itemfix::makeTemplate(7, 40);
    food.setU16(kTplOptions, 252);
    // A whole-traded item has only a coloured name: the question must still name it.
    std::strcpy(reinterpret_cast<char*>(food.b + kTplName), "Pet Biscuit");
    food.setU32(kTplNoExtendedData, 1);
    s_hero.m_bag[2] = itemfix::makeItem(7, 1);  // 1 x 255 + 0 points
    pet(0, {.level = 3, .kind = 1, .name = "Rex"});
    pet(1, {.level = 100, .kind = 1, .name = "Old"});
    // This term ended in 2020, unlike the 2030 that pet() fills in by default.
    pet(2, withTerm({.level = 3, .kind = 1, .name = "Gone"}, 20));
    buildMiniPetTab();

    selectMiniPet(1, 0);
    feedSelectedMiniPet(2);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().first, "text 1795");
    EXPECT_FALSE(s_messageBox.m_bActive);
    selectMiniPet(2, 0);
    feedSelectedMiniPet(2);
    EXPECT_FALSE(s_messageBox.m_bActive) << "a pet whose term passed is not fed";
    selectMiniPet(0, 0);
    // The bag size is 30, so slot 41 is out of range even though the selected pet 0 could be fed.
    feedSelectedMiniPet(41);
    EXPECT_FALSE(s_messageBox.m_bActive) << "a bag slot past the bag's size";

    feedSelectedMiniPet(2);
    ASSERT_TRUE(s_messageBox.m_bActive);
    // The leading space keeps the match from succeeding on the tail of a longer number such as
    // 1255.
    EXPECT_NE(std::strstr(s_messageBox.m_text, " 255"), nullptr) << s_messageBox.m_text;
    EXPECT_NE(std::strstr(s_messageBox.m_text, "Pet Biscuit"), nullptr) << s_messageBox.m_text;
    EXPECT_EQ(s_messageBox.m_buttonIds[0], kAnswerPetFeed);
    // The question remembers what the answer will need: the pet's place, 0, and the bag slot of
    // the food, 2.
    EXPECT_EQ(s_sceneContext.questionSlot, 0);
    EXPECT_EQ(s_sceneContext.questionExtra[0], 2);
    s_messageBox.close();

    ItemTemplate& charm = itemfix::makeTemplate(8, 40);
    itemfix::setOption(charm, 0, 301, 0, 0);
    // The charm only has to lie in the bag; the food fed is still the one in slot 2. Its 3
    // multiplies the 255 points to 765.
    s_hero.m_bag[3] = itemfix::makeItem(8, 3);
    feedSelectedMiniPet(2);
    EXPECT_NE(std::strstr(s_messageBox.m_text, " 765"), nullptr) << s_messageBox.m_text;
}

TEST_F(MiniPetTabTest, PetUpdateCode3EndsThePendingRaiseAndCode0ShowsTheTab) {
    pet(0, {.level = 3, .kind = 1, .name = "Rex"});
    buildMiniPetTab();
    s_miniPetTab.raisePending = 1;
    // The option is turned off first so the two codes can be told apart: code 3 must leave it off,
    // while code 0 must turn it on again.
    s_clientConfig.flags &= ~kConfigMiniPetTab;
    const testkit::Bytes record = testkit::writeMiniPetRecord(withTerm({.level = 4, .kind = 1, .name = "Rex"}, 30));
    nettest::deliverFrame(testkit::makeMiniPetRecord(record.data(), 0, 3, 0, 16, 16, 0));
    EXPECT_EQ(s_miniPetTab.raisePending, 0);
    // The record in the update replaces the hero's own, raising the level from 3 to 4 even though
    // code 3 does not show the tab.
    EXPECT_EQ(s_hero.getMiniPet(0)->level(), 4);
    EXPECT_EQ(s_clientConfig.flags & kConfigMiniPetTab, 0);
    nettest::deliverFrame(testkit::makeMiniPetRecord(record.data(), 0, 0, 0, 0, 16, 0));
    EXPECT_NE(s_clientConfig.flags & kConfigMiniPetTab, 0);
    EXPECT_EQ(s_hero.m_activePet, 0);
}

TEST_F(MiniPetTabTest, TheGridDrawsNothingForAKindPastTheTable) {
    pet(0, {.level = 3, .kind = 1, .name = "Rex"});
    pet(1, {.level = 3, .kind = 30, .name = "Odd"});
    buildMiniPetTab();
    surface->clear(0);
    drawMiniPetTab();
    const MiniPetTabState& t = s_miniPetTab;
    EXPECT_EQ(surface->at(t.x + 12 + 5, t.y + 8 + 5), kPictureColour | 1) << "the selected pet's own picture";
    // The second cell lies 31 pixels to the right of the first. Only the picture bit is tested, as
    // the panel behind may have any other colour.
    EXPECT_EQ(surface->at(t.x + 12 + 31 + 5, t.y + 8 + 5) & kPictureColour, 0);
}

// The buttons belong to the chosen pet: with none chosen (its place just emptied) the tab
// shows the grid and the hero's lines only.
TEST_F(MiniPetTabTest, WithoutAChosenPetTheButtonsAreNotDrawn) {
    pet(0, {.level = 3, .kind = 1, .name = "Rex"});
    buildMiniPetTab();
    const MiniPetTabState& t = s_miniPetTab;
    const auto buttonPixels = [&] { return surface->count(t.x, t.y, t.x + kPanelWidth, t.y + kPanelHeight, 0x0100); };
    surface->clear(0);
    drawMiniPetTab();
    ASSERT_GT(buttonPixels(), 0) << "a chosen pet shows its buttons";
    // Only the pointer is cleared and the tab is not rebuilt, so this shows that drawing checks
    // the pointer itself.
    s_miniPetTab.selected = nullptr;
    surface->clear(0);
    drawMiniPetTab();
    // The message is evaluated only when the check fails, so the picture is written just for a
    // failing run.
    EXPECT_EQ(buttonPixels(), 0) << surface->savePng("no-pet");
}

}  // namespace

// The tab's buttons are the panels' shared groups: the pet update builds them only beside the
// open inventory (what another open panel keeps is the shared controls table's), and there the
// first pet arriving builds the whole tab.
TEST_F(MiniPetTabTest, TheFirstPetBuildsTheTabBesideTheOpenInventory) {
    // The inventory is opened while the hero has no pet, so the empty button list below is a true
    // starting point and the buttons found later come from the update alone.
    openInventory();
    ASSERT_EQ(isInventoryOpen(), 1);
    ASSERT_EQ(s_panelListButtons.m_uCount, 0) << "no pet, no tab";
    const testkit::Bytes record = testkit::writeMiniPetRecord(withTerm({.level = 2, .kind = 1, .name = "Rex"}, 30));
    nettest::deliverFrame(testkit::makeMiniPetRecord(record.data(), 0, 0, 0, 0, 16, 0));
    EXPECT_EQ(s_panelListButtons.m_uCount, kMiniPetSkillWords);
    EXPECT_EQ(s_itemPanelButtons.IsVisible(kPetButtonSummon), 1);
    EXPECT_EQ(s_miniPetTab.selectedPet, 0);
    closeCurrentPanel();
}

// The tab stands beside the inventory only while its option is on and the hero has a pet: the
// inventory's edge makes room for it exactly when the tab draws.
TEST_F(MiniPetTabTest, TheTabStandsBesideTheInventoryOnlyWithItsOptionAndAPet) {
    openInventory();
    ASSERT_EQ(isInventoryOpen(), 1);
    const struct {
        const char* what;
        bool option, pet;
    } cases[] = {{"option and a pet", true, true}, {"option off", false, true}, {"no pet", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the pet left by the previous case; without this the last case would still have
        // one.
        std::memset(s_hero.m_miniPets, 0, sizeof s_hero.m_miniPets);
        if (c.pet) pet(0, {.level = 3, .kind = 1, .name = "Rex"});
        if (c.option) s_clientConfig.flags |= kConfigMiniPetTab;
        else s_clientConfig.flags &= ~kConfigMiniPetTab;
        buildMiniPetTab();
        const bool shown = c.option && c.pet;
        EXPECT_EQ(isMiniPetTabShown(), shown ? 1 : 0);
        // The inventory's left edge moves out by the tab's 262 pixels when the tab is shown and
        // stays at the panel's own x otherwise.
        EXPECT_EQ(inventoryPanelLeft(), s_inventory.x - (shown ? kPanelWidth : 0));
        surface->clear(0);
        drawMiniPetTab();
        const MiniPetTabState& t = s_miniPetTab;
        EXPECT_EQ(surface->at(t.x + 12 + 5, t.y + 8 + 5) == (kPictureColour | 1), shown);
    }
    closeCurrentPanel();
}

// A raise waits for its answer; the answer lost with the connection is the reset's to forget,
// so the next session's raise goes out.
TEST_F(MiniPetTabTest, AResetForgetsTheRaiseWaitingForItsAnswer) {
    SkillRecord& skill = herotest::defineSkill(40);
    // Packs kind 1 and the stat class into one word of the skill record. The kind is the same as
    // that of the pet placed below.
    writeU32LE(skill.b + 1708, (1u << kPetKindShift) | (static_cast<uint32_t>(kPetClassStat) << kPetClassShift));
    // The pet carries skill 40 in its first skill slot and has points to spend, so list button 0
    // is the one to click for a raise.
    pet(0, {.level = 3, .kind = 1, .unspentPoints = 5, .name = "Rex", .skills = {{40, 0, false}}});
    // Rebuilds the tab before each click, which also gives it a chosen pet again after the reset
    // has cleared it.
    const auto raiseOnce = [&] {
        ASSERT_EQ(buildMiniPetTab(), 1);
        ASSERT_EQ(s_panelListButtons.IsVisible(0), 1);
        ButtonRect r{};
        ASSERT_TRUE(s_panelListButtons.GetButtonRect(0, &r));
        click(r.left + 2, r.top + 2);
    };
    raiseOnce();
    EXPECT_EQ(command(request(0x10bf, 1))[0], kPetCommandRaiseSkill);
    raiseOnce();
    pumpRounds(server, 10);
    EXPECT_EQ(server.countOf(0x10bf), 1) << "the first raise still waits";
    // Makes the selection count 1, so that the 0 expected after the reset shows a real change.
    selectMiniPet(0, 0);
    ASSERT_EQ(s_miniPetSelection.count, 1);

    resetMiniPetTab();
    EXPECT_EQ(s_miniPetSelection.count, 0);
    EXPECT_EQ(s_miniPetTab.selected, nullptr);
    raiseOnce();
    EXPECT_EQ(command(request(0x10bf, 2))[0], kPetCommandRaiseSkill);
    // The skill defined here lives in a global table that the fixture's TearDown does not name, so
    // the test clears it itself.
    resetSkillTable();
}

// The attribute question belongs to the tab: a right press and release on it, with the chosen
// pet's largest attribute, asks it; the same press elsewhere (the bag's item menu, the world)
// asks nothing. Through the panels' frame step, with the inventory open.
TEST_F(MiniPetTabTest, OnlyARightPressOnTheTabAsksTheAttributeQuestion) {
    setMessage(2017, "raise %s of %s?");
    // The first attribute, 5 against 1 and 1, is the sole largest, so there is no tie over which
    // one to ask about.
    pet(0, {.level = 3, .kind = 1, .tallies = {5, 1, 1}, .name = "Rex"});
    installInventoryPanel();
    openInventory();
    ASSERT_EQ(isInventoryOpen(), 1);
    s_joinResult.mapNumber = 1;  // the join's value well above 10
    const MiniPetTabState& t = s_miniPetTab;
    // Two frames, as the question needs both: one with the right button going down, then one with
    // it released and the click reported. It runs updatePanels rather than the fixture's frame(),
    // so that other panels take part in deciding who gets the press.
    const auto rightClick = [](int x, int y) {
        s_mousePos = {x, y};
        s_rightPressed = s_rightDown = 1;
        updatePanels();
        s_rightPressed = s_rightDown = 0;
        s_rightClick = 1;
        updatePanels();
        s_rightClick = 0;
    };
    // The points are worked out from the tab's position, so the table has to come after the
    // inventory is opened. The last one, 200 pixels down, lies below the two grid rows, which end
    // about 70 pixels from the top.
    const struct {
        const char* what;
        int x, y;
        bool asked;
    } cases[] = {{"on the world", 100, 300, false},
                 {"on the bag beside the tab", t.x1 + 20, t.y + 100, false},
                 {"on the tab", t.x + 20, t.y + 200, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        rightClick(c.x, c.y);
        EXPECT_EQ(s_messageBox.m_bActive != 0, c.asked);
        // Closes any question and drops the hover state, so that each case is judged on its own
        // click.
        s_messageBox.close();
        resetHoverState();
    }
    s_joinResult = {};
    closeCurrentPanel();
}
