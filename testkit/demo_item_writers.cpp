#include "testkit/demo_item_writers.h"
#include "testkit/guild_list_writers.h"
#include "testkit/demo_potions.h"
#include "testkit/test_server_loot.h"
// the second storage entries' listing rows
#include "testkit/test_server_shop.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "engine/core/byte_order.h"
#include "testkit/carrot_shop_writers.h"
#include "testkit/costume_writers.h"
#include "testkit/item_service_writers.h"
#include "testkit/demo_menu_items.h"
#include "testkit/demo_inventory.h"
#include "testkit/item_writers.h"
#include "testkit/test_server_npc_shop.h"
#include "testkit/test_server_chapters.h"

namespace testkit {

namespace {

constexpr uint16_t kNotWornClass = 43; // gold and carried items
constexpr uint16_t kWeaponClass = 20;  // slot kind 0
constexpr uint16_t kOffHandClass = 12; // slot kind 1
constexpr uint16_t kLinkedItemKind = 212;
constexpr uint16_t kAttackOption = 1;
constexpr uint16_t kDefenceOption = 0;
// The costume templates lie past the inventories' ones (testkit/costume_writers.h).
// The potions (testkit/demo_potions.h) lie between the two.
constexpr int kDemoTemplateCount =
    std::max<int>({kDemoLastTemplate, kDemoLastPotion, kDemoCostumeFirstTemplate + kDemoCostumeCount - 1,
                   kDemoShopLastGood, kDemoShopToken}) + 1;
// Records this long carry the template's extension up to the costume word.
constexpr uint32_t kDemoRecordSize = kItemRecordCostumeIdAt + 2;

uint32_t jobBit(int job) { return 1u << job; }

ItemTemplate blankTemplate(int32_t id, const char* name) { return blankItemTemplate(id, name); }

// A linked item (kind 212): carried, never worn, one to a stack.
ItemTemplate linkedItemTemplate(uint16_t index, const char* name) {
    ItemTemplate t = blankTemplate(index, name);
    t.setU16(kTplClass, kNotWornClass);
    t.setU16(kTplMaxStack, 1);
    t.setU16(kTplOptions, kLinkedItemKind);  // the first option entry is the item's kind
    // The key's number lies in its instance's first option entry, where a plain item holds an
    // option code; the inventory's repair pass keeps such entries only on items whose
    // template has extended data.
    t.setU32(kTplNoExtendedData, 1);
    return t;
}

}  // namespace

Bytes storedItemRecord(const ItemTemplate& t, uint32_t size) {
    Bytes r(std::max<uint32_t>(size, 534), 0);
    auto copy = [&](int from, int to, int templateOffset) {
        std::memcpy(r.data() + from, t.b + templateOffset, static_cast<size_t>(to - from));
    };
    copy(0, 4, 0);
    std::strncpy(reinterpret_cast<char*>(r.data() + 4), t.name(), 48);
    copy(76, 96, 76);
    copy(96, 304, 104);
    copy(304, 306, 312);
    copy(306, 414, kTplFixedOptions2);
    copy(414, 534, 314);
    r.resize(size);
    // The loader reads the extension from record byte 426 on, the costume word at 650.
    if (size >= kItemRecordCostumeIdAt + 2) writeU16LE(r.data() + kItemRecordCostumeIdAt, t.u16(kTplCostumeId));
    return r;
}

ItemTemplate lookItemTemplate(const LookItem& item) {
    ItemTemplate t = blankTemplate(item.index, item.name);
    t.setU16(kTplClass, item.offHand ? kOffHandClass : kWeaponClass);
    t.setU16(kTplRequiredLevel, 1);
    t.setU16(124, 0xffff);  // no stat requirement
    t.setU16(126, 0xffff);
    t.setU16(kTplLookCode, item.look);
    t.setU16(kTplMaxStack, 1);
    t.setU16(kTplBasePrice, 3);
    t.setU16(kTplValueRange, 4);
    t.setU16(kTplValueRange + 2, 9);
    // The first option entry is the item's kind: 0 for weapons, 1 for off-hand items.
    t.setU16(kTplOptions, item.offHand ? 1 : 0);
    t.setU16(kTplOptions + 2, 0);
    t.setU16(kTplOptions + 4, 1);
    t.setU16(kTplFixedOptions, item.offHand ? kDefenceOption : kAttackOption);
    t.setU16(kTplFixedOptions + 2, item.offHand ? 6 : 10);
    t.setU16(kTplEquipValuePercent, 100);
    t.setU16(kTplGenderRule, 0x30);  // both forms
    t.setU32(kTplJobMask, item.jobMask);
    return t;
}

const std::vector<LookItem>& demoLookItems() {
    static const std::vector<LookItem> items = {
        {100, "Short Sword", false, 0, jobBit(0), "A plain blade for a young knight."},
        {101, "Ash Staff", false, 0, jobBit(2), "A staff of ash wood with a lantern stone."},
        {102, "Oak Club", false, 0, jobBit(4), "A club that has mended more than it has broken."},
        {103, "Quill Dagger", false, 1, jobBit(6), "A dagger as light as a pen."},
        {110, "Buckler", true, 0, jobBit(0) | jobBit(4), "A small round shield."},
    };
    return items;
}

namespace {

// Templates past the fixed table grow it to their index. Two demo items given one number would
// leave only the last in the file, and the scenes that use the first would see the wrong item.
void placePastTheOthers(const std::vector<DemoTemplate>& templates, std::vector<ItemTemplate>& rows,
                        std::vector<std::string>& descriptions) {
    for (const DemoTemplate& t : templates) {
        if (rows.size() <= t.index) rows.resize(t.index + 1u, blankTemplate(-1, ""));
        if (descriptions.size() <= t.index) descriptions.resize(t.index + 1u, "");
        if (rows[t.index].id() != -1)
            throw std::logic_error("demo item template " + std::to_string(t.index) + " is given twice");
        rows[t.index] = t.row;
        descriptions[t.index] = t.description;
    }
}

}  // namespace

NewItemFile demoItemFile() {
    NewItemFile f;
    std::vector<ItemTemplate> rows;
    for (int i = 0; i < kDemoTemplateCount; ++i) rows.push_back(blankTemplate(-1, ""));
    rows[0] = blankTemplate(0, "Gold");
    rows[0].setU16(kTplClass, kNotWornClass);
    f.descriptions.assign(rows.size(), "");
    for (const LookItem& item : demoLookItems()) {
        rows[item.index] = lookItemTemplate(item);
        f.descriptions[item.index] = item.description;
    }
    rows[kDemoWarehouseKey] = linkedItemTemplate(kDemoWarehouseKey, "Warehouse Key");
    f.descriptions[kDemoWarehouseKey] = "An iron key with a rope tag: the harbour warehouse.";
    for (const DemoTemplate& t : demoInventoryTemplates()) {
        rows[t.index] = t.row;
        f.descriptions[t.index] = t.description;
    }
    // the costumes the demo server sells
    for (const DemoCostumeTemplate& t : demoCostumeTemplates()) {
        rows[t.index] = t.row;
        f.descriptions[t.index] = t.description;
    }
    f.recordSize = kDemoRecordSize;
    // The demo's potions, incense and totem.
    for (const DemoTemplate& t : demoPotionTemplates()) {
        rows[t.index] = t.row;
        f.descriptions[t.index] = t.description;
    }
    // the shops' goods, one for each rule, and the harbour token
    for (const DemoTemplate& t : demoShopTemplates()) {
        rows[t.index] = t.row;
        f.descriptions[t.index] = t.description;
    }
    // the item-service panels' items (testkit/item_service_writers.h), past the others
    placePastTheOthers(demoItemServiceTemplates(), rows, f.descriptions);
    // the fallen hero's revive feather and belt salve (testkit/demo_menu_items.h)
    placePastTheOthers(demoMenuItemTemplates(), rows, f.descriptions);
    // the carrot shop's goods (testkit/carrot_shop_writers.h)
    placePastTheOthers(demoCarrotShopTemplates(), rows, f.descriptions);
    // the text form's courier letter (testkit/guild_list_writers.h)
    placePastTheOthers(demoGuildListTemplates(), rows, f.descriptions);
    // the book the book reader shows (testkit/test_server_chapters.h)
    placePastTheOthers({demoBookTemplate()}, rows, f.descriptions);
    // where each lies on the ground
    setDemoGroundFrames(rows);
    for (const ItemTemplate& t : rows) f.records.push_back(storedItemRecord(t, f.recordSize));
    // The piece table holds one empty row; the listing rows are those the second storage's
    // entries name.
    f.prefixes = demoOptionRecords();
    f.listing = demoStorage2ListingRows();
    // then the carrot shop's goods (demoCarrotFirstListingRow)
    for (const auto& row : demoCarrotShopListingRows()) f.listing.push_back(row);
    f.pieces = {Bytes(210, 0)};
    return f;
}

}  // namespace testkit
