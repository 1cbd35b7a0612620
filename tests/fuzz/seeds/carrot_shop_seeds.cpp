// The carrot shop: the demo transfer as 0x1263 frames back to back, and shop files (the demo
// lists, twenty full lists, one byte short, a list count of 21).
#include "testkit/carrot_shop_writers.h"
#include "tests/fuzz/seeds/seeds.h"

DV_FUZZ_SEEDS(carrot_shop_store) {
    std::vector<uint8_t> transfer;
    for (const testkit::Frame& f : testkit::makeCarrotShopTransfer(testkit::demoCarrotShopLists(4), 1500))
        transfer.insert(transfer.end(), f.begin(), f.end());
    out.push_back({"demo_transfer", transfer});
    testkit::CarrotListSpec wide{"Wide", 0, 0, std::vector<testkit::CarrotOfferSpec>(99, {1, 0x100, 5})};
    out.push_back({"wide_list", testkit::makeCarrotShopListPart(0, 19, 0, 0, -1, wide)});
}

DV_FUZZ_SEEDS(carrot_shop_file) {
    out.push_back({"demo", testkit::carrotShopBlock(testkit::demoCarrotShopLists(4))});
    std::vector<testkit::CarrotListSpec> full(
        20, testkit::CarrotListSpec{"Full", 1, 0, std::vector<testkit::CarrotOfferSpec>(99, {1, 0x300, 5})});
    out.push_back({"full", testkit::carrotShopBlock(full)});
    std::vector<uint8_t> shortFile = testkit::carrotShopBlock(testkit::demoCarrotShopLists(4));
    shortFile.pop_back();
    out.push_back({"short", shortFile});
    out.push_back({"too_many_lists", testkit::carrotShopBlock(full, 21)});
}
