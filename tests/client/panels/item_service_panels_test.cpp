// The item-service panels: panel 31 from the server's choice block, the piece combiner's sets,
// the marked-item list, the option remover and editor, the select list of every kind, the
// upgrade shop's cells and the fusion checks, each opened by its message, event or caller and
// confirmed; every request is read byte for byte by a game server on loopback.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/app/scene_answers.h"
#include "client/data/item_model.h"
#include "client/data/item_names.h"
#include "client/data/item_pieces.h"
#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/hover_state.h"
#include "client/field/open_panel.h"
#include "client/hero/hero.h"
#include "client/hero/item_use.h"
#include "client/hero/net_links.h"
#include "client/field/combat_services_install.h"
#include "client/hero/quick_slots.h"
#include "client/hud/costume_bag.h"
#include "client/hud/minimap.h"
#include "client/hud/system_log.h"
#include "client/hud/tracked_quests.h"
#include "client/panels/inventory_items.h"
#include "client/net/messages/item_messages.h"
#include "client/panels/inventory_panel.h"
#include "client/panels/item_choice_list_widgets.h"
#include "client/panels/item_icon.h"
#include "client/panels/item_service_panels.h"
#include "client/panels/panel_manager.h"
#include "client/panels/select_list.h"
#include "client/panels/target_mode.h"
#include "client/state/config_record.h"
#include "client/state/message_box.h"
#include "engine/core/byte_order.h"
#include "engine/display/input_device.h"
#include "engine/render/primitives.h"
#include "engine/sprite/image_set.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/tooltip.h"
#include "engine/ui/scroll_bar.h"
#include "engine/ui/text.h"
#include "platform/clock.h"
#include "platform/font.h"
#include "testkit/item_service_writers.h"
#include "testkit/item_use_writers.h"
#include "testkit/item_writers.h"
#include "testkit/picture_writers.h"
#include "testkit/rle_builder.h"
#include "testkit/temp_dir.h"
#include "testkit/test_server_item_services.h"
#include "testkit/ui_sprites.h"
#include "testkit/ui_surface.h"
#include "testkit/unit_event_writers.h"
#include "tests/client/net/frame_delivery.h"
#include "tests/client/net/net_fixture.h"

namespace {

using testkit::Frame;
using Words = std::vector<uint16_t>;

// Template indices for the roles the panels tell apart. SetUp gives each its class and kind, and
// its name is "Thing" with the number, so a name in a message shows which template it came from.
constexpr uint16_t kPotion = 300, kSword = 301, kRemover = 302, kPiece = 303, kCharm = 304, kGem = 305, kOre = 306,
                   kBlade = 307, kBladePlus = 308, kSealed = 309, kTimedSword = 310, kOptionTool = 311;
constexpr uint16_t kNone = 0xFFFF;
// Size of the main bag, and so also the number of the first extra bag slot: kBag + 2 is the third
// extra slot.
constexpr int kBag = 42;

// Brings up the client's panels with a game server on loopback. A test opens a panel with a
// delivered frame or a direct call, answers it, and reads the request back from the server's
// record. Panels, hero, tables and text are globals, so both ends of a test reset them.
class ItemServices : public nettest::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        resetClientConfig();
        setScreenLayout(false);
        resetHero();
        resetItemTables();
        resetQuickSlotViews();
        resetHoverState();
        resetInventoryItems();
        resetInputDevice();
        resetPanelState();
        s_messageBox.close();
        testkit::useCellFontSlots();
        logText.SetFont(0, 1);
        resetSystemLog();
        setUpSystemLog(0, &logText);
        // Texts not listed below stay null. A test that needs another one, such as 1158 or 2103,
        // sets it itself, and the next SetUp clears it again.
        std::memset(s_texts, 0, sizeof s_texts);
        const std::pair<int, const char*> texts[] = {
            {58, "OK"}, {42, "Close"}, {677, "Cancel"}, {1223, "Remove"}, {1224, "%s: %s (Lv %d)"},
            {1225, "Remove %s: %s? Lv %d"}, {1228, "no sets"}, {1229, "Combine"}, {1230, "Make %s for %s?"},
            {1231, "nothing marked"}, {1232, "Pay %s?"}, {1240, "Unmark"}, {1321, "two items"},
            {1322, "same class"}, {1323, "worn class"}, {1324, "no options"}, {1325, "cannot fuse"},
            {1326, "Fuse %s and %s?"}, {123, "bag full"}, {2012, "Choose"}, {2013, "Pick one item"},
            {2014, "item gone"}, {2016, "not equipment"}, {2120, "Use it?"}, {2144, "Copy"}, {2145, "Take out"},
            {2146, "copy %s: %s -> %d"}, {2147, "Copy %s: %s? %d"}, {2148, "out %s: %s -> %d"},
            {2149, "Take out %s: %s? %d"}, {2087, "Upgrade"},
        };
        for (const auto& [n, t] : texts) s_texts[n] = const_cast<char*>(t);
        g_textTables[kMessageSlot] = s_texts;
        s_loadTextData.m_counts[kMessageSlot] = kTexts;
        // The frames the panels measure their windows and cells by.
        std::vector<testkit::SolidFrame> one(143, testkit::SolidFrame{1, 1, 0});
        // Frames 0 and 1 give the buttons their size, 7 the window and 71 an item cell. Hit tests
        // and layouts are measured from these, so a size changed here moves the places the tests
        // press.
        one[0] = one[1] = {52, 20, 0x0210};
        one[7] = {272, 480, 0x0C63};
        one[14] = one[18] = one[25] = {272, 20, 0x1084};
        one[71] = {34, 34, 0x2000};
        std::vector<testkit::SolidFrame> two(93, testkit::SolidFrame{1, 1, 0});
        two[66] = {272, 40, 0x1084};
        // The 18-pixel height of this frame is where the select list's rows begin; the tests add
        // it to reach a row.
        two[72] = {8, 18, 0x6318};
        two[92] = {110, 120, 0x0421};
        ASSERT_TRUE(testkit::loadSolidSprite(s_interfaceSprite, dir.file("i1.sd"), one));
        ASSERT_TRUE(testkit::loadSolidSprite(s_interface2Sprite, dir.file("i2.sd"), two));
        registerPacketHandlers();
        installWorldNetServices();
        installCombatServices();
        installItemServicePanels();
        resetItemServicePanels();
        putTemplate(kPotion, {.itemClass = 43, .maxStack = 50});
        putTemplate(kSword, {.itemClass = 20, .fixedOption = 1});
        putTemplate(kRemover, {.itemClass = 43, .kind = 213});
        putTemplate(kOptionTool, {.itemClass = 43, .kind = 40});
        putTemplate(kPiece, {.itemClass = 43, .kind = 211});
        putTemplate(kCharm, {.itemClass = 43});
        putTemplate(kGem, {.itemClass = 50});
        putTemplate(kOre, {.itemClass = 51});
        putTemplate(kBlade, {.itemClass = 20, .fixedOption = 1});
        putTemplate(kBladePlus, {.itemClass = 20, .fixedOption = 1});
        // Like the sword but without extended data. The option remover and the equipment choice
        // are expected to refuse it.
        putTemplate(kSealed, {.itemClass = 20, .noExtendedData = 1, .fixedOption = 1});
        putTemplate(kTimedSword, {.itemClass = 20, .fixedOption = 1});
        // Any nonzero end date will do: it is the single thing that sets this sword apart from
        // kSword, and the equipment choice leaves it out for that.
        itemTemplateTable()[kTimedSword].setU32(kTplEndDate, 1);
        ASSERT_TRUE(connectTo(game));
        // Drops what the connection itself sent, so counts and last frames in a test start from
        // its own requests.
        game.clearReceived();
        s_hero.resetSession(0);
        s_hero.m_job = 0;
        s_hero.m_bagSize = kBag;
    }
    void TearDown() override {
        // The text table points into a fixture array, so it is taken out with its count before the
        // rest is torn down. A reset that looks up a text then finds an empty table.
        g_textTables[kMessageSlot] = nullptr;
        s_loadTextData.m_counts[kMessageSlot] = 0;
        s_messageBox.close();
        resetItemServicePanels();
        resetInventoryItems();
        resetPanelState();
        resetInputDevice();
        resetHero();
        resetItemTables();
        resetQuickSlotViews();
        resetClientConfig();
        resetSystemLog();
        s_interfaceSprite.Release();
        s_interface2Sprite.Release();
        NetTest::TearDown();
    }
    // Puts a template for every job into the table and raises the loaded count when the index lies
    // past it. Without the raised count the item would be taken as one outside the loaded
    // templates. Calling it again replaces the template whole, words set by hand included.
    static void putTemplate(uint16_t index, testkit::TemplateSpec s) {
        s.id = index;
        s.name = "Thing" + std::to_string(index);
        s.jobMask = 0xFFFFFFFF;
        itemTemplateTable()[index] = testkit::itemTemplate(s);
        if (index >= g_itemTemplateCount) g_itemTemplateCount = index + 1;
    }
    // The extra bag's size sits in bits 10 to 15 of the packed flags. The old value is masked out
    // first and the rest kept. slots is not masked, so it must stay below 64.
    static void setExtraBag(uint32_t slots) {
        s_hero.m_packedFlags = (s_hero.m_packedFlags & ~(0x3fu << 10)) | slots << 10;
    }
    // Overwrites the slot through the pointer getItem returns, so the slot has to exist: tests
    // that use slots from kBag on call setExtraBag first. An empty ItemSpec clears the slot.
    static void carry(int slot, const testkit::ItemSpec& s) { *s_hero.getItem(slot, 0, 1) = testkit::makeItem(s); }
    static void carry(int slot, uint16_t tpl, uint8_t count = 1) { carry(slot, testkit::itemOf(tpl, count)); }
    // Makes an option whose one varying part is how much it adds to the required level, so
    // different options can be told apart by the level alone.
    static void putOption(uint16_t index, uint16_t levelAdd) {
        testkit::putOptionRecord({.index = index, .code = 7, .minA = 1, .maxA = 9, .name = "Opt" + std::to_string(index),
                                  .levelAdd = levelAdd});
    }
    // An item with the given options in its first entries, in order, each with the value 3. The
    // flag word 0x2 goes with them; entries not given keep what itemOf put there.
    static testkit::ItemSpec optioned(uint16_t tpl, const std::vector<uint16_t>& options) {
        testkit::ItemSpec s = testkit::itemOf(tpl);
        s.flags = 0x2;
        int i = 0;
        for (uint16_t o : options) s.options[i++] = {o, 3, 0};
        return s;
    }
    // The words after the 6-byte head of the last frame of the opcode the game server read.
    Words bodyWords(uint16_t opcode) {
        // Waits for at least one frame since the last clearReceived and reads the newest. A test
        // that sends the same opcode twice must clear in between, or it reads the earlier request.
        // If nothing arrives the result is empty and the comparison fails.
        pumpUntil(game, [&] { return game.countOf(opcode) >= 1; });
        const testkit::ReceivedFrame* r = game.lastOf(opcode);
        Words w;
        if (!r) return w;
        for (size_t at = 6; at + 1 < r->plain.size(); at += 2) w.push_back(readU16LE(r->plain.data() + at));
        return w;
    }
    // A request that should not come cannot be waited for, so the server is pumped ten rounds and
    // the total counted. The number includes requests from before the call, back to the last
    // clearReceived.
    int requestsAfterPump(uint16_t opcode) {
        pumpRounds(game, 10);
        return game.countOf(opcode);
    }
    static std::string lastSystemLine() {
        const char* t = s_systemLog.m_iCount ? s_systemLog.GetColumn(s_systemLog.m_iCount - 1, 0) : nullptr;
        return t ? t : "";
    }
    // Runs one update with the button going down and then lets go without another update. It suits
    // lists that act on the press; buttons that act on the release need a further update by the
    // test.
    static void pressAt(int x, int y, void (*update)()) {
        s_mousePos = {x, y};
        s_leftPressed = s_leftDown = 1;
        update();
        s_leftPressed = s_leftDown = 0;
    }

    testkit::TempDir dir;
    cTEXT logText;
    testkit::TestServer game;
    // Has to exceed the highest text number used in these tests, since the numbers index the array
    // directly.
    static constexpr int kTexts = 2400;
    static inline char* s_texts[kTexts];
};

// ---- Panel 31: the server's item choice ----

TEST_F(ItemServices, TheChoiceBlockOpensPanel31AndOkSendsCommand34WithTheRow) {
    // The number beside each item decides whether the row is bound: -1 gives a bound row and 5
    // does not, as the checks below read back.
    nettest::deliverFrame(testkit::makeItemChoiceBlock(
        0x0102, {{testkit::itemOf(kSword), -1}, {testkit::itemOf(kPotion, 7), 5}, {testkit::itemOf(kGem), 0}}));
    ASSERT_TRUE(isItemChoiceListOpen());
    EXPECT_EQ(s_itemChoiceList.context, 0x0102);
    ASSERT_EQ(itemChoiceRowCount(), 3);
    EXPECT_EQ(itemChoiceRowItem(1)->count(), 7);
    EXPECT_EQ(isItemChoiceRowBound(0), 1);
    EXPECT_EQ(isItemChoiceRowBound(1), 0);
    // Three rows have the indices 0 to 2, so 3 is the first past the end and must give null, not a
    // stale row.
    EXPECT_EQ(itemChoiceRowItem(3), nullptr);

    EXPECT_EQ(confirmItemChoice(), 0) << "no row chosen: nothing is sent";
    const ItemChoiceList& l = s_itemChoiceList;
    pressAt(l.x + 40, l.y + 4 + 40 + 10, updateItemChoiceList);  // the second row
    EXPECT_EQ(l.selectedRow, 1);
    ASSERT_EQ(confirmItemChoice(), 1);
    // The request is command 34, the block's context, the row's index, 0xFFFF and three zeros. The
    // row is sent, not the item, so the server looks up its own list.
    EXPECT_EQ(bodyWords(0x10bf), (Words{34, 0x0102, 1, 0xFFFF, 0, 0, 0}));
    EXPECT_TRUE(isItemChoiceListOpen()) << "it waits for the server's item";

    // The chosen item arrives in a bag slot: the list closes.
    nettest::deliverFrame(testkit::makeSlotItem(4, testkit::itemOf(kPotion, 7)));
    EXPECT_FALSE(isItemChoiceListOpen());
    EXPECT_EQ(s_hero.getItem(4, 0, 0)->count(), 7);
}

// The list stands beside the bag, and the two are the open panel's place: an item moved from
// one bag cell to another while the list is open is no drop on the world, which would ask to
// discard it, and the world takes no press over the list.
TEST_F(ItemServices, AnItemMovedInTheBagBesideTheChoiceListIsNoDropOnTheWorld) {
    carry(2, kPotion, 5);
    nettest::deliverFrame(testkit::makeItemChoiceBlock(7, {{testkit::itemOf(kGem), 0}}));
    ASSERT_TRUE(isItemChoiceListOpen());
    const ItemRect from = bagCellRect(s_inventory.x, s_inventory.y, 2), to = bagCellRect(s_inventory.x, s_inventory.y, 3);
    // A frame as the panel update list runs it: the list's update, then the item drag.
    const auto frameAt = [](const ItemRect& r, int down) {
        // The pointer goes to the middle of the cell, and held and dragging are set together. The
        // order of the two updates matters: the list sees the mouse before the item drag does.
        s_mousePos = {(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2};
        s_leftDown = s_dragDone = down;
        updateItemChoiceList();
        updateInventoryItems(1);
    };
    // Three frames make the move: hover over the first cell so that its slot is found, hold to
    // start the drag, and let go over the second cell.
    frameAt(from, 0);
    frameAt(from, 1);
    ASSERT_EQ(s_draggedItemSlot, 2);
    frameAt(to, 0);
    EXPECT_EQ(s_draggedItemSlot, kNoItemSlot);
    // An active box would be the question about discarding the item, which is what a drop on the
    // world leads to.
    EXPECT_FALSE(s_messageBox.m_bActive) << s_messageBox.m_text;
    EXPECT_TRUE(isPointInPanel(s_itemChoiceList.x + 20, s_itemChoiceList.y + 20));
    EXPECT_TRUE(isPointInPanel(from.x0, from.y0));
}

TEST_F(ItemServices, ABlockThatClaimsMoreThanAHundredRowsListsAHundred) {
    const std::vector<testkit::ChoiceRowSpec> full(100, {testkit::itemOf(kGem), 0});
    // The frame carries 100 rows each time and only the claimed number changes. 0xFFFF tests the
    // largest the field can say, which must not lead the reader past the rows that are there.
    for (int claimed : {100, 101, 0xFFFF}) {
        nettest::deliverFrame(testkit::makeItemChoiceBlock(9, full, claimed));
        EXPECT_EQ(itemChoiceRowCount(), 100) << claimed;
        EXPECT_EQ(itemChoiceRowItem(100), nullptr);
    }
    // A frame one byte short is refused and opens nothing.
    resetPanelState();
    Frame shorter = testkit::makeItemChoiceBlock(9, full);
    shorter.pop_back();
    // The head's length is set to the new size, so the frame is whole as a frame and it is the
    // block inside that comes up one byte short.
    writeU16LE(shorter.data(), static_cast<uint16_t>(shorter.size()));
    nettest::deliverFrame(shorter);
    EXPECT_FALSE(isItemChoiceListOpen());
}

TEST_F(ItemServices, ABoundRowsTooltipItemCarriesTheBoundBits) {
    ItemInstance item = testkit::makeItem(testkit::itemOf(kSword));
    // Starts with bits 3 to 31 set. The result keeps bits 27 to 31, clears 3 to 26 and gains bits
    // 1 and 2, which makes 0xF8000006.
    item.setFlags(0xFFFFFFF8u);
    EXPECT_EQ(boundTooltipItem(item).flags(), 0xF8000006u);
    ItemInstance sealed = testkit::makeItem(testkit::itemOf(kSealed));
    sealed.setFlags(0x38u);
    EXPECT_EQ(boundTooltipItem(sealed).flags(), 0x38u) << "a template without extended data keeps its word";
}

// ---- Panel 33: piece sets ----

class PieceSets : public ItemServices {
protected:
    void SetUp() override {
        ItemServices::SetUp();
        // Record 1 makes a blade from three pieces; record 2 a gem from two.
        const std::vector<testkit::Bytes> pieces = {
            testkit::pieceRecord({}),
            testkit::pieceRecord({.number = 1, .countWord = 3, .image = testkit::itemOf(kBlade), .prices = {5}}),
            testkit::pieceRecord({.number = 2, .countWord = 2, .image = testkit::itemOf(kGem), .prices = {5}}),
            testkit::pieceRecord({.number = 3, .countWord = 30, .image = testkit::itemOf(kGem), .prices = {5}}),
        };
        // Space first, then the records' bytes, then the index. rebuildIndex reads the copied
        // records, so running it earlier would leave the new numbers unfound. Record 0 is a blank
        // that keeps a record's number equal to its place.
        allocateItemPieceRecords(static_cast<int>(pieces.size()));
        for (size_t i = 0; i < pieces.size(); ++i)
            std::memcpy(g_itemPieceRecords.data() + i * kItemPieceRecordSize, pieces[i].data(), kItemPieceRecordSize);
        g_itemPieceTable.rebuildIndex();
    }
    // A piece item that names its record and its number within that record's set; both are needed
    // to decide which row it joins.
    static testkit::ItemSpec piece(uint16_t record, uint8_t number) { return testkit::pieceItemOf(kPiece, record, number); }
};

TEST_F(PieceSets, APieceNumberCountsOnceAndARepeatOpensALaterRow) {
    carry(0, piece(1, 0));
    carry(1, piece(1, 0));
    carry(2, piece(1, 1));
    carry(3, testkit::markedItemOf(kPiece));  // marked: never a piece
    carry(4, kGem);                            // no piece record
    setExtraBag(4);
    carry(kBag + 2, piece(2, 0));             // the extra bag counts too
    // Row 0 takes numbers 0 and 1 of record 1 from slots 0 and 2. Slot 1 repeats number 0, so it
    // starts row 1 with one piece of three. The piece in the extra bag makes the third row, from
    // record 2.
    ASSERT_EQ(collectPieceSets(), 3);
    const PieceCombiner& c = s_pieceCombiner;
    struct Row {
        int slot, result, present, needed;
    } expected[] = {{0, 1, 2, 3}, {1, 1, 1, 3}, {kBag + 2, 2, 1, 2}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(c.rows[i].slot, expected[i].slot);
        EXPECT_EQ(c.rows[i].result, expected[i].result);
        EXPECT_EQ(c.rows[i].present, expected[i].present);
        EXPECT_EQ(c.rows[i].needed, expected[i].needed);
    }
}

TEST_F(PieceSets, RowsStopAtElevenAndARowRemembersAtMostTwentyFivePieces) {
    // All twelve carry the same number of the same record, so none can share a row. Twelve rows
    // would be needed, and the list stops at eleven.
    for (int slot = 0; slot < 12; ++slot) carry(slot, piece(2, 0));  // twelve sets of one piece
    EXPECT_EQ(collectPieceSets(), kPieceRowsMax);

    // Clears the bag of the first half. The reset takes the bag size with it, so it is set again
    // before items are carried.
    resetHero();
    s_hero.m_bagSize = kBag;
    // Thirty different numbers of a set that needs thirty. The first row records 25 of them, and
    // the five left over are picked up by a second row, not lost.
    for (int n = 0; n < 30; ++n) carry(n, piece(3, static_cast<uint8_t>(n)));
    ASSERT_EQ(collectPieceSets(), 2);
    EXPECT_EQ(s_pieceCombiner.rows[0].present, kPieceNumbersMax);
    EXPECT_EQ(s_pieceCombiner.rows[1].present, 30 - kPieceNumbersMax) << "the pieces it could not record stay free";
}

TEST_F(PieceSets, OnlyAWholeSetAsksAndItsAnswerSends0x10b9) {
    // With an empty bag the opening itself fails: it returns 0, logs text 1228 and leaves the
    // panel shut.
    ASSERT_EQ(openPieceCombiner(5), 0);
    EXPECT_EQ(lastSystemLine(), "no sets");
    EXPECT_FALSE(isPieceCombinerOpen());

    carry(0, piece(1, 0));
    carry(1, piece(1, 1));
    carry(7, piece(2, 0));
    carry(8, piece(2, 1));
    nettest::deliverFrame(testkit::makeUnitEvent(35, {0x0203}));
    ASSERT_TRUE(isPieceCombinerOpen());
    EXPECT_EQ(s_pieceCombiner.context, 0x0203);
    // The answer counts as handled, so it returns 1, although nothing is sent. The check for the
    // request has to look at the server.
    EXPECT_EQ(runSceneAnswer(kPieceCombinerAnswer), 1);
    EXPECT_EQ(requestsAfterPump(0x10b9), 0) << "row 0 holds two of three pieces";

    s_pieceCombiner.selectedRow = 1;
    runSceneAnswer(kPieceCombinerAnswer);
    // The row is named by the bag slot of its first piece, 7, followed by the context the opening
    // brought.
    EXPECT_EQ(bodyWords(0x10b9), (Words{7, 0x0203}));

    // Once combined the row shows it and sends no more.
    markPieceSetCombined(7);
    // The row was found by that same slot 7. A combined row stays in the list, so the answer must
    // look at this mark and not at the number of pieces.
    EXPECT_EQ(s_pieceCombiner.rows[1].combined, 1);
    game.clearReceived();
    runSceneAnswer(kPieceCombinerAnswer);
    EXPECT_EQ(requestsAfterPump(0x10b9), 0);
}

// Global because the observers below capture nothing. It keeps its contents between tests, so it
// is cleared just before the drawing that is to be read.
std::vector<std::pair<std::string, int>> g_rowTexts;  // each drawn text and its left edge, in order

// The set list's names stand at x + 54, two pixels right of the marked list's.
TEST_F(PieceSets, TheSetListsNameBoxesStandAt54) {
    testkit::UiSurface surface(800, 600);
    carry(0, piece(1, 0));
    carry(1, piece(1, 1));
    ASSERT_EQ(openPieceCombiner(1), 1);
    plat::observeDrawnText([](const plat::DrawnText& d) { g_rowTexts.push_back({std::string(d.text, d.length), d.left}); });
    g_rowTexts.clear();
    drawPieceCombiner();
    // The observer is taken off right after the drawing, so no later text is added to the list
    // while it is checked.
    plat::observeDrawnText(nullptr);
    // The first text drawn is the first row's, the name of the blade the set makes; the
    // buttons' captions come after it.
    ASSERT_FALSE(g_rowTexts.empty());
    EXPECT_EQ(g_rowTexts.front().first, "Thing307");
    EXPECT_EQ(g_rowTexts.front().second, s_pieceCombiner.x + 54);
}

// Whatever the frames before left on the stack: the panel's made items are built on nothing
// but what their records say. The bytes 0x22 set the extended and marked bits of a flag word.
__attribute__((noinline)) void leaveOnTheStack(uint8_t byte) {
    // Volatile keeps the compiler from dropping writes that nothing reads, and the noinline above
    // keeps the array in a frame of its own. The next call then builds its locals over the bytes
    // left here.
    volatile uint8_t junk[32768];
    for (size_t i = 0; i < sizeof junk; ++i) junk[i] = byte;
}

// A piece of a set whose member is no exact image makes an item with the member's template and
// no more: the row and question 1230 name that item, not text 1158 of a marked one.
TEST_F(PieceSets, ASetMembersMadeItemIsNamedByItsTemplate) {
    // The name a marked item would get. It is given a text so that a wrong choice shows up as
    // "Marked" instead of as a missing string.
    s_texts[1158] = const_cast<char*>("Marked");
    testkit::SetMemberSpec member{.item = testkit::itemOf(kSword), .name = "Dusk"};
    const testkit::Bytes set = testkit::setRecordWithMembers({.id = 1}, {member});
    allocateItemSetRecords(1);
    std::memcpy(g_itemSetRecords.data(), set.data(), kItemSetRecordSize);
    const std::vector<testkit::Bytes> pieces = {
        testkit::pieceRecord({}),
        testkit::pieceRecord({.number = 1, .countWord = 1, .setLink = 1, .prices = {5}}),  // set 0, member 0
    };
    allocateItemPieceRecords(static_cast<int>(pieces.size()));
    for (size_t i = 0; i < pieces.size(); ++i)
        std::memcpy(g_itemPieceRecords.data() + i * kItemPieceRecordSize, pieces[i].data(), kItemPieceRecordSize);
    g_itemPieceTable.rebuildIndex();
    carry(0, piece(1, 0));
    testkit::UiSurface surface(800, 600);
    ASSERT_EQ(openPieceCombiner(1), 1);
    plat::observeDrawnText([](const plat::DrawnText& d) { g_rowTexts.push_back({std::string(d.text, d.length), d.left}); });
    g_rowTexts.clear();
    // Called directly before the drawing, so that an item built there without being cleared would
    // start with the extended and marked bits set.
    leaveOnTheStack(0x22);
    drawPieceCombiner();
    plat::observeDrawnText(nullptr);
    // The row's text, drawn a coloured piece at a time, up to the buttons' captions.
    std::string row;
    for (const auto& t : g_rowTexts) {
        if (t.first == "Close") break;
        row += t.first;
    }
    // The sword's template name and then one piece of the one needed. The parts come as separate
    // texts, which is why they were joined first.
    EXPECT_EQ(row, "Thing301[1/1]");
    // Button 1 asks with the same name.
    ButtonRect r{};
    ASSERT_TRUE(s_pieceCombiner.buttons.GetButtonRect(1, &r));
    s_mousePos = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    // Three updates work the button: the first sees the mouse over it, the second the press, and
    // the third the release that asks the question.
    updatePieceCombiner();
    s_leftPressed = s_leftDown = 1;
    updatePieceCombiner();
    s_leftPressed = s_leftDown = 0;
    // Asking the question builds the made item a second time, apart from the drawing, so the stack
    // is filled again for it.
    leaveOnTheStack(0x22);
    updatePieceCombiner();
    ASSERT_TRUE(s_messageBox.m_bActive);
    EXPECT_STREQ(s_messageBox.m_text, "Make <c:GOLDYELLOW>Thing301<n> for 0?");
}

// ---- Panel 34: marked items ----

TEST_F(ItemServices, TheMarkedListTakesElevenAndItsAnswerSends0x10b8) {
    // With no marked item in the bag the event opens nothing and logs text 1231.
    nettest::deliverFrame(testkit::makeUnitEvent(34, {9}));
    EXPECT_FALSE(isMarkedItemListOpen());
    EXPECT_EQ(lastSystemLine(), "nothing marked");

    carry(0, kGem);
    // Twelve marked items for eleven rows. Slot 0 holds an unmarked gem, so the rows run from slot
    // 1 to slot 11 and slot 12 is left out.
    for (int slot = 1; slot <= 12; ++slot) carry(slot, testkit::markedItemOf(kGem));
    nettest::deliverFrame(testkit::makeUnitEvent(34, {0x0304}));
    ASSERT_TRUE(isMarkedItemListOpen());
    ASSERT_EQ(s_markedItemList.rowCount, kMarkedRowsMax);
    EXPECT_EQ(s_markedItemList.slots[0], 1);
    EXPECT_EQ(s_markedItemList.slots[10], 11);
    // A row takes the button going down.
    s_mousePos = {s_markedItemList.x + 20, 0};
    while (s_mousePos.y < 1000 && itemRowPanelRowAt(s_markedItemList.x, s_markedItemList.y, 11) != 2) ++s_mousePos.y;
    // The loop above moves down until the panel itself reports row 2. Reaching 1000 means it was
    // not found, and the test stops here instead of pressing beside the list.
    ASSERT_LT(s_mousePos.y, 1000);
    s_leftPressed = s_leftDown = 1;
    updateMarkedItemList();
    s_leftPressed = s_leftDown = 0;
    ASSERT_EQ(s_markedItemList.selectedRow, 2);
    EXPECT_EQ(getSelectedMarkedSlot(), 3);
    runSceneAnswer(kMarkedItemAnswer);
    // Row 2 holds slot 3, because the unmarked gem in slot 0 shifts the rows by one. The request
    // carries the slot and the context.
    EXPECT_EQ(bodyWords(0x10b8), (Words{3, 0x0304}));
}

// ---- Panels 32 and 43: options ----

TEST_F(ItemServices, TheOptionRemoverOpensOnlyForAToolAndAnOptionedItem) {
    putOption(10, 10);
    carry(0, kRemover);
    carry(1, optioned(kSword, {10}));
    carry(2, kSword);                            // no option
    carry(3, optioned(kSealed, {10}));           // no extended data
    carry(4, kOptionTool);                       // a tool of another kind
    struct Case {
        // Slot 5 is empty and stands in once as the tool and once as the target. Only the pair of
        // a real remover and an item with a usable option opens the panel.
        int tool, target;
        bool opens;
    } cases[] = {{0, 1, true}, {0, 2, false}, {0, 3, false}, {4, 1, false}, {5, 1, false}, {0, 5, false}};
    for (const Case& c : cases) {
        resetPanelState();
        // The inventory's markers, a hovered HUD equipment cell among them, are let go as the
        // other item pickers' openings do.
        s_hoveredHudEquipSlot = 4;
        EXPECT_EQ(openOptionRemover(c.tool, c.target), c.opens ? 1 : 0) << c.tool << "," << c.target;
        EXPECT_EQ(isOptionRemoverOpen(), c.opens ? 1 : 0);
        // A refused opening must leave the hovered cell at 4; letting go of it is part of a
        // successful opening alone.
        EXPECT_EQ(s_hoveredHudEquipSlot, c.opens ? kNoItemSlot : 4) << c.tool << "," << c.target;
    }
    s_hoveredHudEquipSlot = kNoItemSlot;
}

// The server opens the option panels while the player may hold an item dragged off the HUD's
// belt: the opening lets go of it and of the inventory's markers, the editor's as the
// remover's, so the release that follows lands nowhere.
TEST_F(ItemServices, TheOptionPanelsOpeningsLetGoOfAHeldItem) {
    putOption(10, 10);
    carry(0, kRemover);
    carry(1, optioned(kSword, {10}));
    carry(2, kOptionTool);
    // Both panels go through the same steps. The frames name bag slots: tool 0 and sword 1 for the
    // remover, tool 2 and sword 1 for the editor, with mode 0 as its last value.
    const struct {
        const char* panel;
        Frame opening;
        int id;
    } openings[] = {
        {"the option remover (unit event 37)", testkit::makeUnitEvent(37, {0, 1}), kPanelOptionRemover},
        {"the option editor (unit event 232)", testkit::makeUnitEvent(232, {2, 1, 0}), kPanelOptionEditor},
    };
    for (const auto& o : openings) {
        SCOPED_TRACE(o.panel);
        resetPanelState();
        resetInventoryItems();
        // A press held on the HUD's first belt cell starts to move its item.
        s_hoveredHudEquipSlot = 0;
        s_leftDown = s_dragDone = 1;
        updateInventoryItems(1);
        // Makes sure that a drag has really begun. Otherwise the check after the opening would
        // pass without anything having been let go.
        ASSERT_NE(s_draggedItemSlot, kNoItemSlot);
        nettest::deliverFrame(o.opening);
        ASSERT_EQ(s_currentPanel, o.id);
        EXPECT_EQ(s_draggedItemSlot, kNoItemSlot) << "the drag outlived the opening";
        EXPECT_EQ(s_hoveredHudEquipSlot, kNoItemSlot);
        // Lets the button go before the next round, so that the next panel starts with a fresh
        // press.
        s_leftDown = s_dragDone = 0;
    }
    resetInventoryItems();
}

TEST_F(ItemServices, EachRemoverRowShowsTheLevelWithoutItsOptionAndTheAnswerSends0x10b7) {
    putOption(10, 10);
    putOption(11, 20);
    putOption(12, 40);
    carry(0, kRemover);
    carry(5, optioned(kSword, {10, 11, 12}));
    nettest::deliverFrame(testkit::makeUnitEvent(37, {0, 5}));
    ASSERT_TRUE(isOptionRemoverOpen());
    const OptionPanelState& s = s_optionRemover;
    ASSERT_EQ(s.optionCount, 3);
    // The options left when the first, second or third is taken out. The expected level is worked
    // out by the ordinary rule on a sword made with just those.
    const std::vector<uint16_t> without[3] = {{11, 12}, {10, 12}, {10, 11}};
    for (int j = 0; j < 3; ++j)
        EXPECT_EQ(s.requiredLevel[j], getItemRequiredLevel(testkit::makeItem(optioned(kSword, without[j])))) << j;
    // The options add 10, 20 and 40, so leaving out the first or the last must give different
    // levels. This rules out rows that all show the same number.
    EXPECT_NE(s.requiredLevel[0], s.requiredLevel[2]);

    s_optionRemover.selectedOption = 2;
    runSceneAnswer(kOptionRemoverAnswer);
    // The words are the chosen option's place, 2, then the tool's slot and the target's slot.
    EXPECT_EQ(bodyWords(0x10b7), (Words{2, 0, 5}));

    // The server's option removal closes the panel.
    nettest::deliverFrame(testkit::makeOptionRemoved(2, 0, 5));
    EXPECT_FALSE(isOptionRemoverOpen());
}

TEST_F(ItemServices, TheOptionEditorsLevelsFollowItsModeAndItsAnswersSend71And72) {
    putOption(10, 10);
    putOption(11, 20);
    putOption(12, 40);
    carry(0, kOptionTool);
    carry(5, optioned(kSword, {10, 11}));
    carry(6, optioned(kSword, {10, 11, 12}));
    // after lists, for each option row, the options the item would have once that row is applied.
    // The expected level is computed from it.
    struct Case {
        int target, mode;
        std::vector<std::vector<uint16_t>> after;
    } cases[] = {
        {5, 0, {{10, 11, 10}, {10, 11, 11}}},   // copied into the free third entry
        {5, 1, {{11}, {10}}},                   // taken out
        {6, 0, {{10, 11, 12}, {10, 11, 12}, {10, 11, 12}}},  // all three used: no change
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.target << " mode " << c.mode);
        resetPanelState();
        nettest::deliverFrame(testkit::makeUnitEvent(232, {0, static_cast<uint32_t>(c.target), static_cast<uint32_t>(c.mode)}));
        ASSERT_TRUE(isOptionEditorOpen());
        for (size_t j = 0; j < c.after.size(); ++j)
            EXPECT_EQ(s_optionEditor.requiredLevel[j], getItemRequiredLevel(testkit::makeItem(optioned(kSword, c.after[j]))))
                << j;
    }
    resetPanelState();
    // The last value is the mode, where 0 copies and 1 takes out. The value 2 is refused and the
    // panel stays shut.
    nettest::deliverFrame(testkit::makeUnitEvent(232, {0, 5, 2}));
    EXPECT_FALSE(isOptionEditorOpen()) << "there is no third mode";

    for (int answer : {kOptionEditorCopyAnswer, kOptionEditorTakeOutAnswer}) {
        nettest::deliverFrame(testkit::makeUnitEvent(232, {0, 5, answer == kOptionEditorCopyAnswer ? 0u : 1u}));
        s_optionEditor.selectedOption = 1;
        game.clearReceived();
        runSceneAnswer(answer);
        // Copying sends command 71 and taking out 72. The words after it are the tool's slot, the
        // target's slot and the chosen option.
        EXPECT_EQ(bodyWords(0x10bf), (Words{static_cast<uint16_t>(answer == kOptionEditorCopyAnswer ? 71 : 72), 0, 5, 1, 0, 0, 0}));
        EXPECT_EQ(s_currentPanel, kPanelNone) << "the answer drops the panel's state";
        EXPECT_EQ(optionEditorSelectedOption(), 1) << "the item result still reads the choice";
    }
}

TEST_F(ItemServices, TheServersTakeOutDoneRemovesTheOptionChosenInTheEditor) {
    for (uint16_t o : {10, 11, 12}) putOption(o, 10);
    carry(0, kOptionTool);
    carry(5, optioned(kSword, {10, 11, 12}));
    nettest::deliverFrame(testkit::makeUnitEvent(232, {0, 5, 1}));
    ASSERT_TRUE(isOptionEditorOpen());
    s_optionEditor.selectedOption = 1;
    runSceneAnswer(kOptionEditorTakeOutAnswer);
    ASSERT_EQ(bodyWords(0x10bf), (Words{72, 0, 5, 1, 0, 0, 0}));
    // The server's answer: the tool spent, the chosen option gone, the later one moved down.
    nettest::deliverFrame(testkit::makeItemServiceResult(137, 0, 5));
    // The result names the two slots but no option, so the client uses the choice kept from the
    // editor. Taking entry 1 out of 10, 11, 12 moves 12 down into its place and leaves the last
    // entry at 0xffff.
    const ItemInstance& item = s_hero.m_bag[5];
    EXPECT_EQ(item.prefix(0), 10);
    EXPECT_EQ(item.prefix(1), 12);
    EXPECT_EQ(item.prefix(2), 0xffff);
    EXPECT_EQ(s_hero.m_bag[0].templateIndex(), kNoItem) << "the one tool used up";
}

// ---- Panel 40: the select list ----

TEST_F(ItemServices, TheServersEquipmentChoiceListsBagEquipmentOnly) {
    // Gives the hero extra slots, so that the blade carried in slot kBag + 1 shows that the extra
    // bag is searched as well.
    setExtraBag(4);
    carry(0, kSword);
    carry(1, kPotion);                          // not worn
    carry(2, kSealed);                          // no extended data
    carry(3, kTimedSword);                      // template word at 320
    testkit::ItemSpec flagged = testkit::itemOf(kSword);
    flagged.flags = 0x80;
    carry(4, flagged);                          // an instance flag from bit 7
    carry(kBag + 1, kBlade);
    nettest::deliverFrame(testkit::makeItemSelection());
    ASSERT_TRUE(isSelectListOpen());
    EXPECT_STREQ(s_selectList.okCaption, "Choose");
    EXPECT_STREQ(s_selectList.title, "Pick one item");
    EXPECT_EQ(s_selectList.kind, 9);
    // Of the six items carried, the plain sword in slot 0 and the blade in slot 43 remain. The
    // others each break one rule, noted beside them.
    ASSERT_EQ(s_selectList.rowCount, 2);
    EXPECT_EQ(s_selectList.rows[0].id, 0);
    EXPECT_EQ(s_selectList.rows[1].id, kBag + 1);
    EXPECT_STREQ(s_selectList.rows[0].caption, "<c:LTORANGE>Thing301<n>");
    EXPECT_EQ(s_panelScrollB.m_iTotal, 2) << "the rows added after opening are in the scroll range";
}

TEST_F(ItemServices, Kind9AsksAndItsAnswerSendsCommand60AndClearsTheQuickSlot) {
    carry(0, kSword);
    nettest::deliverFrame(testkit::makeItemSelection());
    EXPECT_EQ(confirmSelectList(), 0) << "no row chosen";
    pickSelectListRow(0);
    // The row was built while the sword was there. The item is looked up again on OK, so an
    // emptied slot gives text 2014 and no question.
    carry(0, testkit::ItemSpec{});  // gone meanwhile
    EXPECT_EQ(confirmSelectList(), 0);
    EXPECT_EQ(lastSystemLine(), "item gone");
    carry(0, kSword);
    // The row chosen earlier still stands after the refusal, so the same OK works once the item is
    // back.
    ASSERT_EQ(confirmSelectList(), 1);
    EXPECT_FALSE(isSelectListOpen()) << "the question closes the list";
    EXPECT_NE(std::string(s_messageBox.m_text).find("Use it?"), std::string::npos);
    runSceneAnswer(kSelectListEquipAnswer);
    EXPECT_EQ(bodyWords(0x10bf), (Words{60, 0, 0, 0, 0, 0, 0}));
}

TEST_F(ItemServices, OkSendsTheCommandOfEachKind) {
    // The command is 43 plus the kind, so kind 1 sends 44 and kind 8 sends 51. Context 77 and the
    // row's id 12 follow. The row's second value, 2, goes out only with kinds 4 to 7.
    struct Case {
        int kind;
        Words body;
    } cases[] = {
        {1, {44, 77, 12, 0, 0, 0, 0}}, {2, {45, 77, 12, 0, 0, 0, 0}}, {3, {46, 77, 12, 0, 0, 0, 0}},
        {4, {47, 77, 12, 2, 0, 0, 0}}, {5, {48, 77, 12, 2, 0, 0, 0}}, {6, {49, 77, 12, 2, 0, 0, 0}},
        {7, {50, 77, 12, 2, 0, 0, 0}}, {8, {51, 77, 12, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        clearSelectList();
        // A second row that is not chosen. Its id 11 in a request would show that the wrong row
        // was read.
        addSelectListRow("first", 11, -1, 0, -1);
        addSelectListRow("second", 12, 2, 0, -1);
        s_selectList.contextValue = 77;
        openSelectList(c.kind, 0, 1);
        ASSERT_TRUE(isSelectListOpen());
        pickSelectListRow(1);
        game.clearReceived();
        ASSERT_EQ(confirmSelectList(), 1);
        EXPECT_EQ(bodyWords(0x10bf), c.body);
        EXPECT_FALSE(isSelectListOpen());
    }
}

// The server's equipment choice (0x12e0) while another list is open: its opening toggles the
// open list shut through the close chain, a shown minimap view (the quest list) or not. With
// only the view hidden, the list stayed open with its earlier kind over the equipment rows,
// and OK sent that kind's command for them.
TEST_F(ItemServices, TheEquipmentChoiceOverAnOpenListClosesItWhateverMinimapViewShows) {
    // The real hook is installed so that the opening could hide the view. The test then checks
    // that the view is left as it was and the list is what closes.
    s_panelHooks.hideMinimapView = hideMinimapView;
    carry(0, kSword);
    for (const bool viewShown : {false, true}) {
        SCOPED_TRACE(viewShown ? "the quest list shown" : "no view");
        clearSelectList();
        addSelectListRow("option", 11, 2, 0, -1);
        s_selectList.contextValue = 77;
        // Kind 4 is a list whose OK would send command 47. None of that may be left once the
        // equipment choice has arrived.
        openSelectList(4, 0, 1);
        ASSERT_TRUE(isSelectListOpen());
        s_trackedQuests.questListShown = viewShown ? 1 : 0;
        game.clearReceived();
        nettest::deliverFrame(testkit::makeItemSelection());
        EXPECT_FALSE(isSelectListOpen()) << "the letter's toggle closes the list";
        EXPECT_EQ(s_selectList.rowCount, 0);
        EXPECT_EQ(s_trackedQuests.questListShown, viewShown ? 1 : 0) << "the view stays as it was";
        // Tries to use the closed list as a player's late press would: with no rows the pick finds
        // nothing, and OK must not send.
        pickSelectListRow(0);
        EXPECT_EQ(confirmSelectList(), 0);
        EXPECT_EQ(requestsAfterPump(0x10bf), 0) << "no command of the earlier kind";
        // The next 0x12e0 opens the choice as kind 9.
        nettest::deliverFrame(testkit::makeItemSelection());
        ASSERT_TRUE(isSelectListOpen());
        EXPECT_EQ(s_selectList.kind, 9);
        s_trackedQuests.questListShown = 0;
        closeCurrentPanel();
    }
    // The hook is a global, so the test puts it back to null itself before the next one runs.
    s_panelHooks.hideMinimapView = nullptr;
}

// The number list of option 271 offers every number from -(L + 15) to L + 15, -1 with the
// rest: the row under a press is chosen and OK sends its number with command 51.
TEST_F(ItemServices, TheNumberListPicksEveryNumberMinusOneToo) {
    constexpr uint16_t kRangeStone = 312;
    constexpr int kStoneSlot = 3;
    putTemplate(kRangeStone, {.itemClass = 43, .kind = 271});
    for (const int number : {-1, -15, 0, 10}) {  // rows 14, 0, 15 and 25, the last one shown
        SCOPED_TRACE(number);
        // A new stone is put in the slot for every round, so that a round does not depend on what
        // the one before did to the item.
        carry(kStoneSlot, kRangeStone);
        s_hero.useItem(kStoneSlot);
        ASSERT_TRUE(isSelectListOpen());
        ASSERT_EQ(s_selectList.rowCount, 31);
        // The 31 rows run from -15 to 15, so a number stands at number + 15: -1 is row 14 and 10
        // is row 25.
        const int row = number + 15;
        ASSERT_EQ(std::to_string(number), s_selectList.rows[row].caption);
        // Rows begin below the 18-pixel header frame and a gap of 6, and are 16 pixels high. Row
        // 14 therefore starts 18 + 6 + 224 = 248 pixels below the window's top.
        const int top = s_selectList.y + interface2FrameHeight(72) + 6 + 16 * row;
        pressAt(s_selectList.x + 40, top + 4, updateSelectList);
        EXPECT_EQ(getFirstSelectedRow(), row);
        game.clearReceived();
        ASSERT_EQ(confirmSelectList(), 1);
        // The number goes out as a 16-bit word, so -1 is sent as 0xFFFF and -15 as 0xFFF1.
        EXPECT_EQ(bodyWords(0x10bf), (Words{51, kStoneSlot, static_cast<uint16_t>(number), 0, 0, 0, 0}));
    }
}

// Item tooltips show the item's icon beside their text; option and level tips show none.
TEST_F(ItemServices, ItemTooltipsShowTheItemsIconAndOtherTipsNone) {
    testkit::SmiSpec icons;
    // Two images of different sizes. The sword is given image 1, so an icon taken from index 0 by
    // mistake would have another address.
    icons.images.push_back({6, 6, std::vector<uint16_t>(36, 1), {}});
    icons.images.push_back({12, 10, std::vector<uint16_t>(120, 2), {}});
    testkit::writeFile(dir.file("tip_icons.smi"), testkit::buildImageSetFile(icons));
    ASSERT_TRUE(s_itemIcons.load(dir.file("tip_icons.smi").c_str()));
    itemTemplateTable()[kSword].setU16(146, 1);
    carry(2, kSword);
    const uint16_t* swordIcon = s_itemIcons.GetImage16(1);
    ASSERT_NE(swordIcon, nullptr);
    // A value of -1 marks an item row. With an option number kinds 4, 6 and 9 lose the picture,
    // while kind 1 keeps it even with value 5. Kinds 2 and 3 show none, and neither does an empty
    // slot.
    struct Case {
        int kind;
        int id, valueA;
        bool picture;
    } cases[] = {
        {1, 2, 5, true},   {4, 2, -1, true}, {5, 2, -1, true}, {6, 2, -1, true}, {7, 2, -1, true}, {9, 2, -1, true},
        {4, 2, 0, false},  {6, 2, 0, false}, {9, 2, 0, false}, {2, 2, -1, false}, {3, 2, -1, false},
        {1, 7, -1, false},  // the slot holds nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " value " << c.valueA << " slot " << c.id);
        clearSelectList();
        addSelectListRow("row", c.id, c.valueA, 1, -1);
        // selectListTipPicture reads the kind from the list, so setting it is enough and the list
        // does not have to be opened for every case.
        s_selectList.kind = c.kind;
        EXPECT_EQ(selectListTipPicture(s_selectList.rows[0]), c.picture ? swordIcon : nullptr);
    }

    // Hovered in the open list, the tip carries the picture.
    clearSelectList();
    addSelectListRow("row", 2, -1, 1, -1);
    openSelectList(1, 0, 1);
    ASSERT_TRUE(isSelectListOpen());
    // Four pixels into the first row, found with the header height and the gap of 6 that the rows
    // begin after.
    s_mousePos = {s_selectList.x + 60, s_selectList.y + s_interface2Sprite.getFrameHeight(72) + 6 + 4};
    updateSelectList();
    EXPECT_EQ(s_selectList.hoveredRow, 0);
    EXPECT_EQ(s_frameBox.m_pImage, swordIcon);
    // The icons are loaded by this test and not by the fixture, so they are released here.
    s_itemIcons.Release();
}

TEST_F(ItemServices, PickingSelectsOneRowAndKinds4To7RefuseARowWithoutAnOption) {
    clearSelectList();
    addSelectListRow("item", 3, -1, 1, -1);
    addSelectListRow("option", 3, 0, 0, -1);
    addSelectListRow("option", 3, 1, 0, -1);
    openSelectList(6, 0, 1);
    // The first row has -1 as its value and so stands for the item itself. Kind 6 needs an option,
    // and the press must leave nothing chosen.
    pickSelectListRow(0);
    EXPECT_EQ(getFirstSelectedRow(), -1) << "the item row of kinds 4-7 cannot be chosen";
    pickSelectListRow(1);
    pickSelectListRow(2);
    EXPECT_EQ(getFirstSelectedRow(), 2);
    // Choosing row 2 has to clear row 1, since a list of this sort carries one choice at a time.
    EXPECT_EQ(s_selectList.rows[1].selected, 0);
    pickSelectListRow(-1);
    EXPECT_EQ(getFirstSelectedRow(), -1) << "a press beside the rows deselects all";

    openSelectList(6, 0, 1);
    EXPECT_FALSE(isSelectListOpen()) << "opening it while open closes it";
}

TEST_F(ItemServices, Kind0GivesOutItsPointsAndSendsAtMostTenIds) {
    clearSelectList();
    for (int id = 0; id < 3; ++id) addSelectListRow("title", 20 + id, -1, 0, -1);
    // The number of points that can be given out. Twelve is chosen because the request has room
    // for ten ids, so the cut can be seen.
    s_selectList.contextValue = 12;  // more than the request can carry
    s_selectList.kind0Context = 31;
    openSelectList(0, 1, 0);
    EXPECT_FALSE(lowerSelectListRow(0)) << "no point to take back";
    // Five points for the first title and seven for the third use up all twelve. A point for the
    // second is then refused until one is taken back.
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(raiseSelectListRow(0));
    for (int i = 0; i < 7; ++i) EXPECT_TRUE(raiseSelectListRow(2));
    EXPECT_FALSE(raiseSelectListRow(1)) << "the limit is reached";
    EXPECT_TRUE(lowerSelectListRow(2));
    EXPECT_TRUE(raiseSelectListRow(1));
    ASSERT_EQ(confirmSelectList(), 1);
    // After the exchange the points are five for 20, one for 21 and six for 22. They are listed in
    // row order, not in the order given, and stop at ten, so two of the six for 22 are left out.
    EXPECT_EQ(bodyWords(0x10bf), (Words{43, 31, 10, 20, 20, 20, 20, 20, 21, 22, 22, 22, 22}));

    clearSelectList();
    addSelectListRow("title", 20, -1, 0, -1);
    s_selectList.contextValue = 2;
    openSelectList(0, 1, 0);
    game.clearReceived();
    // The limit alone is not enough: with no point on any row there is nothing to ask the server
    // for, and OK returns 0.
    EXPECT_EQ(confirmSelectList(), 0) << "nothing given out: nothing sent";
    EXPECT_EQ(requestsAfterPump(0x10bf), 0);
}

// See-through, the select list darkens what lies under it by 24 of 32 levels, not by half.
TEST_F(ItemServices, TheSelectListsSeeThroughBackingIsBlendedAtLevel24) {
    testkit::UiSurface surface(800, 600);
    // Frame 7 as the real art has it: a border round an open middle.
    constexpr uint16_t kKey = 0x7C1F, kBorder = 0x0C63, kUnder = 0x7FFF;
    std::vector<testkit::SolidFrame> sizes(143, testkit::SolidFrame{1, 1, 0x0210});
    sizes[0] = sizes[1] = {52, 20, 0x0210};
    sizes[14] = sizes[18] = sizes[25] = {272, 20, 0x1084};
    sizes[7] = {272, 480, kKey};
    testkit::SpriteBody body;
    for (const testkit::SolidFrame& f : sizes) {
        // Every frame starts as one flat colour. The loop below runs only for the frame in the key
        // colour, and gives it a four-pixel border round a middle that is not drawn.
        std::vector<uint16_t> pixels(static_cast<size_t>(f.width) * f.height, f.pixel);
        for (int y = 0; y < f.height && f.pixel == kKey; ++y)
            for (int x = 0; x < f.width; ++x)
                if (x < 4 || y < 4 || x >= f.width - 4 || y >= f.height - 4)
                    pixels[static_cast<size_t>(y) * f.width + x] = kBorder;
        body.frames.push_back(testkit::buildRleFrame16(f.width, f.height, 0, 0, pixels, kKey));
    }
    testkit::writeFile(dir.file("open_frame.sd"), testkit::buildSpriteFile(body));
    ASSERT_TRUE(s_interfaceSprite.Load(dir.file("open_frame.sd").c_str(), 1));
    clearSelectList();
    openSelectList(1, 0, 1);
    ASSERT_TRUE(isSelectListOpen());
    s_clientConfig.translucentPanels = 1;
    surface.clear(kUnder);
    drawSelectList();
    // A point in the open middle of frame 7, clear of the border. The list has no rows, so what
    // shows there is the backing over the ground colour.
    const uint16_t shown = surface.at(s_selectList.x + 100, s_selectList.y + 300);
    // The panel's pixel has been read already, so a corner of the same surface can be painted
    // over. It repeats the blend at level 24 on the same ground, which gives the colour to expect.
    fillRect(kUnder, 0, 0, 0, 0);
    blendFillRect(0, 0, 0, 0, 0, 24);
    EXPECT_EQ(shown, surface.at(0, 0)) << surface.savePng("backing");
    EXPECT_NE(shown, kUnder);
}

TEST_F(ItemServices, TheListHoldsTwoHundredFiftySixRowsAndCutsCaptionsOnACharacter) {
    clearSelectList();
    for (int i = 0; i < kSelectListMaxRows; ++i) ASSERT_TRUE(addSelectListRow("row", i, -1, 0, -1));
    EXPECT_FALSE(addSelectListRow("row", 256, -1, 0, -1));
    clearSelectList();
    std::string caption(126, 'a');
    // The caption is 126 + 4 = 130 bytes. A 128-byte field has room for 127 and a terminator,
    // which would keep half of the first double-byte character, so the cut goes back to 126.
    caption += "\x82\xa0\x82\xa0";  // a double-byte character across the 128-byte edge
    addSelectListRow(caption.c_str(), 1, -1, 0, -1);
    EXPECT_EQ(std::strlen(s_selectList.rows[0].caption), 126u);
}

TEST_F(ItemServices, TheHerosTitleListShowsInTheWindowWithItsLimitAndContext) {
    ItemSelectList& hero = s_itemSelectList;
    // The hero's list has its own layout, and its names do not match the window's: title becomes
    // the OK caption and description the window's title. context[1] is the limit and context[2]
    // the value sent along.
    hero = ItemSelectList{};
    std::strcpy(hero.title, "Apply");
    std::strcpy(hero.subtitle, "%d/%d");
    std::strcpy(hero.description, "Titles");
    hero.context[1] = 3;
    hero.context[2] = 17;
    hero.rowCount = 1;
    std::strcpy(hero.rows[0].text, "Brave[LV 2]");
    hero.rows[0].values[0] = 5;
    // The remaining values of the row are -1, none given. Only the first, 5, comes out as the
    // row's id.
    hero.rows[0].values[1] = hero.rows[0].values[2] = hero.rows[0].values[3] = -1;
    hero.kind = 0;
    hero.argA = 1;
    hero.argB = 0;
    s_itemUseHooks.showSelectList(hero);
    ASSERT_TRUE(isSelectListOpen());
    EXPECT_STREQ(s_selectList.okCaption, "Apply");
    EXPECT_STREQ(s_selectList.title, "Titles");
    EXPECT_EQ(s_selectList.contextValue, 3);
    EXPECT_EQ(s_selectList.kind0Context, 17);
    EXPECT_EQ(s_selectList.counted, 1);
    EXPECT_EQ(s_selectList.rows[0].id, 5);
}

// ---- Panel 42: the upgrade shop ----

class UpgradeShop : public ItemServices {
protected:
    // Prepares one item for each cell, then opens the shop last, so that it finds them in the bag.
    // The bits in the word at 348 give the roles: 0x10000000 the main item, 0x20000000 and
    // 0x40000000 materials, 0x100000 charms.
    void SetUp() override {
        ItemServices::SetUp();
        // The blade upgrades (grade 3) into the better blade; gems (class 50) and ore are
        // materials; charms rank by bits 7-13 of the word at 372.
        ItemTemplate& blade = itemTemplateTable()[kBlade];
        blade.setU32(348, 0x10000000);
        // The low four bits are the grade, so 0x33 is grade 3. The word at 362 names the template
        // the upgrade makes.
        blade.setU16(364, 0x0033);
        blade.setU16(362, kBladePlus);
        itemTemplateTable()[kBladePlus].b[120] = 9;
        itemTemplateTable()[kGem].setU32(348, 0x20000000);
        itemTemplateTable()[kOre].setU32(348, 0x40000000);
        itemTemplateTable()[kCharm].setU32(348, 0x100000);
        itemTemplateTable()[kCharm].setU16(372, 4 << 7);
        putTemplate(kCharm + 100, {.itemClass = 43});
        itemTemplateTable()[kCharm + 100].setU32(348, 0x100000);
        // The same rank 4 as the first charm, so that the two tie and the order in the bag
        // decides.
        itemTemplateTable()[kCharm + 100].setU16(372, 4 << 7);
        carry(0, kBlade);
        carry(1, kGem);
        carry(2, kOre);
        carry(3, kSword);
        nettest::deliverFrame(testkit::makeUnitEvent(221, {}));
    }
    // Releases a drag of `slot` over the centre of `cell`.
    static int dropOn(int slot, int cell) {
        // The cells are left, top, right and bottom measured from the window's corner, so the
        // window's place is added to get the middle on the screen.
        const CUpgradeShop& s = s_upgradeShop;
        s_mousePos = {s.x + (s.cells[cell][0] + s.cells[cell][2]) / 2, s.y + (s.cells[cell][1] + s.cells[cell][3]) / 2};
        return dropItemOnUpgradeShop(slot);
    }
};

TEST_F(UpgradeShop, EachCellTakesOnlyItsRole) {
    ASSERT_TRUE(isUpgradeShopOpen());
    struct Case {
        int slot, cell;
        bool taken;
    } cases[] = {
        {3, kUpgradeMain, false},       // not upgradable
        {1, kUpgradeMaterial2, false},  // a class-50 material belongs in the first cell
        {2, kUpgradeMaterial1, false},  // any other material in the second
        {0, kUpgradeCharm, false},      // the charm cell takes nothing
        {0, kUpgradeMain, true},
        {1, kUpgradeMaterial1, true},
        {2, kUpgradeMaterial2, true},
    };
    // The refused drops come first. The slots checked below can therefore only have been filled by
    // the last three drops.
    for (const Case& c : cases) EXPECT_EQ(dropOn(c.slot, c.cell), c.taken ? 1 : 0) << c.slot << " on " << c.cell;
    EXPECT_EQ(s_upgradeShop.mainSlot, 0);
    EXPECT_EQ(s_upgradeShop.material1Slot, 1);
    EXPECT_EQ(s_upgradeShop.material2Slot, 2);
    EXPECT_TRUE(isUpgradeShopSlotChosen(1));
}

TEST_F(UpgradeShop, GradesOutsideOneToNineAndBoundItemsStayOut) {
    // The low four bits are 0 and 10 here, just outside the range from 1 to 9. The 3 above them is
    // kept from the setup, so the grade alone is at fault.
    for (uint16_t grade : {0x30, 0x3A}) {
        itemTemplateTable()[kBlade].setU16(364, grade);
        EXPECT_EQ(dropOn(0, kUpgradeMain), 0) << grade;
    }
    // Grade 9 is the highest allowed. With it, the unbound blade goes in and the bound one, flag
    // 0x80, is refused, so the refusal comes from the flag.
    itemTemplateTable()[kBlade].setU16(364, 0x39);
    testkit::ItemSpec bound = testkit::itemOf(kBlade);
    bound.flags = 0x80;
    carry(5, bound);
    EXPECT_EQ(dropOn(5, kUpgradeMain), 0);
    EXPECT_EQ(dropOn(0, kUpgradeMain), 1);
}

TEST_F(UpgradeShop, TheLaterOfTwoEqualCharmsIsShownAndReopeningEmptiesTheCells) {
    carry(10, kCharm);
    setExtraBag(4);
    carry(kBag, kCharm + 100);
    // Fills the main cell first, so that the reopening has something to empty. Opening an open
    // shop does not shut it.
    dropOn(0, kUpgradeMain);
    openUpgradeShop();
    // Slot 10 and the first extra slot, 42, hold charms of equal rank. The later one is shown.
    EXPECT_EQ(s_upgradeShop.charmTemplate, kCharm + 100);
    EXPECT_EQ(s_upgradeShop.mainSlot, kUpgradeShopEmpty);
}

TEST_F(UpgradeShop, TheButtonSendsCommand67WithTheGradeAndTheResultClosesTheShop) {
    EXPECT_EQ(requestUpgrade(), 0) << "no main item";
    dropOn(0, kUpgradeMain);
    dropOn(1, kUpgradeMaterial1);
    ASSERT_EQ(requestUpgrade(), 1);
    // Command 67 is followed by the grade, 3, taken from the low bits of the blade's word at 364.
    EXPECT_EQ(bodyWords(0x10bf), (Words{67, 3, 0, 0, 0, 0, 0}));
    nettest::deliverFrame(testkit::makeUnitEvent(222, {}));
    EXPECT_FALSE(isUpgradeShopOpen());
}

TEST_F(UpgradeShop, DraggingAnItemBackOntoTheInventoryEmptiesItsCell) {
    dropOn(0, kUpgradeMain);
    const CUpgradeShop& s = s_upgradeShop;
    const int cx = s.x + (s.cells[0][0] + s.cells[0][2]) / 2, cy = s.y + (s.cells[0][1] + s.cells[0][3]) / 2;
    s_mousePos = {cx, cy};
    // The press on the filled main cell starts its drag. Nothing is removed yet; the update after
    // the release decides by where the mouse is.
    s_leftPressed = s_leftDown = 1;
    updateUpgradeShop();
    EXPECT_EQ(s_upgradeShop.draggedCell, 0);
    s_leftPressed = s_leftDown = 0;
    // A point inside the inventory window. Released there, the item leaves the cell, and the hover
    // owner is freed as well.
    s_mousePos = {s_inventory.x + 100, s_inventory.y + 100};
    updateUpgradeShop();
    EXPECT_EQ(s_upgradeShop.mainSlot, kUpgradeShopEmpty);
    EXPECT_EQ(s_hoverOwner, kHoverNone);
}

// ---- Panel 36: item fusion ----

// The fusion result closes the panel through its own close, which takes the inventory's part
// down with it (the costume tab beside the bag shuts), then shows the bag again.
TEST_F(ItemServices, TheFusionResultClosesThePanelWithTheInventorysPartAndReopensTheBag) {
    installInventoryPanel();
    carry(1, kSword);
    carry(2, kBlade);
    carry(3, kRemover);
    openItemFusion(3);
    ASSERT_TRUE(isItemFusionOpen());
    // The inventory's close ends its trade pick and shuts the costume tab beside the bag.
    static int sceneAction;
    // Static, so that the two hooks below can reach it without capturing it. It stands for the
    // scene's target action, which the inventory's close must end.
    sceneAction = kTargetTrade;
    s_panelSteps.targetAction = [] { return sceneAction; };
    s_panelSteps.setTargetAction = [](int bits) { sceneAction = bits; };
    s_costumeTab.shown = 1;
    // The values are the tool's slot and the two fused slots. The item in slot 1 is expected to be
    // gone afterwards.
    nettest::deliverFrame(testkit::makeUnitEvent(77, {3, 1, 2}));
    EXPECT_EQ(sceneAction, 0);
    EXPECT_EQ(s_costumeTab.shown, 0);
    EXPECT_EQ(s_currentPanel, kPanelInventory);
    EXPECT_EQ(s_hero.m_bag[1].templateIndex(), kNone);
    // These hooks and the costume tab are globals that this test changed, so they are set back
    // before the next test runs.
    s_panelSteps.targetAction = nullptr;
    s_panelSteps.setTargetAction = nullptr;
    resetCostumeTab();
    s_itemServices.openInventory = nullptr;
    s_itemServices.toggleInventoryWindow = nullptr;
}

TEST_F(ItemServices, TheFusionChecksRunInTheirOrder) {
    putOption(10, 10);
    putTemplate(kBladePlus, {.itemClass = 20, .fixedOption = 1});
    itemTemplateTable()[kBladePlus].setU32(348, 0x10000000);  // upgradable
    openItemFusion(20);
    ASSERT_TRUE(isItemFusionOpen());
    // Fills a cell directly instead of by a drop, which would have its own checks. The slot is set
    // too, as an empty slot number would make the cell count as empty.
    const auto put = [](int cell, const testkit::ItemSpec& s) {
        s_itemFusion.cells[cell] = testkit::makeItem(s);
        s_itemFusion.cellSlots[cell] = cell + 1;
    };
    // Each step below puts right what the check before complained of, so the next result comes
    // from the next check in line.
    EXPECT_EQ(checkItemFusion(), kFusionCellEmpty);
    put(0, optioned(kSword, {10}));
    put(1, testkit::itemOf(kPotion));
    EXPECT_EQ(checkItemFusion(), kFusionClassDiffers);
    put(0, testkit::itemOf(kPotion));
    EXPECT_EQ(checkItemFusion(), kFusionClassNotWorn);
    // Classes past 83 are worn in slot 0 like a sword, so they go on to the option checks.
    putTemplate(kCharm + 100, {.itemClass = 90, .fixedOption = 1});
    put(0, testkit::itemOf(kCharm + 100));
    put(1, testkit::itemOf(kCharm + 100));
    EXPECT_EQ(checkItemFusion(), kFusionNoOptions);
    put(0, testkit::itemOf(kSword));
    put(1, testkit::itemOf(kBlade));
    EXPECT_EQ(checkItemFusion(), kFusionNoOptions);
    // Both swords have an option now, and the blade's upgrade bit is the one thing wrong.
    put(1, optioned(kBladePlus, {10}));
    EXPECT_EQ(checkItemFusion(), kFusionRefused) << "an upgradable item cannot take part";
    put(1, optioned(kBlade, {10}));
    EXPECT_EQ(checkItemFusion(), kFusionAsk);
    // The cells have just passed with kFusionAsk and are not touched, so the new result can come
    // from the bag alone.
    for (int slot = 0; slot < kBag; ++slot) carry(slot, kPotion);
    EXPECT_EQ(checkItemFusion(), kFusionBagFull) << "a full bag is refused first";
}

TEST_F(ItemServices, AConfirmedFusionAnsweredTwiceWithinASecondSendsOnce) {
    openItemFusion(20);
    s_itemFusion.cellSlots[0] = 4;
    s_itemFusion.cellSlots[1] = 6;
    ASSERT_EQ(runSceneAnswer(kItemFusionAnswer), 1);
    // The clock counts microseconds: 999'000 is just under a second after the first request, so
    // the second answer is dropped. Another 1'000 completes the second. The dropped answer does
    // not start the wait again, or the third would fail too.
    plat::advanceManualClock(999'000);
    runSceneAnswer(kItemFusionAnswer);
    EXPECT_EQ(requestsAfterPump(0x10bf), 1);
    EXPECT_EQ(bodyWords(0x10bf), (Words{5, 20, 4, 6, 0, 0, 0}));
    plat::advanceManualClock(1'000);
    runSceneAnswer(kItemFusionAnswer);
    EXPECT_EQ(requestsAfterPump(0x10bf), 2);
}

TEST_F(ItemServices, ADropOnAFusionCellCopiesTheItemAndAMissLeavesItAlone) {
    carry(3, kSword);
    openItemFusion(20);
    // Sixty pixels from the panel's left lies in the second cell, while 45, tried below, falls in
    // neither. A miss returns 0 and leaves both cells as they were.
    s_mousePos = {s_itemFusion.x0 + 60, s_itemFusion.y0 + 20};
    EXPECT_EQ(dropItemOnItemFusion(3), 1);
    EXPECT_EQ(s_itemFusion.cellSlots[1], 3);
    EXPECT_EQ(s_itemFusion.cells[1].templateIndex(), kSword);
    s_mousePos = {s_itemFusion.x0 + 45, s_itemFusion.y0 + 20};
    EXPECT_EQ(dropItemOnItemFusion(3), 0);
    // The first cell still has no slot, so the miss was not taken as a drop on the nearest cell.
    EXPECT_EQ(s_itemFusion.cellSlots[0], kNone);
}

// ---- The test server's script ----

TEST_F(ItemServices, EachOpeningOfTheScriptOpensItsPanel) {
    putOption(10, 10);
    carry(0, kRemover);
    carry(1, optioned(kSword, {10}));
    carry(2, testkit::markedItemOf(kGem));
    carry(3, testkit::pieceItemOf(kPiece, 1, 0));
    allocateItemPieceRecords(2);
    const testkit::Bytes record = testkit::pieceRecord({.number = 1, .countWord = 2, .image = testkit::itemOf(kGem)});
    // Copied one record size in, to number 1. Record 0 is left as allocated, and the index is
    // rebuilt afterwards.
    std::memcpy(g_itemPieceRecords.data() + kItemPieceRecordSize, record.data(), kItemPieceRecordSize);
    g_itemPieceTable.rebuildIndex();
    const std::vector<Frame> openings = testkit::itemServiceOpenings({{testkit::itemOf(kGem), 0}}, 0, 1);
    // In the order of the script's openings, which the size check ties together. The bag above
    // holds what each needs: a remover, an item with an option, a marked item and a piece.
    const int panels[] = {kPanelItemChoiceList, kPanelMarkedItemList, kPanelPieceCombiner, kPanelOptionRemover,
                          kPanelOptionEditor,   kPanelUpgradeShop,    kPanelSelectList};
    ASSERT_EQ(openings.size(), std::size(panels));
    for (size_t i = 0; i < openings.size(); ++i) {
        // No reset stands between the frames, so each opening also has to take the place of the
        // panel before it.
        nettest::deliverFrame(openings[i]);
        EXPECT_EQ(s_currentPanel, panels[i]) << i;
    }
}

TEST_F(ItemServices, TheTestServerDeliversTheChosenItemAndRemovesTheOption) {
    auto script = std::make_shared<testkit::ItemServiceScript>();
    script->choiceRows = {{testkit::itemOf(kGem), 0}, {testkit::itemOf(kPotion, 3), 0}};
    // The bag slot in which the test server delivers the chosen item; the check below reads it
    // from there.
    script->freeBagSlot = 40;
    testkit::serveItemServices(game, script);
    nettest::deliverFrame(testkit::makeItemChoiceBlock(0x0101, script->choiceRows));
    s_itemChoiceList.selectedRow = 1;
    ASSERT_EQ(confirmItemChoice(), 1);
    // The answer comes over the connection, so both sides have to run: the server is pumped and
    // the client's packets are dispatched until the list closes.
    ASSERT_TRUE(pumpUntil(game, [] {
        s_agent.dispatchPackets();
        return !isItemChoiceListOpen();
    }));
    const ItemInstance* got = s_hero.getItem(40, 0, 0);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->templateIndex(), kPotion);

    putOption(10, 10);
    carry(0, kRemover);
    carry(1, optioned(kSword, {10}));
    ASSERT_EQ(openOptionRemover(0, 1), 1);
    runSceneAnswer(kOptionRemoverAnswer);
    // The removal comes back from the server like the item did. The option is read only after the
    // panel has closed, since the same answer does both.
    ASSERT_TRUE(pumpUntil(game, [] {
        s_agent.dispatchPackets();
        return !isOptionRemoverOpen();
    }));
    EXPECT_EQ(s_hero.getItem(1, 0, 0)->prefix(0), kNone) << "the hero applied the server's removal";
}

// A cell's tip stands at the cell's right edge and top, in either screen layout.
TEST_F(UpgradeShop, TheCellTipsSitOnTheirCellsInBothLayouts) {
    testkit::UiSurface surface(1219, 897);
    cTEXT text;
    text.SetFont(0, 1);
    testkit::useBareFrameBox(&text);
    s_texts[2103] = const_cast<char*>("Lay the item here");
    for (bool large : {false, true}) {
        setScreenLayout(large);
        // The window's place and cells are worked out on opening, so the shop is opened again
        // after the layout changes.
        nettest::deliverFrame(testkit::makeUnitEvent(221, {}));  // opened again for this screen
        ASSERT_TRUE(isUpgradeShopOpen());
        const CUpgradeShop& s = s_upgradeShop;
        const int* cell = s.cells[kUpgradeMain];
        // Two pixels inside the empty main cell, enough to count as hovering it and bring up text
        // 2103.
        s_mousePos = {s.x + cell[0] + 2, s.y + cell[1] + 2};
        drawUpgradeShop();
        EXPECT_EQ(s_frameBox.m_anchor.left, s.x + cell[2]) << "large " << large;
        EXPECT_EQ(s_frameBox.m_anchor.top, s.y + cell[1]) << "large " << large;
        EXPECT_STREQ(s_frameBox.m_pszText, "Lay the item here");
    }
    setScreenLayout(false);
    // The frame box was given the local text object, so it is let go before that object is
    // destroyed.
    s_frameBox.Release();
}

// The preview cell shows the plain item the upgrade template makes: the grade badge of an
// item without options, not the badge the main item's options would give it (those belong to
// the preview's tooltip).
TEST_F(UpgradeShop, ThePreviewCellDrawsThePlainUpgradedItem) {
    testkit::UiSurface surface(800, 600);
    testkit::SmiSpec icons;
    icons.images.push_back({34, 34, std::vector<uint16_t>(34 * 34, 0x001F), {}});
    testkit::writeFile(dir.file("preview_icons.smi"), testkit::buildImageSetFile(icons));
    ASSERT_TRUE(s_itemIcons.load(dir.file("preview_icons.smi").c_str()));
    // Badge n of the item-type animation is a 4 x 4 square of colour 0x4000 | n.
    std::vector<testkit::SolidFrame> badges;
    // The badge's number is part of its colour, so a single pixel read from the cell tells which
    // badge was drawn.
    for (int n = 0; n < 20; ++n) badges.push_back({4, 4, static_cast<uint16_t>(0x4000 | n)});
    ASSERT_TRUE(testkit::loadSolidAnimation(s_itemTypeAnim, dir.file("badges.sad"), badges));
    // The upgraded template has no options of its own, and the main item's option is of the
    // high-value class: kept, it would give the preview the optioned item's badge.
    putTemplate(kBladePlus, {.itemClass = 20});
    testkit::putOptionRecord({.index = 40, .rank = 10000, .code = 7, .minA = 1, .maxA = 9, .name = "Opt40"});
    carry(0, optioned(kBlade, {40}));
    ASSERT_EQ(dropOn(0, kUpgradeMain), 1);

    ItemInstance plain;
    makeItemInstance(plain, kBladePlus, 1, 0);
    ItemInstance optionsKept = plain;
    // The second sample is the plain item with the main item's three options copied on, which is
    // what the preview would show if it kept them.
    const ItemInstance& main = s_hero.m_bag[0];
    for (int i = 0; i < 3; ++i) optionsKept.setPrefix(i, main.prefix(i), main.prefixValueA(i), main.prefixValueB(i));
    const ItemTemplate& made = itemTemplateTable()[kBladePlus];
    const int plainBadge = itemGradeBadge(plain, made);
    // These two checks secure the test itself: the plain item must have a badge, and the options
    // must change it. Without either, the last comparison would prove nothing.
    ASSERT_GE(plainBadge, 0);
    ASSERT_NE(itemGradeBadge(optionsKept, made), plainBadge) << "the options must change the badge";

    // Moves the mouse off the cells, so that no tip is drawn over the pixel to be read.
    s_mousePos = {0, 0};
    surface.clear(0);
    drawUpgradeShop();
    const CUpgradeShop& s = s_upgradeShop;
    const int* cell = s.cells[kUpgradePreview];
    // One pixel in from the cell's corner lies inside the 4 x 4 badge, and the expected colour is
    // built from the plain item's number.
    EXPECT_EQ(surface.at(s.x + cell[0] + 1, s.y + cell[1] + 1), 0x4000 | plainBadge) << surface.savePng("preview");
    s_itemTypeAnim.Release();
    s_itemIcons.Release();
}

TEST_F(UpgradeShop, TheUpgradeCostIsAskedOverTheMainCellsItemOnly) {
    s_texts[2094] = const_cast<char*>("%sUpgrade %s?");
    // Nothing in the main cell: the cost is not asked.
    nettest::deliverFrame(testkit::makeUnitEvent(225, {0, 2, 0, 0}));
    EXPECT_FALSE(s_messageBox.m_bActive);
    // The same event is sent again below, so the item in the main cell is the one difference
    // between no question and the question.
    ASSERT_EQ(dropOn(0, kUpgradeMain), 1);
    nettest::deliverFrame(testkit::makeUnitEvent(225, {0, 2, 0, 0}));
    ASSERT_TRUE(s_messageBox.m_bActive);
    EXPECT_EQ(s_messageBox.m_buttonIds[0], 1126);
    // The name is built by the same function the question uses, so the check does not depend on
    // its colour marks. The upgraded blade's name would not match.
    EXPECT_NE(std::string(s_messageBox.m_text).find("Upgrade " + std::string(buildItemName(s_hero.m_bag[0], 1)) + "?"),
              std::string::npos)
        << s_messageBox.m_text;
}

}  // namespace
