/*
 * Shows a message box through SDL or, in headless mode, records it and answers at once. messageBox
 * asks headless() which way to go; the first such question settles the mode from the environment
 * unless setHeadless did so before. The recorded path takes the preset answer or the style's first
 * button, and the SDL path falls back on that same button when no answer comes back. The mode, the
 * preset answer and the record share one mutex, which is not held while a box is on screen.
 */
#include "platform/msgbox.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/text_encoding.h"

namespace plat {
namespace {

std::mutex g_mutex;
int g_headless = -1;  // -1 = not decided yet
int g_presetAnswer = 0;
std::vector<RecordedBox> g_records;

bool detectHeadless() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    // A dummy or offscreen driver decides at once, even with a display set. Otherwise a display
    // variable that is set but empty counts as absent.
    if (driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0)) return true;
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return !(display && *display) && !(wayland && *wayland);
}

// The low four bits hold the button set: 0x34 (yes/no with the warning icon) masks to 0x4 and
// gives kAnswerYes. Icon and topmost bits play no part.
int firstButton(unsigned style) {
    switch (style & 0xF) {
        case kBoxYesNo:
        case kBoxYesNoCancel:
            return kAnswerYes;
        default:
            return kAnswerOk;
    }
}

int showWithSdl(const std::string& text, const std::string& caption, unsigned style) {
    SDL_MessageBoxButtonData buttons[3];
    int count = 0;
    switch (style & 0xF) {
        case kBoxOkCancel:
            buttons[count++] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kAnswerOk, "OK"};
            buttons[count++] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kAnswerCancel, "Cancel"};
            break;
        case kBoxYesNo:
            buttons[count++] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kAnswerYes, "Yes"};
            buttons[count++] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kAnswerNo, "No"};
            break;
        case kBoxYesNoCancel:
            buttons[count++] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kAnswerYes, "Yes"};
            buttons[count++] = {0, kAnswerNo, "No"};
            buttons[count++] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kAnswerCancel, "Cancel"};
            break;
        default:
            buttons[count++] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
                                kAnswerOk, "OK"};
            break;
    }
    Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
    // The icon values share bits (0x30 contains both 0x10 and 0x20), so the whole field is
    // compared, not single bits. A question icon or none keeps the information flag.
    unsigned icon = style & 0xF0;
    if (icon == kBoxIconStop) flags = SDL_MESSAGEBOX_ERROR;
    else if (icon == kBoxIconWarning) flags = SDL_MESSAGEBOX_WARNING;
    SDL_MessageBoxData data{flags, nullptr, caption.c_str(), text.c_str(), count, buttons, nullptr};
    // SDL gives -1 here when the box is closed without a button.
    int pressed = -1;
    if (SDL_ShowMessageBox(&data, &pressed) != 0 || pressed < 0) {
        // No way to show it: the box counts as answered by its default button.
        return firstButton(style);
    }
    return pressed;
}

}  // namespace

bool headless() {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_headless < 0) g_headless = detectHeadless() ? 1 : 0;
    return g_headless == 1;
}

void setHeadless(bool on) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_headless = on ? 1 : 0;
}

void presetMessageBoxAnswer(int answer) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_presetAnswer = answer;
}

const std::vector<RecordedBox>& recordedMessageBoxes() { return g_records; }

void clearRecordedMessageBoxes() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_records.clear();
}

int messageBox(const char* text, const char* caption, unsigned style, int codePage) {
    std::string t = text ? text : "";
    std::string c = caption ? caption : "";
    // headless() locks g_mutex itself and the mutex is not recursive, so this call has to come
    // before the lock below.
    if (headless()) {
        std::lock_guard<std::mutex> lock(g_mutex);
        int answer = g_presetAnswer ? g_presetAnswer : firstButton(style);
        // A long headless run that keeps failing must not grow without bound: the older
        // half of the record goes once it is full.
        constexpr size_t kMaxRecords = 4096;
        // At 4096 entries the oldest 2048 go, and the push below leaves 2049.
        if (g_records.size() >= kMaxRecords) g_records.erase(g_records.begin(), g_records.begin() + kMaxRecords / 2);
        g_records.push_back(RecordedBox{t, c, style, answer, codePage});
        return answer;
    }
    const std::string text8 = toUtf8(t, codePage), caption8 = toUtf8(c, codePage);
    // A box on a screen also leaves its words on standard error, where a terminal or the
    // log of an unattended run keeps them after the box is gone.
    std::fprintf(stderr, "[%s] %s\n", caption8.c_str(), text8.c_str());
    std::fflush(stderr);
    return showWithSdl(text8, caption8, style);
}

}  // namespace plat
