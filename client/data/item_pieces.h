#pragma once
// Item pieces (kind 211): tokens that stand for another item, either a member of a set or a
// fixed item of their own. The records are kept as the item file stores them
// (g_itemPieceRecords); the view reads them by offset.
#include <cstdint>

#include "client/data/item_model.h"

constexpr int kItemPieceVariants = 25;
constexpr int kItemPieceNumberAt = 30;
constexpr int kItemPieceLevelAt = 32;
constexpr int kItemPieceCountAt = 34;
constexpr int kItemPieceImageAt = 36;
constexpr int kItemPieceImageSize = 24;
constexpr int kItemPieceSetLinkAt = 58;
constexpr int kItemPieceVariantsAt = 60;
constexpr uint16_t kEmptyItemPiece = 0xffff;

struct ItemPieceRecord {
    const uint8_t* b = nullptr;

    explicit operator bool() const { return b != nullptr; }
    // The record's own number; 0xffff marks an empty record.
    uint16_t pieceNumber() const { return readU16LE(b + kItemPieceNumberAt); }
    uint16_t level() const { return readU16LE(b + kItemPieceLevelAt); }
    // The count word the description shows.
    uint16_t countWord() const { return readU16LE(b + kItemPieceCountAt); }
    uint16_t imageTemplate() const { return readU16LE(b + kItemPieceImageAt + 4); }
    // Bit 0: the piece stands for a set member; bits 1..11 the set, bits 12..15 the member.
    uint16_t setLink() const { return readU16LE(b + kItemPieceSetLinkAt); }
    int isSetLink() const { return setLink() & 1; }
    int linkedSet() const { return (setLink() >> 1) & 0x7ff; }
    int linkedMember() const { return setLink() >> 12; }
    // 0/1: the item the piece stands for.
    int makeItem(ItemInstance& out) const;
    // Variant v's price word x 100; 0 for a variant outside 0..24.
    int getVariantPrice(int variant) const;
    // The shop price: factor x (base price ^ 1.4, truncated) x 100.
    int64_t getPrice() const;
};

// The piece table's index beside its records and count.
struct ItemPieceTable {
    int defined = 0;      // records whose number is not 0xffff
    int firstEmpty = -1;  // -1 when none

    // After the pieces are read: counts and the first empty record; record 0 is then made
    // empty, whatever the file held there.
    void rebuildIndex();
    // At exit: the records go and the counts are emptied.
    void release();
};
extern ItemPieceTable g_itemPieceTable;

// Record n of the table; empty view when n is outside it or the record is empty.
ItemPieceRecord findItemPiece(int number);
// The piece record of an extended kind-211 item (flags bits 6..16); empty view otherwise.
ItemPieceRecord getItemPieceRecord(const ItemInstance& item);
// 0/1: the item a piece item stands for.
int makeItemFromPiece(const ItemInstance& piece, ItemInstance& out);
// The piece record's price (variant of value slot 0) for a piece, else basePrice x 100; 0
// for an invalid template.
int getItemPrice(const ItemInstance& item);
