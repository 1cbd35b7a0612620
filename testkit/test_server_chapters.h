#pragma once
// The chapter scene's and the book reader's side of the demo world: once a connection's hero
// stands in the world (its entry report, 0x10a2) the server opens the first chapter (unit
// event 78, chapter 0 at step 0); the scene's end (command 10 of 0x10bf) is answered the first
// time with the chapter's ending (unit event 91: chapter 0, ending picture 1 for two seconds).
// The demo book (the ferryman's log) is an item of kind 231 whose page bits open some pages.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "testkit/demo_inventory.h"
#include "testkit/net_frames.h"

namespace testkit {

class TestServer;
struct DemoWorld;

// The book item's template, past the item-service ones (the item file grows to hold it).
constexpr uint16_t kDemoBookTemplate = 795;
// Book 1 of the demo scenario: chapters of 3, 4 and 2 pages (sources/books.txt).
constexpr uint16_t kDemoBookNumber = 1;
// Its page bits, one byte per chapter: chapter 0 pages 1 and 2, chapter 1 page 1 and 3,
// chapter 2 none (its title page only).
constexpr uint8_t kDemoBookPageBits[3] = {0x06, 0x0A, 0x00};
constexpr uint16_t kDemoBookSlot = 10;
constexpr uint16_t kChapterEndCommand = 10;

DemoTemplate demoBookTemplate();
// The book as an item: the book number at byte 6, the page bits from byte 8.
ItemSpec demoBookItem();
// The character carries the book in kDemoBookSlot.
void addDemoBook(DemoWorld& world, const std::string& character = "Wanderer");

struct DemoChapterLog {
    std::vector<Frame> endings;  // every command 10 received, whole
    int openingsSent = 0;
    int endingsSent = 0;
};
// Wraps the handlers of 0x10a2 and 0x10bf registered before (which run first).
void serveDemoChapters(TestServer& server, std::shared_ptr<DemoChapterLog> log = nullptr);

}  // namespace testkit
