#include "client/data/item_option_texts.h"

FixedOptionEntry readFixedOptionEntry(const uint8_t*) { return {}; }
const char* buildOptionEntryText(int, const ItemInstance*, const ItemTemplate*) { return nullptr; }
void adjustOptionValue(int, int, int&) {}
const char* buildFixedOptionText(const FixedOptionEntry&) { return nullptr; }
const char* buildItemOptionText(uint16_t, uint8_t, uint8_t, int) { return nullptr; }
const char* getPrefixRangeText(uint16_t) { return ""; }
int findNextPrefix(int, uint16_t, uint16_t&) { return 0; }
const OptionTextTemplate* findOptionTemplate(const OptionTextTemplate*, int, uint32_t) { return nullptr; }
void installDefaultOptionTexts() {}
