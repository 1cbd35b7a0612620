/*
 * Decodes the server's trade and storage messages and applies them through s_tradeStorageServices,
 * while lines, boxes and notices go through s_netServices. Messages that change an offer pass
 * decodeForTrade, which demands an open trade; most of their handlers also send a cancel when the
 * service reports failure. Storage moves are echoes, and one that the service does not apply ends
 * the storage session. Trade and storage results share a decoder but have separate code tables.
 * Registration has to run before any of these messages is handled.
 */
#include "client/net/messages/trade_storage_messages.h"

#include <strings.h>

#include <cstring>

#include "client/data/text_table.h"
#include "client/net/agent.h"
#include "client/net/messages/frame_reading.h"
#include "client/net/net_services.h"
#include "client/net/packet.h"
#include "engine/core/byte_order.h"
#include "engine/core/text_log.h"

TradeStorageServices s_tradeStorageServices;

void resetTradeStorageServices() { s_tradeStorageServices = TradeStorageServices{}; }

// ---- Decoders ----

bool decodeTradeRequest(const uint8_t* frame, TradeRequestRecord& out) {
    out = TradeRequestRecord{};
    if (!frameHolds(frame, 6 + kTradeNameBytes, "trade request")) return false;
    copyFieldText(out.name, sizeof out.name, frame + 6, kTradeNameBytes);
    return true;
}

bool decodeTradeCode(const uint8_t* frame, uint16_t& code) {
    code = 0;
    if (!frameHolds(frame, 8, "trade or storage result")) return false;
    code = readU16LE(frame + 6);
    return true;
}

bool decodeTradeOpen(const uint8_t* frame, TradeOpenRecord& out) {
    out = TradeOpenRecord{};
    if (!frameHolds(frame, 30, "trade opened")) return false;
    out.partnerIndex = readU16LE(frame + 6);
    out.tradeValue = readU16LE(frame + 8);
    copyFieldText(out.name, sizeof out.name, frame + 10, kTradeNameBytes);
    out.value = readU16LE(frame + 28);
    return true;
}

bool decodeTradeWords(const uint8_t* frame, TradeWordsRecord& out) {
    out = TradeWordsRecord{};
    const uint16_t opcode = packetOpcode(frame);
    // 0x1195 carries a u32 at 8; the accept messages one word; the others two words.
    const uint32_t need = opcode == 0x1195 ? 12 : (opcode == 0x1197 || opcode == 0x1198) ? 8 : 10;
    if (!frameHolds(frame, need, "trade words")) return false;
    out.first = readU16LE(frame + 6);
    // gold and second both start at byte 8, so a message fills one of them at most and the other
    // stays 0.
    if (opcode == 0x1195)
        out.gold = readU32LE(frame + 8);
    else if (need >= 10)
        out.second = readU16LE(frame + 8);
    return true;
}

bool decodeTradePartnerItem(const uint8_t* frame, TradePartnerItemRecord& out) {
    out = TradePartnerItemRecord{};
    // In 0x119c a slot word stands before the item and moves it from 6 to 8. For the other opcode
    // tradeSlot keeps its default.
    const uint32_t at = packetOpcode(frame) == 0x119c ? 8 : 6;
    if (!frameHolds(frame, at + kItemInstanceSize, "trade partner item")) return false;
    if (at == 8) out.tradeSlot = readU16LE(frame + 6);
    std::memcpy(out.item.b, frame + at, kItemInstanceSize);
    return true;
}

bool decodeTradeOwnCount(const uint8_t* frame, TradeOwnCountRecord& out) {
    out = TradeOwnCountRecord{};
    if (!frameHolds(frame, 12, "trade own count")) return false;
    out.tradeSlot = readU16LE(frame + 6);
    out.bagSlot = readU16LE(frame + 8);
    out.count = readU16LE(frame + 10);
    return true;
}

bool decodeTradeCompleted(const uint8_t* frame, TradeCompletedRecord& out) {
    out = TradeCompletedRecord{};
    // The slot and count pairs take their full room whether used or not, so the received items
    // start at the same offset in each message.
    constexpr uint32_t kItemsAt = 18 + 4 * kTradeSides;  // 90
    if (!frameHolds(frame, kItemsAt, "trade completed")) return false;
    out.receivedAnnounced = readU16LE(frame + 6);
    out.goldReceived = readU32LE(frame + 8);
    out.goldGiven = readU32LE(frame + 12);
    out.unitId = readU16LE(frame + 16);
    for (int i = 0; i < kTradeSides; ++i) {
        const uint16_t slot = readU16LE(frame + 18 + 4 * i);
        // The end mark stops the list, and pairs behind it are ignored. givenCount grows with each
        // stored pair, so a mark at i = 2 leaves it at 2.
        if (slot == 0xffff) break;
        out.given[i] = {slot, readU16LE(frame + 20 + 4 * i)};
        out.givenCount = static_cast<uint16_t>(i + 1);
    }
    // The copy below runs to this count, which is bounded by the frame and by kTradeSides.
    // receivedAnnounced keeps the server's own number, so the two can differ.
    out.receivedCount = static_cast<uint16_t>(
        entriesInFrame(frame, kItemsAt, kItemInstanceSize, out.receivedAnnounced, kTradeSides, "trade completed"));
    for (int i = 0; i < out.receivedCount; ++i)
        std::memcpy(out.received[i].b, frame + kItemsAt + kItemInstanceSize * i, kItemInstanceSize);
    return true;
}

bool decodeStorageOpen(const uint8_t* frame, StorageOpenRecord& out) {
    out = StorageOpenRecord{};
    if (!frameHolds(frame, 8 + kStorageRecordBytes + 6, "storage opened")) return false;
    // Points into the frame and copies nothing, so whoever wants the record after the handler
    // returns has to copy it.
    out.record = frame + 8;
    // This word and the next two follow the storage record directly, which holds while
    // kStorageRecordBytes is 2624 (8 + 2624 = 2632). A change of that constant has to move these
    // offsets too.
    out.sessionId = readU16LE(frame + 2632);
    out.slotCount = readU16LE(frame + 2634);
    // A larger number is logged and cut, not refused, so the visit still opens and slotCount can
    // serve as a bound for kStorageSlots entries.
    if (out.slotCount > kStorageSlots) {
        writeLog("storage opened: %u usable slots, %d kept", out.slotCount, kStorageSlots);
        out.slotCount = kStorageSlots;
    }
    out.feeRate = readU16LE(frame + 2636);
    return true;
}

bool decodeStorageMove(const uint8_t* frame, StorageMoveRecord& out) {
    out = StorageMoveRecord{};
    if (!frameHolds(frame, 16, "storage move")) return false;
    // Kept in the record because the opcode tells which fields are filled: either amount, or a and
    // b.
    out.opcode = packetOpcode(frame);
    // The check moves with the layout: at 8 with an amount or two words behind it, or at 12 with
    // the two words in front of it.
    switch (out.opcode) {
        case 0x11bf:
        case 0x11c1:
            out.check = readU32LE(frame + 8);
            out.amount = readU32LE(frame + 12);
            break;
        case 0x11c2:
        case 0x11c3:
            out.a = readU16LE(frame + 6);
            out.b = readU16LE(frame + 8);
            out.check = readU32LE(frame + 12);
            break;
        // Of the registered opcodes, 0x11be and 0x11c0 come here.
        default:
            out.check = readU32LE(frame + 8);
            out.a = readU16LE(frame + 12);
            out.b = readU16LE(frame + 14);
            break;
    }
    return true;
}

int tradeResultText(uint16_t code) {
    static constexpr int kTexts[] = {322, 323, 324, 325, 326, 327, 349, 420, 0, 1640};
    // Gives 0 both for a gap in the table and for a code past its end, and line() prints nothing
    // for 0. Code 9 gives 1640, code 10 gives 0. Code 8 is a gap because onTradeResult shows a box
    // for it.
    return code < sizeof kTexts / sizeof kTexts[0] ? kTexts[code] : 0;
}

int storageResultText(uint16_t code) {
    // Codes 8, 9 and 13 show boxes and 2, 11 and 12 nothing.
    static constexpr int kTexts[] = {395, 399, 0, 401, 402, 403, 419, 588, 0, 0, 776, 0, 0, 0, 397, 398};
    // Code 15 is the last entry and gives 398; code 16 already gives 0.
    return code < sizeof kTexts / sizeof kTexts[0] ? kTexts[code] : 0;
}

namespace {

constexpr uint32_t kCyan = 0x00FFFF;  // 0xBBGGRR
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int kTextOk = 19;

const TradeStorageServices& sv() { return s_tradeStorageServices; }

void line(int text, uint32_t colour) {
    // Text 0 is the result tables' mark for a code without a line, so callers can pass a looked-up
    // number on untested.
    if (text && s_netServices.printSystemMessage) s_netServices.printSystemMessage(netText(text), colour);
}

void box(const char* text) {
    if (s_netServices.messageBox) s_netServices.messageBox(text, netText(kTextOk), 0);
}

void boxOfThree() {
    char text[512];
    formatMessage(text, sizeof text, 657, "d", 3);
    box(text);
}

void heroNotice(int text) {
    if (s_netServices.showActorNotice && s_netServices.heroActorIndex)
        s_netServices.showActorNotice(s_netServices.heroActorIndex(), text);
}

// Without the service entry no trade counts as open, so an offer message is then answered with a
// cancel.
bool tradeActive() { return sv().tradeActive && sv().tradeActive(); }

// A trade message that does not fit the client's trade is answered with one cancel; the
// server then closes the trade on both sides.
void cancelTrade() { s_agent.sendTradeCancel(); }

// The offer messages need an open trade; without one they are refused at once.
// An entry index past the sides is the trade data's to refuse: the change still clears both
// accept states there, and a partner's count change still counts.
template <typename Record>
bool decodeForTrade(const uint8_t* frame, bool (*decode)(const uint8_t*, Record&), Record& out) {
    // A frame that is too short returns without a cancel; only a whole message that finds no open
    // trade sends one. On false the caller must simply return, or a second cancel would go out.
    if (!decode(frame, out)) return false;
    if (tradeActive()) return true;
    cancelTrade();
    return false;
}

void onTradeRequest(const uint8_t* frame) {
    TradeRequestRecord r;
    if (decodeTradeRequest(frame, r) && sv().tradeRequest) sv().tradeRequest(r);
}

void onTradeResult(const uint8_t* frame) {
    uint16_t code;
    if (!decodeTradeCode(frame, code)) return;
    if (code == 8) return box(netText(745));
    line(tradeResultText(code), kCyan);
}

void onTradeOpened(const uint8_t* frame) {
    TradeOpenRecord r;
    if (!decodeTradeOpen(frame, r)) return;
    const NetServices& net = s_netServices;
    // Tested before the index is used for any lookup. Whatever fails in the nested tests falls
    // through to the cancel at the end; the one way past it is the return after openTrade succeeds
    // or has no entry.
    if (r.partnerIndex < kActorSlots) {
        if (net.actorLive && !net.actorLive(r.partnerIndex)) {
            // The partner is not known here yet: ask for it, and refuse this trade.
            if (net.queueActorRequest) net.queueActorRequest(r.partnerIndex);
        } else if (net.actorLive && sv().actorName) {
            // The index alone does not settle who the partner is: the actor held here under it
            // must also bear the name in the message, compared without regard to case.
            const char* name = sv().actorName(r.partnerIndex);
            // A window that cannot open (a panel refuses to close) is a trade the hero
            // cannot see: cancelled as well.
            if (name && strncasecmp(name, r.name, kTradeNameBytes) == 0) {
                if (!sv().openTrade || sv().openTrade(r)) return;
            }
        }
    }
    cancelTrade();
}

void onOwnItemAdded(const uint8_t* frame) {
    TradeWordsRecord r;
    if (!decodeForTrade(frame, decodeTradeWords, r)) return;
    // A missing service entry counts as a failure and cancels the trade, as it does in the
    // handlers for removed items, accept states and counts.
    if (!sv().ownItemAdded || !sv().ownItemAdded(r.first, r.second)) cancelTrade();
}

void onPartnerItemAdded(const uint8_t* frame) {
    TradePartnerItemRecord r;
    if (!decodeForTrade(frame, decodeTradePartnerItem, r)) return;
    if (!sv().partnerItemAdded || !sv().partnerItemAdded(r.item)) cancelTrade();
}

// A gold change for an actor of neither side changes nothing and is not refused.
void onGoldChanged(const uint8_t* frame) {
    TradeWordsRecord r;
    if (!decodeForTrade(frame, decodeTradeWords, r)) return;
    if (sv().goldChanged) sv().goldChanged(r.first, r.gold);
}

void onItemRemoved(const uint8_t* frame) {
    TradeWordsRecord r;
    if (!decodeForTrade(frame, decodeTradeWords, r)) return;
    if (!sv().itemRemoved || !sv().itemRemoved(r.first, r.second)) cancelTrade();
}

// The message carries no level; its opcode implies it, so the two small handlers below supply 1
// for 0x1197 and 2 for 0x1198. The word passed on is the message's only one.
void onAccept(const uint8_t* frame, int level) {
    TradeWordsRecord r;
    if (!decodeForTrade(frame, decodeTradeWords, r)) return;
    if (!sv().acceptChanged || !sv().acceptChanged(r.first, level)) cancelTrade();
}
void onAcceptLevel1(const uint8_t* frame) { onAccept(frame, 1); }
void onAcceptLevel2(const uint8_t* frame) { onAccept(frame, 2); }

void onTradeCompleted(const uint8_t* frame) {
    TradeCompletedRecord r;
    // Does not go through decodeForTrade: a completed trade is handed on without asking whether
    // one is open here, and no cancel is sent in reply.
    if (decodeTradeCompleted(frame, r) && sv().tradeCompleted) sv().tradeCompleted(r);
}

// The server also answers the player's own cancel this way, after the window has closed and
// perhaps another panel has opened: only an open trade window is closed.
void closeTradeThenNotice(int text) {
    if (sv().closeTradeWindow && sv().tradeWindowOpen && sv().tradeWindowOpen()) sv().closeTradeWindow();
    // Shown whether or not a window was closed, so the player still learns how the trade ended.
    heroNotice(text);
}

void onTradeResult2(const uint8_t* frame) {
    uint16_t code;
    if (!decodeTradeCode(frame, code)) return;
    // These codes are numbered apart from those of onTradeResult, though the decoder is the same:
    // code 9 is notice 1245 here and text 1640 there. Only 13 to 16 close the window, and codes
    // not listed do nothing.
    switch (code) {
        case 9: heroNotice(1245); break;
        case 11: box(netText(656)); break;
        case 12: boxOfThree(); break;
        case 13:
        case 14: closeTradeThenNotice(328); break;
        case 15: closeTradeThenNotice(332); break;
        case 16: closeTradeThenNotice(333); break;
        case 17: heroNotice(1214); break;
        case 18: heroNotice(2141); break;
        default: break;
    }
}

void onOwnCountChanged(const uint8_t* frame) {
    TradeOwnCountRecord r;
    if (!decodeForTrade(frame, decodeTradeOwnCount, r)) return;
    if (!sv().ownCountChanged || !sv().ownCountChanged(r)) cancelTrade();
}

void onPartnerCountChanged(const uint8_t* frame) {
    TradePartnerItemRecord r;
    // The same decoder as for an added item, but here the opcode makes it read the slot as well,
    // so the whole record is passed on and not just the item.
    if (!decodeForTrade(frame, decodeTradePartnerItem, r)) return;
    if (!sv().partnerCountChanged || !sv().partnerCountChanged(r)) cancelTrade();
}

// A visit the panel cannot show (a panel refuses to close) is ended at once, with the close
// request the storage's own close sends, so that the server's session does not stay open.
void onStorageOpened(const uint8_t* frame) {
    StorageOpenRecord r;
    // The close goes out only when openStorage is filled and returns 0; unlike in the trade
    // handlers, a missing entry sends nothing.
    if (decodeStorageOpen(frame, r) && sv().openStorage && !sv().openStorage(r)) s_agent.sendStorageClose();
}

void onStorageResult(const uint8_t* frame) {
    uint16_t code;
    if (!decodeTradeCode(frame, code)) return;
    // Told of each decoded result, whatever its code, before any line, box or session step.
    if (sv().storageResultArrived) sv().storageResultArrived();
    // Prints nothing for the codes that show a box below, since the table holds 0 for them.
    line(storageResultText(code), kWhite);
    // Codes 3 and 5 have printed 401 and 403 and now end the session, while code 4 has printed 402
    // and commits. Most other codes are done after their line.
    switch (code) {
        case 3:
        case 5:
            if (sv().endWarehouseSession) sv().endWarehouseSession();
            break;
        case 4:
            if (sv().commitWarehouse) sv().commitWarehouse();
            break;
        case 8: box(netText(656)); break;
        case 9: boxOfThree(); break;
        case 13: box(netText(2132)); break;
        default: break;
    }
}

// An echo the warehouse cannot apply (checksum, slots, amounts) ends the visit.
void onStorageMove(const uint8_t* frame) {
    StorageMoveRecord r;
    if (!decodeStorageMove(frame, r)) return;
    // A missing applyStorageMove entry is treated like a failed one, so the session is ended in
    // that case too.
    if (sv().applyStorageMove && sv().applyStorageMove(r)) return;
    if (sv().endStorageSession) sv().endStorageSession();
}

}  // namespace

void registerTradeStorageMessageHandlers() {
    setPacketHandler(0x1190, onTradeRequest);
    setPacketHandler(0x1191, onTradeResult);
    setPacketHandler(0x1192, onTradeOpened);
    setPacketHandler(0x1193, onOwnItemAdded);
    setPacketHandler(0x1194, onPartnerItemAdded);
    setPacketHandler(0x1195, onGoldChanged);
    setPacketHandler(0x1196, onItemRemoved);
    setPacketHandler(0x1197, onAcceptLevel1);
    setPacketHandler(0x1198, onAcceptLevel2);
    setPacketHandler(0x1199, onTradeCompleted);
    setPacketHandler(0x119a, onTradeResult2);
    setPacketHandler(0x119b, onOwnCountChanged);
    setPacketHandler(0x119c, onPartnerCountChanged);
    setPacketHandler(0x11a7, onStorageOpened);
    setPacketHandler(0x11a8, onStorageResult);
    // Six opcodes share this handler; decodeStorageMove reads the opcode from the frame again to
    // choose the layout.
    for (uint16_t op = 0x11be; op <= 0x11c3; ++op) setPacketHandler(op, onStorageMove);
}
