#pragma once
// The crash hook. The operating system's fault signals (bad memory access, bus error,
// arithmetic fault, illegal instruction, abort) are caught on a stack of their own and
// turned into one neutral record that the game's crash reporter writes out.
//
// Everything the reporter may call between the fault and the closed report file is in
// this header and marked "signal-safe": it takes no lock of ours, allocates nothing and
// only makes system calls that may run inside a signal handler. The module lookup and the
// unwinder are the two outside pieces used there (the loader's address lookup and the
// C++ runtime's unwinder); both are warmed up when the hook is installed so that neither
// loads anything at fault time.
#include <cstddef>
#include <cstdint>

namespace plat {

// Exception codes in the numbering the game's reporter names: the access violation is
// 0xC0000005 and so on. Faults without a counterpart there (the abort) get a code of
// their own, 0xE0000000 + the signal number, named by the system's text for the signal.
enum : uint32_t {
    kCrashDatatypeMisalignment = 0x80000002,
    kCrashAccessViolation = 0xC0000005,
    kCrashInPageError = 0xC0000006,
    kCrashIllegalInstruction = 0xC000001D,
    kCrashArrayBoundsExceeded = 0xC000008C,
    kCrashFltDivideByZero = 0xC000008E,
    kCrashFltInexactResult = 0xC000008F,
    kCrashFltInvalidOperation = 0xC0000090,
    kCrashFltOverflow = 0xC0000091,
    kCrashFltUnderflow = 0xC0000093,
    kCrashIntDivideByZero = 0xC0000094,
    kCrashIntOverflow = 0xC0000095,
    kCrashPrivInstruction = 0xC0000096,
    kCrashStackOverflow = 0xC00000FD,
    kCrashSignalBase = 0xE0000000,
};

// x86-64 registers of the faulting thread, named as the processor names them.
struct CrashRegisters {
    uint64_t rax, rbx, rcx, rdx, rsi, rdi, rbp, rsp;
    uint64_t r8, r9, r10, r11, r12, r13, r14, r15;
    uint64_t rip, flags;
    uint16_t cs, ss, ds, es, fs, gs;
};

struct CrashFrame {
    uintptr_t pc;     // the faulting instruction first, then return addresses
    uintptr_t frame;  // canonical frame address (unwinder) or frame pointer (frame walk)
};

constexpr int kCrashMaxFrames = 64;

struct CrashRecord {
    uint32_t code;             // see above
    int signal;                // the signal number as delivered
    int signalCode;            // its sub-code (si_code)
    uintptr_t faultAddress;    // the instruction that faulted
    uintptr_t accessAddress;   // the address the instruction touched (memory faults)
    long threadId;             // the faulting thread, as the system numbers threads
    bool hasRegisters;         // false on processors whose registers are not decoded
    CrashRegisters registers;
    // Call stack, faulting frame first. unwound: walked by the unwinder from the
    // faulting context (frame = CFA); otherwise by the frame-pointer chain.
    bool unwound;
    int frameCount;
    CrashFrame frames[kCrashMaxFrames];
};

// Called on the faulting thread, on the crash stack, with every crash signal blocked.
using CrashHandler = void (*)(const CrashRecord& record);

// Installs the handler for all crash signals and gives the calling thread its crash
// stack. Returns false (and changes nothing) when a handler is already installed or the
// signals could not be taken over. The previous handlers are kept: after the handler
// returns they get the fault (a sanitizer's report, or the default action that ends the
// process), so nothing is swallowed.
bool installCrashHandler(CrashHandler handler);
// Puts the previous handlers back. Safe when nothing is installed.
void uninstallCrashHandler();
bool crashHandlerInstalled();

// A thread's own crash stack, so that a fault on it (its stack overflowing above all) is
// reported like one on the installing thread. The thread start-up calls attach first
// thing on the new thread (it does nothing while no handler is installed) and detach
// last thing, which gives the thread back the alternate stack it had.
void attachThreadCrashStack();
void detachThreadCrashStack();

// Signal-safe: the system's short text for a code made from a signal (kCrashSignalBase
// + n), or null for any other code.
const char* crashCodeText(uint32_t code);

// Where an address lies: the loaded file that holds it, the number of its loadable
// segment (counted from 1) and the address as the file links it (what a symbolizer
// takes), plus the nearest exported symbol when the loader knows one.
struct CodeLocation {
    const char* modulePath;   // "" when no module holds the address
    unsigned segment;         // 0 when unknown
    uintptr_t offset;         // 0 when unknown
    const char* symbol;       // null when none is known
    uintptr_t symbolOffset;   // address - symbol start
};
// Signal-safe (see the header comment). Always fills out; returns false when no module
// holds the address.
bool describeCodeAddress(uintptr_t address, CodeLocation* out);

// Signal-safe local time (the system clock with the time-zone offset taken when the
// hook was installed; it never goes through the manual test clock).
struct CrashTime {
    int year, month, day, hour, minute, second;
};
CrashTime crashLocalTime();

// Signal-safe report file access, on the native path. Opens for appending, creating the
// file; a file already at least resetSize bytes long is deleted first. -1 on failure.
int openCrashFile(const char* nativePath, long resetSize);
void writeCrashFile(int fd, const void* data, size_t size);
// Flushes to the disk and closes.
void closeCrashFile(int fd);

// The running executable's native path; false when it cannot be found or does not fit.
bool executableNativePath(char* out, size_t size);

}  // namespace plat
