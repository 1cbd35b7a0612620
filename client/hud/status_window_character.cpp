// The character page's texts and tooltips, built from the hero on every call.
#include "client/hud/status_window_character.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "client/data/language_table.h"
#include "client/data/status_texts.h"
#include "client/data/text_table.h"
#include "client/hud/status_window.h"
#include "client/net/messages/login_messages.h"
#include "client/state/hero.h"
#include "client/state/hero_tables.h"
#include "engine/display/input_device.h"

namespace {

// Turns hero fields into finished strings and leaves all drawing to the caller. Page texts are
// chosen by a layout position and stat tips by a cell number, and both share the parallel tables
// below, which are indexed by stat button. Fixed texts come from the message, text and language
// tables, with a missing entry replaced by an empty string or a built-in label. Colour tags such
// as <c:LTRED> and <n> stay in the strings for whatever prints them. An empty tip is the agreed
// sign that no tooltip is to appear.
constexpr int kKeyLeftAlt = 0x38, kKeyLeftCtrl = 0x1D, kKeyLeftShift = 0x2A;
constexpr int kStatNameTable = 2, kJobNameTable = 5, kCompanionTable = 17, kStatLineTable = 25;
// Tested in rankLine before one is added to the rank; otherwise the marker would be printed as the
// rank 65536.
constexpr uint16_t kNoRank = 0xFFFF;

// Stats in the page's order (Strength, Agility, Health, Luck, Knowledge, Wisdom, Charisma).
constexpr int kPageStats[kStatButtonCount] = {kStatStrength, kStatAgility, kStatHealth, kStatLuck,
                                              kStatKnowledge, kStatWisdom, kStatCharisma};
// These arrays run parallel to kPageStats, so a new or moved stat must change in all of them.
// Index 3, Luck, takes name entry 7 and label text 77.
constexpr int kStatNameEntries[kStatButtonCount] = {1, 2, 3, 7, 5, 6, 4};
constexpr int kStatLabelTexts[kStatButtonCount] = {71, 75, 72, 77, 76, 73, 74};
// Codes sent to the server for each button. For job 3 Strength and Knowledge trade 0 and 3,
// Agility and Wisdom trade 2 and 4, Health and Charisma trade 1 and 5, and Luck keeps 6.
constexpr int kCodes[kStatButtonCount] = {0, 2, 1, 6, 3, 4, 5};
constexpr int kCodesJob3[kStatButtonCount] = {3, 4, 5, 6, 0, 2, 1};
constexpr int kRebirthSteps = 6;
// Indexed by the rebirth count, so 0 and 1 give no bonus and 3 gives 10. The count can exceed the
// last index, so check it against kRebirthSteps first.
constexpr int kUpgradeBonus[kRebirthSteps] = {0, 0, 5, 10, 15, 20};

// The companion effect table by kind (row 0 unused).
constexpr int kCompanionEffects[kCompanionKinds][7] = {
    {0, 0, 0, 0, 0, 0, 0},
    {1000, 1000, 64, 500, -1, 2, 0},
    {1000, 2000, 12, 500, 0, 128, 5},
    {1500, 30, 16, 500, 22500, 256, 5},
    {1000, 1000, 32, 1000, 3000, 512, 5},
    {1000, 1, 1024, 500, 1000, 2048, 5},
    {500, 500, 4096, 500, 1500, 8192, 5},
};

// Built-in own labels (Shift-JIS) by text position.
constexpr const char* kLabelCharacter = "\x83L\x83\x83\x83\x89\x83N\x83^\x81[\x8f\xee\x95\xf1" /* キャラクター情報 */;
// In Shift-JIS the second byte of a character may be 0x5C, the ASCII backslash, so it is written
// as an escape here.
constexpr const char* kLabelAbilities = "\x94\x5c\x97\xcd\x92l" /* 能力値 */;
constexpr const char* kLabelResistance = "\x92\xef\x8dR\x97\xcd" /* 抵抗力 */;
constexpr const char* kLabelAlignment = "\x91P\x88\xab\x92l" /* 善悪値 */;
constexpr const char* kHundredMillion = "\x89z" /* 越 */;
constexpr const char* kTenThousand = "\x96\x9c" /* 万 */;
// Plain letters such as s and l are second bytes of a Shift-JIS character, not text of their own.
// A hex escape runs on for as long as hex digits follow, so a letter a to f or a digit right after
// one would be swallowed.
constexpr const char* kBattleLineFormat = "%d\x8f\x9f %d\x94s \x8f\x9f\x97\xa6 %.1f\x81l" /* %d勝 %d敗 勝率 %.1f〕 */;
constexpr const char* kCounterFormat = "%s%d/%d\x89\xf1" /* %s%d/%d回 */;

CHero& hero() { return s_hero; }

// The result goes straight into %s and std::string, neither of which takes a null pointer, so a
// missing message becomes an empty text.
const char* msg(int n) {
    const char* t = messageText(n);
    return t ? t : "";
}
// Same null rule as msg. Code that must tell a missing entry from an empty one calls tableText
// itself, as statCellTip does for the job line.
const char* table(int slot, int n) {
    const char* t = tableText(slot, n);
    return t ? t : "";
}

// The attribute lets the compiler check arguments against the format. It sits on a separate
// declaration because GCC rejects it after the declarator of a definition.
std::string printf_(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Text beyond 2047 bytes is cut off, since vsnprintf keeps room for the terminator.
std::string printf_(const char* format, ...) {
    char buffer[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// A stored text used as a format: the arguments only when its conversions match them.
std::string formatted(const char* text, const char* conversions, ...) {
    // A missing or empty text returns before the argument list is opened.
    if (!text || !*text) return "";
    char buffer[2048];
    va_list args;
    va_start(args, conversions);
    // `conversions` has one letter for each argument, such as "sd" for a string and an int.
    // Callers must pass exactly those types, because a variable argument list carries no type
    // information.
    formatTextV(buffer, sizeof buffer, text, conversions, args);
    va_end(args);
    return buffer;
}

// The longest 64-bit value takes 26 characters: 19 digits, six commas and a minus. The copy into a
// string matters because groupedNumber returns a pointer into the local buffer.
std::string grouped(int64_t v) {
    char b[40];
    return groupedNumber(v, b, sizeof b);
}

// A keyed text from the language table wins over the built-in label, even when it is empty; only
// null selects the built-in one.
std::string ownLabel(int position, const char* builtIn) {
    const char* keyed = s_languageTable.getKeyedText(kCategoryStatusLines, kStatusLineInfo, position);
    return keyed ? keyed : builtIn;
}

// Bits 24 to 27, so 0 to 15. With 0x23000000 this gives 3, and upgradeTip reads the 2 from the
// four bits above.
int rebirthNibble() { return static_cast<int>((hero().m_statUpgrades >> 24) & 0xF); }

// Value k of the battle record.
int recordValue(int k) { return static_cast<int>(hero().m_recordBlock[k]); }

// `label` is a message number. Ranks are stored from zero, so 0 is printed as 1.
std::string rankLine(int label, uint16_t rank) {
    std::string s = printf_("- %s ", msg(label));
    if (rank == kNoRank) s += printf_("<c:LTRED>%s<n>", msg(1934));
    else s += formatted(msg(1377), "d", rank + 1);
    return s + "\n";
}

}  // namespace

// Splits the value into groups and drops those that are zero, unless the whole value is zero.
// 1234567890 gives a = 12, b = 3456 and c = 7890, while 100000005 gives 1 and 5 without a middle
// group. The largest input gives a = 42, so the casts to int lose nothing.
std::string experienceText(uint32_t exp) {
    const int a = static_cast<int>(exp / 100000000u), b = static_cast<int>((exp / 10000u) % 10000u),
              c = static_cast<int>(exp % 10000u);
    if (a > 0 && b > 0) {
        std::string s = printf_("%d%s %d%s", a, kHundredMillion, b, kTenThousand);
        if (c > 0) s += printf_(" %d", c);
        return s;
    }
    if (a > 0) return c > 0 ? printf_("%d%s %d", a, kHundredMillion, c) : printf_("%d%s", a, kHundredMillion);
    if (b > 0) return c > 0 ? printf_("%d%s %d", b, kTenThousand, c) : printf_("%d%s", b, kTenThousand);
    return printf_("%d", c);
}

// Maps -100..100 onto 0..20, ten points a step: 0 gives 10 and 57 gives 157 / 10 = 15. Values
// beyond either end stay on the last step.
int alignmentMarkerStep(int alignment) {
    const int a = (alignment + 100) / 10;
    return a < 0 ? 0 : a > 20 ? 20 : a;
}

int statButtonCode(int button, int job) {
    if (button < 0 || button >= kStatButtonCount) return -1;
    return job == 3 ? kCodesJob3[button] : kCodes[button];
}

// The keys are tested from the largest amount down, so holding several gives the largest, not a
// sum.
int statPointAmount() {
    if (s_keyDown[kKeyLeftAlt]) return 1000;
    if (s_keyDown[kKeyLeftCtrl]) return 100;
    if (s_keyDown[kKeyLeftShift]) return 10;
    return 1;
}

// The positions are ids stored in the layout's text elements, so renumbering a case moves a text
// to another element. Stat and resistance positions form ranges and are worked out after the
// switch.
std::string characterPageText(int position) {
    CHero& h = hero();
    switch (position) {
    case 0: return ownLabel(position, kLabelCharacter);
    case 1: return h.m_name;
    case 2: return h.getJobName();
    case 3: return grouped(h.getLevel(0));
    case 4: return formatted(msg(2042), "d", rebirthNibble());
    case 5: return experienceText(h.m_exp);
    case 6: {
        const uint32_t next = h.getNextLevelExp();
        // A next-level requirement of zero would divide by zero, so it shows 0.00%. With 250 of
        // 1000 the text is 25.00%.
        const float percent = next ? static_cast<float>(h.m_exp) * 100.0f / static_cast<float>(next) : 0.0f;
        return printf_("%.2f%%", static_cast<double>(percent));
    }
    case 7: {
        const int wins = recordValue(8), losses = recordValue(9);
        // The sum is taken in 64 bits so that two large counts cannot overflow. Three wins and one
        // loss give 75.0, and no games give 0.0.
        const int64_t games = int64_t{wins} + losses;
        const double rate = games ? static_cast<double>(static_cast<float>(wins) * 100.0f / static_cast<float>(games)) : 0.0;
        return printf_(kBattleLineFormat, wins, losses, rate);
    }
    case 8:
        // The limit is the sum of two carried values plus 2. counterTip works it out the same way,
        // so change both together.
        return printf_(kCounterFormat, msg(1165), h.m_carriedValues[0], h.m_carriedValues[1] + h.m_carriedValues[2] + 2);
    // strnlen keeps the read inside the array when a name fills it without a terminator.
    case 9: return h.m_guildName[0] ? std::string(h.m_guildName, strnlen(h.m_guildName, sizeof h.m_guildName)) : msg(465);
    case 10: return ownLabel(position, kLabelAbilities);
    case 11: return msg(67);
    case 13: return msg(68);
    case 15: return msg(70);
    case 17: return msg(69);
    // These figures are kept in hundredths, and the integer division drops the rest: 12345 shows
    // as 123.
    case 12: return grouped(h.m_hp / 100) + " / " + grouped(h.getMaxHP() / 100);
    case 14: return grouped(h.m_mp / 100) + " / " + grouped(h.getMaxMP() / 100);
    case 16: return grouped(h.getAttackDamage(nullptr, 1) / 100) + " ~ " + grouped(h.getAttackDamage(nullptr, 0) / 100);
    case 18: return grouped(h.getDefense(0) / 100);
    case 33: return msg(88);
    case 34: return h.m_freeStatPoints ? "+" + grouped(h.m_freeStatPoints) : "+0";
    case 35: return ownLabel(position, kLabelResistance);
    case 42: return ownLabel(position, kLabelAlignment);
    case 43: return grouped(h.m_alignment);
    default: break;
    }
    if (position >= 19 && position <= 32) {
        // Labels and values alternate from 19. Position 25 gives k = 3 and an even offset, the
        // Luck label; position 26 gives k = 3 again and an odd offset, the Luck value.
        const int k = (position - 19) / 2;
        if ((position - 19) % 2 == 0) return msg(kStatLabelTexts[k]);
        return grouped(h.getStat(kPageStats[k], 0, 0));
    }
    if (position >= 36 && position <= 41) return printf_("%d", h.getResist(position - 36));
    return "";
}

// Cells 0 to 6 follow kPageStats; cell 7 holds the upgrade level instead of a stat and is handled
// first.
std::string statCellTip(int cell) {
    CHero& h = hero();
    if (cell == 7) {
        // Only the low four bits count here. Level 3 passes 3 and 15 to the text, and level 0
        // shows no tip.
        const int u = h.m_upgradeLevels & 0xF;
        return u ? formatted(msg(1838), "dd", u, 5 * u) : "";
    }
    if (cell < 0 || cell > 6) return "";
    const int stat = kPageStats[cell];
    // `e` is the same figure the page prints for this stat, and `r` is the one it is compared
    // with.
    const int e = h.getStat(stat, 0, 0), r = h.getStat(stat, 1, 0);
    std::string v;
    // An overridden stat shows both figures without a difference, in red only when `e` is the
    // lower one.
    if (h.hasStatOverride(stat))
        v = printf_("<c:%s>%d<n><<c:219,192,101>%d<n>>", e < r ? "LTRED" : "LTPINK", e, r);
    else if (e == r)
        v = printf_("<c:219,192,101>%d<n>", e);
    else {
        const char* colour = e > r ? "LTGREEN" : "LTRED";
        // With e = 120 and r = 100 this reads 120<100+20> in green; with e = 90 it reads
        // 90<100-10> in red. The sign is printed separately, hence std::abs.
        v = printf_("<c:%s>%d<n><<c:219,192,101>%d<n>%s<c:%s>%d<n>>", colour, e, r, e > r ? "+" : "-", colour, std::abs(e - r));
    }
    const char* name = table(kStatNameTable, kStatNameEntries[cell]);
    const char* description = table(kStatLineTable, cell);
    // Entries 0 to 6 are the general descriptions, followed by seven for each job: job 2 and cell
    // 3 give 14 + 3 + 7 = 24. A text of two bytes or fewer counts as no job line.
    const char* jobLine = tableText(kStatLineTable, 7 * h.m_job + cell + 7);
    if (jobLine && std::strlen(jobLine) > 2)
        return printf_(" <c:LTCYAN>%s<n> %s\n- %s\n- %s", name, v.c_str(), description, jobLine);
    return printf_(" <c:LTCYAN>%s<n> %s\n- %s", name, v.c_str(), description);
}

std::string upgradeTip() {
    CHero& h = hero();
    // The rebirth nibble holds up to 15 while the tables stop at 5. The steps are the rebirth
    // bonus itself, which is 0 past its table, and the tip shows what the hero gets: nothing
    // past the last step from either table.
    const int p = rebirthNibble();
    const int bonus = p < kRebirthSteps ? kUpgradeBonus[p] : 0;
    const int steps = rebirthBonus(p);
    const int q = static_cast<int>((h.m_statUpgrades >> 28) & 0xF);
    // The bonus text needs both a level of at most 300 and a nonzero bonus. Otherwise message 642
    // takes its place.
    const std::string second = h.m_level <= 300 && bonus != 0 ? formatted(msg(2047), "dd", 300, bonus)
                                                              : printf_("<c:LTGREEN>%s<n>", msg(642));
    const std::string first = formatted(msg(2046), "ddd", steps, steps, q);
    return printf_("%s\n%s : %s", first.c_str(), msg(2124), second.c_str());
}

// Collects a line for each value that applies, skipping zeros, and then adds the three figures
// from the join result.
std::string alignmentTip() {
    CHero& h = hero();
    std::string s;
    auto line = [&](const std::string& text) { s += text + "\n"; };
    const int a = h.getFactionValueA();
    // Whole and hundredths are passed separately: 250 gives 2 and 50. The negative branch negates
    // before the remainder, so -250 gives -2 and 50.
    if (a >= 1) line(formatted(msg(1879), "dd", a / 100, a % 100));
    else if (a < 0) line(formatted(msg(1880), "dd", a / 100, (-a) % 100));
    const int d = h.getFactionValueD();
    if (d >= 1) line(formatted(msg(1881), "d", d));
    else if (d < 0) line(formatted(msg(1882), "d", d));
    if (const int b = h.getFactionValueB(); b > 0) line(formatted(msg(1884), "d", b));
    if (const int c = h.getFactionValueC(); c > 0) line(formatted(msg(1883), "d", c));
    for (int i = 0; i < 6; ++i) {
        const int v = h.getFactionAdjust(i);
        if (v != 0) line(formatted(msg(v >= 1 ? 1877 : 1878), "sd", msg(1443 + i), v));
    }
    // The closing text is added only when at least one line precedes it.
    if (!s.empty()) s += printf_("%s\n", msg(1886)) + "\n";
    s += "\n";
    s += formatted(msg(1876), "ddd", static_cast<int32_t>(s_joinResult.client52), static_cast<int32_t>(s_joinResult.client56),
                   static_cast<int32_t>(s_joinResult.client60));
    return s;
}

std::string battleRecordTip() {
    CHero& h = hero();
    // Without this flag the record block has not arrived, so there is nothing to show yet.
    if (!(h.m_objectActionFlags & kRecordBlockArrived)) return "";
    std::string s = printf_("<c:LTYELLOW>%s<n>\n\n", msg(1905));
    if (recordValue(2) == 0) return s + printf_("<c:GRAY>%s<n>", msg(1936));
    s += printf_("<c:LTCYAN><%s><n>\n", msg(1935));
    s += printf_("- %s <c:LTYELLOW>%s<n>\n", msg(258), h.m_recordBlockText);
    // The job name's index is in the bits above the low 16: 0x00050002 selects entry 5.
    s += printf_("- %s <c:LTYELLOW>%s<n>\n", msg(259), table(kJobNameTable, static_cast<int>(h.m_recordTextIndex >> 16)));
    s += "\n";
    s += printf_("<c:LTCYAN><%s><n>\n", msg(1928));
    s += rankLine(1929, h.m_recordPlaces[0]);
    s += rankLine(1930, h.m_recordPlaces[1]);
    s += "\n";
    s += printf_("<c:LTCYAN><%s><n>\n- ", msg(851));
    // Values 8 and 9 are the wins and losses that position 7 of the page also prints.
    s += formatted(msg(1932), "dddd", recordValue(7), recordValue(8), recordValue(9), recordValue(10));
    s += "\n- ";
    s += formatted(msg(1933), "dddd", recordValue(2), recordValue(3), recordValue(4), recordValue(5));
    s += "\n\n";
    s += printf_("<c:LTCYAN><%s><n>\n", msg(88));
    s += printf_("- %s <c:LTYELLOW>%d<n>\n", msg(1294), recordValue(6));
    s += printf_("- %s <c:LTYELLOW>%d<n>\n", msg(1902), recordValue(1));
    return s;
}

std::string counterTip() {
    // Uses messageText rather than msg, because a missing text must suppress the whole tip instead
    // of leaving a blank line.
    const char* counter = messageText(3315);
    const char* note = messageText(3319);
    if (!counter || !note) return "";
    CHero& h = hero();
    const std::string first =
        formatted(counter, "dd", h.m_carriedValues[0], h.m_carriedValues[1] + h.m_carriedValues[2] + 2);
    return printf_("- %s\n%s", first.c_str(), note);
}

int getCompanionTableValue(int kind, int column) {
    if (kind < 1 || kind > 6 || column < 0 || column > 6) return 0;
    // Columns 1 and 4 hold the same values for each kind from 1 to 6; the other columns are 0.
    return column == 1 ? 30 : column == 4 ? 125 : 0;
}

int getCompanionMinutes(int level) {
    static constexpr int kMinutes[10] = {30, 60, 90, 120, 150, 300, 330, 360, 420, 450};
    // Level 250 falls in band 2 and gives 90 minutes. Negative levels use the first band, and 900
    // or more the last.
    const int band = level < 0 ? 0 : level / 100;
    return kMinutes[band > 9 ? 9 : band];
}

std::string companionTip(int k) {
    if (k < 1 || k >= kCompanionKinds + 1) return "";
    CHero& h = hero();
    std::string s = table(kCompanionTable, k - 1);
    s += "\n\n";
    // The last kind has a title but no row in kCompanionEffects, so this return also keeps the
    // index below in range.
    if (k >= kCompanionKinds) return s;
    s += printf_("<c:LTCYAN><%s><n>\n", msg(86));
    // Kinds 1 to 4 use entries 6 to 9. Entry 10 is the heading printed next, so kinds 5 and 6 have
    // theirs at 42 and 43.
    s += table(kCompanionTable, k == 5 ? 42 : k == 6 ? 43 : k + 5);
    s += "\n\n";
    s += printf_("<c:LTCYAN><%s><n>\n", table(kCompanionTable, 10));
    s += "\n";
    const int* r = kCompanionEffects[k];
    // Most columns are hundredths, while column 6 is used as stored. Kinds 3 and 5 print r[1]
    // undivided, because their 30 and 1 would become 0.
    const int a = r[0] / 100, b = r[1] / 100, c = r[3] / 100, d = r[4] / 100, w = r[6];
    const int l = static_cast<int>(h.m_level);
    auto line = [&](int entry, const char* conversions, auto... args) {
        s += formatted(table(kCompanionTable, entry), conversions, args...) + "\n";
    };
    switch (k) {
    case 1: line(31, "dd", a, b), line(32, "ddd", c, l + 5, l + 19); break;
    case 2: line(33, "ddd", a, b, w), line(34, "dd", c, w); break;
    // The hero's level moves the last range: level 250 gives 1150 / 100 = 11 and 3350 / 100 = 33.
    case 3: line(35, "ddd", a, r[1], w), line(36, "ddd", c, d, w), line(37, "ddd", c, (l + 900) / 100, (l + 3100) / 100); break;
    case 4: line(38, "ddd", a, b, w), line(39, "dd", c, d); break;
    case 5: line(40, "ddd", a, r[1], w), line(41, "dd", c, w); break;
    default: line(44, "dd", a, b), line(45, "dd", c, d); break;
    }
    const int minutes = getCompanionMinutes(l);
    s += "\n";
    s += formatted(table(kCompanionTable, 14), "dd", getCompanionTableValue(k, 1), minutes) + "\n";
    s += formatted(table(kCompanionTable, 15), "dd", getCompanionTableValue(k, 4), minutes) + "\n";
    return s;
}
