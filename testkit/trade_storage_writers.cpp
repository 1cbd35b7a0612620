/*
 * Makes each message as a frame of its full length, then writes the fields at offsets counted from
 * the frame's start. wordsFrame serves the messages whose body opens with 16-bit words from byte
 * 6, and the longer ones add names, items or 32-bit values behind them. A storage visit takes two
 * steps: makeStorageRecord lays out the record, and makeStorageOpened copies it into its frame.
 * Numbers are written as given, without range checks, so edge values reach the decoder unchanged.
 */
#include "testkit/trade_storage_writers.h"

#include <cstring>

#include "engine/core/byte_order.h"

namespace testkit {
namespace {

// Copies at most 17 bytes and writes no terminator; in an 18-byte field the last byte stays as
// makeFrame left it. A name of 18 letters loses its last one.
void putName(uint8_t* field, const std::string& name) {
    std::memcpy(field, name.data(), name.size() < 17 ? name.size() : 17);
}

// The length must cover 6 + 2 bytes per word, as the loop does not check it: three words need 12.
Frame wordsFrame(uint16_t opcode, uint16_t length, std::initializer_list<uint16_t> words) {
    Frame f = makeFrame(opcode, length);
    size_t at = 6;
    for (uint16_t w : words) writeU16LE(f.data() + at, w), at += 2;
    return f;
}

}  // namespace

Frame makeTradeRequest(const std::string& name) {
    Frame f = makeFrame(0x1190, 24);
    putName(f.data() + 6, name);
    return f;
}

Frame makeTradeCode(uint16_t opcode, uint16_t code) { return wordsFrame(opcode, 8, {code}); }

// The name field fills bytes 10 to 27, which puts the last value at 28.
Frame makeTradeOpened(uint16_t partner, uint16_t tradeValue, const std::string& name, uint16_t value) {
    Frame f = wordsFrame(0x1192, 30, {partner, tradeValue});
    putName(f.data() + 10, name);
    writeU16LE(f.data() + 28, value);
    return f;
}

Frame makeTradeOwnItem(uint16_t bagSlot, uint16_t count) { return wordsFrame(0x1193, 10, {bagSlot, count}); }

Frame makeTradePartnerItem(const TradeItemBytes& item) {
    Frame f = makeFrame(0x1194, 33);
    std::memcpy(f.data() + 6, item.data(), item.size());
    return f;
}

Frame makeTradeGold(uint16_t unitId, uint32_t gold) {
    Frame f = wordsFrame(0x1195, 12, {unitId});
    writeU32LE(f.data() + 8, gold);
    return f;
}

Frame makeTradeRemoved(uint16_t unitId, uint16_t tradeSlot) { return wordsFrame(0x1196, 10, {unitId, tradeSlot}); }

// Level 2 gives the confirmed message; any other level gives the ready one.
Frame makeTradeAccept(uint16_t unitId, int level) {
    return wordsFrame(level == 2 ? 0x1198 : 0x1197, 8, {unitId});
}

Frame makeTradeOwnCount(uint16_t tradeSlot, uint16_t bagSlot, uint16_t count) {
    return wordsFrame(0x119b, 12, {tradeSlot, bagSlot, count});
}

// The trade slot comes first, so the item starts at 8 instead of 6 and the frame ends at 8 + 27 =
// 35.
Frame makeTradePartnerCount(uint16_t tradeSlot, const TradeItemBytes& item) {
    Frame f = wordsFrame(0x119c, 35, {tradeSlot});
    std::memcpy(f.data() + 8, item.data(), item.size());
    return f;
}

Frame makeTradeCompleted(const TradeCompletedWriter& w) {
    // The received items start at 90, behind an 18-byte head and 18 given entries of 4 bytes; two
    // items make 90 + 54 = 144 bytes.
    const size_t length = 90 + 27 * w.received.size();
    Frame f = makeFrame(0x1199, static_cast<uint16_t>(length));
    // An announced count changes only this field; the frame's length still follows the items
    // really written.
    writeU16LE(f.data() + 6, static_cast<uint16_t>(w.announced >= 0 ? w.announced : w.received.size()));
    writeU32LE(f.data() + 8, w.goldReceived);
    writeU32LE(f.data() + 12, w.goldGiven);
    writeU16LE(f.data() + 16, w.unitId);
    // All 18 entries are written: unused ones get slot 0xffff and count 0, and given entries past
    // the 18th are left out.
    for (int i = 0; i < 18; ++i) {
        const bool listed = i < static_cast<int>(w.given.size());
        writeU16LE(f.data() + 18 + 4 * i, listed ? w.given[i].first : 0xffff);
        writeU16LE(f.data() + 20 + 4 * i, listed ? w.given[i].second : 0);
    }
    for (size_t i = 0; i < w.received.size(); ++i) std::memcpy(f.data() + 90 + 27 * i, w.received[i].data(), 27);
    return f;
}

TradeItemBytes emptyTradeItem() {
    TradeItemBytes b{};
    b[4] = b[5] = 0xff;
    // Bytes 10 to 21 are the three 4-byte prefix entries; 0xff throughout marks them as absent.
    for (int i = 10; i < 22; ++i) b[i] = 0xff;
    b[22] = 60;
    return b;
}

// The name takes at most 19 bytes, so byte 19 stays zero and ends it. The 96 items run from 30 to
// 2621, and the last two bytes stay zero.
std::vector<uint8_t> makeStorageRecord(const StorageRecordWriter& w) {
    std::vector<uint8_t> r(2624, 0);
    std::memcpy(r.data(), w.name.data(), w.name.size() < 19 ? w.name.size() : 19);
    writeU32LE(r.data() + 20, w.gold);
    writeU32LE(r.data() + 24, w.word24);
    writeU16LE(r.data() + 28, w.word28);
    const TradeItemBytes empty = emptyTradeItem();
    // Every slot is first made empty, since a zeroed item would read as template 0, not 0xffff.
    // The given items then go on top, and the later of two for one slot wins. Slots must be 0 to
    // 95, as the offset is not checked.
    for (int i = 0; i < 96; ++i) std::memcpy(r.data() + 30 + 27 * i, empty.data(), 27);
    for (const auto& [slot, item] : w.items) std::memcpy(r.data() + 30 + 27 * slot, item.data(), 27);
    return r;
}

Frame makeStorageOpened(const std::vector<uint8_t>& record, uint16_t session, uint16_t slots, uint16_t feeRate) {
    Frame f = makeFrame(0x11a7, 2638);
    // The record fills bytes 8 to 2631, right up to the session; a longer one is cut so it cannot
    // run over the fields behind it.
    std::memcpy(f.data() + 8, record.data(), record.size() < 2624 ? record.size() : 2624);
    writeU16LE(f.data() + 2632, session);
    writeU16LE(f.data() + 2634, slots);
    writeU16LE(f.data() + 2636, feeRate);
    return f;
}

Frame makeStorageItemMove(uint16_t opcode, uint32_t check, uint16_t inventorySlot, uint16_t storageSlot) {
    Frame f = makeFrame(opcode, 16);
    writeU32LE(f.data() + 8, check);
    writeU16LE(f.data() + 12, inventorySlot);
    writeU16LE(f.data() + 14, storageSlot);
    return f;
}

Frame makeStorageGoldMove(uint16_t opcode, uint32_t check, uint32_t amount) {
    Frame f = makeFrame(opcode, 16);
    writeU32LE(f.data() + 8, check);
    writeU32LE(f.data() + 12, amount);
    return f;
}

// Unlike the item and gold moves, a swap has its slots first, at 6 and 8, and its check at 12
// instead of 8.
Frame makeStorageSwap(uint16_t opcode, uint16_t first, uint16_t second, uint32_t check) {
    Frame f = wordsFrame(opcode, 16, {first, second});
    writeU32LE(f.data() + 12, check);
    return f;
}

std::vector<Frame> sampleTradeStorageMessages() {
    TradeItemBytes item{};
    item.fill(0xab);
    TradeCompletedWriter done;
    done.goldReceived = 0xffffffff;
    done.goldGiven = 1;
    done.given = {{0, 1}, {41, 255}, {57, 0xffff}};
    done.received = {item, emptyTradeItem()};
    // Announces 18 items where two follow: a reader going by the count alone would want 576 bytes
    // from a frame of 144.
    done.announced = 18;
    StorageRecordWriter store;
    store.name = std::string(19, 'S');
    store.gold = 0xffffffff;
    store.items = {{0, item}, {95, item}};
    const std::vector<uint8_t> record = makeStorageRecord(store);
    return {
        makeTradeRequest(std::string(18, 'R')),
        makeTradeCode(0x1191, 8),
        makeTradeOpened(2047, 0xffff, "Mira", 0),
        makeTradeOwnItem(41, 0xffff),
        makeTradePartnerItem(item),
        makeTradeGold(0xffff, 0xffffffff),
        makeTradeRemoved(0, 17),
        makeTradeAccept(1, 1),
        makeTradeAccept(1, 2),
        makeTradeCompleted(done),
        makeTradeCode(0x119a, 13),
        makeTradeOwnCount(17, 41, 255),
        makeTradePartnerCount(17, item),
        makeStorageOpened(record, 0xfffe, 96, 10000),
        makeTradeCode(0x11a8, 4),
        makeStorageItemMove(0x11be, 0x7fffffff, 122, 95),
        makeStorageGoldMove(0x11bf, 0x80000000, 0xffffffff),
        makeStorageItemMove(0x11c0, 0, 41, 0),
        makeStorageGoldMove(0x11c1, 1, 2000000000),
        makeStorageSwap(0x11c2, 95, 95, 0),
        makeStorageSwap(0x11c3, 0, 41, 0),
    };
}

}  // namespace testkit
