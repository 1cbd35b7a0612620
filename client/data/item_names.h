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

// A description text of the old item file: the u32 at file offset 8 is the base of the
// texts; at base + offset a u16 length and the text. Null when the file does not open or
// the offset or length reach past the file. The text is one shared 2048-byte text.
const char* readItemFileDescription(const char* path, uint32_t offset);
// The same over a file image already in memory (tests, fuzzing).
const char* readItemFileDescriptionFrom(const uint8_t* data, size_t size, uint32_t offset);
