// Steps of the road for the play fuzzer (play_steps.h): the join left to tick, a walk, the bag
// with an item dragged, a trade asked and opened, an NPC shop with its rows, a talk with its
// choices, the skill window with a skill dragged toward the bar, and a lost connection with
// the way back. The server's frames are the fixture writers' own.
#include <cstdint>
#include <string>
#include <vector>

#include "testkit/net_frames.h"
#include "testkit/npc_shop_writers.h"
#include "testkit/trade_storage_writers.h"
#include "tests/fuzz/play_steps.h"
#include "tests/fuzz/seeds/seeds.h"

namespace {

using namespace playfuzz;

// Key table indexes of the fuzzer's keys.
constexpr uint8_t kKeyIndexEscape = 0, kKeyIndexF3 = 42;
// Region numbers that go before each pair of coordinates in a point.
constexpr uint8_t kWorld = 0, kHud = 1, kPanel = 2;
// Half of the 16-bit range, so a point at kMiddle on both axes is the centre of its region.
constexpr uint16_t kMiddle = 0x8000;

// Writes the byte form of a play script. Each step appends its step code and then its arguments,
// and returns the object so that steps can be chained; the finished bytes are read at the end of
// the chain. Nothing separates the steps, so a step with too many or too few bytes would shift the
// meaning of all that follow.
struct Steps {
    std::vector<uint8_t> bytes;

    void u8(uint8_t b) { bytes.push_back(b); }
    // Low byte first: 0x9000 is stored as 00 90.
    void u16(uint16_t v) {
        u8(static_cast<uint8_t>(v));
        u8(static_cast<uint8_t>(v >> 8));
    }
    // Five bytes in all, the region and then both coordinates. It writes no step code, since move,
    // drag and looks each put it after their own.
    void point(uint8_t region, uint16_t fx, uint16_t fy) {
        u8(region);
        u16(fx);
        u16(fy);
    }
    Steps& move(uint8_t region, uint16_t fx, uint16_t fy) {
        u8(kStepMove);
        point(region, fx, fy);
        return *this;
    }
    Steps& click(int button = 0, int held = 1) {
        u8(kStepPress);
        // Bit 0 is the button and the bits above it hold the held count less one: click() gives 0
        // and click(1) gives 1. A held count over 8 would reach bit 4, which marks a drag.
        u8(static_cast<uint8_t>(button | (held - 1) << 1));
        return *this;
    }
    // A left press dragged to a point of a region, then released.
    Steps& drag(uint8_t region, uint16_t fx, uint16_t fy) {
        u8(kStepPress);
        // Bit 4 says that a target point follows; the button bit stays 0 for the left one. The
        // start is not stored, so a move must come first to set where the drag begins.
        u8(1 << 4);
        point(region, fx, fy);
        return *this;
    }
    Steps& key(uint8_t index) {
        u8(kStepKey);
        u8(index);
        return *this;
    }
    Steps& panel(uint8_t id) {
        u8(kStepPanel);
        u8(id);
        return *this;
    }
    // Turns a finished frame into a step: the type from bytes 2 and 3, the length mode, the body
    // length and the body. The frame's own 4-byte head is not copied. A frame must have at least
    // those four bytes, and its body length must fit 16 bits.
    Steps& frame(const testkit::Frame& f) {
        u8(kStepFrame);
        u16(static_cast<uint16_t>(f.size() >= 4 ? f[2] | f[3] << 8 : 0));
        u8(kLengthFree);
        u16(static_cast<uint16_t>(f.size() - 4));
        bytes.insert(bytes.end(), f.begin() + 4, f.end());
        return *this;
    }
    Steps& ticks(uint8_t n) {
        u8(kStepTicks);
        // Stored less one, so 16 ticks are written as 15. The count starts at 1; a 0 would be
        // stored as 255.
        u8(static_cast<uint8_t>(n - 1));
        return *this;
    }
    Steps& lost() {
        u8(kStepLost);
        return *this;
    }
    Steps& looks(uint8_t region) {
        u8(kStepMoves);
        // Also a count less one: 3 stands for the four points that the loop writes. They run on a
        // slant from (0x3000, 0x2800) to (0xC000, 0xA000), and no button is pressed.
        u8(3);
        for (uint16_t k = 1; k <= 4; ++k) point(region, static_cast<uint16_t>(k * 0x3000), static_cast<uint16_t>(k * 0x2800));
        return *this;
    }
};

}  // namespace

DV_FUZZ_SEEDS(play) {
    out.push_back({"join", Steps().ticks(16).ticks(16).bytes});
    // Ticks follow each click, which gives the walk time to run before the next target is chosen.
    out.push_back({"walk", Steps()
                               .move(kWorld, 0x9000, 0x6000)
                               .click()
                               .ticks(16)
                               .move(kWorld, 0x5000, 0x4000)
                               .click()
                               .ticks(16)
                               .looks(kWorld)
                               .bytes});
    // The second move is needed because the drag leaves the pointer at its drop point; it goes
    // back to the item's first place before the other button is clicked.
    out.push_back({"bag", Steps()
                              .key(kKeyIndexF3)
                              .looks(kPanel)
                              .move(kPanel, 0x4000, 0xa000)
                              .drag(kPanel, 0x9000, 0xa000)
                              .move(kPanel, 0x4000, 0xa000)
                              .click(1)
                              .ticks(4)
                              .key(kKeyIndexEscape)
                              .bytes});

    // The opened, gold and accept messages must name the same partner to belong to one trade.
    const uint16_t partner = 5;
    out.push_back({"trade", Steps()
                                .frame(testkit::makeTradeRequest("Lantern"))
                                .ticks(4)
                                .frame(testkit::makeTradeOpened(partner, 1, "Lantern", 0))
                                .looks(kPanel)
                                .move(kPanel, 0x8000, 0x9000)
                                .drag(kPanel, 0x3000, 0x3000)
                                .frame(testkit::makeTradeGold(partner, 100))
                                .frame(testkit::makeTradeAccept(partner, 1))
                                .ticks(8)
                                .key(kKeyIndexEscape)
                                .bytes});

    testkit::NpcShopWriter shop;
    for (uint16_t t : {100, 101, 110}) shop.rows.push_back(testkit::shopItem(t, 1, 40));
    // The shop frame comes first, so that the pointer steps have rows to meet. Both buttons are
    // tried at the same point, and the drag then carries from there to the middle of the HUD
    // before the buy result arrives.
    out.push_back({"shop", Steps()
                               .frame(testkit::makeNpcShop(shop))
                               .looks(kPanel)
                               .move(kPanel, 0x3000, 0x3000)
                               .click()
                               .click(1)
                               .drag(kHud, kMiddle, kMiddle)
                               .frame(testkit::makeNpcBuyResult(500, 0))
                               .ticks(8)
                               .bytes});
    // The click lands while the talk is open; the close message follows four ticks later, and the
    // last ticks run with the talk closed.
    out.push_back({"talk", Steps()
                               .frame(testkit::makeNpcDialog(300, 0, 0, 0, "Fair winds, traveller.", {"Trade", "Leave"}))
                               .looks(kWorld)
                               .move(kWorld, kMiddle, kMiddle)
                               .click()
                               .ticks(4)
                               .frame(testkit::makeNpcDialogClose())
                               .ticks(4)
                               .bytes});
    // Opens the window by its panel number, without a key. After the drag the pointer returns to
    // its starting point, so the click falls on the same skill.
    out.push_back({"skill_window", Steps()
                                       .panel(3)
                                       .looks(kPanel)
                                       .move(kPanel, 0x2000, 0x3000)
                                       .drag(kHud, 0x6000, kMiddle)
                                       .move(kPanel, 0x2000, 0x3000)
                                       .click()
                                       .ticks(4)
                                       .bytes});
    // Runs a few ticks before the loss and twice as many after it, then moves the pointer over the
    // HUD, so that input is also taken on the way back.
    out.push_back({"way_back", Steps().ticks(4).lost().ticks(8).looks(kHud).bytes});
}
