#pragma once
// The crash reporter. An unhandled fault anywhere in the game appends a plain-text report
// to the file named like the executable with the extension "RPT" beside it: start and
// crash times, the version header, the whole normal log, the open instant-log scopes, the
// exception, the registers and the call stack. The player sees nothing of it.
//
// Everything reached from crashFilter runs inside the fault's signal handler: it formats
// into fixed buffers of its own, reads the logs without their lock, and writes with the
// platform's signal-safe file calls.
#include <cstddef>
#include <cstdint>

#include "platform/crash.h"

constexpr int kReportPathSize = 4096;
constexpr long kReportResetSize = 102400;  // a report file this long is started afresh
constexpr int kReportPieceSize = 1024;     // one formatted piece of the report

// One global instance, constructed before anything else of the game runs.
class cExceptionHandler {
public:
    cExceptionHandler();
    ~cExceptionHandler();
    cExceptionHandler(const cExceptionHandler&) = delete;
    cExceptionHandler& operator=(const cExceptionHandler&) = delete;

private:
    bool m_installed = false;  // this instance took the hook (a second one does not)
};

// The start-up's crash callback; called with 0 after a report is written. Null = none.
void setCrashCallback(void (*callback)(int));
// Replaces the report path (a game or native path).
void setReportPath(const char* path);

// The report path for an executable: an extension of three or more characters becomes
// "RPT", otherwise ".RPT" is appended, so the report never overwrites the program.
// False when the result would not fit.
bool reportPathFor(const char* executable, char* out, size_t size);

// The handler the hook calls: writes the report for the record, then the callback.
void crashFilter(const plat::CrashRecord& record);

// The pieces of the report.
const char* exceptionCodeName(uint32_t code);
struct LogicalAddress {
    const char* module;  // "" when no module holds the address
    unsigned section;    // loadable segment, counted from 1; 0 when unknown
    uintptr_t offset;    // address as the module links it
};
bool getLogicalAddress(uintptr_t address, LogicalAddress* out);
// Formats one piece (at most kReportPieceSize - 1 bytes) into the open report file.
// Understands the printf conversions the report uses (d i u x X c s p %, flags "-0",
// width, precision, length h hh l ll z j); it allocates nothing.
int reportPrintf(const char* format, ...);
// The same formatter into a caller's buffer; returns the length written.
int formatReportText(char* out, size_t size, const char* format, ...);

// Tests: removes the hook and forgets the path and the callback.
void resetCrashReporter();
