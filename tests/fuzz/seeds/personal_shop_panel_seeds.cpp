// The shop's own messages from the writers, each met by no shop, the owner view and a visit
// (the first byte).
#include "testkit/npc_shop_writers.h"
#include "testkit/shop_message_writers.h"
#include "tests/fuzz/seeds/seeds.h"

// Builds nine shop messages with values at or near their limits and repeats each behind the view
// bytes 0, 1 and 2. The item bytes are shared by the offers and the purchase. Since each message
// is tried in each view, many seeds pair a message with a state that would not expect it.
DV_FUZZ_SEEDS(personal_shop_panel) {
    testkit::ShopItemBytes item{};
    item.fill(0x5c);
    testkit::PersonalShopContentsWriter contents;
    contents.shopId = 1023;
    contents.lookWord = 0xfff5;  // announces 15 entries of the 12
    contents.title = std::string(61, '<');
    contents.owner = std::string(19, 'O');
    // Twelve offers run through the last slot number downwards, from 11 to 0, each with the
    // largest 32-bit price.
    for (uint16_t k = 0; k < 12; ++k) contents.offers.push_back({item, 0xffffffffu, static_cast<uint16_t>(11 - k), 1});
    const std::vector<testkit::Frame> frames = {
        testkit::makePersonalShopOwnerOpen(0xffff, 0xffff, 0),
        testkit::makePersonalShopContents(contents),
        testkit::makePersonalShopPurchase(0xffff, item, 0xffffffffu, 0, std::string(40, 'S')),
        testkit::makePersonalShopSale(std::string(18, 'B'), 11, 250, 1),
        testkit::makePersonalShopRow(3, 11, 1000000000, 0),
        testkit::makePersonalShopSwap(0, 11),
        testkit::makePersonalShopWord(0x1206, 12),
        testkit::makePersonalShopWord(0x120e, 5),
        testkit::makePersonalShopInfo({5, 5, 0xffff, 7, -1, 1, 2, "title"}),
    };
    int n = 0;
    for (const testkit::Frame& f : frames)
        for (uint8_t view = 0; view < 3; ++view) {
            // The names count message and view together: frame_7 is the third message (7 / 3 = 2)
            // in view 1 (7 % 3), and the last of the 27 is frame_26. A new message in the middle
            // shifts the later names.
            testkit::Frame seed{view};
            seed.insert(seed.end(), f.begin(), f.end());
            out.push_back({"frame_" + std::to_string(n++), seed});
        }
}
