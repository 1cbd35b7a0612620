/*
 * Carries the personal shop's requests to the server and turns the server's shop and field-object
 * frames into calls on s_personalShopServices. The CAgent methods each build a zeroed frame of
 * fixed size, so bytes they don't set are sent as 0. Incoming frames reach a handler through the
 * agent's table; it decodes them, reports the waiting request as answered where the message is a
 * shop reply, and then updates the panel or the field objects. The purchase, sale and shop-opening
 * frames instead go to their callback undecoded, and the answer is reported afterwards. An empty
 * service entry skips its step.
 */
#include "client/net/messages/personal_shop_messages.h"

#include <algorithm>
#include <cstring>

#include "client/net/agent.h"
#include "client/net/messages/frame_reading.h"
#include "client/net/net_services.h"
#include "client/net/packet.h"
#include "engine/core/byte_order.h"
#include "engine/core/text_bytes.h"
#include "engine/core/text_log.h"

PersonalShopServices s_personalShopServices;

// Empties every entry at once; the handlers then still decode their frames but have nothing to
// call.
void resetPersonalShopServices() { s_personalShopServices = PersonalShopServices{}; }

namespace {

constexpr uint32_t kCyan = 0x00FFFF;  // 0xBBGGRR

// Reads five consecutive 16-bit words, ten bytes in all. The braces fill FieldObjectWire by
// position, so the order of its members must follow the wire. Callers have to make sure the ten
// bytes are inside the frame.
FieldObjectWire readRecord(const uint8_t* p) {
    return {readU16LE(p), readU16LE(p + 2), readU16LE(p + 4), readU16LE(p + 6), readU16LE(p + 8)};
}

// A '<' would open a markup tag in the label and the panel's caption.
template <size_t N>
void bracketTags(char (&title)[N]) {
    // Source and destination are the same buffer. One character replaces one character, so the
    // title keeps its length.
    replaceText(title, title, "<", "[", static_cast<int>(N));
}

}  // namespace

// ---- Requests ----

int CAgent::sendPersonalShopClose() {
    // This overload names no shop: the four bytes after the head stay 0. Closing a shop by its id
    // is the other overload, with its own message number.
    uint8_t f[10] = {};
    writePacketHead(f, sizeof(f), 0x108d);
    return sendPacket(f, sizeof(f));
}

// Bytes 17 to 19 after the currency flag stay 0.
int CAgent::sendPersonalShopListItem(uint16_t shopId, uint16_t bagSlot, uint16_t targetRow, uint32_t price,
                                     uint8_t currencyFlag) {
    // The price limit is the listing's own (listPersonalShopItem, its one caller), tested there
    // before this is called.
    uint8_t f[20] = {};
    writePacketHead(f, sizeof(f), 0x108f);
    writeU16LE(f + 6, shopId);
    writeU16LE(f + 8, bagSlot);
    writeU16LE(f + 10, targetRow);
    writeU32LE(f + 12, price);
    f[16] = currencyFlag;
    return sendPacket(f, sizeof(f));
}

// The parameters stand in the opposite order to the wire, where the shop id comes first. Both are
// uint16_t, so the compiler won't notice swapped arguments.
int CAgent::sendPersonalShopItemDrop(uint16_t grabbedRow, uint16_t shopId) {
    uint8_t f[10] = {};
    writePacketHead(f, sizeof(f), 0x1090);
    writeU16LE(f + 6, shopId);
    writeU16LE(f + 8, grabbedRow);
    return sendPacket(f, sizeof(f));
}

int CAgent::sendPersonalShopSettings(uint16_t shopId, uint16_t colour, int optionA, int optionB, int openState,
                                     uint16_t signIndex, const char* title) {
    uint8_t f[74] = {};
    writePacketHead(f, sizeof(f), 0x1091);
    writeU16LE(f + 6, shopId);
    writeU16LE(f + 8, colour);
    // Bits 0 and 1 are the options, bits 2-3 the open state and bits 4-13 the sign. Option A alone
    // with open state 2 and sign 5 gives 1 + 8 + 80 = 89. The masks keep an oversized state or
    // sign out of the neighbouring bits.
    const uint16_t packed = static_cast<uint16_t>((optionA ? 1u : 0u) | (optionB ? 2u : 0u) |
                                                  (static_cast<unsigned>(openState) & 3u) << 2 |
                                                  (signIndex & 0x3ffu) << 4);
    writeU16LE(f + 10, packed);
    // A null title is sent as an empty one. The frame has 62 bytes left from offset 12, so
    // kShopSetupTitleBytes must not grow past that without enlarging f.
    copyTextDbcs(reinterpret_cast<char*>(f + 12), title ? title : "", kShopSetupTitleBytes);
    return sendPacket(f, sizeof(f));
}

int CAgent::sendPersonalShopBuy(uint16_t shopId, uint16_t row, const ItemInstance& item, uint32_t price,
                                uint8_t currencyFlag) {
    // The item follows the currency byte directly, at the odd offset 17, and has 27 bytes up to
    // the end of the frame. A change of kItemInstanceSize has to be matched here.
    uint8_t f[44] = {};
    writePacketHead(f, sizeof(f), 0x1092);
    writeU16LE(f + 6, shopId);
    writeU16LE(f + 8, row);
    writeU32LE(f + 12, price);
    f[16] = currencyFlag;
    // The whole item goes along as raw bytes, next to the row and price it was offered at.
    std::memcpy(f + 17, item.b, kItemInstanceSize);
    return sendPacket(f, sizeof(f));
}

// Shop id, source row, target row: the frame of sendPersonalShopItemDrop with a target added.
int CAgent::sendPersonalShopItemMove(uint16_t shopId, uint16_t grabbedRow, uint16_t targetRow) {
    uint8_t f[12] = {};
    writePacketHead(f, sizeof(f), 0x1094);
    writeU16LE(f + 6, shopId);
    writeU16LE(f + 8, grabbedRow);
    writeU16LE(f + 10, targetRow);
    return sendPacket(f, sizeof(f));
}

// Closes the shop with the given id; onOwnerOpen also uses it for a shop the panel could not show.
int CAgent::sendPersonalShopClose(uint16_t shopId) {
    uint8_t f[8] = {};
    writePacketHead(f, sizeof(f), 0x1095);
    writeU16LE(f + 6, shopId);
    return sendPacket(f, sizeof(f));
}

// ---- Decoders ----

bool decodeFieldObject(const uint8_t* frame, FieldObjectTitled& out) {
    out = FieldObjectTitled{};
    if (!frameHolds(frame, 16, "field object")) return false;
    out.record = readRecord(frame + 6);
    // This message has a record but no title, so the title becomes a single space rather than an
    // empty string.
    copyTextDbcs(out.title, " ", sizeof out.title);
    return true;
}

bool decodeFieldObjectPlaces(const uint8_t* frame, FieldObjectPlacesRecord& out) {
    // Only the flag and the counts are cleared. The handler reuses one record, so places from
    // count on may still hold an earlier frame's values and must not be read.
    out.reset = false;
    out.announced = out.count = 0;
    if (!frameHolds(frame, 8, "field object places")) return false;
    // Bit 15 is the reset flag and the rest the count: 0x8003 means clear first, then three
    // places.
    const uint16_t w = readU16LE(frame + 6);
    out.reset = (w & 0x8000) != 0;
    out.announced = w & 0x7fff;
    // Places are 6 bytes each from offset 8, so a 20-byte frame yields at most two, whatever it
    // announces.
    out.count = static_cast<uint16_t>(entriesInFrame(frame, 8, 6, out.announced, kFieldObjectPlaceMax,
                                                     "field object places"));
    for (int k = 0; k < out.count; ++k) {
        const uint8_t* e = frame + 8 + 6 * k;
        out.places[k] = {readU16LE(e), readU16LE(e + 2), readU16LE(e + 4)};
    }
    return true;
}

bool decodeFieldObjectList(const uint8_t* frame, FieldObjectListRecord& out) {
    // As with the places, objects from count on keep what an earlier frame left in them.
    out.announced = out.count = 0;
    if (!frameHolds(frame, 8, "field object list")) return false;
    out.announced = readU16LE(frame + 6);
    const uint32_t end = packetLength(frame);
    uint32_t at = 8;
    while (out.count < out.announced && out.count < kFieldObjectListMax) {
        // Ten bytes of record, then a title that must end inside the frame.
        if (at + 10 >= end) break;
        const uint8_t* r = frame + at;
        // The search covers only the bytes left in the frame. Without a terminator the end of this
        // title is unknown, and with it the start of the next object, so the loop stops there and
        // keeps the objects already read.
        const void* nul = std::memchr(r + 10, 0, end - at - 10);
        if (!nul) break;
        FieldObjectTitled& o = out.objects[out.count++];
        o.record = readRecord(r);
        const uint32_t titleBytes = static_cast<uint32_t>(static_cast<const uint8_t*>(nul) - (r + 10));
        copyFieldText(o.title, sizeof o.title, r + 10, titleBytes);
        bracketTags(o.title);
        // Steps over the ten bytes of record, the title and its NUL. An object at offset 8 with
        // the title "abc" takes 14 bytes, so the next one starts at 22. The step uses the length
        // on the wire, not the possibly shortened copy.
        at += 11 + titleBytes;
    }
    if (out.count < out.announced)
        writeLog("field object list: %u announced, %u end inside the frame", out.announced, out.count);
    return true;
}

bool decodePersonalShopInfo(const uint8_t* frame, PersonalShopInfoRecord& out) {
    out = PersonalShopInfoRecord{};
    if (!frameHolds(frame, 16, "personal shop information")) return false;
    out.object.record = readRecord(frame + 6);
    // The title runs to the end of the frame. frameHolds has already ensured 16 bytes, so the
    // subtraction can't wrap, and a frame of exactly 16 bytes gives an empty title.
    copyFieldText(out.object.title, sizeof out.object.title, frame + 16, packetLength(frame) - 16u);
    bracketTags(out.object.title);
    out.shopId = out.object.record.index();
    // The flags word holds flag in bit 0, optionB in bit 1 and kind in bits 2-3: 13 gives flag 1,
    // optionB 0 and kind 3. signKind comes from another word, bits 10-13 of indexAndKind.
    out.kind = (out.object.record.flags >> 2) & 3;
    out.flag = out.object.record.flags & 1;
    out.optionB = (out.object.record.flags >> 1) & 1;
    out.signKind = (out.object.record.indexAndKind >> 10) & 0xf;
    out.value = out.object.record.value;
    return true;
}

bool decodePersonalShopOwnerOpen(const uint8_t* frame, PersonalShopOwnerOpenRecord& out) {
    out = PersonalShopOwnerOpenRecord{};
    if (!frameHolds(frame, 12, "personal shop owner view")) return false;
    out = {readU16LE(frame + 6), readU16LE(frame + 8), readU16LE(frame + 10)};
    return true;
}

// The length check must cover everything up to the end of the entries, since the copies below use
// fixed offsets without looking at the frame's length again.
bool decodePersonalShopContents(const uint8_t* frame, PersonalShopContentsRecord& out) {
    out = PersonalShopContentsRecord{};
    if (!frameHolds(frame, kPersonalShopContentsEnd, "personal shop contents")) return false;
    out.shopId = readU16LE(frame + 8);
    out.colour = readU16LE(frame + 10);
    out.lookWord = readU16LE(frame + 12);
    copyFieldText(out.title, sizeof out.title, frame + 14, kPersonalShopTitleBytes);
    copyFieldText(out.owner, sizeof out.owner, frame + 76, kPersonalShopNameBytes);
    // The entries are copied as one block, so their layout in memory has to equal the layout on
    // the wire, without padding.
    std::memcpy(out.entries, frame + 96, sizeof out.entries);
    return true;
}

bool decodePersonalShopPurchase(const uint8_t* frame, PersonalShopPurchaseRecord& out) {
    out = PersonalShopPurchaseRecord{};
    if (!frameHolds(frame, 45, "personal shop purchase")) return false;
    out.entry = readU16LE(frame + 8);
    std::memcpy(out.item.b, frame + 10, kItemInstanceSize);
    out.price = readU32LE(frame + 40);
    out.currency = frame[44];
    // The seller's name runs to its NUL or the frame's end.
    const uint32_t length = packetLength(frame);
    // The check for 45 bytes above keeps length - 45 from wrapping; with exactly 45 bytes the
    // seller is empty.
    copyFieldText(out.seller, sizeof out.seller, frame + 45, std::min<uint32_t>(length - 45, kPersonalShopNameBytes));
    return true;
}

bool decodePersonalShopSale(const uint8_t* frame, PersonalShopSaleRecord& out) {
    out = PersonalShopSaleRecord{};
    if (!frameHolds(frame, 33, "personal shop sale")) return false;
    // Here the name is a fixed field of 18 bytes ending just before the entry at 24, so the
    // frame's end can't shorten it.
    copyFieldText(out.buyer, sizeof out.buyer, frame + 6, 18);
    out.entry = readU16LE(frame + 24);
    out.price = readU32LE(frame + 28);
    out.currency = frame[32];
    return true;
}

// A refused frame leaves index 0, so the return value is what tells failure from an object with
// index 0.
bool decodeFieldObjectRemoved(const uint8_t* frame, uint16_t& index) {
    index = 0;
    if (!frameHolds(frame, 8, "field object removed")) return false;
    index = readU16LE(frame + 6);
    return true;
}

bool decodePersonalShopRow(const uint8_t* frame, PersonalShopRowRecord& out) {
    out = PersonalShopRowRecord{};
    if (!frameHolds(frame, 17, "personal shop row")) return false;
    out.value = readU16LE(frame + 6);
    out.row = readU16LE(frame + 8);
    out.amount = readU32LE(frame + 12);
    out.byteValue = frame[16];
    return true;
}

// Used for two messages: the row in 0x1206 and the result code in 0x120e.
bool decodePersonalShopWord(const uint8_t* frame, uint16_t& value) {
    value = 0;
    if (!frameHolds(frame, 8, "personal shop word")) return false;
    value = readU16LE(frame + 6);
    return true;
}

bool decodePersonalShopSwap(const uint8_t* frame, uint16_t& first, uint16_t& second) {
    first = second = 0;
    if (!frameHolds(frame, 10, "personal shop rows swapped")) return false;
    first = readU16LE(frame + 6);
    second = readU16LE(frame + 8);
    return true;
}

// Gives the text number for a result code and, if closes isn't null, whether the shop has to
// close. Codes 5 to 11 close it; code 9, for example, gives text 807 and true. Codes that aren't
// in the table, such as 0, 1, 16 and 18, return 0.
int personalShopResultText(uint16_t code, bool* closes) {
    static constexpr struct {
        uint16_t code;
        int text;
        bool closes;
    } kResults[] = {{2, 801, false},  {3, 802, false},  {4, 803, false},   {5, 804, true},   {6, 805, true},
                    {7, 806, true},   {8, 808, true},   {9, 807, true},    {10, 808, true},  {11, 809, true},
                    {12, 810, false}, {13, 830, false}, {14, 831, false},  {15, 811, false}, {17, 1040, false},
                    {19, 1331, false}, {20, 2085, false}, {21, 2086, false}, {22, 398, false}, {23, 2203, false}};
    // Set before the search so that an unlisted code doesn't leave the caller's old value
    // standing.
    if (closes) *closes = false;
    for (const auto& r : kResults) {
        if (r.code != code) continue;
        if (closes) *closes = r.closes;
        return r.text;
    }
    return 0;
}

// ---- Handlers ----

namespace {

PersonalShopServices& sv() { return s_personalShopServices; }

// The shop's replies answer the request that panel 11 or the field-object list waits for; a
// frame refused as cut short answers nothing.
void answered() {
    if (sv().clearRequestWords) sv().clearRequestWords();
    if (sv().shopAnswered) sv().shopAnswered();
}

// Without a provider the answer is 0xffff, the value onRemoved treats as no shop.
uint16_t openShop() { return sv().openShopId ? sv().openShopId() : 0xffff; }

// The title pointer leads into the caller's record, which is a local in onFieldObject and is
// overwritten by the next frame elsewhere. A callback that keeps the title must copy it.
void setObject(const FieldObjectTitled& o) {
    if (sv().setFieldObject) sv().setFieldObject(o.record, o.title);
}

void onFieldObject(const uint8_t* frame) {
    FieldObjectTitled o;
    if (decodeFieldObject(frame, o)) setObject(o);
}

void onPlaces(const uint8_t* frame) {
    // Static, so the array of places doesn't sit on the stack. The callbacks below must therefore
    // not cause this handler to run again while the loop is reading it.
    static FieldObjectPlacesRecord r;
    if (!decodeFieldObjectPlaces(frame, r)) return;
    // The reset has to come before the placing, or it would wipe the places this same frame
    // brings. A frame with the flag and no places just clears the field.
    if (r.reset && sv().clearFieldObjects) sv().clearFieldObjects();
    if (!sv().placeFieldObject) return;
    for (int k = 0; k < r.count; ++k) sv().placeFieldObject(r.places[k].index, r.places[k].x, r.places[k].y);
}

void onList(const uint8_t* frame) {
    // Shared between calls like the record in onPlaces, with the same rule against running again
    // from inside setObject.
    static FieldObjectListRecord r;
    if (!decodeFieldObjectList(frame, r)) return;
    for (int k = 0; k < r.count; ++k) setObject(r.objects[k]);
}

void onShopInfo(const uint8_t* frame) {
    static PersonalShopInfoRecord r;
    if (!decodePersonalShopInfo(frame, r)) return;
    answered();
    // The panel is told only about the shop it has open, while the field object below is refreshed
    // for whichever shop the frame describes.
    if (r.shopId == openShop() && sv().shopInfo) sv().shopInfo(r);
    setObject(r.object);
}

void onRemoved(const uint8_t* frame) {
    uint16_t index;
    if (!decodeFieldObjectRemoved(frame, index)) return;
    // The object goes from the field whether or not it is a shop the hero is looking at; the panel
    // is touched only when the index matches the open one.
    if (sv().removeFieldObject) sv().removeFieldObject(index);
    // 0xffff is no shop: it never names the open one.
    if (index == 0xffff || index != openShop()) return;
    if (sv().closeRemovedShop) sv().closeRemovedShop();
}

template <void (*PersonalShopServices::*Entry)(const PersonalShopFrame&)>
void onShopFrame(const uint8_t* frame) {
    // The callback gets the frame undecoded, so a refusal can only be known after it returns. That
    // is why answered() comes last here, while the handlers that decode for themselves call it
    // before their callback.
    if (auto entry = sv().*Entry) entry({packetOpcode(frame), frame, packetLength(frame)});
    if (!frameRefused()) answered();
}

// A shop the panel cannot show (a panel refuses to close) is closed at once with the owner's
// own close request, so that the server does not keep a shop the hero has no way to close.
void onOwnerOpen(const uint8_t* frame) {
    // A missing openOwner counts as shown, so no close request goes out when no panel is
    // installed.
    const int shown = !sv().openOwner || sv().openOwner({packetOpcode(frame), frame, packetLength(frame)});
    // A refused frame ends here: it neither releases the waiting request nor closes a shop.
    if (frameRefused()) return;
    answered();
    if (shown) return;
    PersonalShopOwnerOpenRecord r;
    // The frame is decoded here only to learn the shop's id for the close request.
    if (decodePersonalShopOwnerOpen(frame, r)) s_agent.sendPersonalShopClose(r.shopId);
}

void onRow(const uint8_t* frame) {
    PersonalShopRowRecord r;
    if (!decodePersonalShopRow(frame, r)) return;
    // The request is reported as answered before the callback runs, and also when there is no
    // callback.
    answered();
    if (sv().rowChanged) sv().rowChanged(r);
}

void onRowRemoved(const uint8_t* frame) {
    uint16_t row;
    if (!decodePersonalShopWord(frame, row)) return;
    answered();
    if (sv().rowRemoved) sv().rowRemoved(row);
}

void onRowsSwapped(const uint8_t* frame) {
    uint16_t a, b;
    if (!decodePersonalShopSwap(frame, a, b)) return;
    answered();
    if (sv().rowsSwapped) sv().rowsSwapped(a, b);
}

void onResult(const uint8_t* frame) {
    uint16_t code;
    if (!decodePersonalShopWord(frame, code)) return;
    // The answer counts even for a code with no text; only the closing and the message below
    // depend on the table.
    answered();
    bool closes = false;
    const int text = personalShopResultText(code, &closes);
    if (!text) return;
    // Closing comes before the message. Code 5 closes the shop and prints text 804, while code 12
    // prints 810 and leaves the shop open.
    if (closes && sv().closeShop) sv().closeShop();
    if (s_netServices.printSystemMessage) s_netServices.printSystemMessage(netText(text), kCyan);
}

}  // namespace

// The handlers read the services when a frame arrives, so it doesn't matter whether those are
// installed before or after this call. The three onShopFrame entries differ only in the callback
// named in the template argument.
void registerPersonalShopMessageHandlers() {
    using S = PersonalShopServices;
    setPacketHandler(0x120a, onFieldObject);
    setPacketHandler(0x120b, onRemoved);
    setPacketHandler(0x120c, onPlaces);
    setPacketHandler(0x1214, onList);
    setPacketHandler(0x1207, onShopInfo);
    setPacketHandler(0x1204, onOwnerOpen);
    setPacketHandler(0x120d, onShopFrame<&S::openVisitor>);
    // 0x1208 tells the visitor of a purchase, 0x1209 the owner of a sale.
    setPacketHandler(0x1208, onShopFrame<&S::purchase>);
    setPacketHandler(0x1209, onShopFrame<&S::sale>);
    setPacketHandler(0x1205, onRow);
    setPacketHandler(0x1206, onRowRemoved);
    setPacketHandler(0x120f, onRowsSwapped);
    setPacketHandler(0x120e, onResult);
    // 0x1288 carries nothing the client reads: the dispatch's ignored numbers.
}
