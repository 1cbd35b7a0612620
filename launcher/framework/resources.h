#pragma once
// The program's resources: bitmaps, icons and cursors compiled into the program and found
// by name or by number, as the controls load them from the program's instance (bitmap
// buttons, toolbar strips, list-view icons, splitter cursors). Each program adds its own
// at start-up from pictures made by code; the framework's own (the two splitter cursors)
// are always there. There is one module, so the instance argument names nothing more.
//
// Bitmaps loaded from them are handles that are never reused; whoever loads one deletes
// it. Window thread only.
#include <cstdint>
#include <string>

#include "launcher/framework/control_look.h"
#include "platform/input.h"

namespace fw {

// A text name, or a number (what the system writes as "#12").
struct ResourceName {
    ResourceName(const char* text) : key(text ? text : "") {}
    ResourceName(int number) : key("#" + std::to_string(number)) {}
    std::string key;
};

void addBitmapResource(const ResourceName& name, Picture picture);
void addIconResource(const ResourceName& name, Picture picture);

using BitmapId = uint32_t;  // 0 = none
BitmapId loadBitmap(void* instance, const ResourceName& name);
// The common controls' mapped bitmap: pure black, 128 grey, 192 grey and white become the
// button text, shadow, face and highlight colours.
BitmapId loadMappedBitmap(void* instance, int number);
BitmapId createBitmap(Picture picture);
bool deleteBitmap(BitmapId bitmap);
const Picture* bitmapPicture(BitmapId bitmap);
int bitmapCount();

// Null when the program has no such icon.
const Picture* findIcon(void* instance, const ResourceName& name);
bool loadCursor(void* instance, const ResourceName& name, plat::Cursor* out);

// Tests: the program's resources and every bitmap forgotten; the framework's own stay.
void resetResources();

}  // namespace fw
