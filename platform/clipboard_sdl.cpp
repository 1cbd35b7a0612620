/*
 * Passes text to and from SDL's UTF-8 clipboard, giving up with false or an empty string when
 * video cannot start.
 */
#include "platform/clipboard.h"

#include "platform/sdl_video.h"
#include "platform/text_encoding.h"

namespace plat {

bool setClipboardText(const std::string& gameText) {
    if (!sdl::ensureVideo()) return false;
    return SDL_SetClipboardText(toUtf8(gameText, kCodePageJapanese).c_str()) == 0;
}

std::string clipboardText() {
    if (!sdl::ensureVideo() || !SDL_HasClipboardText()) return {};
    char* utf8 = SDL_GetClipboardText();
    if (!utf8) return {};
    std::string text = fromUtf8(utf8, kCodePageJapanese);
    // SDL allocated this buffer, so SDL has to free it.
    SDL_free(utf8);
    return text;
}

}  // namespace plat
