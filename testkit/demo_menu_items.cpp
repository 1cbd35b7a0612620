/*
 * Builds the template rows of two usable items, and stacks of them by the same template index.
 */
#include "testkit/demo_menu_items.h"

namespace testkit {

namespace {

constexpr uint16_t kCarriedClass = 43;
constexpr uint16_t kHpPotionClass = 35;  // rides the belt
constexpr uint16_t kReviveOption = 151;
constexpr uint16_t kSalveOption = 11;

}  // namespace

std::vector<DemoTemplate> demoMenuItemTemplates() {
    auto make = [](uint16_t index, TemplateSpec s, const char* description) {
        // One index sets both the row's id and its place in the item file, so they cannot differ.
        s.id = index;
        return DemoTemplate{index, itemTemplate(s), description};
    };
    return {
        make(kDemoPhoenixFeather,
             {.name = "Phoenix Feather", .itemClass = kCarriedClass, .maxStack = 5, .kind = kReviveOption},
             "Warm to the touch, even in the snow."),
        make(kDemoMendingSalve,
             {.name = "Mending Salve", .itemClass = kHpPotionClass, .maxStack = 20, .kind = kSalveOption},
             "Smells of pine tar and honey."),
    };
}

ItemSpec demoMenuItem(uint16_t templateIndex, uint8_t count) {
    ItemSpec s = itemOf(templateIndex, count);
    // Depends on the template alone: 780 gives 0x530c, and two stacks of one template share a
    // serial.
    s.serial = 0x5000u + templateIndex;
    return s;
}

}  // namespace testkit
