/*
 * Reads item piece records by offset and turns a piece item into the item it stands for, or into a
 * price. An item's flags give the piece number, findItemPiece turns that into a view of the
 * record, and the view makes the item, going through the item sets when it links to one. Views
 * point straight into g_itemPieceRecords, so they are valid only while that storage stays
 * unchanged. rebuildIndex has to run after the records are read, since it fills the counts and
 * empties record 0.
 */
#include "client/data/item_pieces.h"

#include <cmath>
#include <cstring>

#include "client/data/item_sets.h"

ItemPieceTable g_itemPieceTable;

namespace {

// Checks the bytes as well as the count, so a count larger than the stored data cannot lead past
// the end. It does not ask whether the record is empty.
uint8_t* pieceAt(int number) {
    if (number < 0 || number >= g_itemPieceCount) return nullptr;
    const size_t at = static_cast<size_t>(number) * kItemPieceRecordSize;
    if (at + kItemPieceRecordSize > g_itemPieceRecords.size()) return nullptr;
    return g_itemPieceRecords.data() + at;
}

}  // namespace

int ItemPieceRecord::makeItem(ItemInstance& out) const {
    // A link takes precedence over the record's own image, which is then not used.
    if (isSetLink()) {
        ItemSetRecord set;
        if (!findItemSet(linkedSet(), set)) return 0;
        const uint8_t* member = set.getMember(linkedMember());
        return member ? ItemSetMember{member}.makeItem(out, linkedSet()) : 0;
    }
    if (imageTemplate() == 0xffff) return 0;
    // The image covers half the flags word and not the lock: the rest is the empty item's.
    out.clear();
    std::memcpy(out.b, b + kItemPieceImageAt, kItemPieceImageSize);
    // The mask drops the lower flags the image brought in. Piece 5 at level 10 then adds 0x2, 5 <<
    // 6 and 10 << 17; the number is cut to 11 bits and the level to 10 so neither runs into its
    // neighbour.
    const uint32_t kept = out.flags() & 0xf8000000u;
    out.setFlags(kept | 0x2u | (static_cast<uint32_t>(pieceNumber()) % 2048) << 6 |
                 (static_cast<uint32_t>(level()) & 0x3ff) << 17);
    return 1;
}

int ItemPieceRecord::getVariantPrice(int variant) const {
    if (variant < 0 || variant >= kItemPieceVariants) return 0;
    // Variants lie 6 bytes apart with the price in the second word: variant 2 is read at offset
    // 14, and a stored 30 gives 3000.
    return readU16LE(b + kItemPieceVariantsAt + 6 * variant + 2) * 100;
}

int64_t ItemPieceRecord::getPrice() const {
    ItemInstance image;
    image.clear();
    image.setTemplateIndex(imageTemplate());
    const ItemTemplate* t = getItemTemplate(image, 0);
    if (!t || t->id() == -1) return 0;
    int factor = 1;
    // Tested before the set link, so a linked piece whose template has a fixed option in such a
    // slot gets 15, not 5.
    if (getSlotKindForClass(t->itemClass()) <= 9 && t->fixedOptionCode(0) != 0xffff) factor = 15;
    else if (isSetLink()) factor = 5;
    // The exponent is the single-precision 1.4 the prices were set with, not the double.
    const double raised = std::pow(static_cast<double>(t->u16(kTplBasePrice)), static_cast<double>(1.4f));
    // The power is truncated before it is multiplied: a base price of 100 gives 630.95, so 630 *
    // 100 = 63000 at factor 1 and 315000 at factor 5.
    return int64_t{factor} * static_cast<int64_t>(raised) * 100;
}

void ItemPieceTable::rebuildIndex() {
    defined = 0;
    firstEmpty = -1;
    for (int i = 0; i < g_itemPieceCount; ++i) {
        const uint8_t* p = pieceAt(i);
        if (!p) break;
        if (readU16LE(p + kItemPieceNumberAt) != kEmptyItemPiece) ++defined;
        else if (firstEmpty < 0) firstEmpty = i;
    }
    // Record 0 is never a piece: a defined one is taken out of the count.
    if (uint8_t* first = pieceAt(0)) {
        // The count has to be corrected before the next line overwrites the number it depends on.
        if (readU16LE(first + kItemPieceNumberAt) != kEmptyItemPiece) --defined;
        writeU16LE(first + kItemPieceNumberAt, kEmptyItemPiece);
        firstEmpty = 0;
    }
}

void ItemPieceTable::release() {
    // Record views handed out earlier point into this storage and must not be used afterwards.
    g_itemPieceRecords.clear();
    g_itemPieceRecords.shrink_to_fit();
    g_itemPieceCount = 0;
    defined = 0;
    firstEmpty = -1;
}

ItemPieceRecord findItemPiece(int number) {
    const uint8_t* p = pieceAt(number);
    if (!p || readU16LE(p + kItemPieceNumberAt) == kEmptyItemPiece) return {};
    return ItemPieceRecord{p};
}

ItemPieceRecord getItemPieceRecord(const ItemInstance& item) {
    const ItemTemplate* t = getItemTemplate(item, 0);
    // Bit 0x2 marks the item as carrying a piece number; without it bits 6 to 16 are not read as
    // one.
    if (!t || t->kind() != 211 || t->noExtendedData() != 0 || !(item.flags() & 0x2)) return {};
    return findItemPiece(static_cast<int>((item.flags() >> 6) & 0x7ff));
}

int makeItemFromPiece(const ItemInstance& piece, ItemInstance& out) {
    const ItemPieceRecord record = getItemPieceRecord(piece);
    return record ? record.makeItem(out) : 0;
}

int getItemPrice(const ItemInstance& item) {
    const ItemTemplate* t = getItemTemplate(item, 0);
    if (!t) return 0;
    // For a piece, value 0 is the variant index, and one outside the table prices the item at 0
    // instead of falling back to the base price.
    if (const ItemPieceRecord record = getItemPieceRecord(item)) return record.getVariantPrice(item.value(0));
    return t->u16(kTplBasePrice) * 100;
}
