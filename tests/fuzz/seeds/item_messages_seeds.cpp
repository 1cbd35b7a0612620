// The item messages: whole inventories (own and another's), the equipment, single slots,
// results of every kind with their failure codes, receipts, gold, worn looks and ground items, as one
// stream each.
#include <cstdint>
#include <vector>

#include "testkit/item_writers.h"
#include "tests/fuzz/seeds/seeds.h"

namespace {

// Keeps the order of the list, which matters because the later messages of a stream act on what
// the earlier ones set up.
std::vector<uint8_t> stream(const std::vector<testkit::Frame>& frames) {
    std::vector<uint8_t> all;
    for (const testkit::Frame& f : frames) all.insert(all.end(), f.begin(), f.end());
    return all;
}

}  // namespace

DV_FUZZ_SEEDS(item_messages) {
    using namespace testkit;
    ItemSpec optioned = itemOf(200, 5);
    optioned.options[0] = {0, 1, 2};
    // The bag leaves gaps between its slots 0, 3, 42 and 104, and item 201 lies in two of them, so
    // a search by item can meet it twice.
    const std::vector<SlotItem> bag = {{0, itemOf(200, 40)}, {3, itemOf(201)}, {42, itemOf(202)}, {104, itemOf(201)}};
    PickUpEntrySpec entry;
    entry.item = itemOf(200, 3);
    PickUpEntrySpec gold;
    gold.item = goldOf(25);
    // The other player's inventory comes first, before the stream has delivered the hero's own
    // one.
    out.push_back({"inventories", stream({makeOtherInventory(9, 1, "their", "Tessel", bag),
                                          makeWholeInventory(500, 2, bag), makeWholeEquipment({itemOf(201)})})});
    // The inventory leads so that the slot messages after it find a filled bag; slot 5 is not in
    // the bag, so the optioned item goes to a place that was empty.
    out.push_back({"slots", stream({makeWholeInventory(0, 1, bag), makeSlotItem(5, optioned),
                                    makeSlotWithNotice(0, 1, ItemSpec{}), makeEquipEmptied(4), makeInstanceWord(3, 7),
                                    makeStackReduced(0, 10), makeQualityBought(3, 9, 1)})});
    // Again the bag comes first, to give the results something to act on. Equip and drop results
    // appear both with 0 and with another first value, so both outcomes are met in one stream.
    out.push_back({"results", stream({makeWholeInventory(100, 0, bag), makeMoveResult(0, 0, 1), makeEquipResult(0, 3, 0),
                                      makeEquipResult(101, 3, 0), makeUnequipResult(4, 0), makeDropResult(0, 0xfffe, 5),
                                      makeDropResult(0, 0, 5), makeDropResult(28, 0, 1), makeInventoryAction(0),
                                      makeItemRemoved(0, 3), makeItemExpired(0, 200), makeItemsExpired({{0, 200}}),
                                      makeBeltRefill()})});
    // No inventory precedes these. The last message lists the same item twice with gold between,
    // which mixes both sorts of entry in one list.
    out.push_back({"pick_ups", stream({makePickUpResult(0, goldOf(50)), makePickUpResult(0, itemOf(200, 7)),
                                       makePickUpResult(98, {}), makePickUpResult(99, {}), makePickUpResult(67, {}),
                                       makePickUpResults(0, {entry, gold, entry})})});
    // The loss of 40 comes before the gain of 40, and no message before them in this stream has
    // set an amount of gold.
    out.push_back({"receipts", stream({makeItemReceived(itemOf(200, 9), 1), makeActorItem(itemOf(201), 1),
                                       makeGoldChange(-40, 0), makeGoldChange(40, 2), makeGoldGain(12)})});
    out.push_back({"worn_looks", stream({makeWornLooks(1, 3, 2, 0x5ff0f5f), makeWornLooks(2, 4, 1, 0x0123456),
                                         makeWornLooks(0xffff, 0, 0, 0)})});
    // Both messages carry the number 3, so the second one takes away the very item that the first
    // one laid down.
    out.push_back({"ground", stream({makeGroundItem(packGroundItem(3, 200, 1), 4, 100, 100), makeGroundItemGone(3)})});
}
