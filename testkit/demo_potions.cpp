/*
 * Builds the item templates and the carried instances of the demo's consumables. A template says
 * how an item behaves, through its type and option, and the instance holds the amounts; both
 * functions go by the same template index, which is what joins them.
 */
#include "testkit/demo_potions.h"

#include "engine/core/byte_order.h"

namespace testkit {

namespace {

constexpr uint16_t kHpPotionType = 35;
constexpr uint16_t kMpPotionType = 36;
constexpr uint16_t kEffectItemType = 34;
constexpr uint16_t kCarriedType = 43;
constexpr uint16_t kHealOption = 4;
constexpr uint16_t kManaOption = 6;
constexpr uint16_t kWolfOption = 329;

// The option's two values read value1 and value2 of the instance.
ItemTemplate withValues(ItemTemplate t) {
    // These are selectors, not amounts: 0 picks value1 and 1 picks value2.
    writeU16LE(t.b + kTplOptions + 2, 0);
    writeU16LE(t.b + kTplOptions + 4, 1);
    return t;
}

}  // namespace

std::vector<DemoTemplate> demoPotionTemplates() {
    auto make = [](uint16_t index, TemplateSpec s, const char* description) {
        s.id = index;
        return DemoTemplate{index, withValues(itemTemplate(s)), description};
    };
    return {
        make(kDemoHealingDraught,
             {.name = "Healing Draught", .itemClass = kHpPotionType, .maxStack = 20, .kind = kHealOption},
             "Thick, red and sweet; the cut closes while you breathe."),
        make(kDemoBluePhial, {.name = "Blue Phial", .itemClass = kMpPotionType, .maxStack = 20, .kind = kManaOption},
             "Cold as well water. The mind clears."),
        make(kDemoEmberIncense, {.name = "Ember Incense", .itemClass = kEffectItemType, .maxStack = 5},
             "A cone of resin that smoulders for a quarter of an hour."),
        make(kDemoWolfTotem, {.name = "Wolf Totem", .itemClass = kCarriedType, .maxStack = 5, .kind = kWolfOption},
             "Carved from a grey antler. Hold it and howl."),
    };
}

ItemSpec demoPotion(uint16_t templateIndex, uint8_t count) {
    ItemSpec s = itemOf(templateIndex, count);
    // The serial follows from the index alone, so index 134 gives 0x4086 and two stacks of one
    // template share a serial.
    s.serial = 0x4000u + templateIndex;
    switch (templateIndex) {
    // The instance counts whole HP: 6000 hundredths become 60. The division drops a remainder, so
    // keep the constant a multiple of 100.
    case kDemoHealingDraught: s.value1 = kDemoDraughtHeal / 100; break;
    case kDemoBluePhial: s.value1 = 40; break;
    case kDemoEmberIncense: s.value1 = 15; break;
    case kDemoWolfTotem: s.value1 = 2; s.value2 = 10; break;
    default: break;
    }
    return s;
}

}  // namespace testkit
