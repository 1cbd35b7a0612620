#pragma once
// The item-service panels' side of the test server: a script of the frames that open them
// (the choice block 0x1285, the equipment choice 0x12e0 and the unit events 34, 35, 37, 221
// and 232), sent one per entry report of an entered connection, and the answers the panels
// wait for - the chosen row's item into a free bag slot (0x118b) for command 34, the option
// removal (0x1262) for 0x10b7. Every request stays in the server's received frames.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "testkit/item_service_writers.h"

namespace testkit {

class TestServer;

struct ItemServiceScript {
    std::vector<Frame> openings;
    size_t sent = 0;
    // The next opening also follows each request that confirms a panel (commands 5, 34, 60,
    // 67, 71, 72 of 0x10bf, and 0x10b7-0x10b9), after the server's own answer to it.
    bool nextOnConfirm = false;
    // 0x10b7 is answered with the removal (0x1262), which the client reports in a box.
    bool answerRemoval = true;
    // The rows of the last choice block sent, for the answer to command 34.
    std::vector<ChoiceRowSpec> choiceRows;
    uint16_t freeBagSlot = 41;
};

// The openings of every panel for a hero carrying the given slots: the choice block with
// `rows`, the marked list (34), the piece combiner (35), the option remover (37) and editor
// (232) on the tool and target slots, the upgrade shop (221) and the equipment choice.
std::vector<Frame> itemServiceOpenings(const std::vector<ChoiceRowSpec>& rows, uint16_t toolSlot, uint16_t targetSlot);

// Wraps the server's 0x10a2 handler (the demo world's own answer runs first) and answers
// command 34 and 0x10b7, the upgrade (command 67) with the shop's closing event 222 and a
// fusion (command 5) with its result event 77.
void serveItemServices(TestServer& server, std::shared_ptr<ItemServiceScript> script);

// The demo world's service keeper: the character that carries the demo service items
// (testkit/item_service_writers.h) in its bag.
struct DemoWorld;
void addDemoItemServiceBag(DemoWorld& world, const std::string& keeper = "Wanderer");
// The script that opens every panel in turn on the keeper's items, one after each confirm:
// the choice block (three rows, the last bound), the marked list, the piece combiner, the
// option remover, the option editor taking out and copying, the upgrade shop and the
// equipment choice.
std::shared_ptr<ItemServiceScript> demoItemServiceScript();

}  // namespace testkit
