// The rules many subsystems share over a skill record: lookup, level formulas, slot tests,
// status entries, the effect runtime's fields and the defaults of an empty record.
#include <algorithm>
#include <cstring>

#include "client/data/skill_table.h"

namespace {

// Levels come from callers and records from the file: the products are taken wide and
// saturated into the 32-bit result instead of overflowing.
int32_t saturate(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Kind 1 gives base + step * level, kind 2 twice that, and any other kind 0. With base 100, step
// 20 and level 5 that is 200 or 400. The step word directly follows the base word.
int64_t pairValue(const SkillRecord& r, int baseAt, int kind, int level) {
    const int64_t sum = r.i16(baseAt) + int64_t{r.i16(baseAt + 2)} * level;
    if (kind == 1) return sum;
    if (kind == 2) return 2 * sum;
    return 0;
}

constexpr uint32_t kDropBonusPair = 1u << 28;

bool isOneOf(int v, std::initializer_list<int> set) { return std::find(set.begin(), set.end(), v) != set.end(); }

}  // namespace

// Null stands both for an id outside the table and for an empty slot, whose first word is 0xffff.
const SkillRecord* getSkillRecord(int id) {
    if (id < 0 || id >= kSkillCapacity) return nullptr;
    const SkillRecord& r = skillRecords()[id];
    return r.u16(0) == 0xffff ? nullptr : &r;
}

// Reads one word of a field's run; trailArgs word 2 lies at 1144 + 2 * 2 = 1148. A word outside
// the run gives 0, so the neighbouring field is never read by mistake.
uint32_t SkillRecord::field(SkillField f, int word) const {
    const SkillFieldPlace& p = skillFieldPlace(f);
    if (word < 0 || word >= p.words) return 0;
    const int at = p.offset + p.wordSize * word;
    return p.wordSize == 4 ? u32(at) : u16(at);
}

int32_t SkillRecord::signedField(SkillField f, int word) const {
    const SkillFieldPlace& p = skillFieldPlace(f);
    const uint32_t v = field(f, word);
    // A two-byte field is narrowed first so that its sign survives: 0xffff becomes -1, not 65535.
    return p.wordSize == 4 ? static_cast<int32_t>(v) : static_cast<int16_t>(v);
}

// A word outside the run is ignored. Two-byte fields keep only the low half of the value, so
// 0x12345 is stored as 0x2345.
void SkillRecord::setField(SkillField f, uint32_t value, int word) {
    const SkillFieldPlace& p = skillFieldPlace(f);
    if (word < 0 || word >= p.words) return;
    const int at = p.offset + p.wordSize * word;
    if (p.wordSize == 4) writeU32LE(b + at, value);
    else writeU16LE(b + at, static_cast<uint16_t>(value));
}

int32_t SkillRecord::getLevelBonusA(const SkillRecord& r, int kind, int level) {
    return saturate(pairValue(r, 1740, kind, level));
}

int32_t SkillRecord::getLevelBonusB(const SkillRecord& r, int kind, int level) {
    // The division by 100 comes before the saturation, so a wide sum that fits once divided keeps
    // its exact value.
    return saturate(pairValue(r, 1736, kind, level) / 100);
}

int32_t SkillRecord::getLevelBonusC(const SkillRecord& r, int kind, int level) {
    return saturate(pairValue(r, 1732, kind, level) / 100);
}

// Kinds 1 and 2 add the unsigned pair at 1716, times the kind, unless the record drops it. Base
// 10000, step 100, pair 500 and 50, level 10 and kind 2 give 10000 + 10 * (100 + 100) + 1000 =
// 13000.
int32_t SkillRecord::getMainValue(const SkillRecord& r, int kind, int level) {
    int64_t bonusBase = 0, bonusStep = 0;
    if (!(r.aimFlags() & kDropBonusPair) && (kind == 1 || kind == 2)) {
        bonusBase = r.u16(1716) * int64_t{kind};
        bonusStep = r.u16(1718) * int64_t{kind};
    }
    return saturate(r.i16(1298) + level * (r.i16(1300) + bonusStep) + bonusBase);
}

int SkillRecord::hasCastFlag22(const SkillRecord& r) { return (r.castFlags() >> 22) & 1; }

// The first matching entry wins. An unused entry carries the key 0xffff, so asking for that key
// finds the first free one.
const uint8_t* SkillRecord::findStatusEntry(const SkillRecord& r, uint16_t key) {
    for (int k = 0; k < kSkillStatusEntries; ++k)
        if (readU16LE(r.statusEntry(k)) == key) return r.statusEntry(k);
    return nullptr;
}

int SkillRecord::endsActionEarly(const SkillRecord& r) { return r.u16(1226) || r.u16(1228) ? 1 : 0; }

int SkillRecord::canUseAsLeft(const SkillRecord& r) { return isOneOf(r.effectType(), {0, 1, 21, 22, 24}); }

int SkillRecord::canUseAsSub(const SkillRecord& r) {
    return isOneOf(r.effectType(),
                   {0, 1, 2, 3, 4, 5, 10, 12, 17, 20, 21, 22, 23, 24, 26, 27, 28, 29, 31, 37, 94, 102});
}

int SkillRecord::canUseAsRight(const SkillRecord& r) { return r.useKind() == 0; }

int SkillRecord::canUseAsSupport(const SkillRecord& r) { return r.useKind() == 3; }

int SkillRecord::isSpecialUseKind(const SkillRecord& r) {
    return r.useKind() == 1 || r.useKind() == 2 || r.effectType() == 76;
}

// Builds an empty record: all zero first, then the words whose neutral value is not zero. The
// clearing must stay first. The id word becomes 0xffff, which getSkillRecord takes as an empty
// slot, and the same value is returned.
uint16_t SkillRecord::setDefaults(SkillRecord& r) {
    uint8_t* const b = r.b;
    std::memset(b, 0, sizeof r.b);
    for (int at : {0, 8, 200, 1324, 1520, 1568, 1574, 1582, 1588, 1594, 1600, 1606, 1612, 1618, 1624, 1628})
        writeU32LE(b + at, 0xffffffff);
    writeU32LE(b + 4, 0xffff0000);
    writeU32LE(b + 12, 0x0000ffff);
    for (int at : {16, 18, 62, 204, 228, 290, 1566, 1572, 1578, 1640, 1648, 1696}) writeU16LE(b + at, 0xffff);
    for (int at : {20, 192, 194, 1088, 1564}) writeU16LE(b + at, 100);
    std::strcpy(reinterpret_cast<char*>(b + 22), "valid");
    for (int at : {54, 1592, 1604}) writeU16LE(b + at, 1);
    std::memset(b + 92, 0xff, 96);
    // Each write sets two words to 0x7fff, six in all, which getTargetLevelLimit reads as no
    // limit.
    for (int at : {266, 270, 274}) writeU32LE(b + at, 0x7fff7fff);
    // These are hundredths: the 10000 at 308 makes getAttackPercent return 100.
    for (int at : {308, 1078, 1162, 1298, 1304}) writeU16LE(b + at, 10000);
    // Reaches the six words 334, 348, 362, 376, 390 and 404, one in each 14-byte element group.
    for (int at = 334; at <= 404; at += 14) writeU16LE(b + at, 30000);
    for (int k = 0; k < kSkillStatusEntries; ++k) {
        uint8_t* e = b + kSkillStatusOffset + kSkillStatusEntrySize * k;
        writeU16LE(e, 0xffff);
        writeU16LE(e + 52, 10000);
        writeU16LE(e + 54, 0xffff);
        writeU16LE(e + 56, 992);
        writeU16LE(e + 58, 0xffff);
        writeU16LE(e + 60, 1);
    }
    writeU16LE(b + 1052, 10);
    writeU16LE(b + 1224, 1000);
    std::memset(b + 1308, 0xff, 16);
    writeU16LE(b + 1668, 20);
    writeU16LE(b + 1672, 32);
    writeU16LE(b + 1676, 5);
    writeU32LE(b + 1680, 1u << 1);
    writeU32LE(b + 1708, 0x00018000);
    writeU32LE(b + 1712, 0x0001f800);
    std::strcpy(reinterpret_cast<char*>(b + 1772), "no comment");
    return 0xffff;
}

// Weapon kinds 51 to 62 and 65 to 76 are folded into 201 before the comparison. A record with
// 0xffff or 34 accepts every kind, and 32 accepts just the folded group, so kind 55 passes it.
int SkillRecord::matchesWeapon(const SkillRecord& r, int w) {
    if ((w >= 51 && w <= 62) || (w >= 65 && w <= 76)) w = 201;
    const uint16_t need = r.u16(16);
    if (need == 0xffff || need == 34) return 1;
    if (need == 32) return w == 201;
    return need == w;
}

// Compares whole masks, not single bits, so a combination of two status bits finds no row and
// gives 0xffff.
uint16_t getStatusSprite(uint32_t statusBit) {
    for (const BuffEffectBinding* row = s_statusSprites; row->mask != 0xffffffff; ++row)
        if (row->mask == statusBit) return row->effectSprite;
    return 0xffff;
}
