/*
 * Adds a token template to the demo item file, together with the piece table whose record 1 is a
 * buckler with a fixed prefix.
 */
#include "tools/databuild/item_set_pieces.h"

#include "testkit/demo_inventory.h"
#include "testkit/demo_item_writers.h"
#include "testkit/item_writers.h"

namespace databuild {

namespace {

constexpr uint16_t kBuckler = 110;  // the demo off-hand item (testkit/demo_item_writers.h)

}  // namespace

void addDemoPieces(testkit::NewItemFile& file) {
    const uint16_t token = static_cast<uint16_t>(file.records.size());
    // Evens out the descriptions with the records, so the text pushed below gets the token's
    // index.
    file.descriptions.resize(file.records.size());
    ItemTemplate t = testkit::itemTemplate({.id = token, .name = "Smith's Token", .kind = 211});
    t.setU16(kTplBasePrice, 12);
    file.records.push_back(testkit::storedItemRecord(t, file.recordSize));
    file.descriptions.push_back("A token the harbour smith takes for one of his pieces.");
    // Piece 1: a sturdy buckler; its variants cost 5 000, 8 000 and 12 000.
    testkit::ItemSpec buckler = testkit::itemOf(kBuckler);
    buckler.options[0] = {testkit::kDemoSturdyPrefix, 3, 0};
    // Replaces the whole table. Prices are in hundreds: 50 means 5 000.
    file.pieces = {testkit::pieceRecord({}),
                   testkit::pieceRecord({.number = 1, .level = 5, .countWord = 3, .image = buckler,
                                         .prices = {50, 80, 120}})};
}

}  // namespace databuild
