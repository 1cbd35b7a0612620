/*
 * Supplies demo items whose names exercise the different naming rules, along with two prefixes and
 * the option texts those prefixes refer to. The items come from a fixed table and are appended to
 * the item file as stored records with matching descriptions. The prefixes and the option texts
 * are produced by separate functions and meet only through the shared codes.
 */
#include "tools/databuild/item_text_demo.h"

#include <cstring>

#include "testkit/demo_item_writers.h"
#include "testkit/item_writers.h"

namespace databuild {

namespace {

// Each code appears in both an option text and a prefix record; the shared constant keeps the two
// in step.
constexpr uint16_t kNightSightCode = 180, kSeaLegsCode = 181;

// The table fills these fields by position, so adding or moving one means changing each row.
struct NameRuleItem {
    const char* name;
    uint16_t itemClass;
    uint16_t fixedOption;
    uint32_t flags, flags2, noExtendedData;
    uint16_t kind;
    const char* description;
};

// One item for each way a name is built (the bag shows their names and colours).
constexpr NameRuleItem kNameRuleItems[] = {
    {"Harbour Cutlass", 0, 0, 0, 0, 0, 0xffff, "A sailor's blade, plain and sound."},                    // [U]
    {"Storm Cutlass", 0, 0, 0x1000000, 0, 0, 0xffff, "Its edge takes a different temper each forging."},  // DX
    {"Tidewatch Ring", 43, 0xffff, 0, 0, 0, 0xffff, "A ring that remembers the tides."},  // [R] with prefixes
    {"Captain's Coat", 2, 0, 0, 0x10000000, 0, 0xffff, "Only one was ever sewn."},          // [E]
    {"Sealed Crate", 43, 0xffff, 0, 0, 0, 232, "Something rattles inside."},                // a box
    {"Harbour Tea", 43, 0xffff, 0, 0, 1, 0xffff, "Warm and sweet."},                        // plain name
};

}  // namespace

std::vector<std::pair<uint32_t, std::string>> demoOptionTemplates() {
    return {{kNightSightCode, "Night sight [+0]"}, {kSeaLegsCode, "Sea legs [+0]% on the water"}};
}

void addNameRuleItems(testkit::NewItemFile& file) {
    // Taken before anything is appended: with 200 records in the file, the six items get 200 to
    // 205.
    const uint16_t first = static_cast<uint16_t>(file.records.size());
    // Pads or cuts the descriptions to the record count, so each text pushed below shares its
    // item's index.
    file.descriptions.resize(file.records.size());
    for (size_t i = 0; i < std::size(kNameRuleItems); ++i) {
        const NameRuleItem& r = kNameRuleItems[i];
        const uint16_t index = static_cast<uint16_t>(first + i);
        ItemTemplate t = testkit::itemTemplate(testkit::TemplateSpec{
            .id = index, .name = r.name, .itemClass = r.itemClass, .noExtendedData = r.noExtendedData,
            .kind = r.kind, .fixedOption = r.fixedOption, .fixedValue = 3, .requiredLevel = 2, .jobMask = 0xffffffff});
        // The flag words must be in the template before it is turned into a stored record.
        t.setU32(kTplFlags, r.flags);
        t.setU32(kTplFlags2, r.flags2);
        file.records.push_back(testkit::storedItemRecord(t, file.recordSize));
        file.descriptions.push_back(r.description);
    }
    // Two prefixes of the demo's own codes: an ordinary one and one of the high-value class.
    const uint16_t prefix = static_cast<uint16_t>(file.prefixes.size());
    // The index was read before either push, so it matches this record's place and prefix + 1 the
    // next one's.
    file.prefixes.push_back(testkit::optionRecord({.index = prefix, .rank = 3, .code = kNightSightCode, .minA = 1,
                                                   .maxA = 5, .name = "Owl-eyed", .secondName = "Owlish"}));
    file.prefixes.push_back(testkit::optionRecord({.index = static_cast<uint16_t>(prefix + 1), .rank = 10000,
                                                   .code = kSeaLegsCode, .minA = 5, .maxA = 15,
                                                   .name = "Seaborn", .secondName = "Seaborne", .prefixClass = 1}));
}

}  // namespace databuild
