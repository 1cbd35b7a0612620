/*
 * Tests the crash reporter from its small helpers up to real crashes. The path, text and name
 * functions are called directly; the layout tests pass a hand-filled record to crashFilter in the
 * test process and read the file back. The remaining crash tests fork a child that faults for
 * real, and the parent judges it by its wait status and the report it left. Report path, callback,
 * logs and clock are process-wide state, so the fixture resets them around each test, and a child
 * sets up path, handler and logs before it faults.
 */
#include "engine/core/crash_report.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/text_log.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/thread.h"
#include "testkit/temp_dir.h"

// The faults the children die of. Each is built without the sanitizers' checks so that
// the processor itself faults, as it would in a release build.
extern "C" {
// The pointer variable is volatile, so the compiler has to load it and cannot reason that it is
// null. The function must stay out of line and small: tests look for the fault within 64 bytes of
// its start.
__attribute__((noinline, no_sanitize("address", "undefined"))) int crashTestNullRead() {
    int* volatile pointer = nullptr;
    return *pointer;
}

// Volatile operands keep the division from being worked out, or dropped, at compile time.
__attribute__((noinline, no_sanitize("undefined"))) int crashTestDivide() {
    volatile int zero = 0;
    volatile int ten = 10;
    return ten / zero;
}

__attribute__((noinline)) void crashTestIllegal() { __builtin_trap(); }

__attribute__((noinline, no_sanitize("address", "undefined"))) int crashTestBusError(const char* folder) {
    // Reading a mapped page that lies past the end of its file.
    const std::string path = std::string(folder) + "/empty.bin";
    // O_TRUNC leaves the file with length 0. The mapping still succeeds, but no file data stands
    // behind the page, so the read raises SIGBUS rather than SIGSEGV. If open or mmap fails, the
    // function returns -1 and the child ends as a survivor.
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return -1;
    void* page = mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fd, 0);
    if (page == MAP_FAILED) return -1;
    return *static_cast<volatile int*>(page);
}

int (*volatile g_nowhere)() = nullptr;
// The addition after the call keeps it from becoming a tail call. The return address into this
// function therefore stays on the stack, which is where the frame walk has to find it.
__attribute__((noinline, no_sanitize("address", "undefined"))) int crashTestNullCall() { return g_nowhere() + 1; }

// Volatile, so the compiler cannot treat the recursion as endless and rearrange it.
volatile int g_recurse = 1;
__attribute__((noinline, no_sanitize("address", "undefined"))) int crashTestRecurse(int depth) {
    // Left unfilled where the build fills locals with a pattern: the fill's own call would be
    // the frame that meets the end of the stack, not the recursion.
    volatile char pad[512] __attribute__((uninitialized));
    pad[0] = static_cast<char>(depth);
    // Adding pad[0] after the call keeps the frame alive and rules out a tail call that would turn
    // the recursion into a loop. Each level uses at least 512 bytes, so a stack of 8 MiB is gone
    // in fewer than 16384 calls.
    if (g_recurse) return crashTestRecurse(depth + 1) + pad[0];
    return pad[0];
}
}

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The search resumes one character after each hit, so overlapping matches count too: "aa" occurs
// twice in "aaa".
int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

std::string separator() { return "//" + std::string(104, '=') + "\n"; }

// Gives the report's own address form, 16 upper-case digits with leading zeros, so 0x10 becomes
// 0000000000000010.
std::string hex16(uintptr_t v) {
    char buf[32];
    snprintf(buf, sizeof buf, "%016lX", static_cast<unsigned long>(v));
    return buf;
}

// Address of the first call-stack line, or 0.
uintptr_t firstStackAddress(const std::string& report) {
    const size_t at = report.find("Call stack:\n");
    if (at == std::string::npos) return 0;
    // The inner find reaches the end of the "Call stack:" line and the outer one the end of the
    // column titles, so the first frame starts at line + 1. strtoull then stops at the blank after
    // the address.
    const size_t line = report.find('\n', report.find('\n', at) + 1);
    if (line == std::string::npos) return 0;
    return static_cast<uintptr_t>(strtoull(report.c_str() + line + 1, nullptr, 16));
}

// Reads the hexadecimal number right after the label, up to the first character that is no hex
// digit. A missing label also gives 0, so a caller that expects 0 cannot tell the two apart.
uintptr_t valueAfter(const std::string& report, const std::string& label) {
    const size_t at = report.find(label);
    if (at == std::string::npos) return 0;
    return static_cast<uintptr_t>(strtoull(report.c_str() + at + label.size(), nullptr, 16));
}

// Gives each test a fresh reporter, fresh logs and a temporary folder, and holds the helpers that
// run a crash in a child and judge how it ended.
class CrashReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetCrashReporter();
        resetTextLogs();
        plat::clearRecordedMessageBoxes();
        plat::setHeadless(true);
    }
    void TearDown() override {
        resetCrashReporter();
        resetTextLogs();
        // Some tests set a manual clock; without this it would stay in force for the tests that
        // follow.
        plat::useSystemClock();
    }

    // Runs body in a child process that installs the reporter, writes a report beside
    // report, and is expected to die of the fault. Returns the wait status.
    template <typename Body>
    int runCrashingChild(const std::string& report, Body body, pid_t* childPid = nullptr) {
        // Output still waiting in stdio buffers would be duplicated by fork and could be printed
        // twice.
        fflush(nullptr);
        const pid_t pid = fork();
        if (childPid) *childPid = pid;
        if (pid == 0) {
            alarm(60);  // a reporter that loops forever ends with SIGALRM, not a hung test
            setReportPath(report.c_str());
            static cExceptionHandler handler;
            setLogHeader("[version 0.0540] [date:Dec 13 2026] [rev:7]");
            writeLog("normal record %d", 1);
            writeLog("normal record %d", 2);
            // The two marks nest. Popping the inner one drops "closed scope", while the outer one
            // is still open when body() runs, so a report must show "open scope" and not the other
            // line.
            pushInstantLogMark();
            writeInstantLog("open scope %s", "putIcyStalagmite 1");
            pushInstantLogMark();
            writeInstantLog("closed scope");
            popInstantLogMark();
            body();
            // _exit ends the child without running exit handlers or returning into the test
            // runner, which would otherwise go on running tests in a second process.
            _exit(70);  // survived the fault: the test reports it
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return status;
    }

    static bool endedByFault(int status) {
        // SIGALRM means the child's 60-second alarm went off, so it hung instead of dying of its
        // fault.
        if (WIFSIGNALED(status)) return WTERMSIG(status) != SIGALRM;
        // Under AddressSanitizer its own handler has the last word and exits with 1.
        return WIFEXITED(status) && WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 70;
    }

    testkit::TempDir dir;
};

TEST(CrashReportPath, ExtensionRule) {
    // In these cases an extension of three or four letters is replaced, while a two-letter one
    // stays and .RPT is added behind it. A dot in a folder name or at the start of the file name
    // does not begin an extension. A path without a file name gives no report path.
    struct Case {
        const char* exe;
        const char* report;  // null = no path
    } cases[] = {
        {"/games/DuskVale", "/games/DuskVale.RPT"},
        {"/games/DuskVale.exe", "/games/DuskVale.RPT"},
        {"/games/DuskVale.long", "/games/DuskVale.RPT"},
        {"/games/DuskVale.ab", "/games/DuskVale.ab.RPT"},  // never the program itself
        {"/games/v1.2/DuskVale", "/games/v1.2/DuskVale.RPT"},
        {"C:\\Game\\DuskVale.exe", "C:\\Game\\DuskVale.RPT"},
        {"/games/.hidden", "/games/.hidden.RPT"},
        {"/games/", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        char out[64];
        const bool ok = reportPathFor(c.exe, out, sizeof out);
        EXPECT_EQ(ok, c.report != nullptr) << c.exe;
        if (c.report) { EXPECT_STREQ(out, c.report) << c.exe; }
    }
    char tiny[19];  // "/games/DuskVale.RPT" needs 20 bytes with its terminator
    EXPECT_FALSE(reportPathFor("/games/DuskVale", tiny, sizeof tiny));
    // A path that does not fit leaves an empty string, not a shortened path that would name some
    // other file.
    EXPECT_STREQ(tiny, "");
}

TEST(CrashReportFormat, Conversions) {
    struct Case {
        std::string got;
        const char* want;
    };
    auto f = [](const char* format, auto... args) {
        char out[128];
        formatReportText(out, sizeof out, format, args...);
        return std::string(out);
    };
    // INT_MIN and LONG_MIN have no positive counterpart in their own types, so plain negation
    // would overflow on them. In %05d the sign counts towards the width: -42 becomes -0042, with
    // two zeros and not three.
    const Case cases[] = {
        {f("%08X %s", 0xC0000005u, "ACCESS_VIOLATION"), "C0000005 ACCESS_VIOLATION"},
        {f("%4d/%2d/%2d %2d:%2d:%2d", 2026, 3, 5, 7, 0, 9), "2026/ 3/ 5  7: 0: 9"},
        {f("%016lX", 0x7f00deadbeefUL), "00007F00DEADBEEF"},
        {f("%02X:%04X", 1u, 0x33u), "01:0033"},
        {f("%s+%lX", "main", 0x1aUL), "main+1A"},
        {f("%d %d %ld", -5, INT_MIN, LONG_MIN), "-5 -2147483648 -9223372036854775808"},
        {f("%05d|%-4d|%x", -42, 7, 255u), "-0042|7   |ff"},
        {f("%-6s|%6s|%.3s", "ab", "cd", "abcdef"), "ab    |    cd|abc"},
        {f("100%% %c%hs", 'x', "y"), "100% xy"},
        {f("%s", static_cast<const char*>(nullptr)), "(null)"},
        {f("%zu %llu", static_cast<size_t>(12), 34ull), "12 34"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);

    // A piece longer than its buffer is cut and terminated, and nothing past it is touched.
    char small[8];
    memset(small, 'Z', sizeof small);
    // The stated size is 7, which leaves room for six characters and the terminator. The result is
    // the 6 characters stored, where snprintf would return 11, the length of the whole text.
    EXPECT_EQ(formatReportText(small, sizeof small - 1, "%s%d", "abcdefgh", 123), 6);
    EXPECT_STREQ(small, "abcdef");
    EXPECT_EQ(small[7], 'Z');
}

TEST(CrashReportNames, CodesAndSignals) {
    struct Case {
        uint32_t code;
        const char* name;
    } cases[] = {
        {0xC0000005, "ACCESS_VIOLATION"},   {0xC00000FD, "STACK_OVERFLOW"},
        {0xC0000094, "INT_DIVIDE_BY_ZERO"}, {0x80000001, "GUARD_PAGE"},
        {0xC000001D, "ILLEGAL_INSTRUCTION"}, {0xC0000006, "IN_PAGE_ERROR"},
        {0xE0000000u + SIGABRT, "Aborted"}, {0x12345678, ""},
    };
    // Signals without a code of their own are numbered from 0xE0000000, so SIGABRT, 6 on Linux, is
    // E0000006. An unknown code yields an empty string, not null.
    for (const auto& c : cases) EXPECT_STREQ(exceptionCodeName(c.code), c.name) << std::hex << c.code;
}

// The report written from a record, in the process itself: the whole layout.
TEST_F(CrashReportTest, ReportLayoutFromRecord) {
    plat::useManualClock();
    plat::setManualCalendar({2026, 3, 5, 7, 8, 9, 4, 0});
    // Constructing the handler takes the begin time, so the manual calendar has to be set before
    // this line.
    cExceptionHandler handler;
    const std::string path = dir.file("game.RPT");
    setReportPath(path.c_str());
    // Static, so that the lambda can reach it without a capture and still serve as a plain
    // callback. The start value -1 tells "not called" from the argument 0 that is expected.
    static int s_callbackArg = -1;
    setCrashCallback([](int arg) { s_callbackArg = arg; });

    writeLog("first %d", 1);
    // An empty record still takes a line of its own. With the blank line that closes the section,
    // the report shows three line ends in a row after "first 1".
    writeLog("%s", "");
    pushInstantLogMark();
    writeInstantLog("scope a");

    // Zero-initialised, so each register not set below prints as zeros; the checks on RBX, RSP and
    // RBP rely on that.
    plat::CrashRecord r{};
    r.code = 0xC0000005;
    // A real code address in this program, so that the reporter can find the module that holds it
    // and print the executable's path.
    r.faultAddress = reinterpret_cast<uintptr_t>(&crashTestNullRead);
    r.threadId = 4242;
    r.hasRegisters = true;
    r.registers.rax = 0x1122334455667788ull;
    r.registers.rip = r.faultAddress;
    r.registers.cs = 0x33;
    r.registers.ss = 0x2b;
    r.registers.flags = 0x10246;
    r.unwound = true;
    r.frameCount = 2;
    r.frames[0] = {r.faultAddress, 0x7ffc0000};
    r.frames[1] = {0x10, 0x7ffc0040};  // an address no module holds
    crashFilter(r);
    EXPECT_EQ(s_callbackArg, 0);

    const std::string report = readFile(path);
    const std::string head = separator() +
                             "Application Begin Time          2026/ 3/ 5  7: 8: 9\n"
                             "Exception Handler Activate Time ";
    ASSERT_EQ(report.substr(0, head.size()), head);
    // Checks the shape of the activation time, not its value. Month, day and the clock fields are
    // padded to two places with blanks, not zeros.
    EXPECT_TRUE(std::regex_search(report, std::regex("Activate Time \\d{4}/[ \\d]\\d/[ \\d]\\d [ \\d]\\d:[ \\d]\\d:[ \\d]\\d\n\n")));
    EXPECT_NE(report.find("===== normal log\nfirst 1\n\n\n===== instant log\nscope a\n\nException code: C0000005 ACCESS_VIOLATION\n"),
              std::string::npos)
        << report;
    char exe[PATH_MAX];
    ASSERT_TRUE(plat::executableNativePath(exe, sizeof exe));
    const std::string faultLine = "Fault address:  " + hex16(r.faultAddress) + " 0";
    ASSERT_NE(report.find(faultLine), std::string::npos) << report;
    // faultLine ends with the first digit of a two-digit section number. The offset steps over the
    // second digit, the colon and the 16 digits of the address within the section, and lands on
    // the blank before the module path. The length adds 2 for that blank and the line end.
    EXPECT_EQ(report.substr(report.find(faultLine) + faultLine.size() + 1 + 1 + 16, strlen(exe) + 2),
              " " + std::string(exe) + "\n");
    EXPECT_NE(report.find("Thread:         4242\n"), std::string::npos);
    EXPECT_NE(report.find("\nRegisters:\nRAX:1122334455667788\nRBX:0000000000000000\n"), std::string::npos);
    EXPECT_NE(report.find("CS:RIP:0033:" + hex16(r.faultAddress) + "\nSS:RSP:002B:0000000000000000  RBP:0000000000000000\n"),
              std::string::npos);
    EXPECT_NE(report.find("Flags:00010246\n"), std::string::npos);
    EXPECT_NE(report.find("\nCall stack:\nAddress           Frame\n" + hex16(r.faultAddress) + "  " + hex16(0x7ffc0000) + "  "),
              std::string::npos);
    // With no module, the section and offset are zeros and the name is empty, which leaves a blank
    // just before the line end. Sections have four digits in this table but two in the fault line.
    EXPECT_NE(report.find(hex16(0x10) + "  " + hex16(0x7ffc0040) + "  0000:0000000000000000 \n"), std::string::npos);
    EXPECT_EQ(report.back(), '\n');
}

// An error box before the reporter starts the logs early; the begin time the report and
// "log.txt" print is still the reporter's own moment.
TEST_F(CrashReportTest, TheBeginTimeIsTheReportersMomentEvenWhenTheLogsStartedEarlier) {
    plat::useManualClock();
    plat::setManualCalendar({2026, 1, 2, 3, 4, 5, 5, 0});
    startTextLogs();
    plat::setManualCalendar({2026, 6, 7, 8, 9, 10, 0, 0});
    cExceptionHandler handler;
    // The logs started in January and the handler in June, so a begin time kept from the first
    // start would give month 1 here.
    const plat::LocalTime begin = logBeginTime();
    EXPECT_EQ(begin.month, 6);
    EXPECT_EQ(begin.hour, 8);
    EXPECT_EQ(begin.second, 10);
}

TEST_F(CrashReportTest, EmptyLogsLeaveTheirSectionsOutAndBigFilesStartAfresh) {
    const std::string path = dir.file("x.RPT");
    setReportPath(path.c_str());
    plat::CrashRecord r{};
    r.code = 0xE0000000u + SIGABRT;
    r.unwound = false;
    r.frameCount = 1;
    r.frames[0] = {0x20, 0};

    // The limit is 100 * 1024 = 102400 bytes. A file of 102399 is kept and the new report begins
    // at offset 102399; at 102400 the old content goes and the report begins at 0.
    struct Case {
        size_t existing;
        bool kept;
    } cases[] = {{0, true}, {102399, true}, {102400, false}};
    for (const Case& c : cases) {
        dir.write("x.RPT", std::string(c.existing, 'o'));
        crashFilter(r);
        const std::string report = readFile(path);
        const size_t start = c.kept ? c.existing : 0;
        ASSERT_GT(report.size(), start);
        EXPECT_EQ(report.find(separator()), start) << c.existing;
        // The trailing blank matters: the separator line also holds long runs of '=', but a line
        // end follows them, so only section headings match.
        EXPECT_EQ(report.find("===== "), std::string::npos);
        EXPECT_NE(report.find("Exception code: E0000006 Aborted\n"), std::string::npos);
        EXPECT_NE(report.find("Address           Frame             Logical addr          Module\n" + hex16(0x20) +
                              "  0000000000000000  0000:0000000000000000 \n"),
                  std::string::npos)
            << report;
    }
}

TEST_F(CrashReportTest, LongRecordsAreWrittenWholeAndAMissingFileSkipsOnlyTheReport) {
    const std::string longText(9000, 'k');
    writeLog("%s", longText.c_str());
    plat::CrashRecord r{};
    r.code = 0xC0000005;
    setReportPath(dir.file("r.RPT").c_str());
    crashFilter(r);
    EXPECT_NE(readFile(dir.file("r.RPT")).find("===== normal log\n" + longText + "\n\n"), std::string::npos);

    static int s_calls = 0;
    setCrashCallback([](int) { ++s_calls; });
    // The folder does not exist, so no report file can be created, yet the callback must still
    // run. The earlier crashFilter call came before the callback was set, hence a count of 1.
    setReportPath(dir.file("no/such/folder/r.RPT").c_str());
    crashFilter(r);
    EXPECT_EQ(s_calls, 1);
}

TEST_F(CrashReportTest, SecondConstructionOnlyComplains) {
    cExceptionHandler first;
    EXPECT_TRUE(plat::crashHandlerInstalled());
    {
        cExceptionHandler second;
        // ASSERT rather than EXPECT, because the next lines read element 0 and must not run on an
        // empty list.
        ASSERT_EQ(plat::recordedMessageBoxes().size(), 1u);
        EXPECT_EQ(plat::recordedMessageBoxes()[0].text, "is already exist!!");
        EXPECT_EQ(plat::recordedMessageBoxes()[0].caption, "construct cExceptionHandler Error!!");
        EXPECT_EQ(plat::recordedMessageBoxes()[0].style, plat::kBoxIconStop | plat::kBoxTopmost);
    }
    EXPECT_TRUE(plat::crashHandlerInstalled());  // the duplicate's end leaves the hook
    EXPECT_EQ(instantLogCapacity(), kLogCapacity);
}

TEST_F(CrashReportTest, NullPointerReadLeavesAFullReport) {
    const std::string path = dir.file("DuskVale.RPT");
    const int status = runCrashingChild(path, [] { crashTestNullRead(); });
    ASSERT_TRUE(endedByFault(status)) << status;
    const std::string report = readFile(path);
    ASSERT_FALSE(report.empty());
    SCOPED_TRACE(report);

    EXPECT_EQ(report.find(separator()), 0u);
    EXPECT_NE(report.find("\n[version 0.0540] [date:Dec 13 2026] [rev:7]\n"), std::string::npos);
    EXPECT_NE(report.find("===== normal log\nnormal record 1\nnormal record 2\n\n"), std::string::npos);
    EXPECT_NE(report.find("===== instant log\nopen scope putIcyStalagmite 1\n\n"), std::string::npos);
    EXPECT_EQ(report.find("closed scope"), std::string::npos);
    EXPECT_NE(report.find("Exception code: C0000005 ACCESS_VIOLATION\n"), std::string::npos);

    // The fault lies in the function that read through the null pointer, and the call
    // stack starts there.
    const uintptr_t fault = valueAfter(report, "Fault address:  ");
    const uintptr_t start = reinterpret_cast<uintptr_t>(&crashTestNullRead);
    EXPECT_GE(fault, start);
    EXPECT_LT(fault, start + 64);
    // The reported fault address is that of the instruction that failed, not the null address it
    // tried to read. It therefore equals RIP and the first frame.
    EXPECT_EQ(valueAfter(report, "CS:RIP:0033:"), fault);
    EXPECT_EQ(firstStackAddress(report), fault);
    char exe[PATH_MAX];
    ASSERT_TRUE(plat::executableNativePath(exe, sizeof exe));
    EXPECT_NE(report.find(" " + std::string(exe) + "\n"), std::string::npos);
    for (const char* reg : {"RAX:", "RDI:", "R15:", "SS:RSP:", "DS:", "Flags:"})
        EXPECT_NE(report.find(std::string("\n") + reg), std::string::npos) << reg;
    // The heading and the column titles account for two line ends, so at least two more lines must
    // follow them.
    EXPECT_GE(count(report.substr(report.find("Call stack:")), "\n"), 4);
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&crashTestNullRead), &info) && info.dli_sname) {
        // Built with exported symbols: the frame is named.
        char named[64];
        snprintf(named, sizeof named, "  crashTestNullRead+%lX\n", static_cast<unsigned long>(fault - start));
        EXPECT_NE(report.find(named), std::string::npos);
    }
}

// A call through a null function pointer leaves nothing the unwinder can start from; the
// frame walk still finds the caller from the return address on the stack.
TEST_F(CrashReportTest, CallIntoNowhereFallsBackToTheFrameWalk) {
    const std::string path = dir.file("call.RPT");
    const int status = runCrashingChild(path, [] { crashTestNullCall(); });
    ASSERT_TRUE(endedByFault(status)) << status;
    const std::string report = readFile(path);
    SCOPED_TRACE(report);
    EXPECT_NE(report.find("Exception code: C0000005 ACCESS_VIOLATION\nFault address:  0000000000000000 00:0000000000000000 \n"),
              std::string::npos);
    const size_t table = report.find("Address           Frame             Logical addr          Module\n");
    ASSERT_NE(table, std::string::npos);
    // From the table's title line, the inner search finds the end of that line and the outer one
    // the end of the first frame, so second is the start of the second frame.
    const size_t second = report.find('\n', report.find('\n', table) + 1) + 1;
    EXPECT_EQ(report.substr(report.find('\n', table) + 1, 16), hex16(0));
    const uintptr_t caller = static_cast<uintptr_t>(strtoull(report.c_str() + second, nullptr, 16));
    const uintptr_t start = reinterpret_cast<uintptr_t>(&crashTestNullCall);
    // Strictly greater, since a return address points behind the call instruction and can never be
    // the function's first byte.
    EXPECT_GT(caller, start);
    EXPECT_LT(caller, start + 64);
}

TEST_F(CrashReportTest, EachFaultKindIsNamed) {
    const std::string folder = dir.path();
    // The null call, the raised signal and the recursion all arrive as SIGSEGV, so the reporter
    // needs more than the signal number to name a stack overflow. The folder argument matters to
    // the bus case alone, which needs a place for its empty file.
    struct Case {
        const char* name;
        void (*body)(const std::string&);
        const char* line;
    } cases[] = {
        {"divide", [](const std::string&) { crashTestDivide(); }, "Exception code: C0000094 INT_DIVIDE_BY_ZERO\n"},
        {"trap", [](const std::string&) { crashTestIllegal(); }, "Exception code: C000001D ILLEGAL_INSTRUCTION\n"},
        {"bus", [](const std::string& f) { crashTestBusError(f.c_str()); }, "Exception code: C0000006 IN_PAGE_ERROR\n"},
        {"abort", [](const std::string&) { abort(); }, "Exception code: E0000006 Aborted\n"},
        {"kill", [](const std::string&) { raise(SIGSEGV); }, "Exception code: C0000005 ACCESS_VIOLATION\n"},
        {"recursion", [](const std::string&) { crashTestRecurse(0); }, "Exception code: C00000FD STACK_OVERFLOW\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(std::string(c.name) + ".RPT");
        const int status = runCrashingChild(path, [&] { c.body(folder); });
        EXPECT_TRUE(endedByFault(status)) << status;
        const std::string report = readFile(path);
        EXPECT_NE(report.find(c.line), std::string::npos) << report;
        // One occurrence shows that the fault was reported once and that handling it did not start
        // a second report.
        EXPECT_EQ(count(report, "Exception code:"), 1);
        EXPECT_NE(report.find("\nCall stack:\n"), std::string::npos);
    }
}

TEST_F(CrashReportTest, AFaultInsideTheReporterEndsTheProcess) {
    struct Case {
        const char* name;
        void (*callback)(int);
        int signal;
    } cases[] = {
        {"second null read", [](int) { crashTestNullRead(); }, SIGSEGV},
        {"abort", [](int) { abort(); }, SIGABRT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("again.RPT");
        // Both cases use the same file name, and a small existing file is appended to. Without the
        // removal the second case would count two reports.
        unlink(path.c_str());
        const int status = runCrashingChild(path, [&] {
            setCrashCallback(c.callback);
            crashTestNullRead();
        });
        // Stricter than endedByFault: the child must die of the signal raised by the callback, and
        // an ordinary exit code is not accepted.
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), c.signal);
        EXPECT_EQ(count(readFile(path), "Exception code:"), 1);
    }
}

// A loader thread has a crash stack of its own while the reporter is installed, so that
// the overflow of its stack is reported like one on the main thread.
TEST_F(CrashReportTest, ThreadsGetTheirOwnCrashStack) {
    static stack_t s_seen;
    auto look = [](void*) -> unsigned long {
        // With a null first argument sigaltstack changes nothing and only reports the calling
        // thread's alternative stack. The join that follows makes sure the answer is stored before
        // the test reads it.
        sigaltstack(nullptr, &s_seen);
        return 0;
    };
    {
        cExceptionHandler handler;
        s_seen = stack_t{};
        plat::joinThread(plat::startThread(look, nullptr));
        // The system sets SS_DISABLE when a thread has no alternative stack.
        EXPECT_FALSE(s_seen.ss_flags & SS_DISABLE);
        EXPECT_GE(s_seen.ss_size, size_t{256 * 1024});
    }
    // Threads come and go while installed; each gives its stack back.
    cExceptionHandler handler;
    for (int i = 0; i < 50; ++i) plat::joinThread(plat::startThread(look, nullptr));
    EXPECT_GE(s_seen.ss_size, size_t{256 * 1024});
}

TEST_F(CrashReportTest, StackOverflowOnAStartedThreadIsReported) {
    const std::string path = dir.file("thread.RPT");
    pid_t child = 0;
    const int status = runCrashingChild(
        path,
        [] {
            // A signal handler cannot run on a stack that is already used up, so this report
            // depends on the thread having a crash stack of its own. The reporter is installed
            // before body() runs, hence before this thread starts.
            plat::ThreadHandle* loader = plat::startThread(
                [](void*) -> unsigned long { return static_cast<unsigned long>(crashTestRecurse(0)); }, nullptr);
            plat::joinThread(loader);
        },
        &child);
    ASSERT_TRUE(endedByFault(status)) << status;
    const std::string report = readFile(path);
    SCOPED_TRACE(report);
    EXPECT_NE(report.find("Exception code: C00000FD STACK_OVERFLOW\n"), std::string::npos);
    EXPECT_EQ(count(report, "Exception code:"), 1);
    EXPECT_NE(report.find("===== normal log\nnormal record 1\n"), std::string::npos);
    // The faulting thread is the loader, not the process's main thread.
    const size_t at = report.find("Thread:");
    ASSERT_NE(at, std::string::npos);
    const long thread = strtol(report.c_str() + at + 7, nullptr, 10);
    EXPECT_GT(thread, 0);
    // On Linux the main thread's id equals the process id, so a different number means that
    // another thread faulted.
    EXPECT_NE(thread, static_cast<long>(child));
    // The stack starts in the recursion.
    const uintptr_t first = firstStackAddress(report);
    const uintptr_t start = reinterpret_cast<uintptr_t>(&crashTestRecurse);
    EXPECT_GE(first, start);
    EXPECT_LT(first, start + 256);
}

// The program itself, copied under the game's name, crashes without a report path of its
// own: the report lands beside it.
TEST_F(CrashReportTest, ReportLandsBesideTheExecutable) {
    char self[PATH_MAX];
    ASSERT_TRUE(plat::executableNativePath(self, sizeof self));
    const std::string exe = dir.file("DuskVale");
    {
        // The inner block closes the copy, which also writes out its last bytes, before it is run.
        // Linux refuses to execute a file that is still open for writing.
        std::ifstream in(self, std::ios::binary);
        std::ofstream out(exe, std::ios::binary);
        out << in.rdbuf();
    }
    // A newly written file has no execute permission, so execl would fail without this.
    ASSERT_EQ(chmod(exe.c_str(), 0755), 0);
    fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // Set after the fork, so the variable exists in the child and is passed on by execl, while
        // the parent's environment stays as it was.
        setenv("DV_CRASH_CHILD", "1", 1);
        execl(exe.c_str(), exe.c_str(), "--gtest_filter=CrashChild.DISABLED_NullRead", "--gtest_also_run_disabled_tests",
              static_cast<char*>(nullptr));
        _exit(71);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(endedByFault(status)) << status;
    const std::string report = readFile(exe + ".RPT");
    EXPECT_NE(report.find("Exception code: C0000005 ACCESS_VIOLATION\n"), std::string::npos) << report;
    EXPECT_NE(report.find(" " + exe + "\n"), std::string::npos) << report;
    EXPECT_NE(report.find("===== normal log\nstarted as the game\n"), std::string::npos) << report;
}

// Run only as the child of ReportLandsBesideTheExecutable.
TEST(CrashChild, DISABLED_NullRead) {
    // Keeps an ordinary run that includes disabled tests from crashing here.
    if (getenv("DV_CRASH_CHILD") == nullptr) GTEST_SKIP();
    alarm(60);
    // No setReportPath comes before this, so the report path has to be derived from the
    // executable: a program called DuskVale writes DuskVale.RPT in its own folder.
    static cExceptionHandler handler;
    writeLog("started as the game");
    crashTestNullRead();
}

}  // namespace
