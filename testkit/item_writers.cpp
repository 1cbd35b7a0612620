/*
 * Lays out item instances, templates, option, set and piece records and the inventory messages
 * byte by byte. A spec struct is turned into raw bytes, and writeItemBytes is the common step:
 * records and messages that carry an item embed its output at their own offset. The message
 * writers size a frame first and then fill it. Most functions only return what they build, but
 * putOptionRecord and putItemTemplate change the loaded global tables and their counts, so their
 * effect outlasts the call.
 */
#include "testkit/item_writers.h"

#include <cstring>

#include "engine/core/byte_order.h"

namespace testkit {

namespace {

// Comes to 39996, which still fits a u16: 9999 sits above two low bits that stay zero.
constexpr uint16_t kNoQuest = 9999 * 4;

// The length is narrowed to u16, so callers must keep the whole frame within 65535 bytes. With a
// 16-byte head and 29-byte entries that allows 2259 items.
Frame frameWith(uint16_t opcode, size_t length) { return makeFrame(opcode, static_cast<uint16_t>(length)); }

}  // namespace

ItemSpec itemOf(uint16_t templateIndex, uint8_t count) {
    ItemSpec s;
    s.templateIndex = templateIndex;
    s.count = count;
    return s;
}

// Gold has no template or count of its own: both are 0, and the amount travels in the serial
// field.
ItemSpec goldOf(uint32_t amount) {
    ItemSpec s = itemOf(0, 0);
    s.serial = amount;
    return s;
}

// Writes 27 consecutive bytes with no gap, so the target needs no clearing but must have that much
// room. The option entries are four bytes apart: the third has its code at 18 and its values at 20
// and 21, right before the flags at 22.
void writeItemBytes(uint8_t* p, const ItemSpec& s) {
    writeU32LE(p, s.serial);
    writeU16LE(p + 4, s.templateIndex);
    p[6] = s.count;
    p[7] = s.quality;
    p[8] = s.value1;
    p[9] = s.value2;
    for (int i = 0; i < 3; ++i) {
        writeU16LE(p + 10 + 4 * i, s.options[i].code);
        p[12 + 4 * i] = s.options[i].a;
        p[13 + 4 * i] = s.options[i].b;
    }
    writeU32LE(p + 22, s.flags);
    p[26] = s.locked;
}

Bytes itemBytes(const ItemSpec& s) {
    Bytes b(kItemInstanceSize);
    writeItemBytes(b.data(), s);
    return b;
}

ItemInstance makeItem(const ItemSpec& s) {
    ItemInstance item;
    writeItemBytes(item.b, s);
    return item;
}

ItemTemplate blankItemTemplate(int32_t id, const char* name) {
    ItemTemplate t;
    std::memset(t.b, 0, sizeof t.b);
    t.setU32(kTplId, static_cast<uint32_t>(id));
    // strncpy adds no terminator when the name has 47 characters or more, so the end of a long
    // name relies on the clearing above.
    std::strncpy(reinterpret_cast<char*>(t.b + kTplName), name, 47);
    t.setU16(kTplQuestRef, kNoQuest);
    t.setU16(kTplNoteText, 0xffff);
    // After the clearing, an unused entry would read as code 0, so each option and fixed option is
    // set to 0xffff, the mark for none.
    for (int k = 0; k < 4; ++k) t.setU16(kTplOptions + kItemOptionEntrySize * k, 0xffff);
    for (int k = 0; k < 6; ++k) t.setU16(kTplFixedOptions + kItemFixedOptionSize * k, 0xffff);
    return t;
}

ItemTemplate itemTemplate(const TemplateSpec& s) {
    ItemTemplate t = blankItemTemplate(s.id, s.name.c_str());
    t.setU16(kTplClass, s.itemClass);
    t.setU16(kTplMaxStack, s.maxStack);
    t.setU32(kTplFlags, s.flags);
    t.b[kTplFlags2] = s.flagByte;
    t.setU32(kTplNoExtendedData, s.noExtendedData);
    t.setU16(kTplOptions, s.kind);
    // Entry 0 already holds the kind, so extra code i goes to entry i + 1. Codes after the third
    // are dropped, as there are four entries.
    for (size_t i = 0; i < s.moreOptionCodes.size() && i < 3; ++i)
        t.setU16(kTplOptions + kItemOptionEntrySize * static_cast<int>(i + 1), s.moreOptionCodes[i]);
    // Only the first fixed option is filled, its value two bytes after its code. The other five
    // keep the 0xffff of the blank row.
    t.setU16(kTplFixedOptions, s.fixedOption);
    t.setU16(kTplFixedOptions + 2, s.fixedValue);
    t.setU16(kTplRequiredLevel, s.requiredLevel);
    t.setU16(124, 0xffff);  // no stat requirement
    t.setU16(126, 0xffff);
    t.setU16(kTplGenderRule, s.genderRule);
    t.setU32(kTplJobMask, s.jobMask);
    return t;
}

Bytes optionRecord(const OptionRecordSpec& s) {
    Bytes r(kItemOptionRecordSize, 0);
    writeU16LE(r.data(), s.index);
    writeU16LE(r.data() + 2, s.rank);
    writeU16LE(r.data() + 4, s.code);
    // The ranges are signed but stored as raw words, so a minimum of -1 is written as 0xffff.
    writeU16LE(r.data() + 6, static_cast<uint16_t>(s.minA));
    writeU16LE(r.data() + 8, static_cast<uint16_t>(s.maxA));
    writeU16LE(r.data() + 10, static_cast<uint16_t>(s.minB));
    writeU16LE(r.data() + 12, static_cast<uint16_t>(s.maxB));
    // At most 19 characters are copied into bytes 16 to 34. Byte 35 stays zero and ends the name
    // before the second one starts at 36, which is bounded the same way.
    std::strncpy(reinterpret_cast<char*>(r.data() + 16), s.name.c_str(), 19);
    writeU16LE(r.data() + 56, s.levelAdd);
    r[116] = s.grade;
    writeU16LE(r.data() + 14, s.shownValue);
    std::strncpy(reinterpret_cast<char*>(r.data() + 36), s.secondName.c_str(), 19);
    writeU16LE(r.data() + 58, s.prefixClass);
    // Each job has its own byte from 72 to 115. The range check keeps a wrong number from
    // overwriting the grade at 116 or earlier fields.
    for (int j : s.jobs)
        if (j >= 0 && j < 44) r[72 + j] = 1;
    writeU16LE(r.data() + 118, s.quality50);
    writeU16LE(r.data() + 126, s.quality25);
    return r;
}

Bytes itemFileTexts(const std::vector<std::string>& texts, std::vector<uint32_t>* offsets) {
    constexpr uint32_t kBase = 16;
    Bytes r(kBase, 0);
    writeU32LE(r.data() + 8, kBase);
    for (const std::string& t : texts) {
        // Offsets count from the base, not from the block's start, and point at the length word.
        // For "ab" and "c" they are 0 and 4. They are appended, so a list that already holds
        // entries keeps them.
        if (offsets) offsets->push_back(static_cast<uint32_t>(r.size() - kBase));
        const size_t at = r.size();
        // Resizing may move the buffer, so the position is kept as an index and the pointers are
        // taken afterwards. The length word is a u16, which limits a text to 65535 bytes.
        r.resize(at + 2 + t.size());
        writeU16LE(r.data() + at, static_cast<uint16_t>(t.size()));
        std::memcpy(r.data() + at + 2, t.data(), t.size());
    }
    return r;
}

void putOptionRecord(const OptionRecordSpec& s) {
    // An index past the table's capacity is ignored without any report to the caller.
    if (s.index >= kItemOptionCapacity) return;
    const Bytes r = optionRecord(s);
    std::memcpy(itemOptionTable()[s.index].b, r.data(), r.size());
    // The count only grows: index 5 in an empty table makes it 6, taking in rows 0 to 4 as they
    // are, while replacing a lower row leaves it alone.
    if (g_itemOptionCount <= s.index) g_itemOptionCount = s.index + 1;
}

ItemTemplate& putItemTemplate(uint16_t index, const TemplateSpec& s) {
    // The index is not checked here, unlike in putOptionRecord, so the caller must keep it inside
    // the table. The returned reference is the table's own row, and later changes through it alter
    // the loaded template.
    ItemTemplate& t = itemTemplateTable()[index];
    t = itemTemplate(s);
    if (g_itemTemplateCount <= index) g_itemTemplateCount = index + 1;
    return t;
}

Bytes setRecord(const SetRecordSpec& s) {
    Bytes r(kItemSetRecordSize, 0);
    writeU16LE(r.data(), s.id);
    std::strncpy(reinterpret_cast<char*>(r.data() + 4), s.name.c_str(), 29);
    // Ten member counts with six entries of 18 bytes fill offsets 34 to 1113. All are marked empty
    // first, so only the bonuses given below count.
    for (int n = 0; n < 10; ++n)
        for (int k = 0; k < 6; ++k) writeU16LE(r.data() + 34 + n * 108 + k * 18, 0xffff);
    for (const SetBonusSpec& b : s.bonuses) {
        // Bonuses outside the grid are skipped. Member counts start at 1 and entries at 0, so two
        // members with entry 1 land at 34 + 108 + 18 = 160. An entry holds its code and eight
        // values, and further values are dropped.
        if (b.members < 1 || b.members > 10 || b.entry < 0 || b.entry > 5) continue;
        uint8_t* e = r.data() + 34 + (b.members - 1) * 108 + b.entry * 18;
        writeU16LE(e, b.code);
        for (size_t v = 0; v < b.values.size() && v < 8; ++v) writeU16LE(e + 2 + 2 * v, b.values[v]);
    }
    for (int m = 0; m < 10; ++m) {
        uint8_t* e = r.data() + 1118 + m * 82;
        ItemSpec member;
        // All ten member entries are written. Those without a template keep the default ItemSpec,
        // whose 0xffff marks no member.
        if (m < static_cast<int>(s.memberTemplates.size())) member = itemOf(s.memberTemplates[static_cast<size_t>(m)]);
        writeItemBytes(e, member);  // only its first 22 bytes count
        // Must follow writeItemBytes, which writes 27 bytes: this wipes the flags and lock byte
        // that spill past the first 22.
        std::memset(e + 22, 0, 8);
        writeU16LE(e + 30, 100);
    }
    return r;
}

Bytes setRecordWithMembers(const SetRecordSpec& s, const std::vector<SetMemberSpec>& members,
                           uint32_t descriptionOffset) {
    Bytes r = setRecord(s);
    writeU32LE(r.data() + 1114, descriptionOffset);
    // Only the entries given here are replaced. The others keep what setRecord wrote from
    // memberTemplates.
    for (size_t m = 0; m < members.size() && m < 10; ++m) {
        const SetMemberSpec& form = members[m];
        uint8_t* e = r.data() + 1118 + m * 82;
        // Clears the whole entry, including the 100 percent setRecord put at 30, so every field
        // wanted must be written again below.
        std::memset(e, 0, 82);
        Bytes item = itemBytes(form.item);
        // Stops at 22 bytes, since the item's flags would otherwise land on the exact byte at 22
        // and those after it.
        std::memcpy(e, item.data(), 22);
        e[22] = form.exact ? 1 : 0;
        writeU16LE(e + 30, form.percent);
        for (int i = 0; i < 3; ++i) writeU16LE(e + 32 + 2 * i, form.prefixPercent[i]);
        // Copies up to 29 characters into 38 to 66. Byte 67 stays zero as the terminator before
        // the description offset at 68.
        std::strncpy(reinterpret_cast<char*>(e + 38), form.name.c_str(), 29);
        writeU32LE(e + 68, form.descriptionOffset);
        writeU32LE(e + 74, form.jobMask);
        writeU32LE(e + 78, 0x5a5a5a5a);  // what a stored file may leave in the load word
    }
    return r;
}

Bytes pieceRecord(const PieceRecordSpec& s) {
    Bytes r(kItemPieceRecordSize, 0);
    writeU16LE(r.data() + 30, s.number);
    writeU16LE(r.data() + 32, s.level);
    writeU16LE(r.data() + 34, s.countWord);
    Bytes image = itemBytes(s.image);
    std::memcpy(r.data() + 36, image.data(), 24);
    // The image's 24 bytes run from 36 to 59, so the link takes the place of its last two. Writing
    // it before the image would lose it.
    writeU16LE(r.data() + 58, s.setLink);
    // The 25 variants of six bytes fill 60 to 209, the end of the record. Only the middle word
    // comes from the prices: a first price of 250 gives (100, 250, 32), and a missing one gives
    // 100.
    for (int k = 0; k < 25; ++k) {
        uint8_t* v = r.data() + 60 + 6 * k;
        writeU16LE(v, 100);
        writeU16LE(v + 2, k < static_cast<int>(s.prices.size()) ? s.prices[static_cast<size_t>(k)] : 100);
        writeU16LE(v + 4, 32);
    }
    return r;
}

// ---- Messages ----

namespace {

// Sizes the frame for the head plus 29 bytes per item and fills the entries only. Three items
// after a 16-byte head make 103 bytes, and the caller still has to write the head, count included.
Frame inventoryFrame(uint16_t opcode, size_t head, const std::vector<SlotItem>& items) {
    Frame f = frameWith(opcode, head + kInventoryEntryBytes * items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        uint8_t* e = f.data() + head + kInventoryEntryBytes * i;
        writeItemBytes(e, items[i].second);
        writeU16LE(e + kItemInstanceSize, items[i].first);
    }
    return f;
}

void writeName(uint8_t* field, size_t size, const std::string& text) {
    std::memset(field, 0, size);
    // Longer text is cut at the field size. Text that fills the field exactly has no terminator,
    // and shorter text is padded with zeros.
    std::memcpy(field, text.data(), text.size() < size ? text.size() : size);
}

}  // namespace

Frame makeWholeInventory(uint32_t gold, uint16_t extraBagRows, const std::vector<SlotItem>& items) {
    Frame f = inventoryFrame(0x113e, 16, items);
    writeU32LE(f.data() + 8, gold);
    writeU16LE(f.data() + 12, extraBagRows);
    writeU16LE(f.data() + 14, static_cast<uint16_t>(items.size()));
    return f;
}

Frame makeOtherInventory(uint32_t gold, uint16_t extraBagRows, const std::string& account, const std::string& name,
                         const std::vector<SlotItem>& items) {
    Frame f = inventoryFrame(0x1275, 52, items);
    writeU32LE(f.data() + 8, gold);
    // One word holds both numbers: bag rows in bits 0 to 5, item count in bits 6 to 13. Two rows
    // and five items give 2 + 5 * 64 = 322. The count field ends at 255, so pass no more items
    // than that.
    writeU16LE(f.data() + 12, static_cast<uint16_t>((extraBagRows & 0x3f) | ((items.size() & 0xff) << 6)));
    writeName(f.data() + 14, 20, account);
    writeName(f.data() + 34, 18, name);
    return f;
}

Frame makeWholeEquipment(const std::vector<ItemSpec>& worn) {
    Frame f = frameWith(0x1143, 6 + 23 * kItemInstanceSize);
    // The message has a fixed 23 places: missing ones are written as empty items and extra ones
    // are ignored.
    for (size_t i = 0; i < 23; ++i) writeItemBytes(f.data() + 6 + kItemInstanceSize * i, i < worn.size() ? worn[i] : ItemSpec{});
    return f;
}

Frame makeSlotItem(uint16_t slot, const ItemSpec& item) {
    Frame f = frameWith(0x118b, 36);
    writeItemBytes(f.data() + 6, item);
    // The item ends at 32, so the slot sits at the next even offset and byte 33 is not written
    // here.
    writeU16LE(f.data() + 34, slot);
    return f;
}

Frame makeSlotWithNotice(uint16_t slot, uint16_t mark, const ItemSpec& item) {
    Frame f = frameWith(0x11c5, 37);
    writeU16LE(f.data() + 6, slot);
    writeU16LE(f.data() + 8, mark);
    // The item comes last and ends the frame at its odd length, 10 + 27 = 37.
    writeItemBytes(f.data() + 10, item);
    return f;
}

Frame makeEquipEmptied(uint16_t index) {
    Frame f = frameWith(0x1153, 8);
    writeU16LE(f.data() + 6, index);
    return f;
}

Frame makeInstanceWord(uint16_t slot, uint32_t word) {
    Frame f = frameWith(0x11b9, 12);
    writeU16LE(f.data() + 6, slot);
    writeU32LE(f.data() + 8, word);
    return f;
}

Frame makeStackReduced(uint16_t slot, uint16_t count) {
    Frame f = frameWith(0x11a1, 10);
    writeU16LE(f.data() + 6, slot);
    writeU16LE(f.data() + 8, count);
    return f;
}

namespace {
Frame threeWords(uint16_t opcode, uint16_t a, uint16_t b, uint16_t c) {
    Frame f = frameWith(opcode, 12);
    writeU16LE(f.data() + 6, a);
    writeU16LE(f.data() + 8, b);
    writeU16LE(f.data() + 10, c);
    return f;
}
}  // namespace

Frame makeMoveResult(uint16_t code, uint16_t first, uint16_t second) { return threeWords(0x1145, code, first, second); }
Frame makeEquipResult(uint16_t code, uint16_t slot, uint16_t index) { return threeWords(0x1139, code, slot, index); }

Frame makeUnequipResult(uint16_t index, uint16_t code) {
    // Index comes before code here, the reverse of the equip result, and there is no third word.
    Frame f = frameWith(0x1189, 10);
    writeU16LE(f.data() + 6, index);
    writeU16LE(f.data() + 8, code);
    return f;
}

Frame makeDropResult(uint16_t code, uint16_t slot, uint32_t amount) {
    Frame f = frameWith(0x1141, 16);
    writeU16LE(f.data() + 6, code);
    writeU16LE(f.data() + 8, slot);
    writeU32LE(f.data() + 12, amount);
    return f;
}

Frame makePickUpResult(uint16_t code, const ItemSpec& item) {
    Frame f = frameWith(0x1138, 35);
    writeU16LE(f.data() + 6, code);
    writeItemBytes(f.data() + 8, item);
    return f;
}

Frame makePickUpResults(uint16_t code, const std::vector<PickUpEntrySpec>& entries) {
    // Each entry is 44 bytes: the item at 16 ends at 43, leaving one spare byte. Two entries make
    // a frame of 100.
    Frame f = frameWith(0x13f0, 12 + 44 * entries.size());
    writeU16LE(f.data() + 6, code);
    writeU16LE(f.data() + 8, static_cast<uint16_t>(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
        uint8_t* e = f.data() + 12 + 44 * i;
        writeU16LE(e, entries[i].code);
        writeU16LE(e + 2, entries[i].groundId);
        writeU16LE(e + 4, entries[i].templateIndex);
        writeU32LE(e + 8, entries[i].x);
        writeU32LE(e + 12, entries[i].y);
        writeItemBytes(e + 16, entries[i].item);
    }
    return f;
}

Frame makeItemReceived(const ItemSpec& item, uint16_t reason) {
    Frame f = frameWith(0x11a2, 36);
    writeItemBytes(f.data() + 6, item);
    writeU16LE(f.data() + 34, reason);
    return f;
}

Frame makeActorItem(const ItemSpec& item, uint16_t actor) {
    Frame f = frameWith(0x118e, 36);
    writeItemBytes(f.data() + 6, item);
    writeU16LE(f.data() + 34, actor);
    return f;
}

Frame makeGoldChange(int32_t delta, uint16_t reason) {
    Frame f = frameWith(0x11a3, 14);
    // A loss is sent as a two's complement word, so -1 becomes 0xffffffff.
    writeU32LE(f.data() + 8, static_cast<uint32_t>(delta));
    writeU16LE(f.data() + 12, reason);
    return f;
}

Frame makeGoldGain(int32_t amount) {
    Frame f = frameWith(0x118f, 12);
    writeU32LE(f.data() + 8, static_cast<uint32_t>(amount));
    return f;
}

Frame makeQualityBought(uint8_t slot, uint8_t quality, uint32_t cost) {
    Frame f = frameWith(0x1217, 12);
    f[6] = slot;
    f[7] = quality;
    writeU32LE(f.data() + 8, cost);
    return f;
}

Frame makeItemExpired(uint16_t slot, uint16_t templateIndex) {
    Frame f = frameWith(0x11e5, 10);
    writeU16LE(f.data() + 6, slot);
    writeU16LE(f.data() + 8, templateIndex);
    return f;
}

Frame makeItemsExpired(const std::vector<std::pair<uint16_t, uint16_t>>& pairs) {
    // Each pair takes four bytes after the count, so three pairs make 20. An empty list still
    // gives a valid eight-byte head with count 0.
    Frame f = frameWith(0x11e6, 8 + 4 * pairs.size());
    writeU16LE(f.data() + 6, static_cast<uint16_t>(pairs.size()));
    for (size_t i = 0; i < pairs.size(); ++i) {
        writeU16LE(f.data() + 8 + 4 * i, pairs[i].first);
        writeU16LE(f.data() + 10 + 4 * i, pairs[i].second);
    }
    return f;
}

// Six bytes are just the part before the first field, so this message carries its opcode and no
// data.
Frame makeBeltRefill() { return frameWith(0x113a, 6); }

Frame makeInventoryAction(uint16_t code) {
    Frame f = frameWith(0x1144, 8);
    writeU16LE(f.data() + 6, code);
    return f;
}

Frame makeItemRemoved(uint16_t code, uint16_t slot) {
    Frame f = frameWith(0x11e9, 10);
    writeU16LE(f.data() + 6, code);
    writeU16LE(f.data() + 8, slot);
    return f;
}

Frame makeWornLooks(uint16_t actor, uint16_t costumeLook, uint8_t costumeSlot, uint32_t looks) {
    Frame f = frameWith(0x113f, 16);
    writeU16LE(f.data() + 6, actor);
    writeU16LE(f.data() + 8, costumeLook);
    f[10] = costumeSlot;
    writeU32LE(f.data() + 12, looks);
    return f;
}

uint32_t packGroundItem(uint16_t id, uint16_t templateIndex, uint8_t rarity) {
    // Each part is masked before shifting so that it cannot reach its neighbour, and bits 28 to 31
    // stay zero. Id 5, template 760 and rarity 3 give 0x030be005.
    return (id & 0x3ffu) | ((templateIndex & 0x3fffu) << 10) | ((rarity & 0xfu) << 24);
}

Frame makeGroundItem(uint32_t packed, uint16_t amount, uint16_t x, uint16_t y) {
    Frame f = frameWith(0x1133, 16);
    writeU32LE(f.data() + 6, packed);
    writeU16LE(f.data() + 10, amount);
    writeU16LE(f.data() + 12, x);
    writeU16LE(f.data() + 14, y);
    return f;
}

Frame makeGroundItemGone(uint16_t id) {
    Frame f = frameWith(0x1135, 8);
    // The id goes out as a full word, while packGroundItem keeps ten bits. The two match only for
    // ids up to 1023.
    writeU16LE(f.data() + 6, id);
    return f;
}

}  // namespace testkit
