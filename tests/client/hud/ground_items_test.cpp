// The ground items: the list as the server's ids fill it, the label texts and sprite frames,
// the label layout against earlier labels, what the mouse picks (slot order, hidden items,
// labels or sprites), the Alt key's label modes, and the drop-clean profile read from disk
// and read again when its files change.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/data/item_model.h"
#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/ground_item_hooks.h"
#include "client/field/hover_state.h"
#include "client/field/view_globals.h"
#include "client/hero/hero.h"
#include "client/hud/drop_clean_profiles.h"
#include "client/hud/ground_items.h"
#include "client/state/config_record.h"
#include "client/state/ground_items.h"
#include "client/state/world_input.h"
#include "engine/display/input_device.h"
#include "platform/fs.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_sprites.h"
#include "testkit/ui_surface.h"
#include "tests/client/hero/item_fixtures.h"

namespace {

constexpr uint16_t kArrow = 200, kRelic = 201, kCoinFrame = 20, kArrowFrame = 3;
constexpr uint32_t kSpecialFlag = 0x4000000;

int s_charWidth = 6;

GroundItem item(int16_t id, uint16_t tpl, int x, int y, int amount = 1, uint16_t rarity = 0) {
    GroundItem g;
    g.id = id;
    g.templateIndex = tpl;
    g.x = x;
    g.y = y;
    g.amount = amount;
    g.rarity = rarity;
    return g;
}

class GroundItemsTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetItemTables();
        resetGroundItemList();
        resetHoverState();
        resetHero();
        s_hoveredActor = 0xffff;
        setDropCleanFolder(dir.path() + "/DC");
        s_charWidth = 6;
        setGroundItemTextWidth([](const char* t) { return static_cast<int>(std::strlen(t)) * s_charWidth; });
        std::strcpy(reinterpret_cast<char*>(itemfix::makeTemplate(0, 43).b + kTplName), "Gold");
        itemTemplateTable()[0].setU16(148, kCoinFrame);
        std::strcpy(reinterpret_cast<char*>(itemfix::makeTemplate(kArrow, 43).b + kTplName), "Arrow");
        itemTemplateTable()[kArrow].setU16(148, kArrowFrame);
        std::strcpy(reinterpret_cast<char*>(itemfix::makeTemplate(kRelic, 43).b + kTplName), "Relic");
        itemTemplateTable()[kRelic].setU32(kTplFlags, kSpecialFlag);
        itemTemplateTable()[kRelic].setU16(148, 0xffff);
        texts.assign(1000, nullptr);
        texts[128] = const_cast<char*>("%d gold");
        texts[129] = const_cast<char*>("<c:%s>%s<n> x%d");
        texts[881] = const_cast<char*>("a heap of gold");
        g_textTables[kMessageSlot] = texts.data();
        s_loadTextData.m_counts[kMessageSlot] = 1000;
        s_worldViewRect = {0, 0, 5000, 5000};
        s_clientConfig.flags = 0;
    }
    void TearDown() override {
        g_textTables[kMessageSlot] = nullptr;
        s_loadTextData.m_counts[kMessageSlot] = 0;
        resetDropCleanProfiles();
        setGroundItemTextWidth(nullptr);
        resetGroundItemList();
        resetItemTables();
        s_itemFieldShapeSprite.Release();
    }
    void writeFile(const std::string& rel, const std::string& bytes) { dir.write(rel, bytes); }
    // The item sprites the mouse hits: 10 x 10 frames.
    void loadItemSprites() {
        std::vector<testkit::SolidFrame> frames(25, testkit::SolidFrame{10, 10, 0x7fff});
        ASSERT_TRUE(testkit::loadSolidSprite(s_itemFieldShapeSprite, dir.file("field.sd"), frames));
    }
    // The left button goes down over (x, y) of the world: the pick hovers what is there and
    // the hero's pick-up takes it as the chosen item; then the button is let go.
    static void pressOn(int x, int y) {
        pickGroundItem(x, y, 1);
        s_leftDown = 1;
        s_hero.pickUpGroundItem();
        s_leftDown = 0;
    }
    testkit::TempDir dir;
    std::vector<char*> texts;
};

TEST_F(GroundItemsTest, ServerIdsFillTheirSlotsOnce) {
    GroundItemList& l = s_groundItems;
    const GroundItem g = unpackGroundItem(5u | (uint32_t{kArrow} << 10) | (3u << 24), 70000, 100, 200);
    EXPECT_EQ(g.id, 5);
    EXPECT_EQ(g.templateIndex, kArrow);
    EXPECT_EQ(g.rarity, 3);
    EXPECT_EQ(g.amount, 65535);
    EXPECT_TRUE(l.addItem(g));
    EXPECT_FALSE(l.addItem(item(5, 0, 1, 1)));  // a used slot keeps its item
    EXPECT_EQ(l.slots[5].templateIndex, kArrow);
    EXPECT_EQ(l.liveCount, 1);
    EXPECT_FALSE(l.addItem(item(-1, kArrow, 0, 0)));
    l.setAmount(5, 100000);
    EXPECT_EQ(l.slots[5].amount, 65535);
    l.setAmount(6, 3);  // a free slot stays free
    EXPECT_FALSE(l.slots[6].live());
    testkit::UiSurface surface(64, 64);  // first: the sprites load in its pixel format
    loadItemSprites();
    pressOn(102, 202);
    ASSERT_EQ(l.hovered, 5);
    ASSERT_EQ(l.selected, 5);
    l.removeGroundItem(5);
    EXPECT_EQ(l.liveCount, 0);
    EXPECT_EQ(l.hovered, kNoGroundItem);
    EXPECT_EQ(l.selected, kNoGroundItem);
    l.removeGroundItem(5);  // free already: nothing more
    EXPECT_EQ(l.liveCount, 0);
    l.removeGroundItem(0xfffe);
}

TEST_F(GroundItemsTest, LabelTextsByKindAmountAndRarity) {
    const struct {
        GroundItem g;
        const char* text;
    } cases[] = {
        {item(0, 0, 0, 0, 5), "5 gold"},
        {item(0, 0, 0, 0, 65534), "65534 gold"},
        {item(0, 0, 0, 0, 65535), "a heap of gold"},
        {item(0, kArrow, 0, 0, 1, 0), "<c:WHITE>Arrow<n>"},
        {item(0, kArrow, 0, 0, 1, 1), "<c:BTBLUE>Arrow<n>"},
        {item(0, kArrow, 0, 0, 1, 2), "<c:GOLDYELLOW>Arrow<n>"},
        {item(0, kArrow, 0, 0, 1, 3), "<c:PURPLE>Arrow<n>"},
        {item(0, kArrow, 0, 0, 1, 4), "<c:LTPURPLE>Arrow<n>"},
        {item(0, kArrow, 0, 0, 1, 5), "<c:LTPINK>Arrow<n>"},
        {item(0, kArrow, 0, 0, 2, 1), "<c:BTBLUE>Arrow<n> x2"},
        {item(0, kRelic, 0, 0, 7, 2), "<c:CTBLUE>Relic<n>"},
    };
    for (const auto& c : cases) EXPECT_STREQ(groundItemLabelText(c.g), c.text) << c.text;
}

TEST_F(GroundItemsTest, MoneyFrameGrowsWithTheAmount) {
    const struct {
        int amount, frame;
    } cases[] = {{9, 0}, {10, 1}, {99, 1}, {100, 2}, {999, 2}, {1000, 3}, {65535, 3}};
    for (const auto& c : cases) EXPECT_EQ(groundItemFrame(item(0, 0, 0, 0, c.amount)), kCoinFrame + c.frame) << c.amount;
    EXPECT_EQ(groundItemFrame(item(0, kArrow, 0, 0, 1000)), kArrowFrame);
    EXPECT_EQ(groundItemFrame(item(0, kRelic, 0, 0)), 0xffff);
}

TEST_F(GroundItemsTest, LabelsSitOnRowsAndStepAsideFromEarlierOnes) {
    // "<c:WHITE>Arrow<n>" is 17 bytes: 17 x charWidth + 10 wide.
    GroundItem a = item(0, kArrow, 400, 300), b = item(1, kArrow, 400, 300);
    layoutGroundItemLabel(a, nullptr, 0);
    const int w = 17 * 6 + 10;
    EXPECT_EQ(a.label[0], 400 - w / 2);
    EXPECT_EQ(a.label[2], 400 - w / 2 + w);
    EXPECT_EQ(a.label[1], (300 / 19) * 19 - 9);
    EXPECT_EQ(a.label[3], a.label[1] + 17);
    // Wide labels on one spot: a row up (the first of the equal up and down candidates).
    const GroundItem* before[] = {&a};
    layoutGroundItemLabel(b, before, 1);
    EXPECT_EQ(b.label[1], a.label[1] - 19);
    EXPECT_EQ(b.label[0], a.label[0]);
    // Narrow labels: side by side is nearer than a row away (dx 22 against 2 x 19).
    s_charWidth = 0;
    GroundItem c = item(2, kArrow, 400, 300), d = item(3, kArrow, 400, 300);
    layoutGroundItemLabel(c, nullptr, 0);
    const GroundItem* first[] = {&c};
    layoutGroundItemLabel(d, first, 1);
    EXPECT_EQ(d.label[1], c.label[1]);
    EXPECT_EQ(d.label[2], c.label[0] - 2);
    // A third on the spot of two stacked ones goes past both.
    s_charWidth = 6;
    GroundItem e = item(4, kArrow, 400, 300);
    const GroundItem* two[] = {&a, &b};
    layoutGroundItemLabel(e, two, 2);
    for (const GroundItem* o : two)
        EXPECT_FALSE(e.label[0] < o->label[2] && o->label[0] < e.label[2] && e.label[1] < o->label[3] &&
                     o->label[1] < e.label[3]);
    EXPECT_EQ(e.label[1], a.label[1] + 19);  // down: one row, nearer than two rows up
}

TEST_F(GroundItemsTest, PickTakesTheFirstShownItemInSlotOrder) {
    testkit::UiSurface surface(64, 64);
    loadItemSprites();
    GroundItemList& l = s_groundItems;
    l.addItem(item(7, kArrow, 100, 100));
    l.addItem(item(3, 0, 100, 100, 50));
    l.addItem(item(9, kArrow, 400, 100));
    const struct {
        const char* what;
        int x, y, search;
        uint8_t hideArrows, hideGold;
        uint16_t hovered;
    } cases[] = {
        {"slot order: money in slot 3 first", 102, 102, 1, 0, 0, 3},
        {"hidden money: the arrow under it", 102, 102, 1, 0, 1, 7},
        {"both hidden: nothing", 102, 102, 1, 1, 1, kNoGroundItem},
        {"without the search flag nothing", 102, 102, 0, 0, 0, kNoGroundItem},
        {"empty ground", 250, 250, 1, 0, 0, kNoGroundItem},
    };
    for (const auto& c : cases) {
        l.hideTable[kArrow] = c.hideArrows;
        l.hideTable[0] = c.hideGold;
        EXPECT_EQ(pickGroundItem(c.x, c.y, c.search), c.hovered != kNoGroundItem) << c.what;
        EXPECT_EQ(l.hovered, c.hovered) << c.what;
        EXPECT_EQ(s_hoveredGroundItem, c.hovered) << c.what;
    }
    // The filter switched off shows hidden items again.
    l.hideTable[0] = l.hideTable[kArrow] = 1;
    l.filterOn = 0;
    EXPECT_TRUE(pickGroundItem(102, 102, 1));
    EXPECT_EQ(l.hovered, 3);
    l.filterOn = 1;
    l.hideTable[0] = l.hideTable[kArrow] = 0;
    // Another part holding the mouse: nothing.
    s_hoverOwner = kHoverHudBar;
    EXPECT_FALSE(pickGroundItem(102, 102, 1));
    s_hoverOwner = kHoverNone;
    // A map object the last frame hovered does not hide the items: the world's click step,
    // the pick's one caller, lets go of the object first, and the item takes the hover.
    {
        cACTOR& hero = s_actors[1];
        hero.m_wId = 1;
        hero.m_iHP = hero.m_iMaxHP = 100;
        hero.setPosition(300, 300);
        s_pPlayerActor = &hero;
        s_actorManager.m_inputBox[2] = s_actorManager.m_inputBox[3] = 5000;
        installGroundItemHooks();
        s_hoveredMapObject = 4;
        s_worldMouseX = s_worldMouseY = 102;
        s_actorManager.handleWorldClicks();
        EXPECT_EQ(l.hovered, 3);
        EXPECT_EQ(s_hoveredGroundItem, 3);
        EXPECT_EQ(s_hoveredMapObject, 0xffff);
        s_pPlayerActor = nullptr;
        s_groundItemHooks = {};
        resetActorManager();
        resetActorTable();
        s_worldMouseX = s_worldMouseY = 0;
    }
    // An item chosen by a press answers at once wherever the mouse is; taken off the ground,
    // the choice goes with it and the empty ground answers nothing.
    pressOn(402, 102);
    ASSERT_EQ(l.selected, 9);
    EXPECT_TRUE(pickGroundItem(250, 250, 1));
    l.removeGroundItem(9);
    EXPECT_EQ(l.selected, kNoGroundItem);
    EXPECT_FALSE(pickGroundItem(250, 250, 1));
    EXPECT_EQ(l.hovered, kNoGroundItem);
    // With labels shown the label rectangle is what the mouse hits.
    s_clientConfig.flags = 0x2000;
    updateGroundItemLabels();
    const GroundItem& gold = l.slots[3];
    EXPECT_TRUE(pickGroundItem(gold.label[0] + 1, gold.label[1] + 1, 1));
    EXPECT_EQ(l.hovered, 3);
    s_itemFieldShapeSprite.Release();
}

TEST_F(GroundItemsTest, NearestShownItemAnyDistance) {
    GroundItemList& l = s_groundItems;
    EXPECT_EQ(l.nearestGroundItem(0, 0), kNoGroundItem);
    l.addItem(item(1, kArrow, 100, 0));
    l.addItem(item(2, kArrow, 0, 60));   // 2 dy counts: 120 away
    l.addItem(item(3, kArrow, 100, 0));  // equal to 1: the first wins
    l.addItem(item(4, 0, 40000, 0));     // beyond the guard
    EXPECT_EQ(l.nearestGroundItem(0, 0), 1);
    l.hideTable[kArrow] = 1;
    EXPECT_EQ(l.nearestGroundItem(0, 0), 4);
}

TEST_F(GroundItemsTest, AltHoldKeepsOrDropsTheLabels) {
    const struct {
        int held, toggle;
    } cases[] = {{1, 0}, {191, 0}, {192, 2}, {500, 2}};
    for (const auto& c : cases) {
        s_groundItems.labelsToggle = 0;
        for (int i = 0; i < c.held; ++i) updateGroundItemLabelKey(1);
        EXPECT_EQ(s_groundItems.labelsToggle, 1);
        EXPECT_TRUE(groundItemLabelsShown());
        updateGroundItemLabelKey(0);
        EXPECT_EQ(s_groundItems.labelsToggle, c.toggle) << c.held;
    }
    // Kept on: a short press turns them off again; the option bit shows them regardless.
    updateGroundItemLabelKey(1);
    updateGroundItemLabelKey(0);
    EXPECT_EQ(s_groundItems.labelsToggle, 0);
    EXPECT_FALSE(groundItemLabelsShown());
    s_clientConfig.flags = 0x2000;
    EXPECT_TRUE(groundItemLabelsShown());
}

TEST_F(GroundItemsTest, ProfileFilesHideTemplatesAndAreReadAgainWhenChanged) {
    GroundItemList& l = s_groundItems;
    loadDropCleanProfile();  // nothing on disk
    EXPECT_STREQ(l.profileName, "Default");
    EXPECT_EQ(l.hideTable[kArrow], 0);

    std::string table(kArrow + 1, '\0');
    table[kArrow] = 1;
    writeFile("DC/Hunt/DC.dat", table);
    writeFile("DC/active.txt", "Hunt\r\nignored");
    loadDropCleanProfile();
    EXPECT_STREQ(l.profileName, "Hunt");
    EXPECT_EQ(l.hideTable[kArrow], 1);
    EXPECT_EQ(l.hideTable[kArrow + 1], 0);  // a short file leaves the rest shown

    // A name that would leave the folder is not used.
    writeFile("DC/active.txt", "..\\..\\etc");
    loadDropCleanProfile();
    EXPECT_STREQ(l.profileName, "Default");
    EXPECT_EQ(l.hideTable[kArrow], 0);

    // The re-check runs every 65 ticks and reloads on a changed write time.
    writeFile("DC/active.txt", "Hunt");
    loadDropCleanProfile();
    l.recheckCounter = 0;
    std::string more = table;
    more[kArrow] = 0;
    more[0] = 1;
    writeFile("DC/Hunt/DC.dat", more);
    l.profileFileTime = 1;  // as if the file had been read before the save
    for (int i = 0; i < 64; ++i) recheckDropCleanProfile();
    EXPECT_EQ(l.hideTable[0], 0);
    recheckDropCleanProfile();
    EXPECT_EQ(l.hideTable[0], 1);
    EXPECT_EQ(l.hideTable[kArrow], 0);

    // "active.txt" deleted while "DC.dat" is unchanged: nothing is read again; the next
    // save of "DC.dat" reloads it under the "Default" name.
    plat::removeFile(dir.path() + "/DC/active.txt");
    for (int i = 0; i < 65; ++i) recheckDropCleanProfile();
    EXPECT_STREQ(l.profileName, "Hunt");
    l.profileFileTime = 1;
    for (int i = 0; i < 65; ++i) recheckDropCleanProfile();
    EXPECT_STREQ(l.profileName, "Default");
}

TEST_F(GroundItemsTest, AProfileNameTooLongForAFolderReadsDefault) {
    std::string name(126, 'a');
    name += "\x82\xa0";  // a double-byte character across the 127-byte limit
    name += "tail";
    writeFile("DC/active.txt", name);
    writeFile("DC/Default/DC.dat", std::string(kArrow + 1, '\1'));
    loadDropCleanProfile();
    EXPECT_STREQ(s_groundItems.profileName, "Default");
    EXPECT_EQ(s_groundItems.hideTable[kArrow], 1);
}

}  // namespace
