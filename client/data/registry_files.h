#pragma once
// What the parts of the sprite registry share among themselves (not for its users).
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "client/data/sprite_registry.h"

// Reads exactly size bytes of a file below the install folder; false when it is missing
// or shorter.
bool readExactFile(const char* relative, void* out, size_t size);
// Whether a file below the install folder exists; optional pictures are probed first so
// that their absence shows no box.
bool gameFileExists(const char* relative);
// Stored palettes are RGB565; the RGB555 pixel format takes them converted.
void convertPalette565(uint16_t* palette, int count);

bool readEffectDataFile(EffectDataFile& out);
// The counting error box of a missing effect table or conversion file.
void showEffectDataBox(const char* file);
// One line in "effect_load_error.log" beside the effect files.
void appendEffectError(const char* fileName);

// The loading bar's share: the bytes used in the static arena, published by the loader
// thread after each file so that the main thread never reads the arena while it grows.
void publishLoadProgress();
uint32_t loadProgressBytes();
void resetLoadProgress();

enum class InterfaceGroup { BeforePalettes, AfterPalettes };
int loadInterfaceSprites(cNUX* archive, cMCU* arena, InterfaceGroup group);
void releaseInterfaceSprites();

void createHeroBodyObjects();
void releaseBodies(bool lowMemory);
void loadBodyPalettesStep();
