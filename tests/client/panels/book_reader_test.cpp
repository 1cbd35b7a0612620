// The book reader (panel 38): which items open it, the index rows and the page turns with
// their buttons, the pages the item's bits let the player read, what a page view draws (the
// side title turned upwards, the sealed page), the large layout's scale, a book past the
// table, the pop-up command that opens it, and the reserved index book (39).
#include "client/panels/book_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "client/data/book_table.h"
#include "client/data/item_model.h"
#include "client/data/sprite_registry.h"
#include "client/field/open_panel.h"
#include "client/panels/panel_manager.h"
#include "client/state/config_record.h"
#include "client/state/hero.h"
#include "engine/core/byte_order.h"
#include "engine/core/error_box.h"
#include "engine/display/input_device.h"
#include "engine/ui/text.h"
#include "platform/font.h"
#include "testkit/item_writers.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_sprites.h"
#include "testkit/ui_surface.h"
#include "tests/client/hero/hero_net_fixture.h"

namespace {

constexpr uint16_t kBookTemplate = 7, kStoneTemplate = 8;
constexpr uint16_t kSealedPixel = 0x7C00;
constexpr int kBagSlot = 3, kOtherSlot = 4;

std::vector<plat::DrawnText> g_drawn;
// The texts as drawn (the print buffer they point into is reused by the next print).
std::vector<std::string> g_texts;

class BookReaderTest : public herotest::HeroNetTest {
protected:
    void SetUp() override {
        HeroNetTest::SetUp();
        surface = std::make_unique<testkit::UiSurface>(800, 600);
        testkit::useCellFontSlots();
        plain.SetFont(0, 1);
        plain.m_bShadow = side.m_bShadow = 0;
        side.CreateFont(13, plat::kFixedCellFace, 400, 0, 0, 900, 1);
        resetPanelManager();
        resetBookReader();
        resetInputDevice();
        resetBookTable();
        s_screenWidth = 800;
        s_screenHeight = 600;
        std::vector<testkit::SolidFrame> frames(20, testkit::SolidFrame{20, 20, 0x0210});
        frames[0] = {4, 4, 0x0001};
        frames[3] = {30, 30, kSealedPixel};
        frames[10] = frames[11] = {30, 20, 0x0300};
        frames[16] = frames[17] = {30, 20, 0x0300};
        ASSERT_TRUE(testkit::loadSolidSprite(s_bookSprite, dir.file("book.sd"), frames));
        putTemplate(kBookTemplate, 231);
        putTemplate(kStoneTemplate, 43);
        // Book 1: "Tides" with chapters of 3, 2 and 4 pages.
        g_bookTable.count = 3;
        setBook(1, "Tides", {{"Shore", 3}, {"Reef", 2}, {"Deep\r\n  Water", 4}});
        setBook(2, "Lonely", {{"Only", 3}});
        carryBook(kBagSlot, 1, {});
        *s_hero.getItem(kOtherSlot, 0, 1) = testkit::makeItem(testkit::itemOf(kStoneTemplate, 1));
        installPanelManager();
        setUpBookReader(&plain, &plain, &plain, &plain, &side);
        g_drawn.clear();
    }
    void TearDown() override {
        plat::observeDrawnText(nullptr);
        resetBookReader();
        resetPanelManager();
        resetPanelState();
        resetInputDevice();
        resetBookTable();
        s_bookSprite.Release();
        s_screenWidth = 800;
        s_screenHeight = 600;
        surface.reset();
        testkit::resetUiState();
        HeroNetTest::TearDown();
    }
    static void putTemplate(uint16_t index, uint16_t kind) {
        testkit::TemplateSpec s;
        s.id = index;
        s.name = "Thing" + std::to_string(index);
        s.kind = kind;
        s.jobMask = 0xFFFFFFFF;
        itemTemplateTable()[index] = testkit::itemTemplate(s);
        if (index >= g_itemTemplateCount) g_itemTemplateCount = index + 1;
    }
    struct Chapter {
        const char* title;
        uint32_t pages;
    };
    static void setBook(int book, const char* name, const std::vector<Chapter>& chapters) {
        BookRecord& r = g_bookTable.books[book];
        std::memset(&r, 0, sizeof r);
        writeU16LE(r.b, static_cast<uint16_t>(chapters.size()));
        std::snprintf(reinterpret_cast<char*>(r.b + 4), 62, "%s", name);
        for (size_t c = 0; c < chapters.size(); ++c) {
            writeU32LE(r.step(static_cast<int>(c)), chapters[c].pages);
            std::snprintf(reinterpret_cast<char*>(r.step(static_cast<int>(c)) + 4), 88, "%s", chapters[c].title);
        }
    }
    // A book item: its book number at byte 6, the page bits of chapter c at byte 8 + c.
    static void carryBook(int slot, uint16_t book, const std::vector<uint8_t>& bits) {
        ItemInstance item = testkit::makeItem(testkit::itemOf(kBookTemplate, 1));
        item.setWord(6, book);
        for (size_t c = 0; c < bits.size(); ++c) item.b[8 + c] = bits[c];
        *s_hero.getItem(slot, 0, 1) = item;
    }
    // A press and release over a point, one update each.
    static void click(int x, int y) {
        s_mousePos = {x, y};
        s_leftDown = s_leftPressed = 1;
        updateBookReader();
        s_leftDown = s_leftPressed = 0;
        updateBookReader();
    }
    // A click on chapter row `row` of the index of a book of `chapters` chapters.
    static void chooseChapter(int chapters, int row) {
        const int pitch = bookIndexPitch(chapters);
        click(490, pitch / 2 + 110 + row * pitch + 5);
    }
    static void next() { click(785, 570); }
    static void previous() { click(5, 570); }

    std::unique_ptr<testkit::UiSurface> surface;
    cTEXT plain, side;
    testkit::TempDir dir;
};

TEST_F(BookReaderTest, OnlyABookOpensIt) {
    EXPECT_EQ(openBookReader(kOtherSlot), 0);
    EXPECT_EQ(openBookReader(20), 0) << "an empty slot";
    EXPECT_EQ(s_currentPanel, kPanelNone);
    EXPECT_EQ(s_fullScreenPanel, 0);
    ASSERT_NE(openBookReader(kBagSlot), 0);
    EXPECT_EQ(s_currentPanel, kPanelBookReader);
    EXPECT_EQ(s_fullScreenPanel, 1);
    EXPECT_EQ(s_bookReader.book, 1);
    EXPECT_EQ(s_bookReader.reading, 0);
    EXPECT_EQ(s_bookReader.scaleX, 100);
    EXPECT_EQ(s_bookReader.offsetX, 0);
    // The close chain closes it like any panel.
    EXPECT_EQ(closeCurrentPanel(), 1);
    EXPECT_EQ(s_currentPanel, kPanelNone);
    EXPECT_EQ(s_fullScreenPanel, 0);
    // The large layout scales by width and height and moves the text 52 pixels.
    s_screenWidth = 1219;
    s_screenHeight = 897;
    ASSERT_NE(openBookReader(kBagSlot), 0);
    EXPECT_EQ(s_bookReader.scaleX, 152);
    EXPECT_EQ(s_bookReader.scaleY, 149);
    EXPECT_EQ(s_bookReader.offsetX, 52);
}

TEST_F(BookReaderTest, IndexRowsAndPageTurns) {
    // One chapter of three pages: one row at y 308; pages 0/1, then 2 with the next button gone.
    carryBook(kBagSlot, 2, {});
    ASSERT_NE(openBookReader(kBagSlot), 0);
    EXPECT_EQ(bookIndexPitch(1), 396);
    EXPECT_EQ(bookIndexRowAt(1, 481, 308), 0);
    EXPECT_EQ(bookIndexRowAt(1, 481, 307), -1);
    next();
    EXPECT_EQ(s_bookReader.reading, 1);
    EXPECT_EQ(s_bookReader.page, 0);
    next();
    EXPECT_EQ(s_bookReader.page, 2);
    drawBookReader();
    EXPECT_EQ(s_bookReader.buttons.IsVisible(kBookButtonNext), 0);
    next();
    EXPECT_EQ(s_bookReader.page, 2) << "no turn past the last pages";
    previous();
    EXPECT_EQ(s_bookReader.page, 0);
    previous();
    EXPECT_EQ(s_bookReader.reading, 0) << "the first pages go back to the index";
    closeCurrentPanel();
    // Three chapters of 3, 2 and 4 pages: the third opens pages 4/5 (5 rounded down).
    carryBook(kBagSlot, 1, {});
    ASSERT_NE(openBookReader(kBagSlot), 0);
    EXPECT_EQ(bookIndexPitch(3), 132);
    chooseChapter(3, 2);
    EXPECT_EQ(s_bookReader.reading, 1);
    EXPECT_EQ(s_bookReader.chosenChapter, 2);
    EXPECT_EQ(s_bookReader.page, 4);
    updateBookReader();
    EXPECT_EQ(s_bookReader.hoveredChapter, -1) << "no hover while pages are shown";
    click(5, 25);
    EXPECT_EQ(s_bookReader.reading, 0) << "the index button";
    click(785, 25);
    EXPECT_EQ(s_currentPanel, kPanelNone) << "the close button";
    EXPECT_EQ(s_fullScreenPanel, 0);
}

TEST_F(BookReaderTest, ThePageBitsOfTheItemDecideWhatCanBeRead) {
    // Chapters of 3, 2 and 4 pages (first pages 0, 3, 5); bits: chapter 0 0x04, chapter 2 0x0A.
    carryBook(kBagSlot, 1, {0x04, 0x00, 0x0A});
    const ItemInstance& item = *s_hero.getItem(kBagSlot, 0, 1);
    struct Case {
        int page;
        int readable;
    };
    const Case cases[] = {{0, 1}, {1, 0}, {2, 1}, {3, 1}, {4, 0}, {5, 1}, {6, 1}, {7, 0}, {8, 1}, {9, 0}, {-1, 0}};
    for (const Case& c : cases) EXPECT_EQ(isQuestItemBitSet(item, c.page), c.readable) << "page " << c.page;
    ItemInstance stone = testkit::makeItem(testkit::itemOf(kStoneTemplate, 1));
    EXPECT_EQ(isQuestItemBitSet(stone, 0), 0) << "only a book has pages";
    // A book past the table has no pages and draws empty texts and no missing frame.
    carryBook(kOtherSlot, 40, {0xFF});
    EXPECT_EQ(isQuestItemBitSet(*s_hero.getItem(kOtherSlot, 0, 1), 0), 0);
    ASSERT_NE(openBookReader(kOtherSlot), 0);
    plat::observeDrawnText([](const plat::DrawnText& d) {
        if (d.length > 0 && std::string(d.text, d.length) != "INDEX") g_drawn.push_back(d);
    });
    const int errors = s_errorCount;
    drawBookReader();
    next();
    drawBookReader();
    EXPECT_TRUE(g_drawn.empty());
    EXPECT_EQ(s_errorCount, errors);
}

TEST_F(BookReaderTest, APageViewDrawsTheSideTitleUpwardsAndSealsWhatCannotBeRead) {
    // Pages 4/5: page 4 (Reef, position 1) sealed, page 5 (the third chapter's title page) open.
    carryBook(kBagSlot, 1, {0x00, 0x00, 0x00});
    ASSERT_NE(openBookReader(kBagSlot), 0);
    chooseChapter(3, 2);
    ASSERT_EQ(s_bookReader.page, 4);
    surface->clear();
    drawBookReader();
    EXPECT_EQ(surface->at(80 + 15, 157 + 15) != 0, true) << "the sealed page";
    // Pages 6/7 with every bit: the right page's side title is the chapter title without its
    // line break, turned upwards and centred on y 324.
    carryBook(kBagSlot, 1, {0xFF, 0xFF, 0xFF});
    closeCurrentPanel();
    ASSERT_NE(openBookReader(kBagSlot), 0);
    chooseChapter(3, 2);
    next();
    ASSERT_EQ(s_bookReader.page, 6);
    g_texts.clear();
    plat::observeDrawnText([](const plat::DrawnText& d) {
        g_drawn.push_back(d);
        g_texts.emplace_back(d.text, d.length);
    });
    drawBookReader();
    bool sideLeft = false, sideRight = false;
    for (size_t i = 0; i < g_drawn.size(); ++i) {
        const plat::DrawnText& d = g_drawn[i];
        const std::string& t = g_texts[i];
        if (t == "Tides") {
            sideLeft = true;
            EXPECT_EQ(d.left, 45);
            EXPECT_EQ(d.bottom, 265) << "it runs upwards from y 265";
        }
        if (t == "DeepWater") {
            sideRight = true;
            EXPECT_EQ(d.left, 750);
            EXPECT_EQ((d.top + d.bottom) / 2, 324);
        }
        if (t == "007" || t == "008") { EXPECT_EQ(d.top, 558); }
    }
    EXPECT_TRUE(sideLeft);
    EXPECT_TRUE(sideRight);
    char joined[64];
    bookSideTitle("Deep\r\n  Water\n Line", joined, sizeof joined);
    EXPECT_STREQ(joined, "DeepWaterLine");
}

TEST_F(BookReaderTest, TheIndexBookIsReservedAndClosesThroughTheChain) {
    EXPECT_EQ(isIndexBookOpen(), 0);
    EXPECT_EQ(updateIndexBook(), 0);
    s_indexBookOpen = 1;
    ASSERT_EQ(openPanel(kPanelIndexBook), 1);
    s_fullScreenPanel = 1;
    EXPECT_EQ(updateIndexBook(), 1);
    EXPECT_EQ(closeCurrentPanel(), 1);
    EXPECT_EQ(s_currentPanel, kPanelNone);
    EXPECT_EQ(s_fullScreenPanel, 0);
    EXPECT_EQ(isIndexBookOpen(), 0);
}

}  // namespace
