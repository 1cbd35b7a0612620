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
        make(kDemoTonic, {.name = "Red Tonic", .itemClass = kCarriedClass, .maxStack = 20, .kind = kTonicKind},
             "Bitter, warm and quick."),
        // Carried, it lets the belt hold stacks as large as its first value: without it the
        // belt holds none.
        make(kDemoCharm, {.name = "Lucky Charm", .itemClass = kCarriedClass, .flags = kLimitedBonus | kCarriedBonus,
                          .kind = kBeltStackOption, .jobMask = 0x3ffffff},
             "A bent horseshoe nail on a string."),
        make(kDemoRing, {.name = "Copper Ring", .itemClass = kRingClass, .fixedOption = kDefenceOption,
                         .fixedValue = 1, .jobMask = 0x3ffffff},
             "Green at the edges."),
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

}  // namespace testkit
