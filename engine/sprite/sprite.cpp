/*
 * Loads sprite sets from picture files, checks their run-length frames against the bytes that hold
 * them, and draws them on the current render target. cSPRITE reads the palette, frame data and
 * optional alpha, shadow and layer blocks into memory, so the file can be closed after loading.
 * cSPRITEQ reads the offset tables, keeps the file open and fetches a frame when it is needed into
 * one buffer shared by all such sets. Both need setHeader before the body or index is read, since
 * frame count and kind decide how the rest is parsed. Both draw through blitFrame.
 */
#include "engine/sprite/sprite.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/byte_order.h"
#include "engine/core/error_box.h"
#include "engine/core/file.h"
#include "engine/core/fixed_math.h"
#include "engine/core/mcu.h"
#include "engine/core/nux.h"
#include "engine/core/text_log.h"
#include "engine/render/blit_tables.h"
#include "engine/render/converted_frames.h"
#include "engine/render/render_target.h"
#include "engine/render/shadow.h"
#include "engine/render/sprite_blit.h"
#include "engine/sprite/alpha_layer.h"
#include "engine/sprite/drawn_sprites.h"
#include "engine/sprite/file_signatures.h"
#include "engine/sprite/pixel_convert.h"
#include "engine/sprite/picture_load.h"

// One buffer serves all kept-open sets, so a frame pointer into it is good only until the next
// frame is read, by whichever set.
uint8_t* s_frameTemp = nullptr;
size_t s_frameTempSize = 0;

// The old contents are not carried over: the block is freed before a larger one is requested. At
// least 40960 bytes are allocated, so asking for 5000 and then 30000 allocates once. On failure
// the pointer is null and the size 0, so a later call starts afresh.
int growFrameTemp(size_t n) {
    if (s_frameTemp && s_frameTempSize >= n) return 1;
    std::free(s_frameTemp);
    s_frameTempSize = 0;
    const size_t want = std::max<size_t>(40960, n);
    s_frameTemp = static_cast<uint8_t*>(std::malloc(want));
    if (!s_frameTemp) return 0;
    s_frameTempSize = want;
    return 1;
}

// Resetting both variables lets growFrameTemp allocate again after a release instead of handing
// out the freed block.
void releaseFrameTemp() {
    std::free(s_frameTemp);
    s_frameTemp = nullptr;
    s_frameTempSize = 0;
}

namespace {

// The engine core frees the shared frame buffer at shutdown.
struct FrameTempRegistration {
    // Runs during static initialisation, so the release is registered without any loader having to
    // ask for it.
    FrameTempRegistration() { setCoreShutdownRelease(&releaseFrameTemp); }
} s_frameTempRegistration;

// The sprite loaders' shared header buffer.
uint8_t s_spriteHeader[PICTURE_HEADER_SIZE];

// Returns the bytes the frame takes, or 0 if it does not fit its block or its own width. Each row
// is a 16-bit run count, then for each run a skip, a length and four bytes per pixel. In a frame 4
// wide, a row with one run of skip 1 and length 2 ends at x = 3 and takes 2 + 4 + 8 = 14 bytes.
size_t checkAlphaFrame(const uint8_t* p, size_t size) {
    if (size < RLE_FRAME_HEADER_SIZE) return 0;
    const size_t w = readU16LE(p), h = readU16LE(p + 2);
    size_t pos = RLE_FRAME_HEADER_SIZE;
    for (size_t row = 0; row < h; ++row) {
        // pos never passes size, because each advance is checked first; that keeps the unsigned
        // size - pos from wrapping.
        if (size - pos < 2) return 0;
        const size_t runs = readU16LE(p + pos);
        pos += 2;
        size_t x = 0;
        for (size_t r = 0; r < runs; ++r) {
            if (size - pos < 4) return 0;
            const size_t skip = readU16LE(p + pos), len = readU16LE(p + pos + 2);
            pos += 4;
            x += skip + len;
            // A run may end exactly at the width but not beyond it. The bytes left are divided by
            // 4, rather than len multiplied, so the comparison cannot overflow.
            if (x > w || (size - pos) / 4 < len) return 0;
            pos += len * 4;
        }
    }
    return pos;
}

}  // namespace

// Gives EMPTY_FRAME for a frame with nothing to draw, 0 for one that fails its check, and
// otherwise the bytes it uses. truncated, where wanted, tells a frame cut off by the end of the
// buffer from a malformed one, and readFrame uses it to decide whether to read more. The alpha
// check does not report it.
size_t checkFrame(FrameLayout layout, const uint8_t* p, size_t size, bool* truncated) {
    if (truncated) *truncated = false;
    // Tested before the header length, so a frame starting exactly at the end of its block counts
    // as empty, not as cut off.
    if (isEmptyFrame(p, size)) return EMPTY_FRAME;
    if (size < RLE_FRAME_HEADER_SIZE) {
        if (truncated) *truncated = true;
        return 0;
    }
    switch (layout) {
    case FrameLayout::Rle16: return validateRleFrame16(p, size, truncated);
    case FrameLayout::Rle8: return validateRleFrame8(p, size, truncated);
    case FrameLayout::Mask: return validateMaskFrame(p, size, truncated);
    case FrameLayout::Alpha: return checkAlphaFrame(p, size);
    }
    return 0;
}

// Width is at byte 0 and height at byte 2. With 1 to 3 bytes the size cannot be read, so that is
// not called empty.
bool isEmptyFrame(const uint8_t* p, size_t size) {
    return size == 0 || (size >= 4 && (readU16LE(p) == 0 || readU16LE(p + 2) == 0));
}

// Looks at the header only; that the runs stay inside the block must already have been established
// by checkFrames. from is compared with bytes before the subtraction, which would otherwise wrap.
const uint8_t* frameAtOffset(const uint8_t* data, size_t bytes, size_t from) {
    if (!data || from > bytes || bytes - from < RLE_FRAME_HEADER_SIZE || isEmptyFrame(data + from, bytes - from))
        return nullptr;
    return data + from;
}

namespace {
// Offsets are counted in units, not bytes: an entry of 10 with unit 2 means byte 20. count leaves
// out the table's closing entry, which gives the block's length and is not a frame.
const uint8_t* frameIn(const int32_t* offsets, const uint8_t* data, size_t bytes, int count, int frame, int unit) {
    if (!offsets || frame < 0 || frame >= count) return nullptr;
    return frameAtOffset(data, bytes, static_cast<size_t>(offsets[frame]) * unit);
}
}  // namespace

namespace sprite_io {

// Clamped at 0 because callers cast the result to an unsigned type, where a negative value would
// look like a huge amount of data.
long remaining(cFILE* file) {
    const long left = file->size() - file->Tell();
    return left > 0 ? left : 0;
}

// A size of 0 becomes 1, so that null can only mean failure and an empty block still has an
// address. The upper limit keeps the size within the arena's 32-bit argument. Blocks from an arena
// must not be freed one by one; releaseBlocks goes by m_bArena for that.
void* allocBlock(size_t size, cMCU* arena) {
    if (size == 0) size = 1;
    if (size > 0x7FFFFFF0u) return nullptr;
    if (arena) return arena->ALLOC(static_cast<uint32_t>(size), 0);
    return std::malloc(size);
}

// The table has count + 1 entries, the last being the length of the block that follows. With count
// 3, unit 2 and entries 0, 10, 25, 40, it takes 16 bytes and blockBytes becomes 80. On success the
// file stands at the first byte of that block. Without an arena the caller owns the table.
int32_t* readOffsetTable(cFILE* file, int count, int unit, cMCU* arena, size_t* blockBytes) {
    if (count < 0) return nullptr;
    const size_t entries = static_cast<size_t>(count) + 1;
    // Checked before allocating, so a count larger than the file can hold fails here as damage.
    if (static_cast<size_t>(remaining(file)) < entries * 4) {
        noteDamagedPicture();
        return nullptr;
    }
    uint8_t* raw = static_cast<uint8_t*>(std::malloc(entries * 4));
    if (!raw) return nullptr;
    if (!file->Read(raw, entries * 4, 1)) {
        std::free(raw);
        noteDamagedPicture();
        return nullptr;
    }
    // Entries need not increase: each is where its frame starts, and frames are measured by
    // their own runs (checkFrames), so several numbers may share one stored frame.
    bool ok = true;
    // Keeps entry times unit within a signed 32-bit number, so the stored entries are not negative
    // and the later multiplications by unit stay in range.
    for (size_t i = 0; i < entries && ok; ++i)
        if (readU32LE(raw + 4 * i) > 0x7FFFFFFFu / static_cast<uint32_t>(unit)) ok = false;
    const uint64_t bytes = uint64_t{readU32LE(raw + 4 * (entries - 1))} * static_cast<uint64_t>(unit);
    // The table has already been read here, so what remains must hold the whole block. Callers can
    // therefore allocate and read bytes without a further size check.
    if (!ok || bytes > static_cast<uint64_t>(remaining(file))) {
        std::free(raw);
        noteDamagedPicture();
        return nullptr;
    }
    int32_t* table = static_cast<int32_t*>(allocBlock(entries * 4, arena));
    if (table)
        for (size_t i = 0; i < entries; ++i) table[i] = static_cast<int32_t>(readU32LE(raw + 4 * i));
    std::free(raw);
    if (blockBytes) *blockBytes = static_cast<size_t>(bytes);
    return table;
}

// Each frame is measured against everything up to the end of the block, not up to the next offset,
// since offsets may repeat or go backwards. An offset equal to the block's length passes as an
// empty frame.
bool checkFrames(const int32_t* offsets, int count, int unit, const uint8_t* data, size_t bytes,
                 FrameLayout layout) {
    for (int i = 0; i < count; ++i) {
        const size_t from = static_cast<size_t>(offsets[i]) * unit;
        if (from > bytes || checkFrame(layout, data + from, bytes - from) == 0) {
            noteDamagedPicture();
            return false;
        }
    }
    return true;
}

// The caller owns the result, from an archive or from disk, and hands it back through
// closePicture.
cFILE* openPicture(const char* path, cNUX* archive) {
    if (!path) return nullptr;
    if (archive) return archive->Open(path);
    cFILE* f = new cFILE;
    if (!f->Open(path, "rb")) {
        delete f;
        return nullptr;
    }
    return f;
}

void closePicture(cFILE* file) {
    if (!file) return;
    file->Close();
    delete file;
}

}  // namespace sprite_io

using namespace sprite_io;

// ---- cSPRITE ----

cSPRITE::cSPRITE() = default;
cSPRITE::~cSPRITE() { Release(); }

// Only records what the header says. It must run before Load(cFILE*), which uses the count, kind
// and flags to find its way through the body.
void cSPRITE::setHeader(int count, int kind, bool shadow, bool layer, bool alphaFlag) {
    m_iCount = count;
    m_iKind = kind;
    m_bShadow = shadow;
    m_bLayer = layer;
    m_bAlphaFlag = alphaFlag;
}

// The file is closed whether or not the load succeeded; a loaded set holds its frames in memory
// and no longer needs it.
int cSPRITE::Load(const char* path, int ownsPalette, cNUX* archive, cMCU* arena) {
    cFILE* f = openPicture(path, archive);
    if (!f) {
        showErrorMessage("Error", "Error in cSPRITE::Load - '%s' file not found", path ? path : "");
        return 0;
    }
    const int ok = LoadWhole(f, ownsPalette, arena);
    closePicture(f);
    return ok;
}

int cSPRITE::LoadWhole(cFILE* f, int ownsPalette, cMCU* arena) {
    uint8_t* h = s_spriteHeader;
    if (!f->Read(h, PICTURE_HEADER_SIZE, 1) || (!matchPictureSignature(h, kSpriteSignatureV1) &&
                                                !matchPictureSignature(h, kSpriteSignatureV2))) {
        showErrorMessage("Error in cSPRITE::Load - header not match", nullptr);
        return 0;
    }
    const bool v2 = matchPictureSignature(h, kSpriteSignatureV2);
    // A depth byte of 16 or 1 selects kind 0, with 16-bit pixels; other values select kind 44,
    // with 8-bit pixels and a palette. Only bit 0 of byte 52 is taken as the alpha flag.
    setHeader(readU16LE(h + 56), (h[54] == 16 || h[54] == 1) ? 0 : 44, h[60] != 0, h[59] != 0, h[52] & 1);
    // Palette ownership is taken by the body reader once the old contents are released: the
    // old palette is freed under the old ownership.
    m_storedFileSize = readU32LE(h);
    beginPictureLoad();
    if (!Load(f, ownsPalette, arena)) {
        // Shown only for damage; other failures, such as an allocation that did not succeed,
        // return 0 without this message.
        if (pictureDamaged()) showErrorMessage("Error in cSPRITE::Load - header not match", nullptr);
        return 0;
    }
    // The second signature stores the frame and shadow boxes in the header; for the first they are
    // measured from the loaded frames. The header buffer is read again here, so nothing called
    // during the body load may reuse s_spriteHeader.
    if (v2) {
        m_iBoxWidth = readU16LE(h + 44);
        m_iBoxHeight = readU16LE(h + 46);
        m_iShadowBoxWidth = readU16LE(h + 48);
        m_iShadowBoxHeight = readU16LE(h + 50);
    } else {
        CalcBounds();
    }
    return 1;
}

int cSPRITE::Load(cFILE* file, int ownsPalette, cMCU* arena) {
    // A set whose body did not read whole keeps nothing: its frames were not all checked.
    const int ok = readBody(file, ownsPalette, arena);
    // This also sets the count to 0, so setHeader is needed again before another attempt.
    if (!ok) Release();
    return ok;
}

// Reads the sections in file order: palette for 8-bit sets, frames, alpha, shadow, layer. Each
// starts where the one before ended, so every branch must leave the file at the right place. A
// failure may leave the set half filled, which Load then releases.
int cSPRITE::readBody(cFILE* file, int ownsPalette, cMCU* arena) {
    // Must come before m_bArena changes: the old blocks are freed or merely forgotten according to
    // the old flag.
    releaseBlocks();
    m_bArena = arena ? 1 : 0;
    m_bOwnPalette = ownsPalette ? 1 : 0;
    m_bAlphaLoaded = 0;
    const int n = m_iCount;
    if (n < 0 || !file) return 0;
    const bool wide = m_iKind == 0;
    // Offsets of a 16-bit set count 16-bit words, those of an 8-bit set bytes.
    const int unit = wide ? 2 : 1;

    if (!wide && !readPaletteSection(file, ownsPalette, arena, m_pOwnPalette, m_pPalette)) return 0;

    size_t bytes = 0;
    m_pOffset = readOffsetTable(file, n, unit, arena, &bytes);
    if (!m_pOffset) return 0;
    uint8_t* data = static_cast<uint8_t*>(allocBlock(bytes, arena));
    if (!data) return 0;
    // The block is stored in the set before it is read, so that Release can free it if the read or
    // the check fails.
    if (wide)
        m_pData16 = reinterpret_cast<uint16_t*>(data);
    else
        m_pData8 = data;
    m_dataBytes = bytes;
    if (bytes && !file->Read(data, bytes, 1)) return noteDamagedPicture(), 0;
    if (!checkFrames(m_pOffset, n, unit, data, bytes, wide ? FrameLayout::Rle16 : FrameLayout::Rle8)) return 0;
    // Keeps one pointer per frame number, null for an empty frame. They point into the data block
    // and are cleared together with it in releaseBlocks.
    m_frameAt.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) m_frameAt[static_cast<size_t>(i)] = frameIn(m_pOffset, data, bytes, n, i, unit);
    if (wide && s_pixelFormat != PIXFMT_RGB555) {
        // A stored frame that several numbers share is converted once.
        std::vector<int32_t> starts(m_pOffset, m_pOffset + n);
        // unique removes only neighbouring duplicates, hence the sort: starts 0, 40, 0 become 0,
        // 40. Conversion works in place, so a second pass over a shared frame would convert pixels
        // that are already converted.
        std::sort(starts.begin(), starts.end());
        starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
        for (const int32_t start : starts)
            if (const uint8_t* fr = frameAtOffset(data, bytes, static_cast<size_t>(start) * unit))
                CONVERTSPRITE(const_cast<uint8_t*>(fr));
    }

    // The flag alone does not prove that the block is there, so the table's last entry is looked
    // at first. With a stored file size of 1000 and the table at 600, left is 400: in a 16-bit set
    // a last entry of 150 means 300 bytes and is accepted, while 250 means 500 and the layer is
    // taken as absent.
    if (m_bAlphaFlag) {
        const long tablePos = file->Tell();
        const long left = m_storedFileSize > static_cast<uint32_t>(tablePos)
                              ? static_cast<long>(m_storedFileSize - static_cast<uint32_t>(tablePos))
                              : 0;
        bool present = false;
        if (static_cast<size_t>(remaining(file)) >= 4 * (static_cast<size_t>(n) + 1)) {
            std::vector<uint8_t> raw(4 * (static_cast<size_t>(n) + 1));
            if (file->Read(raw.data(), raw.size(), 1)) {
                const uint64_t last = readU32LE(raw.data() + 4 * n) * uint64_t(unit);
                present = last >= 1 && last <= static_cast<uint64_t>(left);
            }
        }
        // Goes back to the table in both cases: it is read properly if present, and otherwise
        // these bytes belong to the next section.
        if (!file->Seek(tablePos, 0)) return 0;
        if (present) {
            size_t alphaBytes = 0;
            // The alpha table and data come from the heap even when the set uses an arena, which
            // is why releaseBlocks frees them without looking at m_bArena.
            m_pAlphaOffset = readOffsetTable(file, n, unit, nullptr, &alphaBytes);
            if (!m_pAlphaOffset) return 0;
            m_pAlphaData = static_cast<uint8_t*>(std::malloc(std::max<size_t>(alphaBytes, 1)));
            if (!m_pAlphaData) return 0;
            m_alphaBytes = alphaBytes;
            if (!file->Read(m_pAlphaData, alphaBytes, 1)) return noteDamagedPicture(), 0;
            if (!checkFrames(m_pAlphaOffset, n, unit, m_pAlphaData, alphaBytes, FrameLayout::Alpha)) return 0;
            m_bAlphaLoaded = 1;
        }
    }

    // The last table entry is read ahead of the rest, as it decides whether shadow data is stored.
    // With 3 frames it lies 12 bytes after the table's start.
    if (m_bShadow) {
        if (static_cast<size_t>(remaining(file)) < 4 * (static_cast<size_t>(n) + 1)) return noteDamagedPicture(), 0;
        const long tablePos = file->Tell();
        uint8_t lastRaw[4];
        if (!file->Seek(tablePos + 4 * static_cast<long>(n), 0) || !file->Read(lastRaw, 4, 1) ||
            !file->Seek(tablePos, 0))
            return 0;
        const int32_t last = readI32LE(lastRaw);
        // No shadow data is stored. A zeroed table and a small zeroed block stand in, so each
        // shadowFrame lookup finds zero width and height and returns null.
        if (last <= 0) {
            if (last < 0) writeLog("cSPRITE::Load - m_pShadowOffset[m_iCount]<0");
            m_pShadowOffset = static_cast<int32_t*>(allocBlock(4 * (static_cast<size_t>(n) + 1), arena));
            m_pShadowData = static_cast<uint8_t*>(allocBlock(10, arena));
            if (!m_pShadowOffset || !m_pShadowData) return 0;
            std::memset(m_pShadowOffset, 0, 4 * (static_cast<size_t>(n) + 1));
            std::memset(m_pShadowData, 0, 10);
            m_shadowBytes = 10;
            // Only the table is passed over, as no data follows it; the layer section is then read
            // from the right place.
            if (!file->Skip(4 * (static_cast<long>(n) + 1))) return 0;
        } else {
            size_t shadowBytes = 0;
            m_pShadowOffset = readOffsetTable(file, n, 1, arena, &shadowBytes);
            if (!m_pShadowOffset) return 0;
            m_pShadowData = static_cast<uint8_t*>(allocBlock(shadowBytes, arena));
            if (!m_pShadowData) return 0;
            m_shadowBytes = shadowBytes;
            if (!file->Read(m_pShadowData, shadowBytes, 1)) return noteDamagedPicture(), 0;
            if (!checkFrames(m_pShadowOffset, n, 1, m_pShadowData, shadowBytes, FrameLayout::Mask)) return 0;
        }
    }

    if (m_bLayer) {
        size_t layerBytes = 0;
        m_pLayerOffset = readOffsetTable(file, n, 1, arena, &layerBytes);
        if (!m_pLayerOffset) return 0;
        m_pLayerData = static_cast<uint8_t*>(allocBlock(layerBytes, arena));
        if (!m_pLayerData) return 0;
        m_layerBytes = layerBytes;
        if (layerBytes && !file->Read(m_pLayerData, layerBytes, 1)) return noteDamagedPicture(), 0;
        if (!checkFrames(m_pLayerOffset, n, 1, m_pLayerData, layerBytes, FrameLayout::Mask)) return 0;
    } else if (!skipLayerBlock(file, n)) {
        return 0;
    }

    if (n > 0) {
        if (const uint8_t* f0 = frameData(0)) {
            const RleFrameHeader hd = readRleFrameHeader(f0);
            // For a 16-bit set this is the part of frame 0 below its origin, for an 8-bit set the
            // part above it. Height 60 and originY 50 give 10 and 50. If frame 0 is empty, the
            // earlier value stays.
            m_iDisplayMeasure = wide ? hd.height - hd.originY : hd.originY;
        }
    }
    return 1;
}

// With the count at 0, frame lookups reject every number. Kind and flags from the header are left
// as they were.
void cSPRITE::Release() {
    releaseBlocks();
    m_iCount = 0;
}

// Leaves m_iCount alone, because readBody calls this after setHeader and then needs the new count.
// Arena blocks are only forgotten. m_pPalette is not freed through its own pointer, as SetPalette
// may have set it to a caller's palette.
void cSPRITE::releaseBlocks() {
    // Converted copies are kept under this set as their owner, so they must go before its frames
    // do.
    dropConvertedFrames(this);
    freeEngineBlock(m_pAlphaData);
    freeEngineBlock(m_pAlphaOffset);
    if (!m_bArena) {
        freeEngineBlock(m_pData16);
        freeEngineBlock(m_pData8);
        freeEngineBlock(m_pLayerData);
        freeEngineBlock(m_pShadowData);
        freeEngineBlock(m_pOffset);
        freeEngineBlock(m_pLayerOffset);
        freeEngineBlock(m_pShadowOffset);
        if (m_bOwnPalette) freeEngineBlock(m_pOwnPalette);
    }
    m_pData16 = nullptr;
    m_pData8 = nullptr;
    m_pLayerData = m_pShadowData = nullptr;
    m_pOffset = m_pLayerOffset = m_pShadowOffset = nullptr;
    m_pOwnPalette = m_pPalette = nullptr;
    m_dataBytes = m_shadowBytes = m_layerBytes = m_alphaBytes = 0;
    m_frameAt.clear();
    m_frameAt.shrink_to_fit();
    m_bAlphaLoaded = 0;
}

// Frees nothing, and resets the ownership flags that releaseBlocks relies on, so it is for a set
// that holds no blocks.
void cSPRITE::Clear() {
    m_iCount = 0;
    m_iKind = 0;
    m_bOwnPalette = m_bArena = m_bAlphaLoaded = 0;
    m_iDisplayMeasure = 0;
}

const uint8_t* cSPRITE::shadowFrame(int frame) const {
    return frameIn(m_pShadowOffset, m_pShadowData, m_shadowBytes, m_iCount, frame, 1);
}
const uint8_t* cSPRITE::layerFrame(int frame) const {
    return frameIn(m_pLayerOffset, m_pLayerData, m_layerBytes, m_iCount, frame, 1);
}
// Alpha offsets use the same unit as the set's frames, whereas shadow and layer offsets are always
// in bytes.
const uint8_t* cSPRITE::alphaFrame(int frame) const {
    return frameIn(m_pAlphaOffset, m_pAlphaData, m_alphaBytes, m_iCount, frame, m_iKind == 0 ? 2 : 1);
}

namespace {
DrawnSpriteObserver s_drawnSpriteObserver = nullptr;

// Tells the observer where the frame went: its box at the scale, around the draw position.
[[gnu::noinline]] void tellDrawnSprite(const cSPRITE* set, const uint8_t* frame, int x, int y, int scaleX, int scaleY) {
    const RleFrameHeader h = readRleFrameHeader(frame);
    // The sign of scaleX is dropped, so the box is placed as for an unmirrored draw. With x 200,
    // originX 20, width 80 and scale 50, it runs from 190 to 230.
    const long long sx = std::llabs(static_cast<long long>(scaleX)), sy = scaleY;
    const int left = static_cast<int>(x - sx * h.originX / 100), top = static_cast<int>(y - sy * h.originY / 100);
    const RenderTarget& t = s_renderTarget;
    s_drawnSpriteObserver({set, frame, left, top, static_cast<int>(left + sx * h.width / 100),
                           static_cast<int>(top + sy * h.height / 100), t.pixels, t.width, t.height, t.clipLeft,
                           t.clipTop, t.clipRight, t.clipBottom});
}

// Whether an unscaled draw of frame at (x, y), mirrored or not, lands wholly outside the
// target, placed as the blitters place it: such a draw changes nothing, and most of a map's
// buildings and decorations are drawn off the screen every frame.
bool missesTarget(const uint8_t* frame, int x, int y, bool mirrored) {
    const RenderTarget& t = s_renderTarget;
    const RleFrameHeader h = readRleFrameHeader(frame);
    // Computed in 64 bits, so positions near the limits of int cannot overflow.
    const int64_t top = int64_t(y) - h.originY;
    if (!t.pixels || top >= t.height || top + h.height <= 0) return true;
    // Mirroring keeps the origin column on x. With x 100, originX 10 and width 40, a plain draw
    // covers 90 to 129 and a mirrored one 71 to 110; column 10 lands on 100 in both.
    const int64_t left = mirrored ? int64_t(x) + h.originX - h.width + 1 : int64_t(x) - h.originX;
    return left >= t.width || left + h.width <= 0;
}
}  // namespace

// There is one observer at a time: a new one replaces the last, and null turns the reports off.
void observeDrawnSprites(DrawnSpriteObserver observer) { s_drawnSpriteObserver = observer; }

// Shared by cSPRITE and cSPRITEQ. The frame must already have passed checkFrame and, in a 16-bit
// set, be in the current pixel format.
void cSPRITE::blitFrame(int x, int y, const uint8_t* frame, int scaleX, int scaleY, int effect, int level, int flip) {
    // Effects and flips come from files too: anything outside the tables draws nothing.
    if (!frame || !validEffect(effect) || (flip != 0 && flip != BLIT_MIRRORED)) return;
    // This value has no positive counterpart in int, so it could not be negated for a mirrored
    // draw.
    if (scaleX == INT_MIN) return;
    // Told before the off-target test, so draws that land outside the target are reported too.
    if (s_drawnSpriteObserver) tellDrawnSprite(this, frame, x, y, scaleX, scaleY);
    // missesTarget takes no scale, so only full-size draws are tested. A negative scaleX and the
    // mirror flag each turn the frame round, and together they cancel out.
    if ((scaleX == 100 || scaleX == -100) && scaleY == 100 &&
        missesTarget(frame, x, y, (flip == BLIT_MIRRORED) != (scaleX < 0)))
        return;
    // The put's dispatch rule lives with the blitters; the set only supplies its frame, palette and box.
    SpriteBlitArgs a;
    a.x = x;
    a.y = y;
    if (m_iKind == 0) {
        a.frame16 = reinterpret_cast<const RleFrame16*>(frame);
    } else {
        if (!m_pPalette) return;  // an 8-bit set without a palette has nothing to draw with
        a.frame8 = reinterpret_cast<const RleFrame8*>(frame);
        a.palette = m_pPalette;
        // Frames of the set's own block may be kept converted; a frame read into the shared
        // buffer is not the set's.
        if (m_pData8 && frame >= m_pData8 && frame < m_pData8 + m_dataBytes) a.cacheOwner = this;
    }
    a.effect = effect;
    a.alpha = level;
    a.mirror = flip == BLIT_MIRRORED;
    a.scaleX = scaleX;
    a.scaleY = scaleY;
    a.boxWidth = m_iBoxWidth;
    a.boxHeight = m_iBoxHeight;
    blitSpriteFrame(a);
}

// For effects below FX_OPAQUE the effect number itself is passed as the level and alpha is
// ignored. An empty base frame ends the call before its alpha layer is looked at.
void cSPRITE::Put(int x, int y, int frame, int scaleX, int scaleY, int effect, int alpha, int flip) {
    if (!m_pData16 && !m_pData8) return;
    const uint8_t* f = frameData(frame);
    if (!f) return;
    blitFrame(x, y, f, scaleX, scaleY, effect, effect < FX_OPAQUE ? effect : alpha, flip);
    // The alpha layer is drawn after the frame, on top of it, and is given neither the scale nor
    // the flip.
    if (m_bAlphaLoaded && m_iKind == 0)
        if (const uint8_t* a = alphaFrame(frame)) putAlphaLayerFrame(x, y, a, effect);
}

void cSPRITE::PutShadow(int x, int y, int frame, int scaleX, int scaleY, int level) {
    if (const uint8_t* f = shadowFrame(frame))
        blitShadowLevelScaled(x, y, reinterpret_cast<const MaskFrame*>(f), scaleX, scaleY, level, m_iShadowBoxWidth,
                              m_iShadowBoxHeight);
}

void cSPRITE::PutLayer(int x, int y, int frame, uint16_t colour, int scaleX, int scaleY, int effect, int alpha,
                       int mirror) {
    if (const uint8_t* f = layerFrame(frame))
        blitMaskFrame(x, y, colour, mirror, reinterpret_cast<const MaskFrame*>(f), scaleX, scaleY, effect,
                      effect < FX_OPAQUE ? effect : alpha);
}

// Only the right and bottom edges are limited, as the clip starts at 0, 0: x 50 and width 30 show
// nothing from column 80 on, but parts left of 50 still appear. 0xFFFF means up to the target's
// edge. The caller's earlier clip is not saved.
void cSPRITE::PutClipRect(int x, int y, int frame, int width, int height) {
    const int right = width == 0xFFFF ? s_renderTarget.width : std::min(x + width, s_renderTarget.width);
    const int bottom = height == 0xFFFF ? s_renderTarget.height : std::min(y + height, s_renderTarget.height);
    s_renderTarget.clipLeft = 0;
    s_renderTarget.clipTop = 0;
    s_renderTarget.clipRight = right;
    s_renderTarget.clipBottom = bottom;
    Put(x, y, frame, 100, 100, FX_OPAQUE, 32, 0);
    setClipToTarget();
}

// Width counts target pixels from the frame's scaled left edge, not from x. With x 100, originX
// 10, scaleX 200 and width 50, the clip ends at 100 - 20 + 50 = 130.
void cSPRITE::PutClipWidth(int x, int y, int frame, int width, int scaleX, int scaleY, int effect, int alpha,
                           int flip) {
    const uint8_t* f = frameData(frame);
    if (!f) return;
    const int originX = readRleFrameHeader(f).originX;
    const long long right = static_cast<long long>(x) - static_cast<long long>(scaleX) * originX / 100 + width;
    // Computed in 64 bits and clamped before narrowing, so the clip cannot reach past the target's
    // right edge, where blitters would write outside the row.
    s_renderTarget.clipRight = static_cast<int>(std::clamp<long long>(right, INT32_MIN, s_renderTarget.width));
    Put(x, y, frame, scaleX, scaleY, effect, alpha, flip);
    setClipToTarget();
}

// Uses three consecutive frames: a start, a middle cut to width and an end placed at x + width.
// The middle is drawn once, not repeated, so it must be at least as wide as the longest bar.
void cSPRITE::PutBar3(int x, int y, int firstFrame, int width, int scaleX, int scaleY, int effect, int alpha) {
    Put(x, y, firstFrame, scaleX, scaleY, effect, alpha, 0);
    PutClipWidth(x, y, firstFrame + 1, width, scaleX, scaleY, effect, alpha, 0);
    Put(x + width, y, firstFrame + 2, scaleX, scaleY, effect, alpha, 0);
}

// Stops after count copies or once the steps add up to more than distance. Distance 10, step 4 and
// count 5 draw at 0, 4 and 8, then the sum of 12 ends the loop. The first copy is drawn whatever
// the distance, provided count is positive.
void cSPRITE::PutTrail(int x, int y, int frame, int direction, int distance, int step, int count) {
    IntPoint p{x, y};
    int sum = 0;
    for (int copies = 0; copies < count;) {
        Put(p.x, p.y, frame, 100, 100, FX_OPAQUE, 32, 0);  // with its alpha layer when loaded
        moveByDirection(&p, direction, step);
        sum += step;
        if (sum > distance) break;
        ++copies;
    }
}

void cSPRITE::PutLightMask(int x, int y, int frame, const uint16_t* picture) {
    if (m_iKind != 0 || !picture) return;
    if (const uint8_t* f = frameData(frame)) putLightMask(x, y, reinterpret_cast<const RleFrame16*>(f), picture);
}

// The point is made relative to the draw position, so this matches an unscaled, unmirrored draw at
// (x, y).
int cSPRITE::HitTest(int frame, int px, int py, int x, int y) const {
    const uint8_t* f = frameData(frame);
    if (!f) return 0;
    return m_iKind == 0 ? hitTestFrame16(reinterpret_cast<const RleFrame16*>(f), px - x, py - y)
                        : hitTestFrame8(reinterpret_cast<const RleFrame8*>(f), px - x, py - y);
}

// For an empty or invalid frame the result is 0 and the rectangle lies far off the screen, so a
// caller that uses it anyway does not match a visible point.
int cSPRITE::GetFrameRect(int frame, FrameRect* out, int scale) {
    const uint8_t* f = frameData(frame);
    if (!out) return 0;
    if (!f) {
        *out = {-100000, -100000, -90000, -90000};
        return 0;
    }
    *out = frameRectAt(f, scale, m_iKind == 0);
    return 1;
}

int cSPRITE::getFrameWidth(int frame) const {
    const uint8_t* f = frameData(frame);
    return f ? readU16LE(f) : 0;
}
int cSPRITE::getFrameHeight(int frame) const {
    const uint8_t* f = frameData(frame);
    return f ? readU16LE(f + 2) : 0;
}

// The palette is borrowed, not copied: the caller must keep it alive until RestorePalette, another
// SetPalette or a reload. Null changes nothing.
void cSPRITE::SetPalette(uint16_t* palette) {
    if (palette) m_pPalette = palette;
}
void cSPRITE::RestorePalette() { m_pPalette = m_pOwnPalette; }
// Reads the set's own palette, even while SetPalette has put another in its place.
uint16_t cSPRITE::getPaletteEntry(int n) const {
    return (m_pOwnPalette && n >= 0 && n < 256) ? m_pOwnPalette[n] : 0;
}

// paletteOut must have room for 256 entries. They are stored as little-endian 16-bit values and
// converted to the current pixel format; if the read fails, the output is left untouched.
int cSPRITE::ReadPlt(uint16_t* paletteOut, cFILE* file) {
    uint8_t raw[512];
    if (!paletteOut || !file || !file->Read(raw, sizeof raw, 1)) return 0;
    for (int i = 0; i < 256; ++i) paletteOut[i] = readU16LE(raw + 2 * i);
    CONVERTPALETTE(paletteOut, 256);
    return 1;
}

int cSPRITE::LoadPlt(uint16_t* paletteOut, const char* path, cNUX* archive) {
    cFILE* f = openPicture(path, archive);
    if (!f) {
        showErrorMessage("Error", "Error in cSPRITE::Load - '%s' file not found", path ? path : "");
        return 0;
    }
    // The palette directly follows the header. The header is skipped, not checked, so the
    // signature is not verified on this path.
    const int ok = f->Skip(PICTURE_HEADER_SIZE) && ReadPlt(paletteOut, f);
    closePicture(f);
    return ok;
}

// readBody fills just one of the two data pointers, so one of the branches applies. The boxes are
// zeroed first, which leaves 0 for a set without data.
void cSPRITE::CalcBounds() {
    m_iBoxWidth = m_iBoxHeight = m_iShadowBoxWidth = m_iShadowBoxHeight = 0;
    if (m_pData8) boundsOfFrames(m_pOffset, m_pData8, m_dataBytes, m_iCount, 1, true, &m_iBoxWidth, &m_iBoxHeight);
    if (m_pData16)
        boundsOfFrames(m_pOffset, reinterpret_cast<const uint8_t*>(m_pData16), m_dataBytes, m_iCount, 2, false,
                       &m_iBoxWidth, &m_iBoxHeight);
    CalcShadowBounds();
}

void cSPRITE::CalcShadowBounds() {
    m_iShadowBoxWidth = m_iShadowBoxHeight = 0;
    if (m_pShadowData)
        boundsOfFrames(m_pShadowOffset, m_pShadowData, m_shadowBytes, m_iCount, 1, true, &m_iShadowBoxWidth,
                       &m_iShadowBoxHeight);
}

// ---- cSPRITEQ ----

cSPRITEQ::~cSPRITEQ() { Close(); }

// m_pFile may belong to the caller of Load(cFILE*), so it is only forgotten; the file opened by
// path is the one closed here.
void cSPRITEQ::Close() {
    Release();
    closePicture(m_pOwnFile);
    m_pOwnFile = nullptr;
    m_pFile = nullptr;
}

int cSPRITEQ::Load(const char* path, int ownsPalette, cNUX* archive, cMCU* arena) {
    Close();
    cFILE* f = openPicture(path, archive);
    if (!f) {
        showErrorMessage("Error", "Error in cSPRITEQ::Load - '%s' file not found", path ? path : "");
        return 0;
    }
    uint8_t* h = s_spriteHeader;
    if (!f->Read(h, PICTURE_HEADER_SIZE, 1) || (!matchPictureSignature(h, kSpriteSignatureV1) &&
                                                !matchPictureSignature(h, kSpriteSignatureV2))) {
        closePicture(f);
        showErrorMessage("Error", "Error in cSPRITEQ::Load - '%s' file header not match", path);
        return 0;
    }
    const bool v2 = matchPictureSignature(h, kSpriteSignatureV2);
    setHeader(readU16LE(h + 56), (h[54] == 16 || h[54] == 1) ? 0 : 44, h[60] != 0, h[59] != 0, h[52] & 1);
    m_storedFileSize = readU32LE(h);
    // From here on the set owns the file, so failures go through Close. Before this point the file
    // has to be closed directly.
    m_pOwnFile = f;
    beginPictureLoad();
    if (!Load(f, ownsPalette, arena)) {
        if (pictureDamaged()) showErrorMessage("Error", "Error in cSPRITEQ::Load - '%s' file header not match", path);
        Close();
        return 0;
    }
    // Without stored boxes the sizes stay 0; measuring them as cSPRITE does would need the frames
    // in memory.
    m_iBoxWidth = v2 ? readU16LE(h + 44) : 0;
    m_iBoxHeight = v2 ? readU16LE(h + 46) : 0;
    m_iShadowBoxWidth = v2 ? readU16LE(h + 48) : 0;
    m_iShadowBoxHeight = v2 ? readU16LE(h + 50) : 0;
    return 1;
}

// The file must stay open for as long as frames are drawn, since each is read from it on demand.
// After a failure the count is 0, so readFrame refuses all numbers.
int cSPRITEQ::Load(cFILE* file, int ownsPalette, cMCU* arena) {
    const int ok = readIndex(file, ownsPalette, arena);
    if (!ok) Release();
    return ok;
}

// Follows the same section order as cSPRITE::readBody but steps over the data, noting where the
// frame and shadow blocks begin. The remembered frame sizes are dropped, as they belong to the
// previous contents.
int cSPRITEQ::readIndex(cFILE* file, int ownsPalette, cMCU* arena) {
    releaseBlocks();
    m_frameSizes.clear();
    m_shadowSizes.clear();
    m_pFile = file;
    m_bArena = arena ? 1 : 0;
    m_bOwnPalette = ownsPalette ? 1 : 0;
    const int n = m_iCount;
    if (n < 0 || !file) return 0;
    const bool wide = m_iKind == 0;
    const int unit = wide ? 2 : 1;
    if (!wide && !readPaletteSection(file, ownsPalette, arena, m_pOwnPalette, m_pPalette)) return 0;
    m_pOffset = readOffsetTable(file, n, unit, arena, &m_dataBytes);
    if (!m_pOffset) return 0;
    m_dataPos = file->Tell();
    if (!file->Skip(static_cast<long>(m_dataBytes))) return 0;

    if (m_bAlphaFlag) {
        // The alpha layer is never drawn from a kept-open set; its index is only walked over.
        const long tablePos = file->Tell();
        const long left = m_storedFileSize > static_cast<uint32_t>(tablePos)
                              ? static_cast<long>(m_storedFileSize - static_cast<uint32_t>(tablePos))
                              : 0;
        size_t alphaBytes = 0;
        // The table is read outright and the step undone if it proves not to be an alpha index,
        // where cSPRITE looks at the last entry first.
        int32_t* table = readOffsetTable(file, n, unit, nullptr, &alphaBytes);
        if (table && alphaBytes >= 1 && static_cast<long>(alphaBytes) <= left) {
            m_pAlphaOffset = table;
            m_alphaBytes = alphaBytes;
            if (!file->Skip(static_cast<long>(alphaBytes))) return 0;
        } else {
            std::free(table);
            // An absent alpha layer may have been noted as damage by readOffsetTable; that must
            // not count against the load, so it is cleared and the file goes back for the next
            // section.
            clearDamagedPicture();
            if (!file->Seek(tablePos, 0)) return 0;
        }
    }
    if (m_bShadow) {
        m_pShadowOffset = readOffsetTable(file, n, 1, arena, &m_shadowBytes);
        if (!m_pShadowOffset) return 0;
        m_shadowPos = file->Tell();
        if (!file->Skip(static_cast<long>(m_shadowBytes))) return 0;
    }
    // Passed over even if the header announces a layer, so layerFrame returns null for a kept-open
    // set.
    if (!skipLayerBlock(file, n)) return 0;

    // Frame 0 is read for the display measure; the caller goes on reading where the index ended.
    const long after = file->Tell();
    FrameRect r{};
    if (n > 0 && GetFrameRect(0, &r, 100)) {
        // Here the measure is the full height of frame 0, with both edges counted: top 10 and
        // bottom 59 give 50.
        m_iDisplayMeasure = r.bottom - r.top + 1;
    }
    return file->Seek(after, 0);
}

// Returns a pointer into s_frameTemp, valid until the next read by any set. It is null for an
// empty, damaged or unreadable frame.
const uint8_t* cSPRITEQ::readFrame(long blockPos, const int32_t* offsets, int frame, int unit, size_t blockBytes,
                                   FrameLayout layout, std::vector<uint32_t>& sizes) {
    if (!m_pFile || !offsets || frame < 0 || frame >= m_iCount) return nullptr;
    const size_t from = static_cast<size_t>(offsets[frame]) * unit;
    if (from >= blockBytes) return nullptr;  // nothing stored there (or outside the block)
    const size_t left = blockBytes - from;
    // A frame's size is found by reading its runs, with reads that grow until they hold it;
    // it is kept so that the next draw reads exactly the frame.
    if (sizes.size() != static_cast<size_t>(m_iCount)) sizes.assign(static_cast<size_t>(m_iCount), 0);
    // The first read is a guess of at most 4096 bytes; once the size is known, later reads ask for
    // just that.
    size_t want = sizes[frame] ? sizes[frame] : std::min<size_t>(left, 4096);
    for (;;) {
        if (!growFrameTemp(want)) return nullptr;
        if (!m_pFile->Seek(blockPos + static_cast<long>(from), 0) || !m_pFile->Read(s_frameTemp, want, 1))
            return nullptr;
        bool truncated = false;
        const size_t used = checkFrame(layout, s_frameTemp, want, &truncated);
        if (used == EMPTY_FRAME) return nullptr;
        if (used != 0) {
            sizes[frame] = static_cast<uint32_t>(used);
            return s_frameTemp;
        }
        // More bytes help only a frame that was cut off, and only while the block has more to
        // give. Otherwise the frame is damaged.
        if (!truncated || want >= left) return nullptr;
        // Doubles without passing the end of the block: with 10000 bytes left the reads are 4096,
        // 8192 and 10000. want grows each time until it reaches left, so the loop ends.
        want = left / 2 < want ? left : want * 2;
    }
}

const RleFrame16* cSPRITEQ::ReadFrame16(int frame) {
    if (m_iKind != 0) return nullptr;
    uint8_t* f = const_cast<uint8_t*>(
        readFrame(m_dataPos, m_pOffset, frame, 2, m_dataBytes, FrameLayout::Rle16, m_frameSizes));
    // Needed on each call, because the buffer has just been filled again with the stored pixels.
    if (f && s_pixelFormat != PIXFMT_RGB555) CONVERTSPRITE(f);
    return reinterpret_cast<const RleFrame16*>(f);
}

const RleFrame8* cSPRITEQ::ReadFrame8(int frame) {
    if (m_iKind != 44) return nullptr;
    return reinterpret_cast<const RleFrame8*>(
        readFrame(m_dataPos, m_pOffset, frame, 1, m_dataBytes, FrameLayout::Rle8, m_frameSizes));
}

// Looking at frame + 1 is valid for the last frame too, since the table has a closing entry.
const MaskFrame* cSPRITEQ::ReadShadowFrame(int frame) {
    // A shadow frame whose offset equals the next one is empty here.
    if (m_pShadowOffset && frame >= 0 && frame < m_iCount && m_pShadowOffset[frame] == m_pShadowOffset[frame + 1])
        return nullptr;
    return reinterpret_cast<const MaskFrame*>(
        readFrame(m_shadowPos, m_pShadowOffset, frame, 1, m_shadowBytes, FrameLayout::Mask, m_shadowSizes));
}

// The result is 1 even if nothing was drawn, so it does not tell whether the frame exists.
// PutShadow, by contrast, returns 0 for a missing frame.
int cSPRITEQ::Put(int x, int y, int frame, int scaleX, int scaleY, int effect, int alpha, int flip) {
    if (!m_pOffset) {
        showErrorMessage("Error in cSPRITEQ::Put - data's are not initialized", nullptr);
        return 1;
    }
    const uint8_t* f = m_iKind == 0 ? reinterpret_cast<const uint8_t*>(ReadFrame16(frame))
                                    : reinterpret_cast<const uint8_t*>(ReadFrame8(frame));
    if (f) blitFrame(x, y, f, scaleX, scaleY, effect, effect < FX_OPAQUE ? effect : alpha, flip);
    return 1;
}

int cSPRITEQ::PutShadow(int x, int y, int frame, int scaleX, int scaleY, int level) {
    const MaskFrame* f = ReadShadowFrame(frame);
    if (!f) return 0;
    blitShadowLevelScaled(x, y, f, scaleX, scaleY, level, m_iShadowBoxWidth, m_iShadowBoxHeight);
    return 1;
}

int cSPRITEQ::GetFrameRect(int frame, FrameRect* out, int scale) {
    // Tested first, so a null out costs no file read and leaves the shared buffer as it was.
    if (!out) return 0;
    const uint8_t* f = m_iKind == 0 ? reinterpret_cast<const uint8_t*>(ReadFrame16(frame))
                                    : reinterpret_cast<const uint8_t*>(ReadFrame8(frame));
    if (!f) {
        *out = {-100000, -100000, -90000, -90000};
        return 0;
    }
    *out = frameRectAt(f, scale, m_iKind == 0);
    return 1;
}

// Reads the whole frame from the file to get at its header, which overwrites the shared buffer: a
// frame pointer obtained earlier must not be used after this. The same goes for getFrameHeight and
// GetFrameRect.
int cSPRITEQ::getFrameWidth(int frame) {
    const uint8_t* f = m_iKind == 0 ? reinterpret_cast<const uint8_t*>(ReadFrame16(frame))
                                    : reinterpret_cast<const uint8_t*>(ReadFrame8(frame));
    return f ? readU16LE(f) : 0;
}
int cSPRITEQ::getFrameHeight(int frame) {
    const uint8_t* f = m_iKind == 0 ? reinterpret_cast<const uint8_t*>(ReadFrame16(frame))
                                    : reinterpret_cast<const uint8_t*>(ReadFrame8(frame));
    return f ? readU16LE(f + 2) : 0;
}
