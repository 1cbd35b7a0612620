/*
 * Reads the guild-skill table and the mark ranges from the installed data, and turns a guild's
 * learned levels into usable levels, raise rights and totals. loadData fills s_guildSkills, and
 * the rule functions look skills up there through getSkill, so the table must be loaded before
 * they are asked. computeGuildSkillTotals runs the whole chain: each level is capped, the number
 * of effects that count is chosen, and their gains are added up. The guild itself comes in as a
 * view that the rules only read.
 */
#include "client/hero/guild_skills.h"

#include <algorithm>
#include <cstring>

#include "client/data/sprite_registry.h"
#include "engine/core/byte_order.h"
#include "engine/core/error_box.h"
#include "engine/core/text_log.h"

CGuildSkillManager s_guildSkills;

namespace {

constexpr const char* kGuildSkillFile = "data/guildSkill.dat";

// out needs size + 1 bytes. A field filled to its end has no terminator of its own; strnlen stops
// at size and the zero is added after it.
void copyTerminated(char* out, const uint8_t* from, size_t size) {
    const size_t n = strnlen(reinterpret_cast<const char*>(from), size);
    std::memcpy(out, from, n);
    out[n] = 0;
}

int clampInt(int64_t v, int low, int high) { return static_cast<int>(std::clamp<int64_t>(v, low, high)); }

}  // namespace

// ---- Records ----

uint16_t GuildSkillEffect::kind() const { return readU16LE(b); }
// Four bytes precede the values, so column 3 is read at byte 16. A column outside 0 to 3 reads as
// 0.
int32_t GuildSkillEffect::value(int column) const { return column >= 0 && column < 4 ? readI32LE(b + 4 + 4 * column) : 0; }

uint16_t GuildSkillRecord::id() const { return readU16LE(b); }
void GuildSkillRecord::name(char out[33]) const { copyTerminated(out, b + 4, 32); }
// An index out of range is moved to the nearest effect and not refused: -1 gives the first one.
// Callers that loop must therefore keep their own bound.
GuildSkillEffect GuildSkillRecord::effect(int i) const {
    return {b + 36 + kGuildSkillEffectSize * std::clamp(i, 0, kGuildSkillEffects - 1)};
}
// Past the list the answer is kNoGuildSkill, the same mark that ends a shorter list in
// guildSkillCanRaise.
uint16_t GuildSkillRecord::prerequisite(int i) const {
    return i >= 0 && i < kGuildSkillPrerequisites ? readU16LE(b + 636 + 2 * i) : kNoGuildSkill;
}
uint16_t GuildSkillRecord::prerequisiteLevel(int i) const {
    return i >= 0 && i < kGuildSkillPrerequisites ? readU16LE(b + 648 + 2 * i) : 0;
}
uint16_t GuildSkillRecord::levelRule() const { return readU16LE(b + 660); }
uint16_t GuildSkillRecord::ruleSkillA() const { return readU16LE(b + 662); }
uint16_t GuildSkillRecord::ruleSkillB() const { return readU16LE(b + 664); }
uint16_t GuildSkillRecord::maxLevel() const { return readU16LE(b + 674); }
uint16_t GuildSkillRecord::guildLevelOffset() const { return readU16LE(b + 676); }
int32_t GuildSkillRecord::gold() const { return readI32LE(b + 680); }
void GuildSkillRecord::description(char out[257]) const { copyTerminated(out, b + 684, 256); }
uint32_t GuildSkillRecord::flags() const { return readU32LE(b + 936); }

// ---- Table files ----

namespace {

void logTableFileSize(const char* relative, size_t size, size_t expected) {
    writeLog("'%s' holds %zu bytes, not the %zu of its table; the file is refused", relative, size, expected);
}

}  // namespace

// The data must hold the full capacity whatever its count says; extra bytes are ignored. On
// refusal, records and count keep what the caller put there. The count is returned as read,
// without a check against the capacity.
int readCountedRecords(const char* relative, const uint8_t* data, size_t size, void* records, size_t recordSize,
                       size_t capacity, uint32_t& count) {
    const size_t expected = 4 + capacity * recordSize;
    if (size < expected) {
        logTableFileSize(relative, size, expected);
        return 0;
    }
    count = readU32LE(data);
    std::memcpy(records, data + 4, capacity * recordSize);
    return 1;
}

// ---- The manager ----

void CGuildSkillManager::clear() {
    m_count = m_mainCount = m_secondCount = 0;
    // Every 16-bit field of an emptied record reads 0xffff, not 0, which would be a possible skill
    // number.
    std::memset(m_records, 0xff, sizeof m_records);
}

// Clearing first means refused data leaves an empty table, not the former one. The two list counts
// come from the records themselves and do not rely on the file's count.
int CGuildSkillManager::loadBytes(const uint8_t* data, size_t size) {
    clear();
    const int whole =
        readCountedRecords(kGuildSkillFile, data, size, m_records, kGuildSkillRecordSize, kGuildSkillCount, m_count);
    for (const GuildSkillRecord& r : m_records) {
        if (!r.defined()) continue;
        if (r.flags() & kGuildSkillSecondList) ++m_secondCount;
        else ++m_mainCount;
    }
    return whole;
}

int CGuildSkillManager::loadData() {
    std::vector<uint8_t> bytes;
    if (!readInstallFile(kGuildSkillFile, bytes)) {
        clear();
        fatalError("error in CGuildSkillManager::loadData", "can not find 'data/guildSkill.dat' file.");
        return 0;
    }
    // A file cut short stops the start-up as a missing one does.
    if (loadBytes(bytes.data(), bytes.size())) return 1;
    fatalError("error in CGuildSkillManager::loadData", "can not read 'data/guildSkill.dat' file: it is cut short.");
    return 0;
}

// Null has two causes: a number outside the table, which is logged, and a place with no skill
// defined, which is not.
const GuildSkillRecord* CGuildSkillManager::getSkill(int n) const {
    if (n < 0 || n >= kGuildSkillCount) {
        // A number from a message or a record that names no place in the table.
        writeLog("guild skill %d is outside the table of %d", n, kGuildSkillCount);
        return nullptr;
    }
    return m_records[n].defined() ? &m_records[n] : nullptr;
}

// Runs clear() during static initialisation, so the table starts in its emptied state and not as
// zeros. It must stay below s_guildSkills, as statics of one source are set up in order.
[[maybe_unused]] const bool s_guildSkillsStarted = (s_guildSkills.clear(), true);

// ---- Level rules ----

int guildSkillMaxLevel(const GuildSkillView& guild, int n) {
    const GuildSkillRecord* r = s_guildSkills.getSkill(n);
    if (!r) return 0;
    int64_t m = r->maxLevel();
    // An offset of 0 sets no limit. Otherwise a guild of level 14 with an offset of 10 allows
    // level 4 at most.
    if (r->guildLevelOffset()) m = std::min<int64_t>(m, int64_t{guild.guildLevel} - r->guildLevelOffset());
    const int64_t a = guild.learnedLevel(r->ruleSkillA()), b = guild.learnedLevel(r->ruleSkillB());
    // The limit follows two other skills' learned levels. With a = 2 and b = 1 the first rule
    // allows 20 - 5 + 9 = 24; with a = 3 and b = 4 the second allows 35 / 5 = 7.
    if (r->levelRule() == 1) m = std::min(m, 10 * a - 5 * b + 9);
    else if (r->levelRule() == 2) m = std::min(m, (10 * a - b + 9) / 5);
    // A guild below the skill's level offset, or a rule skill far behind, leaves no level
    // to use: it counts as 0 rather than a negative level that would subtract.
    return m < 0 ? 0 : static_cast<int>(m);
}

int guildSkillLevel(const GuildSkillView& guild, int n) {
    const int learned = guild.learnedLevel(n);
    if (!learned || !s_guildSkills.getSkill(n)) return 0;
    // The learned level is not changed, only what counts of it: 7 learned under a limit of 4
    // counts as 4, and counts in full again once the limit rises.
    return std::min(learned, guildSkillMaxLevel(guild, n));
}

namespace {

// The division rounds down to the start of the set: were sets five long, offset 7 would give 5 and
// the count would cover 5 to 9. n must not lie below kGuildSkillSetStart.
int learnedInSet(const GuildSkillView& guild, int n) {
    const int first = kGuildSkillSetStart + (n - kGuildSkillSetStart) / kGuildSkillSetSize * kGuildSkillSetSize;
    int count = 0;
    for (int k = first; k < first + kGuildSkillSetSize; ++k) count += guild.learnedLevel(k) != 0;
    return count;
}

}  // namespace

// A skill in a set gives only its first effect until enough of that set is learned; skills before
// the sets give all of theirs.
int guildSkillEntriesApplied(const GuildSkillView& guild, int n) {
    if (n < 0 || n >= kGuildSkillSetEnd) return 0;
    if (n < kGuildSkillSetStart) return kGuildSkillEffects;
    return learnedInSet(guild, n) >= kGuildSkillSetQuorum ? kGuildSkillEffects : 1;
}

// For display, so it never answers 0, even for numbers past kGuildSkillSetEnd, which apply
// nothing.
int guildSkillEntriesShown(const GuildSkillView& guild, int n) {
    if (n >= kGuildSkillSetStart && n < kGuildSkillCount && learnedInSet(guild, n) < kGuildSkillSetQuorum) return 1;
    return kGuildSkillEffects;
}

int guildSkillCanRaise(const GuildSkillView& guild, const GuildRaiseRights& rights, int n) {
    const GuildSkillRecord* r = s_guildSkills.getSkill(n);
    if (!rights.canLearn || !r || (r->flags() & kGuildSkillSecondList)) return 0;
    const int learned = guild.learnedLevel(n);
    if (learned >= r->maxLevel() || learned >= guildSkillMaxLevel(guild, n)) return 0;
    if ((r->flags() & kGuildSkillNeedsTitle) && !rights.hasKind0Title) return 0;
    if (guild.guildLevel < r->minimumGuildLevel()) return 0;
    if (rights.heroGold < r->gold()) return 0;
    for (int i = 0; i < kGuildSkillPrerequisites; ++i) {
        const uint16_t p = r->prerequisite(i);
        // The first empty entry ends the list; entries after it are not looked at.
        if (p == kNoGuildSkill) break;
        if (guild.learnedLevel(p) < r->prerequisiteLevel(i)) return 0;
    }
    return 1;
}

// ---- Guild-side values ----

int guildAccumulatorIndex(int kind) {
    // The position in kGuildEffectKinds is the accumulator's index, so reordering that list
    // changes what each stored accumulator means.
    for (int i = 0; i < kGuildEffectKindCount; ++i)
        if (kGuildEffectKinds[i] == kind) return i;
    return -1;
}

void applyGuildSkillEffects(GuildSkillTotals& t, const GuildSkillView& guild, int n, int level, int entries) {
    const GuildSkillRecord* r = s_guildSkills.getSkill(n);
    // A level above the record's maximum is ignored altogether, not cut down to it.
    if (!r || r->maxLevel() < level) return;
    entries = std::clamp(entries, 0, kGuildSkillEffects);
    for (int i = 0; i < entries; ++i) {
        const GuildSkillEffect e = r->effect(i);
        // Values are hundredths per level, rounded toward zero for each effect: level 3 with 250
        // gives 750 / 100 = 7.
        const int64_t gain = int64_t{level} * e.value(0) / 100;
        // The sum is clamped before it is narrowed to 16 bits, so a loss larger than the limit
        // stops at 0 and does not wrap.
        auto raise = [gain](uint16_t& limit, int cap) { limit = static_cast<uint16_t>(clampInt(limit + gain, 0, cap)); };
        switch (e.kind()) {
            case 0: raise(t.limit1, 200); break;
            case 1: raise(t.limit2, 10); break;
            case 2: raise(t.limit3, 30); break;
            case 3: raise(t.limit4, 7); break;
            case 4:
                if (guild.guildLevel != 0) raise(t.limit5, 200);
                break;
            default: {
                const int a = guildAccumulatorIndex(e.kind());
                if (a >= 0) t.accumulators[a] = static_cast<int16_t>(clampInt(t.accumulators[a] + gain, INT16_MIN, INT16_MAX));
            }
        }
    }
}

GuildSkillTotals computeGuildSkillTotals(const GuildSkillView& guild) {
    GuildSkillTotals t;
    for (int n = 0; n < kGuildSkillSetEnd; ++n) {
        const int level = guildSkillLevel(guild, n);
        if (level) applyGuildSkillEffects(t, guild, n, level, guildSkillEntriesApplied(guild, n));
    }
    return t;
}

// ---- The mark file ----

GuildMarkTable s_guildMarkTable;

// The answer kGuildMarkRanges means no class. Both ends belong to a range, and the first match
// wins where ranges overlap.
int GuildMarkTable::classOf(int table, int element) const {
    if (table < 0 || table >= kGuildMarkTables) return kGuildMarkRanges;
    for (int k = 0; k < kGuildMarkRanges; ++k) {
        const GuildMarkRange& r = ranges[table][k];
        if (element >= r.first && element <= r.last) return k;
    }
    return kGuildMarkRanges;
}

int parseGuildMarkInfo(GuildMarkTable& table, const uint8_t* data, size_t size) {
    // A refused file leaves every range without an element (first above last).
    for (auto& row : table.ranges)
        for (GuildMarkRange& r : row) r = {0xffff, 0};
    if (size < kGuildMarkFileSize) return 0;
    // Each range takes four bytes, first then last, table after table. The file size divided by
    // four must equal kGuildMarkTables times kGuildMarkRanges, or the indexes leave the array.
    for (size_t i = 0; i < kGuildMarkFileSize / 4; ++i) {
        GuildMarkRange& r = table.ranges[i / kGuildMarkRanges][i % kGuildMarkRanges];
        r = {readU16LE(data + 4 * i), readU16LE(data + 4 * i + 2)};
    }
    return 1;
}

int readGuildMarkInfo(GuildMarkTable& table) {
    constexpr const char* kFile = "data/guildMarkInfo.dat";
    std::vector<uint8_t> bytes;
    // A missing file returns 0 without a log line and leaves the table as it was; a short one is
    // logged and empties it.
    if (!readInstallFile(kFile, bytes)) return 0;
    if (parseGuildMarkInfo(table, bytes.data(), bytes.size())) return 1;
    logTableFileSize(kFile, bytes.size(), kGuildMarkFileSize);
    return 0;
}
