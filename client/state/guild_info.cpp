/*
 * Decodes the guild record, member list and storage list from wire bytes into the shared g_guild
 * and answers questions about them. The record is held both as raw bytes and as fields; writing
 * lays the fields over the raw bytes, and the partial update and both checksums build on that
 * write. Member chunks fill two arrays, one re-sorted after each chunk and one left in arrival
 * order. Clearing locks the member list, so setMember and removeMember do nothing until a first
 * chunk arrives. A static object resets the state at program start.
 */
#include "client/state/guild_info.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "client/data/text_table.h"
#include "client/net/messages/frame_reading.h"
#include "client/net/net_services.h"
#include "client/state/hero.h"
#include "engine/core/byte_order.h"
#include "engine/core/strings.h"
#include "engine/core/strlist.h"
#include "engine/core/text_bytes.h"
#include "engine/core/text_log.h"

GuildInfo g_guild;
uint8_t s_guildSkillFlags[kGuildSkillFlagCount];
int s_guildMemberFilter;

namespace {

// Cumulative points at which track levels 1..100 begin; the last entry closes level 100.
constexpr uint32_t kTrackThresholds[kLevelTrackLast + 1] = {
    0,        5,        17,       47,       111,      231,      433,      749,      1215,     1873,
    2769,     3954,     5485,     7422,     9831,     12783,    16353,    20622,    25674,    31599,
    38491,    46449,    55577,    65983,    77780,    91087,    106025,   122722,   141310,   161924,
    184706,   209801,   237360,   267537,   300492,   336389,   375396,   417686,   463437,   512832,
    566057,   623303,   684766,   750647,   821151,   896487,   976869,   1062516,  1153651,  1250501,
    1353298,  1462279,  1577685,  1699761,  1828757,  1964928,  2108533,  2259835,  2419102,  2586606,
    2762624,  2947437,  3141332,  3344598,  3557530,  3780426,  4013591,  4257332,  4511962,  4777797,
    5055159,  5344373,  5645769,  5959682,  6286450,  6626417,  6979930,  7347342,  7729009,  8125291,
    8536555,  8963169,  9405508,  9863950,  10338878, 10830679, 11339745, 11866472, 12411260, 12974514,
    13556642, 14158059, 14779181, 15420432, 16082237, 16765028, 17469239, 18195310, 18943685, 19714813,
    0xffffffffu};

// The interval i (0..99) with T[i] <= points < T[i+1]; -1 when none matches.
int trackInterval(uint32_t points) {
    for (int i = 0; i < static_cast<int>(kLevelTrackLast); ++i)
        if (kTrackThresholds[i] <= points && points < kTrackThresholds[i + 1]) return i;
    // Reached just for 0xffffffff: the table starts at 0 and the last interval excludes its upper
    // end. levelFromPoints turns this into level 100.
    return -1;
}

constexpr int kTrackNameA = 1607;   // tracks 0..3
constexpr int kTrackNameB = 1613;   // tracks 4..7
constexpr int kTextGainA = 1625, kTextGainB = 1624;
constexpr int kTextLevelA = 1627, kTextLevelB = 1626;
constexpr int kBonusTextA = 1630;   // types 1..4
constexpr int kBonusTextB = 1634;
constexpr uint32_t kWhite = 0xffffff;

// Both bonus text methods return this one buffer, so a result holds until the next text is
// formatted and must be copied to outlive that.
char s_trackBonusText[1024];

// Zero-fills the field before copying at most fieldBytes - 1 bytes, so the field ends in a zero
// and nothing of a longer earlier text stays behind a shorter one. fieldBytes must be at least 1,
// or the subtraction wraps.
void writeText(uint8_t* field, const char* text, size_t fieldBytes) {
    std::memset(field, 0, fieldBytes);
    std::memcpy(field, text, strnlen(text, fieldBytes - 1));
}

// The extra pair is reset with the item because putStorageItem leaves it alone; a stale pair would
// otherwise sit beside the next item put here.
void emptyStorageSlot(GuildInfo& g, int n) {
    g.m_storage[n].clear();
    g.m_storageExtra[n] = {0xffff, 0};
}

// Member list changes show at once in an open guild window.
void refreshOpenGuildWindow() {
    if (s_netServices.refreshGuildWindow) s_netServices.refreshGuildWindow(-1, 1);
}

// Range gate for slots that come from callers or from the wire; it must pass before m_storage is
// indexed. The word in what goes into the log to tell which operation was refused.
bool storageSlotInside(int slot, const char* what) {
    if (slot >= 0 && slot < kGuildStorageSlots) return true;
    writeLog("guild storage: %s of slot %d refused, the storage has %d", what, slot, kGuildStorageSlots);
    return false;
}

}  // namespace

// Levels count from 1 while intervals count from 0. For 20 points, 17 <= 20 < 47 is interval 2, so
// the level is 3.
int levelFromPoints(uint32_t points) {
    const int i = trackInterval(points);
    return i < 0 ? static_cast<int>(kLevelTrackLast) : i + 1;
}

// For 20 points the next threshold is 47, so 27 are left. Interval 99 is level 100 and must return
// 0 here, since its upper bound is the 0xffffffff end mark and not a reachable level.
uint32_t pointsToNextLevel(uint32_t points) {
    const int i = trackInterval(points);
    if (i < 0 || i + 1 >= static_cast<int>(kLevelTrackLast)) return 0;
    return kTrackThresholds[i + 1] - points;
}

// ---- GuildMember ----

void GuildMember::read(const uint8_t* p) {
    // The fields are read one by one because info starts at odd offset 17, where a compiler would
    // normally put padding in the struct. The last name byte is overwritten with zero, so a name
    // that fills all 17 bytes loses its last one.
    std::memcpy(name, p, sizeof name);
    name[sizeof name - 1] = 0;
    info = readU16LE(p + 17);
    state = readU16LE(p + 19);
}

void GuildMember::write(uint8_t* p) const {
    std::memcpy(p, name, sizeof name);
    writeU16LE(p + 17, info);
    writeU16LE(p + 19, state);
}

// ---- Server record ----

void GuildInfo::readServerRecord(const uint8_t* p) {
    // The raw copy keeps the bytes that no field covers, which writeServerRecord needs to give
    // back a whole record.
    std::memcpy(m_serverBytes, p, kGuildRecordSize);
    m_wGuildId = readU16LE(p + kGuildAtId);
    copyFieldText(m_szGuildName, sizeof m_szGuildName, p + kGuildAtName, kGuildNameSize);
    m_wMarkNumber = readU16LE(p + kGuildAtMarkNumber);
    m_serverCounter = readU32LE(p + kGuildAtServerCounter);
    for (int i = 0; i < 5; ++i) m_serverValues[i] = readU16LE(p + kGuildAtServerValues + 2 * i);
    m_wPoints = readU16LE(p + kGuildAtShownValue);
    m_wGuildLevel = readU16LE(p + kGuildAtLevel);
    // The order here is the wire order: limit and count alternate in 2-byte steps from offset 66
    // to 76. Reordering the array would swap values without any error.
    uint16_t* limits[6] = {&m_wLimit1, &m_wCount1, &m_wLimit2, &m_wCount2, &m_wLimit3, &m_wCount3};
    for (int i = 0; i < 6; ++i) *limits[i] = readU16LE(p + kGuildAtLimit1 + 2 * i);
    m_wRateHidden = readU16LE(p + kGuildAtRateHidden);
    m_wRate = readU16LE(p + kGuildAtRate);
    for (int i = 0; i < kGuildMaps; ++i) m_wMaps[i] = readU16LE(p + kGuildAtMaps + 2 * i);
    std::memcpy(m_emblem, p + kGuildAtEmblem, sizeof m_emblem);
    m_iCanLearn = readU32LE(p + kGuildAtCanLearn);
    m_iBits = readU32LE(p + kGuildAtBits);
    m_wLimit4 = readU16LE(p + kGuildAtLimit4);
    copyFieldText(m_szNotice, sizeof m_szNotice, p + kGuildAtNotice, kGuildNoticeSize);
    copyFieldText(m_szMaster, sizeof m_szMaster, p + kGuildAtMaster, kGuildMasterSize);
    m_qMoney = readU64LE(p + kGuildAtMoney);
    for (int i = 0; i < 5; ++i) m_storageGoldLimits[i] = readU32LE(p + kGuildAtGoldLimits + 4 * i);
    std::memcpy(m_storageItemLimits, p + kGuildAtItemLimits, sizeof m_storageItemLimits);
    std::memcpy(m_bSectionCount, p + kGuildAtSectionCount, sizeof m_bSectionCount);
    std::memcpy(m_bSkillLevel, p + kGuildAtSkillLevel, sizeof m_bSkillLevel);
}

void GuildInfo::writeServerRecord(uint8_t* p) const {
    // Starts from the record as last read and then overwrites the named fields, so current values
    // win and the unnamed bytes go out as they came.
    std::memcpy(p, m_serverBytes, kGuildRecordSize);
    writeU16LE(p + kGuildAtId, m_wGuildId);
    writeText(p + kGuildAtName, m_szGuildName, kGuildNameSize);
    writeU16LE(p + kGuildAtMarkNumber, m_wMarkNumber);
    writeU32LE(p + kGuildAtServerCounter, m_serverCounter);
    for (int i = 0; i < 5; ++i) writeU16LE(p + kGuildAtServerValues + 2 * i, m_serverValues[i]);
    writeU16LE(p + kGuildAtShownValue, m_wPoints);
    writeU16LE(p + kGuildAtLevel, m_wGuildLevel);
    const uint16_t limits[6] = {m_wLimit1, m_wCount1, m_wLimit2, m_wCount2, m_wLimit3, m_wCount3};
    for (int i = 0; i < 6; ++i) writeU16LE(p + kGuildAtLimit1 + 2 * i, limits[i]);
    writeU16LE(p + kGuildAtRateHidden, m_wRateHidden);
    writeU16LE(p + kGuildAtRate, m_wRate);
    for (int i = 0; i < kGuildMaps; ++i) writeU16LE(p + kGuildAtMaps + 2 * i, m_wMaps[i]);
    std::memcpy(p + kGuildAtEmblem, m_emblem, sizeof m_emblem);
    writeU32LE(p + kGuildAtCanLearn, m_iCanLearn);
    writeU32LE(p + kGuildAtBits, m_iBits);
    writeU16LE(p + kGuildAtLimit4, m_wLimit4);
    writeText(p + kGuildAtNotice, m_szNotice, kGuildNoticeSize);
    writeText(p + kGuildAtMaster, m_szMaster, kGuildMasterSize);
    writeU64LE(p + kGuildAtMoney, m_qMoney);
    for (int i = 0; i < 5; ++i) writeU32LE(p + kGuildAtGoldLimits + 4 * i, m_storageGoldLimits[i]);
    std::memcpy(p + kGuildAtItemLimits, m_storageItemLimits, sizeof m_storageItemLimits);
    std::memcpy(p + kGuildAtSectionCount, m_bSectionCount, sizeof m_bSectionCount);
    std::memcpy(p + kGuildAtSkillLevel, m_bSkillLevel, sizeof m_bSkillLevel);
}

void GuildInfo::copyServerRecord(const uint8_t* body, int whole, uint32_t skillWord) {
    if (whole) {
        readServerRecord(body);
        return;
    }
    // The short form goes through a full record: current state first, the first 528 bytes of the
    // body over it, then skillWord at 528. That word lands on skill levels 0 to 3, while levels 4
    // to 149 keep their present values. The body must hold at least 528 bytes.
    uint8_t record[kGuildRecordSize];
    writeServerRecord(record);
    std::memcpy(record, body, kGuildRecordShortCopy);
    writeU32LE(record + kGuildRecordShortCopy, skillWord);
    readServerRecord(record);
}

// ---- Level tracks ----

int GuildInfo::getTrackLevel2(int n) const {
    if (n < 1 || n > 4) return 0;
    return levelFromPoints(m_tracks[n - 1].points);
}

int GuildInfo::getTrackLevel(int n) const {
    if (n < 1 || n > 4) return 0;
    // Group B follows group A in m_tracks, so n = 1 reads index 4 and n = 4 reads index 7.
    return levelFromPoints(m_tracks[n + 3].points);
}

uint32_t GuildInfo::trackPointsToNextA(int n) const {
    return n < 1 || n > 4 ? 0 : pointsToNextLevel(m_tracks[n - 1].points);
}

uint32_t GuildInfo::trackPointsToNextB(int n) const {
    return n < 1 || n > 4 ? 0 : pointsToNextLevel(m_tracks[n + 3].points);
}

void GuildInfo::addTrackPoints(int track, int bagSlot, uint32_t gained, uint32_t newPoints, uint16_t newValue) {
    if (track < 0 || track >= kGuildTracks) {
        writeLog("guild track %d refused, there are %d", track, kGuildTracks);
        return;
    }
    // A bag slot that yields no item is skipped, and the track is still updated.
    if (ItemInstance* item = s_hero.getItem(bagSlot)) item->clear();
    // The old level has to be taken before the points are overwritten, or no rise could be seen
    // below.
    const int before = levelFromPoints(m_tracks[track].points);
    // newPoints is the new total, not an increment; gained is used just for the printed message.
    m_tracks[track].points = newPoints;
    m_tracks[track].value = newValue;
    const bool groupA = track < 4;
    const char* name = netText(groupA ? kTrackNameA + track : kTrackNameB + track - 4);
    // The points are already stored here, so a missing print hook costs the messages and nothing
    // else.
    if (!s_netServices.printSystemMessage) return;
    char line[512];
    formatMessage(line, sizeof line, groupA ? kTextGainA : kTextGainB, "sd", name, static_cast<int>(gained));
    s_netServices.printSystemMessage(line, kWhite);
    const int after = levelFromPoints(newPoints);
    // Several levels gained at once give one message, with the level reached.
    if (after > before) {
        formatMessage(line, sizeof line, groupA ? kTextLevelA : kTextLevelB, "sd", name, after);
        s_netServices.printSystemMessage(line, kWhite);
    }
}

namespace {

// A value shown as whole and hundredths takes two places of the format.
struct BonusValues {
    // Ten places is the exact need of type 2 in trackBonusTextA: four hundredths values and two
    // whole ones. Nothing checks n, so one more value there needs larger arrays and more arguments
    // in formatBonus. The eleventh conversions byte stays zero as the terminator.
    int v[10] = {};
    char conversions[11] = {};
    int n = 0;
    void whole(int value) {
        v[n] = value;
        conversions[n++] = 'd';
    }
    // 9570 goes in as 95 and 70, and 905 as 9 and 5, with no leading zero added here.
    void hundredths(int value) {
        whole(value / 100);
        whole(value % 100);
    }
};

// All ten values are passed whatever the text uses; the conversions string tells how many of them
// count. Unused ones are zero.
const char* formatBonus(int textNumber, const BonusValues& b) {
    formatMessage(s_trackBonusText, sizeof s_trackBonusText, textNumber, b.conversions, b.v[0], b.v[1], b.v[2], b.v[3],
                  b.v[4], b.v[5], b.v[6], b.v[7], b.v[8], b.v[9]);
    return s_trackBonusText;
}

}  // namespace

const char* GuildInfo::trackBonusTextA(int type) const {
    if (type < 1 || type > 4) return s_trackBonusText;
    const int L = getTrackLevel2(type);
    // Guild-skill accumulators, applied below as percentages. The products are divided by 100
    // last, because dividing first in integers would lose most small bonuses.
    const int k40 = effectSum(40), k43 = effectSum(43), k45 = effectSum(45), k47 = effectSum(47);
    BonusValues b;
    switch (type) {
    case 1: {
        // The value steps up at levels 30, 60, 80 and 100. At level 30 e is 130, and with k40 at
        // 20 the text shows 130 + 26 = 156.
        const int e = L < 30 ? 120 : L < 60 ? 130 : L < 80 ? 145 : L < 100 ? 160 : 184;
        b.hundredths(900 * L + 500);
        b.hundredths(1500 * L + 500);
        b.whole(e + e * k40 / 100);
        b.hundredths(4 * (100 - k45));
        break;
    }
    case 2: {
        // At level 10 m is 8700; with k47 at 10 it becomes 8700 + 870 = 9570, shown as 95 and 70.
        const int m = 800 * L + 700, n = 1000 * L + 700;
        b.hundredths(m + k47 * m / 100);
        b.hundredths(n + k47 * n / 100);
        b.whole(k40 * 150 / 100 + 150);
        b.hundredths(L < 30 ? 7500 : L < 80 ? 8000 : 9000);
        b.hundredths(2 * (100 - k45));
        b.whole(L < 60 ? 0 : L < 100 ? 10 : 25);
        break;
    }
    case 3: {
        const int a = 400 * L + 300, c = 1000 * L + 300;
        // This base falls as the level rises, and k45 lowers it further. At level 50 with k45 at
        // 10 it is 285 - 28 = 257, shown as 2 and 57; the 28.5 is cut to 28.
        const int g = L < 30 ? 300 : L < 80 ? 285 : 255;
        b.hundredths(a + k43 * a / 100);
        b.hundredths(c + k43 * c / 100);
        b.whole(3 * k40 + 300);
        b.hundredths(L < 60 ? 7500 : L < 100 ? 8000 : 9000);
        b.hundredths(g - g * k45 / 100);
        break;
    }
    default:
        // Type 4 uses none of the skill accumulators; its three whole values switch from 0 to 10
        // at levels 30, 60 and 80.
        b.hundredths(20 * L + 100);
        b.whole(L >= 30 ? 10 : 0);
        b.whole(L >= 60 ? 10 : 0);
        b.whole(L >= 80 ? 10 : 0);
        b.hundredths(L < 100 ? 500 : 450);
        break;
    }
    return formatBonus(kBonusTextA + type - 1, b);
}

const char* GuildInfo::trackBonusTextB(int type) const {
    if (type < 1 || type > 4) return s_trackBonusText;
    const int L = getTrackLevel(type);
    BonusValues b;
    // Types 1 to 3 share one set of numbers and differ just in their text. At level 10 they show
    // 120, then 5 and 0, then 14 and 50. The last value falls from 1495 at level 1 to 1000 at
    // level 100.
    if (type < 4) {
        b.whole(2 * L + 100);
        b.hundredths(L < 30 ? 500 : L < 60 ? 600 : L < 80 ? 800 : L < 100 ? 1100 : 1500);
        b.hundredths(1500 - 5 * L);
    } else {
        b.hundredths(1600 * L + 2000);
        b.hundredths(2000 * L + 2000);
        b.hundredths(L < 30 ? 5000 : 6000);
        b.hundredths(L < 100 ? 200 : 150);
        b.whole(L < 60 ? 70 : L < 80 ? 95 : 145);
    }
    return formatBonus(kBonusTextB + type - 1, b);
}

int16_t GuildInfo::effectSum(int kind) const {
    // m_skillEffects runs parallel to kGuildEffectKinds, so the position of the kind is the index:
    // kind 47 reads entry 3. Changing the order of one requires the same change in the other.
    for (int i = 0; i < kGuildEffectKindCount; ++i)
        if (kGuildEffectKinds[i] == kind) return m_skillEffects[i];
    return 0;
}

// ---- Members ----

uint16_t GuildInfo::findMember(const char* name) const {
    // The first match wins and letter case is ignored. The index is a display position, good until
    // the next sort or removal.
    for (int i = 0; i < m_wMemberCount && i < kGuildMaxMembers; ++i)
        if (compareTextNoCase(m_members[i].name, name) == 0) return static_cast<uint16_t>(i);
    return kNoMember;
}

// The pointer names a slot, not a person: after setMember, removeMember or a sort, the same slot
// may hold another member.
GuildMember* GuildInfo::findMemberEntry(const char* name) {
    const uint16_t i = findMember(name);
    return i == kNoMember ? nullptr : &m_members[i];
}

GuildMember* GuildInfo::getMember(int n) {
    return n >= 0 && n < m_wMemberCount && n < kGuildMaxMembers ? &m_members[n] : nullptr;
}

int GuildInfo::countMembersInCategory(int category) const {
    int n = 0;
    for (int i = 0; i < m_wMemberCount && i < kGuildMaxMembers; ++i) n += m_members[i].category() == category;
    return n;
}

// Updates the entry with this name or appends a new one, then re-sorts.
int GuildInfo::setMember(const char* name, int level, int rank, int job, int serverFlag, int category) {
    if (m_wMemberLock) return 0;
    uint16_t i = findMember(name);
    if (i == kNoMember) {
        if (m_wMemberCount >= kGuildMaxMembers) {
            writeLog("guild member %.17s refused: the list holds %d", name, kGuildMaxMembers);
            return 0;
        }
        i = m_wMemberCount;
        // Counted before the sort so the new entry is sorted with the others; the server's
        // count, which the caller stores next, stays the word on the list's length.
        ++m_wMemberCount;
    }
    GuildMember& m = m_members[i];
    // Each part is masked to its own bits so that an oversized value can't spill into its
    // neighbour. Rank 6, category 2 and job 5 give 0x6205.
    m.info = static_cast<uint16_t>(((rank & 0xf) << 12) | ((category & 0xf) << 8) | (job & 0xff));
    // Bit 15 is kept because online state comes from setMembersOnline and not from this update.
    // Level 50 with the server flag set gives 0x4032 in the lower bits.
    m.state = static_cast<uint16_t>((m.state & 0x8000) | (level & 0x3fff) | ((serverFlag & 1) << 14));
    copyTextDbcs(m.name, name, sizeof m.name);
    // This must stay ahead of the sort: m refers to a slot, and after sorting that slot may hold a
    // different member.
    if (rank == kGuildMasterRank) copyTextDbcs(m_szMaster, m.name, sizeof m_szMaster);
    sortMembers(-1);
    refreshOpenGuildWindow();
    return 1;
}

int GuildInfo::removeMember(const char* name) {
    if (m_wMemberLock) return 0;
    const uint16_t i = findMember(name);
    if (i == kNoMember) return 0;
    // Closes the gap by moving the entries behind it down one place. With 5 members and i = 1,
    // three entries move; for the last member the size is 0.
    std::memmove(&m_members[i], &m_members[i + 1], sizeof(GuildMember) * (m_wMemberCount - i - 1u));
    // The vacated last entry leaves the list before the sort, so it is never sorted in.
    --m_wMemberCount;
    std::memset(&m_members[m_wMemberCount], 0, sizeof(GuildMember));
    sortMembers(-1);
    refreshOpenGuildWindow();
    return 1;
}

void GuildInfo::setMemberCount(uint16_t count) {
    if (count > kGuildMaxMembers) {
        writeLog("guild member count %u refused, the list holds %d", count, kGuildMaxMembers);
        count = kGuildMaxMembers;
    }
    // Changes the length alone. Entries are neither cleared nor sorted, and the window is not
    // refreshed.
    m_wMemberCount = count;
}

void GuildInfo::sortMembers(int mode) {
    // An out-of-range mode, such as the -1 passed after list changes, falls back to the stored
    // one, so updates keep the order last chosen.
    if (mode < 0 || mode > 3) mode = m_wSortMode;
    m_wSortMode = static_cast<uint16_t>(mode);
    const int count = std::min<int>(m_wMemberCount, kGuildMaxMembers);
    if (mode == 1) {
        // The name order is the string list's own: each node carries its member's place.
        cSTRLIST names;
        for (int i = 0; i < count; ++i) names.add(m_members[i].name, i);
        names.sort();
        // The members are copied first because the loop overwrites m_members while it still needs
        // entries from their old places.
        const std::vector<GuildMember> before(m_members, m_members + count);
        for (int i = 0; i < count; ++i) m_members[i] = before[static_cast<size_t>(names.getAt(i)->m_iValue)];
        return;
    }
    // Ranks and levels sort from high to low, jobs from low to high.
    auto less = [mode](const GuildMember& a, const GuildMember& b) {
        switch (mode) {
        case 0: return a.rank() > b.rank();
        case 2: return a.level() > b.level();
        default: return a.job() < b.job();
        }
    };
    // Being stable, the sort leaves ties in their previous order: sorting by level and then by
    // rank gives members ordered by level within each rank.
    std::stable_sort(m_members, m_members + count, less);
}

int GuildInfo::addMemberChunk(int continued, const uint8_t* entries, int count) {
    // The restart happens before the count is tested, so a first chunk with no entries still
    // empties and unlocks the list, though the window is not refreshed then.
    if (!continued) {
        m_wMemberCount = 0;
        m_wMemberLock = 0;
    }
    if (count <= 0) return 0;
    // With 190 members held there is room for 10; a chunk of 15 logs 5 refused and takes the first
    // 10.
    const int room = kGuildMaxMembers - std::min<int>(m_wMemberCount, kGuildMaxMembers);
    if (count > room) {
        writeLog("guild member list: %d entries refused past %d", count - room, kGuildMaxMembers);
        count = room;
    }
    for (int i = 0; i < count; ++i) {
        m_members[m_wMemberCount + i].read(entries + kGuildMemberSize * i);
        // Both arrays are appended at the same index, but just m_members is sorted afterwards.
        // That is how m_membersAsSent keeps arrival order across chunks.
        m_membersAsSent[m_wMemberCount + i] = m_members[m_wMemberCount + i];
    }
    m_wMemberCount = static_cast<uint16_t>(m_wMemberCount + count);
    sortMembers(-1);
    refreshOpenGuildWindow();
    return count;
}

void GuildInfo::setMembersOnline(const uint32_t* keys, uint16_t count) {
    for (int i = 0; i < m_wMemberCount && i < kGuildMaxMembers; ++i) {
        GuildMember& m = m_members[i];
        // The keys are taken as the full set of those online: each listed member goes offline
        // first and comes back if its key is found. A count of 0 leaves them all offline and keys
        // unread.
        m.state &= 0x7fff;
        if (count == 0) continue;
        const uint32_t key = relayNameKey(m.name);
        for (uint16_t k = 0; k < count; ++k)
            if (keys[k] == key) {
                m.state |= 0x8000;
                break;
            }
    }
}

uint16_t GuildInfo::findMemberAsSent(const char* name) const {
    // The result indexes m_membersAsSent and must not be used on m_members, whose order differs
    // once sorted.
    for (int i = 0; i < m_wMemberCount && i < kGuildMaxMembers; ++i)
        if (compareTextNoCase(m_membersAsSent[i].name, name) == 0) return static_cast<uint16_t>(i);
    return kNoMember;
}

// ---- Storage ----

void GuildInfo::fillStorage(const uint8_t* list, int n) {
    // The list replaces the whole storage, so slots it doesn't mention end up empty, and a list of
    // no entries empties them all.
    for (int i = 0; i < kGuildStorageSlots; ++i) emptyStorageSlot(*this, i);
    // Runs from the last entry to the first, so when two entries name the same slot the earlier
    // one in the list is written last and stays.
    for (int i = n - 1; i >= 0; --i) {
        const uint8_t* e = list + kGuildStorageEntrySize * i;
        const int slot = readU16LE(e + 28);
        if (!storageSlotInside(slot, "filling")) continue;
        std::memcpy(m_storage[slot].b, e, kItemInstanceSize);
    }
}

int GuildInfo::putStorageItem(int slot, const ItemInstance& item) {
    if (!storageSlotInside(slot, "putting")) return 0;
    // An occupied slot is refused and not overwritten. Template index 0xffff is the mark of an
    // empty slot throughout the storage code.
    if (m_storage[slot].templateIndex() != 0xffff) return 0;
    m_storage[slot] = item;
    return 1;
}

int GuildInfo::takeStorageItem(int slot, uint32_t serial, uint16_t templateId) {
    if (!storageSlotInside(slot, "taking")) return 0;
    // Both serial and template must match what the slot holds, so a request about an item that has
    // since moved or been replaced changes nothing.
    if (m_storage[slot].serial() != serial || m_storage[slot].templateIndex() != templateId) return 0;
    emptyStorageSlot(*this, slot);
    return 1;
}

int GuildInfo::swapStorageSlots(int a, int b) {
    // Both slots are checked before anything moves, so a refusal leaves the two as they were.
    if (!storageSlotInside(a, "swapping") || !storageSlotInside(b, "swapping")) return 0;
    std::swap(m_storage[a], m_storage[b]);
    std::swap(m_storageExtra[a], m_storageExtra[b]);
    return 1;
}

int GuildInfo::isStorageSlotEmpty(int n) const {
    // A slot outside the usable range also gives 0, so 0 means not available for an item and not
    // necessarily occupied.
    return n >= 0 && n < m_wLimit5 && n < kGuildStorageSlots && m_storage[n].templateIndex() == 0xffff;
}

uint16_t GuildInfo::sectionSlot(int n, int* section) const {
    if (n < 0) return 0xffff;
    for (int s = 0; s < kGuildStorageSections; ++s) {
        // Walks the sections, taking each size off n until n fits. With sizes 20 and 30, slot 25
        // becomes 5 in section 1. A section of size 0 is passed over, and *section is left
        // unwritten when nothing fits.
        if (n < m_bSectionCount[s]) {
            if (section) *section = s;
            return static_cast<uint16_t>(n);
        }
        n -= m_bSectionCount[s];
    }
    return 0xffff;
}

uint16_t GuildInfo::getStorageSlot(int page, int cell) const {
    if (page < 0 || page >= kGuildStorageSections || cell < 0 || cell >= m_bSectionCount[page]) return 0xffff;
    // The inverse of sectionSlot: with sizes 20 and 30, page 1 cell 5 gives 20 + 5 = 25.
    int slot = cell;
    for (int p = 0; p < page; ++p) slot += m_bSectionCount[p];
    return slot < kGuildStorageSlots ? static_cast<uint16_t>(slot) : 0xffff;
}

int GuildInfo::getPageCell(int slot, int* page) const {
    // Just the upper bound is tested here; sectionSlot turns a negative slot into 0xffff, which
    // becomes -1 below.
    if (slot >= kGuildStorageSlots) return -1;
    const uint16_t cell = sectionSlot(slot, page);
    return cell == 0xffff ? -1 : cell;
}

// ---- Money ----

void GuildInfo::addMoney(int64_t amount) { m_qMoney += static_cast<uint64_t>(amount); }

int GuildInfo::takeMoney(uint32_t amount) {
    // The test must precede the subtraction, as the unsigned balance would wrap to a huge amount.
    // Taking exactly what is held is allowed.
    if (m_qMoney < amount) return 0;
    m_qMoney -= amount;
    return 1;
}

// ---- Maps ----

int GuildInfo::addMap(uint16_t map) {
    // Returns the place of the map, whether it was there already or is added now, and kGuildMaps
    // when the list is full. Stopping at the first 0xffff relies on the list having no gaps, which
    // removeMap preserves.
    for (int i = 0; i < kGuildMaps; ++i) {
        if (m_wMaps[i] == map) return i;
        if (m_wMaps[i] == 0xffff) {
            m_wMaps[i] = map;
            return i;
        }
    }
    return kGuildMaps;
}

int GuildInfo::removeMap(uint16_t map) {
    // Starts at 1 to leave the first map in place. Later entries move down and the last becomes
    // 0xffff: 0, 5, 9 without 5 becomes 0, 9.
    for (int i = 1; i < kGuildMaps; ++i) {
        if (m_wMaps[i] != map) continue;
        for (int k = i; k + 1 < kGuildMaps; ++k) m_wMaps[k] = m_wMaps[k + 1];
        m_wMaps[kGuildMaps - 1] = 0xffff;
        return 1;
    }
    return 0;
}

// ---- Hall ----

uint16_t GuildInfo::hallId() const { return readU16LE(m_hall + 2); }
// Id 0xffff stands for no hall. clear() writes it explicitly, since an all-zero block would read
// as hall 0.
int GuildInfo::hasHall() const { return hallId() != 0xffff; }
int GuildInfo::isHallOpen() const { return hasHall() && m_hall[4] != 0; }
void GuildInfo::setHall(const uint8_t* block) { std::memcpy(m_hall, block, sizeof m_hall); }

// ---- Stamps ----

uint32_t GuildInfo::changeStamp() const {
    // The sum is taken over a freshly written record, so it reflects the current fields and not
    // the bytes last received. It wraps at 32 bits, and being a plain sum, opposite changes can
    // cancel out.
    uint8_t r[kGuildRecordSize];
    writeServerRecord(r);
    uint32_t sum = ((m_iBits >> 6) & 0x3f) + ((m_iBits >> 12) & 0x3f);
    // The offsets are fixed by the record layout: 48 to 56 are m_serverValues, and 68, 72 and 76
    // the three counts. At 112 just the low half of m_iCanLearn is counted.
    for (uint32_t at : {112u, 80u, 76u, 72u, 68u, 64u, 56u, 54u, 52u, 50u, 48u, 36u}) sum += readU16LE(r + at);
    // Only the low 32 bits of the money enter the sum.
    sum += readU32LE(r + kGuildAtMoney) + readU32LE(r + kGuildAtServerCounter);
    for (uint8_t level : m_bSkillLevel) sum += level;
    return sum + relayNameKey(m_szGuildName);
}

uint32_t GuildInfo::sumText(int n, uint32_t seed) const {
    uint8_t r[kGuildRecordSize];
    writeServerRecord(r);
    // 680 - 501 leaves 179 bytes to sum. The cast keeps the comparison signed; a negative n would
    // otherwise convert to a huge unsigned value. With n at 0 or below, the seed comes back
    // unchanged.
    const int room = static_cast<int>(kGuildRecordSize - kGuildAtSectionCount);
    if (n > room) n = room;
    for (int i = 0; i < n; ++i) seed += r[kGuildAtSectionCount + i];
    return seed;
}

// Puts the guild into its no-guild state without touching every field: the raw record bytes,
// section counts and skill accumulators are among those that keep their values. resetGuildInfo
// zeroes these as well.
void GuildInfo::clear() {
    m_wLimit5 = 0;
    // Locks the list until addMemberChunk gets a first chunk, so single-member updates can't build
    // a partial list before it.
    m_wMemberLock = 1;
    m_wSortMode = 0;
    m_iServerStamp = 0;
    std::memset(m_hall, 0, sizeof m_hall);
    m_hall[0] = 255;
    writeU16LE(m_hall + 2, 0xffff);
    m_wMemberCount = 0;
    std::memset(m_members, 0, sizeof m_members);
    std::memset(m_membersAsSent, 0, sizeof m_membersAsSent);
    for (int i = 0; i < kGuildStorageSlots; ++i) emptyStorageSlot(*this, i);
    std::memset(m_tracks, 0, sizeof m_tracks);

    m_wGuildId = kNoGuild;
    std::memset(m_szGuildName, 0, sizeof m_szGuildName);
    std::memset(m_szNotice, 0, sizeof m_szNotice);
    std::memset(m_szMaster, 0, sizeof m_szMaster);
    m_qMoney = 0;
    m_wCount1 = m_wCount2 = m_wCount3 = 0;
    std::memset(m_bSkillLevel, 0, sizeof m_bSkillLevel);
    std::memset(m_emblem, 0xff, sizeof m_emblem);
    m_wMarkNumber = 1;
    m_serverCounter = 10;
    m_wLimit1 = 10;
    m_wLimit2 = 1;
    m_wLimit4 = 1;
    m_wRate = 100;
    m_wMaps[0] = 0;
    // Unused places need 0xffff, as 0 would count as a map and addMap would find no free place.
    for (int i = 1; i < kGuildMaps; ++i) m_wMaps[i] = 0xffff;
    // Clears bits 18 to 20 and leaves the other bits as they were.
    m_iBits &= ~(7u << 18);
}

void resetGuildMemberFilter() { s_guildMemberFilter = 0; }

void resetGuildInfo() {
    // The zeroing must come before clear(), which sets the values where empty is not zero. In the
    // other order the guild id would end as 0 instead of kNoGuild.
    std::memset(static_cast<void*>(&g_guild), 0, sizeof g_guild);
    g_guild.clear();
    std::memset(s_guildSkillFlags, 0, sizeof s_guildSkillFlags);
    resetGuildMemberFilter();
}

namespace {
// The client starts with no guild.
struct GuildStart {
    // Runs during static initialisation. g_guild is defined earlier in the same source file, so it
    // is already constructed by then.
    GuildStart() { resetGuildInfo(); }
} s_guildStart;
}  // namespace
