#include "client/data/item_names.h"

const char* buildItemName(const ItemInstance&, int) { return nullptr; }
uint32_t getItemNameColor(const ItemInstance&) { return 0xFFFFFF; }
const char* buildItemDescription(const ItemInstance&, int, int, int) { return ""; }
const char* getItemDescriptionText(const ItemInstance&, int, int, int) { return ""; }
const char* buildPrefixSummary(const ItemInstance&, int) { return ""; }
void resetItemNames() {}
const char* readItemFileDescription(const char*, uint32_t) { return nullptr; }
const char* readItemFileDescriptionFrom(const uint8_t*, size_t, uint32_t) { return nullptr; }
