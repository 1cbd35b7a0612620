#pragma once
// Item templates and item instances: the template table every item names by index, the
// prefix, listing, set and piece tables the item file fills, and the accessors the hero,
// the panels and the message handlers ask of them. Templates and instances are kept as
// their stored little-endian images; the accessors read fields by offset.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/byte_order.h"

constexpr int kItemTemplateSize = 3376;
constexpr int kItemInstanceSize = 27;
constexpr int kItemOptionRecordSize = 160;
constexpr int kItemListingEntrySize = 68;
constexpr int kItemSetRecordSize = 1938;
constexpr int kItemPieceRecordSize = 210;
constexpr int kItemTemplateCapacity = 16384;
constexpr int kItemOptionCapacity = 1024;
constexpr uint16_t kNoItem = 0xffff;
constexpr int kItemVariantNameCount = 256;
constexpr int kItemVariantNameSize = 32;
constexpr int kItemDescriptionSize = 2048;

// Offsets inside the template image.
enum ItemTemplateOffset : int {
    kTplId = 0, kTplName = 4, kTplClass = 76, kTplMotionOffset = 94, kTplBaseValue = 104, kTplValueRule = 108,
    kTplRangeMin = 116, kTplRangeMax = 118, kTplQualityBase = 120, kTplRequiredLevel = 128,
    kTplLookCode = 150, kTplQuestRef = 152, kTplMaxStack = 154, kTplBasePrice = 156, kTplValueRange = 158,
    kTplOptions = 166, kTplFixedOptions = 206, kTplEquipValuePercent = 314, kTplFlags = 316, kTplEndDate = 320,
    kTplExpiredTemplate = 340, kTplNoteText = 342, kTplFlags2 = 348, kTplNoExtendedData = 352, kTplGrade = 358,
    kTplHeroCounterIndex = 359, kTplHeroCounterEnabled = 360, kTplGenderRule = 364, kTplJobMask = 366,
    kTplLevelCapBits = 374, kTplMaxLevel = 378, kTplExtension = 434, kTplCostumeId = 658,
    kTplFixedOptions2 = 1220, kTplDescription = 1328,
};
constexpr int kItemOptionEntrySize = 10;
constexpr int kItemFixedOptionSize = 18;

struct ItemTemplate {
    uint8_t b[kItemTemplateSize];

    uint16_t u16(int offset) const { return readU16LE(b + offset); }
    uint32_t u32(int offset) const { return readU32LE(b + offset); }
    void setU16(int offset, uint16_t v) { writeU16LE(b + offset, v); }
    void setU32(int offset, uint32_t v) { writeU32LE(b + offset, v); }

    int32_t id() const { return static_cast<int32_t>(u32(kTplId)); }
    const char* name() const { return reinterpret_cast<const char*>(b + kTplName); }
    uint16_t itemClass() const { return u16(kTplClass); }
    // The code of the first option entry.
    uint16_t kind() const { return u16(kTplOptions); }
    uint16_t optionCode(int i) const { return u16(kTplOptions + kItemOptionEntrySize * i); }
    uint16_t optionSlotA(int i) const { return u16(kTplOptions + kItemOptionEntrySize * i + 2); }
    uint16_t optionSlotB(int i) const { return u16(kTplOptions + kItemOptionEntrySize * i + 4); }
    uint16_t fixedOptionCode(int i) const { return u16(kTplFixedOptions + kItemFixedOptionSize * i); }
    uint16_t maxStack() const { return u16(kTplMaxStack); }
    // Added to the body number of a character holding the item as its weapon.
    int16_t motionOffset() const { return static_cast<int16_t>(u16(kTplMotionOffset)); }
    uint32_t flags() const { return u32(kTplFlags); }
    uint32_t flags2() const { return u32(kTplFlags2); }
    uint32_t noExtendedData() const { return u32(kTplNoExtendedData); }
    // The template's description text.
    const char* getDescription() const { return reinterpret_cast<const char*>(b + kTplDescription); }
};
static_assert(sizeof(ItemTemplate) == kItemTemplateSize);

struct ItemInstance {
    uint8_t b[kItemInstanceSize];

    uint32_t serial() const { return readU32LE(b); }
    uint16_t templateIndex() const { return readU16LE(b + 4); }
    uint8_t count() const { return b[6]; }
    uint8_t quality() const { return b[7]; }
    uint8_t value(int slot) const { return b[8 + slot]; }
    uint16_t word(int offset) const { return readU16LE(b + offset); }
    uint16_t prefix(int i) const { return readU16LE(b + 10 + 4 * i); }
    uint8_t prefixValueA(int i) const { return b[12 + 4 * i]; }
    uint8_t prefixValueB(int i) const { return b[13 + 4 * i]; }
    uint32_t flags() const { return readU32LE(b + 22); }
    uint8_t lock() const { return b[26]; }

    void setSerial(uint32_t v) { writeU32LE(b, v); }
    void setTemplateIndex(uint16_t v) { writeU16LE(b + 4, v); }
    void setCount(uint8_t v) { b[6] = v; }
    void setQuality(uint8_t v) { b[7] = v; }
    void setValue(int slot, uint8_t v) { b[8 + slot] = v; }
    void setWord(int offset, uint16_t v) { writeU16LE(b + offset, v); }
    void setPrefix(int i, uint16_t index, uint8_t a, uint8_t bValue) {
        writeU16LE(b + 10 + 4 * i, index);
        b[12 + 4 * i] = a;
        b[13 + 4 * i] = bValue;
    }
    void setFlags(uint32_t v) { writeU32LE(b + 22, v); }

    // Empty: serial 0, template 0xffff, counts and values 0, prefixes all ones, flags 60.
    void clear();
    // Takes n from the stack: special, flag-27 and word-352 items are emptied at once (1);
    // otherwise the count falls by n, at 0 the slot is emptied unless keepEmpty. 1 when
    // something was taken or the slot emptied, 0 when n was more than the stack.
    int reduceCount(int n, int keepEmpty);
    // 0/1: merges up to `limit` (0xffff = the target's maxStack) of source into this stack.
    int mergeStack(ItemInstance& source, int limit);
    // Makes this item the wrapper, copying 16 content bytes from offset 10 when given.
    void setWrapped(const uint8_t* content);
    int setPrefixValues(int prefixNumber, int a, int bValue, int checkOnly);
    int isKind(int kind) const;
    int countOptions() const;
    uint32_t hasNoExtendedData() const;
    int testTemplateBit9() const;
};
static_assert(sizeof(ItemInstance) == kItemInstanceSize);

struct ItemOptionRecord {
    uint8_t b[kItemOptionRecordSize];
    uint16_t u16(int offset) const { return readU16LE(b + offset); }
    int16_t i16(int offset) const { return readI16LE(b + offset); }
};
static_assert(sizeof(ItemOptionRecord) == kItemOptionRecordSize);

struct ItemListingEntry {
    uint8_t b[kItemListingEntrySize];
    uint16_t u16(int offset) const { return readU16LE(b + offset); }
    uint32_t u32(int offset) const { return readU32LE(b + offset); }
};
static_assert(sizeof(ItemListingEntry) == kItemListingEntrySize);

struct ItemListingTable {
    int count = 0;
    std::vector<ItemListingEntry> rows;
    // 0/1: the item of row `index`; 0 outside 0..count-1 or for an empty row.
    int makeItem(int index, ItemInstance& out) const;
};

// ---- Global tables ----
// The 16384 templates (built on first use: id 0xFFFF, fixed option codes 0xffff).
ItemTemplate* itemTemplateTable();
extern int g_itemTemplateCount;
extern uint16_t g_wrapperTemplateIndex;
// The templates of kinds 278-281 (0xffff when the file has none), whose names tell the
// grades of a field battle.
constexpr int kGradeItemKinds = 4;
constexpr uint16_t kFirstGradeItemKind = 278;
extern uint16_t g_gradeItemTemplates[kGradeItemKinds];
ItemOptionRecord* itemOptionTable();  // 1024 rows
extern int g_itemOptionCount;
extern ItemListingTable g_itemListing;
// Item sets and pieces as the file stores them (their own accessors live with the set code).
extern std::vector<uint8_t> g_itemSetRecords;    // count x 1938
extern int g_itemSetCount;
extern std::vector<uint8_t> g_itemPieceRecords;  // count x 210
extern int g_itemPieceCount;
extern ItemInstance g_scratchGoldItem;
extern char g_itemVariantNames[kItemVariantNameCount][kItemVariantNameSize];

void resetItemTables();
void resetScratchGoldItem();
void indexSpecialItemTemplates();
void clearItemVariantNames();
// Name `index` (below 256) of the variant names: at most 31 bytes, cut on a character boundary.
void setItemVariantName(int index, const char* name);
// Changes whenever a variant name is stored or the names are emptied: a text saved with a
// name the server had not sent yet is made again once it has.
uint32_t itemVariantNamesVersion();
const ItemOptionRecord* getItemOptionRecord(uint16_t index);
// Slot kind of an item class (0..9 equipment, 65534/65535 not equipment).
uint16_t getSlotKindForClass(uint16_t itemClass);

// Table allocators of the item file.
void allocateItemSection68(int count);
void allocateItemSetRecords(int count);
void allocateItemPieceRecords(int count);

// ---- Making and changing ----
// Every maker of an item (these two, ItemSetMember::makeItem, ItemPieceRecord::makeItem) starts
// from the empty item (clear()) once it makes one, whatever `out` held; a refused making (an
// empty template or row) leaves `out` as it was.
void makeItemInstance(ItemInstance& item, uint16_t templateIndex, int count, int percent);
int makeItemFromListing(const ItemListingEntry& entry, ItemInstance& out);
int setItemLevel(ItemInstance& item, int level);
int addItemLevel(ItemInstance& item, int n);
// Adds n minutes to the expiry date in the flags word (first layout).
void advanceItemExpiry(ItemInstance& item, uint32_t minutes);

// ---- Lookups ----
const ItemTemplate* getItemTemplate(const ItemInstance& item, int redirect);
uint16_t findItemTemplateByName(const char* name);
uint16_t findItemTemplateByLook(uint16_t lookCode, int job, uint16_t slotKind);

// ---- Value getters ----
int getItemLevel(const ItemInstance& item);
int getItemOption334Value(const ItemInstance& item);
int getItemOption335First(const ItemInstance& item);
int getItemOption335Value(const ItemInstance& item);
int getItemOption346First(const ItemInstance& item);
int getItemOption346Second(const ItemInstance& item);
int getItemOption348Value(const ItemInstance& item);
uint16_t getItemMaxStack(const ItemInstance& item);
int getItemPrimaryValue209(const ItemInstance& item);
int getPotionAmountKind31(const ItemInstance& item);
int getPotionAmountKind32(const ItemInstance& item);
int getItemShopPrice(const ItemInstance& item);
int64_t getItemValue(const ItemInstance& item, int64_t amount);
int getItemRequiredLevel(const ItemInstance& item);
uint32_t getItemChecksum(const ItemInstance& item);
uint16_t getItemGrade(const ItemInstance& item);
int getItemPointRank(const ItemInstance& item);
int getItemExpiryPercent(const ItemInstance& item);
int updateItemCondition(ItemInstance& item);
const char* getQuestItemName(const ItemInstance& item);
int countItemOptions(const ItemInstance& item);

// ---- Tests ----
int hasItemOption(const ItemInstance& item, uint16_t code);
int hasItemOption226or328(const ItemInstance& item);
int isItemKind203or244(const ItemInstance& item);
int isPieceItem(const ItemInstance& item);
int isItemKind202(const ItemInstance& item);
int isItemKind212(const ItemInstance& item);
int isItemKind223(const ItemInstance& item);
int isItemKind227(const ItemInstance& item);
int isItemKind228(const ItemInstance& item);
int isItemKind230(const ItemInstance& item);
int isItemKind231(const ItemInstance& item);
int isLinkedItem(const ItemInstance& item);
int isItemKind247(const ItemInstance& item);
int isItemKind248(const ItemInstance& item);
int isItemKind249(const ItemInstance& item);
int isItemKind283(const ItemInstance& item);
int isItemKind284(const ItemInstance& item);
const ItemInstance* asLinkedItem(const ItemInstance& item);
const ItemInstance* asExtendedItem(const ItemInstance& item);
int isSpecialItem(const ItemInstance& item, int excludeKind204);
int isTemplateFlag27Item(const ItemInstance& item);
int hasRandomQuality(const ItemInstance& item);
int hasVariableQuality(const ItemInstance& item);
int isNonStackable(const ItemInstance& item);
int isTimedItem(const ItemInstance& item);
int isTimedWrapper(const ItemInstance& item);
int isWrapperItem(const ItemInstance& item, int contentFlag);
int isItemRestricted(const ItemInstance& item);
int hasPrefix131(const ItemInstance& item);
int testItemFlag13(const ItemInstance& item);
int meetsItemLevel(const ItemInstance& item, int level, int bonus);
// The job group the job-group word's bit 4 admits (jobs 0..7, 18, 19, 22, 23).
int isSecondJobGroup(int job);
int canJobWearTemplate(const ItemTemplate& tpl, int job);
int isEquipmentItem(const ItemInstance& item);
int isEquipmentWithPrefixes(const ItemInstance& item);
int isItemMarked(const ItemInstance& item);
// The hero's job is passed in; the hero record is not part of the data tables.
int isClassJobAllowed(const ItemTemplate& tpl, int heroJob);
int hasQuestReference(const ItemTemplate& tpl);
int isQuestItemBitSet(const ItemInstance& item, int entryNumber);
int isBagItemListed(const ItemInstance& item);
