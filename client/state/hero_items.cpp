#include "client/state/hero.h"

#include <algorithm>

#include "engine/core/byte_order.h"

namespace {

// Searches run over the usable bag slots, then the usable extra-bag slots, in slot order.
// not built yet: m_bagSize (the usable bag slots the stat recompute and the titles set);
// until it exists every bag slot counts as usable.
int usableBagSlots() { return kBagSlots; }

// The extra-bag count field holds up to 63, but only 16 slots exist.
int usableExtraBagSlots(const CHero& hero) { return std::min(hero.extraBagRows(), kExtraBagSlots); }

}  // namespace

ItemInstance* CHero::findLinkedItem(uint32_t key) {
    // A linked item keeps the number it answers to in the whole first option entry (the
    // option code and both value bytes).
    auto answers = [key](const ItemInstance& item) { return isItemKind212(item) && readU32LE(item.b + 10) == key; };
    for (int i = 0; i < usableBagSlots(); ++i)
        if (answers(m_bag[i])) return &m_bag[i];
    for (int i = 0; i < usableExtraBagSlots(*this); ++i)
        if (answers(m_extraBag[i])) return &m_extraBag[i];
    return nullptr;
}
