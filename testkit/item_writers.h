#pragma once
// Items built from their layouts, for the tests, the fuzz seeds and the test server: item
// instances (27 bytes), templates, prefix (option) records and set records as the item file
// keeps them, and the server's inventory, equipment, result and ground-item messages. Like
// the other writers they put every field at its offset on their own, not through the
// client's item code.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "client/data/item_model.h"
#include "testkit/data_writers.h"
#include "testkit/net_frames.h"

namespace testkit {

// One of an instance's three option (prefix) entries; code 0xffff = none.
struct ItemOptionSpec {
    uint16_t code = 0xffff;
    uint8_t a = 0xff;
    uint8_t b = 0xff;
};

// An instance: empty by default (template 0xffff, flags 60, options 0xffff with values 0xff).
struct ItemSpec {
    uint16_t templateIndex = 0xffff;
    uint8_t count = 0;
    uint8_t quality = 0;
    uint8_t value1 = 0, value2 = 0;
    ItemOptionSpec options[3];
    uint32_t flags = 60;
    uint32_t serial = 0;  // gold: the amount
    uint8_t locked = 0;
};
// A stack of `count` of a template; gold of an amount.
ItemSpec itemOf(uint16_t templateIndex, uint8_t count = 1);
ItemSpec goldOf(uint32_t amount);

void writeItemBytes(uint8_t* p, const ItemSpec& s);
Bytes itemBytes(const ItemSpec& s);
ItemInstance makeItem(const ItemSpec& s);

// A template: a blank row with its id and name (no quest, no note text, every option entry
// and fixed option 0xffff), then the fields given.
struct TemplateSpec {
    int32_t id = -1;
    std::string name;
    uint16_t itemClass = 43;        // 43: carried, never worn
    uint16_t maxStack = 1;
    uint32_t flags = 0;             // template flag bits (offset 316)
    uint8_t flagByte = 0;           // offset 348 (bit 0: dropped when flagged items go)
    uint32_t noExtendedData = 0;    // offset 352
    uint16_t kind = 0xffff;         // the first option entry's code
    std::vector<uint16_t> moreOptionCodes;  // option entries 1-3
    uint16_t fixedOption = 0xffff;  // the first fixed option's code (equipment has one)
    uint16_t fixedValue = 0;
    uint16_t requiredLevel = 1;
    uint32_t jobMask = 0;
    uint16_t genderRule = 0x30;
};
ItemTemplate itemTemplate(const TemplateSpec& s);
// The blank row itemTemplate starts from.
ItemTemplate blankItemTemplate(int32_t id, const char* name);

// A prefix (option) record of 160 bytes.
struct OptionRecordSpec {
    uint16_t index = 0;
    uint16_t rank = 0;  // 10000 and above: the high-value class
    uint16_t code = 0;
    int16_t minA = 0, maxA = 0, minB = 0, maxB = 0;
    std::string name;
    uint16_t levelAdd = 0;
    uint8_t grade = 255;
    // The name and number texts show: second name (36), class 0/1 (58), shown word (14).
    std::string secondName;
    uint16_t prefixClass = 0;
    uint16_t shownValue = 0;
    std::vector<int> jobs;               // job bytes set to 1 (0..43)
    uint16_t quality50 = 0, quality25 = 0;  // the words at 118 and 126
};
Bytes optionRecord(const OptionRecordSpec& s);

// A set record of 1938 bytes: its members (templates, at most ten) and bonus entries (for n
// members worn, entry k: a fixed option code and up to eight values).
struct SetBonusSpec {
    int members = 1;  // 1..10
    int entry = 0;    // 0..5
    uint16_t code = 0xffff;
    std::vector<uint16_t> values;
};
struct SetRecordSpec {
    uint16_t id = 0;
    std::string name;
    std::vector<uint16_t> memberTemplates;
    std::vector<SetBonusSpec> bonuses;
};
Bytes setRecord(const SetRecordSpec& s);
// A member entry of a set record beyond its template: what the member is made of, its
// percents, name, description offset and job mask.
struct SetMemberSpec {
    ItemSpec item;            // the first 22 bytes: template (0xffff: no member), count, prefixes
    bool exact = false;       // the member is exactly those 22 bytes
    uint16_t percent = 100;
    uint16_t prefixPercent[3] = {100, 100, 100};
    std::string name;
    uint32_t descriptionOffset = 0;
    uint32_t jobMask = 0;
};
// setRecord's set with member entry k written from members[k] and the set's description
// offset.
Bytes setRecordWithMembers(const SetRecordSpec& s, const std::vector<SetMemberSpec>& members,
                           uint32_t descriptionOffset = 0);

// A piece record of 210 bytes: its own number (0xffff: empty), the level and count words, the
// image of the item it makes (first 24 bytes), the set link and the variants' price words
// (the others keep the remade table's (100, 100, 32)).
struct PieceRecordSpec {
    uint16_t number = 0xffff;
    uint16_t level = 0;
    uint16_t countWord = 0;
    ItemSpec image;
    uint16_t setLink = 0;  // bit 0 a set member; bits 1..11 the set, bits 12..15 the member
    std::vector<uint16_t> prices;
};
Bytes pieceRecord(const PieceRecordSpec& s);
// The text block of the old item file as the set texts are read from it: the u32 at offset 8
// is the base, and each text lies past it as a u16 length and its bytes. Gives the offset of
// each text from the base in `offsets`.
Bytes itemFileTexts(const std::vector<std::string>& texts, std::vector<uint32_t>* offsets);
// Puts a prefix record into the loaded prefix table at its index (the count raised to hold it).
void putOptionRecord(const OptionRecordSpec& s);
// Puts a template at an index of the loaded template table (the count raised to hold it).
ItemTemplate& putItemTemplate(uint16_t index, const TemplateSpec& s);

// ---- Messages ----
constexpr size_t kInventoryEntryBytes = 29;  // an item and its u16 slot
using SlotItem = std::pair<uint16_t, ItemSpec>;
Frame makeWholeInventory(uint32_t gold, uint16_t extraBagRows, const std::vector<SlotItem>& items);  // 0x113e
Frame makeOtherInventory(uint32_t gold, uint16_t extraBagRows, const std::string& account, const std::string& name,
                         const std::vector<SlotItem>& items);                                       // 0x1275
Frame makeWholeEquipment(const std::vector<ItemSpec>& worn);  // 0x1143, empty slots after the given
Frame makeSlotItem(uint16_t slot, const ItemSpec& item);                           // 0x118b
Frame makeSlotWithNotice(uint16_t slot, uint16_t mark, const ItemSpec& item);      // 0x11c5
Frame makeEquipEmptied(uint16_t index);                                            // 0x1153
Frame makeInstanceWord(uint16_t slot, uint32_t word);                              // 0x11b9
Frame makeStackReduced(uint16_t slot, uint16_t count);                             // 0x11a1
Frame makeMoveResult(uint16_t code, uint16_t first, uint16_t second);              // 0x1145
Frame makeEquipResult(uint16_t code, uint16_t slot, uint16_t index);               // 0x1139
Frame makeUnequipResult(uint16_t index, uint16_t code);                            // 0x1189
Frame makeDropResult(uint16_t code, uint16_t slot, uint32_t amount);               // 0x1141
Frame makePickUpResult(uint16_t code, const ItemSpec& item);                       // 0x1138
struct PickUpEntrySpec {
    uint16_t code = 0;
    uint16_t groundId = 0;
    uint16_t templateIndex = 0;
    uint32_t x = 0, y = 0;
    ItemSpec item;
};
Frame makePickUpResults(uint16_t code, const std::vector<PickUpEntrySpec>& entries);  // 0x13f0
Frame makeItemReceived(const ItemSpec& item, uint16_t reason);                     // 0x11a2
Frame makeActorItem(const ItemSpec& item, uint16_t actor);                         // 0x118e
Frame makeGoldChange(int32_t delta, uint16_t reason);                              // 0x11a3
Frame makeGoldGain(int32_t amount);                                                // 0x118f
Frame makeQualityBought(uint8_t slot, uint8_t quality, uint32_t cost);             // 0x1217
Frame makeItemExpired(uint16_t slot, uint16_t templateIndex);                      // 0x11e5
Frame makeItemsExpired(const std::vector<std::pair<uint16_t, uint16_t>>& pairs);   // 0x11e6
Frame makeBeltRefill();                                                            // 0x113a
Frame makeInventoryAction(uint16_t code);                                          // 0x1144
Frame makeItemRemoved(uint16_t code, uint16_t slot);                               // 0x11e9
// An actor's costume look and slot and its worn-look word.
Frame makeWornLooks(uint16_t actor, uint16_t costumeLook, uint8_t costumeSlot, uint32_t looks);  // 0x113f
// Ground items: the packed word (bits 0-9 id, 10-23 template, 24-27 rarity).
uint32_t packGroundItem(uint16_t id, uint16_t templateIndex, uint8_t rarity);
Frame makeGroundItem(uint32_t packed, uint16_t amount, uint16_t x, uint16_t y);   // 0x1133
Frame makeGroundItemGone(uint16_t id);                                             // 0x1135

}  // namespace testkit
