#pragma once
// What the SDL backends of the window, presenter and input facilities share. Only
// platform/*_sdl.cpp include this.
#include <SDL.h>

#include "platform/window.h"

namespace plat::sdl {

// SDL's video and event subsystems, started once on first use.
bool ensureVideo();
bool videoStarted();
SDL_Window* osWindow(WindowId window);
// The top-level window that owns an SDL window id, or 0.
WindowId windowFromOsId(uint32_t sdlWindowId);
// SDL id of the first top-level window still open (the main window), or 0.
uint32_t mainOsWindowId();

// input_sdl.cpp: keeps the key and mouse state from the OS events.
void inputOnEvent(const SDL_Event& e);
// Key code (input.h numbering) of an SDL scancode, 0 when the key has none.
int keyCodeFromScancode(int scancode);
int scancodeFromKeyCode(int keyCode);

// presenter_sdl.cpp: a window is going away, or its client size changed.
void presenterOnWindowGone(WindowId window);
void presenterOnResize(WindowId window);
// True while the window is in full screen: the program keeps its layout size then.
bool presenterHoldsClientSize(WindowId window);

}  // namespace plat::sdl
