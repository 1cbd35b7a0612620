#pragma once
// Telling a person that something went wrong, and stopping when too much did: the error
// box that counts, its information and question siblings, the result file, the start and
// closing banners of the log, and the core start-up that fixes the start folder.
#include <cstdint>

constexpr int kStartDirSize = 1024;
constexpr int kMessageTextSize = 1024;

// Box styles the engine shows (stop/information/question icon, topmost).
enum : unsigned {
    kErrorBoxStyle = 0x40010,
    kInfoBoxStyle = 0x40040,
    kYesNoBoxStyle = 0x40024,
    kYesNoCancelBoxStyle = 0x40023,
    kHandlerBoxStyle = 0x40000,
};

// The folder that was current at start, less a last "debug" or "release" component
// (backslash form). "result.txt" and "log.txt" live here.
extern char s_startDir[kStartDirSize];
extern int s_errorCount;
extern char s_messageText[kMessageTextSize];

// Core start-up: call first in main. Seeds the game's random generator from the clock,
// fixes s_startDir and makes it current. A second call only complains.
void initCore();
// Core shutdown: call last in main.
void shutdownCore();
bool coreStarted();
// Whatever the core frees at shutdown on behalf of the layers above it (the shared frame
// buffer of the sprite sets); a later registration replaces the earlier one.
void setCoreShutdownRelease(void (*release)());

// Error box: shows, appends "caption - text" to "result.txt", counts. Always 0.
// A null format shows the caption alone under "Error Message".
int showErrorMessage(const char* caption, const char* format, ...) __attribute__((format(printf, 2, 3)));
bool hasErrors();
// A program whose error box does more than show it (the uninstaller's also hands the text
// to the clipboard): called with the caption and the text before the box; false shows and
// counts nothing. Null: none.
using ErrorBoxHook = bool (*)(const char* caption, const char* text);
void setErrorBoxHook(ErrorBoxHook hook);
// 1 while no error box was shown; otherwise the summary box (which counts too) and 0.
int checkErrorCount();
// The older programs' form, naming the file the player should look at.
int checkErrorCount(const char* fileName);
// Error box, then asks the message loop to end (the quit message).
void fatalError(const char* caption, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Information box; without a format the first argument is the text under "Message".
int showMessage(const char* text, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Question boxes -> plat::kAnswerYes / kAnswerNo / kAnswerCancel.
int askYesNo(const char* caption, const char* format, ...) __attribute__((format(printf, 2, 3)));
int askYesNoCancel(const char* caption, const char* format, ...) __attribute__((format(printf, 2, 3)));
void showHandlerMessage(void* window, const char* text);
// -1 shows the previous number plus one.
void showCheckPoint(int number);

// Start of the diagnostic files: recreates "result.txt" and writes the start banner.
void openResultFile();
const char* resultFilePath();  // empty until openResultFile (or the older start-up)
void writeClosingBanner();
// Developer diagnostics to "result.txt" (text + CR LF). Always 0.
int debugPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Text of a DirectDraw/Direct3D/DirectSound result code, in a buffer the next call reuses.
const char* directXErrorText(uint32_t code);

// End of a traced scope: drops the instant-log records the scope wrote.
void endInstantLogScope();
// The traced scope itself: marks the instant log on entry, drops its records on exit.
class InstantLogScope {
public:
    InstantLogScope();
    ~InstantLogScope() { endInstantLogScope(); }
    InstantLogScope(const InstantLogScope&) = delete;
    InstantLogScope& operator=(const InstantLogScope&) = delete;
};

// Tests: count, result path, checkpoint and core flag back to their first state (the
// start folder is the test's to set).
void resetErrorBox();
