/*
 * Builds the demo book item and adds the chapter opening and ending to a server's existing
 * handlers. An entry report leads to one opening event per connection, and the scene's end command
 * leads to an ending event. Both handlers share the log, which a test can hold to count what was
 * sent, and they run the handler registered before them first.
 */
#include "testkit/test_server_chapters.h"

#include <set>

#include "engine/core/byte_order.h"
#include "testkit/item_writers.h"
#include "testkit/test_server.h"
#include "testkit/unit_event_writers.h"

namespace testkit {

namespace {

constexpr uint16_t kChapterEvent = 78, kChapterEndingEvent = 91;
constexpr uint32_t kEndingPicture = 1, kEndingSeconds = 2;

}  // namespace

DemoTemplate demoBookTemplate() {
    TemplateSpec s;
    s.id = kDemoBookTemplate;
    s.name = "Ferryman's Log";
    s.itemClass = 43;
    s.kind = 231;
    s.jobMask = 0x3ffffff;
    return {kDemoBookTemplate, itemTemplate(s), "A water-stained log book. Some pages are stuck together."};
}

ItemSpec demoBookItem() {
    // The book number is split over two bytes: for book 1 the low byte passed here is 1 and the
    // high byte put into quality is 0.
    ItemSpec item = itemOf(kDemoBookTemplate, static_cast<uint8_t>(kDemoBookNumber & 0xff));
    item.quality = static_cast<uint8_t>(kDemoBookNumber >> 8);
    item.value1 = kDemoBookPageBits[0];
    item.value2 = kDemoBookPageBits[1];
    // Byte 10, the third chapter's bits, is the low byte of the first option's code.
    item.options[0].code = static_cast<uint16_t>(0xff00 | kDemoBookPageBits[2]);
    item.serial = 0x7B00;
    return item;
}

void addDemoBook(DemoWorld& world, const std::string& character) {
    // A character without an entry in world.carried gets no book, and a second call would push a
    // second copy into the same slot.
    for (DemoCarried& c : world.carried)
        if (c.character == character) c.items.push_back({kDemoBookSlot, demoBookItem()});
}

void serveDemoChapters(TestServer& server, std::shared_ptr<DemoChapterLog> log) {
    if (!log) log = std::make_shared<DemoChapterLog>();
    auto opened = std::make_shared<std::set<int>>();
    // The earlier handler has to be fetched before server.on registers the wrapper, or the wrapper
    // could not call it.
    const TestServer::Handler report = server.handlerFor(0x10a2);
    server.on(0x10a2, [report, log, opened](TestServer& s, const ReceivedFrame& r) {
        if (report) report(s, r);
        const auto it = s.demoSessions.find(r.connection);
        // The insert comes last on purpose: a report that arrives before the session has entered
        // does not use up the connection's single opening.
        if (it == s.demoSessions.end() || !it->second.entered || !opened->insert(r.connection).second) return;
        s.send(r.connection, makeUnitEvent(kChapterEvent, {0, 0}));
        ++log->openingsSent;
    });
    const TestServer::Handler command = server.handlerFor(0x10bf);
    server.on(0x10bf, [command, log](TestServer& s, const ReceivedFrame& r) {
        if (command) command(s, r);
        // The command is the two bytes at offset 6, so a frame needs at least 8 bytes before it
        // can be read.
        if (r.plain.size() < 8 || readU16LE(r.plain.data() + 6) != kChapterEndCommand) return;
        log->endings.push_back(r.plain);
        // The count lives in the shared log, so the ending goes out once for the whole log and not
        // once per connection; later commands are still recorded above.
        if (log->endingsSent > 0) return;
        s.send(r.connection, makeUnitEvent(kChapterEndingEvent, {0, kEndingPicture, kEndingSeconds}));
        ++log->endingsSent;
    });
}

}  // namespace testkit
