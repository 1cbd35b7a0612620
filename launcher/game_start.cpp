/*
 * Starts the game client with parameters rebuilt from the launcher's own command line.
 * buildClientLaunch looks for one of three portal tokens and rewrites the fields after it with
 * three-digit lengths; without a token it falls back to the service form or to the tick alone.
 * StartGameClient splits that text into arguments and runs the chosen program. It reads
 * s_commandLine, s_serviceId, s_testMode and s_installFolder, so these must be filled first.
 */
#include "launcher/game_start.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/error_box.h"
#include "engine/core/input_snapshot.h"
#include "launcher/launcher_globals.h"
#include "launcher/page.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/process.h"

namespace {
constexpr uint8_t kKeyShift = 0x10;
constexpr const char* kTokenTessera = "tesserajapan";
constexpr const char* kTokenPortalId = "portal_duskvaleID";
constexpr const char* kTokenAccountId = "duskvaleID";

// A blank-separated field after `at`, cut to the field size.
std::string blankField(const char*& at) {
    while (*at == ' ' || *at == '\t') ++at;
    const char* start = at;
    while (*at && *at != ' ' && *at != '\t') ++at;
    // The limit shortens only the returned copy; `at` has already passed the whole word, so an
    // overlong first field does not spill into the second.
    return std::string(start, static_cast<size_t>(at - start)).substr(0, kPortalFieldMax);
}

// A field stated as a three-digit length and that many characters, bounded by the text.
std::string countedField(const char*& at) {
    char digits[4] = {};
    for (int i = 0; i < 3 && *at; ++i) digits[i] = *at++;
    const int stated = std::atoi(digits);
    size_t length = stated > 0 ? static_cast<size_t>(stated) : 0;
    // A stated length beyond the text left is lowered to what is there, so neither the copy nor
    // the step forward passes the terminator: "040" before ten characters yields those ten.
    length = std::min(length, std::strlen(at));
    std::string field(at, length);
    at += length;
    return field.substr(0, kPortalFieldMax);
}

// Fields hold at most 31 characters here, so the length fills exactly three digits: "alice"
// becomes "005alice", the shape countedField reads.
std::string lengthPrefixed(const std::string& field) {
    char length[8];
    std::snprintf(length, sizeof length, "%03d", static_cast<int>(field.size()));
    return length + field;
}

// What follows the program path: after a quoted path, else after the first word.
const char* argumentsOf(const char* commandLine) {
    const char* at = commandLine;
    while (*at == ' ') ++at;
    if (*at == '"') {
        const char* close = std::strchr(at + 1, '"');
        at = close ? close + 1 : at + std::strlen(at);
    } else {
        while (*at && *at != ' ') ++at;
    }
    while (*at == ' ') ++at;
    return at;
}
}  // namespace

ClientLaunch buildClientLaunch(const char* commandLine, int serviceId, int32_t tick) {
    ClientLaunch launch;
    const std::string quillock = " Quillock" + std::to_string(tick);
    std::string argument;
    if (const char* a = std::strstr(commandLine, kTokenTessera)) {
        const char* at = a + std::strlen(kTokenTessera);
        const std::string id = blankField(at);
        const std::string second = blankField(at);
        argument = kTokenTessera + lengthPrefixed(id) + lengthPrefixed(second) + quillock;
        launch.portalMode = 3;
    } else if (const char* b = std::strstr(commandLine, kTokenPortalId)) {
        // This branch has to come before the account branch: "duskvaleID" is also found inside
        // "portal_duskvaleID", so the reverse order would take a portal line for form 1.
        const char* at = b + std::strlen(kTokenPortalId);
        const std::string id = countedField(at);
        const std::string second = countedField(at);
        argument = kTokenPortalId + lengthPrefixed(id) + lengthPrefixed(second) + quillock;
        launch.portalMode = 2;
    } else if (const char* c = std::strstr(commandLine, kTokenAccountId)) {
        // The id is whatever follows the token, blanks included, up to 31 characters; no second
        // field is read.
        const std::string id = std::string(c + std::strlen(kTokenAccountId)).substr(0, kPortalFieldMax);
        argument = kTokenAccountId + lengthPrefixed(id) + quillock;
        launch.portalMode = 1;
    } else if (serviceId != 0) {
        argument = std::string(kLaunchMarkerPrefix) + argumentsOf(commandLine);
    } else {
        // Drops the leading blank, which would otherwise give splitParameters an empty first
        // argument.
        argument = quillock.substr(1);
    }
    launch.parameters = argument + " --from-launcher";
    return launch;
}

const char* clientProgramName(bool shiftHeld, bool testMode) {
    if (shiftHeld) return "Dusk Vale(forOperator).exe";
    if (testMode) return "Dusk Vale(forTest).exe";
    return "Dusk Vale.exe";
}

// Each single blank separates, so a run of them yields empty arguments and joining with one blank
// restores the exact text: two blanks between "a" and "b" give "a", "" and "b".
std::vector<std::string> splitParameters(const std::string& parameters) {
    std::vector<std::string> args;
    size_t start = 0;
    for (;;) {
        const size_t blank = parameters.find(' ', start);
        args.push_back(parameters.substr(start, blank == std::string::npos ? std::string::npos : blank - start));
        if (blank == std::string::npos) break;
        start = blank + 1;
    }
    return args;
}

int StartGameClient(cLauncher& page) {
    if (page.m_noPatch) return 0;
    plat::setCurrentFolder(s_installFolder);
    const ClientLaunch launch =
        buildClientLaunch(s_commandLine, s_serviceId, static_cast<int32_t>(plat::tickCount()));
    // A mode of 0 is not stored, so it cannot wipe the portal mode set from the command line at
    // start-up.
    if (launch.portalMode) s_portalMode = launch.portalMode;
    const std::string program = std::string(s_installFolder) + "\\" +
                                clientProgramName(s_input.keyDown[kKeyShift] != 0, s_testMode != 0);
    // Started as a plain program: Linux has no "runas" verb to start it elevated. A client
    // that cannot be started (missing, not executable) is said, not left for the player to
    // wait for.
    const bool started = plat::startProgram(program, splitParameters(launch.parameters), s_installFolder);
    plat::setCurrentFolder(s_installFolder);
    if (!started) showErrorMessage(launcherText(0), "Could not start the game.\n%s", plat::nativePath(program).c_str());
    return started ? 1 : 0;
}
