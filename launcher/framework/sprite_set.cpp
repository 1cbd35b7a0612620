/*
 * Loads sprite files without message boxes and draws their frames. Both sets draw through
 * putFrame, which turns kind, flip and effect into an index of the blitter table, so
 * buildSpriteBlitters must have run before either Put. cSPRITE draws from frames it holds and
 * sends shadow and layer masks to cDRAW instead of the table. cSPRITEQ holds only an index and a
 * path, and fetches each frame through ReadFrame just before drawing it.
 */
#include "launcher/framework/sprite_set.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "engine/core/file.h"
#include "engine/render/rle_frame.h"
#include "engine/render/sprite_blit.h"
#include "engine/sprite/file_signatures.h"
#include "engine/sprite/picture_load.h"
#include "launcher/framework/draw.h"
#include "launcher/framework/sprite_blitters.h"

namespace fw {

namespace {

// The client's loader reports a missing file and a foreign header with a box; these
// programs fail quietly, so both are looked at first. (A loose file only: an archive's
// entries are checked by the loader itself.) A damaged body is kept quiet by
// QuietPictureLoads around the loader.
bool quietlyReadable(const char* path, cNUX* archive) {
    if (archive) return path != nullptr;
    cFILE file;
    uint8_t header[PICTURE_HEADER_SIZE];
    return path && file.Open(path, "rb") && file.Read(header, sizeof header, 1) &&
           (matchPictureSignature(header, kSpriteSignatureV1) || matchPictureSignature(header, kSpriteSignatureV2));
}

// One frame through the table's scaled blocks: effects 0..6 pass the effect itself as the
// look-up mode, the others the alpha.
int putFrame(const uint8_t* data, int kind, const uint16_t* palette, int x, int y, int scaleX, int scaleY, int effect,
             int alpha, int flip) {
    // The effect is added to the table index below, so one out of range would land in another
    // placement's block or outside the table.
    if (effect < 0 || effect >= SPRITE_EFFECT_COUNT || data == nullptr) return 0;
    const bool eight = kind == kBlitKind8;
    // An 8-bit frame, flipped, with effect 7 gives 44 + 22 + 11 + 7 = 84.
    const int index = (eight ? kBlitKind8 : 0) + kBlitScaled + (flip ? kBlitMirrored : 0) + effect;
    const int level = effect < FX_OPAQUE ? effect : alpha;
    return s_spriteBlitters[index](x, y, data, eight ? palette : nullptr, scaleX, scaleY, level);
}

}  // namespace

int cSPRITE::Load(const char* path, int /*whole*/, cNUX* archive) {
    if (!quietlyReadable(path, archive)) return 0;
    const QuietPictureLoads quiet;
    return ::cSPRITE::Load(path, 1, archive);
}

// Input refused before LoadWhole leaves the set's present contents alone; a failure from there on
// empties it.
int cSPRITE::LoadFromMemory(int frameCount, const void* data, size_t size) {
    // The upper bound is there because OpenMemory takes the size as a long.
    if (!data || size < static_cast<size_t>(PICTURE_HEADER_SIZE) || size > static_cast<size_t>(LONG_MAX) ||
        (!matchPictureSignature(data, kSpriteSignatureV1) && !matchPictureSignature(data, kSpriteSignatureV2)))
        return 0;
    void* copy = std::malloc(size);
    if (!copy) return 0;
    std::memcpy(copy, data, size);
    cFILE file;
    // Only a failed open frees the copy here; after a successful one the file works on it, so it
    // must not be freed in this function.
    if (!file.OpenMemory(copy, static_cast<long>(size))) {
        std::free(copy);
        return 0;
    }
    const QuietPictureLoads quiet;
    // A file that loads but holds another number of frames counts as a failure too, and is dropped
    // the same way.
    if (LoadWhole(&file, 1) && m_iCount == frameCount) return 1;
    Release();
    Clear();
    return 0;
}

int cSPRITE::Put(int x, int y, int frame, int scaleX, int scaleY, int effect, int alpha, int flip) {
    return putFrame(frameData(frame), m_iKind, m_pPalette, x, y, scaleX, scaleY, effect, alpha, flip);
}

int cSPRITE::PutShadow(int x, int y, int frame, int scaleX, int scaleY, int flip) {
    const auto* mask = reinterpret_cast<const MaskFrame*>(shadowFrame(frame));
    if (mask == nullptr) return 0;
    // A flipped shadow takes the scaled routine even at 100 % by 100 %; only the unflipped one has
    // a shortcut.
    if (flip) return cDRAW::PutShadowMirrorScaled(x, y, mask, scaleX, scaleY);
    if (scaleX == 100 && scaleY == 100) {
        cDRAW::PutShadow(x, y, mask);
        return 1;
    }
    return cDRAW::PutShadowScaled(x, y, mask, scaleX, scaleY);
}

int cSPRITE::PutLayer(int x, int y, int frame, int scaleX, int scaleY, int flip) {
    const auto* mask = reinterpret_cast<const MaskFrame*>(layerFrame(frame));
    if (mask == nullptr) return 0;
    const uint32_t green = s_drawNamedColors[kLayerColorIndex];
    if (scaleX == 100 && scaleY == 100)
        return flip ? cDRAW::PutLayerMirror(x, y, green, mask) : cDRAW::PutLayer(x, y, green, mask);
    return flip ? cDRAW::PutLayerMirrorScaled(x, y, green, mask, scaleX, scaleY)
                : cDRAW::PutLayerScaled(x, y, green, mask, scaleX, scaleY);
}

// Either output pointer may be null. A frame without data reports 0 by 0 and returns 0.
int cSPRITE::GetFrameSize(int frame, uint16_t* width, uint16_t* height) const {
    const uint8_t* data = frameData(frame);
    const RleFrameHeader h = data ? readRleFrameHeader(data) : RleFrameHeader{0, 0, 0, 0};
    if (width) *width = static_cast<uint16_t>(h.width);
    if (height) *height = static_cast<uint16_t>(h.height);
    return data != nullptr;
}

// ---- cSPRITEQ ----

int cSPRITEQ::Load(const char* path, int ownsPalette, cNUX* archive) {
    // The old set is dropped first and the path is stored only at the very end, so after a failed
    // load m_path is empty and ReadFrame refuses every frame.
    Close();
    m_path.clear();
    m_archive = nullptr;
    if (!quietlyReadable(path, archive)) return 0;
    const QuietPictureLoads quiet;
    if (!::cSPRITEQ::Load(path, ownsPalette, archive)) return 0;
    // The index stays; the file is opened again by its path for every frame.
    sprite_io::closePicture(m_pOwnFile);
    // The file is closed now, so both references to it are cleared before anything can read or
    // close it again.
    m_pOwnFile = nullptr;
    setFile(nullptr);
    m_path = path;
    // Kept as a bare pointer and used again by each ReadFrame, so the archive must outlive the
    // drawing.
    m_archive = archive;
    return 1;
}

const uint8_t* cSPRITEQ::ReadFrame(int frame) {
    if (!m_pOffset || frame < 0 || frame >= m_iCount || m_path.empty()) return nullptr;
    cFILE* file = sprite_io::openPicture(m_path.c_str(), m_archive);
    if (!file) return nullptr;
    // The file is lent to the base class for this one read and taken back before it is closed,
    // whether or not the read succeeded.
    setFile(file);
    const uint8_t* data = m_iKind == kBlitKind8 ? reinterpret_cast<const uint8_t*>(ReadFrame8(frame))
                                                : reinterpret_cast<const uint8_t*>(ReadFrame16(frame));
    setFile(nullptr);
    sprite_io::closePicture(file);
    if (!data) return nullptr;
    // The frame is checked against the buffer's size before anyone draws it. A result of 0 refuses
    // it, as does anything above the limit: 204800 bytes pass, 204801 do not.
    const size_t bytes = checkFrame(m_iKind == kBlitKind8 ? FrameLayout::Rle8 : FrameLayout::Rle16, data, s_frameTempSize);
    return bytes != 0 && bytes <= kFrameByFrameLimit ? data : nullptr;
}

int cSPRITEQ::Put(int x, int y, int frame, int scaleX, int scaleY, int effect, int alpha, int flip) {
    // The frame is read before putFrame looks at the effect, so each call costs a file access even
    // when the effect is then refused.
    return putFrame(ReadFrame(frame), m_iKind, m_pPalette, x, y, scaleX, scaleY, effect, alpha, flip);
}

}  // namespace fw
