#include "testkit/shop_message_writers.h"

#include <algorithm>
#include <cstring>

#include "engine/core/byte_order.h"

namespace testkit {
namespace {

Frame wordsFrame(uint16_t opcode, std::initializer_list<uint16_t> words) {
    const Frame body = wordsLE(words);
    Frame f = makeFrame(opcode, static_cast<uint16_t>(6 + body.size()));
    std::copy(body.begin(), body.end(), f.begin() + 6);
    return f;
}

void putRecord(uint8_t* p, const FieldObjectWriter& o) {
    writeU16LE(p, static_cast<uint16_t>((o.index & 0x3ff) | (o.kind & 0x3f) << 10));
    writeU16LE(p + 2, o.value);
    const uint16_t actor = o.actor < 0 ? 0x8000 : static_cast<uint16_t>((o.actor & 0x7ff) << 4);
    writeU16LE(p + 4, static_cast<uint16_t>((o.flags & 0xf) | actor));
    writeU16LE(p + 6, o.x);
    writeU16LE(p + 8, o.y);
}

}  // namespace

Frame makeStorage2Open(uint16_t value, uint16_t count, const std::vector<uint8_t>& entries) {
    Frame f = makeFrame(0x11de, static_cast<uint16_t>(10 + entries.size()));
    writeU16LE(f.data() + 6, value);
    writeU16LE(f.data() + 8, count);
    std::copy(entries.begin(), entries.end(), f.begin() + 10);
    return f;
}

Frame makeStorage2Result(uint16_t code) { return wordsFrame(0x11df, {code}); }

Frame makeStorage2Take(uint16_t entry, uint16_t bagSlot, const ItemBytes& item) {
    Frame f = makeFrame(0x11e0, 37);
    writeU16LE(f.data() + 6, entry);
    writeU16LE(f.data() + 8, bagSlot);
    std::copy(item.begin(), item.end(), f.begin() + 10);
    return f;
}

Frame makeStorage2BagItem(uint16_t bagSlot, const ItemBytes& item) {
    Frame f = makeFrame(0x11e1, 35);
    writeU16LE(f.data() + 6, bagSlot);
    std::copy(item.begin(), item.end(), f.begin() + 8);
    return f;
}

Frame makeStorage2Entry(uint16_t code, uint16_t entry) { return wordsFrame(0x11e8, {code, entry}); }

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
    std::copy_n(p.listBytes.begin(), std::min<size_t>(p.listBytes.size(), 614), f.begin() + 28);
    return f;
}

std::vector<uint8_t> fieldObjectRecord(const FieldObjectWriter& o) {
    std::vector<uint8_t> r(10);
    putRecord(r.data(), o);
    return r;
}

Frame makeFieldObject(const FieldObjectWriter& o) {
    Frame f = makeFrame(0x120a, 16);
    putRecord(f.data() + 6, o);
    return f;
}

Frame makeFieldObjectPlaces(const std::vector<FieldObjectWriter>& places, bool reset, int announced) {
    Frame f = makeFrame(0x120c, static_cast<uint16_t>(8 + 6 * places.size()));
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
        f.resize(at + 11 + o.title.size());
        putRecord(f.data() + at, o);
        std::memcpy(f.data() + at + 10, o.title.data(), o.title.size());
    }
    writeU16LE(f.data(), static_cast<uint16_t>(f.size()));
    return f;
}

Frame makePersonalShopInfo(const FieldObjectWriter& o) {
    Frame f = makeFrame(0x1207, static_cast<uint16_t>(17 + o.title.size()));
    putRecord(f.data() + 6, o);
    std::memcpy(f.data() + 16, o.title.data(), o.title.size());
    return f;
}

Frame makeFieldObjectRemoved(uint16_t index) { return wordsFrame(0x120b, {index}); }

Frame makePersonalShopRow(uint16_t value, uint16_t row, uint32_t amount, uint8_t byteValue) {
    Frame f = makeFrame(0x1205, 17);
    writeU16LE(f.data() + 6, value);
    writeU16LE(f.data() + 8, row);
    writeU32LE(f.data() + 12, amount);
    f[16] = byteValue;
    return f;
}

Frame makePersonalShopWord(uint16_t opcode, uint16_t value) { return wordsFrame(opcode, {value}); }

Frame makePersonalShopSwap(uint16_t first, uint16_t second) { return wordsFrame(0x120f, {first, second}); }

std::vector<Frame> sampleShopMessages() {
    ItemBytes item{};
    item.fill(0xab);
    std::vector<uint8_t> entries(40, 0x11);
    const FieldObjectWriter shop{1023, 63, 0xffff, 4, 2047, 0xffff, 0, std::string(61, 'A')};
    const FieldObjectWriter free{5, 1, 7, 12, -1, 100, 200, "<b>x"};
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
