#pragma once
// The two in-memory diagnostic logs. The normal log keeps the first 100 KB of error and
// status lines of the run and goes to "log.txt" at shutdown; the instant log holds the
// breadcrumbs of the code scopes that are open right now, for the crash report. Nothing
// here touches a file while the game runs.
#include <cstdint>

#include "platform/clock.h"

constexpr int kLogCapacity = 102400;         // both logs
constexpr int kLogFormatBuffer = 10240;      // longest text of one record (cut beyond)
constexpr int kLogHeaderSize = 512;
constexpr int kInstantLogMarkDepth = 1024;

// Normal log. Safe to call from the loader threads.
int writeLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Text of record i, or null when i is not below the record count. Points into the log.
const char* getLogRecord(int index);
int logRecordCount();
int logWritePosition();

// The version line written before the records in "log.txt".
void setLogHeader(const char* text);
// The process start time shown in "log.txt".
void setLogBeginTime(const plat::LocalTime& t);
// Records the begin time and gives the instant log its buffer, once; later calls do
// nothing. The crash reporter and the core start-up both call it.
void startTextLogs();
// Writes "log.txt" (CR LF line ends); gives up silently when the file cannot be made.
void writeLogFile(const char* path);

// Instant log: main thread only, no lock.
int writeInstantLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
int pushInstantLogMark();  // -> the new depth
int popInstantLogMark();   // -> the record count restored
void resetInstantLog();    // once per frame
void setInstantLogSize(int size);
const char* getInstantLogRecord(int index);
int instantLogRecordCount();
int instantLogWritePosition();
int instantLogCapacity();
int instantLogMarkDepth();

// Raw views for the crash reporter: no lock, no allocation, safe inside a signal
// handler. Each gives the buffer start, the bytes written and the record count.
const uint8_t* normalLogData(int* position, int* count);
const uint8_t* instantLogData(int* position, int* count);
const char* logHeaderText();
plat::LocalTime logBeginTime();

// Tests: empties both logs, the header and the begin time, and frees the instant buffer.
void resetTextLogs();
