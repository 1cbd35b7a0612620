#include "client/app/startup.h"

#include <cstdio>

#include "engine/core/crash_report.h"
#include "engine/core/engine_flavour.h"
#include "engine/core/error_box.h"
#include "engine/core/mcu.h"
#include "engine/core/random_table.h"
#include "engine/core/strings.h"
#include "engine/core/text_log.h"

int s_clientVersion = 540;
char s_buildStamp[64];

namespace {
constexpr int kRevision = 1216;

void ignoreCrash(int) {}
}  // namespace

int clientStartup(int argc, char** argv) {
    (void)argc;
    (void)argv;
    setEngineFlavour(EngineFlavour::Client);
    initCore();
    // The random table seeds the generator with its own fixed value after the core's clock
    // seed, as every later draw expects.
    initRandomTable();
    // The crash reporter lives until the process ends, past every other global.
    static cExceptionHandler s_exceptionHandler;
    setCrashCallback(ignoreCrash);

    openResultFile();
    std::snprintf(s_buildStamp, sizeof s_buildStamp, "%s %s", __DATE__, __TIME__);
    char header[512];
    std::snprintf(header, sizeof header, "[version %d.%.4d] [date:%s] [rev:%d]", s_clientVersion / 10000,
                  s_clientVersion % 10000, s_buildStamp, kRevision);
    setLogHeader(header);
    writeLog("%s", header);

    if (!initClientArenas(kStaticArenaSize, kDataArenaSize)) return 0;
    return checkErrorCount();
}

int clientShutdown() {
    releaseClientArenas();
    writeClosingBanner();
    writeLogFile(formatText("%s\\log.txt", s_startDir));
    const int exitCode = hasErrors() ? 1 : 0;
    shutdownCore();
    return exitCode;
}
