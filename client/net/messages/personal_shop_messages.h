#pragma once
// Personal shops and the labelled field objects that show them on the map: the shop's
// requests (panel 11, as owner or visitor) and the server's messages, decoded into plain
// records (values as sent). Titles are copied terminated, cut on a character boundary, and
// read only up to their NUL inside the frame; a record whose title runs past the frame ends
// the list.
#include <cstdint>

#include "client/data/item_model.h"

constexpr int kShopTitleBytes = 61;         // a field object's title, without its NUL
constexpr int kShopSetupTitleBytes = 60;    // the field of 0x1091 (59 bytes and a NUL)
constexpr uint32_t kShopPriceLimit = 1000000000;
// 0x120C: 6-byte entries after the count word; 0x1214: records of at least 11 bytes.
constexpr int kFieldObjectPlaceMax = (0xffff - 8) / 6;
constexpr int kFieldObjectListMax = (0xffff - 8) / 11;

// The 10-byte field-object record: index bits 0-9, kind 10-15; a value; flags bits 0-3,
// bound actor bits 4-14, no actor bit 15; x; y.
struct FieldObjectWire {
    uint16_t indexAndKind = 0;
    uint16_t value = 0;
    uint16_t flags = 0;
    uint16_t x = 0, y = 0;

    uint16_t index() const { return indexAndKind & 0x3ff; }
};

// A record with its title (" " where the message carries none), '<' already turned into
// '[' where the message asks it.
struct FieldObjectTitled {
    FieldObjectWire record;
    char title[kShopTitleBytes + 1] = {};
};

// 0x120C.
struct FieldObjectPlace {
    uint16_t index = 0, x = 0, y = 0;
};
struct FieldObjectPlacesRecord {
    bool reset = false;
    uint16_t announced = 0;
    uint16_t count = 0;  // entries wholly inside the frame
    FieldObjectPlace places[kFieldObjectPlaceMax];
};

// 0x1214.
struct FieldObjectListRecord {
    uint16_t announced = 0;
    uint16_t count = 0;  // records whose title ends inside the frame
    FieldObjectTitled objects[kFieldObjectListMax];
};

// 0x1207: the record (its index is the shop id) with the shop's kind (flags bits 2-3), flag
// (bit 0) and the value at +8.
struct PersonalShopInfoRecord {
    FieldObjectTitled object;
    uint16_t shopId = 0;
    uint16_t kind = 0;   // the open state: 1 open for business, 0 being set up
    uint16_t value = 0;  // the sign's colour (RGB565)
    uint16_t flag = 0;   // option A
    uint16_t optionB = 0;
    uint16_t signKind = 0;  // bits 10-13 of the record's first word
};

// 0x1205.
struct PersonalShopRowRecord {
    uint16_t value = 0;  // the u16 at +6
    uint16_t row = 0;
    uint32_t amount = 0;
    uint8_t byteValue = 0;
};

// The shop's contents (0x1204 owner view, 0x120D visitor view) and its sale and purchase
// notices (0x1208 the visitor's purchase, 0x1209 the owner's sale), whose inner layouts
// panel 11 reads: the frame as it came.
struct PersonalShopFrame {
    uint16_t opcode = 0;
    const uint8_t* frame = nullptr;
    uint16_t length = 0;
};

// The panel side of the shop's own messages, which the handlers hand over whole.
constexpr int kPersonalShopEntryBytes = 36;
constexpr int kPersonalShopEntryCount = 12;
constexpr int kPersonalShopNameBytes = 20;  // an owner's, seller's or buyer's name with its NUL
constexpr int kPersonalShopTitleBytes = 62;
// 0x120D's shop record runs from +8 to the end of its twelfth entry.
constexpr uint32_t kPersonalShopContentsEnd = 96 + kPersonalShopEntryBytes * kPersonalShopEntryCount;

// 0x1204: the owner's shop opened, with its sign's place.
struct PersonalShopOwnerOpenRecord {
    uint16_t shopId = 0, x = 0, y = 0;
};
// 0x120D: the visited shop. Title and owner terminated and cut on a character boundary; the
// entries as sent (an entry names the row it fills at +32).
struct PersonalShopContentsRecord {
    uint16_t shopId = 0, colour = 0, lookWord = 0;
    char title[kPersonalShopTitleBytes] = {};
    char owner[kPersonalShopNameBytes] = {};
    uint8_t entries[kPersonalShopEntryCount][kPersonalShopEntryBytes] = {};
    // Bits 4-7 of the look word: how many of the entries are listed.
    int listed() const { return (lookWord >> 4) & 0xf; }
};
// 0x1208: the visitor bought an entry (the item, its price, the seller).
struct PersonalShopPurchaseRecord {
    uint16_t entry = 0;
    ItemInstance item{};
    uint32_t price = 0;
    uint8_t currency = 0;
    char seller[kPersonalShopNameBytes] = {};
};
// 0x1209: the owner sold an entry.
struct PersonalShopSaleRecord {
    char buyer[kPersonalShopNameBytes] = {};
    uint16_t entry = 0;
    uint32_t price = 0;
    uint8_t currency = 0;
};
bool decodePersonalShopOwnerOpen(const uint8_t* frame, PersonalShopOwnerOpenRecord& out);  // 0x1204
bool decodePersonalShopContents(const uint8_t* frame, PersonalShopContentsRecord& out);    // 0x120D
bool decodePersonalShopPurchase(const uint8_t* frame, PersonalShopPurchaseRecord& out);    // 0x1208
bool decodePersonalShopSale(const uint8_t* frame, PersonalShopSaleRecord& out);            // 0x1209

bool decodeFieldObject(const uint8_t* frame, FieldObjectTitled& out);            // 0x120A
bool decodeFieldObjectPlaces(const uint8_t* frame, FieldObjectPlacesRecord& out); // 0x120C
bool decodeFieldObjectList(const uint8_t* frame, FieldObjectListRecord& out);     // 0x1214
bool decodePersonalShopInfo(const uint8_t* frame, PersonalShopInfoRecord& out);   // 0x1207
bool decodeFieldObjectRemoved(const uint8_t* frame, uint16_t& index);             // 0x120B
bool decodePersonalShopRow(const uint8_t* frame, PersonalShopRowRecord& out);     // 0x1205
bool decodePersonalShopWord(const uint8_t* frame, uint16_t& value);              // 0x1206, 0x120E
bool decodePersonalShopSwap(const uint8_t* frame, uint16_t& first, uint16_t& second);  // 0x120F

// The shop line texts of 0x120E by code; 0 for a code that shows nothing. closes: the code
// closes the shop first.
int personalShopResultText(uint16_t code, bool* closes);

// What the messages do above the network: the field-object list and panel 11. Filled by
// installShopMessageLinks (client/hero) and tests; an empty entry skips its step.
struct PersonalShopServices {
    // cFieldObjectList
    void (*setFieldObject)(const FieldObjectWire& record, const char* title) = nullptr;
    void (*placeFieldObject)(uint16_t index, uint16_t x, uint16_t y) = nullptr;
    void (*removeFieldObject)(uint16_t index) = nullptr;
    void (*clearFieldObjects)() = nullptr;
    // Both request-answered words (the field-object list's and panel 11's) cleared.
    void (*clearRequestWords)() = nullptr;
    // Panel 11: the open shop's id (0xffff none), its steps.
    uint16_t (*openShopId)() = nullptr;
    void (*shopInfo)(const PersonalShopInfoRecord&) = nullptr;
    void (*closeShop)() = nullptr;
    // The open shop whose sign the server removed (0x120b): told, then closed.
    void (*closeRemovedShop)() = nullptr;
    // 0x1204: 1 when the owner's shop is shown; 0 when it is not (the open panel refused to
    // close).
    int (*openOwner)(const PersonalShopFrame&) = nullptr;
    void (*openVisitor)(const PersonalShopFrame&) = nullptr;
    void (*rowChanged)(const PersonalShopRowRecord&) = nullptr;
    void (*rowRemoved)(uint16_t row) = nullptr;
    void (*rowsSwapped)(uint16_t first, uint16_t second) = nullptr;
    void (*purchase)(const PersonalShopFrame&) = nullptr;  // 0x1208, the visitor bought
    void (*sale)(const PersonalShopFrame&) = nullptr;      // 0x1209, the owner sold
    // Panel 11's own request-answered word cleared (beside clearRequestWords, which the
    // field-object list's side fills).
    void (*shopAnswered)() = nullptr;
};
extern PersonalShopServices s_personalShopServices;
void resetPersonalShopServices();

void registerPersonalShopMessageHandlers();
