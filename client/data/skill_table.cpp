/*
 * Holds the skill records in one array and answers level-scaled questions about them.
 * loadSkillTable chooses the raw or the packed reader by the file's first word; the reader stages
 * the new data, copies it over the records and then rebinds the status sprites, which depend on
 * them. A SkillRef joins an id with a level: its methods fetch the record, read words at fixed
 * offsets and return a fixed fallback when the skill is missing. The array is allocated once and
 * overwritten in place, so record pointers survive a reload while their contents change. The
 * fighter table is loaded and searched separately.
 */
#include "client/data/skill_table.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "client/data/dev_switch.h"
#include "client/data/language_overlay.h"
#include "client/data/pet_skills.h"
#include "client/data/sprite_registry.h"
#include "engine/core/error_box.h"
#include "engine/core/file.h"
#include "engine/core/table_scramble.h"
#include "engine/core/text_log.h"

SkillTableState g_skillTable;
FighterData g_fighterData;

// Loops walk the rows until the mask 0xffffffff, so that row must stay last. The sprite column
// starts at 0xffff, meaning none, and is filled by bindBuffStates.
BuffEffectBinding s_statusSprites[kBuffBindingCount + 1] = {
    {0x4, 0xffff, "\xc6\xc4\xbf\xee\xc6\xbe \xb9\xe8\xb8\xae\xbe\xee"},                 // 파운틴 배리어
    {0x2, 0xffff, "\xbd\xc3\xb8\xd3\xb8\xb5 \xbd\xc7\xb5\xe5"},                         // 시머링 실드
    {0x8, 0xffff, "\xb9\xcc\xbd\xba\xc6\xbd \xc6\xf7\xb1\xd7"},                         // 미스틱 포그
    {0x10, 0xffff, "\xc5\xe4\xb3\xd7\xc0\xcc\xb5\xb5 \xbd\xc7\xb5\xe5"},                // 토네이도 실드
    {0x20, 0xffff, "\xb6\xf4 \xb9\xd9\xbf\xee\xb5\xf9"},                                // 락 바운딩
    {0x40, 0xffff, "\xb7\xb9\xba\xf1\xc5\xd7\xc0\xcc\xc6\xae"},                         // 레비테이트
    {0x200, 0xffff, "\xc7\xd6 \xc0\xce\xc3\xa6\xc6\xc3"},                               // 핫 인챈팅
    {0x400000, 0xffff, "\xc7\xc1\xb7\xce\xc5\xd8\xc6\xc3 \xc0\xcc\xba\xed"},            // 프로텍팅 이블
    {0x800, 0xffff, "\xb9\xf6\xbc\xad\xc4\xbf\xc8\xbf\xb0\xfa"},                        // 버서커효과
    {0x8000000, 0xffff, "\xbb\xfd\xc3\xf2\xbe\xee\xb8\xae"},                            // 생츄어리
    {0x10000000, 0xffff, "\xc8\xa6\xb5\xe5\xc6\xdb\xbd\xbc"},                           // 홀드퍼슨
    {0x20000000, 0xffff, "\xc8\xa6\xb5\xe5\xb8\xf3\xbd\xba\xc5\xcd"},                   // 홀드몬스터
    {0x40000000, 0xffff, "\xbf\xa1\xb9\xdd\xb0\xd6\xb8\xae\xc1\xf2"},                   // 에반겔리즘
    {0x80000, 0xffff, "\xc3\xe0\xba\xb9 \xc0\xce\xc3\xa6\xc6\xc3"},                     // 축복 인챈팅
    {0x100000, 0xffff, "\xc7\xf2\xc0\xfa \xc7\xf2\xc2\xa1"},                            // 헷저 헷징
    {0xffffffff, 0xffff, ""},
};

namespace {

constexpr uint32_t kRawFileSize = static_cast<uint32_t>(kSkillCapacity) * kSkillRecordSize;
constexpr int kFirstLevelCost[8] = {0, 0, 1, 5, 20, 45, 0, 0};
constexpr int kUseThreshold[7] = {0, 0, 1500, 3000, 6000, 12000, 2147483647};

std::unique_ptr<SkillRecord[]> s_records;

void setAllDefaults() {
    for (int i = 0; i < kSkillCapacity; ++i) SkillRecord::setDefaults(s_records[i]);
}

// Divides by 100: mode 1 rounds a positive half up, mode 2 rounds any positive remainder up, and
// other modes cut it off. 250 gives 3 in mode 1, 210 gives 3 in mode 2, and both give 2 in mode 0.
int roundDiv100(int v, int mode) {
    const int r = v % 100;
    if (mode == 1 && r >= 50) v += 50;
    else if (mode == 2 && r != 0) v += 100;
    return v / 100;
}

// Lists the ids of effect type 88 in rising order. Once the list is full, higher ids are left out.
void rebuildType88List() {
    g_skillTable.type88Count = 0;
    const SkillRecord* rows = skillRecords();
    for (int i = 0; i < kSkillCapacity && g_skillTable.type88Count < kSkillType88Capacity; ++i)
        if (rows[i].id() != -1 && rows[i].effectType() == 88)
            g_skillTable.type88[g_skillTable.type88Count++] = static_cast<uint16_t>(i);
}

// For each status row the first skill in id order whose word at 1644 has the bit decides the
// sprite.
void bindBuffStates(bool limitToLoadedSprites) {
    // The effect sprites the sprite registry loaded; the whole table when none are known yet.
    const int loaded = s_effectSpriteTable.effectCount();
    const int limit = loaded > 0 ? loaded : kDefaultEffectSpriteLimit;
    const SkillRecord* rows = skillRecords();
    for (BuffEffectBinding* row = s_statusSprites; row->mask != 0xffffffff; ++row) {
        // A status no skill of this file carries shows nothing, whatever an earlier file bound.
        row->effectSprite = 0xffff;
        for (int i = 0; i < kSkillCapacity; ++i) {
            if (rows[i].id() == -1 || !(rows[i].u32(1644) & row->mask)) continue;
            const uint16_t sprite = rows[i].u16(1648);
            // An index beyond the loaded sprites becomes 0xffff, and the search still ends: a
            // later skill with the same bit is not tried.
            row->effectSprite = limitToLoadedSprites && sprite >= limit ? 0xffff : sprite;
            break;
        }
    }
}

// Continues right behind the magic word, which the caller has consumed.
bool loadRaw(cFILE& file) {
    uint8_t head[8];
    if (!file.Read(head, 8, 1)) return false;
    const uint32_t mode = readU32LE(head);
    uint8_t countBytes[4];
    // The count is kept scrambled until the whole file has been read, since the table code is set
    // only after this point.
    std::memcpy(countBytes, head + 4, 4);
    // From mode 1 on, the header has four more bytes before the records.
    if (mode >= 1 && !file.Skip(4)) return false;
    setTableCode(mode < 1 ? -1 : 1);
    // Read everything before anything is replaced: a short file changes nothing, and one
    // that cannot hold the whole table costs no staging copy of it.
    const long left = file.size() - file.Tell();
    // The extra 4 is the count word that follows the records and is read with them.
    if (file.Tell() < 0 || left < 0 || static_cast<uint64_t>(left) < uint64_t{kRawFileSize} + 4) return false;
    std::vector<uint8_t> images(kRawFileSize);
    uint8_t extraCount[4];
    if (!file.Read(images.data(), images.size(), 1) || !file.Read(extraCount, 4, 1)) return false;
    const uint32_t extras = readU32LE(extraCount);
    // This count is stored unscrambled, and it is checked before it sizes the buffer and later the
    // copy into the fixed array.
    if (extras > kSkillExtraCapacity) return false;
    std::vector<uint8_t> extraBytes(static_cast<size_t>(extras) * kSkillExtraSize);
    if (extras && !file.Read(extraBytes.data(), extraBytes.size(), 1)) return false;
    descrambleTableData(countBytes, 4);
    // Each record is descrambled as a unit of its own, not the table as one run.
    for (int i = 0; i < kSkillCapacity; ++i)
        descrambleTableData(images.data() + static_cast<size_t>(i) * kSkillRecordSize, kSkillRecordSize);
    // Nothing can fail from here on, so the table is replaced completely or not at all.
    std::memcpy(skillRecords(), images.data(), images.size());
    g_skillTable.recordCount = static_cast<int>(readU32LE(countBytes));
    g_skillTable.extraCount = static_cast<int>(extras);
    if (extras) std::memcpy(g_skillTable.extras, extraBytes.data(), extraBytes.size());
    rebuildType88List();
    bindBuffStates(false);
    return true;
}

bool loadPacked(cFILE& file) {
    const long size = file.size();
    if (size <= 0) return false;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    // The word the caller tested is part of the packed data, so reading starts again at the
    // beginning.
    if (!file.Seek(0, 0) || !file.Read(bytes.data(), bytes.size(), 1)) return false;
    // The packed reader fills every byte of its output itself.
    const auto images = std::make_unique_for_overwrite<uint8_t[]>(kRawFileSize);
    int loaded = 0, highest = -1;
    uint32_t mode = 0;
    char message[128];
    // Unpacks into a staging buffer, so that a refused file leaves the current records as they
    // were.
    if (!loadPackedSkillTable(bytes.data(), bytes.size(), images.get(), kRawFileSize, kSkillRecordSize, kSkillCapacity,
                              &loaded, &highest, &mode, message, sizeof message))
        return false;
    std::memcpy(skillRecords(), images.get(), kRawFileSize);
    g_skillTable.recordCount = loaded;
    g_skillTable.extraCount = 0;
    // Runs after the copy because it searches the new records. Unlike the raw path, it drops
    // sprites beyond the loaded ones.
    bindBuffStates(true);
    applySkillTexts();
    return true;
}

const SkillRecord* recordOf(const SkillRef& ref) { return ref.getRecord(); }

}  // namespace

// True when one of the six 14-byte element groups has a percent base or step, at +8 and +10, or
// when bit 0 of the word at 60 is set.
int SkillRecord::hasElementPercent() const {
    for (int g = 0; g < 6; ++g)
        if (i16(322 + 14 * g + 8) || i16(322 + 14 * g + 10)) return 1;
    return u16(60) & 1;
}

// Needs every percent pair to be zero, bit 0 of the word at 60 clear and at least one of its bits
// 1 to 6 set. A record with no element at all therefore gives 0.
int SkillRecord::hasOnlyFixedElements() const {
    for (int g = 0; g < 6; ++g)
        if (i16(322 + 14 * g + 8) || i16(322 + 14 * g + 10)) return 0;
    return !(u16(60) & 1) && (u16(60) & 0x7e) ? 1 : 0;
}

// The first call allocates the array and fills it with empty records, so callers get readable
// records even before a file is loaded.
SkillRecord* skillRecords() {
    if (!s_records) {
        s_records.reset(new SkillRecord[kSkillCapacity]);
        setAllDefaults();
    }
    return s_records.get();
}

void resetSkillTable() {
    // Makes sure the array exists, because setAllDefaults writes through it without a check.
    skillRecords();
    setAllDefaults();
    // This also clears loadedName, without which loading the same path again would return early
    // and leave the table empty.
    std::memset(&g_skillTable, 0, sizeof g_skillTable);
    for (BuffEffectBinding* row = s_statusSprites; row->mask != 0xffffffff; ++row) row->effectSprite = 0xffff;
    s_petSetList.count = 0;
}

int chooseSkillFile(const char*, int flag) {
    // With a flag set, any machine but a development one reports success without loading anything.
    if (flag && !s_isDevPC) return 1;
    g_skillTable.chooserFlag = flag;
    return loadSkillTable("data/skill2.dat");
}

int loadSkillTable(const char* path) {
    if (!path) return 0;
    // A path that differs only in letter case counts as the loaded one, and the file is not read
    // again.
    if (strcasecmp(path, g_skillTable.loadedName) == 0) return 1;
    cFILE file;
    if (!file.Open(path, "rb")) return 0;
    uint8_t magic[4];
    if (!file.Read(magic, 4, 1)) return 0;
    const bool ok = readU32LE(magic) == kRawSkillMagic ? loadRaw(file) : loadPacked(file);
    if (!ok) return 0;
    // The pet sets are found once per load.
    buildPetSetList();
    // Only a table that loaded counts as loaded: a failed load is tried again.
    std::snprintf(g_skillTable.loadedName, sizeof g_skillTable.loadedName, "%s", path);
    return 1;
}

// Returns the first match in id order, or 0xffff. The key 0xffff accepts every record, and a
// record with 0xffff at 16 accepts every key. A nonzero flag restricts the search to records whose
// value at 88 is negative.
uint16_t findSkillByName(const char* name, uint16_t key, int flag) {
    if (!name) return 0xffff;
    const SkillRecord* rows = skillRecords();
    for (int i = 0; i < kSkillCapacity; ++i) {
        const SkillRecord& r = rows[i];
        if (r.id() == -1) continue;
        if (flag && r.i32(88) >= 0) continue;
        if (key != 0xffff && r.u16(16) != key && r.u16(16) != 0xffff) continue;
        // The stored name may fill all 32 bytes without a closing zero, so it is compared from a
        // terminated copy.
        char n[33];
        std::memcpy(n, r.name(), 32);
        n[32] = 0;
        if (strcasecmp(n, name) == 0) return static_cast<uint16_t>(i);
    }
    return 0xffff;
}

// ---- SkillRef ----

const SkillRecord* SkillRef::getRecord() const { return getSkillRecord(id); }

int SkillRef::allowsWeaponKind(int kind) const {
    const SkillRecord* r = getRecord();
    return r ? SkillRecord::matchesWeapon(*r, kind) : 0;
}

int SkillRef::getMpCost() const {
    const SkillRecord* r = recordOf(*this);
    return r ? r->u16(72) + level * r->u16(74) : 0;
}

// The record is tested separately because getMpCost gives 0 for a missing skill, which any amount
// of MP would cover.
int SkillRef::hasMpFor(int mp) const { return recordOf(*this) && mp >= getMpCost(); }

int SkillRef::hasTierFor(int tier) const {
    const SkillRecord* r = recordOf(*this);
    return r && tier >= r->u16(54);
}

int SkillRef::getBaseValue() const {
    const SkillRecord* r = recordOf(*this);
    return r ? r->u16(76) + level * r->u16(78) : 0;
}

// A base or step of its own makes the skill ignore the weapon: base 500, step 50 and level 10 give
// 10. A base of 0xffff returns the step as it stands, without level or division. Otherwise the
// word at 1088 is a percentage of the weapon value, and without a weapon the result is 0.
int SkillRef::getWeaponScaledValue(const int* weaponValue) const {
    const SkillRecord* r = recordOf(*this);
    if (!r) return 0;
    const int base = r->u16(1084), step = r->u16(1086);
    if (base || step) return base == 0xffff ? step : (base + step * level) / 100;
    return weaponValue ? *weaponValue * r->u16(1088) / 100 : 0;
}

// Type 11 uses the weapon formula alone. Otherwise a fixed base and step are added to a, or
// failing those a percentage of the weapon value, and the factor at 192 scales the sum in percent.
int SkillRef::getEffectValue(const int* weaponValue, int a) const {
    const SkillRecord* r = recordOf(*this);
    if (!r) return 0;
    if (r->effectType() == 11) return getWeaponScaledValue(weaponValue);
    const int factor = r->u16(192), base = r->u16(1074), step = r->u16(1076);
    if (base || step) return factor * (a + base + step * level) / 100;
    if (!weaponValue) return factor * a / 100;
    // The weapon share is cut to a whole percent before it is multiplied. Factor 100, 10000 at
    // 1078, 0 at 1080, a of 20 and a weapon value of 50 give 20 + 50 = 70.
    return factor * (a + ((r->u16(1078) + r->u16(1080) * level) / 100) * *weaponValue / 100) / 100;
}

int SkillRef::getRangeParam() const {
    const SkillRecord* r = recordOf(*this);
    return r ? r->u16(1072) : 0;
}

int SkillRef::getLevelUpCost() const {
    const SkillRecord* r = recordOf(*this);
    if (!r) return 0;
    const int base = r->u16(54);
    // The first level costs a surcharge chosen by the base: base 3 costs 3 + 5 = 8. From base 8 on
    // there is no table entry and no surcharge.
    if (level == 0) return base + (base < 8 ? kFirstLevelCost[base] : 0);
    return base * (level + 1);
}

// Adds up the steps from level 0 to the present level. Base 3 at level 3 gives 8 + 6 + 9 = 23.
int SkillRef::getTotalLevelCost() const {
    int sum = 0;
    for (uint16_t l = 0; l < level; ++l) sum += SkillRef{id, l}.getLevelUpCost();
    return sum;
}

int SkillRef::getRoundedValue() const {
    const SkillRecord* r = recordOf(*this);
    if (!r) return 0;
    // Type 26 keeps its value in another pair of words, with a divisor of 500 and no rounding
    // mode.
    if (r->effectType() == 26) return (r->i16(1634) + r->i16(1636) * level) / 500;
    return roundDiv100(r->i16(1218) + r->i16(1220) * level, r->i16(1222));
}

int SkillRef::getCappedValue(int flag) const {
    const SkillRecord* r = recordOf(*this);
    if (!r) return 0;
    const int cap = r->i16(1224);
    int v = r->i16(1226) + r->i16(1228) * level;
    // With the flag and the default cap of 1000, the value stops at 1200 before the division: 1550
    // gives 12 with the flag and 15 without it in rounding mode 0.
    if (flag && cap == 1000 && v > 1199) v = 1200;
    const int result = roundDiv100(v, r->i16(1232));
    // The cap is in units of the divided result, so it is compared after the rounding.
    return result < cap ? result : cap;
}

int SkillRef::getCappedValueB() const {
    const SkillRecord* r = recordOf(*this);
    if (!r) return 0;
    const int result = roundDiv100(r->i16(1210) + r->i16(1212) * level, r->i16(1216));
    // A cap word of 0 is a real cap, not a missing one: it turns any positive result into 0.
    return result < r->i16(1214) ? result : r->i16(1214);
}

int SkillRef::getMinimumScaled() const {
    const SkillRecord* r = recordOf(*this);
    if (!r) return 0;
    const int v = r->i16(1062) + r->i16(1064) * level;
    // The lower bound is in hundredths like the value, so it applies before the division: 250 with
    // a bound of 400 gives 4.
    return (v > r->i16(1066) ? v : r->i16(1066)) / 100;
}

int SkillRef::getPercentPlus100() const {
    const SkillRecord* r = recordOf(*this);
    return r ? (r->i16(1068) + r->i16(1070) * level) / 100 + 100 : 0;
}

uint32_t SkillRef::getScaledValue() const {
    const SkillRecord* r = recordOf(*this);
    // Unsigned arithmetic matters here: two full words and a level of 65535 reach 4294901760,
    // which overflows a signed int but still fits.
    return r ? (uint32_t{r->u16(1240)} + uint32_t{r->u16(1242)} * level) / 100 : 0;
}

int SkillRef::getScaledValueD() const {
    const SkillRecord* r = recordOf(*this);
    // A missing skill gives -1 here, which keeps it apart from a computed 0.
    return r ? (r->i16(260) + r->i16(262) * level) / 100 : -1;
}

int SkillRef::getRawValueC() const {
    const SkillRecord* r = recordOf(*this);
    return r ? r->i16(1092) + r->i16(1094) * level : 0;
}

int SkillRef::getValue1096() const {
    const SkillRecord* r = recordOf(*this);
    return r ? r->i16(1096) : 0;
}

int SkillRef::getHudValue(int hudSwitchOn) const {
    const SkillRecord* r = recordOf(*this);
    // Bit 29 of the word at 1708 hides the value unless the caller's switch is on.
    if (!r || ((r->u32(1708) & (1u << 29)) && !hudSwitchOn)) return 0;
    const int v = r->i16(230) + r->i16(232) * level;
    return (v > r->i16(234) ? v : r->i16(234)) / 100;
}

int SkillRef::getTypedValue(int type, int miniPetLevel) const {
    const SkillRecord* r = recordOf(*this);
    if (!r) return 0;
    if (r->effectType() != 81 || (type != 1 && type != 2)) return SkillRecord::getMainValue(*r, type, level);
    // A mini-pet skill scales its first adder by the pet's level and has no second one.
    const int64_t first = r->aimFlags() & (1u << 28) ? 0 : int64_t{r->u16(1716)} * miniPetLevel * 2;
    // With 10 at 1716, pet level 5 and type 2, the adder is 2 * (10 * 5 * 2) = 200 on top of the
    // level formula.
    const int64_t v = type * first + int64_t{level} * r->i16(1300) + r->i16(1298);
    return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

int SkillRef::getHeroAdjustedValue(const std::function<int(int, const SkillRecord&)>& splitPerHit) const {
    const SkillRecord* r = recordOf(*this);
    if (!r) return 0;
    const int v = r->i16(278) + r->i16(280) * level;
    // The callback may be empty; the plain level value is then returned.
    return splitPerHit ? splitPerHit(v, *r) : v;
}

// Groups run from 1 to 6. A percent of a is used when that product is not zero: a of 200 and p of
// 1500 give 30. Otherwise the fixed base applies, less the spread for the minimum side and plus it
// for the other. Knowledge times rate then adds a share of the result: 30 with knowledge 4 and
// rate 0.25 becomes 60.
int SkillRef::getElementDamage(int group, int a, ElementSide side, int knowledge, float rate) const {
    const SkillRecord* r = recordOf(*this);
    if (!r || group < 1 || group > 6) return 0;
    const int at = 322 + 14 * (group - 1);
    const int64_t p = r->i16(at + 8) + int64_t{r->i16(at + 10)} * level;
    int64_t v;
    if (int64_t{a} * p != 0) {
        v = int64_t{a} * p / 10000;
    } else {
        const int64_t spread = r->i16(at + 4) + int64_t{r->i16(at + 6)} * level;
        v = r->i16(at) + int64_t{r->i16(at + 2)} * level + (side == ElementSide::minimum ? -spread : spread);
    }
    const double result = static_cast<double>(v) + rate * (static_cast<double>(knowledge) * static_cast<double>(v));
    // Clamped while still a double, because converting a value outside the int range is undefined.
    return static_cast<int>(std::clamp(result, double{INT32_MIN}, double{INT32_MAX}));
}

int32_t SkillRef::getLevelBonusA(int kind, int lv) const {
    const SkillRecord* r = recordOf(*this);
    return r ? SkillRecord::getLevelBonusA(*r, kind, lv) : 0;
}

int32_t SkillRef::getLevelBonusB(int kind, int lv) const {
    const SkillRecord* r = recordOf(*this);
    return r ? SkillRecord::getLevelBonusB(*r, kind, lv) : 0;
}

int32_t SkillRef::getLevelBonusC(int kind, int lv) const {
    const SkillRecord* r = recordOf(*this);
    return r ? SkillRecord::getLevelBonusC(*r, kind, lv) : 0;
}

int SkillRef::getAttackBonus(int flag) const {
    const SkillRecord* r = recordOf(*this);
    if (!r) return 0;
    const int d = r->i16(300) + r->i16(302) * level, spread = r->i16(306);
    if (spread == 0) return d;
    // The spread grows with the level: a bonus of 50 with spread 3 at level 4 gives 38 with the
    // flag and 62 without.
    return flag ? d - spread * level : d + spread * level;
}

int SkillRef::getAttackPercent() const {
    const SkillRecord* r = recordOf(*this);
    if (!r) return 0;
    const int base = r->i16(308), second = r->i16(310), step = r->i16(312);
    // When the second word cancels one step and the word at 290 is set, the unsigned pair at 290
    // and 292 replaces both. Base 10000, 200 at 290, 300 at 292 and level 2 give 10800 / 100 =
    // 108.
    if (second == -step && r->u16(290) != 0xffff) return (base + r->u16(292) * level + r->u16(290)) / 100;
    return (base + step * level + second) / 100;
}

int SkillRef::getTargetLevelLimit(int a, int category) const {
    const SkillRecord* r = recordOf(*this);
    if (!r) return -1;
    int offset;
    switch (category) {
        case 0xffff: offset = 266; break;
        case 1: offset = 268; break;
        case 3: offset = 270; break;
        case 4: offset = 272; break;
        case 2: offset = 274; break;
        case 0: offset = 276; break;
        default: return -1;
    }
    const int limit = r->i16(offset);
    // The stored number is relative: a of 20, level 5 and a limit of 3 give 28. The value 0x7fff
    // means no limit and shares the -1 of an unknown category or a missing skill.
    return limit == 0x7fff ? -1 : a + level + limit;
}

int SkillRef::getValueWithBonus(int flag, int bonus) const {
    const SkillRecord* r = recordOf(*this);
    if (!r || (r->u16(282) == 0 && r->u16(284) == 0)) return 0;
    int v = r->u16(282) + r->u16(284) * level;
    // The bonus counts in full tens: 37 adds 3 * 100 + 200 = 500. A record with both words zero
    // has returned before this and gets no bonus.
    if (flag) v += (bonus / 10) * 100 + 200;
    return v;
}

int SkillRef::getChancePercent() const {
    const SkillRecord* r = recordOf(*this);
    if (!r || !(r->b[258] & 0x10)) return 0;
    // In this pair the step comes first, at 1524, and the base second, at 1526.
    const int v = r->i16(1526) + r->i16(1524) * level;
    return v < 0 ? 0 : v > 100 ? 100 : v;
}

// Returns 0 and leaves out untouched for an unused entry, a bad index or a missing skill.
int SkillRef::getStatusEntry(int index, SkillStatusValue& out) const {
    const SkillRecord* r = recordOf(*this);
    if (!r || index < 0 || index >= kSkillStatusEntries) return 0;
    const uint8_t* e = r->statusEntry(index);
    if (readI16LE(e) == -1) return 0;
    out.key = readI16LE(e);
    int v = readI16LE(e + 2) + readI16LE(e + 4) * level;
    // The cap at +52 is in hundredths, so it applies before the division; its default of 10000
    // limits the value to 100.
    if (v > readI16LE(e + 52)) v = readI16LE(e + 52);
    out.value = v / 100;
    out.secondValue = readI16LE(e + 6) + readI16LE(e + 8) * level;
    std::memcpy(out.blockA, e + 12, 16);
    std::memcpy(out.blockB, e + 28, 16);
    std::memcpy(out.further, e + 44, 8);
    return 1;
}

int SkillRef::getStatusValue2(int index) const {
    const SkillRecord* r = recordOf(*this);
    if (!r || index < 0 || index >= kSkillStatusEntries) return 0;
    const uint8_t* e = r->statusEntry(index);
    int v = readI16LE(e + 6) + readI16LE(e + 8) * level;
    // Scaled before the division so that small values are not lost: 50 gives 3200 / 100 = 32,
    // whereas dividing first would give 0.
    if (e[56] & 1) v *= 64;
    return v / 100;
}

int SkillRef::getStatus128Value() const {
    const SkillRecord* r = recordOf(*this);
    if (!r) return 0;
    for (int k = 0; k < kSkillStatusEntries; ++k) {
        const uint8_t* e = r->statusEntry(k);
        const int16_t key = readI16LE(e);
        // The first unused entry ends the search, so an entry with key 128 behind a gap is not
        // found.
        if (key == -1) return 0;
        if (key != 128) continue;
        if (readI32LE(e + 28) != 0) return 0;
        return readI32LE(e + 12) + readI32LE(e + 16) * level;
    }
    return 0;
}

// Counts n entries on from the first one with key 76 or 80 to 85, whatever keys the following ones
// have. If that first one is entry 2, n of 1 returns entry 3; past the last entry the result is
// null.
const uint8_t* SkillRef::findSummonEntry(int n) const {
    const SkillRecord* r = recordOf(*this);
    if (!r || n < 0) return nullptr;
    for (int k = 0; k < kSkillStatusEntries; ++k) {
        const int16_t key = readI16LE(r->statusEntry(k));
        if (key == 76 || (key >= 80 && key <= 85)) return k + n < kSkillStatusEntries ? r->statusEntry(k + n) : nullptr;
    }
    return nullptr;
}

int SkillRef::hasSummonEntry() const { return findSummonEntry(0) != nullptr; }

static int targetFlag(const SkillRef& ref, int bit) {
    const SkillRecord* r = ref.getRecord();
    return r && (r->u32(64) >> bit) & 1;
}
int SkillRef::testFlagBit0() const { return targetFlag(*this, 0); }
int SkillRef::testFlagBit1() const { return targetFlag(*this, 1); }
int SkillRef::testFlagBit3() const { return targetFlag(*this, 3); }
int SkillRef::testFlagBit4() const { return targetFlag(*this, 4); }

int SkillRef::isSpecialUseKind() const {
    const SkillRecord* r = recordOf(*this);
    return r && SkillRecord::isSpecialUseKind(*r);
}

int SkillRef::isType0Or21() const {
    const SkillRecord* r = recordOf(*this);
    return r && (r->effectType() == 0 || r->effectType() == 21);
}

int SkillRef::isBasicAttackType() const {
    const SkillRecord* r = recordOf(*this);
    return r && (r->effectType() <= 6 || r->effectType() == 62);
}

// Returns 0 when the skill can be used, otherwise a number for the first test that failed. The
// order of the tests therefore decides which reason the caller sees when several apply.
int SkillRef::checkUsable(int v, int f1, int f2, int f3, int b, int c, int d) const {
    const SkillRecord* r = recordOf(*this);
    if (level == 0 || !r) return 1;
    if ((r->u16(226) & (1u << 10)) && !kSkillAreaPermission) return 6;
    const uint8_t use = r->b[1306];
    if (((use & 0x1) && !f1) || ((use & 0x8) && !f2)) return 2;
    if ((use & 0x2) && !f3) return 3;
    if (use & 0x4) {
        const int need = getCappedValue(1);
        // At least 1 is required even when the capped value is zero or negative.
        if (b < (need > 1 ? need : 1)) return 4;
    }
    if ((use & 0x10) && !c) return 8;
    if (((use & 0x20) && !d) || ((use & 0x40) && d == -c)) return 9;
    const int base = r->u16(54);
    const int threshold = getSkillUseThreshold(base);
    // A skill without MP cost, or with bit 30 of the word at 208, is not held to the threshold.
    if (getMpCost() == 0 || (r->u32(208) & (1u << 30)) || v >= threshold) return 0;
    return 5;
}

// A base outside 0 to 6 gets the same threshold as 6, the largest int.
int getSkillUseThreshold(int costBase) {
    return costBase >= 0 && costBase < 7 ? kUseThreshold[costBase] : kUseThreshold[6];
}

// ---- Fighter data ----

void resetFighterData() { std::memset(&g_fighterData, 0, sizeof g_fighterData); }

int loadFighterData() {
    cFILE file;
    if (!file.Open(installFile("data/fighterData.dat").c_str(), "rb")) {
        showErrorMessage("error!!", "can not find 'data/fighterData.dat' file");
        return 0;
    }
    uint8_t bytes[kFighterDataFileSize];
    // The content is not checked, but a file shorter than the table is refused as a missing
    // one is, with its box: the loader stops, and the table keeps what it held.
    if (!file.Read(bytes, sizeof bytes, 1)) {
        showErrorMessage("error!!", "can not read 'data/fighterData.dat' file (shorter than its %d bytes)",
                         kFighterDataFileSize);
        return 0;
    }
    g_fighterData.count = readU32LE(bytes);
    for (int i = 0; i < 100; ++i) {
        // Twelve bytes for each record behind the 4-byte count: record 99 starts at 1192 and ends
        // at byte 1203.
        const uint8_t* p = bytes + 4 + 12 * i;
        g_fighterData.records[i] = {readU16LE(p), readU16LE(p + 2), readU16LE(p + 4),
                                    readU16LE(p + 6), readU16LE(p + 8), readU16LE(p + 10)};
    }
    return 1;
}

// The first range that contains the level wins. A level outside every range, too low as well as
// too high, gets the last record, so null means an empty table.
const FighterRecord* findLevelRecord(const FighterData& table, int level) {
    // The count is the file's own word: the records beyond the table's 100 are not there.
    const int count = static_cast<int>(table.count > 100 ? 100 : table.count);
    if (count == 0) return nullptr;
    for (int i = 0; i < count; ++i) {
        const FighterRecord& r = table.records[i];
        if (level >= r.lowestLevel && level <= r.highestLevel) return &r;
    }
    return &table.records[count - 1];
}
