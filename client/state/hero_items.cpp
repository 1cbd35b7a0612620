#include "client/state/hero.h"

#include "engine/core/byte_order.h"

// Searches run over the usable bag slots (m_bagSize, set by the recompute), then the usable
// extra-bag slots, in slot order.
int CHero::countItem(uint16_t templateIndex) const {
    int n = 0;
    for (int i = 0; i < usableBagSlotCount(); ++i)
        if (m_bag[i].templateIndex() == templateIndex) n += m_bag[i].count();
    for (int i = 0; i < usableExtraBagRowCount(); ++i)
        if (m_extraBag[i].templateIndex() == templateIndex) n += m_extraBag[i].count();
    return n;
}

ItemInstance* CHero::findLinkedItem(uint32_t key) {
    // A linked item keeps the number it answers to in the whole first option entry (the
    // option code and both value bytes).
    auto answers = [key](const ItemInstance& item) { return isItemKind212(item) && readU32LE(item.b + 10) == key; };
    for (int i = 0; i < usableBagSlotCount(); ++i)
        if (answers(m_bag[i])) return &m_bag[i];
    for (int i = 0; i < usableExtraBagRowCount(); ++i)
        if (answers(m_extraBag[i])) return &m_extraBag[i];
    return nullptr;
}
