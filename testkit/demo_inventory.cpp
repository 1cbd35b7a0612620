#include "testkit/demo_inventory.h"

#include "testkit/demo_potions.h"

namespace testkit {

namespace {

constexpr uint16_t kCarriedClass = 43;
constexpr uint16_t kRingClass = 12;  // worn in the off-hand position (slot kind 1)
constexpr uint16_t kDefenceOption = 0;
constexpr uint16_t kBeltStackOption = 2;  // the belt stack maximum
constexpr uint32_t kLimitedBonus = 1u << 19;
constexpr uint32_t kCarriedBonus = 1u << 20;
constexpr uint16_t kTonicKind = 31;
constexpr uint32_t kBeltable = 0x80;  // the first flag byte: the item may ride the belt
constexpr uint16_t kWrapperKind = 222;
constexpr uint32_t kNewItemFlag = 1;
constexpr uint16_t kFullBagCells = 30, kFirstExtraCell = 42, kExtraCells = 16;
constexpr uint16_t kFirstEquip = 100, kOtherHand = 117, kFirstBelt = 118;

ItemSpec prefixed(uint16_t templateIndex, uint16_t prefix, uint8_t a) {
    ItemSpec s = itemOf(templateIndex);
    s.serial = 0x2000u + templateIndex;
    s.options[0] = {prefix, a, 0};
    return s;
}

ItemSpec stackOf(uint16_t templateIndex, uint8_t count) {
    ItemSpec s = itemOf(templateIndex, count);
    s.serial = 0x3000u + templateIndex;
    return s;
}

// A gift box whose 16 content bytes (from offset 10, over the option entries and the flag
// word) hold the giver's name.
ItemSpec wrappedBy(const char* giver, uint32_t serial) {
    ItemSpec s = itemOf(kDemoGiftBox);
    s.serial = serial;
    uint8_t name[16] = {};
    for (size_t i = 0; i < sizeof name && giver[i]; ++i) name[i] = static_cast<uint8_t>(giver[i]);
    for (int i = 0; i < 3; ++i)
        s.options[i] = {static_cast<uint16_t>(name[4 * i] | name[4 * i + 1] << 8), name[4 * i + 2], name[4 * i + 3]};
    s.flags = static_cast<uint32_t>(name[12] | name[13] << 8 | name[14] << 16) | static_cast<uint32_t>(name[15]) << 24;
    return s;
}

ItemSpec charm() {
    ItemSpec s = itemOf(kDemoCharm);
    s.value1 = 20;  // the belt's stack maximum while it is carried
    return s;
}

}  // namespace

std::vector<DemoTemplate> demoInventoryTemplates() {
    auto make = [](uint16_t index, TemplateSpec s, const char* description) {
        s.id = index;
        return DemoTemplate{index, itemTemplate(s), description};
    };
    return {
        make(kDemoArrows, {.name = "Ash Arrows", .itemClass = kCarriedClass, .maxStack = 100},
             "Fletched with grey goose feathers."),
        make(kDemoTonic, {.name = "Red Tonic", .itemClass = kCarriedClass, .maxStack = 20, .flags = kBeltable,
                          .kind = kTonicKind, .jobMask = 0x3ffffff},
             "Bitter, warm and quick."),
        // Carried, it lets the belt hold stacks as large as its first value: without it the
        // belt holds none.
        make(kDemoCharm, {.name = "Lucky Charm", .itemClass = kCarriedClass, .flags = kLimitedBonus | kCarriedBonus,
                          .kind = kBeltStackOption, .jobMask = 0x3ffffff},
             "A bent horseshoe nail on a string."),
        make(kDemoRing, {.name = "Copper Ring", .itemClass = kRingClass, .fixedOption = kDefenceOption,
                         .fixedValue = 1, .jobMask = 0x3ffffff},
             "Green at the edges."),
        // Its content bytes are a name, which the repair pass keeps only on templates with
        // extended data.
        make(kDemoGiftBox, {.name = "Gift Box", .itemClass = kCarriedClass, .noExtendedData = 1, .kind = kWrapperKind,
                            .jobMask = 0x3ffffff},
             "Tied with a red ribbon."),
    };
}

std::vector<Bytes> demoOptionRecords() {
    return {optionRecord({.index = 0, .rank = 0, .code = 0xffff, .name = "Plain"}),
            optionRecord({.index = kDemoSturdyPrefix, .rank = 5, .code = kDefenceOption, .minA = 1, .maxA = 4,
                          .name = "Sturdy"}),
            optionRecord({.index = kDemoGleamingPrefix, .rank = 10000, .code = kDefenceOption, .minA = 3, .maxA = 6,
                          .name = "Gleaming", .grade = 2})};
}

std::vector<DemoCarried> demoCarriedItems() {
    return {
        {"Wanderer", 1, {{1, stackOf(kDemoArrows, 60)}, {2, stackOf(kDemoArrows, 100)}, {4, charm()},
                         {42, stackOf(kDemoTonic, 5)}, {118, stackOf(kDemoTonic, 12)}, {119, stackOf(kDemoTonic, 20)},
                         {101, prefixed(kDemoRing, kDemoSturdyPrefix, 3)},
                         // The consumables: two potions on the belt, the incense and the totem in the bag.
                         {120, demoPotion(kDemoHealingDraught, 5)}, {121, demoPotion(kDemoBluePhial, 5)},
                         {8, demoPotion(kDemoEmberIncense, 2)}, {9, demoPotion(kDemoWolfTotem, 1)}}},
        {"Lantern", 0, {{3, stackOf(kDemoTonic, 7)}, {4, charm()}, {5, prefixed(kDemoRing, kDemoGleamingPrefix, 5)},
                        {118, stackOf(kDemoTonic, 3)}}},
        {"Bramble", 2, {{0, stackOf(kDemoArrows, 30)}, {43, charm()}}},
        {"Quill", 0, {{6, stackOf(kDemoArrows, 99)}, {7, charm()}, {118, stackOf(kDemoTonic, 1)}}},
    };
}

DemoCarried demoFullBag(const std::string& character, bool oddJob, uint16_t weapon) {
    DemoCarried c{character, kExtraCells, {}};
    auto add = [&c](uint16_t slot, ItemSpec item) { c.items.push_back({slot, item}); };
    auto locked = [](ItemSpec s) {
        s.locked = 1;
        return s;
    };
    auto fresh = [](ItemSpec s) {
        s.flags |= kNewItemFlag;
        return s;
    };
    uint32_t serial = 0x4000;
    // The first row shows one of each: a full stack, a part stack, the charm the belt needs, a
    // locked ring, a new gift box (a container keeps its mark), a new stack, a locked gift box
    // and a ring of the high-value prefix.
    add(0, stackOf(kDemoArrows, 100));
    add(1, stackOf(kDemoArrows, 37));
    add(2, charm());
    add(3, locked(prefixed(kDemoRing, kDemoSturdyPrefix, 2)));
    add(4, fresh(wrappedBy(kDemoGiftGiver, ++serial)));
    add(5, fresh(stackOf(kDemoTonic, 20)));
    add(6, locked(wrappedBy(kDemoGiftGiver, ++serial)));
    add(7, prefixed(kDemoRing, kDemoGleamingPrefix, 4));
    // The rest of the bag: stacks of every size, every seventh cell locked.
    for (uint16_t cell = 8; cell < kFullBagCells; ++cell) {
        ItemSpec s = cell % 2 ? stackOf(kDemoTonic, static_cast<uint8_t>(1 + cell % 20))
                              : stackOf(kDemoArrows, static_cast<uint8_t>(cell * 3));
        add(cell, cell % 7 == 0 ? locked(s) : s);
    }
    // The extra bag: tonics and arrows, one new and one locked.
    for (uint16_t k = 0; k < kExtraCells; ++k) {
        ItemSpec s = k % 2 ? stackOf(kDemoArrows, static_cast<uint8_t>(10 + k)) : stackOf(kDemoTonic, static_cast<uint8_t>(1 + k));
        if (k == 3) s = fresh(s);
        if (k == 10) s = locked(s);
        add(static_cast<uint16_t>(kFirstExtraCell + k), s);
    }
    add(kFirstEquip + 1, prefixed(kDemoRing, kDemoSturdyPrefix, 1));
    if (oddJob) add(kOtherHand, itemOf(weapon));
    add(kFirstBelt, stackOf(kDemoTonic, 12));
    add(kFirstBelt + 1, stackOf(kDemoTonic, 20));
    return c;
}

}  // namespace testkit
