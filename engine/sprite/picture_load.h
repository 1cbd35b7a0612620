#pragma once
// Steps shared by the sprite, animation and object loaders.
#include <cstddef>
#include <cstdint>

#include "engine/sprite/sprite.h"

class cFILE;

// A load that failed because the file's counts, offsets or sizes do not fit its data (as
// opposed to running out of memory) is marked here, so that the path loaders can report the
// file as damaged. Loads run one at a time.
void beginPictureLoad();
void noteDamagedPicture();
void clearDamagedPicture();
// True when the load just refused should be reported as damaged: never while a
// QuietPictureLoads lives (the launcher's and uninstaller's sets fail without a message).
bool pictureDamaged();
class QuietPictureLoads {
public:
    QuietPictureLoads();
    ~QuietPictureLoads();
    QuietPictureLoads(const QuietPictureLoads&) = delete;
    QuietPictureLoads& operator=(const QuietPictureLoads&) = delete;
};

// Walks over a one-colour layer block that is not kept: the first n offsets, the last one,
// and that many bytes. 0 when the block leaves the file.
int skipLayerBlock(cFILE* file, int count);

// The frame's rectangle around the anchor at a scale in percent. 16-bit frames keep the
// 16-bit truncation of the products.
FrameRect frameRectAt(const uint8_t* frame, int scale, bool wide);

// The box that holds every frame of a block centred on its anchor (both 0 untouched when the
// list is empty: then 131071 x 131071). signedWords reads widths and heights as i16.
void boundsOfFrames(const int32_t* offsets, const uint8_t* data, size_t bytes, int count, int unit, bool signedWords,
                    int32_t* width, int32_t* height);

// 8-bit sets carry a 512-byte palette before their offset table: read into a block of
// their own (ownPalette and palette then point at it) or stepped over. 0 when it does not
// fit the file (marked damaged) or cannot be allocated.
int readPaletteSection(cFILE* file, int ownsPalette, cMCU* arena, uint16_t*& ownPalette, uint16_t*& palette);

// The clip rectangle back to the whole target.
void setClipToTarget();
