// Item choice blocks from the writer: empty, a few rows with a bound one, a full list, and a
// block that claims more rows than it can hold.
#include "testkit/item_service_writers.h"
#include "tests/fuzz/seeds/seeds.h"

DV_FUZZ_SEEDS(item_choice_block) {
    std::vector<testkit::ChoiceRowSpec> rows;
    out.push_back({"empty", testkit::makeItemChoiceBlock(7, rows)});
    rows.push_back({testkit::itemOf(0, 20), 0});
    rows.push_back({testkit::itemOf(1), -1});
    rows.push_back({testkit::itemOf(2), 5});
    out.push_back({"three_rows", testkit::makeItemChoiceBlock(8, rows)});
    std::vector<testkit::ChoiceRowSpec> full(100, {testkit::itemOf(1), -2});
    out.push_back({"full", testkit::makeItemChoiceBlock(9, full)});
    out.push_back({"claims_too_many", testkit::makeItemChoiceBlock(10, rows, 0xFFFF)});
}
