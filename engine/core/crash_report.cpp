/*
 * Writes a text report when the process crashes: times, both logs, the exception, the registers
 * and the call stack. Constructing cExceptionHandler settles the report path, starts the logs and
 * installs onCrash; a crash then runs through crashFilter, which opens the file, lets writeReport
 * fill it and closes it. Each piece is formatted by formatInto in a stack buffer and written to
 * s_reportFile. The state lives in file-level variables, so one reporter can exist at a time, and
 * whatever needs the heap is done before a crash.
 */
#include "engine/core/crash_report.h"

#include <cstdarg>
#include <cstring>
#include <string>

#include "engine/core/byte_order.h"
#include "engine/core/text_log.h"
#include "platform/fs.h"
#include "platform/msgbox.h"

namespace {

// Set while a reporter exists; a second constructor call sees it and backs out.
bool s_constructed = false;
// Filled ahead of time, so that the crash path only reads it. An empty string means no path has
// been settled yet.
char s_reportPath[kReportPathSize];
void (*s_crashCallback)(int) = nullptr;
// Open only between the start and end of crashFilter; -1 otherwise.
int s_reportFile = -1;

struct ExceptionName {
    uint32_t code;
    const char* name;
};
// Searched from the top by exceptionCodeName, which asks the platform for codes that are not
// listed here.
constexpr ExceptionName kExceptionNames[] = {
    {0x80000001, "GUARD_PAGE"},
    {0x80000002, "DATATYPE_MISALIGNMENT"},
    {0x80000003, "BREAKPOINT"},
    {0x80000004, "SINGLE_STEP"},
    {0xC0000005, "ACCESS_VIOLATION"},
    {0xC0000006, "IN_PAGE_ERROR"},
    {0xC0000008, "INVALID_HANDLE"},
    {0xC000001D, "ILLEGAL_INSTRUCTION"},
    {0xC0000025, "NONCONTINUABLE_EXCEPTION"},
    {0xC0000026, "INVALID_DISPOSITION"},
    {0xC000008C, "ARRAY_BOUNDS_EXCEEDED"},
    {0xC000008D, "FLT_DENORMAL_OPERAND"},
    {0xC000008E, "FLT_DIVIDE_BY_ZERO"},
    {0xC000008F, "FLT_INEXACT_RESULT"},
    {0xC0000090, "FLT_INVALID_OPERATION"},
    {0xC0000091, "FLT_OVERFLOW"},
    {0xC0000092, "FLT_STACK_CHECK"},
    {0xC0000093, "FLT_UNDERFLOW"},
    {0xC0000094, "INT_DIVIDE_BY_ZERO"},
    {0xC0000095, "INT_OVERFLOW"},
    {0xC0000096, "PRIV_INSTRUCTION"},
    {0xC00000FD, "STACK_OVERFLOW"},
};

// ---- formatting without the C library's printf (it may allocate or lock) ----

struct Sink {
    char* out;
    size_t size;  // room including the terminator
    size_t length;
    void put(char c) {
        // One byte stays free for the terminator: with size 8, seven characters are stored. The
        // count goes on past that, so formatInto can tell that the text was cut.
        if (length + 1 < size) out[length] = c;
        ++length;
    }
};

// The width is a minimum and longer text is not cut. Padding on the right is done with spaces,
// whatever pad says, since zeros there would change a number.
void putPadded(Sink& sink, const char* text, size_t len, int width, bool left, char pad) {
    const size_t w = width > 0 ? static_cast<size_t>(width) : 0;
    if (!left)
        for (size_t i = len; i < w; ++i) sink.put(pad);
    for (size_t i = 0; i < len; ++i) sink.put(text[i]);
    if (left)
        for (size_t i = len; i < w; ++i) sink.put(' ');
}

void putNumber(Sink& sink, unsigned long long value, bool negative, unsigned base, bool upper, int width,
               bool left, bool zero) {
    // Enough for 64 bits: at most 20 digits in base 10 and 16 in base 16.
    char digits[24];
    int n = 0;
    const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    do {
        // Digits come out lowest first and are read back from the end. The loop body runs once
        // even for 0, which gives "0" and not an empty text.
        digits[n++] = set[value % base];
        value /= base;
    } while (value != 0);
    char text[26];
    size_t len = 0;
    const int signWidth = negative ? 1 : 0;
    if (zero && !left) {
        // The sign has to go ahead of the zeros. For -5 in width 4 there is one digit and one
        // sign, so two zeros follow the '-', giving "-005".
        if (negative) sink.put('-');
        for (int i = n + signWidth; i < width; ++i) sink.put('0');
        while (n > 0) sink.put(digits[--n]);
        return;
    }
    if (negative) text[len++] = '-';
    while (n > 0) text[len++] = digits[--n];
    putPadded(sink, text, len, width, left, ' ');
}

// Handles a subset of printf: flags, width, precision, length and the conversions d i u x X p c s
// %. It returns the number of characters stored, not the number the full text would have needed as
// snprintf does.
int formatInto(char* out, size_t size, const char* format, va_list args) {
    Sink sink{out, size, 0};
    for (const char* p = format ? format : ""; *p; ++p) {
        if (*p != '%') {
            sink.put(*p);
            continue;
        }
        ++p;
        bool left = false, zero = false;
        for (;; ++p) {
            if (*p == '-') left = true;
            else if (*p == '0') zero = true;
            else if (*p == '+' || *p == ' ' || *p == '#') continue;
            else break;
        }
        int width = 0;
        if (*p == '*') {
            width = va_arg(args, int);
            if (width < 0) {
                // A negative width passed through '*' means left alignment, as in printf.
                left = true;
                width = -width;
            }
            ++p;
        } else {
            while (*p >= '0' && *p <= '9') width = width * 10 + (*p++ - '0');
        }
        // Only %s uses the precision; numbers parse it and ignore it. -1, or a negative value
        // passed through '*', means no limit.
        int precision = -1;
        if (*p == '.') {
            ++p;
            precision = 0;
            if (*p == '*') {
                precision = va_arg(args, int);
                ++p;
            } else {
                while (*p >= '0' && *p <= '9') precision = precision * 10 + (*p++ - '0');
            }
        }
        int longs = 0;  // 0 int, 1 long, 2 long long / size_t / intmax_t
        for (;; ++p) {
            // Arguments shorter than int arrive promoted to int, so 'h' does not change how they
            // are fetched.
            if (*p == 'h') continue;
            if (*p == 'l') ++longs;
            else if (*p == 'z' || *p == 'j' || *p == 't') longs = 2;
            else break;
        }
        if (longs > 2) longs = 2;
        switch (*p) {
            case 'd':
            case 'i': {
                // Each argument must be fetched in the size the caller passed, or this value and
                // the ones after it would be read wrongly.
                long long v = longs == 0 ? va_arg(args, int) : longs == 1 ? va_arg(args, long) : va_arg(args, long long);
                const bool neg = v < 0;
                // Negating in unsigned arithmetic also works for the lowest long long, whose
                // magnitude 9223372036854775808 does not fit the signed type.
                const unsigned long long mag = neg ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
                putNumber(sink, mag, neg, 10, false, width, left, zero);
                break;
            }
            case 'u':
            case 'x':
            case 'X': {
                unsigned long long v = longs == 0   ? va_arg(args, unsigned)
                                       : longs == 1 ? va_arg(args, unsigned long)
                                                    : va_arg(args, unsigned long long);
                putNumber(sink, v, false, *p == 'u' ? 10 : 16, *p == 'X', width, left, zero);
                break;
            }
            case 'p': {
                const auto v = reinterpret_cast<uintptr_t>(va_arg(args, void*));
                sink.put('0');
                sink.put('x');
                // The "0x" already written counts towards the width, so the digits get two less.
                putNumber(sink, v, false, 16, false, width > 2 ? width - 2 : 0, left, zero);
                break;
            }
            case 'c': {
                const char c = static_cast<char>(va_arg(args, int));
                putPadded(sink, &c, 1, width, left, ' ');
                break;
            }
            case 's': {
                const char* s = va_arg(args, const char*);
                if (s == nullptr) s = "(null)";
                // The precision caps the length: "%.3s" with "abcdef" gives "abc".
                size_t len = 0;
                while (s[len] != '\0' && (precision < 0 || len < static_cast<size_t>(precision))) ++len;
                putPadded(sink, s, len, width, left, ' ');
                break;
            }
            case '%':
                sink.put('%');
                break;
            case '\0':
                // Stepping back lets the loop's own ++p land on the terminator and stop. Without
                // it the loop would read past the end of the format.
                --p;  // a lone '%' at the end
                break;
            default:
                // An unknown conversion is written out as it stands and takes no argument.
                sink.put('%');
                sink.put(*p);
                break;
        }
    }
    // Text that was cut ends in the last byte. With size 8 and ten characters, the terminator goes
    // to index 7 and 7 is returned. With size 0 nothing is written and the result is 0.
    if (size > 0) out[sink.length < size ? sink.length : size - 1] = '\0';
    return static_cast<int>(sink.length < size ? sink.length : (size > 0 ? size - 1 : 0));
}

void reportWrite(const char* data, size_t size) { plat::writeCrashFile(s_reportFile, data, size); }

void writeSeparator() {
    // Two slashes, 104 equals signs and the line feed at index 106. There is no terminator,
    // because the line is written by its size.
    char line[2 + 104 + 1];
    line[0] = line[1] = '/';
    memset(line + 2, '=', 104);
    line[106] = '\n';
    reportWrite(line, sizeof line);
}

// Every record of a log as it lies in memory, each on its own line. The walk trusts
// nothing another thread may be changing: it stays below the snapshot of the write
// position and stops at a length that does not make sense.
void writeLogSection(const char* title, const uint8_t* data, int position, int count) {
    // The smallest record takes 3 bytes, so a lower position cannot hold even one.
    if (data == nullptr || count <= 0 || position < 3) return;
    reportPrintf("%s", title);
    int at = 0;
    for (int i = 0; i < count && at + 3 <= position; ++i) {
        // The stored length counts its own two bytes and the terminator. A record for "abc" has n
        // = 6, which leaves n - 3 = 3 as the most text to write.
        const int n = readU16LE(data + at);
        if (n < 3 || at + n > position) break;
        const char* text = reinterpret_cast<const char*>(data + at + 2);
        size_t len = 0;
        while (len < static_cast<size_t>(n - 3) && text[len] != '\0') ++len;
        // Written directly and not through reportPrintf, so a record longer than kReportPieceSize
        // is not cut.
        reportWrite(text, len);
        reportWrite("\n", 1);
        at += n;
    }
    reportWrite("\n", 1);
}

void writeRegisters(const plat::CrashRecord& r) {
    reportPrintf("\nRegisters:\n");
    if (!r.hasRegisters) {
        reportPrintf("(not available)\n");
        return;
    }
    const plat::CrashRegisters& x = r.registers;
    reportPrintf("RAX:%016lX\nRBX:%016lX\nRCX:%016lX\nRDX:%016lX\nRSI:%016lX\nRDI:%016lX\n",
                 static_cast<unsigned long>(x.rax), static_cast<unsigned long>(x.rbx), static_cast<unsigned long>(x.rcx),
                 static_cast<unsigned long>(x.rdx), static_cast<unsigned long>(x.rsi), static_cast<unsigned long>(x.rdi));
    reportPrintf("R8:%016lX\nR9:%016lX\nR10:%016lX\nR11:%016lX\nR12:%016lX\nR13:%016lX\nR14:%016lX\nR15:%016lX\n",
                 static_cast<unsigned long>(x.r8), static_cast<unsigned long>(x.r9), static_cast<unsigned long>(x.r10),
                 static_cast<unsigned long>(x.r11), static_cast<unsigned long>(x.r12), static_cast<unsigned long>(x.r13),
                 static_cast<unsigned long>(x.r14), static_cast<unsigned long>(x.r15));
    reportPrintf("CS:RIP:%04X:%016lX\n", x.cs, static_cast<unsigned long>(x.rip));
    reportPrintf("SS:RSP:%04X:%016lX  RBP:%016lX\n", x.ss, static_cast<unsigned long>(x.rsp),
                 static_cast<unsigned long>(x.rbp));
    reportPrintf("DS:%04X  ES:%04X  FS:%04X  GS:%04X\n", x.ds, x.es, x.fs, x.gs);
    reportPrintf("Flags:%08X\n", static_cast<unsigned>(x.flags));
}

void writeCallStack(const plat::CrashRecord& r) {
    reportPrintf("\nCall stack:\n");
    // Unwound frames are shown by symbol where one is known. Otherwise the raw frames are listed
    // by section, offset and module.
    if (r.unwound) {
        reportPrintf("Address           Frame\n");
        for (int i = 0; i < r.frameCount; ++i) {
            const uintptr_t pc = r.frames[i].pc;
            reportPrintf("%016lX  %016lX  ", static_cast<unsigned long>(pc), static_cast<unsigned long>(r.frames[i].frame));
            // Past the first frame the address is where the call returns to, which may be
            // the first byte of the next function: look up the call itself.
            const uintptr_t lookup = i > 0 ? pc - 1 : pc;
            plat::CodeLocation where{};
            plat::describeCodeAddress(lookup, &where);
            if (where.symbol != nullptr) {
                // The byte taken off for the lookup is added back, so the line shows the offset of
                // the printed address. For a return address with symbolOffset 4F at the lookup,
                // "+50" is printed.
                reportPrintf("%s+%lX\n", where.symbol, static_cast<unsigned long>(where.symbolOffset + (pc - lookup)));
            } else {
                // Segment 0 means that no place was found; the offset then stays 0 and does not
                // pick up the added byte.
                const uintptr_t offset = where.segment != 0 ? where.offset + (pc - lookup) : 0;
                reportPrintf("%04X:%016lX %s\n", where.segment, static_cast<unsigned long>(offset), where.modulePath);
            }
        }
        reportPrintf("\n");
        return;
    }
    reportPrintf("Address           Frame             Logical addr          Module\n");
    for (int i = 0; i < r.frameCount; ++i) {
        LogicalAddress where{};
        getLogicalAddress(r.frames[i].pc, &where);
        reportPrintf("%016lX  %016lX  %04X:%016lX %s\n", static_cast<unsigned long>(r.frames[i].pc),
                     static_cast<unsigned long>(r.frames[i].frame), where.section,
                     static_cast<unsigned long>(where.offset), where.module);
    }
}

// The logs come before the exception details. Each part is written as soon as it is formatted, so
// the parts already done do not depend on the later ones.
void writeReport(const plat::CrashRecord& r) {
    writeSeparator();
    const plat::LocalTime begin = logBeginTime();
    reportPrintf("Application Begin Time          %4d/%2d/%2d %2d:%2d:%2d\n", begin.year, begin.month, begin.day,
                 begin.hour, begin.minute, begin.second);
    const plat::CrashTime now = plat::crashLocalTime();
    reportPrintf("Exception Handler Activate Time %4d/%2d/%2d %2d:%2d:%2d\n", now.year, now.month, now.day, now.hour,
                 now.minute, now.second);
    reportPrintf("\n");
    const char* header = logHeaderText();
    if (header != nullptr && header[0] != '\0') reportPrintf("%s\n", header);

    int position = 0, count = 0;
    const uint8_t* data = normalLogData(&position, &count);
    writeLogSection("===== normal log\n", data, position, count);
    data = instantLogData(&position, &count);
    writeLogSection("===== instant log\n", data, position, count);

    reportPrintf("Exception code: %08X %s\n", r.code, exceptionCodeName(r.code));
    LogicalAddress fault{};
    getLogicalAddress(r.faultAddress, &fault);
    reportPrintf("Fault address:  %016lX %02X:%016lX %s\n", static_cast<unsigned long>(r.faultAddress), fault.section,
                 static_cast<unsigned long>(fault.offset), fault.module);
    reportPrintf("Thread:         %ld\n", r.threadId);
    writeRegisters(r);
    writeCallStack(r);
}

void onCrash(const plat::CrashRecord& record) { crashFilter(record); }

}  // namespace

// ---- the reporter ----

cExceptionHandler::cExceptionHandler() {
    if (s_constructed) {
        plat::messageBox("is already exist!!", "construct cExceptionHandler Error!!",
                         plat::kBoxIconStop | plat::kBoxTopmost);
        return;
    }
    // A path given earlier through setReportPath is kept. Otherwise it is derived from the
    // executable now, so that nothing has to be worked out during a crash.
    if (s_reportPath[0] == '\0') {
        char exe[kReportPathSize];
        if (!plat::executableNativePath(exe, sizeof exe) || !reportPathFor(exe, s_reportPath, sizeof s_reportPath))
            s_reportPath[0] = '\0';
    }
    s_constructed = true;
    startTextLogs();
    // The reporter is made during static start-up: its moment is the process's begin time,
    // which "log.txt" and the crash report both print.
    setLogBeginTime(plat::localTime());
    // Installed last, so that a crash finds the path, the logs and the begin time ready.
    m_installed = plat::installCrashHandler(onCrash);
}

cExceptionHandler::~cExceptionHandler() {
    if (!m_installed) return;  // the duplicate that only complained owns nothing
    // The handler goes first, since a report would read the instant log that the next line
    // changes.
    plat::uninstallCrashHandler();
    setInstantLogSize(0);
    s_constructed = false;
}

// Null switches the callback off.
void setCrashCallback(void (*callback)(int)) { s_crashCallback = callback; }

void setReportPath(const char* path) {
    if (path == nullptr || path[0] == '\0') {
        s_reportPath[0] = '\0';
        return;
    }
    // The conversion uses a std::string, which may allocate, so it is done here and only the
    // finished characters are kept for the crash.
    const std::string native = plat::nativePath(path);
    // A path that does not fit with its terminator is dropped whole; a shortened one would name a
    // different file.
    if (native.size() >= sizeof s_reportPath) {
        s_reportPath[0] = '\0';
        return;
    }
    memcpy(s_reportPath, native.c_str(), native.size() + 1);
}

// Puts ".RPT" in place of the executable's extension, or after the name when there is none to
// replace. On failure with a usable buffer, out becomes an empty string.
bool reportPathFor(const char* executable, char* out, size_t size) {
    if (executable == nullptr || out == nullptr || size == 0) return false;
    const size_t len = strlen(executable);
    // Index just after the last separator of either kind, so the dot search below stays inside the
    // file name.
    size_t nameStart = 0;
    for (size_t i = 0; i < len; ++i)
        if (executable[i] == '/' || executable[i] == '\\') nameStart = i + 1;
    // The extension is what follows the last dot of the file name itself (not of a
    // folder, and not the dot that starts a hidden name).
    size_t dot = len;
    for (size_t i = len; i > nameStart + 1; --i) {
        if (executable[i - 1] == '.') {
            dot = i - 1;
            break;
        }
    }
    // Only an extension of three or more characters is replaced: "game.exe" becomes "game.RPT",
    // while "tool.so" becomes "tool.so.RPT".
    const bool replace = dot < len && len - dot - 1 >= 3;
    const size_t keep = replace ? dot : len;
    // Room is needed for the four characters of ".RPT" and the terminator. A path that is empty or
    // ends in a separator has no file name and is refused.
    if (keep + 4 + 1 > size || len == nameStart) {
        out[0] = '\0';
        return false;
    }
    memcpy(out, executable, keep);
    memcpy(out + keep, ".RPT", 5);
    return true;
}

void crashFilter(const plat::CrashRecord& record) {
    s_reportFile = plat::openCrashFile(s_reportPath, kReportResetSize);
    if (s_reportFile >= 0) {
        writeReport(record);
        plat::closeCrashFile(s_reportFile);
        s_reportFile = -1;
    }
    // Called even when the report file could not be opened. It comes after the file is closed, so
    // a callback that does not return cannot leave the report half written.
    if (s_crashCallback != nullptr) s_crashCallback(0);
}

// The result is not null, so it can go straight to a "%s"; an unknown code gives an empty string.
const char* exceptionCodeName(uint32_t code) {
    for (const ExceptionName& e : kExceptionNames)
        if (e.code == code) return e.name;
    const char* text = plat::crashCodeText(code);
    return text ? text : "";
}

bool getLogicalAddress(uintptr_t address, LogicalAddress* out) {
    plat::CodeLocation where{};
    const bool found = plat::describeCodeAddress(address, &where);
    // The fields are filled whether or not the address was found, because the report prints them
    // without looking at the result.
    out->module = where.modulePath;
    out->section = where.segment;
    out->offset = where.offset;
    return found && where.segment != 0;
}

// Formats one piece on the stack and writes it to the open report. Text beyond kReportPieceSize -
// 1 characters is cut, and the result counts what was kept.
int reportPrintf(const char* format, ...) {
    char piece[kReportPieceSize];
    va_list args;
    va_start(args, format);
    const int n = formatInto(piece, sizeof piece, format, args);
    va_end(args);
    reportWrite(piece, static_cast<size_t>(n));
    return n;
}

// Runs the report's own formatter on a caller's buffer, with the same cutting and the same result
// as in the report.
int formatReportText(char* out, size_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = formatInto(out, size, format, args);
    va_end(args);
    return n;
}

// Puts the reporter's variables back to their start values, so the next cExceptionHandler is
// accepted and settles its path afresh. The logs are left as they are.
void resetCrashReporter() {
    plat::uninstallCrashHandler();
    s_constructed = false;
    s_reportPath[0] = '\0';
    s_crashCallback = nullptr;
    s_reportFile = -1;
}
