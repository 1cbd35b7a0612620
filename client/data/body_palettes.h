#pragma once
// The alternative colourings of the body animations: each body slot keeps up to ten
// palettes read from the ".plt" beside its animation, and an actor's palette word picks one.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "client/data/body_names.h"

constexpr int kMaxBodyPalettes = 10;
constexpr int kHeroDefaultPalettes = 5;
constexpr int kPltPaletteBytes = 512;
constexpr int kPltEntries = 256;

struct BodyPaletteSet {
    uint16_t count = 0;
    std::unique_ptr<uint16_t[]> palettes[kMaxBodyPalettes];

    // Palette i in the display's format, or null outside the set.
    const uint16_t* palette(int i) const { return i >= 0 && i < count ? palettes[i].get() : nullptr; }
    void clear();
};
extern BodyPaletteSet s_bodyPalettes[kBodySlotCount];

// The two file layouts: counted (u16 count, then RGB555 palettes) and the older headerless
// one (RGB565 palettes from the first byte).
enum class PltLayout { Counted, Legacy };

// Fills set from the bytes of one ".plt" (stem names it in the log lines). Monster and NPC
// files and hero files tell their layouts apart by different rules; in both, a palette that
// the bytes do not hold is never made up. The palettes stay in the file's colours; the
// layout tells how to convert them. Returns the layout read.
PltLayout readBodyPaletteFile(const uint8_t* data, size_t size, bool hero, const char* stem, BodyPaletteSet& set);
// Sum over the 256 entries of the 5-bit channel differences, both palettes in RGB555.
int paletteDistance555(const uint16_t* a, const uint16_t* b);
// The palettes of a read set from the file's colours into the display's format.
void convertBodyPalettes(BodyPaletteSet& set, PltLayout layout);

// Every body slot's set from the install folder; always 1. Run once on the loader thread.
int loadBodyPalettes();
// Tests: every set empty.
void resetBodyPalettes();
