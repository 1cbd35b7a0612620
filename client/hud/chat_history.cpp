/*
 * Keeps recent chat lines in a ring and writes stretches of it to log files. Starting a capture
 * adds a marker line, then notes the time and the oldest entry to keep. Each added line and each
 * call of checkCaptures tests whether a capture is over, and writeCapture then builds the file
 * from header, scrambled rows, trailer names, checksum and seed. Both captures read the same ring
 * and write index. The scrambling depends on the exact order of random draws, so a changed order
 * changes the file format.
 */
#include "client/hud/chat_history.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "client/data/text_table.h"
#include "client/field/field_map.h"
#include "client/field/map_list.h"
#include "client/hud/system_log.h"
#include "client/state/game_clock.h"
#include "client/state/hero.h"
#include "client/state/login_session.h"
#include "engine/core/byte_order.h"
#include "engine/core/error_box.h"
#include "engine/core/key_material.h"
#include "engine/core/text_bytes.h"
#include "engine/core/text_log.h"
#include "platform/clock.h"
#include "platform/crt_random.h"
#include "platform/fs.h"

CChatHistory s_chatHistory;

namespace {

constexpr int kTextReportPrefix = 338;  // also the logs' folder
constexpr int kTextTradePrefix = 313;
constexpr int kTextReportWritten = 341;
constexpr int kTextTradeWritten = 574;
constexpr int kTextLogWhere = 1393;
constexpr int kTextShopSale = 1392;
constexpr uint32_t kYellow = 0x00FFFF, kWhite = 0xFFFFFF;
constexpr int kReportRuleLength = 87;

// "<■■ REPORT ■■>": exactly the 18 bytes of the name field, so its row holds no terminator;
// every reader of a name takes at most the field's 18 bytes.
constexpr char kReportMarker[kChatHistoryNameSize + 1] = "<\x81\xa1\x81\xa1 REPORT \x81\xa1\x81\xa1>";
static_assert(sizeof kReportMarker - 1 == kChatHistoryNameSize, "the REPORT marker fills the name field");
constexpr char kTradeMarker[] = "<\x81\xa1\x81\xa1 TRADE \x81\xa1\x81\xa1>";  // <■■ TRADE ■■>
constexpr char kFieldRowName[] = "\x81\x9c\x81\x9c Field Name";            // ●● Field Name

constexpr int kAccountField = 20, kNameField = 18, kLoginField = 18;

// The results go to %s formats, where a null pointer is not allowed.
const char* textOr(int number, const char* fallback) {
    const char* t = messageText(number);
    return t ? t : fallback;
}

// Ignores case for ASCII letters only. The loop limit also ends the comparison of a field that
// fills all 18 bytes and has no terminator.
bool sameName(const char* field, const char* name) {
    for (int i = 0; i < kChatHistoryNameSize; ++i) {
        char a = field[i], b = name[i];
        if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
        if (a != b) return false;
        if (!a) return true;
    }
    return true;
}

// The three trailer names as they are written: zero-padded fields.
struct TrailerNames {
    char account[kAccountField] = {};
    char name[kNameField] = {};
    char login[kLoginField] = {};
};

TrailerNames trailerNames() {
    TrailerNames t;
    copyTextDbcs(t.account, s_hero.m_accountName, sizeof t.account);
    copyTextDbcs(t.name, s_hero.m_name, sizeof t.name);
    copyTextDbcs(t.login, s_loginAccount, sizeof t.login);
    return t;
}

// Adds the bytes as unsigned values, unlike the checksum in putRow and putField, which adds them
// as signed: 0x81 counts as 129 here and as -127 there.
uint32_t seedOf(const TrailerNames& t) {
    uint32_t seed = kChatLogSeedAddend;
    for (char c : t.account) seed += static_cast<uint8_t>(c);
    for (char c : t.name) seed += static_cast<uint8_t>(c);
    for (char c : t.login) seed += static_cast<uint8_t>(c);
    return seed;
}

// Each name and text byte is raised by a random amount, wrapping at 256. The rows must be put in
// file order, as every byte uses up one draw.
void putRow(std::vector<uint8_t>& out, const ChatHistoryEntry& e, uint32_t& sum) {
    uint8_t row[kChatHistoryRowSize];
    std::memcpy(row, e.name, kChatHistoryNameSize);
    std::memcpy(row + kChatHistoryNameSize, e.text, kChatHistoryTextSize);
    for (int i = 0; i < kChatHistoryScrambled; ++i) {
        row[i] = static_cast<uint8_t>(row[i] + plat::crtRand() % kChatLogAddBound);
        // Counts the scrambled byte, not the original, and extends its sign: 0xFF lowers the sum
        // by one. The sum may wrap.
        sum += static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(row[i])));
    }
    // The kind is left out of the checksum.
    writeU16LE(row + kChatHistoryScrambled, e.kind);
    out.insert(out.end(), row, row + sizeof row);
}

// Low byte first. Values written this way, such as the header, do not enter the checksum.
void putU32(std::vector<uint8_t>& out, uint32_t v) {
    uint8_t b[4];
    writeU32LE(b, v);
    out.insert(out.end(), b, b + 4);
}

// The trailer names are stored unscrambled but still count in the checksum.
void putField(std::vector<uint8_t>& out, const char* field, int size, uint32_t& sum) {
    for (int i = 0; i < size; ++i) {
        out.push_back(static_cast<uint8_t>(field[i]));
        sum += static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(field[i])));
    }
}

}  // namespace

CChatHistory::CChatHistory() { reset(); }

CChatHistory::~CChatHistory() { flushCaptures(); }

void CChatHistory::reset() {
    std::memset(m_entries, 0, sizeof m_entries);
    m_writeIndex = m_count = 0;
    m_reportStart = m_tradeStart = kCaptureOff;
    m_reportFirst = m_tradeFirst = 0;
    std::memset(m_tradeOwnName, 0, sizeof m_tradeOwnName);
    std::memset(m_tradeOtherName, 0, sizeof m_tradeOtherName);
    std::memset(m_lastLogName, 0, sizeof m_lastLogName);
}

void CChatHistory::appendEntry(const char* name, const char* text, int kind) {
    ChatHistoryEntry& e = m_entries[m_writeIndex];
    std::memset(&e, 0, sizeof e);
    // The REPORT marker takes the whole field. The text copy would cut it to leave room for a
    // terminator, so it is copied as raw bytes.
    if (name && std::strcmp(name, kReportMarker) == 0)
        std::memcpy(e.name, kReportMarker, kChatHistoryNameSize);
    else if (name)
        copyTextDbcs(e.name, name, kChatHistoryNameSize);  // a longer server name is cut
    if (text) copyTextDbcs(e.text, text, kChatHistoryTextKept + 1);
    e.text[kChatHistoryTextKept] = 0;
    e.kind = static_cast<uint16_t>(kind);
    // Index 1023 is followed by 0. Once the ring is full, the count stays at 1024 and each new
    // line replaces the oldest.
    m_writeIndex = (m_writeIndex + 1) % kChatHistorySize;
    if (m_count < kChatHistorySize) ++m_count;
}

// The line is stored before the check, so the line that ends a capture is still part of its log.
int CChatHistory::addLine(const char* name, const char* text, int kind) {
    appendEntry(name, text, kind);
    checkCaptures();
    return 1;
}

// Goes back at most 512 entries from the write index. With index 100 and a full ring, 100 - 512 is
// -412, which wraps to 612; with only 30 lines since the start, it is 0. Called after the marker
// is added, so the marker is one of the entries counted.
int CChatHistory::firstCaptured() const {
    const int first = m_writeIndex - std::min(m_count, kChatHistoryBacklog);
    return first < 0 ? first + kChatHistorySize : first;
}

int CChatHistory::startReport() {
    if (m_reportStart != kCaptureOff) {
        // Only the time starts again. The first entry stays, so the log still reaches back to the
        // original start.
        m_reportStart = plat::tickCount();
        return 0;
    }
    char rule[kReportRuleLength + 1];
    std::memset(rule, '-', kReportRuleLength);
    rule[kReportRuleLength] = 0;
    // The marker is a line like any other: the TRADE capture may end on it.
    addLine(kReportMarker, rule, kHistoryNormal);
    // Armed only after the marker is in: addLine checks the captures, and an armed one would be
    // tested against the first entry of an earlier capture.
    m_reportStart = plat::tickCount();
    m_reportFirst = firstCaptured();
    return 1;
}

int CChatHistory::startTradeCapture(const char* ownName, const char* otherName, int shopFlag) {
    if (m_tradeStart != kCaptureOff) {
        m_tradeStart = plat::tickCount();
        return 0;
    }
    if (!ownName) ownName = "";
    if (!otherName) otherName = "";
    char text[kChatHistoryTextSize];
    if (shopFlag)
        std::snprintf(text, sizeof text, "%.17s Trade(%s) with %.17s", ownName, textOr(kTextShopSale, ""), otherName);
    else
        std::snprintf(text, sizeof text, "%.17s Trade with %.17s", ownName, otherName);
    addLine(kTradeMarker, text, kHistoryNormal);
    m_tradeStart = plat::tickCount();
    m_tradeFirst = firstCaptured();
    std::memset(m_tradeOwnName, 0, sizeof m_tradeOwnName);
    std::memset(m_tradeOtherName, 0, sizeof m_tradeOtherName);
    // Cut to the same size as the names in the ring, so a trader with an overlong name still
    // matches their own lines.
    copyTextDbcs(m_tradeOwnName, ownName, sizeof m_tradeOwnName);
    copyTextDbcs(m_tradeOtherName, otherName, sizeof m_tradeOtherName);
    return 1;
}

int CChatHistory::captureEnds(uint32_t start, int first, uint32_t duration) const {
    const uint32_t now = plat::tickCount();
    // A clock that went back, as when the tick count wraps, ends the capture at once. A capture
    // exactly as old as its duration still runs.
    if (now < start || now - start > duration) return 1;
    // Stops one slot before the write index reaches the first entry. If they were equal, the loop
    // in writeCapture would take the range as empty. From first entry 612 and write index 100,
    // this leaves room for 511 more lines.
    return (m_writeIndex + 1) % kChatHistorySize == first;
}

void CChatHistory::checkCaptures() {
    struct Capture {
        uint32_t* start;
        int first;
        uint32_t duration;
        int prefix;
        int written;
        bool tradeOnly;
    };
    // Holds pointers to the start times so that the loop can disarm the captures, and plain copies
    // of the values it only reads.
    const Capture captures[2] = {
        {&m_reportStart, m_reportFirst, kReportCaptureMs, kTextReportPrefix, kTextReportWritten, false},
        {&m_tradeStart, m_tradeFirst, kTradeCaptureMs, kTextTradePrefix, kTextTradeWritten, true},
    };
    for (const Capture& c : captures) {
        if (*c.start == kCaptureOff || !captureEnds(*c.start, c.first, c.duration)) continue;
        *c.start = kCaptureOff;
        const char* file = writeCapture(c.first, c.prefix, c.tradeOnly);
        // When nothing was written the player is told nothing, and the capture is over all the
        // same.
        if (!file) continue;
        printSystemMessage(kYellow, "%s", textOr(c.written, ""));
        char line[kSystemMessageSize];
        // Both logs name the REPORT text as the place, because they share that folder.
        formatMessage(line, sizeof line, kTextLogWhere, "ss", textOr(kTextReportPrefix, ""), file);
        // Passed through %s so that a percent sign in the file name is not read as a format.
        printSystemMessage(kWhite, "%s", line);
    }
}

const char* CChatHistory::flushCaptures() {
    // Both writes return the same buffer, m_lastLogName. If both captures were armed, it holds the
    // TRADE name at the end.
    const char* last = nullptr;
    if (m_reportStart != kCaptureOff) {
        m_reportStart = kCaptureOff;
        if (const char* f = writeCapture(m_reportFirst, kTextReportPrefix, false)) last = f;
    }
    if (m_tradeStart != kCaptureOff) {
        m_tradeStart = kCaptureOff;
        if (const char* f = writeCapture(m_tradeFirst, kTextTradePrefix, true)) last = f;
    }
    // Only the indices are cleared. The old entries stay in memory, but no later capture can reach
    // them.
    m_count = m_writeIndex = 0;
    return last;
}

// Writes from the noted first entry to the newest line and leaves the capture armed or off as it
// was.
const char* CChatHistory::writeReportLog() { return writeCapture(m_reportFirst, kTextReportPrefix, false); }

const char* CChatHistory::writeTradeLog() { return writeCapture(m_tradeFirst, kTextTradePrefix, true); }

const char* CChatHistory::writeCapture(int first, int prefixText, bool tradeOnly) {
    if (m_count < 1) return nullptr;
    const TrailerNames names = trailerNames();
    const uint32_t seed = seedOf(names);
    // Restarts the random sequence from the seed that is also stored at the end of the file, so a
    // reader can repeat the same draws and undo the scrambling.
    plat::crtSrand(seed);

    const cDATETIME& d = s_gameClock.now;
    const int year = d.m_wYear % 100;
    char fileName[kChatLogNameSize];
    std::snprintf(fileName, sizeof fileName, "%s[%s] %.2d%.2d%.2d %.2d%.2d%.2d.log", textOr(prefixText, ""),
                  names.account, year, d.m_wMonth, d.m_wDay, d.m_wHour, d.m_wMinute, d.m_wSecond);

    // The folder and the file are joined, never entered: the client's current folder is
    // what every relative data path is read from.
    std::string folder, path;
    if (!plat::joinInside(s_startDir, textOr(kTextReportPrefix, ""), folder) ||
        !plat::joinInside(folder, fileName, path)) {
        writeLog("chat log: the name \"%s\" leaves the log folder; nothing written", fileName);
        return nullptr;
    }
    if (!plat::folderExists(folder)) plat::makeFolder(folder);

    std::vector<uint8_t> out;
    for (uint32_t v : {kChatLogMagic, kChatLogVersion, static_cast<uint32_t>(year), uint32_t{d.m_wMonth},
                       uint32_t{d.m_wDay}, uint32_t{d.m_wHour}, uint32_t{d.m_wMinute}, uint32_t{d.m_wSecond}})
        putU32(out, v);
    // Throws away as many draws as the date and time add up to: 15 March, 10:20:30 gives 3 + 15 +
    // 10 + 20 + 30 = 78. The header holds these numbers, so a reader can skip the same count.
    const int skip = d.m_wMonth + d.m_wDay + d.m_wHour + d.m_wMinute + d.m_wSecond;
    for (int i = 0; i < skip; ++i) plat::crtRand();

    uint32_t sum = 0;
    ChatHistoryEntry field{};
    std::memcpy(field.name, kFieldRowName, sizeof kFieldRowName);
    if (const char* map = getMapName(s_field.mapNumber)) copyTextDbcs(field.text, map, kChatHistoryTextKept + 1);
    // The map name is the first row of both kinds of log and does not pass the trade filter.
    putRow(out, field, sum);
    for (int i = first; i != m_writeIndex; i = (i + 1) % kChatHistorySize) {
        const ChatHistoryEntry& e = m_entries[i];
        // A TRADE log keeps the lines under either trader's name and the TRADE markers. Skipped
        // lines use no random draws.
        if (tradeOnly && !sameName(e.name, m_tradeOwnName) && !sameName(e.name, m_tradeOtherName) &&
            !sameName(e.name, kTradeMarker))
            continue;
        putRow(out, e, sum);
    }
    putField(out, names.account, kAccountField, sum);
    putField(out, names.name, kNameField, sum);
    putField(out, names.login, kLoginField, sum);
    // The sum has to follow everything it counts; it covers neither itself nor the seed.
    putU32(out, sum);
    putU32(out, seed);

    // With 32 bytes of header and 64 of trailer, a log of ten lines and the map row has 96 + 11 *
    // 148 = 1724 bytes.
    if (!plat::writeFileAtomically(path, out.data(), out.size())) {
        writeLog("chat log: could not write %s", path.c_str());
        return nullptr;
    }
    copyTextDbcs(m_lastLogName, fileName, sizeof m_lastLogName);
    return m_lastLogName;
}
