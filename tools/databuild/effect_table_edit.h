#pragma once
// A step that adds effect animations of its own reads "data/effect_data.dat" as the earlier
// steps left it, appends its files, points its header slots at them and writes the table
// back with every other slot and the pool table unchanged.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "client/data/sprite_registry.h"
#include "testkit/effect_sprites.h"
#include "tools/databuild/steps.h"

namespace databuild {

// Writes a file below the game folder, making its folders; throws when it cannot.
void putGameFile(const BuildContext& ctx, const std::string& relative, const testkit::Bytes& bytes);

class EffectTableEdit {
public:
    // Reads the table; throws when it is missing or damaged.
    explicit EffectTableEdit(const BuildContext& ctx);
    // Writes "data/Effects/<name>", enters it as a whole animation and gives its index;
    // throws when the table is full.
    uint16_t add(const std::string& name, const testkit::Bytes& file);
    // Points a header slot (an even offset) at an effect.
    void setSlot(int slot, uint16_t effect) { slots_.push_back({slot, effect}); }
    // The new table: the added entries and slots, the rest of the header as it was.
    testkit::Bytes bytes() const;

private:
    const BuildContext& ctx_;
    std::unique_ptr<EffectDataFile> table_;
    std::vector<std::pair<std::string, uint16_t>> files_;
    std::vector<testkit::EffectSlotValue> slots_;
};

}  // namespace databuild
