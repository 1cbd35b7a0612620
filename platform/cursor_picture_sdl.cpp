/*
 * Keeps cursor pixels in a map by handle and turns them into SDL cursors on demand. Creating a
 * picture only copies its pixels; osCursor builds the SDL object the first time setCursorPicture
 * needs it and video can start. The choice in g_current is recorded before SDL is touched, so it
 * holds even when nothing can be shown.
 */
#include "platform/cursor_picture.h"

#include <map>
#include <vector>

#include "platform/sdl_video.h"

namespace plat {

namespace {

struct Picture {
    std::vector<uint32_t> argb;
    int width, height, hotX, hotY;
    SDL_Cursor* cursor = nullptr;  // made when first set, where the window system has cursors
};

std::map<CursorPicture, Picture> g_pictures;
CursorPicture g_nextId = 1;
CursorPicture g_current = 0;

SDL_Cursor* osCursor(Picture& p) {
    // Without video this returns null, and a later call tries again.
    if (p.cursor || !sdl::ensureVideo()) return p.cursor;
    // The surface borrows the pixels in p.argb, so the vector must stay unchanged until the
    // surface is freed.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(p.argb.data(), p.width, p.height, 32, p.width * 4,
                                                        SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    p.cursor = SDL_CreateColorCursor(s, p.hotX, p.hotY);
    SDL_FreeSurface(s);
    return p.cursor;
}

}  // namespace

CursorPicture createCursorPicture(const uint32_t* argb, int width, int height, int hotX, int hotY) {
    if (!argb || width < 1 || height < 1 || width > 256 || height > 256) return 0;
    if (hotX < 0 || hotY < 0 || hotX >= width || hotY >= height) return 0;
    const CursorPicture id = g_nextId++;
    g_pictures[id] = Picture{std::vector<uint32_t>(argb, argb + static_cast<size_t>(width) * height), width, height,
                             hotX, hotY};
    return id;
}

bool destroyCursorPicture(CursorPicture cursor) {
    auto it = g_pictures.find(cursor);
    if (it == g_pictures.end()) return false;
    if (g_current == cursor) {
        // SDL is switched to its default cursor first, because the cursor in use is about to be
        // freed.
        if (sdl::videoStarted()) SDL_SetCursor(SDL_GetDefaultCursor());
        g_current = 0;
    }
    if (it->second.cursor) SDL_FreeCursor(it->second.cursor);
    g_pictures.erase(it);
    return true;
}

bool isCursorPicture(CursorPicture cursor) { return g_pictures.count(cursor) != 0; }

void setCursorPicture(CursorPicture cursor) {
    auto it = g_pictures.find(cursor);
    g_current = it == g_pictures.end() ? 0 : cursor;
    if (!sdl::ensureVideo()) return;
    if (!g_current) {
        SDL_ShowCursor(SDL_DISABLE);
        return;
    }
    // A nonzero g_current means the lookup succeeded, so the iterator may be dereferenced here.
    if (SDL_Cursor* c = osCursor(it->second)) SDL_SetCursor(c);
    SDL_ShowCursor(SDL_ENABLE);
}

CursorPicture currentCursorPicture() { return g_current; }

bool cursorPictureOnScreen(CursorPicture cursor) {
    // SDL_QUERY reads the visibility without changing it.
    if (cursor == 0) return sdl::videoStarted() && SDL_ShowCursor(SDL_QUERY) == SDL_DISABLE;
    auto it = g_pictures.find(cursor);
    if (it == g_pictures.end() || !it->second.cursor || !sdl::videoStarted()) return false;
    return SDL_GetCursor() == it->second.cursor && SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE;
}

void resetCursorPictures() {
    while (!g_pictures.empty()) destroyCursorPicture(g_pictures.begin()->first);
    g_current = 0;
}

}  // namespace plat
