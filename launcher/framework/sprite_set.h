#pragma once
// The framework's sprite sets: the client's sprite-file loader (engine/sprite), drawn
// through the framework's blitter table and renderer. Every draw enters the table through
// the scaled blocks, which hand 100 % by 100 % to the unscaled blitters. Failures return 0
// without a message; the launcher draws RGB555, so pixels are never converted.
//
// cSPRITEQ keeps only the index of its file and the path it came from; each draw opens the
// file again by that path, reads the one frame into the shared frame buffer and closes it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/sprite/sprite.h"

class cNUX;

namespace fw {

class cSPRITE : public ::cSPRITE {
public:
    // The whole file is always kept in memory.
    int Load(const char* path, int whole = 1, cNUX* archive = nullptr);
    // The uninstaller's build: the set from a whole sprite file held in memory (the set
    // keeps its own copy; the frame offset table is the file's own). 0 when the bytes are
    // no sprite file or do not hold frameCount frames.
    int LoadFromMemory(int frameCount, const void* data, size_t size);
    // Effects 0..6 pass the effect itself as the look-up mode, the others the alpha. 0 for a
    // frame outside the set, an empty frame or an effect outside 0..10.
    int Put(int x, int y, int frame, int scaleX = 100, int scaleY = 100, int effect = 7, int alpha = 32, int flip = 0);
    int PutShadow(int x, int y, int frame, int scaleX = 100, int scaleY = 100, int flip = 0);
    // The layer frame in full green.
    int PutLayer(int x, int y, int frame, int scaleX = 100, int scaleY = 100, int flip = 0);
    int GetFrameSize(int frame, uint16_t* width, uint16_t* height) const;
};

// The largest frame a frame-by-frame set draws, in bytes.
constexpr size_t kFrameByFrameLimit = 204800;

class cSPRITEQ : public ::cSPRITEQ {
public:
    // Reads the file's index; the file is closed again until a frame is drawn.
    int Load(const char* path, int ownsPalette = 1, cNUX* archive = nullptr);
    // As cSPRITE::Put, with the frame read from the file; 0 for a frame at or above the
    // count, one larger than kFrameByFrameLimit, a file that is gone, or no index.
    int Put(int x, int y, int frame, int scaleX = 100, int scaleY = 100, int effect = 7, int alpha = 32, int flip = 0);
    // The frame's bytes in the shared frame buffer (valid until the next read), or null.
    const uint8_t* ReadFrame(int frame);
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    cNUX* m_archive = nullptr;
};

}  // namespace fw
