#pragma once
// A writer of guide files (the demo data set, the tests and the fuzz seeds): records of the
// four lists in the file's own entry sizes, and "fieldInfo.dat".
#include <cstdint>
#include <string>
#include <vector>

namespace guidefile {

using Bytes = std::vector<uint8_t>;

struct QuestEntry {
    uint16_t low, high;
    std::vector<uint16_t> maps;
};
struct NamedEntry {
    uint16_t level, map;
    std::string name;
};
struct Record {
    uint16_t id;
    int list1 = 0, list2 = 0;  // entries of map 100 + i, levels i .. i + 9
    std::vector<QuestEntry> list3;
    std::vector<NamedEntry> list4;
};

inline void u16(Bytes& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
inline void u32(Bytes& b, uint32_t v) {
    u16(b, v & 0xFFFF);
    u16(b, v >> 16);
}

// Entry sizes: list 1 16, list 2 18, list-3 header 10, list 4 176.
inline Bytes guideFile(const std::vector<Record>& records, uint32_t version = 200332) {
    Bytes b;
    u32(b, 0xABC123EF);
    u32(b, version);
    u32(b, 28);
    b.resize(20, 0);
    u16(b, 16);
    u16(b, 18);
    u16(b, 10);
    u16(b, 176);
    b.push_back(1);  // n, then 2n bytes
    u16(b, 0);
    b.push_back(static_cast<uint8_t>(records.size()));
    for (const Record& r : records) {
        u16(b, r.id);
        u32(b, r.list1);
        for (int i = 0; i < r.list1; ++i) {
            Bytes e(16, 0);
            e[0] = static_cast<uint8_t>(i & 7);
            e[4] = static_cast<uint8_t>(i);
            e[6] = static_cast<uint8_t>(i + 9);
            e[8] = static_cast<uint8_t>(100 + i);
            b.insert(b.end(), e.begin(), e.end());
        }
        u32(b, r.list2);
        for (int i = 0; i < r.list2; ++i) {
            Bytes e(18, 0);
            e[8] = static_cast<uint8_t>(100 + i);
            e[16] = 7;
            b.insert(b.end(), e.begin(), e.end());
        }
        u32(b, static_cast<uint32_t>(r.list3.size()));
        for (const QuestEntry& q : r.list3) {
            Bytes h(10, 0);
            h[4] = static_cast<uint8_t>(q.low);
            h[6] = static_cast<uint8_t>(q.high);
            b.insert(b.end(), h.begin(), h.end());
            u32(b, static_cast<uint32_t>(q.maps.size()));
            for (uint16_t m : q.maps) u16(b, m);
        }
        u32(b, static_cast<uint32_t>(r.list4.size()));
        for (const NamedEntry& n : r.list4) {
            Bytes e(176, 0);
            e[6] = static_cast<uint8_t>(n.level);
            e[8] = static_cast<uint8_t>(n.map);
            e[9] = static_cast<uint8_t>(n.map >> 8);
            for (size_t i = 0; i < n.name.size() && i < 63; ++i) e[16 + i] = static_cast<uint8_t>(n.name[i]);
            b.insert(b.end(), e.begin(), e.end());
        }
    }
    if (b.size() < 64) b.resize(64, 0);
    return b;
}

// "fieldInfo.dat" with one map-file name per (map, name): the map number 196 + extra bytes
// before the name's "[", its length and the extra count just before it.
inline Bytes fieldInfoFile(const std::vector<std::pair<uint16_t, std::string>>& maps) {
    // The 400-byte head is made whole and the magic written into it: GCC 12 misreads a
    // vector grown from four bytes to 400 as a copy out of the four.
    Bytes b(400, 0);
    for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(0xABC123EFu >> (8 * i));
    for (const auto& [map, name] : maps) {
        const size_t start = b.size();
        b.resize(start + 200, 0);
        b[start] = static_cast<uint8_t>(map);
        b[start + 1] = static_cast<uint8_t>(map >> 8);
        // Extra count 0: the map word lies 196 bytes before the "[".
        const size_t bracket = start + 196;
        b.resize(bracket - 8, 0);
        u32(b, 0);
        u32(b, static_cast<uint32_t>(name.size() + 1));
        for (char c : name) b.push_back(static_cast<uint8_t>(c));
        b.push_back(0);
    }
    return b;
}

}  // namespace guidefile
