/*
 * Keeps the item tables in memory and answers questions about item instances from them. An
 * instance is a small byte record that names its template by index; the functions resolve that
 * index through getItemTemplate and combine template fields with the instance's own value slots,
 * prefixes and packed flag word. The tables are shared global state, emptied by resetItemTables.
 * indexSpecialItemTemplates has to run after the template rows are filled, because setWrapped uses
 * the index it finds. The making functions roll values from template and prefix ranges, and the
 * getters and tests read them back.
 */
#include "client/data/item_model.h"

#include <strings.h>

#include <cstring>
#include <memory>

#include "client/data/book_table.h"
#include "client/data/item_pieces.h"
#include "client/data/item_sets.h"
#include "engine/core/datetime.h"
#include "engine/core/random.h"
#include "engine/core/text_bytes.h"

int g_itemTemplateCount = 0;
// Stays 0xffff until indexSpecialItemTemplates meets a template of kind 222.
uint16_t g_wrapperTemplateIndex = 0xffff;
// Entry k holds the template index for kind kFirstGradeItemKind + k, or 0xffff while none has been
// found.
uint16_t g_gradeItemTemplates[kGradeItemKinds] = {0xffff, 0xffff, 0xffff, 0xffff};
int g_itemOptionCount = 0;
ItemListingTable g_itemListing;
std::vector<uint8_t> g_itemSetRecords;
int g_itemSetCount = 0;
std::vector<uint8_t> g_itemPieceRecords;
int g_itemPieceCount = 0;
ItemInstance g_scratchGoldItem;
char g_itemVariantNames[kItemVariantNameCount][kItemVariantNameSize];

namespace {

// Goes up with each change to the variant names, so a caller that remembers an earlier number can
// tell that its copy is out of date.
uint32_t s_variantNamesVersion = 0;

// These bits belong to three different words: the kFlag names are tested against a template's
// flags(), the kFlags2 names against its flags2(), and kInstanceExtended against the instance's
// own flags(). The value 0x2 therefore has two unrelated meanings.
constexpr uint32_t kFlagFixedQuality = 0x2;
constexpr uint32_t kFlag13 = 0x2000;
constexpr uint32_t kFlagRestricted = 0x4000;
constexpr uint32_t kFlagRandomQuality = 0x1000000;
constexpr uint32_t kFlagSpecial = 0x4000000;
constexpr uint32_t kFlag27 = 0x8000000;
constexpr uint32_t kFlags2VariableQuality = 0x80;
constexpr uint32_t kFlags2Bit9 = 0x200;
constexpr uint32_t kFlags2NeverStacks = 0x10000000;
constexpr uint32_t kInstanceExtended = 0x2;

// Both arrays are null until first use; reach them through itemTemplateTable and itemOptionTable,
// which create them.
std::unique_ptr<ItemTemplate[]> s_templates;
std::unique_ptr<ItemOptionRecord[]> s_options;

// Needs s_templates to exist already. Zero alone would not mark a row as empty: the id 0xFFFF
// keeps it out of the lookups, which accept ids below 0x4000, and 0xffff in the six fixed options
// means that no option is set.
void clearTemplateRows() {
    std::memset(s_templates.get(), 0, sizeof(ItemTemplate) * kItemTemplateCapacity);
    for (int i = 0; i < kItemTemplateCapacity; ++i) {
        ItemTemplate& t = s_templates[i];
        t.setU32(kTplId, 0xFFFF);
        for (int k = 0; k < 6; ++k) t.setU16(kTplFixedOptions + kItemFixedOptionSize * k, 0xffff);
    }
}

// The item's own template, without following the link that an item of kind 232 carries; null when
// the index is out of range.
const ItemTemplate* templateOf(const ItemInstance& item) { return getItemTemplate(item, 0); }

// The first of the four option entries with this code, or -1.
int optionEntryWithCode(const ItemTemplate& t, uint16_t code) {
    for (int i = 0; i < 4; ++i)
        if (t.optionCode(i) == code) return i;
    return -1;
}

// An instance has two value slots, 0 and 1. A template entry can name a higher number to say that
// it uses no slot, and that reads as 0.
int valueOfSlot(const ItemInstance& item, uint16_t slot) { return slot < 2 ? item.value(slot) : 0; }

// The missing value comes back only when the template or the option entry is absent. An entry that
// exists but names no usable slot gives 0 instead.
int optionValue(const ItemInstance& item, uint16_t code, bool slotB, int missing) {
    const ItemTemplate* t = templateOf(item);
    if (!t) return missing;
    const int e = optionEntryWithCode(*t, code);
    if (e < 0) return missing;
    return valueOfSlot(item, slotB ? t->optionSlotB(e) : t->optionSlotA(e));
}

// An item whose template cannot be resolved is of no kind, so tests built on this one answer false
// for it.
bool kindIs(const ItemInstance& item, uint16_t kind) {
    const ItemTemplate* t = templateOf(item);
    return t && t->kind() == kind;
}

// A linked item keeps values of its own where other items keep their prefixes: it has none.
bool holdsPrefixes(const ItemInstance& item) { return !kindIs(item, 232); }

// Prefix records of the item, in order, up to the first empty one.
template <typename F>
void forEachPrefix(const ItemInstance& item, F&& f) {
    if (!holdsPrefixes(item)) return;
    for (int i = 0; i < 3; ++i) {
        const uint16_t index = item.prefix(i);
        if (index == 0xffff) return;
        // The record is null for an index beyond the option table, so a callback has to test it
        // before reading.
        f(i, getItemOptionRecord(index));
    }
}

// The code of a prefix is the 16-bit word at byte 4 of its option record.
bool hasPrefixCode(const ItemInstance& item, uint16_t code) {
    bool found = false;
    forEachPrefix(item, [&](int, const ItemOptionRecord* r) {
        if (r && r->u16(4) == code) found = true;
    });
    return found;
}

// Fills one value slot from the template's range for it; slots above 1 are ignored. A percent of
// -1 picks at random, while other values interpolate: with a range of 10 to 30, 50 percent stores
// 20. A range whose upper end is below its lower end shrinks to the lower end.
void rollValueSlot(ItemInstance& item, const ItemTemplate& t, uint16_t slot, int percent) {
    if (slot > 1) return;
    const int lo = t.u16(kTplValueRange + 4 * slot);
    int hi = t.u16(kTplValueRange + 4 * slot + 2);
    if (hi < lo) hi = lo;
    int v;
    if (percent == -1) {
        v = lo + randomInt(hi - lo + 1);
    } else {
        // Multiplied in 64 bits because both the range width and a percent taken from a listing
        // can reach 65535, and their product does not fit an int.
        v = lo + static_cast<int>(static_cast<int64_t>(hi - lo) * percent / 100);
        if (v > hi) v = hi;
    }
    item.setValue(slot, static_cast<uint8_t>(v));
}

// The interpolation of rollValueSlot for the signed ranges of prefix records, without a random
// case. From -10 to 10 at 25 percent it gives -10 + 20 * 25 / 100 = -5, and a percent above 100
// stops at the upper end.
int rolledInRange(int lo, int hi, int percent) {
    if (hi < lo) hi = lo;
    int v = lo + static_cast<int>(static_cast<int64_t>(hi - lo) * percent / 100);
    return v > hi ? hi : v;
}

bool isValidTemplateIndex(uint16_t index) { return index < kItemTemplateCapacity; }

// An unresolved template does not rule out extended data here; only a template that says so does.
bool isExtendedOn(const ItemInstance& item, const ItemTemplate* t) {
    return (!t || t->noExtendedData() == 0) && (item.flags() & kInstanceExtended);
}

}  // namespace

// ---- Tables ----

ItemTemplate* itemTemplateTable() {
    if (!s_templates) {
        s_templates.reset(new ItemTemplate[kItemTemplateCapacity]);
        clearTemplateRows();
    }
    return s_templates.get();
}

// Option rows start as all zeros, so an unused row is still a readable record and not a null
// pointer.
ItemOptionRecord* itemOptionTable() {
    if (!s_options) {
        s_options.reset(new ItemOptionRecord[kItemOptionCapacity]);
        std::memset(s_options.get(), 0, sizeof(ItemOptionRecord) * kItemOptionCapacity);
    }
    return s_options.get();
}

// Returns all item data to its empty state. The template and option arrays are overwritten in
// place, so pointers to their rows stay valid but now see empty rows.
void resetItemTables() {
    // Called for its side effect: clearTemplateRows writes through s_templates, which is null
    // until the table has been created.
    itemTemplateTable();
    clearTemplateRows();
    std::memset(itemOptionTable(), 0, sizeof(ItemOptionRecord) * kItemOptionCapacity);
    g_itemTemplateCount = 0;
    g_wrapperTemplateIndex = 0xffff;
    for (uint16_t& t : g_gradeItemTemplates) t = 0xffff;
    g_itemOptionCount = 0;
    g_itemListing = ItemListingTable{};
    g_itemSetRecords.clear();
    g_itemSetCount = 0;
    g_itemPieceTable.release();
    resetScratchGoldItem();
    clearItemVariantNames();
}

// The clear has to come first, since it sets the template index to 0xffff and the count to 0.
void resetScratchGoldItem() {
    g_scratchGoldItem.clear();
    g_scratchGoldItem.setTemplateIndex(0);
    g_scratchGoldItem.setCount(1);
}

// Run this once the template rows are loaded. If several rows share a kind, the one with the
// highest index wins, because later rows overwrite earlier finds. A kind that no longer occurs
// keeps its old index unless resetItemTables has run before.
void indexSpecialItemTemplates() {
    const ItemTemplate* rows = itemTemplateTable();
    for (int i = 0; i < kItemTemplateCapacity; ++i) {
        if (rows[i].id() == -1) continue;
        const uint16_t kind = rows[i].kind();
        if (kind == 222) g_wrapperTemplateIndex = static_cast<uint16_t>(i);
        if (kind >= kFirstGradeItemKind && kind < kFirstGradeItemKind + kGradeItemKinds)
            g_gradeItemTemplates[kind - kFirstGradeItemKind] = static_cast<uint16_t>(i);
    }
}

void clearItemVariantNames() {
    std::memset(g_itemVariantNames, 0, sizeof g_itemVariantNames);
    ++s_variantNamesVersion;
}

// A bad index or a null name changes nothing, and the version then stays as it was.
void setItemVariantName(int index, const char* name) {
    if (index < 0 || index >= kItemVariantNameCount || !name) return;
    copyTextDbcs(g_itemVariantNames[index], name, kItemVariantNameSize);
    ++s_variantNamesVersion;
}

uint32_t itemVariantNamesVersion() { return s_variantNamesVersion; }

// Null means only that the index lies outside the table; a row that was never filled comes back as
// a record of zeros.
const ItemOptionRecord* getItemOptionRecord(uint16_t index) {
    if (index >= kItemOptionCapacity) return nullptr;
    return &itemOptionTable()[index];
}

// Maps an item class to the slot kind it is worn in. Results from 0 to 9 are real slots; 65534 and
// 65535 are not, and the equipment tests reject them with a check for 9 or less. Class 8 gives 6,
// class 34 gives 65534, class 110 gives 0 and class 134 gives 65535.
uint16_t getSlotKindForClass(uint16_t c) {
    static const uint16_t kTable[102] = {
        4, 4, 3, 3, 3, 3, 7, 8, 6, 9,                                            // 0..9
        5, 5, 1, 3, 1, 1, 2, 2, 0, 1,                                            // 10..19
        0, 0, 0, 0, 0, 0, 0, 1, 0, 0,                                            // 20..29
        0, 1, 0, 0, 65534, 65534, 65534, 65534, 65534, 65534,                    // 30..39
        65534, 65535, 65534, 65535, 65534, 65535, 65535, 65535, 65535, 65535,    // 40..49
        65535, 65535, 65535, 65535, 0, 0, 0, 0, 0, 65535,                        // 50..59
        65535, 0, 65535, 0, 1, 65535, 65535, 65535, 0, 1,                        // 60..69
        0, 65535, 65535, 65535, 65535, 65535, 65535, 65535, 65535, 65535,        // 70..79
        0, 1, 0, 1, 0, 0, 0, 0, 0, 0,                                            // 80..89
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                                      // 90..101
    };
    // The classes after the table up to 133 are weapons, worn in slot 0.
    constexpr uint16_t kLastSlot0Class = 133;
    if (c < 102) return kTable[c];
    return c <= kLastSlot0Class ? 0 : 65535;
}

// Makes room for the rows but leaves the table's count at 0, so makeItem refuses every index until
// the count has been set as well. A negative count is taken as 0.
void allocateItemSection68(int count) {
    g_itemListing.rows.assign(count > 0 ? count : 0, ItemListingEntry{});
    g_itemListing.count = 0;
}

// Replaces all earlier set records, so pointers into the old ones must not be used afterwards. A
// negative count is taken as 0.
void allocateItemSetRecords(int count) {
    const int n = count > 0 ? count : 0;
    g_itemSetRecords.assign(static_cast<size_t>(n) * kItemSetRecordSize, 0);
    // A new set is empty: every bonus entry without a code and every member without a
    // template, so nothing reads a zero as template 0 or bonus code 0.
    for (int s = 0; s < n; ++s) {
        uint8_t* set = g_itemSetRecords.data() + static_cast<size_t>(s) * kItemSetRecordSize;
        for (int e = 0; e < kItemSetMembers * kItemSetBonusesPerCount; ++e)
            writeU16LE(set + kItemSetBonusesAt + kItemSetBonusSize * e, 0xffff);
        // The template index of a member is the word at byte 4 of its entry.
        for (int k = 0; k < kItemSetMembers; ++k) writeU16LE(set + kItemSetMembersAt + kItemSetMemberSize * k + 4, 0xffff);
    }
    g_itemSetCount = n;
}

void allocateItemPieceRecords(int count) {
    const int n = count > 0 ? count : 0;
    g_itemPieceRecords.assign(static_cast<size_t>(n) * kItemPieceRecordSize, 0);
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 25; ++k) {
            // Triple k starts at byte 60 + 6 * k, so the 25 triples fill bytes 60 to 209 of a
            // record. Their words start as 100, 100 and 32, not as the zeros that assign wrote.
            uint8_t* triple = g_itemPieceRecords.data() + static_cast<size_t>(i) * kItemPieceRecordSize + 60 + 6 * k;
            writeU16LE(triple, 100);
            writeU16LE(triple + 2, 100);
            writeU16LE(triple + 4, 32);
        }
    g_itemPieceCount = n;
}

// ---- Instances ----

void ItemInstance::clear() {
    // Zero would be a valid template index and a valid prefix index, so both get 0xffff after the
    // wipe. The 12 bytes from byte 10 are the three prefixes of four bytes each: an index followed
    // by two value bytes.
    std::memset(b, 0, sizeof b);
    setTemplateIndex(0xffff);
    std::memset(b + 10, 0xff, 12);
    // 60 is 0x3c, which sets bits 2 to 5. The extended bit, 0x2, stays off, and so do the date
    // fields from bit 7 upward.
    setFlags(60);
}

int ItemInstance::isKind(int kind) const { return kindIs(*this, static_cast<uint16_t>(kind)); }

// An item without a template reports 0, the same as one that may hold extended data.
uint32_t ItemInstance::hasNoExtendedData() const {
    const ItemTemplate* t = templateOf(*this);
    return t ? t->noExtendedData() : 0;
}

// Gives 0 to 3. Counting ends at the first empty prefix, so one stored behind a gap is not
// counted.
int ItemInstance::countOptions() const {
    const ItemTemplate* t = templateOf(*this);
    if ((t && t->noExtendedData()) || !holdsPrefixes(*this)) return 0;
    int n = 0;
    while (n < 3 && prefix(n) != 0xffff) ++n;
    return n;
}

// An unresolved template answers 1. For an extended item, bit 27 of its own flags is enough;
// otherwise the template decides, and for a linked item that is the template it points to.
int ItemInstance::testTemplateBit9() const {
    const ItemTemplate* t = templateOf(*this);
    if (!t) return 1;
    if (t->noExtendedData() == 0 && (flags() & kInstanceExtended) && (flags() & (1u << 27))) return 1;
    const ItemTemplate* r = getItemTemplate(*this, 1);
    return r && (r->flags2() & kFlags2Bit9) ? 1 : 0;
}

// Moves units from source until this stack reaches the limit; a limit of 0xffff means the
// template's own maximum. With 7 here, 5 in source and a limit of 10, 3 units move and 2 remain.
// It returns 0 and changes nothing when no unit can move. The two template indices are not
// compared, so the caller has to pair matching items.
int ItemInstance::mergeStack(ItemInstance& source, int limit) {
    const ItemTemplate* t = templateOf(*this);
    if (!t || t->noExtendedData() || (t->flags() & (kFlagSpecial | kFlag27)) || source.count() == 0) return 0;
    if (limit == 0xffff) limit = t->maxStack();
    // The count is one byte: a larger limit cannot be honoured.
    if (limit > 255) limit = 255;
    if (limit - count() <= 0) return 0;
    const int moved = source.count() < limit - count() ? source.count() : limit - count();
    const int newCount = count() + moved;
    // The new quality is the average weighted by units: 3 of quality 10 and 1 of quality 50 give
    // 80 / 4 = 20. This must happen before setCount, as it needs the old count. At least one unit
    // moves here, so the divisor is not zero.
    setQuality(static_cast<uint8_t>((quality() * count() + moved * source.quality()) / newCount));
    setCount(static_cast<uint8_t>(newCount));
    const ItemTemplate* s = templateOf(source);
    // A source whose own template does not stack is used up whole instead of losing single units.
    if (s && (s->noExtendedData() || (s->flags() & (kFlagSpecial | kFlag27)))) {
        source.clear();
    } else {
        source.setCount(static_cast<uint8_t>(source.count() - moved));
        if (source.count() == 0) source.clear();
    }
    return 1;
}

// Turns this item into a wrapper. The content pointer may be null, otherwise it must point to at
// least 16 readable bytes, which land on the bytes that hold prefixes in other items. If the
// wrapper template cannot be resolved, only the template index has changed.
void ItemInstance::setWrapped(const uint8_t* content) {
    setTemplateIndex(g_wrapperTemplateIndex);
    const ItemTemplate* w = templateOf(*this);
    if (!w) return;
    if (content && w->kind() == 222) std::memcpy(b + 10, content, 16);
    for (int i = 0; i < 4; ++i) {
        // Only the slots named by option 226 are rolled, and at random because the percent is -1.
        if (w->optionCode(i) != 226) continue;
        rollValueSlot(*this, *w, w->optionSlotA(i), -1);
        rollValueSlot(*this, *w, w->optionSlotB(i), -1);
    }
}

// Has two modes. With checkOnly it writes nothing and returns 1 while at least one of the two
// values is below its maximum: for maxima 10 and 5, the values 10 and 4 give 1. Without it the
// values are stored unchecked, cut to a byte, and the result is 0, so the return value says
// nothing about success.
int ItemInstance::setPrefixValues(int n, int a, int bValue, int checkOnly) {
    if (n < 0 || n > 2 || prefix(n) == 0xffff) return 0;
    if (checkOnly) {
        const ItemOptionRecord* r = getItemOptionRecord(prefix(n));
        if (!r) return 0;
        // The larger of the two bounds is taken, so the result does not depend on the order in
        // which the record stores them.
        const int maxA = r->i16(6) > r->i16(8) ? r->i16(6) : r->i16(8);
        const int maxB = r->i16(10) > r->i16(12) ? r->i16(10) : r->i16(12);
        return a < maxA || bValue < maxB ? 1 : 0;
    }
    b[12 + 4 * n] = static_cast<uint8_t>(a);
    b[13 + 4 * n] = static_cast<uint8_t>(bValue);
    return 0;
}

// An index of 0xffff leaves the item exactly as it was. An index without a template gives an item
// that has only its index and count set.
void makeItemInstance(ItemInstance& item, uint16_t index, int count, int percent) {
    if (index == 0xffff) return;
    // Made from the empty item, whatever the storage held: the steps below write only what
    // they name, and a serial, prefix or flag left over would be read as the item's own.
    item.clear();
    item.setTemplateIndex(index);
    item.setCount(static_cast<uint8_t>(count));
    const ItemTemplate* t = templateOf(item);
    if (!t) return;
    if (t->flags() & kFlagFixedQuality) item.setQuality(static_cast<uint8_t>(t->u16(kTplQualityBase)));
    // The first code of 0xffff ends the option list, and later entries are not looked at.
    for (int i = 0; i < 4 && t->optionCode(i) != 0xffff; ++i) {
        rollValueSlot(item, *t, t->optionSlotA(i), percent);
        rollValueSlot(item, *t, t->optionSlotB(i), percent);
        // Option 36 takes the quality from its second slot, so this has to follow the roll of that
        // slot. It replaces the fixed quality set above.
        if (t->optionCode(i) == 36) item.setQuality(static_cast<uint8_t>(valueOfSlot(item, t->optionSlotB(i))));
    }
    if (isNonStackable(item)) item.setCount(1);
    const int base = t->u16(kTplQualityBase);
    // Both lines scale the template's base quality: with a base of 80 and a roll of 10, the first
    // gives 80 * 60 / 100 = 48. An item can pass both tests, and the later line then decides.
    if (hasRandomQuality(item)) item.setQuality(static_cast<uint8_t>(base * (50 + randomInt(25)) / 100));
    if (hasVariableQuality(item)) item.setQuality(static_cast<uint8_t>(base * (25 + randomInt(75)) / 100));
}

// Adds minutes to the date packed in the flag word: year since 2000 from bit 7, month from bit 12,
// day from bit 16, hour from bit 21 and minute from bit 26. Extended items are left alone because
// they use those bits for other data, such as the level that getItemRequiredLevel reads from bit
// 17.
void advanceItemExpiry(ItemInstance& item, uint32_t minutes) {
    const ItemTemplate* t = templateOf(item);
    if ((t && t->noExtendedData()) || (item.flags() & kInstanceExtended)) return;
    uint32_t f = item.flags();
    int year = (f >> 7) & 0x1f, month = (f >> 12) & 0xf, day = (f >> 16) & 0x1f, hour = (f >> 21) & 0x1f,
        minute = (f >> 26) & 0x3f;
    // Steps one minute at a time, so the cost grows with the number of minutes. Each continue ends
    // the carry: a minute after 23:59 on 31 December runs through all the steps and gives 00:00 on
    // 1 January of the next year.
    for (uint32_t i = 0; i < minutes; ++i) {
        if (++minute < 60) continue;
        minute = 0;
        if (++hour < 24) continue;
        hour = 0;
        if (++day <= daysInMonth(2000 + year, month)) continue;
        day = 1;
        if (++month < 13) continue;
        month = 1;
        ++year;
    }
    // The low seven bits are flags and are kept. The year has five bits, so the field can hold
    // 2000 to 2031.
    f = (f & 0x7f) | (static_cast<uint32_t>(year & 0x1f) << 7) | (static_cast<uint32_t>(month & 0xf) << 12) |
        (static_cast<uint32_t>(day & 0x1f) << 16) | (static_cast<uint32_t>(hour & 0x1f) << 21) |
        (static_cast<uint32_t>(minute & 0x3f) << 26);
    item.setFlags(f);
}

// Builds the item that a listing row describes. Returns 0, with out untouched, when the row names
// no template.
int makeItemFromListing(const ItemListingEntry& entry, ItemInstance& out) {
    if (entry.u16(4) == 0xffff) return 0;
    out.clear();
    const uint32_t life = entry.u32(52);
    // Bit 21 of the life word marks a row that carries finished item bytes: the first 22 are
    // copied without rolls or a date, and the bytes behind them keep what clear wrote.
    if (life & 0x200000) {
        std::memcpy(out.b, entry.b, 22);
        return 1;
    }
    out.setTemplateIndex(entry.u16(4));
    out.setCount(entry.b[6]);
    const ItemTemplate* t = templateOf(out);
    // Read as an unsigned word, this can never be -1, so the values of a listed item follow from
    // the row and are not random.
    const int percent = entry.u16(60);
    if (t) {
        if (t->flags() & kFlagFixedQuality) out.setQuality(static_cast<uint8_t>(t->u16(kTplQualityBase)));
        if (t->kind() == 203 || t->kind() == 244) {
            // For these two kinds the percent itself is the value, cut to a byte, and no range is
            // applied.
            out.setValue(0, static_cast<uint8_t>(percent));
        } else {
            for (int i = 0; i < 4 && t->optionCode(i) != 0xffff; ++i) {
                rollValueSlot(out, *t, t->optionSlotA(i), percent);
                rollValueSlot(out, *t, t->optionSlotB(i), percent);
                if (t->optionCode(i) == 36) out.setQuality(static_cast<uint8_t>(valueOfSlot(out, t->optionSlotB(i))));
            }
        }
    }
    // A value other than 0 in word 56 leaves the item without prefixes. Otherwise each prefix has
    // its own percent, in the words from byte 62, which places both of its values in their ranges.
    if (entry.u16(56) == 0) {
        for (int i = 0; i < 3; ++i) {
            const uint16_t index = entry.u16(10 + 4 * i);
            if (index == 0xffff) break;
            const ItemOptionRecord* r = getItemOptionRecord(index);
            const int p = entry.u16(62 + 2 * i);
            // An index outside the option table is still stored in the item, with both values 0.
            const int a = r ? rolledInRange(r->i16(6), r->i16(8), p) : 0;
            const int bv = r ? rolledInRange(r->i16(10), r->i16(12), p) : 0;
            out.setPrefix(i, index, static_cast<uint8_t>(a), static_cast<uint8_t>(bv));
        }
    }
    // The low 20 bits are a lifetime in minutes, and 0 means that no date is set. The item is
    // first stamped with the present time, then moved forward by the lifetime.
    if (life & 0xfffff) {
        cDATETIME now;
        uint32_t f = out.flags() & 0x7f;
        f |= (static_cast<uint32_t>((now.m_wYear - 2000) & 0x1f) << 7) | (static_cast<uint32_t>(now.m_wMonth & 0xf) << 12) |
             (static_cast<uint32_t>(now.m_wDay & 0x1f) << 16) | (static_cast<uint32_t>(now.m_wHour & 0x1f) << 21) |
             (static_cast<uint32_t>(now.m_wMinute & 0x3f) << 26);
        out.setFlags(f);
        advanceItemExpiry(out, life & 0xfffff);
    }
    return 1;
}

int ItemListingTable::makeItem(int index, ItemInstance& out) const {
    // Both limits are needed: count is set separately from the size of rows, so either can be the
    // smaller one.
    if (index < 0 || index >= count || static_cast<size_t>(index) >= rows.size()) return 0;
    return makeItemFromListing(rows[index], out);
}

// The level lives in the first slot of option 333, and its cap is the five-bit field from bit 4 of
// the template word: 0xA5 gives a cap of 10, so a level of 12 is stored as 10. Returns 1 even when
// the item has no level slot; 0 means only that there is no template.
int setItemLevel(ItemInstance& item, int level) {
    const ItemTemplate* t = templateOf(item);
    if (!t) return 0;
    const int e = optionEntryWithCode(*t, 333);
    // 2 is one past the last value slot and stands for having none.
    const uint16_t slot = e >= 0 ? t->optionSlotA(e) : 2;
    if (slot < 2) {
        const int cap = (t->u16(kTplLevelCapBits) >> 4) & 0x1f;
        item.setValue(slot, static_cast<uint8_t>(level < cap ? level : cap));
    }
    return 1;
}

// Works like setItemLevel but adds to the stored level. Only the upper end is limited, so a
// negative n must not go below zero.
int addItemLevel(ItemInstance& item, int n) {
    const ItemTemplate* t = templateOf(item);
    if (!t) return 0;
    const int e = optionEntryWithCode(*t, 333);
    const uint16_t slot = e >= 0 ? t->optionSlotA(e) : 2;
    if (slot < 2) {
        const int cap = (t->u16(kTplLevelCapBits) >> 4) & 0x1f;
        const int v = item.value(slot) + n;
        item.setValue(slot, static_cast<uint8_t>(v < cap ? v : cap));
    }
    return 1;
}

// ---- Lookups ----

const ItemTemplate* getItemTemplate(const ItemInstance& item, int redirect) {
    const uint16_t index = item.templateIndex();
    if (!isValidTemplateIndex(index)) return nullptr;
    const ItemTemplate* rows = itemTemplateTable();
    // A linked item names another template in word 6. The link is followed for one step only, even
    // if the target is of kind 232 too, and a target out of range gives null.
    if (redirect && rows[index].kind() == 232) {
        const uint16_t target = item.word(6);
        return isValidTemplateIndex(target) ? &rows[target] : nullptr;
    }
    return &rows[index];
}

// Ignores letter case and returns the lowest matching index, or 0xffff when there is no match or
// the name is null.
uint16_t findItemTemplateByName(const char* name) {
    if (!name) return 0xffff;
    const ItemTemplate* rows = itemTemplateTable();
    for (int i = 0; i < kItemTemplateCapacity; ++i)
        if (static_cast<uint32_t>(rows[i].id()) < 0x4000 && strcasecmp(rows[i].name(), name) == 0)
            return static_cast<uint16_t>(i);
    return 0xffff;
}

uint16_t findItemTemplateByLook(uint16_t look, int job, uint16_t slotKind) {
    const ItemTemplate* rows = itemTemplateTable();
    for (int i = 0; i < kItemTemplateCapacity; ++i) {
        const ItemTemplate& t = rows[i];
        // The cast turns a negative id into a large number, so this one comparison drops both
        // negative ids and those from 0x4000 up.
        if (static_cast<uint32_t>(t.id()) > 16383) continue;
        if (canJobWearTemplate(t, job) && t.u16(kTplLookCode) == look && getSlotKindForClass(t.itemClass()) == slotKind)
            return static_cast<uint16_t>(i);
    }
    return 0xffff;
}

// ---- Getters ----

int getItemLevel(const ItemInstance& i) { return optionValue(i, 333, false, 0); }
int getItemOption334Value(const ItemInstance& i) { return optionValue(i, 334, false, 0); }
int getItemOption335First(const ItemInstance& i) { return optionValue(i, 335, false, 0); }
int getItemOption335Value(const ItemInstance& i) { return optionValue(i, 335, true, 0); }
// Options 346 and 348 report 0xffff when absent, since 0 can be a stored value. The readers for
// 333 to 335 give 0 in both cases.
int getItemOption346First(const ItemInstance& i) { return optionValue(i, 346, false, 0xffff); }
int getItemOption346Second(const ItemInstance& i) { return optionValue(i, 346, true, 0xffff); }
int getItemOption348Value(const ItemInstance& i) { return optionValue(i, 348, false, 0xffff); }

uint16_t getItemMaxStack(const ItemInstance& item) {
    const ItemTemplate* t = templateOf(item);
    return t ? t->maxStack() : 0;
}

int getItemPrimaryValue209(const ItemInstance& item) { return kindIs(item, 209) ? item.value(0) : 0; }

// Kind 33 counts here and in getPotionAmountKind32, so one such item supplies both amounts from
// the same value slot.
int getPotionAmountKind31(const ItemInstance& item) {
    const ItemTemplate* t = templateOf(item);
    return t && t->itemClass() == 41 && (t->kind() == 31 || t->kind() == 33) ? item.value(0) : 0;
}

int getPotionAmountKind32(const ItemInstance& item) {
    const ItemTemplate* t = templateOf(item);
    return t && t->itemClass() == 41 && (t->kind() == 32 || t->kind() == 33) ? item.value(0) : 0;
}

int getItemShopPrice(const ItemInstance&) { return 0; }

// Takes a base value through the template's rule, adds what the prefixes contribute, and scales
// equipment by a percentage. With no special rule, a base of 200, an amount of 2 and no prefixes
// it gives 400; equipment at 150 percent gives 600.
int64_t getItemValue(const ItemInstance& item, int64_t amount) {
    const ItemTemplate* t = templateOf(item);
    if (!t || t->noExtendedData()) return 0;
    const int64_t v0 = item.value(0), v1 = item.value(1);
    int64_t d = t->u32(kTplBaseValue);
    const uint16_t rule = t->u16(kTplValueRule);
    switch (rule) {
        case 1: d = v0; break;
        case 2: d = d * v0; break;
        case 3: d = d * v1; break;
        case 4: d = d * (v0 + 1); break;
        case 5: d = d ? v0 * v1 / d : 0; break;  // no value is defined for a zero base
        case 6: d = amount * d / 10; break;
        case 7: d = d * v0 * v1; break;
        default: break;
    }
    // Both sums are in hundredths. f is added per unit, so 250 with an amount of 2 adds 5. e
    // raises a whole-number factor, so 300 multiplies by 4, while 150 gives only 2 because the
    // division drops the rest.
    int64_t e = 0, f = 0;
    forEachPrefix(item, [&](int i, const ItemOptionRecord* r) {
        if (!r) return;
        const int64_t v = item.prefixValueA(i), w = item.prefixValueB(i), p = readI32LE(r->b + 60);
        int64_t part = 0;
        // Word 64 selects the formula and word 66 the sum it goes to. With v = 3 and p = 20, rule
        // 0 gives 2000, rule 2 gives 6000 and rule 4 gives 60. The two rules that divide give 0
        // for a zero divisor.
        switch (r->u16(64)) {
            case 0: part = p * 100; break;
            case 1: part = v * 100; break;
            case 2: part = v * p * 100; break;
            case 3: part = p ? v * 100 / p : 0; break;
            case 4: part = v * p; break;
            case 5: part = v ? w * p * 100 / v : 0; break;
            default: break;
        }
        (r->u16(66) ? e : f) += part;
    });
    // A base below 2 counts as 1, so a template without a value still contributes one per unit.
    // Rule 6 has already used the amount and must not be multiplied by it again.
    const int64_t h = d < 2 ? 1 : d;
    int64_t value = ((rule == 6 ? h : amount * h) + amount * f / 100) * (e / 100 + 1);
    if (isEquipmentItem(item)) value = value * t->u16(kTplEquipValuePercent) / 100;
    return value;
}

int getItemRequiredLevel(const ItemInstance& item) {
    const ItemTemplate* t = templateOf(item);
    if (!t) return 0;
    const ItemTemplate* r = getItemTemplate(item, 1);
    // An extended item with bit 4 set can carry its own level in the ten bits from bit 17. A
    // stored 0 means none, and the usual calculation follows.
    if (t->noExtendedData() == 0 && (item.flags() & kInstanceExtended) && (item.flags() & 0x10)) {
        const int stored = (item.flags() >> 17) & 0x3ff;
        if (stored) return stored;
    }
    int prefixLevel = 0;
    if (t->noExtendedData() == 0) {
        int l[3] = {0, 0, 0};
        forEachPrefix(item, [&](int i, const ItemOptionRecord* rec) { l[i] = rec ? rec->u16(56) : 0; });
        // b ends as the position of the highest prefix level, the first one on a tie; a and bb are
        // the other two in their stored order.
        int b = 0;
        for (int i = 1; i < 3; ++i)
            if (l[i] > l[b]) b = i;
        const int m = l[b];
        const int a = l[b == 0 ? 1 : 0], bb = l[b == 2 ? 1 : 2];
        if (a == 0) {
            prefixLevel = m;
        } else {
            // The lower levels count only in part. Levels 30, 21 and 9 give 30 + 14 + 3 = 47, or
            // 22 + 5 + 0 = 27 for variable quality, each term being rounded down.
            const int larger = a > bb ? a : bb, smaller = a > bb ? bb : a;
            if (hasVariableQuality(item))
                prefixLevel = bb == 0 ? a * 25 / 100 + m * 75 / 100 : m * 75 / 100 + larger * 25 / 100 + smaller * 5 / 100;
            else
                prefixLevel = bb == 0 ? m + 2 * a / 3 : m + 2 * larger / 3 + smaller / 3;
        }
    }
    // The base level comes from the linked template where there is one; such an item has no
    // prefixes, so nothing is added to it.
    return (r ? r->u16(kTplRequiredLevel) : 0) + prefixLevel;
}

// A plain sum of the item's fields that wraps at 32 bits. An empty item gives 0 and a marked one
// the fixed value 0xffffffff, whatever else they contain.
uint32_t getItemChecksum(const ItemInstance& item) {
    if (item.templateIndex() == 0xffff) return 0;
    const ItemTemplate* t = templateOf(item);
    const uint32_t f = item.flags();
    if ((!t || t->noExtendedData() == 0) && (f & 0x2) && (f & 0x20)) return 0xffffffffu;
    uint32_t sum = item.serial() + item.templateIndex();
    // Count and quality of a special item stay out of the sum, so a change to them does not alter
    // it.
    if (!isSpecialItem(item, 0)) sum += item.count() + item.quality();
    sum += item.value(0) + item.value(1);
    for (int i = 0; i < 3; ++i) sum += item.prefix(i) + item.prefixValueA(i) + item.prefixValueB(i);
    // The flag word is added field by field, split where the date fields begin, which gives a
    // different sum from adding the whole word.
    sum += (f & 1) + ((f >> 1) & 1) + ((f >> 2) & 0xf) + ((f >> 6) & 1) + ((f >> 7) & 0x1f) + ((f >> 12) & 0xf) +
           ((f >> 16) & 0x1f) + ((f >> 21) & 0x1f) + ((f >> 26) & 0x3f);
    return sum;
}

// Collects the template's grade, where 0 means none, and those of the prefixes, where 255 means
// none. The winner has the highest remainder by 3, not the highest number: of 4, 3 and 2, grade 2
// wins. On a tie the earlier one stays, so the template goes before the prefixes.
uint16_t getItemGrade(const ItemInstance& item) {
    if (!templateOf(item)) return 0xffff;
    int grades[4], n = 0;
    const ItemTemplate* r = getItemTemplate(item, 1);
    if (r && r->b[kTplGrade]) grades[n++] = r->b[kTplGrade];
    forEachPrefix(item, [&](int, const ItemOptionRecord* rec) {
        if (rec && rec->b[116] != 255 && n < 4) grades[n++] = rec->b[116];
    });
    if (n == 0) return 0xffff;
    int best = 0;
    for (int i = 1; i < n; ++i)
        if (grades[i] % 3 > grades[best] % 3) best = i;
    return static_cast<uint16_t>(grades[best]);
}

// Kinds 252 to 254 decide before the class is looked at, and a class not listed ranks 3. -1 means
// that there is no template.
int getItemPointRank(const ItemInstance& item) {
    const ItemTemplate* t = templateOf(item);
    if (!t) return -1;
    switch (t->kind()) {
        case 252: return 1;
        case 253: return 2;
        case 254: return 3;
        default: break;
    }
    const uint16_t c = t->itemClass();
    if (c == 0 || c == 2 || c == 6 || c == 7 || c == 11 || c == 16 || c == 17) return 2;
    if (c == 18 || (c >= 20 && c <= 33) || c == 54 || c == 55 || c == 56) return 1;
    return 3;
}

static int64_t minutesSince2004(int year, int month, int day, int hour, int minute) {
    return cDATETIME(year, month, day, hour, minute, 0).minutesSince(2004);
}

// 100 stands for 14400 minutes, which is ten days, so each day left counts 10. The limits are
// reached at five days past the date and 50 days ahead of it. The flag bits are taken as a date
// without a check, so the caller must know that the item has one.
int getItemExpiryPercent(const ItemInstance& item) {
    const uint32_t f = item.flags();
    const int64_t expiry = minutesSince2004(2000 + ((f >> 7) & 0x1f), (f >> 12) & 0xf, (f >> 16) & 0x1f,
                                            (f >> 21) & 0x1f, (f >> 26) & 0x3f);
    cDATETIME now;
    const int64_t current = now.minutesSince(2004);
    int64_t r = (expiry - current) * 100 / 14400;
    if (r < -50) r = -50;
    if (r > 500) r = 500;
    return static_cast<int>(r);
}

// Turns the remaining time into a condition level in word 6 and returns 1 only if that changed.
// Three days left is 30 percent and gives 100; two days past is -20 and gives 0.
int updateItemCondition(ItemInstance& item) {
    const int r = getItemExpiryPercent(item);
    const int16_t c = r <= -50 ? -1 : r <= -11 ? 0 : r <= 0 ? 50 : r <= 153 ? 100 : r <= 221 ? 110 : 115;
    // The word is compared as signed, because a stored -1 would otherwise read as 65535 and count
    // as a change on each call.
    if (static_cast<int16_t>(item.word(6)) == c) return 0;
    item.setWord(6, static_cast<uint16_t>(c));
    return 1;
}

const char* getQuestItemName(const ItemInstance& item) {
    const ItemTemplate* t = templateOf(item);
    if (!t || (t->kind() != 229 && t->kind() != 230 && t->kind() != 231)) return "";
    return getBookName(item.word(6));
}

// Answers yes or no and does not return a number: 1 if the item has at least one prefix and word 2
// of each prefix record is 10000 or more.
int countItemOptions(const ItemInstance& item) {
    const ItemTemplate* t = templateOf(item);
    if (item.prefix(0) == 0xffff || !t || t->noExtendedData() || !holdsPrefixes(item)) return 0;
    for (int i = 0; i < 3 && item.prefix(i) != 0xffff; ++i) {
        const ItemOptionRecord* r = getItemOptionRecord(item.prefix(i));
        if (!r || r->u16(2) < 10000) return 0;
    }
    return 1;
}

// ---- Tests ----

int hasItemOption(const ItemInstance& item, uint16_t code) {
    const ItemTemplate* t = templateOf(item);
    return t && optionEntryWithCode(*t, code) >= 0;
}
int hasItemOption226or328(const ItemInstance& i) { return hasItemOption(i, 226) || hasItemOption(i, 328); }
int isItemKind203or244(const ItemInstance& i) { return kindIs(i, 203) || kindIs(i, 244); }
int isPieceItem(const ItemInstance& i) { return kindIs(i, 211); }
int isItemKind202(const ItemInstance& i) { return kindIs(i, 202); }
int isItemKind212(const ItemInstance& i) { return kindIs(i, 212); }
int isItemKind223(const ItemInstance& i) { return hasItemOption(i, 223); }
int isItemKind227(const ItemInstance& i) { return kindIs(i, 227); }
int isItemKind228(const ItemInstance& i) { return kindIs(i, 228); }
int isItemKind230(const ItemInstance& i) { return kindIs(i, 230); }
int isItemKind231(const ItemInstance& i) { return kindIs(i, 231); }
int isLinkedItem(const ItemInstance& i) { return kindIs(i, 232); }
int isItemKind247(const ItemInstance& i) { return kindIs(i, 247); }
int isItemKind248(const ItemInstance& i) { return kindIs(i, 248); }
int isItemKind249(const ItemInstance& i) { return kindIs(i, 249); }
int isItemKind283(const ItemInstance& i) { return kindIs(i, 283); }
int isItemKind284(const ItemInstance& i) { return kindIs(i, 284); }

// Returns the same item and no copy, so the pointer lives only as long as the item passed in.
const ItemInstance* asLinkedItem(const ItemInstance& item) { return kindIs(item, 232) ? &item : nullptr; }

const ItemInstance* asExtendedItem(const ItemInstance& item) {
    return isExtendedOn(item, templateOf(item)) ? &item : nullptr;
}

int isSpecialItem(const ItemInstance& item, int exclude204) {
    const ItemTemplate* t = templateOf(item);
    return t && t->noExtendedData() == 0 && (t->flags() & kFlagSpecial) && (!exclude204 || t->kind() != 204);
}

int isTemplateFlag27Item(const ItemInstance& item) {
    const ItemTemplate* t = templateOf(item);
    return t && (t->flags() & kFlag27) ? 1 : 0;
}

// The offset is in bytes within the option record.
static bool anyPrefixWord(const ItemInstance& item, int offset) {
    bool found = false;
    forEachPrefix(item, [&](int, const ItemOptionRecord* r) {
        if (r && r->u16(offset)) found = true;
    });
    return found;
}

// The template flag settles it alone. Otherwise a prefix must set word 118, and neither the
// template nor a prefix may ask for variable quality.
int hasRandomQuality(const ItemInstance& item) {
    const ItemTemplate* t = templateOf(item);
    if (!t || t->noExtendedData()) return 0;
    if (t->flags() & kFlagRandomQuality) return 1;
    return !(t->flags2() & kFlags2VariableQuality) && anyPrefixWord(item, 118) && !anyPrefixWord(item, 126);
}

int hasVariableQuality(const ItemInstance& item) {
    const ItemTemplate* t = templateOf(item);
    if (!t || t->noExtendedData()) return 0;
    return (t->flags2() & kFlags2VariableQuality) || anyPrefixWord(item, 126);
}

int isNonStackable(const ItemInstance& item) {
    const ItemTemplate* r = getItemTemplate(item, 1);
    if (!r) return 0;
    if (kindIs(item, 232) || (r->flags2() & kFlags2NeverStacks)) return 1;
    // The grounds below apply only to templates that allow extended data; a linked item or the
    // flag above has already decided by now.
    if (r->noExtendedData()) return 0;
    if (isSpecialItem(item, 0) || hasPrefixCode(item, 113) || optionEntryWithCode(*r, 61) >= 0) return 1;
    for (int i = 0; i < 6; ++i)
        if (r->fixedOptionCode(i) == 113) return 1;
    return 0;
}

// These three kinds keep a time field in bits 1 to 5 of the count byte: a count of 6 holds 3 and
// is timed, a count of 1 holds 0 and is not.
int isTimedWrapper(const ItemInstance& item) {
    const ItemTemplate* t = templateOf(item);
    return t && (t->kind() == 222 || t->kind() == 227 || t->kind() == 228) && ((item.count() >> 1) & 0x1f);
}

int isTimedItem(const ItemInstance& item) {
    if (isTimedWrapper(item)) return 1;
    const ItemTemplate* t = templateOf(item);
    // Extended items are left out because their flag bits 7 to 11 are not a year.
    if (!t || t->noExtendedData() || isSpecialItem(item, 0) || (item.flags() & kInstanceExtended)) return 0;
    return t->u16(kTplEndDate) != 0 || ((item.flags() >> 7) & 0x1f) != 0;
}

// Byte 10 is the first content byte that setWrapped copies; with contentFlag set, a wrapper where
// it is 0 does not count.
int isWrapperItem(const ItemInstance& item, int contentFlag) {
    return kindIs(item, 222) && (!contentFlag || item.b[10] != 0);
}

int hasPrefix131(const ItemInstance& item) { return !kindIs(item, 251) && hasPrefixCode(item, 131); }

// An item without a template counts as restricted.
int isItemRestricted(const ItemInstance& item) {
    const ItemTemplate* t = templateOf(item);
    if (!t) return 1;
    if ((t->flags() & kFlagRestricted) || hasPrefix131(item) || t->kind() == 232) return 1;
    // The extended test matters: clear sets bit 2 in every new item, so the bit says something
    // only for extended ones.
    return isExtendedOn(item, t) && (item.flags() & 0x4) ? 1 : 0;
}

// A prefix with code 131 overrides all other grounds, while a missing template, book or book entry
// answers 1.
int testItemFlag13(const ItemInstance& item) {
    const ItemTemplate* t = templateOf(item);
    if (!t) return 1;
    if (hasPrefixCode(item, 131)) return 0;
    if (t->kind() == 230) {
        const int book = item.word(6), step = item.word(8);
        // Both ends of the range are included, and one flagged entry is enough. A range whose end
        // lies before its start gives 0.
        for (int e = item.word(10); e <= item.word(12); ++e) {
            const uint8_t* entry = getBookEntry(book, step, e);
            if (!entry || (readU16LE(entry + 6) & 0x4)) return 1;
        }
        return 0;
    }
    if (t->kind() == 231) {
        const BookRecord* r = getBook(item.word(6));
        return !r || (r->flags() & 0x2) ? 1 : 0;
    }
    return t->flags() & kFlag13 ? 1 : 0;
}

// The bonus helps to reach the required level but does not count against the maximum: level 48
// with a bonus of 5 passes a requirement of 50 and a maximum of 50. A maximum of 0 means no limit.
int meetsItemLevel(const ItemInstance& item, int level, int bonus) {
    const ItemTemplate* r = getItemTemplate(item, 1);
    const int maxLevel = r ? r->u16(kTplMaxLevel) : 0;
    return level + bonus >= getItemRequiredLevel(item) && (maxLevel == 0 || maxLevel >= level);
}

int isSecondJobGroup(int job) { return (job >= 0 && job <= 7) || job == 18 || job == 19 || job == 22 || job == 23; }

// Jobs in the group of isSecondJobGroup need rule bit 0x10 and the others 0x20; after that the
// job's own bit in the mask must be set. The range check keeps the shift within 32 bits.
int canJobWearTemplate(const ItemTemplate& t, int job) {
    if (job < 0 || job > 31) return 0;
    const uint16_t rule = t.u16(kTplGenderRule);
    const bool first = isSecondJobGroup(job);
    return ((rule & 0x10) || !first) && ((rule & 0x20) || first) && ((t.u32(kTplJobMask) >> job) & 1);
}

int isEquipmentItem(const ItemInstance& item) {
    const ItemTemplate* t = templateOf(item);
    if (!t || t->noExtendedData() || isSpecialItem(item, 0)) return 0;
    return getSlotKindForClass(t->itemClass()) <= 9 && t->fixedOptionCode(0) != 0xffff;
}

// Unlike isEquipmentItem, this accepts special items but asks for at least one prefix.
int isEquipmentWithPrefixes(const ItemInstance& item) {
    const ItemTemplate* t = templateOf(item);
    if (!t || t->noExtendedData()) return 0;
    return getSlotKindForClass(t->itemClass()) <= 9 && t->fixedOptionCode(0) != 0xffff && item.prefix(0) != 0xffff;
}

int isItemMarked(const ItemInstance& item) {
    const ItemTemplate* t = templateOf(item);
    return t && t->noExtendedData() == 0 && (item.flags() & 0x2) && (item.flags() & 0x20);
}

int isClassJobAllowed(const ItemTemplate& t, int heroJob) {
    if (t.u16(kTplRangeMin) == 0 && t.u16(kTplRangeMax) == 0) return 0;
    if (t.itemClass() == 2) return heroJob == 3 || heroJob == 7;
    if (t.itemClass() == 7) return heroJob == 7;
    return 1;
}

// The low two bits are not compared, so each value from 39996 to 39999 means that there is no
// reference.
int hasQuestReference(const ItemTemplate& t) { return (t.u16(kTplQuestRef) & ~3u) != 9999u * 4; }

// n counts entries across all steps of the book. Each step has one byte from byte 8 on, and the
// entry's position in the step selects the bit: step 2, position 3 is bit 3 of byte 10. Position 0
// has no stored bit and always counts as set.
int isQuestItemBitSet(const ItemInstance& item, int n) {
    if (!kindIs(item, 231) || n < 0 || n >= countBookEntries(item.word(6))) return 0;
    const int step = findStepOfEntry(item.word(6), n), k = entryIndexInStep(item.word(6), n);
    if (k == 0) return 1;
    if (8 + step >= kItemInstanceSize) return 0;
    return (item.b[8 + step] >> k) & 1;
}

int isBagItemListed(const ItemInstance&) { return 0; }

// Takes n units off the stack. Items that do not stack are removed whole, whatever n is. Asking
// for more than there is still empties the stack but returns 0: a count of 5 reduced by 7 ends at
// 0 with the result 0. keepEmpty leaves the rest of the record in place with a count of 0.
int ItemInstance::reduceCount(int n, int keepEmpty) {
    const ItemTemplate* t = getItemTemplate(*this, 1);
    if (isSpecialItem(*this, 0) || isTemplateFlag27Item(*this) || (t && t->noExtendedData() != 0)) {
        clear();
        return 1;
    }
    const int c = count();
    if (n >= c) {
        b[6] = 0;
        if (!keepEmpty) clear();
        return n == c ? 1 : 0;
    }
    b[6] = static_cast<uint8_t>(c - n);
    return 1;
}
