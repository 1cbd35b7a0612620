// Panel 38, the book reader (and panel 39, the reserved index book): opening from a bag slot,
// the index and the two-page view, the page buttons.
#include "client/panels/book_reader.h"

#include <cstring>

#include "client/data/book_table.h"
#include "client/data/sprite_registry.h"
#include "client/field/hover_state.h"
#include "client/field/open_panel.h"
#include "client/hud/click_tracker.h"
#include "client/hud/hud_bar.h"
#include "client/panels/panel_manager.h"
#include "client/state/config_record.h"
#include "client/state/hero.h"
#include "engine/core/text_bytes.h"
#include "engine/display/input_device.h"
#include "engine/ui/text.h"

// The one reader: opening fills it, updating changes its page and mode, and drawing reads it. Its
// item is a copy of the bag item, so later bag changes don't show in an open book.
BookReader s_bookReader;
int s_indexBookOpen = 0;

namespace {

// The index row a press went down on, that a release over the same row clicks.
ClickTracker s_chapterClicks;

constexpr uint16_t kNoFrame = 0xFFFF;
constexpr uint32_t kBlack = 0, kWhite = 0xFFFFFF;
constexpr int kFrameBook = 0, kFrameIndexLeft = 1, kFrameIndexRight = 2, kFrameSealed = 3, kFrameOrnament = 4;
constexpr int kFrameLeftPlate = 5, kFrameRightPlate = 6;
constexpr int kFrameIndexBacking = 9, kFrameCloseButton = 10, kFrameCloseBacking = 12, kFramePreviousBacking = 15;
constexpr int kFrameNextButton = 16, kFrameNextBacking = 18, kFrameIndexWordOrnament = 19;
constexpr int kEffectAlpha = 10, kBackingAlpha = 12, kSealedAlpha = 4;
// The index column starts at y 110 and divides 396 pixels among the chapters. The hit area of a
// row has a fixed size, whatever the row's share.
constexpr int kIndexRows = 396, kIndexTop = 110, kRowHitWidth = 260, kRowHitHeight = 22;
constexpr int kTitleBytes = 88;  // a chapter title's field in the book record
constexpr char kIndexWord[] = "INDEX";

// Borrowed text objects, handed in through setUpBookReader. Each may be null, so the drawing code
// tests a pointer before using it and leaves that text out.
struct BookTexts {
    cTEXT* title = nullptr;
    cTEXT* heading = nullptr;
    cTEXT* list = nullptr;
    cTEXT* page = nullptr;
    cTEXT* side = nullptr;
};
BookTexts s_texts;

// Coordinates here are laid out for 800x600, and these two give the surplus of a larger screen. At
// 1024x768 they are 224 and 168; adding half of one keeps an element centred, adding all of it
// keeps it at the far edge.
int extraWidth() { return s_screenWidth - 800; }
int extraHeight() { return s_screenHeight - 600; }

// A chapter's title, bounded to its field.
void chapterTitle(int book, int chapter, char (&out)[kTitleBytes + 1]) {
    copyTextDbcs(out, getBookStepText(book, chapter), sizeof out);
}

int closeButtonX() { return s_screenWidth - s_bookSprite.getFrameWidth(kFrameCloseButton); }
int lowerButtonY() { return s_screenHeight - s_bookSprite.getFrameHeight(kFrameNextButton) - 20; }

void putBacking(int x, int y, int frame) { s_bookSprite.Put(x, y, frame, 100, 100, kEffectAlpha, kBackingAlpha); }

// Drawing and hit testing share these two functions, so the clickable area follows the text. On a
// 1024 wide screen with offsetX 52, x is 112 + 26 + 480 = 618.
int indexRowX() { return extraWidth() / 2 + s_bookReader.offsetX / 2 + 480; }
// A row starts half a pitch into its share: ten chapters give a pitch of 39, so row 0 is at 19 +
// 110 = 129 and row 1 at 168.
int indexRowY(int chapters, int row) { return bookIndexPitch(chapters) / 2 + kIndexTop + row * bookIndexPitch(chapters); }

void drawIndex() {
    BookReader& r = s_bookReader;
    const int ew = extraWidth(), eh = extraHeight(), off = r.offsetX;
    s_bookSprite.Put(36, 58, kFrameIndexLeft, r.scaleX, r.scaleY);
    s_bookSprite.Put(off + 210, eh + 410, kFrameOrnament, r.scaleX, r.scaleY);
    s_bookSprite.Put(ew / 2 + 426, 58, kFrameIndexRight, r.scaleX, r.scaleY);
    if (s_texts.title) s_texts.title->PrintBox(off + 65, eh / 2 + 220, 294, 60, 0, kBlack, 3, "%s", getBookName(r.book));
    if (s_texts.heading) {
        // The ornaments stand 20 pixels beyond either end of the word, measured from the centre at
        // 600 plus the offsets, so they follow the font's width.
        const int wi = s_texts.heading->GetWidth(kIndexWord);
        s_bookSprite.Put(off / 2 + ew / 2 - wi / 2 + 580, 93, kFrameIndexWordOrnament);
        s_bookSprite.Put(ew / 2 + wi / 2 + off / 2 + 620, 93, kFrameIndexWordOrnament);
        s_texts.heading->PrintCenter(ew / 2 + off / 2 + 600, 85, kBookHeadingColour, "%s", kIndexWord);
    }
    const int chapters = bookChapterCount(r.book);
    for (int i = 0; s_texts.list && i < chapters; ++i) {
        char title[kTitleBytes + 1];
        chapterTitle(r.book, i, title);
        const int x = indexRowX(), y = indexRowY(chapters, i);
        if (i == r.hoveredChapter) s_texts.list->PrintBox(x - 1, y - 1, 220, 60, 0, kBookHoverColour, 0, "%s", title);
        else s_texts.list->PrintBox(x, y, 220, 60, 0, kBlack, 0, "%s", title);
    }
    // Button visibility is set while drawing, so it follows the mode on each frame. The index has
    // nothing before it, so only the way forward and the close button remain.
    r.buttons.HideButton(kBookButtonIndex);
    r.buttons.HideButton(kBookButtonPrevious);
    r.buttons.ShowButton(kBookButtonNext);
    putBacking(closeButtonX(), 20, kFrameCloseBacking);
    putBacking(s_screenWidth - s_bookSprite.getFrameWidth(kFrameNextButton), lowerButtonY(), kFrameNextBacking);
}

// A page number counts entries through the whole book; the text is stored by chapter and position
// within it, so both are looked up first.
void printPageText(int x, int y, int book, int page) {
    if (!s_texts.page) return;
    const int chapter = findStepOfEntry(book, page), k = entryIndexInStep(book, page);
    s_texts.page->PrintBox(x, y, 296, 480, 0, kBlack, 0, "%s", getBookEntryText(book, chapter, k));
}

// Pages count from 0 while callers pass p + 1, so the first page would read 001.
void drawPageNumber(int x, int y, int number) {
    if (s_texts.page) s_texts.page->PrintCenter(x, y, kWhite, "%.3d", number);
}

// A page is one of three things. The first entry of a chapter (k is 0) shows the chapter title and
// has no number; other entries show text and a number; a page whose bit is not set in the item
// shows the seal instead of its contents.
void drawLeftPage(int p) {
    const BookReader& r = s_bookReader;
    const int eh = extraHeight(), off = r.offsetX;
    const int c = findStepOfEntry(r.book, p), k = entryIndexInStep(r.book, p);
    if (k != 0) {
        s_bookSprite.Put(off / 2 + 210, eh + 565, kFrameLeftPlate);
        drawPageNumber(off / 2 + 210, eh + 558, p + 1);
    }
    // This comes after the number plate, so a sealed text page still shows its number, and before
    // any title or text is printed.
    if (!isQuestItemBitSet(r.item, p)) {
        s_bookSprite.Put(off + 80, 157, kFrameSealed, 100, 100, kEffectAlpha, kSealedAlpha);
        return;
    }
    if (k != 0) {
        if (s_texts.side) s_texts.side->Print(45, 265, kBookSideColour, "%s", getBookName(r.book));
        printPageText(off + 81, 62, r.book, p);
        return;
    }
    char title[kTitleBytes + 1];
    chapterTitle(r.book, c, title);
    s_bookSprite.Put(122, 216, kFrameOrnament);
    if (!s_texts.list) return;
    s_texts.list->PrintBox(off + 80, 266, 296, 200, 0, kBlack, 0, "%s", title);
    // The second print, one pixel lower, thickens the strokes of the title.
    s_texts.list->PrintBox(off + 80, 267, 296, 200, 0, kBlack, 0, "%s", title);
}

// Follows the same three cases as the left page, but the side text is the chapter's title, where
// the left page has the book's name.
void drawRightPage(int p) {
    const BookReader& r = s_bookReader;
    const int ew = extraWidth(), eh = extraHeight(), off = r.offsetX;
    const int c = findStepOfEntry(r.book, p), k = entryIndexInStep(r.book, p);
    if (k != 0) {
        s_bookSprite.Put(off / 2 + ew / 2 + 595, eh + 565, kFrameRightPlate);
        drawPageNumber(off / 2 + ew / 2 + 595, eh + 558, p + 1);
    }
    if (!isQuestItemBitSet(r.item, p)) {
        s_bookSprite.Put(ew / 2 + off + 428, 157, kFrameSealed, 100, 100, kEffectAlpha, kSealedAlpha);
        return;
    }
    char title[kTitleBytes + 1];
    chapterTitle(r.book, c, title);
    if (k != 0) {
        char side[kTitleBytes + 1];
        bookSideTitle(title, side, sizeof side);
        if (s_texts.side) s_texts.side->Print(ew + 750, 324 + s_texts.side->GetWidth(side) / 2, kBookSideColour, "%s", side);
        printPageText(ew / 2 + off + 431, 62, r.book, p);
        return;
    }
    s_bookSprite.Put(ew / 2 + off / 2 + 472, 216, kFrameOrnament);
    if (!s_texts.list) return;
    s_texts.list->Print(off / 2 + ew / 2 + 430, 266, kBlack, "%s", title);
    s_texts.list->Print(off / 2 + ew / 2 + 430, 267, kBlack, "%s", title);
}

void drawPages() {
    BookReader& r = s_bookReader;
    const int count = bookPageCount(r.book);
    // The page text object keeps this spacing until drawBookReader sets it back to 2 at the end of
    // the frame.
    if (s_texts.page) s_texts.page->m_iLineSpacing = 6;
    if (r.page < count) drawLeftPage(r.page);
    // With an odd number of pages the last spread has no right page: of 5 pages, page 4 stands
    // alone on the left.
    if (r.page + 1 < count) drawRightPage(r.page + 1);
    r.buttons.ShowButton(kBookButtonIndex);
    r.buttons.ShowButton(kBookButtonPrevious);
    // True while another spread follows. With 6 pages the last spread starts at 4, and 4 < 4 hides
    // the button; with 5 pages, page 2 still leads on to 4.
    if (r.page < count - 2) {
        r.buttons.ShowButton(kBookButtonNext);
        putBacking(s_screenWidth - s_bookSprite.getFrameWidth(kFrameNextButton), lowerButtonY(), kFrameNextBacking);
    } else {
        r.buttons.HideButton(kBookButtonNext);
    }
    putBacking(closeButtonX(), 20, kFrameCloseBacking);
    putBacking(0, 20, kFrameIndexBacking);
    putBacking(0, lowerButtonY(), kFramePreviousBacking);
}

void addButton(int id, int x, int y, int normal, int pressed) {
    cBUTTONGROUP& g = s_bookReader.buttons;
    g.AddButton("", id, x, y, normal, pressed, pressed, kNoFrame, kNoFrame, nullptr);
    g.SetButtonPressOffset(id, 1, 1);
}

}  // namespace

// An unknown book has no chapters, and a record claiming more than the capacity is cut to it,
// which bounds the index loops.
int bookChapterCount(int book) {
    const BookRecord* r = getBook(book);
    if (!r) return 0;
    return r->stepCount() > kBookStepCapacity ? kBookStepCapacity : r->stepCount();
}

int bookPageCount(int book) { return countBookEntries(book); }

int bookChapterFirstPage(int book, int chapter) { return entryNumber(book, chapter, 0); }

// Zero or one chapter takes the whole column, which also keeps the division from meeting a zero.
// The division rounds down, so ten chapters get 39 pixels each.
int bookIndexPitch(int chapters) { return chapters <= 1 ? kIndexRows : kIndexRows / chapters; }

// Both edges count as inside. When the pitch is below the 22 pixel hit height, rows overlap and
// the upper one wins: with 20 chapters, row 0 covers 119 to 141 and row 1 starts at 138, so y 140
// gives row 0.
int bookIndexRowAt(int chapters, int x, int y) {
    const int x0 = indexRowX();
    if (x < x0 || x > x0 + kRowHitWidth) return -1;
    for (int i = 0; i < chapters; ++i) {
        const int y0 = indexRowY(chapters, i);
        if (y >= y0 && y <= y0 + kRowHitHeight) return i;
    }
    return -1;
}

// size is the full size of out; zero or less leaves out untouched. A null title is treated as
// empty.
void bookSideTitle(const char* title, char* out, int size) {
    if (size <= 0) return;
    char joined[256];
    char bounded[256];
    copyTextDbcs(bounded, title ? title : "", sizeof bounded);
    joinTextLines(bounded, joined);
    copyTextDbcs(out, joined, static_cast<size_t>(size));
}

int isBookReaderOpen() { return s_currentPanel == kPanelBookReader ? 1 : 0; }

// The slot and the item's kind are checked before openPanel, so a slot that is empty or holds
// something else leaves the current panel alone.
int openBookReader(int bagSlot) {
    BookReader& r = s_bookReader;
    const ItemInstance* item = s_hero.getItem(bagSlot, 1, 0);
    if (!item) return 0;
    const ItemTemplate* t = getItemTemplate(*item, 1);
    if (!t || t->kind() != kBookItemKind) return 0;
    // The book is read from a copy: the close of the panel open before may move the item.
    const ItemInstance copy = *item;
    if (!openPanel(kPanelBookReader)) return 0;
    startPanelOpen();
    // The buttons are rebuilt on every opening because their positions depend on the current
    // screen size and sprite widths.
    r.buttons.Init(&s_bookSprite, kBookButtonCapacity, 0, 0, 0);
    const int w = s_screenWidth, lowerY = lowerButtonY();
    addButton(kBookButtonIndex, 0, 20, 7, 8);
    addButton(kBookButtonClose, closeButtonX(), 20, kFrameCloseButton, 11);
    addButton(kBookButtonPrevious, 0, lowerY, 13, 14);
    addButton(kBookButtonNext, w - s_bookSprite.getFrameWidth(kFrameNextButton), lowerY, kFrameNextButton, 17);
    r.item = copy;
    // The item carries both the number of the book and the bits that tell which of its pages are
    // unsealed.
    r.book = copy.word(6);
    // A press made before the opening must not count as the first half of a click on a chapter.
    s_chapterClicks.forget();
    s_fullScreenPanel = 1;
    // The book covers the screen: the world under it takes no clicks.
    setPanelRect(0, 0, s_screenWidth, s_screenHeight);
    r.reading = 0;
    r.page = 0;
    r.hoveredChapter = -1;
    const bool small = s_screenWidth == 800 && s_screenHeight == 600;
    // Scales are percentages of the 800x600 layout: 1024x768 gives 128 for both. Any size other
    // than 800x600 also gets the fixed offset of 52.
    r.scaleX = small ? 100 : s_screenWidth * 100 / 800;
    r.scaleY = small ? 100 : s_screenHeight * 100 / 600;
    r.offsetX = small ? 0 : 52;
    return 1;
}

void closeBookReader() {
    s_fullScreenPanel = 0;
    endPanel(kPanelBookReader);
    setPanelRect(0, 0, 0, 0);
}

void drawBookReader() {
    BookReader& r = s_bookReader;
    // The open book fills the screen in either layout: it takes the layout's scale, like the
    // index's decorations, so the pages stand under the texts placed for the large layout.
    s_bookSprite.Put(0, 0, kFrameBook, r.scaleX, r.scaleY);
    if (r.reading) drawPages();
    else drawIndex();
    r.buttons.Draw();
    if (s_texts.page) s_texts.page->m_iLineSpacing = 2;
}

// Handles the chapter rows first and the buttons after them. The result is 1 whenever the reader
// was open at the start, even if this call closed it.
int updateBookReader() {
    if (!isBookReaderOpen()) return 0;
    BookReader& r = s_bookReader;
    if (!r.reading) {
        const int chapters = bookChapterCount(r.book);
        r.hoveredChapter = bookIndexRowAt(chapters, s_mousePos.x, s_mousePos.y);
        const int clicked = s_chapterClicks.update(r.hoveredChapter, s_leftPressed, s_leftDown);
        if (clicked >= 0) {
            // The left page of a spread is even, so the lowest bit is cleared: a chapter starting
            // on page 7 opens the spread at 6 and appears on the right.
            r.page = bookChapterFirstPage(r.book, clicked) & ~1;
            r.reading = 1;
            r.chosenChapter = clicked;
        }
    } else {
        // Leaving the index drops the hover and any half-made click, so neither is still there on
        // return.
        r.hoveredChapter = -1;
        s_chapterClicks.forget();
    }
    const int count = bookPageCount(r.book);
    switch (r.buttons.Process(s_mousePos.x, s_mousePos.y, s_keyPressed, s_leftPressed, s_leftDown, 1)) {
        case kBookButtonIndex: r.reading = 0; break;
        case kBookButtonClose: closeBookReader(); break;
        case kBookButtonPrevious:
            // Since page is even, stepping back by two cannot go below 0; from the first spread
            // the way back leads to the index.
            if (r.page > 0) r.page -= 2;
            else r.reading = 0;
            break;
        case kBookButtonNext:
            if (!r.reading) {
                r.page = 0;
                r.reading = 1;
            } else if (r.page < count - 2) {
                r.page += 2;
            }
            break;
        default: break;
    }
    return 1;
}

int isIndexBookOpen() { return s_indexBookOpen; }

void closeIndexBook() {
    s_fullScreenPanel = 0;
    endPanel(kPanelIndexBook);
    s_indexBookOpen = 0;
}

// Nothing of the client opens the index book, so it has nothing to show.
void drawIndexBook() {}

// Goes by the current panel, while isIndexBookOpen goes by the flag.
int updateIndexBook() { return s_currentPanel == kPanelIndexBook ? 1 : 0; }

void setUpBookReader(cTEXT* title, cTEXT* heading, cTEXT* list, cTEXT* page, cTEXT* side) {
    s_texts = {title, heading, list, page, side};
}

void installBookReader() {
    // The lambda drops the int result of the update function.
    registerPanel(kPanelBookReader, {nullptr, closeBookReader, drawBookReader, [] { updateBookReader(); },
                                     isBookReaderOpen});
    registerPanel(kPanelIndexBook, {nullptr, closeIndexBook, drawIndexBook, [] { updateIndexBook(); },
                                    isIndexBookOpen});
}

// The text objects are let go without being deleted, since they belong to the caller of
// setUpBookReader. That function has to run again before the reader can print any text.
void resetBookReader() {
    s_bookReader.buttons.Release();
    s_bookReader.item = ItemInstance{};
    s_bookReader.book = s_bookReader.reading = s_bookReader.page = s_bookReader.chosenChapter = 0;
    s_bookReader.hoveredChapter = -1;
    s_chapterClicks.forget();
    s_bookReader.scaleX = s_bookReader.scaleY = 100;
    s_bookReader.offsetX = 0;
    s_indexBookOpen = 0;
    s_texts = {};
}
