#pragma once
// Sprite sets: a sprite file's run-length frames (16-bit colour or 8-bit palette), with an
// optional shadow layer, one-colour layer and extra alpha layer. cSPRITE keeps the whole file
// in memory; cSPRITEQ keeps only the index and reads each frame into s_frameTemp when it is
// drawn. Both load from a loose file or an archive entry, into the heap or an arena.
//
// Every offset table and frame is checked when the file is read: a set that loaded can be
// drawn with any frame number without reading outside its blocks, and a file whose counts,
// offsets or sizes do not fit its data is refused as a damaged header.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/rle_frame.h"

class cFILE;
class cNUX;
class cMCU;

// The shared frame buffer of the frame-by-frame sets (and the kept-open image sets).
extern uint8_t* s_frameTemp;
extern size_t s_frameTempSize;
// Makes the buffer hold at least n bytes (at least 40960). 1, or 0 when out of memory.
int growFrameTemp(size_t n);
void releaseFrameTemp();

struct FrameRect {
    int left, top, right, bottom;
};

// Where the blocks of one frame layer are, for checking frames before they are used.
enum class FrameLayout { Rle16, Rle8, Mask, Alpha };

// Bytes the frame at p needs when its block has size bytes from p on, or 0 when it does not
// fit them. An empty frame returns EMPTY_FRAME: one that starts at the end of its block, or
// whose width or height is 0 (then only those 4 bytes are stored, the form the container
// tools write). With truncated given, a 0 says whether more bytes might hold the frame.
size_t checkFrame(FrameLayout layout, const uint8_t* p, size_t size, bool* truncated = nullptr);
constexpr size_t EMPTY_FRAME = static_cast<size_t>(-1);
bool isEmptyFrame(const uint8_t* p, size_t size);
// The frame starting from bytes into a checked block, or null when it is empty or outside.
const uint8_t* frameAtOffset(const uint8_t* data, size_t bytes, size_t from);

class cSPRITE {
public:
    cSPRITE();
    ~cSPRITE();
    cSPRITE(const cSPRITE&) = delete;
    cSPRITE& operator=(const cSPRITE&) = delete;

    int Load(const char* path, int ownsPalette, cNUX* archive = nullptr, cMCU* arena = nullptr);
    int Load(cFILE* file, int ownsPalette, cMCU* arena = nullptr);
    // A whole sprite file (header and body) from the file's current position.
    int LoadWhole(cFILE* file, int ownsPalette, cMCU* arena = nullptr);
    // Frees the blocks and forgets the frames (the count goes to 0).
    void Release();
    // Frees the blocks but keeps the header values a loader set before reading the body.
    void releaseBlocks();
    void Clear();

    void Put(int x, int y, int frame, int scaleX = 100, int scaleY = 100, int effect = 7, int alpha = 32,
             int flip = 0);
    void PutShadow(int x, int y, int frame, int scaleX, int scaleY, int level);
    void PutLayer(int x, int y, int frame, uint16_t colour, int scaleX, int scaleY, int effect, int alpha,
                  int mirror);
    void PutClipRect(int x, int y, int frame, int width, int height);
    void PutClipWidth(int x, int y, int frame, int width, int scaleX, int scaleY, int effect, int alpha, int flip);
    void PutBar3(int x, int y, int firstFrame, int width, int scaleX, int scaleY, int effect, int alpha);
    void PutTrail(int x, int y, int frame, int direction, int distance, int step, int count);
    void PutLightMask(int x, int y, int frame, const uint16_t* picture);
    // 1 when (px, py) lies on frame n drawn at (x, y); 0 for a frame outside the set.
    int HitTest(int frame, int px, int py, int x, int y) const;

    int GetFrameRect(int frame, FrameRect* out, int scale);
    int getFrameWidth(int frame) const;
    int getFrameHeight(int frame) const;

    void SetPalette(uint16_t* palette);
    void RestorePalette();
    uint16_t getPaletteEntry(int n) const;
    static int LoadPlt(uint16_t* paletteOut, const char* path, cNUX* archive = nullptr);
    static int ReadPlt(uint16_t* paletteOut, cFILE* file);
    void CalcBounds();
    void CalcShadowBounds();

    // Header values a loader sets before the body is read.
    void setHeader(int count, int kind, bool shadow, bool layer, bool alphaFlag);

    // The frame's bytes (16-bit block first), or null for a number outside the set or an
    // empty frame. Inline, from the table the load made: every draw asks it.
    const uint8_t* frameData(int frame) const {
        if (frame < 0 || frame >= m_iCount || static_cast<size_t>(frame) >= m_frameAt.size()) return nullptr;
        return m_frameAt[static_cast<size_t>(frame)];
    }
    const uint8_t* shadowFrame(int frame) const;
    const uint8_t* layerFrame(int frame) const;
    const uint8_t* alphaFrame(int frame) const;

    // Fields, in the order of the stored set.
    uint16_t* m_pData16 = nullptr;
    uint16_t* m_pOwnPalette = nullptr;
    uint16_t* m_pPalette = nullptr;
    uint8_t* m_pData8 = nullptr;
    uint8_t* m_pLayerData = nullptr;
    uint8_t* m_pShadowData = nullptr;
    int32_t* m_pOffset = nullptr;
    int32_t* m_pLayerOffset = nullptr;
    int32_t* m_pShadowOffset = nullptr;
    int32_t m_iCount = 0;
    int32_t m_iKind = 0;          // 0 = 16-bit frames, 44 = 8-bit frames
    int32_t m_iDisplayMeasure = 0;
    int32_t m_iBoxWidth = 0, m_iBoxHeight = 0;
    int32_t m_iShadowBoxWidth = 0, m_iShadowBoxHeight = 0;
    uint8_t* m_pAlphaData = nullptr;
    int32_t* m_pAlphaOffset = nullptr;
    uint8_t m_bShadow = 0, m_bLayer = 0, m_bOwnPalette = 0, m_bArena = 0, m_bAlphaLoaded = 0, m_bAlphaFlag = 0;

    // Block sizes in bytes, kept so that every frame lookup can be bounded.
    size_t m_dataBytes = 0, m_shadowBytes = 0, m_layerBytes = 0, m_alphaBytes = 0;
    // Header word 0 of the file being read (decides whether the alpha block is there).
    uint32_t m_storedFileSize = 0;
    // Each frame's bytes in the frame block, null for an empty one: made once the block is
    // read and checked, emptied with the block (8 bytes a frame).
    std::vector<const uint8_t*> m_frameAt;

    // Draws frame n with an explicit blend level (no alpha layer): the common tail of every
    // sprite, animation and object draw. Nothing for a frame, effect or flip outside range.
    // Inline: the animations' puts reach every body and building through it.
    void drawFrame(int x, int y, int frame, int scaleX, int scaleY, int effect, int level, int flip) {
        blitFrame(x, y, frameData(frame), scaleX, scaleY, effect, level, flip);
    }
    void blitFrame(int x, int y, const uint8_t* frame, int scaleX, int scaleY, int effect, int level, int flip);

private:
    int readBody(cFILE* file, int ownsPalette, cMCU* arena);

public:
};

class cSPRITEQ : public cSPRITE {
public:
    cSPRITEQ() = default;
    ~cSPRITEQ();

    int Load(const char* path, int ownsPalette, cNUX* archive = nullptr, cMCU* arena = nullptr);
    // Reads the index; the file stays in use (not owned) for the frames.
    int Load(cFILE* file, int ownsPalette, cMCU* arena = nullptr);
    void Close();

    int Put(int x, int y, int frame, int scaleX = 100, int scaleY = 100, int effect = 7, int alpha = 32,
            int flip = 0);
    int PutShadow(int x, int y, int frame, int scaleX, int scaleY, int level);
    const RleFrame16* ReadFrame16(int frame);
    const RleFrame8* ReadFrame8(int frame);
    const MaskFrame* ReadShadowFrame(int frame);
    int GetFrameRect(int frame, FrameRect* out, int scale);
    int getFrameWidth(int frame);
    int getFrameHeight(int frame);
    // Takes a file that the caller opened; the set reads frames from it from now on.
    void setFile(cFILE* file) { m_pFile = file; }

    cFILE* m_pFile = nullptr;       // the file frames are read from
    cFILE* m_pOwnFile = nullptr;    // the file Load opened (owned)
    long m_dataPos = 0, m_shadowPos = 0;

private:
    int readIndex(cFILE* file, int ownsPalette, cMCU* arena);
    // Reads the frame that starts at its offset in a block into s_frameTemp and checks it;
    // sizes keeps each frame's measured size.
    const uint8_t* readFrame(long blockPos, const int32_t* offsets, int frame, int unit, size_t blockBytes,
                             FrameLayout layout, std::vector<uint32_t>& sizes);
    std::vector<uint32_t> m_frameSizes, m_shadowSizes;  // 0 = not measured yet
};

// Shared loader steps of the sprite, animation and object files.
namespace sprite_io {
// Bytes from the read position to the end of the data.
long remaining(cFILE* file);
// Reads an offset table of n + 1 entries and checks that its block (last entry times unit
// bytes) is no larger than the bytes left after it. Entries are frame starts in any order.
// The table comes from the arena when given, else the heap; null on failure.
int32_t* readOffsetTable(cFILE* file, int count, int unit, cMCU* arena, size_t* blockBytes);
// Allocation from the arena (front) or the heap; freed with freeEngineBlock.
void* allocBlock(size_t size, cMCU* arena);
// Every frame of a block, parsed from its start, fits inside the block.
bool checkFrames(const int32_t* offsets, int count, int unit, const uint8_t* data, size_t bytes, FrameLayout layout);
// Opens a loose file or an archive entry; null when missing.
cFILE* openPicture(const char* path, cNUX* archive);
void closePicture(cFILE* file);
}  // namespace sprite_io
