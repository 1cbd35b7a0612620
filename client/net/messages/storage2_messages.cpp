/*
 * Sends the second storage list's requests and routes the replies to the panel through
 * s_storage2Services. One lock bit among the hero's pending flags ties the two halves together:
 * sendLocked raises it once a request is out, and the reply wrapper takes it down before a handler
 * runs. Each handler first decodes its frame into a local value, then prints, shows a box or calls
 * a service entry if that entry is filled. Registration has to run before any of these replies is
 * handled.
 */
#include "client/net/messages/storage2_messages.h"

#include <cstring>

#include "client/data/text_table.h"
#include "client/net/agent.h"
#include "client/net/messages/frame_reading.h"
#include "client/net/net_services.h"
#include "client/net/packet.h"
#include "engine/core/byte_order.h"

Storage2Services s_storage2Services;

void resetStorage2Services() { s_storage2Services = Storage2Services{}; }

namespace {

constexpr uint32_t kCyan = 0x00FFFF;  // 0xBBGGRR
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int kTextOk = 19;
constexpr int kTextStorage2Opened = 553, kTextStorage2Returned = 549;
constexpr int kTextStorage2Removed = 592;

// Without the heroPendingBits entry nothing counts as locked, so no request is held back.
bool locked() { return s_netServices.heroPendingBits && (s_netServices.heroPendingBits() & kStorage2Lock); }

// Reads the whole flag word and writes it back with just the lock bit changed, so the other
// pending flags survive: lowering the lock turns 0x41 into 0x01.
void setLock(bool on) {
    if (!s_netServices.heroPendingBits || !s_netServices.setHeroPendingBits) return;
    const uint32_t bits = s_netServices.heroPendingBits();
    s_netServices.setHeroPendingBits(on ? bits | kStorage2Lock : bits & ~kStorage2Lock);
}

// The locked requests: nothing while one waits for its reply. The lock goes up only with a
// request that went out, since no reply would ever take down the lock of one that did not.
int sendLocked(uint8_t* frame, uint32_t length) {
    if (locked()) return 0;
    const int sent = s_agent.sendPacket(frame, length);
    if (sent) setLock(true);
    return sent;
}

void line(int text, uint32_t colour = kCyan) {
    if (s_netServices.printSystemMessage) s_netServices.printSystemMessage(netText(text), colour);
}

void box(const char* text) {
    if (s_netServices.messageBox) s_netServices.messageBox(text, netText(kTextOk), 0);
}

}  // namespace

int CAgent::sendStorage2Open() {
    uint8_t f[6] = {};
    writePacketHead(f, sizeof(f), 0x107b);
    return sendLocked(f, sizeof(f));
}

int CAgent::sendStorage2Move(uint16_t first, uint16_t second, uint16_t third, uint32_t check) {
    uint8_t f[16] = {};
    writePacketHead(f, sizeof(f), 0x107c);
    writeU16LE(f + 6, first);
    writeU16LE(f + 8, second);
    writeU16LE(f + 10, third);
    writeU32LE(f + 12, check);
    return sendLocked(f, sizeof(f));
}

// Respects the lock but does not raise it, so another request may follow at once without a reply
// in between.
int CAgent::sendStorage2Refresh() {
    if (locked()) return 0;
    uint8_t f[6] = {};
    writePacketHead(f, sizeof(f), 0x107d);
    return sendPacket(f, sizeof(f));
}

// The check sits at 12, behind two unwritten bytes that keep the zero of the initialiser.
int CAgent::sendStorage2Confirm(uint16_t listValue, uint16_t panelValue, uint32_t check) {
    uint8_t f[16] = {};
    writePacketHead(f, sizeof(f), 0x1081);
    writeU16LE(f + 6, listValue);
    writeU16LE(f + 8, panelValue);
    writeU32LE(f + 12, check);
    return sendLocked(f, sizeof(f));
}

// Neither tests nor raises the lock, so it can go out while a storage request still waits for its
// reply.
int CAgent::sendInventoryValue(uint32_t value) {
    uint8_t f[12] = {};
    writePacketHead(f, sizeof(f), 0x10ba);
    writeU32LE(f + 8, value);
    return sendPacket(f, sizeof(f));
}

bool decodeStorage2Open(const uint8_t* frame, Storage2OpenRecord& out) {
    // Cleared before the length test, so a frame that is too short leaves an empty record and not
    // old values.
    out = Storage2OpenRecord{};
    if (!frameHolds(frame, 10, "second storage list")) return false;
    out.value = readU16LE(frame + 6);
    out.count = readU16LE(frame + 8);
    // Points into the frame and copies nothing, so the record must not be kept longer than the
    // frame's buffer.
    out.entries = frame + 10;
    // The length test above keeps this subtraction from wrapping; a 50-byte frame gives 40. The
    // announced count is not compared with it, so a reader of the entries has to stay within
    // entryBytes.
    out.entryBytes = packetLength(frame) - 10u;
    return true;
}

bool decodeStorage2Result(const uint8_t* frame, uint16_t& code) {
    code = 0;
    if (!frameHolds(frame, 8, "second storage result")) return false;
    code = readU16LE(frame + 6);
    return true;
}

bool decodeStorage2Take(const uint8_t* frame, Storage2TakeRecord& out) {
    out = Storage2TakeRecord{};
    if (!frameHolds(frame, 10 + kItemInstanceSize, "second storage take")) return false;
    out.entry = readU16LE(frame + 6);
    out.bagSlot = readU16LE(frame + 8);
    std::memcpy(out.item.b, frame + 10, kItemInstanceSize);
    return true;
}

bool decodeStorage2BagItem(const uint8_t* frame, Storage2BagItemRecord& out) {
    out = Storage2BagItemRecord{};
    if (!frameHolds(frame, 8 + kItemInstanceSize, "second storage bag item")) return false;
    out.bagSlot = readU16LE(frame + 6);
    std::memcpy(out.item.b, frame + 8, kItemInstanceSize);
    return true;
}

bool decodeStorage2Entry(const uint8_t* frame, Storage2EntryRecord& out) {
    out = Storage2EntryRecord{};
    if (!frameHolds(frame, 10, "second storage entry")) return false;
    out.code = readU16LE(frame + 6);
    out.entry = readU16LE(frame + 8);
    return true;
}

namespace {

void onOpen(const uint8_t* frame) {
    Storage2OpenRecord r;
    if (!decodeStorage2Open(frame, r)) return;
    line(kTextStorage2Opened);
    // A list the panel cannot show (a panel refuses to close) is ended with the request the
    // panel's own close sends, so that the server's list does not stay open.
    if (s_storage2Services.open && !s_storage2Services.open(r)) s_agent.sendStorage2Refresh();
}

// The shared end for result codes 0, 2, 3, 4 and 22.
void listEnded() {
    if (s_storage2Services.closeWithNotice) s_storage2Services.closeWithNotice();
}

void onResult(const uint8_t* frame) {
    uint16_t code;
    if (!decodeStorage2Result(frame, code)) return;
    // Codes that only print a line, in colour 0x00FFFF: 1-11 and 12-22 but the boxes.
    static constexpr struct {
        uint16_t code;
        int text;
    } kLines[] = {{1, 540}, {5, 543}, {6, 544}, {7, 548}, {9, 546}, {10, 547}, {11, 566}, {12, 576},
                  {13, 578}, {14, 585}, {15, 584}, {16, 587}, {19, 977}};
    // A code found in the table prints its line and returns, so the switch below sees only the
    // others: code 5 prints text 543 and goes no further.
    for (const auto& l : kLines)
        if (l.code == code) return line(l.text);
    char text[512];
    switch (code) {
    case 0: listEnded(); break;
    case 2:
    case 3: line(541); listEnded(); break;
    case 4: line(542); listEnded(); break;
    case 8: line(545, kWhite); break;
    case 17: box(netText(656)); break;
    case 18:
        formatMessage(text, sizeof text, 657, "d", 3);
        box(text);
        break;
    case 20: box(netText(1020)); break;
    case 21:
        // Formatted here because line() takes a text number alone and could not fill in the 500.
        formatMessage(text, sizeof text, 1248, "d", 500);
        if (s_netServices.printSystemMessage) s_netServices.printSystemMessage(text, kCyan);
        break;
    case 22: line(1642); listEnded(); break;
    // An unknown code shows nothing, yet the lock is already down, so the panel can send again.
    default: break;
    }
}

void onTake(const uint8_t* frame) {
    Storage2TakeRecord r;
    if (decodeStorage2Take(frame, r) && s_storage2Services.take) s_storage2Services.take(r);
}

void onBagItem(const uint8_t* frame) {
    Storage2BagItemRecord r;
    if (!decodeStorage2BagItem(frame, r)) return;
    line(kTextStorage2Returned);
    if (s_storage2Services.setBagItem) s_storage2Services.setBagItem(r.bagSlot, r.item);
}

void onEntry(const uint8_t* frame) {
    Storage2EntryRecord r;
    if (!decodeStorage2Entry(frame, r)) return;
    // Code 0 marks the entry, code 2 only shows a box, and other codes change nothing.
    if (r.code == 0 && s_storage2Services.markRemoved) s_storage2Services.markRemoved(r.entry);
    if (r.code == 2) box(netText(kTextStorage2Removed));
}

// Every reply of the panel ends the request it answers; a frame refused as cut short is no
// reply, and the request it would have answered keeps its lock.
template <void (*Handler)(const uint8_t*)>
void reply(const uint8_t* frame) {
    // Remembered because whether the frame was cut short is known only after the handler's decoder
    // has run.
    const bool was = locked();
    // Must come before the handler: onOpen may send the refresh request, which sendStorage2Refresh
    // drops while the lock is up.
    setLock(false);
    Handler(frame);
    // Puts back the earlier state and does not simply raise the lock, so a short frame that
    // arrives while nothing waits leaves it down.
    if (frameRefused()) setLock(was);
}

}  // namespace

void registerStorage2MessageHandlers() {
    // A further reply of this panel needs the same wrapper, or the lock would stay up after it.
    setPacketHandler(0x11de, reply<onOpen>);
    setPacketHandler(0x11df, reply<onResult>);
    setPacketHandler(0x11e0, reply<onTake>);
    setPacketHandler(0x11e1, reply<onBagItem>);
    setPacketHandler(0x11e8, reply<onEntry>);
}
