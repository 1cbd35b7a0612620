/*
 * Builds item templates and instances by hand, straight into the records the client code reads.
 * makeTemplate comes first, because it wipes the whole record; setOption and setEffect then fill
 * single entries of it, and makeItem gives an instance that names the template by its index.
 */
#pragma once
// Templates and items written straight into the item tables, for the hero's item tests.
#include <cstring>

#include "client/data/item_model.h"
#include "engine/core/byte_order.h"

namespace itemfix {

// A template every job may wear, with no options, effects or requirements.
inline ItemTemplate& makeTemplate(uint16_t index, uint16_t type) {
    ItemTemplate& t = itemTemplateTable()[index];
    std::memset(t.b, 0, sizeof(t.b));
    t.setU32(kTplId, index);
    t.setU16(kTplClass, type);
    // The memset leaves each code at 0, so the unused entries are marked with 0xffff afterwards.
    for (int i = 0; i < 4; ++i) t.setU16(kTplOptions + kItemOptionEntrySize * i, 0xffff);
    for (int i = 0; i < 6; ++i) t.setU16(kTplFixedOptions + kItemFixedOptionSize * i, 0xffff);
    t.setU16(124, 0xffff);  // no extra requirement
    t.setU16(kTplGenderRule, 0x30);
    t.setU32(kTplJobMask, 0x3ffffff);
    // The count only grows: index 300 raises a count of 10 to 301.
    if (index >= g_itemTemplateCount) g_itemTemplateCount = index + 1;
    return t;
}

inline void setOption(ItemTemplate& t, int i, uint16_t code, uint16_t slotA, uint16_t slotB) {
    t.setU16(kTplOptions + kItemOptionEntrySize * i, code);
    t.setU16(kTplOptions + kItemOptionEntrySize * i + 2, slotA);
    t.setU16(kTplOptions + kItemOptionEntrySize * i + 4, slotB);
}

inline void setEffect(ItemTemplate& t, int i, uint16_t code, int16_t a, int16_t b = 0, int16_t c = 0) {
    uint8_t* e = t.b + kTplFixedOptions + kItemFixedOptionSize * i;
    writeU16LE(e, code);
    // Negative values are stored as two's complement, so -1 is written as 0xffff.
    writeU16LE(e + 2, static_cast<uint16_t>(a));
    writeU16LE(e + 4, static_cast<uint16_t>(b));
    writeU16LE(e + 6, static_cast<uint16_t>(c));
}

inline ItemInstance makeItem(uint16_t tpl, uint8_t value1 = 0) {
    ItemInstance item;
    item.clear();
    item.setTemplateIndex(tpl);
    item.setCount(1);
    item.setValue(0, value1);
    return item;
}

}  // namespace itemfix
