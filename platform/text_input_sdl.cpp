/*
 * Turns SDL text events into window messages of code page 932 text and keeps the composition in
 * progress for compositionText and compositionCursor. textInputOnEvent moves the composition
 * through start, change and end; cancelComposition and resetTextInput clear that state directly.
 * The inject functions push events onto SDL's queue rather than calling textInputOnEvent, so they
 * take effect once the queue is handled. The state is plain globals without a lock, so the calls
 * belong on one thread.
 */
#include "platform/text_input.h"

#include <cstring>

#include "platform/sdl_video.h"
#include "platform/text_encoding.h"

namespace plat {
namespace sdl {
using QueueFn = void (*)(WindowId window, uint32_t message, uintptr_t wParam, intptr_t lParam);
void textInputOnEvent(const SDL_Event& e, WindowId target, QueueFn queue);
}  // namespace sdl

namespace {

std::string g_composition;  // code page 932
int g_compositionCursor = 0;
bool g_composing = false;
bool g_active = false;

// Byte length of the first `characters` characters of game text.
int bytesOfCharacters(const std::string& text, int characters) {
    // A negative count gives 0 and one past the end gives the whole size. For a double-byte
    // character followed by 'a', a count of 1 gives 2 and a count of 2 gives 3.
    size_t i = 0;
    for (int c = 0; c < characters && i < text.size(); ++c) {
        i += isLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
    }
    return static_cast<int>(i);
}

// Splits UTF-8 into pieces that fit an SDL text event, never inside a character.
template <class Fn>
void forEachPiece(const char* utf8, size_t limit, Fn fn) {
    const size_t n = std::strlen(utf8);
    size_t start = 0;
    while (start < n) {
        // The end is set at most limit bytes on, then moved back off continuation bytes: with a
        // limit of 31, a run of three-byte characters is cut after 30.
        size_t end = start + limit < n ? start + limit : n;
        while (end < n && end > start && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) --end;
        fn(std::string(utf8 + start, end - start));
        start = end;
    }
}

uint32_t targetWindowId() {
    SDL_Window* focus = SDL_GetKeyboardFocus();
    // With no focused window the event carries the main window's id.
    return focus ? SDL_GetWindowID(focus) : sdl::mainOsWindowId();
}

}  // namespace

void sdl::textInputOnEvent(const SDL_Event& e, WindowId target, QueueFn queue) {
    if (e.type == SDL_TEXTINPUT) {
        // Committed text closes the composition first, so the end message is queued ahead of the
        // characters.
        if (g_composing) {
            g_composing = false;
            g_composition.clear();
            g_compositionCursor = 0;
            queue(target, kMsgImeEndComposition, 0, 0);
        }
        const std::string text = fromUtf8(e.text.text, kCodePageJapanese);
        for (size_t i = 0; i < text.size();) {
            const auto lead = static_cast<unsigned char>(text[i]);
            if (isLeadByte(lead) && i + 1 < text.size()) {
                // Both bytes travel in one message, the lead byte high: 0x82 and 0xA0 give 0x82A0.
                queue(target, kMsgChar, static_cast<uintptr_t>(lead) << 8 | static_cast<unsigned char>(text[i + 1]), 0);
                i += 2;
            } else {
                queue(target, kMsgChar, lead, 0);
                ++i;
            }
        }
        return;
    }
    if (e.type != SDL_TEXTEDITING) return;
    const std::string text = fromUtf8(e.edit.text, kCodePageJapanese);
    // An empty edit text ends the composition. With none in progress it is ignored, so no end
    // message goes out without a start.
    if (text.empty()) {
        if (!g_composing) return;
        g_composing = false;
        g_composition.clear();
        g_compositionCursor = 0;
        queue(target, kMsgImeEndComposition, 0, 0);
        return;
    }
    if (!g_composing) {
        g_composing = true;
        queue(target, kMsgImeStartComposition, 0, 0);
    }
    // Stored before the message is queued, so a window that handles it finds the text in place.
    // The message carries no text itself: if several are waiting, each reads the newest state.
    g_composition = text;
    // SDL counts the cursor in characters. Counting them in the converted text works because a
    // character that does not convert still becomes one '?'.
    g_compositionCursor = bytesOfCharacters(text, e.edit.start);
    queue(target, kMsgImeComposition, 0, 0);
}

void startTextInput(const Rect& caretArea) {
    if (!sdl::ensureVideo()) return;
    SDL_Rect r{caretArea.left, caretArea.top, caretArea.width(), caretArea.height()};
    SDL_SetTextInputRect(&r);
    SDL_StartTextInput();
    g_active = true;
}

void stopTextInput() {
    // SDL is left alone when video has not been started; the flag is cleared either way.
    if (sdl::videoStarted()) SDL_StopTextInput();
    g_active = false;
}

bool textInputActive() { return g_active; }

// The window gets no kMsgImeEndComposition from this, and as g_composing is false afterwards, an
// empty edit event that follows queues none either.
void cancelComposition() {
    g_composition.clear();
    g_compositionCursor = 0;
    g_composing = false;
    // Stopping text input is how SDL has the input method drop its composition and close
    // its candidate list.
    stopTextInput();
}

std::string compositionText() { return g_composition; }
int compositionCursor() { return g_compositionCursor; }

void injectTextInput(const char* utf8) {
    if (!utf8 || !sdl::ensureVideo()) return;
    forEachPiece(utf8, SDL_TEXTINPUTEVENT_TEXT_SIZE - 1, [](const std::string& piece) {
        // A union's `{}` empties only its first member: the whole event is emptied so the text
        // field ends with a zero after the piece.
        SDL_Event e;
        std::memset(&e, 0, sizeof e);
        e.type = SDL_TEXTINPUT;
        e.text.windowID = targetWindowId();
        std::memcpy(e.text.text, piece.data(), piece.size());
        SDL_PushEvent(&e);
    });
}

void injectComposition(const char* utf8, int cursorCharacters) {
    if (!utf8 || !sdl::ensureVideo()) return;
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_TEXTEDITING;
    e.edit.windowID = targetWindowId();
    const size_t n = std::strlen(utf8);
    // Text too long for the field is cut at a character border and the rest dropped, unlike
    // injectTextInput, which sends further pieces. The cursor is passed on unchanged;
    // bytesOfCharacters later keeps it within the text.
    size_t take = n < SDL_TEXTEDITINGEVENT_TEXT_SIZE - 1 ? n : SDL_TEXTEDITINGEVENT_TEXT_SIZE - 1;
    while (take > 0 && take < n && (static_cast<unsigned char>(utf8[take]) & 0xC0) == 0x80) --take;
    std::memcpy(e.edit.text, utf8, take);
    e.edit.start = cursorCharacters;
    e.edit.length = 0;
    SDL_PushEvent(&e);
}

// Resets only the state kept here: SDL is not told, so its own text input stays as it was, which
// stopTextInput would have ended.
void resetTextInput() {
    g_composition.clear();
    g_compositionCursor = 0;
    g_composing = false;
    g_active = false;
}

}  // namespace plat
