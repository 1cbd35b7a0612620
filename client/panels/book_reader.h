#pragma once
// Panel 38, the book reader: a book item (kind 231) shown over the whole screen as an open
// book, first its index (title and chapters), then its pages two at a time. The content is
// the scenario's book table; which pages can be read is kept in the item: a chapter's first
// page always, every other page when the item's bit for it is set. Opened from the item menu
// (command 65) with the bag slot. Panel 39, the index book, is reserved: nothing opens it.
// Main thread only.
#include <cstdint>

#include "client/data/item_model.h"
#include "engine/ui/button_group.h"

class cTEXT;

constexpr int kBookItemKind = 231;
constexpr int kBookButtonCapacity = 6;
enum : int { kBookButtonIndex = 0, kBookButtonClose = 1, kBookButtonPrevious = 2, kBookButtonNext = 3 };
// The colours (0x00BBGGRR).
constexpr uint32_t kBookHeadingColour = 0x1B749F, kBookSideColour = 0x4377A0, kBookHoverColour = 0x0000BC;

struct BookReader {
    ItemInstance item{};  // copied at opening, not refreshed while open
    int book = 0;         // the u16 at byte 6 of the item
    int reading = 0;      // 0 the index, 1 the pages
    int page = 0;         // the left page, always even
    int hoveredChapter = -1;
    int chosenChapter = 0;
    cBUTTONGROUP buttons;
    int scaleX = 100, scaleY = 100, offsetX = 0;
};
extern BookReader s_bookReader;

// Nonzero when the reader opened; nothing happens for an empty slot or an item that is no book.
int openBookReader(int bagSlot);
void closeBookReader();
void drawBookReader();
// 0 at once unless panel 38 is open, else 1.
int updateBookReader();
int isBookReaderOpen();

// The book's layout, by its table (all 0 for a book past the table).
int bookChapterCount(int book);
int bookPageCount(int book);
// The first page of chapter c (the page counts of the chapters before it summed).
int bookChapterFirstPage(int book, int chapter);
// The row pitch of the index: 396 / chapters, 396 for none or one.
int bookIndexPitch(int chapters);
// The index row under a point (-1 none): rows of 260 x 22 from (x, pitch / 2 + 110 + i x pitch).
int bookIndexRowAt(int chapters, int x, int y);
// The chapter title with its line breaks and the blanks after them taken out (at most 255 bytes).
void bookSideTitle(const char* title, char* out, int size);

// Panel 39: never opened by the client. Its query answers its own flag, its update returns
// unless panel 39 is current, and its close clears the full-screen flag, the panel and the flag.
extern int s_indexBookOpen;
int isIndexBookOpen();
void closeIndexBook();
void drawIndexBook();
int updateIndexBook();

// The five text objects the book prints with: title, heading, index list, page and the side
// titles (a 13-pixel face turned a quarter, escapement 900); set at start-up.
void setUpBookReader(cTEXT* title, cTEXT* heading, cTEXT* list, cTEXT* page, cTEXT* side);
void installBookReader();
// Tests: back to program start.
void resetBookReader();
