/*
 * Builds the frames of NPC dialogs, shops, deliveries, quests and personal shops, and a sample
 * list that exercises them. Most builders compute the final length first and write by offset into
 * the zeroed frame; the dialog instead grows as its texts are appended and has its length
 * corrected at the end. Lists take an announced count that may differ from the entries written,
 * which yields frames that promise more than they hold. Items travel as ready-made byte blocks,
 * placed 27 bytes apart in lists.
 */
#include "testkit/npc_shop_writers.h"

#include <cstring>

#include "engine/core/byte_order.h"

namespace testkit {

namespace {

void put16(Frame& f, size_t at, uint16_t v) { writeU16LE(f.data() + at, v); }
void put32(Frame& f, size_t at, uint32_t v) { writeU32LE(f.data() + at, v); }
void putItem(Frame& f, size_t at, const ShopItemBytes& item) { std::memcpy(f.data() + at, item.data(), item.size()); }
// Adds the text and a terminating zero at the end. The frame's length field is stale afterwards
// until sized runs.
void append(Frame& f, const std::string& text) {
    f.insert(f.end(), text.begin(), text.end());
    f.push_back(0);
}
Frame sized(Frame f) {
    put16(f, 0, static_cast<uint16_t>(f.size()));
    return f;
}

}  // namespace

// Sets only the first 7 bytes, with the price or serial ahead of the template; the rest of the
// block stays zero.
ShopItemBytes shopItem(uint16_t templateIndex, uint8_t count, uint32_t priceOrSerial) {
    ShopItemBytes b{};
    writeU32LE(b.data(), priceOrSerial);
    writeU16LE(b.data() + 4, templateIndex);
    b[6] = count;
    return b;
}

Frame makeNpcDialog(uint16_t npcIndex, uint16_t valueB, uint16_t valueA, uint16_t kind, const std::string& text,
                    const std::vector<std::string>& choices, int announced) {
    // Starts with the 16-byte head alone, as the text sizes vary. Text "Hi" with choices "Buy" and
    // "Sell" ends at 16 + 3 + 4 + 5 = 28 bytes, and sized writes that over the 16 set here.
    Frame f = makeFrame(0x115c, 16);
    put16(f, 6, npcIndex);
    put16(f, 8, valueB);
    put16(f, 10, static_cast<uint16_t>(announced >= 0 ? announced : static_cast<int>(choices.size())));
    put16(f, 12, valueA);
    put16(f, 14, kind);
    append(f, text);
    for (const std::string& c : choices) append(f, c);
    return sized(f);
}

Frame makeNpcNotice(uint16_t code) {
    Frame f = makeFrame(0x115d, 10);
    put16(f, 8, code);
    return f;
}

Frame makeNpcDialogClose() { return makeFrame(0x115e, 6); }

Frame makeNpcShop(const NpcShopWriter& w) {
    Frame f = makeFrame(0x115f, static_cast<uint16_t>(56 + 27 * w.rows.size()));
    put16(f, 6, w.valueA);
    put16(f, 8, w.valueB);
    const uint16_t count = static_cast<uint16_t>(w.announced >= 0 ? w.announced : static_cast<int>(w.rows.size()));
    // The top bit carries the currency flag, which leaves 15 bits for the count: two rows in the
    // second currency give 0x8002.
    put16(f, 10, static_cast<uint16_t>((count & 0x7fff) | (w.secondCurrency ? 0x8000 : 0)));
    // Bit 0 is the formula flag and the factor sits above it, so factors up to 0x7fff fit; that
    // one with the flag set gives 0xffff.
    put16(f, 12, static_cast<uint16_t>((w.formulaPrice ? 1 : 0) | (w.priceFactor << 1)));
    put16(f, 14, w.sellValue);
    put16(f, 16, 0x5a5a);
    put16(f, 20, w.currencyTemplate);
    put16(f, 22, static_cast<uint16_t>((w.viewOnly ? 1 : 0) | (w.requestFlag ? 2 : 0)));
    // Bytes 24 to 55 take the values 0 to 31, filling the head right up to the first row at 56.
    for (int i = 0; i < 32; ++i) f[24 + i] = static_cast<uint8_t>(i);
    for (size_t i = 0; i < w.rows.size(); ++i) putItem(f, 56 + 27 * i, w.rows[i]);
    return f;
}

// The list starts at 10, not straight after the count; bytes 8 and 9 stay zero.
Frame makeNpcShopTemplates(const std::vector<uint16_t>& templates, int announced) {
    Frame f = makeFrame(0x1282, static_cast<uint16_t>(10 + 2 * templates.size()));
    put16(f, 6, static_cast<uint16_t>(announced >= 0 ? announced : static_cast<int>(templates.size())));
    for (size_t i = 0; i < templates.size(); ++i) put16(f, 10 + 2 * i, templates[i]);
    return f;
}

Frame makeNpcDelivery(uint32_t unitPrice, uint8_t flags, uint16_t currency, uint32_t balance,
                      const std::vector<ShopItemBytes>& items, int announced) {
    // Sized by the items present, whatever is announced: two items give 80 bytes, with blocks at
    // 26 and 53.
    Frame f = makeFrame(0x1160, static_cast<uint16_t>(26 + 27 * items.size()));
    put32(f, 8, unitPrice);
    f[12] = flags;
    put16(f, 16, currency);
    put32(f, 20, balance);
    put16(f, 24, static_cast<uint16_t>(announced >= 0 ? announced : static_cast<int>(items.size())));
    for (size_t i = 0; i < items.size(); ++i) putItem(f, 26 + 27 * i, items[i]);
    return f;
}

Frame makeNpcBuyResult(uint32_t gold, uint16_t code) {
    Frame f = makeFrame(0x1161, 14);
    put32(f, 8, gold);
    put16(f, 12, code);
    return f;
}

Frame makeNpcSale(uint16_t bagSlot, uint16_t count, uint32_t price, uint32_t gold) {
    Frame f = makeFrame(0x1162, 20);
    put16(f, 6, bagSlot);
    put16(f, 8, count);
    put32(f, 12, price);
    put32(f, 16, gold);
    return f;
}

Frame makeNpcShopResult(uint16_t code) {
    Frame f = makeFrame(0x1163, 8);
    put16(f, 6, code);
    return f;
}

Frame makeQuestWords(const std::array<uint32_t, 6>& words) {
    Frame f = makeFrame(0x11a0, 32);
    for (size_t i = 0; i < words.size(); ++i) put32(f, 8 + 4 * i, words[i]);
    return f;
}

Frame makeFlyingEffects(uint16_t mode, const std::vector<FlyingEffectWriter>& entries, int announced) {
    Frame f = makeFrame(0x11b8, static_cast<uint16_t>(16 + 16 * entries.size()));
    put16(f, 6, static_cast<uint16_t>(announced >= 0 ? announced : static_cast<int>(entries.size())));
    put16(f, 8, mode);
    for (size_t i = 0; i < entries.size(); ++i) {
        put16(f, 16 + 16 * i, entries[i].actor);
        // Coordinates are signed and stored in two's complement, so -5 becomes 0xfffffffb. Bytes 2
        // to 7 of the entry stay zero.
        put32(f, 16 + 16 * i + 8, static_cast<uint32_t>(entries[i].x));
        put32(f, 16 + 16 * i + 12, static_cast<uint32_t>(entries[i].y));
    }
    return f;
}

Frame makeQuestSlot(uint16_t slotWord, uint32_t word, uint16_t value) {
    Frame f = makeFrame(0x11bd, 14);
    put16(f, 6, slotWord);
    put32(f, 8, word);
    put16(f, 12, value);
    return f;
}

Frame makePersonalShopOwnerOpen(uint16_t shopId, uint16_t x, uint16_t y) {
    Frame f = makeFrame(0x1204, 12);
    put16(f, 6, shopId);
    put16(f, 8, x);
    put16(f, 10, y);
    return f;
}

Frame makePersonalShopPurchase(uint16_t entry, const ShopItemBytes& item, uint32_t price, uint8_t currency,
                               const std::string& seller) {
    Frame f = makeFrame(0x1208, 45 + 20);
    put16(f, 8, entry);
    putItem(f, 10, item);
    put32(f, 40, price);
    f[44] = currency;
    // Copies at most 19 of the field's 20 bytes, so the zeroed last byte still ends the name.
    std::memcpy(f.data() + 45, seller.data(), seller.size() < 19 ? seller.size() : 19);
    return f;
}

Frame makePersonalShopSale(const std::string& buyer, uint16_t entry, uint32_t price, uint8_t currency) {
    Frame f = makeFrame(0x1209, 34);
    // At most 17 bytes are copied, which leaves offset 23 zero as the terminator before the entry
    // word at 24.
    std::memcpy(f.data() + 6, buyer.data(), buyer.size() < 17 ? buyer.size() : 17);
    put16(f, 24, entry);
    put32(f, 28, price);
    f[32] = currency;
    return f;
}

std::vector<Frame> sampleNpcShopMessages() {
    std::vector<Frame> out;
    out.push_back(makeNpcDialog(5, 7, 9, 1, "Welcome to the quay.", {"Buy", "Sell", "Leave"}));
    // One choice is written but 40 are announced, and both texts are long: the frame is 16 + 2101
    // + 301 = 2418 bytes.
    out.push_back(makeNpcDialog(2047, 0xffff, 0xffff, 2, std::string(2100, 'x'), {std::string(300, 'c')}, 40));
    out.push_back(makeNpcNotice(1));
    out.push_back(makeNpcDialogClose());
    NpcShopWriter shop;
    shop.valueA = 3;
    shop.valueB = 4;
    shop.rows = {shopItem(1, 1, 100), shopItem(2, 5, 0xffffffff)};
    out.push_back(makeNpcShop(shop));
    // Reuses the two rows above with both packed words at their limit: announcing 0x7fff rows with
    // the currency flag gives 0xffff, and so does the factor with the formula flag.
    shop.secondCurrency = true;
    shop.formulaPrice = true;
    shop.priceFactor = 0x7fff;
    shop.currencyTemplate = 4237;
    shop.announced = 0x7fff;
    out.push_back(makeNpcShop(shop));
    out.push_back(makeNpcShopTemplates({1, 2, 3}));
    out.push_back(makeNpcShopTemplates(std::vector<uint16_t>(40, 7), 0xffff));
    out.push_back(makeNpcDelivery(250, 3, 0xffff, 1000000, {shopItem(1, 3), shopItem(1, 3)}));
    // Announces 9000 items in a frame of 53 bytes that holds one.
    out.push_back(makeNpcDelivery(0xffffffff, 0, 4237, 0, {shopItem(2, 1)}, 9000));
    for (uint16_t code : {0, 4, 5, 6, 7, 9, 10}) out.push_back(makeNpcBuyResult(5000, code));
    out.push_back(makeNpcSale(3, 5, 1000, 0xffffffff));
    out.push_back(makeNpcSale(0xffff, 0xffff, 0, 0));
    for (uint16_t code : {0, 3, 5, 6, 7, 9}) out.push_back(makeNpcShopResult(code));
    // The first word packs 1, 3 from bit 3 and 1 from bit 7, which is 153.
    out.push_back(makeQuestWords({1 | 3 << 3 | 1 << 7, 0, 0xffffffff, 0, 0, 0}));
    out.push_back(makeFlyingEffects(2, {{1, 100, 200}, {0xffff, -5, -7}}));
    out.push_back(makeFlyingEffects(2, {{1, 100, 200}}, 0xffff));
    out.push_back(makeQuestSlot(0, 1 | 1 << 3 | 2 << 7, 30));
    out.push_back(makeQuestSlot(0xfff7, 0, 0));
    out.push_back(makePersonalShopOwnerOpen(0x3ff, 992, 560));
    out.push_back(makePersonalShopPurchase(11, shopItem(1, 1), 1000000000, 0, "Tessel"));
    // The 30-byte buyer name is longer than its field and arrives as 17 bytes.
    out.push_back(makePersonalShopSale(std::string(30, 'b'), 0xffff, 250, 1));
    // Cuts inside the 56-byte head, before any row, while the count still announces 0x7fff rows.
    out.push_back(cutFrame(makeNpcShop(shop), 40));
    // Keeps 30 of 53 bytes, so the frame ends four bytes into the item that starts at 26.
    out.push_back(cutFrame(makeNpcDelivery(1, 1, 1, 1, {shopItem(1, 1)}), 30));
    return out;
}

}  // namespace testkit
