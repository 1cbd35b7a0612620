#include "platform/crash.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <signal.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>
#include <unwind.h>

#include <atomic>
#include <cerrno>
#include <climits>

// From the moment a crash signal arrives until the report file is closed, the code in
// this file runs inside a signal handler: no malloc, no stdio, no locks of ours. Every
// function reached from onCrashSignal keeps to that.

namespace plat {
namespace {

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kCrashSignalCount = sizeof kCrashSignals / sizeof kCrashSignals[0];

#ifndef UC_SIGCONTEXT_SS
#define UC_SIGCONTEXT_SS 0x2
#endif

std::atomic<CrashHandler> g_handler{nullptr};
std::atomic<bool> g_installed{false};
struct sigaction g_previous[kCrashSignalCount];

// Owner of the report: 0 while no crash is being reported, else the thread id that is
// writing it. The done flag lets threads that fault meanwhile wait their turn.
std::atomic<long> g_reporter{0};
std::atomic<bool> g_reportDone{false};
CrashRecord g_record;  // static: the crash stack stays small, and only the owner writes it

// A thread's crash stack: the mapping and the alternate stack it replaced.
struct CrashStack {
    void* mapping;
    size_t size;
    stack_t previous;
};

// The installing thread's, and that of each thread started through the platform while the
// handler is installed.
CrashStack g_installerStack{};
long g_stackThread = 0;
thread_local CrashStack t_threadStack{};

long g_utcOffsetSeconds = 0;
char g_exePath[PATH_MAX];
uintptr_t g_exeBase = 0;

long currentTid() { return static_cast<long>(syscall(SYS_gettid)); }

// Reads memory that may not be mapped without faulting: the kernel reports EFAULT.
bool safeRead(uintptr_t address, void* out, size_t size) {
    iovec local{out, size};
    iovec remote{reinterpret_cast<void*>(address), size};
    return process_vm_readv(getpid(), &local, 1, &remote, 1, 0) == static_cast<ssize_t>(size);
}

uint32_t codeFor(int sig, const siginfo_t* info, uintptr_t stackPointer) {
    const int sub = info->si_code;
    switch (sig) {
        case SIGSEGV: {
            // A fault right beside the stack pointer is the guard page below the stack.
            const uintptr_t at = reinterpret_cast<uintptr_t>(info->si_addr);
            const uintptr_t distance = at > stackPointer ? at - stackPointer : stackPointer - at;
            if (stackPointer != 0 && sub > 0 && distance < 65536) return kCrashStackOverflow;
            return kCrashAccessViolation;
        }
        case SIGBUS:
            return sub == BUS_ADRALN ? kCrashDatatypeMisalignment : kCrashInPageError;
        case SIGFPE:
            switch (sub) {
                case FPE_INTDIV: return kCrashIntDivideByZero;
                case FPE_INTOVF: return kCrashIntOverflow;
                case FPE_FLTDIV: return kCrashFltDivideByZero;
                case FPE_FLTOVF: return kCrashFltOverflow;
                case FPE_FLTUND: return kCrashFltUnderflow;
                case FPE_FLTRES: return kCrashFltInexactResult;
                case FPE_FLTINV: return kCrashFltInvalidOperation;
                case FPE_FLTSUB: return kCrashArrayBoundsExceeded;
                default: return kCrashSignalBase + static_cast<uint32_t>(sig);
            }
        case SIGILL:
            return (sub == ILL_PRVOPC || sub == ILL_PRVREG) ? kCrashPrivInstruction : kCrashIllegalInstruction;
        default:
            return kCrashSignalBase + static_cast<uint32_t>(sig);
    }
}

void readRegisters(const ucontext_t* uc, CrashRecord& r) {
#if defined(__x86_64__)
    const greg_t* g = uc->uc_mcontext.gregs;
    CrashRegisters& x = r.registers;
    x.rax = static_cast<uint64_t>(g[REG_RAX]);
    x.rbx = static_cast<uint64_t>(g[REG_RBX]);
    x.rcx = static_cast<uint64_t>(g[REG_RCX]);
    x.rdx = static_cast<uint64_t>(g[REG_RDX]);
    x.rsi = static_cast<uint64_t>(g[REG_RSI]);
    x.rdi = static_cast<uint64_t>(g[REG_RDI]);
    x.rbp = static_cast<uint64_t>(g[REG_RBP]);
    x.rsp = static_cast<uint64_t>(g[REG_RSP]);
    x.r8 = static_cast<uint64_t>(g[REG_R8]);
    x.r9 = static_cast<uint64_t>(g[REG_R9]);
    x.r10 = static_cast<uint64_t>(g[REG_R10]);
    x.r11 = static_cast<uint64_t>(g[REG_R11]);
    x.r12 = static_cast<uint64_t>(g[REG_R12]);
    x.r13 = static_cast<uint64_t>(g[REG_R13]);
    x.r14 = static_cast<uint64_t>(g[REG_R14]);
    x.r15 = static_cast<uint64_t>(g[REG_R15]);
    x.rip = static_cast<uint64_t>(g[REG_RIP]);
    x.flags = static_cast<uint64_t>(g[REG_EFL]);
    // cs, gs, fs and (on kernels that save it) ss share one slot, 16 bits each.
    const uint64_t segs = static_cast<uint64_t>(g[REG_CSGSFS]);
    x.cs = static_cast<uint16_t>(segs);
    x.gs = static_cast<uint16_t>(segs >> 16);
    x.fs = static_cast<uint16_t>(segs >> 32);
    uint16_t ss = 0, ds = 0, es = 0;
    __asm__ volatile("mov %%ss, %0" : "=r"(ss));
    __asm__ volatile("mov %%ds, %0" : "=r"(ds));
    __asm__ volatile("mov %%es, %0" : "=r"(es));
    // ds and es are not saved for a 64-bit thread; they never change in user mode.
    x.ss = (uc->uc_flags & UC_SIGCONTEXT_SS) ? static_cast<uint16_t>(segs >> 48) : ss;
    x.ds = ds;
    x.es = es;
    r.hasRegisters = true;
    r.faultAddress = static_cast<uintptr_t>(x.rip);
#else
    (void)uc;
    r.hasRegisters = false;
    r.faultAddress = 0;
#endif
}

struct UnwindState {
    CrashFrame frames[kCrashMaxFrames + 16];
    int count;
};

_Unwind_Reason_Code collectFrame(_Unwind_Context* context, void* arg) {
    auto* state = static_cast<UnwindState*>(arg);
    if (state->count >= static_cast<int>(sizeof state->frames / sizeof state->frames[0])) return _URC_END_OF_STACK;
    int beforeInstruction = 0;
    const uintptr_t ip = _Unwind_GetIPInfo(context, &beforeInstruction);
    if (ip == 0) return _URC_END_OF_STACK;
    state->frames[state->count++] = {ip, static_cast<uintptr_t>(_Unwind_GetCFA(context))};
    return _URC_NO_REASON;
}

// The unwinder walks from this handler through the signal frame into the faulting code;
// the faulting frame is the one whose address is the faulting instruction.
bool unwindFromFault(CrashRecord& r) {
    static UnwindState state;  // owner-only, like g_record
    state.count = 0;
    _Unwind_Backtrace(collectFrame, &state);
    int first = -1;
    for (int i = 0; i < state.count; ++i) {
        if (state.frames[i].pc == r.faultAddress) {
            first = i;
            break;
        }
    }
    if (first < 0 || r.faultAddress == 0) return false;
    r.frameCount = 0;
    for (int i = first; i < state.count && r.frameCount < kCrashMaxFrames; ++i) r.frames[r.frameCount++] = state.frames[i];
    r.unwound = true;
    return true;
}

// Code built without unwind tables: follow the saved frame pointers. The chain ends at a
// frame pointer that is misaligned, does not grow towards the stack's base, or cannot
// be read.
void walkFramePointers(CrashRecord& r) {
    r.unwound = false;
    r.frameCount = 0;
#if defined(__x86_64__)
    uintptr_t pc = r.faultAddress;
    uintptr_t fp = static_cast<uintptr_t>(r.registers.rbp);
    unsigned char probe;
    if (pc == 0 || !safeRead(pc, &probe, 1)) {
        // A call into nowhere (a null or wild function pointer): the caller's return
        // address is still on top of the stack, and its frame pointer is untouched.
        r.frames[r.frameCount++] = {pc, fp};
        uintptr_t returnAddress = 0;
        if (!safeRead(static_cast<uintptr_t>(r.registers.rsp), &returnAddress, sizeof returnAddress) ||
            returnAddress == 0)
            return;
        pc = returnAddress;
    }
    while (r.frameCount < kCrashMaxFrames) {
        r.frames[r.frameCount++] = {pc, fp};
        uintptr_t saved[2];
        if (fp == 0 || (fp & 7) != 0 || !safeRead(fp, saved, sizeof saved)) break;
        const uintptr_t nextFp = saved[0];
        pc = saved[1];
        if (nextFp <= fp || (nextFp & 7) != 0 || pc == 0) {
            if (pc != 0 && r.frameCount < kCrashMaxFrames) r.frames[r.frameCount++] = {pc, nextFp};
            break;
        }
        fp = nextFp;
    }
#endif
}

// Hands the fault on to whoever had it before: a sanitizer's handler or the default
// action. A fault of the processor comes back when the instruction re-runs; a signal
// that was sent (kill, raise, abort) is raised again and arrives once we return.
void passOn(int sig, const siginfo_t* info) {
    for (int i = 0; i < kCrashSignalCount; ++i) sigaction(kCrashSignals[i], &g_previous[i], nullptr);
    if (info->si_code <= 0) raise(sig);
}

// A fault while the report is being written: end the process with the default action.
[[noreturn]] void dieNow(int sig) {
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    raise(sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    _exit(128 + sig);
}

void onCrashSignal(int sig, siginfo_t* info, void* context) {
    const long tid = currentTid();
    long expected = 0;
    if (!g_reporter.compare_exchange_strong(expected, tid)) {
        if (expected == tid) dieNow(sig);
        // Another thread is writing its report; the process ends when it is done.
        timespec pause{0, 10 * 1000 * 1000};
        for (int i = 0; i < 6000 && !g_reportDone.load(); ++i) nanosleep(&pause, nullptr);
        passOn(sig, info);
        return;
    }
    CrashRecord& r = g_record;
    memset(&r, 0, sizeof r);
    r.signal = sig;
    r.signalCode = info->si_code;
    r.accessAddress = reinterpret_cast<uintptr_t>(info->si_addr);
    r.threadId = tid;
    readRegisters(static_cast<const ucontext_t*>(context), r);
#if defined(__x86_64__)
    r.code = codeFor(sig, info, static_cast<uintptr_t>(r.registers.rsp));
#else
    r.code = codeFor(sig, info, 0);
#endif
    if (!unwindFromFault(r)) walkFramePointers(r);

    if (CrashHandler handler = g_handler.load()) handler(r);
    g_reportDone.store(true);
    passOn(sig, info);
}

_Unwind_Reason_Code countFrame(_Unwind_Context*, void* arg) {
    ++*static_cast<int*>(arg);
    return _URC_NO_REASON;
}

int noteMainProgram(dl_phdr_info* info, size_t, void* arg) {
    // The first object the loader lists is the program itself.
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        if (info->dlpi_phdr[i].p_type == PT_LOAD) {
            const uintptr_t v = static_cast<uintptr_t>(info->dlpi_phdr[i].p_vaddr);
            *static_cast<uintptr_t*>(arg) = static_cast<uintptr_t>(info->dlpi_addr) + (v & ~static_cast<uintptr_t>(0xfff));
            break;
        }
    }
    return 1;
}

bool mapCrashStack(CrashStack& stack) {
    const long pageSize = sysconf(_SC_PAGESIZE) > 0 ? sysconf(_SC_PAGESIZE) : 4096;
    long wanted = 256 * 1024;
#ifdef _SC_SIGSTKSZ
    const long minimum = sysconf(_SC_SIGSTKSZ);
    if (minimum > 0 && minimum * 4 > wanted) wanted = minimum * 4;
#endif
    const size_t size = static_cast<size_t>(wanted + pageSize);
    void* mapping = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) return false;
    // The lowest page stays inaccessible, so a handler that overruns its stack faults
    // instead of writing over whatever lies below.
    mprotect(mapping, static_cast<size_t>(pageSize), PROT_NONE);
    stack_t ss{};
    ss.ss_sp = static_cast<char*>(mapping) + pageSize;
    ss.ss_size = static_cast<size_t>(wanted);
    ss.ss_flags = 0;
    if (sigaltstack(&ss, &stack.previous) != 0) {
        munmap(mapping, size);
        return false;
    }
    stack.mapping = mapping;
    stack.size = size;
    return true;
}

// On the thread that mapped the stack: gives the thread back the alternate stack it had.
void unmapCrashStack(CrashStack& stack) {
    if (stack.mapping == nullptr) return;
    stack_t current{};
    sigaltstack(nullptr, &current);
    if (current.ss_flags & SS_ONSTACK) return;
    // Someone set another stack after ours and may give ours back later: leave the
    // mapping (a few hundred KB) rather than pull it away from under them.
    const char* ours = static_cast<const char*>(stack.mapping);
    const char* at = static_cast<const char*>(current.ss_sp);
    if ((current.ss_flags & SS_DISABLE) || at < ours || at >= ours + stack.size) return;
    if (stack.previous.ss_sp != nullptr && !(stack.previous.ss_flags & SS_DISABLE)) {
        stack_t restore = stack.previous;
        restore.ss_flags = 0;
        sigaltstack(&restore, nullptr);
    } else {
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        sigaltstack(&off, nullptr);
    }
    munmap(stack.mapping, stack.size);
    stack = CrashStack{};
}

bool setCrashStack() {
    if (!mapCrashStack(g_installerStack)) return false;
    g_stackThread = currentTid();
    return true;
}

void releaseCrashStack() {
    // The stack belongs to the installing thread; another thread cannot take it back,
    // so then the mapping stays rather than vanish under its owner.
    if (g_stackThread != currentTid()) return;
    unmapCrashStack(g_installerStack);
}

}  // namespace

bool installCrashHandler(CrashHandler handler) {
    if (g_installed.load() || handler == nullptr) return false;

    // Warm the unwinder and the loader lookup now: their first use loads and caches
    // things, which must not happen inside the handler.
    int depth = 0;
    _Unwind_Backtrace(countFrame, &depth);
    Dl_info warm{};
    dladdr(reinterpret_cast<void*>(&installCrashHandler), &warm);

    time_t now = time(nullptr);
    tm parts{};
    localtime_r(&now, &parts);
    g_utcOffsetSeconds = parts.tm_gmtoff;
    if (!executableNativePath(g_exePath, sizeof g_exePath)) g_exePath[0] = '\0';
    g_exeBase = 0;
    dl_iterate_phdr(noteMainProgram, &g_exeBase);

    g_reporter.store(0);
    g_reportDone.store(false);
    g_handler.store(handler);
    const bool haveStack = setCrashStack();

    struct sigaction action {};
    action.sa_sigaction = onCrashSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    // While the report is written no other crash signal may interrupt it: a fault then
    // takes the default action at once instead of re-entering the handler.
    sigemptyset(&action.sa_mask);
    for (int sig : kCrashSignals) sigaddset(&action.sa_mask, sig);
    for (int i = 0; i < kCrashSignalCount; ++i) {
        if (sigaction(kCrashSignals[i], &action, &g_previous[i]) != 0) {
            for (int j = 0; j < i; ++j) sigaction(kCrashSignals[j], &g_previous[j], nullptr);
            if (haveStack) releaseCrashStack();
            g_handler.store(nullptr);
            return false;
        }
    }
    g_installed.store(true);
    return true;
}

void uninstallCrashHandler() {
    if (!g_installed.load()) return;
    for (int i = 0; i < kCrashSignalCount; ++i) sigaction(kCrashSignals[i], &g_previous[i], nullptr);
    releaseCrashStack();
    g_handler.store(nullptr);
    g_installed.store(false);
}

bool crashHandlerInstalled() { return g_installed.load(); }

void attachThreadCrashStack() {
    if (!g_installed.load() || t_threadStack.mapping != nullptr) return;
    mapCrashStack(t_threadStack);
}

void detachThreadCrashStack() { unmapCrashStack(t_threadStack); }

const char* crashCodeText(uint32_t code) {
    if (code <= kCrashSignalBase || code - kCrashSignalBase >= 65) return nullptr;
    return sigdescr_np(static_cast<int>(code - kCrashSignalBase));
}

bool describeCodeAddress(uintptr_t address, CodeLocation* out) {
    out->modulePath = "";
    out->segment = 0;
    out->offset = 0;
    out->symbol = nullptr;
    out->symbolOffset = 0;
    Dl_info info{};
    if (address == 0 || dladdr(reinterpret_cast<void*>(address), &info) == 0) return false;
    const uintptr_t base = reinterpret_cast<uintptr_t>(info.dli_fbase);
    // The loader names the program itself by however it was started; use its real path.
    const bool isProgram = base == g_exeBase || info.dli_fname == nullptr || info.dli_fname[0] != '/';
    out->modulePath = isProgram && g_exePath[0] != '\0' ? g_exePath : (info.dli_fname ? info.dli_fname : "");
    if (info.dli_sname != nullptr && info.dli_saddr != nullptr) {
        out->symbol = info.dli_sname;
        out->symbolOffset = address - reinterpret_cast<uintptr_t>(info.dli_saddr);
    }

    // Loadable segments from the program headers mapped at the module's base.
    ElfW(Ehdr) header;
    if (!safeRead(base, &header, sizeof header) || memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) return true;
    uintptr_t bias = 0;
    bool haveBias = false;
    unsigned loadNumber = 0;
    for (int i = 0; i < header.e_phnum && i < 128; ++i) {
        ElfW(Phdr) ph;
        if (!safeRead(base + header.e_phoff + static_cast<uintptr_t>(i) * sizeof ph, &ph, sizeof ph)) break;
        if (ph.p_type != PT_LOAD) continue;
        ++loadNumber;
        if (!haveBias) {
            bias = base - (static_cast<uintptr_t>(ph.p_vaddr) & ~static_cast<uintptr_t>(ph.p_align ? ph.p_align - 1 : 0));
            haveBias = true;
        }
        const uintptr_t linked = address - bias;
        const uintptr_t size = ph.p_memsz > ph.p_filesz ? ph.p_memsz : ph.p_filesz;
        if (linked >= ph.p_vaddr && linked < ph.p_vaddr + size) {
            out->segment = loadNumber;
            out->offset = linked;
            return true;
        }
    }
    if (haveBias) out->offset = address - bias;
    return true;
}

CrashTime crashLocalTime() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    const int64_t t = static_cast<int64_t>(ts.tv_sec) + g_utcOffsetSeconds;
    int64_t days = t >= 0 ? t / 86400 : (t - 86399) / 86400;
    const int64_t secs = t - days * 86400;
    // Civil date from days since 1970-01-01.
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t doe = days - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const int64_t m = mp < 10 ? mp + 3 : mp - 9;
    const int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    CrashTime out{};
    out.year = static_cast<int>(y);
    out.month = static_cast<int>(m);
    out.day = static_cast<int>(d);
    out.hour = static_cast<int>(secs / 3600);
    out.minute = static_cast<int>(secs / 60 % 60);
    out.second = static_cast<int>(secs % 60);
    return out;
}

int openCrashFile(const char* nativePath, long resetSize) {
    if (nativePath == nullptr || nativePath[0] == '\0') return -1;
    struct stat st {};
    if (stat(nativePath, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= resetSize) unlink(nativePath);
    int fd;
    do {
        fd = open(nativePath, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

void writeCrashFile(int fd, const void* data, size_t size) {
    if (fd < 0) return;
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        p += n;
        size -= static_cast<size_t>(n);
    }
}

void closeCrashFile(int fd) {
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

bool executableNativePath(char* out, size_t size) {
    if (out == nullptr || size == 0) return false;
    const ssize_t n = readlink("/proc/self/exe", out, size - 1);
    if (n <= 0 || static_cast<size_t>(n) >= size - 1) {
        out[0] = '\0';
        return false;
    }
    out[n] = '\0';
    return true;
}

}  // namespace plat
