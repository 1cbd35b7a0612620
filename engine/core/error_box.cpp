#include "engine/core/error_box.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/core/engine_flavour.h"
#include "engine/core/folders.h"
#include "engine/core/strings.h"
#include "engine/core/text_log.h"
#include "platform/clock.h"
#include "platform/crt_random.h"
#include "platform/fs.h"
#include "platform/msgbox.h"
#include "platform/system_info.h"
#include "platform/window.h"

char s_startDir[kStartDirSize];
int s_errorCount = 0;
char s_messageText[kMessageTextSize];

namespace {

char s_resultPath[kStartDirSize + 16];
bool s_coreStarted = false;
int s_lastCheckPoint = 0;
void (*s_coreShutdownRelease)() = nullptr;
ErrorBoxHook s_errorBoxHook = nullptr;
// No outside debug window exists on this platform; the debug prints go to the file.
void* s_debugWindow = nullptr;

void formatInto(char* buffer, size_t size, const char* format, va_list args) {
    // Formatting into a local buffer first keeps arguments that point into the
    // destination (a previous message) readable while it is written.
    char local[kMessageTextSize];
    vsnprintf(local, sizeof local, format, args);
    snprintf(buffer, size, "%s", local);
}

void appendToResultFile(const char* text, size_t length) {
    if (s_resultPath[0] == '\0') return;
    FILE* f = plat::openFile(s_resultPath, "ab");
    if (f == nullptr) return;  // the box has been shown; the file is best effort
    fwrite(text, 1, length, f);
    fclose(f);
}

void appendResultLine(const char* caption, const char* text) {
    if (isLegacyEngine()) return;  // the older build never writes the result file
    char line[kMessageTextSize * 2 + 8];
    const int n = snprintf(line, sizeof line, "%s - %s\n", caption, text);
    if (n > 0) appendToResultFile(line, strlen(line));
}

// Cuts a last path component equal to word (any case) off folder.
void cutLastComponent(char* folder, const char* word) {
    char* slash = const_cast<char*>(findLastBackslash(folder));
    if (slash == nullptr || compareTextNoCase(slash + 1, word) != 0) return;
    if (slash == folder) {
        slash[1] = '\0';  // keep the root
    } else {
        *slash = '\0';
    }
}

void cutBuildFolder(char* folder) {
    cutLastComponent(folder, "debug");
    cutLastComponent(folder, "release");
}

// Whether the start folder is the running program's own (its folder, less the same build
// folder): the older programs may be started from any folder, a home folder among them, and
// a "result.txt" there is the user's, not theirs.
bool startedInOwnFolder() {
    char own[kStartDirSize];
    snprintf(own, sizeof own, "%s", plat::executablePath().c_str());
    char* slash = const_cast<char*>(findLastBackslash(own));
    if (slash == nullptr) return false;
    if (slash == own) {
        slash[1] = '\0';
    } else {
        *slash = '\0';
    }
    cutBuildFolder(own);
    return strcmp(own, s_startDir) == 0;
}

void setResultPath() { snprintf(s_resultPath, sizeof s_resultPath, "%s\\result.txt", s_startDir); }

void timeText(char* buffer, size_t size) {
    const plat::LocalTime t = plat::localTime();
    snprintf(buffer, size, "%.2d:%.2d:%.2d", t.hour, t.minute, t.second);
}

float megabytes(uint64_t bytes) { return static_cast<float>(static_cast<double>(bytes) / 1048576.0); }

// The launcher's and the uninstaller's boxes carry their Shift-JIS texts.
int flavourCodePage() { return isLegacyEngine() ? 932 : 949; }

int askWithStyle(unsigned style, const char* caption, const char* format, va_list args) {
    formatInto(s_messageText, sizeof s_messageText, format ? format : "(null)", args);
    return plat::messageBox(s_messageText, caption ? caption : "", style, flavourCodePage());
}

}  // namespace

void initCore() {
    if (s_coreStarted) {
        showErrorMessage("SFC!!", "nooooooooooooooooooo!!!!");
        return;
    }
    // The core flag is set where the thread's COM would be initialised: Linux has no COM.
    s_coreStarted = true;
    plat::crtSrand(static_cast<unsigned>(plat::calendarTime()));
    snprintf(s_startDir, sizeof s_startDir, "%s", plat::currentFolder().c_str());
    cutBuildFolder(s_startDir);
    plat::setCurrentFolder(s_startDir);
    startTextLogs();
    if (isLegacyEngine()) {
        // The older build starts its result file here and never looks for a debug window.
        // It never writes the file, so clearing one is only tidying its own folder.
        setResultPath();
        if (startedInOwnFolder()) plat::removeFile(s_resultPath);
    }
}

void shutdownCore() {
    if (!s_coreStarted) return;
    s_coreStarted = false;
    plat::setCurrentFolder(s_startDir);
    if (s_coreShutdownRelease != nullptr) s_coreShutdownRelease();
}

bool coreStarted() { return s_coreStarted; }
void setCoreShutdownRelease(void (*release)()) { s_coreShutdownRelease = release; }

void setErrorBoxHook(ErrorBoxHook hook) { s_errorBoxHook = hook; }

int showErrorMessage(const char* caption, const char* format, ...) {
    const char* safeCaption = caption ? caption : "";
    if (format != nullptr) {
        va_list args;
        va_start(args, format);
        formatInto(s_messageText, sizeof s_messageText, format, args);
        va_end(args);
        if (s_errorBoxHook && !s_errorBoxHook(safeCaption, s_messageText)) return 0;
        plat::messageBox(s_messageText, safeCaption, kErrorBoxStyle, flavourCodePage());
        appendResultLine(safeCaption, s_messageText);
    } else {
        const char* title = isLegacyEngine() ? "Error Message!!" : "Error Message";
        if (s_errorBoxHook && !s_errorBoxHook(title, safeCaption)) return 0;
        plat::messageBox(safeCaption, title, kErrorBoxStyle, flavourCodePage());
        appendResultLine("Error Message", safeCaption);
    }
    ++s_errorCount;
    return 0;
}

bool hasErrors() { return s_errorCount > 0; }

int checkErrorCount() { return checkErrorCount("log.txt"); }

int checkErrorCount(const char* fileName) {
    if (s_errorCount < 1) return 1;
    // The caption goes through formatText and is copied before the box formats its text.
    char caption[64];
    snprintf(caption, sizeof caption, "%s", formatText("%d Errors occured!!", s_errorCount));
    showErrorMessage(caption, "Please Check \"%s\" File", fileName ? fileName : "log.txt");
    return 0;
}

void fatalError(const char* caption, const char* format, ...) {
    if (format != nullptr) {
        char text[256];
        va_list args;
        va_start(args, format);
        vsnprintf(text, sizeof text, format, args);
        va_end(args);
        showErrorMessage(caption, "%s", text);
    } else {
        showErrorMessage(caption, nullptr);
    }
    plat::postQuitMessage(0);
}

int showMessage(const char* text, const char* format, ...) {
    if (format != nullptr) {
        va_list args;
        va_start(args, format);
        formatInto(s_messageText, sizeof s_messageText, format, args);
        va_end(args);
        plat::messageBox(s_messageText, text ? text : "", kInfoBoxStyle, flavourCodePage());
    } else {
        plat::messageBox(text ? text : "", "Message", kInfoBoxStyle, flavourCodePage());
    }
    return 0;
}

int askYesNo(const char* caption, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int answer = askWithStyle(kYesNoBoxStyle, caption, format, args);
    va_end(args);
    return answer;
}

int askYesNoCancel(const char* caption, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int answer = askWithStyle(kYesNoCancelBoxStyle, caption, format, args);
    va_end(args);
    return answer;
}

void showHandlerMessage(void* window, const char* text) {
    plat::messageBox(text ? text : "", "Message Handler Message!!", kHandlerBoxStyle);
}

void showCheckPoint(int number) {
    if (number == -1) number = s_lastCheckPoint + 1;
    s_lastCheckPoint = number;
    char text[64];
    snprintf(text, sizeof text, "Test!! It's Check Point No.%d!!", number);
    plat::messageBox(text, "Message from Message Hadler", kInfoBoxStyle);
}

void openResultFile() {
    s_debugWindow = nullptr;
    setResultPath();
    // The file starts empty at every start; it exists even for a run without errors, so a
    // player sending it in shows that nothing went wrong rather than nothing at all.
    if (FILE* f = plat::openFile(s_resultPath, "wb")) fclose(f);
    char now[32];
    timeText(now, sizeof now);
    writeLog("\n************* Application Started at [%s] ************* \n", now);
    writeLog("Total Memory : %fMB", megabytes(plat::totalPhysicalMemory()));
    writeLog("Avail Memory : %fMB", megabytes(plat::availablePhysicalMemory()));
}

const char* resultFilePath() { return s_resultPath; }

void writeClosingBanner() {
    writeLog("\nTotal Memory : %fMB", megabytes(plat::totalPhysicalMemory()));
    writeLog("Avail Memory : %fMB", megabytes(plat::availablePhysicalMemory()));
    char now[32];
    timeText(now, sizeof now);
    writeLog("\n************* Application Closed  at [%s] ************* \n", now);
}

int debugPrint(const char* format, ...) {
    if (isLegacyEngine() || s_resultPath[0] == '\0' || format == nullptr) return 0;
    va_list args;
    va_start(args, format);
    // Room is kept for the line end.
    formatInto(s_messageText, sizeof s_messageText - 2, format, args);
    va_end(args);
    if (s_debugWindow != nullptr) {
        appendToResultFile(s_messageText, strlen(s_messageText));
        return 0;
    }
    strcat(s_messageText, "\r\n");
    appendToResultFile(s_messageText, strlen(s_messageText));
    return 0;
}

void endInstantLogScope() { popInstantLogMark(); }

InstantLogScope::InstantLogScope() { pushInstantLogMark(); }

void resetErrorBox() {
    s_errorCount = 0;
    s_resultPath[0] = '\0';
    s_messageText[0] = '\0';
    s_coreStarted = false;
    s_lastCheckPoint = 0;
    s_debugWindow = nullptr;
    s_errorBoxHook = nullptr;
}
