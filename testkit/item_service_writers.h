#pragma once
// Writers for the item-service panels: the server's item choice block (0x1285) with its rows
// at their offsets, and the bag items the pickers read - pieces of a set and marked items.
// Each field is put at its offset here, not through the client's panel code.
#include <cstdint>
#include <vector>

#include "testkit/demo_inventory.h"
#include "testkit/item_writers.h"
#include "testkit/net_frames.h"

namespace testkit {

// One row of the choice block: the item and the word at row offset 28 (negative: bound).
struct ChoiceRowSpec {
    ItemSpec item;
    int16_t bound = 0;
};
// 0x1285 (3648 bytes): the context at 6, the block from 8 with the row count at block
// offset 2 (the rows' number unless `declaredCount` is given) and up to 100 rows of 36 bytes
// from block offset 40.
Frame makeItemChoiceBlock(uint16_t context, const std::vector<ChoiceRowSpec>& rows, int declaredCount = -1);

// A piece of a set: an extended item of the piece template naming piece record `record`
// (flag bits 6..16) with its number within the set in value byte 0.
ItemSpec pieceItemOf(uint16_t pieceTemplate, uint16_t record, uint8_t number);
// A marked item: extended (flag bit 1) with the mark (flag bit 5).
ItemSpec markedItemOf(uint16_t templateIndex);

// ---- The demo set's items for the service panels ----
// Templates past the others' (the item file grows to hold them).
enum : uint16_t {
    kDemoMendedBlade = 760,      // upgradable: grade 3, upgrades into the next
    kDemoMendedBladePlus = 761,  // what the upgrade makes
    kDemoEmberGem = 762,         // material of the first cell (class 50)
    kDemoIronOre = 763,          // material of the second cell
    kDemoSmithCharm = 764,       // the upgrade charm, rank 4
    kDemoUnbindingOil = 765,     // takes an option out (kind 213)
    kDemoFusionHammer = 766,     // fuses two pieces of one class (option entry 223)
    kDemoDawnShard = 767,        // piece of the dawn set (kind 211)
    kDemoSealedLocket = 768,     // carried marked
    kDemoTwinFang = 769,         // a worn blade that takes options
    kDemoLastServiceTemplate = kDemoTwinFang,
};
// The shards are pieces of the demo's piece record 1, the smith's buckler of three pieces
// (tools/databuild/item_set_pieces.cpp): numbered 0 to 2 they make the whole set.
constexpr uint16_t kDemoDawnPieceRecord = 1;
constexpr uint16_t kDemoDawnPieceCount = 3;

std::vector<DemoTemplate> demoItemServiceTemplates();

// Where the service keeper carries them (bag slots).
struct DemoServiceBag {
    uint16_t blade = 10, gem = 11, ore = 13, charm = 14, oil = 15, fangSturdy = 16, fangGleaming = 17;
    uint16_t shards[3] = {18, 19, 20};
    uint16_t locket = 21, hammer = 22;
    uint16_t editorOil = 23;  // the option editor's tool (the remover uses up the first)
    uint16_t freeSlot = 25;  // where a chosen item arrives
};
inline constexpr DemoServiceBag kDemoServiceBag{};
std::vector<SlotItem> demoItemServiceBag();

}  // namespace testkit
