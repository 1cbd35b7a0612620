/*
 * Builds server messages as raw frames. Short ones pass their opcode, words and trailing bytes to
 * makeWordsFrame; the larger ones take a frame of a given size and write fields at fixed offsets,
 * the payload starting at byte 6. Field objects share one packed 10-byte record, which the single,
 * list and shop-info messages carry, while the places message has a shorter entry of its own.
 * sampleShopMessages runs writers with values near their limits.
 */
#include "testkit/shop_message_writers.h"

#include <algorithm>
#include <cstring>

#include "engine/core/byte_order.h"
#include "testkit/word_frames.h"

namespace testkit {
namespace {

void putRecord(uint8_t* p, const FieldObjectWriter& o) {
    // Index takes bits 0-9 and kind bits 10-15: index 5 with kind 1 packs to 0x0405. Larger values
    // are masked so they cannot spill into the neighbouring field.
    writeU16LE(p, static_cast<uint16_t>((o.index & 0x3ff) | (o.kind & 0x3f) << 10));
    writeU16LE(p + 2, o.value);
    // Actor 2047 with flags 4 gives 0x7ff4; no actor with flags 12 gives 0x800c.
    const uint16_t actor = o.actor < 0 ? 0x8000 : static_cast<uint16_t>((o.actor & 0x7ff) << 4);
    writeU16LE(p + 4, static_cast<uint16_t>((o.flags & 0xf) | actor));
    writeU16LE(p + 6, o.x);
    writeU16LE(p + 8, o.y);
}

}  // namespace

Frame makeStorage2Open(uint16_t value, uint16_t count, const std::vector<uint8_t>& entries) {
    return makeWordsFrame(0x11de, {value, count}, entries);
}

Frame makeStorage2Result(uint16_t code) { return makeWordsFrame(0x11df, {code}); }

Frame makeStorage2Take(uint16_t entry, uint16_t bagSlot, const ItemBytes& item) {
    return makeWordsFrame(0x11e0, {entry, bagSlot}, {item.begin(), item.end()});
}

Frame makeStorage2BagItem(uint16_t bagSlot, const ItemBytes& item) {
    return makeWordsFrame(0x11e1, {bagSlot}, {item.begin(), item.end()});
}

Frame makeStorage2Entry(uint16_t code, uint16_t entry) { return makeWordsFrame(0x11e8, {code, entry}); }

Frame makeCarrotShopPart(const CarrotPartWriter& p) {
    Frame f = makeFrame(0x1263, 642);
    uint8_t* d = f.data();
    writeU16LE(d + 6, p.lastPart);
    writeU16LE(d + 8, p.listIndex);
    writeU16LE(d + 10, p.mode);
    writeU16LE(d + 12, p.version);
    writeU32LE(d + 16, static_cast<uint32_t>(p.openValue));
    writeU32LE(d + 20, p.listWord);
    writeU16LE(d + 24, p.listShort);
    writeU16LE(d + 26, p.entryCount);
    // The list begins at offset 26 with its count, so these bytes start at 28, and the 614-byte
    // limit ends the copy exactly at 642. Bytes 14 and 15 are not written here.
    std::copy_n(p.listBytes.begin(), std::min<size_t>(p.listBytes.size(), 614), f.begin() + 28);
    return f;
}

std::vector<uint8_t> fieldObjectRecord(const FieldObjectWriter& o) {
    std::vector<uint8_t> r(10);
    putRecord(r.data(), o);
    return r;
}

Frame makeFieldObject(const FieldObjectWriter& o) { return makeWordsFrame(0x120a, {}, fieldObjectRecord(o)); }

Frame makeFieldObjectPlaces(const std::vector<FieldObjectWriter>& places, bool reset, int announced) {
    Frame f = makeFrame(0x120c, static_cast<uint16_t>(8 + 6 * places.size()));
    // An announced count changes just this word, not the number of entries, so a test can make the
    // two disagree. Two places with reset give 0x8002 in a frame of 20 bytes.
    const uint16_t count = static_cast<uint16_t>(announced >= 0 ? announced : static_cast<int>(places.size()));
    writeU16LE(f.data() + 6, static_cast<uint16_t>((count & 0x7fff) | (reset ? 0x8000 : 0)));
    for (size_t k = 0; k < places.size(); ++k) {
        uint8_t* e = f.data() + 8 + 6 * k;
        writeU16LE(e, places[k].index);
        writeU16LE(e + 2, places[k].x);
        writeU16LE(e + 4, places[k].y);
    }
    return f;
}

Frame makeFieldObjectList(const std::vector<FieldObjectWriter>& objects, int announced) {
    Frame f = makeFrame(0x1214, 8);
    const uint16_t count = static_cast<uint16_t>(announced >= 0 ? announced : static_cast<int>(objects.size()));
    writeU16LE(f.data() + 6, count);
    for (const FieldObjectWriter& o : objects) {
        const size_t at = f.size();
        // Room for the 10-byte record, the title and one zero byte from the resize as its NUL. The
        // address is taken afresh afterwards because the buffer may have moved.
        f.resize(at + 11 + o.title.size());
        putRecord(f.data() + at, o);
        std::memcpy(f.data() + at + 10, o.title.data(), o.title.size());
    }
    // The frame was made with size 8, so its size word must be rewritten once the objects are in;
    // titles of 61 and 4 characters make it 8 + 72 + 15 = 95.
    writeU16LE(f.data(), static_cast<uint16_t>(f.size()));
    return f;
}

Frame makePersonalShopInfo(const FieldObjectWriter& o) {
    // One buffer for the record, the title and its end (see costumeFile).
    const std::vector<uint8_t> record = fieldObjectRecord(o);
    std::vector<uint8_t> tail(record.size() + o.title.size() + 1, 0);
    std::copy(record.begin(), record.end(), tail.begin());
    std::copy(o.title.begin(), o.title.end(), tail.begin() + static_cast<std::ptrdiff_t>(record.size()));
    return makeWordsFrame(0x1207, {}, tail);
}

Frame makeFieldObjectRemoved(uint16_t index) { return makeWordsFrame(0x120b, {index}); }

Frame makePersonalShopRow(uint16_t value, uint16_t row, uint32_t amount, uint8_t byteValue) {
    Frame f = makeFrame(0x1205, 17);
    writeU16LE(f.data() + 6, value);
    writeU16LE(f.data() + 8, row);
    // Bytes 10 and 11 lie between row and amount and stay as makeFrame left them.
    writeU32LE(f.data() + 12, amount);
    f[16] = byteValue;
    return f;
}

Frame makePersonalShopWord(uint16_t opcode, uint16_t value) { return makeWordsFrame(opcode, {value}); }

Frame makePersonalShopSwap(uint16_t first, uint16_t second) { return makeWordsFrame(0x120f, {first, second}); }

Frame makePersonalShopContents(const PersonalShopContentsWriter& c) {
    Frame f = makeFrame(0x120d, 8 + 528);
    uint8_t* r = f.data() + 8;
    const size_t offers = std::min<size_t>(c.offers.size(), 12);
    // Bits 4-7 hold the offer count. A lookWord with any of them set is kept, so a test can
    // announce a different count; otherwise 3 offers and lookWord 2 give 0x32.
    const uint16_t look = (c.lookWord & 0xf0) ? c.lookWord : static_cast<uint16_t>(c.lookWord | offers << 4);
    writeU16LE(r, c.shopId);
    writeU16LE(r + 2, c.colour);
    writeU16LE(r + 4, look);
    // The title field is 62 bytes and the owner field 20; each copy stops at least one byte short
    // of its field's end.
    std::memcpy(r + 6, c.title.data(), std::min<size_t>(c.title.size(), 61));
    std::memcpy(r + 68, c.owner.data(), std::min<size_t>(c.owner.size(), 19));
    for (size_t k = 0; k < 12; ++k) {
        uint8_t* e = r + 88 + 36 * k;
        if (k >= offers) {
            writeU16LE(e + 4, 0xffff);  // an empty row
            continue;
        }
        const PersonalShopOfferWriter& o = c.offers[k];
        std::copy(o.item.begin(), o.item.end(), e);
        writeU32LE(e + 28, o.price);
        writeU16LE(e + 32, o.row);
        e[34] = o.currency;
    }
    return f;
}

std::vector<Frame> sampleShopMessages() {
    ItemBytes item{};
    item.fill(0xab);
    std::vector<uint8_t> entries(40, 0x11);
    const FieldObjectWriter shop{1023, 63, 0xffff, 4, 2047, 0xffff, 0, std::string(61, 'A')};
    const FieldObjectWriter free{5, 1, 7, 12, -1, 100, 200, "<b>x"};
    // The object list announces 3 objects but carries 2, so a reader meets a count that overruns
    // the data.
    return {
        makeStorage2Open(7, 48, entries),
        makeStorage2Result(18),
        makeStorage2Take(47, 41, item),
        makeStorage2BagItem(0xffff, item),
        makeStorage2Entry(0, 47),
        makeCarrotShopPart({0, 19, 1, 3, -1, 0xdeadbeef, 0x1234, 99, std::vector<uint8_t>(614, 0x5a)}),
        makeCarrotShopPart({1, 25, 2, 9, 4, 0, 0, 0, {}}),
        makeFieldObject(shop),
        makeFieldObjectPlaces({shop, free}, true),
        makeFieldObjectList({shop, free}, 3),
        makePersonalShopInfo(free),
        makeFieldObjectRemoved(1023),
        makePersonalShopRow(1, 2, 3, 4),
        makePersonalShopWord(0x1206, 9),
        makePersonalShopWord(0x120e, 5),
        makePersonalShopSwap(0, 0xffff),
        makeFrame(0x1204, 40),
    };
}

}  // namespace testkit
