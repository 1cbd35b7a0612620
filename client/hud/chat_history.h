#pragma once
// The chat history of the current map: a ring of the last 1024 lines, and the REPORT and
// TRADE captures that write the lines around an incident to a scrambled log file.
#include <cstdint>
#include <cstddef>

constexpr int kChatHistorySize = 1024;
constexpr int kChatHistoryBacklog = 512;  // entries before a capture's start that it keeps
constexpr int kChatHistoryNameSize = 18;
constexpr int kChatHistoryTextSize = 128;
constexpr int kChatHistoryTextKept = 126;  // bytes of a text before its forced terminator
constexpr int kChatHistoryRowSize = 148;
constexpr int kChatHistoryScrambled = 146;  // name and text of a row; the kind stays plain
constexpr uint32_t kReportCaptureMs = 60000;
constexpr uint32_t kTradeCaptureMs = 120000;
constexpr uint32_t kCaptureOff = 0xFFFFFFFFu;
constexpr uint32_t kChatLogMagic = 0x12345678;
constexpr uint32_t kChatLogVersion = 1;
constexpr int kChatLogHeaderSize = 32;
constexpr int kChatLogTrailerSize = 20 + 18 + 18 + 4 + 4;
constexpr size_t kChatLogNameSize = 260;

// History kinds of the chat code.
enum ChatHistoryKind : uint16_t {
    kHistoryNormal = 0,  // also announcements and markers
    kHistoryShout = 1,
    kHistoryWhisperSent = 2,
    kHistoryWhisperReceived = 3,
    kHistoryGuild = 4,
    kHistoryParty = 5,
};

// One line; the same 148 bytes form a row of the log file.
struct ChatHistoryEntry {
    char name[kChatHistoryNameSize];  // speaker, addressee or a marker
    char text[kChatHistoryTextSize];
    uint16_t kind;
};
static_assert(sizeof(ChatHistoryEntry) == kChatHistoryRowSize, "a history entry is one 148-byte log row");

class CChatHistory {
public:
    CChatHistory();
    ~CChatHistory();
    CChatHistory(const CChatHistory&) = delete;
    CChatHistory& operator=(const CChatHistory&) = delete;

    // Appends a line, then ends any capture whose time is up. Returns 1.
    int addLine(const char* name, const char* text, int kind);
    // 1 when the capture was armed now, 0 when it was running (it then runs its whole time
    // again from now, with no second marker).
    int startReport();
    int startTradeCapture(const char* ownName, const char* otherName, int shopFlag);
    // Once per frame: ends a capture by time, by the clock going back, or before the ring
    // overwrites its first entry; writes its log and prints where it went.
    void checkCaptures();
    // Writes the armed captures without a word to the player (map change, exit), empties
    // the ring and disarms both. The last file name written, or null.
    const char* flushCaptures();
    // One log each; the file name, or null when the ring is empty or nothing was written.
    const char* writeReportLog();
    const char* writeTradeLog();

    // Tests: the ring emptied and both captures disarmed, nothing written.
    void reset();

    ChatHistoryEntry m_entries[kChatHistorySize];
    int m_writeIndex = 0;
    int m_count = 0;
    uint32_t m_reportStart = kCaptureOff;
    int m_reportFirst = 0;
    uint32_t m_tradeStart = kCaptureOff;
    int m_tradeFirst = 0;
    char m_tradeOwnName[kChatHistoryNameSize] = {};
    char m_tradeOtherName[kChatHistoryNameSize] = {};
    char m_lastLogName[kChatLogNameSize] = {};

private:
    void appendEntry(const char* name, const char* text, int kind);
    int firstCaptured() const;
    // 1 when the capture armed at `start` must end now.
    int captureEnds(uint32_t start, int first, uint32_t duration) const;
    const char* writeCapture(int first, int prefixText, bool tradeOnly);
};

extern CChatHistory s_chatHistory;
