/*
 * Keeps two in-memory logs of length-prefixed records: a fixed normal log that writeLogFile can
 * write out as text, and a resizable instant log that can be rolled back to nested marks. Both use
 * appendRecord and recordAt, with a position for the bytes used and a count for the records.
 * Writing, reading a record, dumping and resetting the normal log take a spin lock; the instant
 * log has none, so its calls must not overlap between threads.
 */
#include "engine/core/text_log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/byte_order.h"
#include "platform/fs.h"

namespace {

// Loader threads report missing files while the main thread logs too; the append is a
// few stores, so a spin lock is enough and stays valid during static destruction.
std::atomic_flag s_logLock = ATOMIC_FLAG_INIT;
// Holds the lock for one scope. It is not recursive: calling writeLog or getLogRecord while a
// guard is alive on the same thread would spin forever.
struct LogLockGuard {
    LogLockGuard() {
        while (s_logLock.test_and_set(std::memory_order_acquire)) {
        }
    }
    ~LogLockGuard() { s_logLock.clear(std::memory_order_release); }
};

uint8_t s_logBuffer[kLogCapacity];
int s_logPosition = 0;
int s_logCount = 0;
char s_logHeader[kLogHeaderSize];
plat::LocalTime s_logBeginTime{};
bool s_textLogsStarted = false;

uint8_t* s_instantBuffer = nullptr;
int s_instantPosition = 0;
int s_instantCount = 0;
int s_instantCapacity = 0;
// A saved end of the instant log; going back to it drops the records added since.
struct InstantMark {
    int position;
    int count;
};
InstantMark s_instantMarks[kInstantLogMarkDepth];
int s_instantDepth = 0;

// Appends one record (u16 length, text, zero) when it fits strictly below the capacity.
bool appendRecord(uint8_t* buffer, int capacity, int& position, int& count, const char* text) {
    const size_t len = strlen(text);
    // The stored length covers the whole record: "abc" takes 2 + 3 + 1 = 6 bytes. Reading it is
    // thus enough to step to the next record.
    const long n = static_cast<long>(len) + 3;
    if (buffer == nullptr || position + n >= capacity) return false;
    writeU16LE(buffer + position, static_cast<uint16_t>(n));
    memcpy(buffer + position + 2, text, len + 1);
    position += static_cast<int>(n);
    ++count;
    return true;
}

// Finds a record by stepping over the lengths of those before it, so the cost grows with the
// index. The result points into the buffer and is not a copy.
const char* recordAt(const uint8_t* buffer, int position, int count, int index) {
    if (buffer == nullptr || index < 0 || index >= count) return nullptr;
    int at = 0;
    for (int i = 0; i < index; ++i) {
        const int n = readU16LE(buffer + at);
        // Even an empty text takes 3 bytes, so a smaller length cannot be a record; it would also
        // keep the walk from moving on.
        if (n < 3 || at + n > position) return nullptr;
        at += n;
    }
    if (at + 3 > position) return nullptr;
    return reinterpret_cast<const char*>(buffer + at + 2);
}

// "log.txt" is a text-mode file of the game: line feeds are written as CR LF.
void putText(FILE* f, const char* text) {
    for (const char* p = text; *p; ++p) {
        if (*p == '\n') fputc('\r', f);
        fputc(*p, f);
    }
}

void putDateLine(FILE* f, const char* label, const plat::LocalTime& t) {
    char line[128];
    snprintf(line, sizeof line, "%s%4d/%2d/%2d %2d:%2d:%2d\n", label, t.year, t.month, t.day, t.hour, t.minute,
             t.second);
    putText(f, line);
}

}  // namespace

// Formats before taking the lock, so other threads wait only for the append. The result is 0 even
// when the log is full and the record is dropped.
int writeLog(const char* format, ...) {
    char text[kLogFormatBuffer];
    va_list args;
    va_start(args, format);
    text[0] = '\0';
    if (format != nullptr) vsnprintf(text, sizeof text, format, args);
    va_end(args);
    LogLockGuard guard;
    appendRecord(s_logBuffer, kLogCapacity, s_logPosition, s_logCount, text);
    return 0;
}

// The lock covers the search, not the later use of the pointer. Stored records do not move, so the
// text stays in place until resetTextLogs rewinds the log and new records overwrite it.
const char* getLogRecord(int index) {
    LogLockGuard guard;
    return recordAt(s_logBuffer, s_logPosition, s_logCount, index);
}
int logRecordCount() { return s_logCount; }
int logWritePosition() { return s_logPosition; }

const uint8_t* normalLogData(int* position, int* count) {
    *position = s_logPosition;
    *count = s_logCount;
    return s_logBuffer;
}

const uint8_t* instantLogData(int* position, int* count) {
    *position = s_instantPosition;
    *count = s_instantCount;
    return s_instantBuffer;
}

const char* logHeaderText() { return s_logHeader; }
plat::LocalTime logBeginTime() { return s_logBeginTime; }

void setLogHeader(const char* text) {
    snprintf(s_logHeader, sizeof s_logHeader, "%s", text ? text : "");
}

void setLogBeginTime(const plat::LocalTime& t) { s_logBeginTime = t; }

// Takes the begin time on the first call; later calls do nothing until resetTextLogs. An instant
// log already sized by setInstantLogSize keeps its size and records.
void startTextLogs() {
    if (s_textLogsStarted) return;
    s_textLogsStarted = true;
    s_logBeginTime = plat::localTime();
    if (s_instantBuffer == nullptr) setInstantLogSize(kLogCapacity);
}

// Replaces the file with a separator, the two times, the optional header, the records in order and
// a closing separator.
void writeLogFile(const char* path) {
    if (path == nullptr) return;
    FILE* f = plat::openFile(path, "wb");
    if (f == nullptr) return;
    // Two slashes, 104 equal signs, the line feed and the terminator fill the 108 bytes, which
    // puts the last two at 106 and 107.
    char separator[2 + 104 + 2];
    separator[0] = separator[1] = '/';
    memset(separator + 2, '=', 104);
    separator[106] = '\n';
    separator[107] = '\0';
    putText(f, separator);
    putDateLine(f, "Application Begin Time ", s_logBeginTime);
    putDateLine(f, "Current Time           ", plat::localTime());
    putText(f, "\n");
    // No line feed is added, so the header text must bring its own.
    if (s_logHeader[0] != '\0') putText(f, s_logHeader);
    {
        // Held during the whole dump, so that position, count and bytes agree; threads that log
        // meanwhile spin until it ends.
        LogLockGuard guard;
        int at = 0;
        for (int i = 0; i < s_logCount && at + 3 <= s_logPosition; ++i) {
            putText(f, reinterpret_cast<const char*>(s_logBuffer + at + 2));
            putText(f, "\n");
            at += readU16LE(s_logBuffer + at);
        }
    }
    putText(f, separator);
    fclose(f);
}

// Returns 1 when the record was stored, and 0 when there is no buffer or too little room.
int writeInstantLog(const char* format, ...) {
    if (s_instantBuffer == nullptr) return 0;
    char text[kLogFormatBuffer];
    va_list args;
    va_start(args, format);
    text[0] = '\0';
    if (format != nullptr) vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return appendRecord(s_instantBuffer, s_instantCapacity, s_instantPosition, s_instantCount, text) ? 1 : 0;
}

// Remembers the current end of the log and returns the new depth. With 2 records in 12 bytes, a
// push saves {12, 2}; if a third record then moves the end to 18, the matching pop returns to 12
// and 2.
int pushInstantLogMark() {
    if (s_instantDepth >= kInstantLogMarkDepth) {
        // Too deep to be a real nesting: start over rather than lose the stack.
        s_instantPosition = 0;
        s_instantCount = 0;
        s_instantDepth = 0;
    }
    // After a restart this saves {0, 0} in the first slot, and the call returns 1.
    s_instantMarks[s_instantDepth] = {s_instantPosition, s_instantCount};
    return ++s_instantDepth;
}

int popInstantLogMark() {
    if (s_instantDepth <= 0) return s_instantCount;  // unmatched pop: nothing to restore
    --s_instantDepth;
    // The bytes stay in the buffer; moving the end back is enough, because the next record
    // overwrites them.
    s_instantPosition = s_instantMarks[s_instantDepth].position;
    s_instantCount = s_instantMarks[s_instantDepth].count;
    return s_instantCount;
}

void resetInstantLog() {
    s_instantPosition = 0;
    s_instantCount = 0;
    s_instantDepth = 0;
}

// Discards all instant records and marks, even when the size stays the same. A size of 0 or less,
// or a failed allocation, leaves no buffer, and writeInstantLog then returns 0.
void setInstantLogSize(int size) {
    free(s_instantBuffer);
    s_instantBuffer = nullptr;
    s_instantCapacity = 0;
    if (size > 0) {
        s_instantBuffer = static_cast<uint8_t*>(malloc(static_cast<size_t>(size)));
        if (s_instantBuffer != nullptr) s_instantCapacity = size;
    }
    // The old records went with the old buffer; keeping their count would let a reader
    // walk bytes that were never written.
    resetInstantLog();
}

const char* getInstantLogRecord(int index) {
    return recordAt(s_instantBuffer, s_instantPosition, s_instantCount, index);
}
int instantLogRecordCount() { return s_instantCount; }
int instantLogWritePosition() { return s_instantPosition; }
int instantLogCapacity() { return s_instantCapacity; }
int instantLogMarkDepth() { return s_instantDepth; }

// Empties both logs, frees the instant buffer and clears the started flag, so the next
// startTextLogs takes a new begin time and allocates again.
void resetTextLogs() {
    {
        LogLockGuard guard;
        s_logPosition = 0;
        s_logCount = 0;
    }
    s_logHeader[0] = '\0';
    s_logBeginTime = {};
    s_textLogsStarted = false;
    setInstantLogSize(0);
}
