/*
 * Builds the frames the client sends for NPC dialogue, shops and quests, and decodes the server's
 * answers into records for the callbacks in s_npcQuestShopServices. NPC shop buys and sells share
 * one lock, m_npcRequestPending: a successful send sets it, a set lock refuses the next request,
 * and the handlers wrapped in shopAnswer release it. Each handler tests its callback before the
 * call, so an unset one means the message is dropped. The larger records are static and reused
 * from frame to frame, so their decoders must clear at least the counts before anything can fail.
 */
#include "client/net/messages/npc_quest_shop_messages.h"

#include <cstdio>
#include <cstring>

#include "client/net/agent.h"
#include "client/net/messages/frame_reading.h"
#include "client/net/net_services.h"
#include "client/net/packet.h"
#include "engine/core/byte_order.h"
#include "engine/core/text_bytes.h"
#include "engine/core/text_log.h"

NpcQuestShopServices s_npcQuestShopServices;

// Assigns a default-built set over the whole struct, so no callback from an earlier setup stays
// behind.
void resetNpcQuestShopServices() { s_npcQuestShopServices = NpcQuestShopServices{}; }

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
// Text numbers for netText, shown when a buy or a sell is refused.
constexpr int kTextBuyPending = 158;
constexpr int kTextSellPending = 160;

// A buy or sell waits for the shop's answer; a second one would be settled against the
// wrong bag.
bool shopRequestRefused(const CAgent& agent, int text) {
    // Any nonzero value means waiting: a buy stores 1, a sell a frame number. The two share the
    // field, so a waiting buy also holds back a sell.
    if (!agent.m_npcRequestPending) return false;
    // Without a print service the request is still refused, only silently.
    if (s_netServices.printSystemMessage) s_netServices.printSystemMessage(netText(text), kWhite);
    return true;
}

}  // namespace

// ---- Requests ----

int CAgent::sendNpcChoice(uint16_t npcIndex, uint16_t valueA, uint16_t choice, uint16_t valueB) {
    // Fields start at byte 6, after the head. The buffer is zeroed, here and in the other
    // requests, so bytes that no field covers go out as 0.
    uint8_t f[14] = {};
    writePacketHead(f, sizeof(f), 0x1040);
    writeU16LE(f + 6, npcIndex);
    writeU16LE(f + 8, valueA);
    writeU16LE(f + 10, choice);
    writeU16LE(f + 12, valueB);
    return sendPacket(f, sizeof(f));
}

int CAgent::sendNpcShopBuy(uint16_t valueA, uint16_t valueB, uint16_t entry, uint16_t kind, uint16_t amount,
                           uint16_t priceFlag, int flagBit) {
    // A refused buy and a failed send both return 0, so the caller cannot tell them apart by the
    // result.
    if (shopRequestRefused(*this, kTextBuyPending)) return 0;
    uint8_t f[20] = {};
    writePacketHead(f, sizeof(f), 0x1041);
    writeU16LE(f + 6, valueA);
    writeU16LE(f + 8, valueB);
    writeU16LE(f + 10, entry);
    writeU16LE(f + 12, kind);
    writeU16LE(f + 14, amount);
    writeU16LE(f + 16, priceFlag);
    // Tested rather than narrowed: 0x10000 cut to 16 bits would be sent as 0.
    writeU16LE(f + 18, flagBit ? 1 : 0);
    // The lock is set only after the send succeeds. Set earlier, a failed send would leave it
    // waiting for an answer that never comes.
    if (!sendPacket(f, sizeof(f))) return 0;
    m_npcRequestPending = 1;
    return 1;
}

int CAgent::sendNpcShopSell(uint16_t valueA, uint16_t valueB, uint16_t bagSlot, uint16_t checksum,
                            uint16_t templateIndex, uint16_t amount, int flagBit) {
    // The lock is checked before anything is built, so a refused sale sends nothing and leaves the
    // waiting request's value in place.
    if (shopRequestRefused(*this, kTextSellPending)) return 0;
    uint8_t f[20] = {};
    writePacketHead(f, sizeof(f), 0x1042);
    writeU16LE(f + 6, valueA);
    writeU16LE(f + 8, valueB);
    writeU16LE(f + 10, bagSlot);
    writeU16LE(f + 12, checksum);
    writeU16LE(f + 14, templateIndex);
    writeU16LE(f + 16, amount);
    writeU16LE(f + 18, flagBit ? 1 : 0);
    if (!sendPacket(f, sizeof(f))) return 0;
    // The lock holds the frame of the sale; frame 0 would read as no lock at all.
    const uint32_t frameCount = (s_netServices.frameCounter ? s_netServices.frameCounter() : 1) & 0x7fffffff;
    // The mask keeps the number from turning negative as an int, but it can also produce 0: a
    // counter of 0x80000000 masks to 0 and is stored as 1.
    m_npcRequestPending = frameCount ? static_cast<int>(frameCount) : 1;
    return 1;
}

int CAgent::sendQuestJournalAnswer(uint16_t slot, uint16_t questIndex) {
    uint8_t f[10] = {};
    writePacketHead(f, sizeof(f), 0x106a);
    writeU16LE(f + 6, slot);
    writeU16LE(f + 8, questIndex);
    return sendPacket(f, sizeof(f));
}

// Unlike the NPC shop requests, this neither checks nor sets the lock, so each call sends a frame
// even while an earlier one is unanswered.
int CAgent::sendCarrotShopBuy(uint16_t first, uint16_t second) {
    uint8_t f[10] = {};
    writePacketHead(f, sizeof(f), 0x10a5);
    writeU16LE(f + 6, first);
    writeU16LE(f + 8, second);
    return sendPacket(f, sizeof(f));
}

int CAgent::sendIdBatch(const uint16_t* values, int count) {
    if (!values || count <= 0) return 0;
    // Values past the limit are dropped without a sign in the result. The buffer has room for (72
    // - 8) / 2 = 32 values, so kIdBatchMax must not exceed 32.
    if (count > kIdBatchMax) count = kIdBatchMax;
    uint8_t f[72] = {};
    writePacketHead(f, sizeof(f), 0x10b0);
    writeU16LE(f + 6, static_cast<uint16_t>(count));
    for (int i = 0; i < count; ++i) writeU16LE(f + 8 + 2 * i, values[i]);
    // The full 72 bytes go out whatever the count; the unused places stay 0.
    return sendPacket(f, sizeof(f));
}

int CAgent::sendDeferredReply(uint16_t id) {
    uint8_t f[8] = {};
    writePacketHead(f, sizeof(f), 0x10b4);
    writeU16LE(f + 6, id);
    return sendPacket(f, sizeof(f));
}

// Lengths are in bytes, not characters: two double-byte characters make 4 and fail, five
// single-byte letters pass. A null text fails as well.
bool itemTextsLongEnough(const char* first, const char* second) {
    return first && second && std::strlen(first) > 4 && std::strlen(second) > 4;
}

int CAgent::sendPanel35Text(uint16_t x, uint16_t y, uint16_t value, const char* first, const char* second) {
    if (!itemTextsLongEnough(first, second)) return 0;
    uint8_t f[140] = {};
    writePacketHead(f, sizeof(f), 0x10bc);
    writeU16LE(f + 6, x);
    writeU16LE(f + 8, y);
    writeU16LE(f + 10, value);
    // The two text fields fill the frame exactly: 12 + 26 = 38, and 38 + 102 = 140. Changing one
    // size moves the other field or the frame's end.
    copyTextDbcs(reinterpret_cast<char*>(f + 12), first, 26);
    copyTextDbcs(reinterpret_cast<char*>(f + 38), second, 102);
    return sendPacket(f, sizeof(f));
}

// ---- Decoders ----

bool decodeNpcDialog(const uint8_t* frame, NpcDialogRecord& out) {
    // The choice lines are not cleared, so only those below choiceCount belong to this frame.
    out.npcIndex = out.valueB = out.announced = out.valueA = out.kind = out.choiceCount = 0;
    out.text[0] = 0;
    if (!frameHolds(frame, 16, "NPC dialogue")) return false;
    out.npcIndex = readU16LE(frame + 6);
    out.valueB = readU16LE(frame + 8);
    out.announced = readU16LE(frame + 10);
    out.valueA = readU16LE(frame + 12);
    out.kind = readU16LE(frame + 14);
    // The length check above guarantees end is at least 16; otherwise end - 16 would wrap round to
    // a huge unsigned size.
    const uint32_t end = packetLength(frame);
    const void* nul = std::memchr(frame + 16, 0, end - 16);
    // A main text without its end is shown as far as the frame goes, and has no choices after it.
    const uint32_t textBytes = nul ? static_cast<uint32_t>(static_cast<const uint8_t*>(nul) - (frame + 16)) : end - 16;
    copyFieldText(out.text, sizeof out.text, frame + 16, textBytes);
    // Steps over the text and its zero byte: a two-byte text has its zero at 18, and the first
    // choice starts at 19.
    uint32_t at = 16 + textBytes + 1;
    // Stops at the announced count, at the array's size or at the frame's end, whichever comes
    // first.
    while (nul && out.choiceCount < out.announced && out.choiceCount < kNpcChoiceMax && at < end) {
        const uint8_t* c = frame + at;
        const void* stop = std::memchr(c, 0, end - at);
        // A last choice without its zero byte is dropped, unlike the main text, which is kept as
        // far as it goes.
        if (!stop) break;
        const uint32_t n = static_cast<uint32_t>(static_cast<const uint8_t*>(stop) - c);
        char choice[kNpcChoiceLineBytes];
        copyFieldText(choice, sizeof choice, c, n);
        char* line = out.choices[out.choiceCount];
        // The shown number is one above the line's index. The prefix takes room too, so a choice
        // that filled its own buffer no longer fits here whole.
        const int written = std::snprintf(line, kNpcChoiceLineBytes, "<b>%d<b>) %s", out.choiceCount + 1, choice);
        // snprintf returns the length the whole line would have had, so reaching the buffer size
        // means it was cut. The cut may fall inside a double-byte character, and charBoundary
        // picks where to end the line instead.
        if (written >= kNpcChoiceLineBytes) line[charBoundary(line, kNpcChoiceLineBytes - 1)] = 0;
        ++out.choiceCount;
        // The extra 1 skips the zero byte. An empty choice thus moves on by one byte and still
        // takes a number, which keeps the later numbers in step with the sent order.
        at += n + 1;
    }
    if (out.choiceCount < out.announced)
        writeLog("NPC dialogue: %u choices announced, %u kept", out.announced, out.choiceCount);
    return true;
}

// The code is at byte 8 here, while decodeNpcShopResult reads its code at 6. A refused frame
// leaves 0 in it.
bool decodeNpcNotice(const uint8_t* frame, uint16_t& code) {
    code = 0;
    if (!frameHolds(frame, 10, "NPC notice")) return false;
    code = readU16LE(frame + 8);
    return true;
}

bool decodeNpcShop(const uint8_t* frame, NpcShopRecord& out) {
    // rows and keptBytes are left alone, so after a refusal they may still hold an earlier shop.
    out.valueA = out.valueB = out.countWord = out.priceWord = out.sellValue = out.kept = out.flagsWord = 0;
    out.currencyTemplate = 0xffff;
    out.rowCount = 0;
    if (!frameHolds(frame, kNpcShopHeaderBytes, "NPC shop")) return false;
    out.valueA = readU16LE(frame + 6);
    out.valueB = readU16LE(frame + 8);
    out.countWord = readU16LE(frame + 10);
    out.priceWord = readU16LE(frame + 12);
    out.sellValue = readU16LE(frame + 14);
    out.kept = readU16LE(frame + 16);
    out.currencyTemplate = readU16LE(frame + 20);
    out.flagsWord = readU16LE(frame + 22);
    // The size comes from the record, so keptBytes must end within kNpcShopHeaderBytes, the only
    // length checked so far.
    std::memcpy(out.keptBytes, frame + 24, sizeof out.keptBytes);
    // announced() is called on the record itself, so the header words have to be stored before
    // this.
    out.rowCount = static_cast<uint16_t>(
        entriesInFrame(frame, kNpcShopHeaderBytes, kItemInstanceSize, out.announced(), kNpcShopRowMax, "NPC shop"));
    for (int i = 0; i < out.rowCount; ++i)
        std::memcpy(out.rows[i].b, frame + kNpcShopHeaderBytes + kItemInstanceSize * i, kItemInstanceSize);
    return true;
}

bool decodeNpcShopTemplates(const uint8_t* frame, NpcShopTemplatesRecord& out) {
    out = NpcShopTemplatesRecord{};
    if (!frameHolds(frame, 8, "NPC shop templates")) return false;
    out.announced = readU16LE(frame + 6);
    out.count = static_cast<uint16_t>(entriesInFrame(frame, 10, 2, out.announced, kNpcShopTemplateMax, "NPC shop templates"));
    for (int i = 0; i < out.count; ++i) out.templates[i] = readU16LE(frame + 10 + 2 * i);
    return true;
}

bool decodeNpcDelivery(const uint8_t* frame, NpcDeliveryRecord& out) {
    // Fields are cleared one by one and the items stay as they were; only those below count are
    // from this frame. The currency falls back to 0xffff, as in decodeNpcShop.
    out.unitPrice = out.balance = 0;
    out.flags = 0;
    out.currency = 0xffff;
    out.announced = out.count = 0;
    if (!frameHolds(frame, 26, "NPC shop delivery")) return false;
    out.unitPrice = readU32LE(frame + 8);
    out.flags = frame[12];
    out.currency = readU16LE(frame + 16);
    out.balance = readU32LE(frame + 20);
    out.announced = readU16LE(frame + 24);
    out.count = static_cast<uint16_t>(
        entriesInFrame(frame, 26, kItemInstanceSize, out.announced, kNpcDeliveryMax, "NPC shop delivery"));
    for (int i = 0; i < out.count; ++i) std::memcpy(out.items[i].b, frame + 26 + kItemInstanceSize * i, kItemInstanceSize);
    return true;
}

bool decodeNpcBuyResult(const uint8_t* frame, NpcBuyResultRecord& out) {
    out = NpcBuyResultRecord{};
    if (!frameHolds(frame, 14, "NPC shop purchase result")) return false;
    out.gold = readU32LE(frame + 8);
    out.code = readU16LE(frame + 12);
    return true;
}

bool decodeNpcSale(const uint8_t* frame, NpcSaleRecord& out) {
    out = NpcSaleRecord{};
    if (!frameHolds(frame, 20, "NPC shop sale")) return false;
    out.bagSlot = readU16LE(frame + 6);
    out.count = readU16LE(frame + 8);
    out.price = readU32LE(frame + 12);
    out.gold = readU32LE(frame + 16);
    return true;
}

bool decodeNpcShopResult(const uint8_t* frame, uint16_t& code) {
    code = 0;
    if (!frameHolds(frame, 8, "NPC shop result")) return false;
    code = readU16LE(frame + 6);
    return true;
}

bool decodeQuestWords(const uint8_t* frame, QuestWordsRecord& out) {
    out = QuestWordsRecord{};
    // There is no count field: the frame must hold a word for every slot, and one that is short by
    // a single word is refused whole instead of being kept in part.
    if (!frameHolds(frame, 8 + 4 * kHeroQuestSlots, "quest words")) return false;
    for (int i = 0; i < kHeroQuestSlots; ++i) out.words[i] = readU32LE(frame + 8 + 4 * i);
    return true;
}

bool decodeFlyingEffects(const uint8_t* frame, FlyingEffectRecord& out) {
    out.announced = out.mode = out.count = 0;
    if (!frameHolds(frame, 16, "flying effects")) return false;
    out.announced = readU16LE(frame + 6);
    out.mode = readU16LE(frame + 8);
    out.count = static_cast<uint16_t>(entriesInFrame(frame, 16, 16, out.announced, kFlyingEffectMax, "flying effects"));
    for (int i = 0; i < out.count; ++i) {
        const uint8_t* e = frame + 16 + 16 * i;
        // Each entry takes 16 bytes, of which 2 to 7 are not read. A frame of 50 bytes holds (50 -
        // 16) / 16 = 2 whole entries.
        out.entries[i] = {readU16LE(e), readI32LE(e + 8), readI32LE(e + 12)};
    }
    return true;
}

bool decodeQuestSlot(const uint8_t* frame, QuestSlotRecord& out) {
    out = QuestSlotRecord{};
    if (!frameHolds(frame, 14, "quest slot")) return false;
    // Keeps the low four bits, so the slot is 0 to 15: 0x13 becomes 3.
    out.slot = readU16LE(frame + 6) & 0xf;
    out.word = readU32LE(frame + 8);
    out.value = readU16LE(frame + 12);
    return true;
}

// ---- Handlers ----

namespace {

NpcQuestShopServices& sv() { return s_npcQuestShopServices; }

template <typename Record, bool (*Decode)(const uint8_t*, Record&), void (*NpcQuestShopServices::*Entry)(const Record&)>
void decodeAndApply(const uint8_t* frame) {
    // Each use of the template with other arguments has its own static record, overwritten by its
    // next frame. A callback must copy what it wants to keep beyond the call.
    static Record r;
    if (Decode(frame, r) && sv().*Entry) (sv().*Entry)(r);
}

// Every answer of the shop frees the next buy or sell, whatever it says; a frame refused as
// cut short is no answer, and the buy or sell it would have answered still waits.
template <void (*Handler)(const uint8_t*)>
void shopAnswer(const uint8_t* frame) {
    // The lock is released before the handler runs, so a callback may send the next buy or sell at
    // once. Releasing it afterwards would wipe out the lock that new request had just set.
    const auto pending = s_agent.m_npcRequestPending;
    s_agent.m_npcRequestPending = 0;
    Handler(frame);
    if (frameRefused()) s_agent.m_npcRequestPending = pending;
}

void onNotice(const uint8_t* frame) {
    uint16_t code;
    if (decodeNpcNotice(frame, code) && sv().dialogNotice) sv().dialogNotice(code);
}

// The frame's contents are not looked at, so there is no length check either.
void onCloseDialog(const uint8_t*) {
    if (sv().closeDialog) sv().closeDialog();
}

void onShop(const uint8_t* frame) {
    static NpcShopRecord r;
    if (!decodeNpcShop(frame, r)) return;
    // The dialogue closes before the shop opens, and only once the frame has decoded; a refused
    // frame leaves the dialogue as it is.
    if (sv().closeDialog) sv().closeDialog();
    if (sv().openShop) sv().openShop(r);
}

void onShopResult(const uint8_t* frame) {
    uint16_t code;
    if (decodeNpcShopResult(frame, code) && sv().shopResult) sv().shopResult(code);
}

}  // namespace

void registerNpcQuestShopMessageHandlers() {
    using S = NpcQuestShopServices;
    setPacketHandler(0x115c, decodeAndApply<NpcDialogRecord, decodeNpcDialog, &S::dialog>);
    setPacketHandler(0x115d, onNotice);
    setPacketHandler(0x115e, onCloseDialog);
    setPacketHandler(0x115f, onShop);
    setPacketHandler(0x1282, decodeAndApply<NpcShopTemplatesRecord, decodeNpcShopTemplates, &S::openShopTemplates>);
    // Only these four answers release the lock; opening a shop does not. A new opcode that answers
    // a buy or sell needs shopAnswer too, or the lock it should end would keep refusing requests.
    setPacketHandler(0x1160, shopAnswer<decodeAndApply<NpcDeliveryRecord, decodeNpcDelivery, &S::delivered>>);
    setPacketHandler(0x1161, shopAnswer<decodeAndApply<NpcBuyResultRecord, decodeNpcBuyResult, &S::buyResult>>);
    setPacketHandler(0x1162, shopAnswer<decodeAndApply<NpcSaleRecord, decodeNpcSale, &S::sold>>);
    setPacketHandler(0x1163, shopAnswer<onShopResult>);
    setPacketHandler(0x11a0, decodeAndApply<QuestWordsRecord, decodeQuestWords, &S::questWords>);
    setPacketHandler(0x11b8, decodeAndApply<FlyingEffectRecord, decodeFlyingEffects, &S::flyingEffects>);
    setPacketHandler(0x11bd, decodeAndApply<QuestSlotRecord, decodeQuestSlot, &S::questSlot>);
}
