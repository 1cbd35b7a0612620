/*
 * Builds the item data for the item services: a frame listing the items to choose from, the item
 * specs with special flag words, and a demo set of templates with a bag to match. The templates
 * and the bag name items by the same kDemo indexes, so each bag entry refers to a row of the
 * template list, and a change to one has to be followed in the other. Bag items get their flags
 * and options from the same helpers that callers can use alone. The functions keep no state
 * between calls.
 */
#include "testkit/item_service_writers.h"

#include "engine/core/byte_order.h"

namespace testkit {

namespace {
// Exactly the block's start, its head and a full set of rows: 8 + 40 + 100 * 36 = 3648. A change
// to one of these sizes has to be carried into the others.
constexpr uint16_t kChoiceFrameLength = 3648;
// The offsets nest: kRowsAt counts from the block and kBoundAt from the row, so row 1 starts at
// frame byte 8 + 40 + 36 = 84 and its bound word is at 112.
constexpr size_t kBlockAt = 8, kRowsAt = 40, kRowSize = 36, kBoundAt = 28, kMaxRows = 100;
}  // namespace

// The frame keeps its full length however few rows there are. A declaredCount of 0 or more
// replaces the real row count, so a frame can announce more or fewer rows than it carries; a
// negative one announces rows.size().
Frame makeItemChoiceBlock(uint16_t context, const std::vector<ChoiceRowSpec>& rows, int declaredCount) {
    Frame f = makeFrame(0x1285, kChoiceFrameLength);
    writeU16LE(f.data() + 6, context);
    uint8_t* block = f.data() + kBlockAt;
    writeU16LE(block + 2, static_cast<uint16_t>(declaredCount >= 0 ? declaredCount : static_cast<int>(rows.size())));
    // Stops at the last row the frame has room for; the count written above is not capped with it.
    for (size_t i = 0; i < rows.size() && i < kMaxRows; ++i) {
        uint8_t* row = block + kRowsAt + kRowSize * i;
        writeItemBytes(row, rows[i].item);
        writeU16LE(row + kBoundAt, static_cast<uint16_t>(rows[i].bound));
    }
    return f;
}

// The piece's number goes into value1 and its record into the flags from bit 6 up, beside the
// extended bit 0x2: record 3 gives 0xC0 | 0x2 = 0xC2.
ItemSpec pieceItemOf(uint16_t pieceTemplate, uint16_t record, uint8_t number) {
    ItemSpec s = itemOf(pieceTemplate);
    s.value1 = number;
    s.flags = 0x2u | static_cast<uint32_t>(record) << 6;
    return s;
}

// The mark is bit 0x20, just below the bits where pieceItemOf puts a record, so the two do not
// overlap.
ItemSpec markedItemOf(uint16_t templateIndex) {
    ItemSpec s = itemOf(templateIndex);
    s.flags = 0x2u | 0x20u;
    return s;
}

namespace {
constexpr uint16_t kCarried = 43, kBladeClass = 20, kFirstMaterialClass = 50, kOtherMaterialClass = 51;
constexpr uint16_t kRemoverKind = 213, kPieceKind = 211, kFusionOption = 223;
constexpr uint16_t kAttackOption = 1;
constexpr int kTemplateIconAt = 146, kDemoItemIcons = 8;
constexpr uint32_t kUpgradable = 0x10000000, kFirstMaterial = 0x20000000, kSecondMaterial = 0x40000000,
                   kCharm = 0x100000;
constexpr uint16_t kBothForms = 0x30, kUpgradeGrade = 3, kCharmRank = 4;
constexpr uint32_t kEveryJob = 0x3ffffff;

// The spec is taken by value, so setting the id here keeps it equal to the DemoTemplate's index
// without touching the caller's copy.
DemoTemplate serviceTemplate(uint16_t index, TemplateSpec s, const char* description) {
    s.id = index;
    return DemoTemplate{index, itemTemplate(s), description};
}
TemplateSpec blade(const char* name) {
    return {.name = name, .itemClass = kBladeClass, .fixedOption = kAttackOption, .fixedValue = 8, .jobMask = kEveryJob};
}
}  // namespace

std::vector<DemoTemplate> demoItemServiceTemplates() {
    std::vector<DemoTemplate> t = {
        serviceTemplate(kDemoMendedBlade, blade("Mended Blade"), "A blade the smith can make better."),
        serviceTemplate(kDemoMendedBladePlus, blade("Mended Blade +1"), "A blade the smith made better."),
        serviceTemplate(kDemoEmberGem, {.name = "Ember Gem", .itemClass = kFirstMaterialClass, .maxStack = 10},
                        "It stays warm in the hand."),
        serviceTemplate(kDemoIronOre, {.name = "Iron Ore", .itemClass = kOtherMaterialClass, .maxStack = 10},
                        "Heavy and honest."),
        serviceTemplate(kDemoSmithCharm, {.name = "Smith's Charm", .itemClass = kCarried},
                        "A tiny hammer of silver: upgrades go better."),
        serviceTemplate(kDemoUnbindingOil, {.name = "Unbinding Oil", .itemClass = kCarried, .kind = kRemoverKind},
                        "One drop loosens an option from its item."),
        serviceTemplate(kDemoFusionHammer,
                        {.name = "Fusion Hammer", .itemClass = kCarried, .moreOptionCodes = {kFusionOption}},
                        "Beats two blades into one."),
        serviceTemplate(kDemoDawnShard, {.name = "Dawn Shard", .itemClass = kCarried, .kind = kPieceKind},
                        "One of three; the smith makes a buckler of them."),
        serviceTemplate(kDemoSealedLocket, {.name = "Sealed Locket", .itemClass = kCarried},
                        "Marked by its maker; the trader buys it back."),
        serviceTemplate(kDemoTwinFang, blade("Twin Fang"), "A light blade that takes an option well."),
    };
    // Second pass, by reference: it writes straight into the finished rows the fields that the
    // specs above do not set.
    for (DemoTemplate& d : t) {
        ItemTemplate& r = d.row;
        r.setU16(kTplBasePrice, 40);
        // a picture of the demo's eight item icons each
        r.setU16(kTemplateIconAt, static_cast<uint16_t>((d.index - kDemoMendedBlade) % kDemoItemIcons));
        // Templates without a case of their own keep just the price and icon set above.
        switch (d.index) {
        case kDemoMendedBlade:
            r.setU32(kTplFlags2, kUpgradable);
            r.setU16(kTplGenderRule, kBothForms | kUpgradeGrade);  // the grade shares the gender word
            r.setU16(362, kDemoMendedBladePlus);
            break;
        case kDemoMendedBladePlus: r.b[kTplQualityBase] = 9; break;
        case kDemoEmberGem: r.setU32(kTplFlags2, kFirstMaterial); break;
        case kDemoIronOre: r.setU32(kTplFlags2, kSecondMaterial); break;
        case kDemoSmithCharm:
            r.setU32(kTplFlags2, kCharm);
            // The rank sits above the low seven bits of its word: 4 << 7 = 512.
            r.setU16(372, kCharmRank << 7);
            break;
        default: break;
        }
    }
    return t;
}

std::vector<SlotItem> demoItemServiceBag() {
    const DemoServiceBag& b = kDemoServiceBag;
    // Fills the first option only. The two fangs share a template, so their prefix and value (3
    // and 5) are what tells them apart.
    auto optioned = [](uint16_t templateIndex, uint16_t prefix, uint8_t value) {
        ItemSpec s = itemOf(templateIndex);
        s.flags = 0x2u;  // extended: the options stay
        s.options[0] = {prefix, value, 0};
        return s;
    };
    std::vector<SlotItem> items = {
        {b.blade, itemOf(kDemoMendedBlade)},
        {b.gem, itemOf(kDemoEmberGem, 3)},
        {b.ore, itemOf(kDemoIronOre, 2)},
        {b.charm, itemOf(kDemoSmithCharm)},
        {b.oil, itemOf(kDemoUnbindingOil)},
        {b.editorOil, itemOf(kDemoUnbindingOil)},
        {b.fangSturdy, optioned(kDemoTwinFang, kDemoSturdyPrefix, 3)},
        {b.fangGleaming, optioned(kDemoTwinFang, kDemoGleamingPrefix, 5)},
        {b.locket, markedItemOf(kDemoSealedLocket)},
        {b.hammer, itemOf(kDemoFusionHammer)},
    };
    // Pieces are numbered from 0, and the number also picks the slot, so shards needs an entry for
    // each piece.
    for (uint8_t n = 0; n < kDemoDawnPieceCount; ++n)
        items.push_back({b.shards[n], pieceItemOf(kDemoDawnShard, kDemoDawnPieceRecord, n)});
    return items;
}

}  // namespace testkit
