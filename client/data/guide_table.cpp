#include "client/data/guide_table.h"

#include <strings.h>

#include <cstring>
#include <vector>

#include "client/data/language_table.h"
#include "engine/core/byte_order.h"
#include "engine/core/file.h"

GuideTable s_guideTable;

namespace {

constexpr uint32_t kGuideMagic = 0xABC123EF;
constexpr uint32_t kGuideVersions[] = {200331, 200332};
constexpr uint32_t kGuideHeaderLength = 28;
constexpr size_t kGuideFileMin = 64;
constexpr int kList1Capacity = 20, kList2Capacity = 16, kList3Capacity = 24, kList4Capacity = 20;
constexpr int kQuestValueCapacity = 24;
constexpr uint32_t kCategoryMapNames = 10, kCategoryPoolA = 39, kCategoryPoolC = 41;
constexpr int64_t kMapNameIndexBias = 100000;

bool readWhole(const char* path, std::vector<uint8_t>& out) {
    cFILE file;
    if (!path || !file.Open(path, "rb")) return false;
    out.resize(file.size());
    return out.empty() || file.Read(out.data(), out.size(), 1);
}

// Bounded reads inside one file entry: a field beyond the entry's stored size reads 0.
struct Entry {
    const uint8_t* at;
    uint32_t size;
    uint16_t u16(uint32_t offset) const { return offset + 2 <= size ? readU16LE(at + offset) : 0; }
    void text(uint32_t offset, char* out, size_t outSize) const {
        size_t n = 0;
        while (offset + n < size && n + 1 < outSize && at[offset + n]) {
            out[n] = static_cast<char>(at[offset + n]);
            ++n;
        }
        out[n] = '\0';
    }
};

struct Reader {
    const std::vector<uint8_t>& file;
    uint64_t at;
    bool take(uint64_t bytes) {
        if (at + bytes > file.size()) return false;
        at += bytes;
        return true;
    }
    bool u32(uint32_t& v) {
        if (at + 4 > file.size()) return false;
        v = readU32LE(file.data() + at);
        at += 4;
        return true;
    }
    Entry entry(uint32_t size) const { return {file.data() + at, size}; }
};

void copyName(char* field, const char* text, size_t length) {
    const size_t n = length < kGuideNameSize - 1 ? length : kGuideNameSize - 1;
    std::memcpy(field, text, n);
    field[n] = '\0';
}

struct GuideVisit {
    GuideTable* table;
};

void visitGuideEntry(uint32_t category, int64_t index, const char* text, size_t length, const char* key,
                     size_t keyLength, void* user) {
    GuideTable& t = *static_cast<GuideVisit*>(user)->table;
    if (key) {
        index = -1;
        int64_t value = 0;
        size_t digits = 0;
        while (digits < keyLength && digits < 8 && key[digits] >= '0' && key[digits] <= '9')
            value = value * 10 + (key[digits++] - '0');
        if (digits) index = value;
    }
    if (category == kCategoryMapNames) {
        if (index >= kMapNameIndexBias) index -= kMapNameIndexBias;
        if (index < 0 || index >= kGuideMapCount) return;
        copyName(t.m_languageNames[index], text, length);
        t.m_languageNameSet[index] = 1;
        return;
    }
    if (category < kCategoryPoolA || category > kCategoryPoolC) return;
    if (index < 0 || index >= kGuideRecordCapacity) return;
    GuideTable::Pool& pool = t.m_pools[category - kCategoryPoolA];
    if (pool.count[index] == 0) pool.first[index] = pool.nextFree;
    const int slot = pool.first[index] + pool.count[index];
    if (slot >= kGuidePoolSize) return;
    copyName(pool.texts[slot], text, length);
    ++pool.count[index];
    if (pool.nextFree < slot + 1) pool.nextFree = slot + 1;
}

const char* poolText(const GuideTable& t, int which, int record, int n) {
    if (record < 0 || record >= t.m_recordCount) return nullptr;
    const GuideTable::Pool& pool = t.m_pools[which];
    if (n < 0 || n >= pool.count[record]) return nullptr;
    const int slot = pool.first[record] + n;
    return slot < kGuidePoolSize ? pool.texts[slot] : nullptr;
}

}  // namespace

void GuideTable::clear() {
    m_loaded = 0;
    m_version = 0;
    m_recordCount = 0;
    m_truncated = 0;
    std::memset(m_records, 0, sizeof m_records);
    std::memset(m_fieldNameSet, 0, sizeof m_fieldNameSet);
    std::memset(m_languageNameSet, 0, sizeof m_languageNameSet);
    for (Pool& p : m_pools) {
        std::memset(p.first, 0, sizeof p.first);
        std::memset(p.count, 0, sizeof p.count);
        p.nextFree = 0;
    }
}

int GuideTable::load(const char* path) {
    clear();
    std::vector<uint8_t> f;
    if (!readWhole(path, f) || f.size() < kGuideFileMin) return 0;
    const uint32_t version = readU32LE(f.data() + 4);
    if (readU32LE(f.data()) != kGuideMagic || (version != kGuideVersions[0] && version != kGuideVersions[1]) ||
        readU32LE(f.data() + 8) != kGuideHeaderLength)
        return 0;
    const uint32_t size1 = readU16LE(f.data() + 20), size2 = readU16LE(f.data() + 22);
    const uint32_t size3 = readU16LE(f.data() + 24), size4 = readU16LE(f.data() + 26);
    if (size1 != 16 && size1 != 12) return 0;
    m_version = static_cast<uint16_t>(version);
    const uint64_t countAt = 29 + 2 * uint64_t{f[28]};
    if (countAt >= f.size()) return 0;
    const int records = f[countAt];
    Reader r{f, countAt + 1};

    for (int k = 0; k < records && m_recordCount < kGuideRecordCapacity; ++k) {
        GuideRecord& rec = m_records[m_recordCount];
        rec = GuideRecord{};
        if (r.at + 2 > f.size()) break;
        rec.id = readU16LE(f.data() + r.at);
        r.at += 2;
        uint32_t count;
        // List 1.
        if (!r.u32(count) || r.at + uint64_t{count} * size1 > f.size()) break;
        for (uint32_t i = 0; i < count; ++i, r.at += size1)
            if (i < kList1Capacity) {
                const Entry e = r.entry(size1);
                rec.list1[i] = {e.u16(0), e.u16(4), e.u16(6), e.u16(8)};
            }
        rec.count1 = count < kList1Capacity ? count : kList1Capacity;
        if (count > kList1Capacity) ++m_truncated;
        // List 2.
        if (!r.u32(count) || r.at + uint64_t{count} * size2 > f.size()) break;
        for (uint32_t i = 0; i < count; ++i, r.at += size2)
            if (i < kList2Capacity) {
                const Entry e = r.entry(size2);
                rec.list2[i] = {e.u16(0), e.u16(4), e.u16(6), e.u16(8), e.u16(16)};
            }
        rec.count2 = count < kList2Capacity ? count : kList2Capacity;
        if (count > kList2Capacity) ++m_truncated;
        // List 3: a header, a value count and the values.
        if (!r.u32(count)) break;
        bool fits = true;
        for (uint32_t i = 0; i < count && fits; ++i) {
            const Entry header = r.entry(size3);
            uint32_t values;
            if (!r.take(size3) || !r.u32(values) || r.at + 2 * uint64_t{values} > f.size()) {
                fits = false;
                break;
            }
            if (i < kList3Capacity) {
                GuideQuestEntry& q = rec.list3[i];
                q = {header.u16(0), header.u16(4), header.u16(6), header.u16(8), 0, {}};
                q.valueCount = static_cast<uint16_t>(values < kQuestValueCapacity ? values : kQuestValueCapacity);
                for (int v = 0; v < q.valueCount; ++v) q.maps[v] = readU16LE(f.data() + r.at + 2 * v);
                if (values > kQuestValueCapacity) ++m_truncated;
            } else {
                ++m_truncated;
            }
            r.at += 2 * uint64_t{values};
        }
        if (!fits) break;
        rec.count3 = count < kList3Capacity ? count : kList3Capacity;
        // List 4.
        if (!r.u32(count) || r.at + uint64_t{count} * size4 > f.size()) break;
        for (uint32_t i = 0; i < count; ++i, r.at += size4)
            if (i < kList4Capacity) {
                const Entry e = r.entry(size4);
                GuideNamedEntry& n = rec.list4[i];
                n.first = e.u16(0);
                n.level = e.u16(6);
                n.map = e.u16(8);
                e.text(16, n.name, sizeof n.name);
                e.text(80, n.text, sizeof n.text);
            }
        rec.count4 = count < kList4Capacity ? count : kList4Capacity;
        if (count > kList4Capacity) ++m_truncated;
        ++m_recordCount;
    }
    m_loaded = 1;
    return 1;
}

int GuideTable::loadFieldInfo(const char* path) {
    std::memset(m_fieldNameSet, 0, sizeof m_fieldNameSet);
    std::vector<uint8_t> f;
    if (!readWhole(path, f) || f.size() < kGuideFileMin || readU32LE(f.data()) != kGuideMagic) return 0;
    for (size_t at = 8; at < f.size();) {
        if (f[at] != '[') {
            ++at;
            continue;
        }
        const uint32_t length = readU32LE(f.data() + at - 4);
        const uint32_t extra = readU32LE(f.data() + at - 8);
        const bool shaped = length >= 4 && length <= 64 && at + length <= f.size() && f[at + length - 1] == 0 &&
                            extra <= 8 && at >= 332 + size_t{extra};
        // A map-file name: its text ends in ".rmd" just before its zero byte.
        const char* name = reinterpret_cast<const char*>(f.data() + at);
        if (!shaped || length < 5 || strncasecmp(name + length - 5, ".rmd", 4) != 0) {
            ++at;
            continue;
        }
        const uint16_t map = readU16LE(f.data() + at - extra - 196);
        if (map < kGuideMapCount) {
            copyName(m_fieldNames[map], name, length - 1);
            m_fieldNameSet[map] = 1;
        }
        at += length;
    }
    return 1;
}

void GuideTable::applyLanguage(const LanguageTable& language) {
    std::memset(m_languageNameSet, 0, sizeof m_languageNameSet);
    for (Pool& p : m_pools) {
        std::memset(p.first, 0, sizeof p.first);
        std::memset(p.count, 0, sizeof p.count);
        p.nextFree = 0;
    }
    GuideVisit visit{this};
    language.forEachEntry(visitGuideEntry, &visit);
}

const char* GuideTable::getMapName(int map) const {
    if (map < 0 || map >= kGuideMapCount) return nullptr;
    if (m_languageNameSet[map]) return m_languageNames[map];
    return m_fieldNameSet[map] ? m_fieldNames[map] : nullptr;
}

const char* GuideTable::getFieldMapName(int map) const {
    return map >= 0 && map < kGuideMapCount && m_fieldNameSet[map] ? m_fieldNames[map] : nullptr;
}

const char* GuideTable::getTab2Text(int record, int n) const { return poolText(*this, 0, record, n); }
const char* GuideTable::getPoolBText(int record, int n) const { return poolText(*this, 1, record, n); }
const char* GuideTable::getTab3Text(int record, int n) const { return poolText(*this, 2, record, n); }

const GuideRecord* GuideTable::findByLevel(int level) const {
    const GuideRecord* found = nullptr;
    for (int i = 0; i < m_recordCount; ++i)
        if (m_records[i].id <= level) found = &m_records[i];
    return found;
}

const char* getGuideMapTag(int kind) {
    switch (kind & 7) {
        case 0: return "(\x82\xa8\x8a\xa9\x82\xdf)"; /* (お勧め) */
        case 1: return "(\x88\xd9\x8a" "E)";       /* (異界) */
        case 3: return "(P.K)";
        default: return "";
    }
}

void resetGuideTable() { s_guideTable.clear(); }
