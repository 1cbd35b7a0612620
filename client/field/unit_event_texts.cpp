// Unit events that only say something: a centre notice, a system line or a message box with
// a message of the table, its arguments taken from the event. One table holds the plain
// ones; the few that choose among texts or compute what they show follow it.
#include <cstdint>
#include <cstdio>

#include "client/data/item_model.h"
#include "client/data/skill_table.h"
#include "client/data/text_table.h"
#include "client/field/duel_timer.h"
#include "client/field/open_panel.h"
#include "client/field/unit_event.h"
#include "client/net/messages/unit_event_messages.h"
#include "client/state/hero.h"
#include "client/state/unit_event_words.h"

namespace {

// Turns one unit event record into text for the player. An incoming sub-code is first looked up in
// a constant table whose row says where the text goes, which message it uses and how the event's
// values are fed in; a code without a row goes to a switch of special cases. Both paths format
// into a local 1024-byte buffer and hand it to a notice, log, box or question call. A few cases
// also store a value in the shared event words, stop the duel or close a panel. The result tells
// the caller whether the code was recognised, not whether something was shown.
enum class Out : uint8_t { Notice, Log, Box, Question };
// What a text is given: nothing; p0; p0 and p1; p0 x 65536 + p1 as a large amount (text) or
// as a 64-bit number.
enum class Args : uint8_t { None, P0, P0P1, Wide01, Long01 };

// One row of the table. The colour is read only for Log rows and the answer id only for Box and
// Question rows, so the other rows carry 0 and -1 as fillers.
struct PlainText {
    // Eight bits hold codes up to 255; a larger code in a braced row is a narrowing error and does
    // not compile.
    uint8_t code;
    Out out;
    int message;
    uint32_t colour;  // logs
    Args args;
    int answerId;     // boxes; -1 only closes
};

constexpr uint32_t Y = kUnitLogYellow, W = kUnitLogWhite;

// Rows are grouped by output, not sorted, so the lookup can't assume an order. Each code may stand
// here once: a second row would never be reached, and a row also hides a case of the same code in
// runTextUnitEvent. The Args value must match the placeholders of the message it is paired with.
constexpr PlainText kPlainTexts[] = {
    // Notices.
    {25, Out::Notice, 461, 0, Args::P0, -1},     {79, Out::Notice, 1327, 0, Args::P0, -1},
    {81, Out::Notice, 1329, 0, Args::P0, -1},    {90, Out::Notice, 1361, 0, Args::None, -1},
    {98, Out::Notice, 1408, 0, Args::None, -1},  {102, Out::Notice, 1409, 0, Args::P0, -1},
    {111, Out::Notice, 1412, 0, Args::None, -1}, {164, Out::Notice, 1696, 0, Args::P0, -1},
    {202, Out::Notice, 485, 0, Args::P0, -1},
    // Lines in the system log.
    {41, Out::Log, 1266, Y, Args::None, -1},  {42, Out::Log, 1267, Y, Args::None, -1},
    {45, Out::Log, 1269, Y, Args::None, -1},  {46, Out::Log, 1270, Y, Args::None, -1},
    {47, Out::Log, 1272, Y, Args::None, -1},  {54, Out::Log, 1277, Y, Args::None, -1},
    {55, Out::Log, 1280, Y, Args::None, -1},  {56, Out::Log, 1281, Y, Args::None, -1},
    {57, Out::Log, 1282, Y, Args::None, -1},  {70, Out::Log, 1302, Y, Args::None, -1},
    {71, Out::Log, 1304, Y, Args::None, -1},  {112, Out::Log, 1413, Y, Args::None, -1},
    {123, Out::Log, 1135, Y, Args::None, -1}, {125, Out::Log, 1641, Y, Args::None, -1},
    {127, Out::Log, 1140, Y, Args::None, -1}, {128, Out::Log, 1141, Y, Args::None, -1},
    {130, Out::Log, 1136, Y, Args::None, -1}, {131, Out::Log, 1139, Y, Args::None, -1},
    {148, Out::Log, 1600, Y, Args::None, -1}, {149, Out::Log, 1601, Y, Args::None, -1},
    {150, Out::Log, 1602, Y, Args::None, -1}, {151, Out::Log, 1603, Y, Args::None, -1},
    {153, Out::Log, 1618, Y, Args::None, -1}, {159, Out::Log, 1644, Y, Args::None, -1},
    {189, Out::Log, 1890, Y, Args::None, -1}, {191, Out::Log, 1891, Y, Args::None, -1},
    {198, Out::Log, 1941, Y, Args::P0, -1},   {203, Out::Log, 1969, Y, Args::None, -1},
    {208, Out::Log, 2014, Y, Args::None, -1}, {93, Out::Log, 1368, W, Args::None, -1},
    {145, Out::Log, 1579, W, Args::Wide01, -1}, {181, Out::Log, 1847, W, Args::Long01, -1},
    // Boxes.
    {22, Out::Box, 1181, 0, Args::P0P1, -1},    {38, Out::Question, 1254, 0, Args::None, 1102},
    {83, Out::Box, 1343, 0, Args::P0P1, -1},    {146, Out::Question, 1590, 0, Args::None, 1110},
    {199, Out::Box, 1946, 0, Args::None, 1056}, {213, Out::Box, 2063, 0, Args::None, -1},
    {214, Out::Box, 2064, 0, Args::None, -1},   {219, Out::Box, 2080, 0, Args::None, -1},
};

// Scans linearly and returns a pointer into the constant table, which stays valid for the whole
// run, or null when no row has the code. The 16-bit code is compared without being cut, so 281
// does not match row 25.
const PlainText* findPlainText(uint16_t code) {
    for (const PlainText& t : kPlainTexts)
        if (t.code == code) return &t;
    return nullptr;
}

// Widens before multiplying, so the product can't overflow 32 bits: high 2 and low 5 give 131077.
// The low part is added whole, so a value above 65535 carries into the high part.
int64_t wide(uint32_t high, uint32_t low) { return int64_t{high} * 65536 + low; }

void showPlain(const PlainText& t, const UnitEventRecord& e) {
    char text[1024];
    const int p0 = static_cast<int>(e.p[0]), p1 = static_cast<int>(e.p[1]);
    // The conversion letters must agree in number and type with the arguments after them: "d" goes
    // with an int, "s" with a string and "l" with a long long, hence the casts.
    switch (t.args) {
    case Args::None: formatMessage(text, sizeof text, t.message, ""); break;
    case Args::P0: formatMessage(text, sizeof text, t.message, "d", p0); break;
    case Args::P0P1: formatMessage(text, sizeof text, t.message, "dd", p0, p1); break;
    case Args::Wide01:
        formatMessage(text, sizeof text, t.message, "s", unitEventAmount(wide(e.p[0], e.p[1])));
        break;
    case Args::Long01:
        formatMessage(text, sizeof text, t.message, "l", static_cast<long long>(wide(e.p[0], e.p[1])));
        break;
    }
    switch (t.out) {
    case Out::Notice: unitEventNotice(text); break;
    case Out::Log: unitEventLog(text, t.colour); break;
    case Out::Box: unitEventBox(text, t.answerId); break;
    case Out::Question: unitEventQuestion(text, t.answerId); break;
    }
}

void logMessage(int message, uint32_t colour) {
    char text[1024];
    formatMessage(text, sizeof text, message, "");
    unitEventLog(text, colour);
}

void boxMessage(int message, int answerId = -1) {
    char text[1024];
    formatMessage(text, sizeof text, message, "");
    unitEventBox(text, answerId);
}

// Shows p1 minus p0 as a signed number. The subtraction is done in 64 bits: p0 500 and p1 300 give
// -200, where unsigned 32-bit arithmetic would wrap to 4294967096.
void logDifference(int message, const UnitEventRecord& e) {
    char text[1024];
    formatMessage(text, sizeof text, message, "l", static_cast<long long>(int64_t{e.p[1]} - e.p[0]));
    unitEventLog(text, kUnitLogWhite);
}

// 160: the event's mode, and unless it is 3 the three lines for the hero's side.
void eventMode(const UnitEventRecord& e) {
    // Stored before the early return, so that mode 3 is recorded too although it prints nothing.
    s_unitEventWords.eventMode160 = e.p[0];
    if (e.p[0] == 3) return;
    // A hero with side 0 gets 1645, 1647 and 1648; any other side gets 1646, 1647 and 1649.
    const bool sided = s_hero.m_side != 0;
    logMessage(sided ? 1646 : 1645, kUnitLogYellow);
    logMessage(1647, kUnitLogYellow);
    logMessage(sided ? 1649 : 1648, kUnitLogYellow);
}

// 161: what a thing costs, what is paid, and what remains to pay (never below 0).
void priceBox(const UnitEventRecord& e) {
    // Both prices arrive as high and low halves. With p1 1 and p2 0 the price is 65536; with p3 0
    // and p4 60000 paid, 5536 remains, and with 70000 paid the rest is 0.
    const int64_t asked = wide(e.p[1], e.p[2]), paid = wide(e.p[3], e.p[4]);
    const int64_t rest = asked > paid ? asked - paid : 0;
    char text[1024];
    formatMessage(text, sizeof text, e.p[0] ? 1652 : 1651, "lll", static_cast<long long>(asked),
                  static_cast<long long>(paid), static_cast<long long>(rest));
    unitEventBox(text, 1112);
}

void entryPriceBox(const UnitEventRecord& e) {
    s_unitEventWords.entry163 = static_cast<uint16_t>(e.p[0]);
    char text[1024];
    // The list entry p0 names is not known, so the box leaves its name empty; the entry is
    // kept for the answer.
    formatMessage(text, sizeof text, 1691, "ss", unitEventAmount(wide(e.p[1], e.p[2])), "");
    unitEventQuestion(text, 1113);
}

void waitBox(const UnitEventRecord& e) {
    char text[1024];
    // Splits p0 into whole sixties and the remainder, so 125 is shown as 2 and 5. Both messages
    // take the same two numbers; p1 only picks the wording.
    formatMessage(text, sizeof text, e.p[1] ? 2062 : 2038, "dd", static_cast<int>(e.p[0] / 60),
                  static_cast<int>(e.p[0] % 60));
    unitEventBox(text);
}

// 247: the hero's gold and its change, each with the sign its own argument gives.
void goldReport(const UnitEventRecord& e) {
    // The record's values are unsigned, so the sign comes separately: a non-zero p1 negates p0 and
    // a non-zero p3 negates p2. Widening first keeps the negation from wrapping.
    const int64_t gold = e.p[1] ? -int64_t{e.p[0]} : int64_t{e.p[0]};
    const int64_t change = e.p[3] ? -int64_t{e.p[2]} : int64_t{e.p[2]};
    char first[256], line[512];
    // The gold text is copied into its own buffer before unitEventAmount is called again, so the
    // line doesn't depend on the first returned pointer outliving the second call.
    std::snprintf(first, sizeof first, "Gold : <c:LTYELLOW>%s<n>", unitEventAmount(gold));
    const char* amount = unitEventAmount(change);
    // Tests the signed value rather than the p3 flag, so a change of 0 is green even when p3 is
    // set. For p2 20 with p3 1 the change is -20 and red.
    if (change < 0) std::snprintf(line, sizeof line, "%s , <c:LTRED>%s<n>", first, amount);
    else std::snprintf(line, sizeof line, "%s , <c:LTGREEN>%s<n>", first, amount);
    unitEventLog(line, kUnitLogWhite);
}

void resultBox(int message, const UnitEventRecord& e) {
    char text[1024];
    formatMessage(text, sizeof text, message, "d", static_cast<int>(e.p[0]));
    unitEventBox(text);
}

// Unlike resultBox, which shows the result code itself, this passes p2, p3 and p4, so its messages
// need three number placeholders.
void resultBoxP234(int message, const UnitEventRecord& e) {
    char text[1024];
    formatMessage(text, sizeof text, message, "ddd", static_cast<int>(e.p[2]), static_cast<int>(e.p[3]),
                  static_cast<int>(e.p[4]));
    unitEventBox(text);
}

// Codes 1 to 6 share a message and differ only in the number shown in it. Code 0 shows nothing.
void resultA(const UnitEventRecord& e) {
    switch (e.p[0]) {
    case 1: case 2: case 3: case 4: case 5: case 6: resultBox(2200, e); break;
    case 7: resultBoxP234(2196, e); break;
    case 8: boxMessage(2204); break;
    case 9: boxMessage(2214); break;
    case 10: boxMessage(2215); break;
    default: break;
    }
}

// Same scheme as resultA with its own messages, but 10 and 11 join the numbered group here and 12
// has a box of its own. The two switches can't be merged by code alone.
void resultB(const UnitEventRecord& e) {
    switch (e.p[0]) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 10: case 11: resultBox(2201, e); break;
    case 7: resultBoxP234(2197, e); break;
    case 8: boxMessage(2205); break;
    case 9: boxMessage(2202); break;
    case 12: boxMessage(2206); break;
    default: break;
    }
}

// Only 0 and 1 write to the log; 2 to 7 open a box, where 3 has a fixed text and the others show
// their code.
void joinResult(const UnitEventRecord& e) {
    switch (e.p[0]) {
    case 0:
    case 1:
        // The scene flag this would clear is not known; only the line is shown.
        logMessage(2231, kUnitLogGreen);
        break;
    case 3: boxMessage(2233); break;
    case 2: case 4: case 5: case 6: case 7: resultBox(2234, e); break;
    default: break;
    }
}

void rewardLine(const UnitEventRecord& e) {
    char text[1024];
    // A non-zero p0 wins over the other values. Otherwise p1 and p3 are tested as signed, so
    // 0xffffffff counts as -1 and not as a gain. An amount in p2 alone does not select 10001: with
    // p1 and p3 at 0 the line is 10002.
    if (e.p[0]) formatMessage(text, sizeof text, 10003, "");
    else if (static_cast<int32_t>(e.p[1]) > 0 || static_cast<int32_t>(e.p[3]) > 0)
        formatMessage(text, sizeof text, 10001, "dsd", static_cast<int>(e.p[1]), unitEventAmount(e.p[2]),
                      static_cast<int>(e.p[3]));
    else formatMessage(text, sizeof text, 10002, "");
    unitEventLog(text, kUnitLogWhite);
}

}  // namespace

bool runTextUnitEvent(const UnitEventRecord& e) {
    // The table is asked first, so the switch sees only codes without a row.
    if (const PlainText* t = findPlainText(e.subCode)) {
        showPlain(*t, e);
        return true;
    }
    switch (e.subCode) {
    case 92: {
        char text[1024];
        // 0xffff and 0xfffe are markers with their own texts and must be tested before the value
        // is printed as a number. The whole 32-bit value is compared.
        if (e.p[0] == 0xffff) formatMessage(text, sizeof text, 1365, "");
        else if (e.p[0] == 0xfffe) formatMessage(text, sizeof text, 1366, "");
        else formatMessage(text, sizeof text, 1367, "d", static_cast<int>(e.p[0]));
        unitEventLog(text, kUnitLogWhite);
        return true;
    }
    case 152: {
        // The list p1 names its entry from is not known, so the line leaves the name empty.
        char text[1024];
        formatMessage(text, sizeof text, 1611, "sd", "", static_cast<int>(e.p[0]));
        unitEventLog(text, kUnitLogYellow);
        return true;
    }
    case 89: {
        // The skill p0 names, and p1 beside it.
        const SkillRecord* skill = getSkillRecord(static_cast<int>(e.p[0]));
        char text[1024];
        // An unknown skill id gives a null record; the empty name keeps the notice going out with
        // p1 in it.
        formatMessage(text, sizeof text, 1360, "sd", skill ? skill->name() : "", static_cast<int>(e.p[1]));
        unitEventNotice(text);
        return true;
    }
    case 200: {
        char text[1024];
        // The id comes from the event, so it is checked against the table's capacity before
        // indexing; an id outside gives an empty name.
        formatMessage(text, sizeof text, 1952, "s",
                      e.p[0] < kItemTemplateCapacity ? itemTemplateTable()[e.p[0]].name() : "");
        unitEventLog(text, kUnitLogWhite);
        return true;
    }
    case 154:
        logMessage(1619, kUnitLogWhite);
        logDifference(1621, e);
        return true;
    case 155:
        // Line 1620 would only name what p2 chooses from a list that is not known, so it is
        // left out; the difference follows.
        if (e.p[1] == e.p[0]) logMessage(1622, kUnitLogWhite);
        else logDifference(1621, e);
        return true;
    case 160: eventMode(e); return true;
    case 161: priceBox(e); return true;
    case 163: entryPriceBox(e); return true;
    case 194:
        boxMessage(1914);
        stopDuel();
        return true;
    case 206:
        s_unitEventWords.kept206 = static_cast<uint16_t>(e.p[0]);
        // Declared without braces, so the later case labels jump past it. That compiles only while
        // the array has no initializer; adding one requires a block around this case.
        char text[1024];
        formatMessage(text, sizeof text, 1991, "");
        unitEventQuestion(text, 1122);
        return true;
    case 210: waitBox(e); return true;
    case 222:
        boxMessage(2090);
        // The hook may be unset, so it is tested before the call; the box appears either way.
        if (s_panelHooks.closeUpgradeShop) s_panelHooks.closeUpgradeShop();
        return true;
    case 247: goldReport(e); return true;
    case 248:
        // Out-of-range codes are ignored but still answered with true, so the event counts as
        // handled. The bounds here and in 249 and 250 must grow along with the switches they
        // guard.
        if (e.p[0] < 11) resultA(e);
        return true;
    case 249:
        if (e.p[0] < 13) resultB(e);
        return true;
    case 250:
        if (e.p[0] < 8) joinResult(e);
        return true;
    case 255: rewardLine(e); return true;
    default: return false;
    }
}
