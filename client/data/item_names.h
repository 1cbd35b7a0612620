#pragma once
// Item names, name colours and descriptions: the marked-up texts every bag, shop, trade,
// chat link, tooltip and ground label shows for an item instance.
#include <cstddef>
#include <cstdint>

#include "client/data/item_model.h"

constexpr size_t kItemNameSize = 512;
constexpr size_t kItemDescriptionBufferSize = 8192;

// The name (rebuilt on every call into one shared text; callers copy what they keep), or
// null for an instance without a valid template.
const char* buildItemName(const ItemInstance& item, int coloured);
// The RGB colour of the name.
uint32_t getItemNameColor(const ItemInstance& item);
// The description (one shared text, cached for the item last described). pieceNumber is -1
// for ordinary use.
const char* buildItemDescription(const ItemInstance& item, int pieceNumber, int pieceCount, int extra);
// The description copied into a static 2048-byte text (cut on a character boundary).
const char* getItemDescriptionText(const ItemInstance& item, int pieceNumber, int pieceCount, int extra);
// One "- %s\n" line per prefix, then message 367 with the amount (HUD tooltip).
const char* buildPrefixSummary(const ItemInstance& item, int amount);
// Forgets the cached description (and the shared texts).
void resetItemNames();
// A variant item (kinds 203 and 244) whose name the client does not have yet asks the server
// for it; any other item asks nothing.
void askMissingVariantName(const ItemInstance& item);
