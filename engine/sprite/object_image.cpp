/*
 * Loads an 8-bit object file on top of cSPRITE, draws its first frame, looping overlay and shadow,
 * and can fetch just the information block from such a file. Load checks the header, clears the
 * old contents, then has readBody take the sprite data, layer records and trailing fields; the
 * draw methods do nothing until Load sets m_loaded. overlayFrame turns s_animationTick and m_speed
 * into the frame that Put draws over frame 0. readObjectInfoBlock walks the same layout on its
 * own, stepping over what it does not need.
 */
#include "engine/sprite/object_image.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/core/byte_order.h"
#include "engine/core/error_box.h"
#include "engine/core/file.h"
#include "engine/core/mcu.h"
#include "engine/render/shadow.h"
#include "engine/render/sprite_blit.h"
#include "engine/sprite/animation.h"
#include "engine/sprite/file_signatures.h"
#include "engine/sprite/picture_load.h"

using namespace sprite_io;

int s_animationTick = 0;

namespace {

// Accepts four signatures and reports through v2 whether one of the two V2 kinds matched; Load
// takes the box sizes from the header only for those.
bool isObjectSignature(const uint8_t* h, bool* v2) {
    *v2 = matchPictureSignature(h, kObjectSignatureV2) || matchPictureSignature(h, kBuildingSignatureV2);
    return *v2 || matchPictureSignature(h, kObjectSignatureV1) || matchPictureSignature(h, kBuildingSignatureV1);
}

// The remaining length is checked first, so a short file gives false and leaves *v unchanged.
bool readU32(cFILE* f, uint32_t* v) {
    uint8_t b[4];
    if (remaining(f) < 4 || !f->Read(b, 4, 1)) return false;
    *v = readU32LE(b);
    return true;
}

// Walks over the three sized blocks and the 16 unread bytes, then reads the mode.
bool skipBlocksReadMode(cFILE* f, uint32_t* mode) {
    for (int i = 0; i < 3; ++i) {
        uint32_t size;
        // The size is compared with the bytes left before it is cast to long, so an oversized
        // length is refused rather than skipped.
        if (!readU32(f, &size) || size > static_cast<uint32_t>(remaining(f)) || !f->Skip(static_cast<long>(size)))
            return false;
    }
    if (remaining(f) < 16 || !f->Skip(16)) return false;
    return readU32(f, mode);
}

}  // namespace

cOBJ_ANM::~cOBJ_ANM() { Release(); }

// m_layerCount must still be the length of the array here. Blocks taken from an arena are left to
// the arena; only the others are freed one by one.
void cOBJ_ANM::releaseLayers() {
    if (m_pLayers) {
        for (int i = 0; i < m_layerCount; ++i) {
            if (!m_pLayers[i].arena) {
                freeEngineBlock(m_pLayers[i].values);
                freeEngineBlock(m_pLayers[i].shorts);
            }
        }
        delete[] m_pLayers;
        m_pLayers = nullptr;
    }
}

// m_layerCount keeps its value, but with m_loaded at 0 Put, PutFrame and PutShadow return at once.
void cOBJ_ANM::Release() {
    freeEngineBlock(m_pAux);
    freeEngineBlock(m_pInfo);
    m_infoSize = 0;
    releaseLayers();
    cSPRITE::Release();
    m_loaded = 0;
}

int cOBJ_ANM::Load(const char* path, int ownsPalette, cNUX* archive, cMCU* arena) {
    cFILE* f = openPicture(path, archive);
    if (!f) {
        showErrorMessage("Error in cOBJ_ANM::Load", "'%s' file not found", path ? path : "");
        return 0;
    }
    uint8_t* h = s_animationHeader;
    bool v2 = false;
    if (!f->Read(h, PICTURE_HEADER_SIZE, 1) || !isObjectSignature(h, &v2)) {
        closePicture(f);
        showErrorMessage("Error in cOBJ_ANM::Load - header not match!!", nullptr);
        return 0;
    }
    // Release has to come before m_layerCount is overwritten, because releaseLayers loops over the
    // old count. A missing file or a wrong signature returns earlier and leaves the previous
    // object intact.
    Release();
    m_layerCount = h[54];
    // The stored effect is one too high so that 0 can mean unset: 1 gives effect 0, 8 gives 7, and
    // 0 gives FX_OPAQUE.
    m_effect = h[55] ? h[55] - 1 : FX_OPAQUE;
    setHeader(readU16LE(h + 56), BLIT_KIND_8BIT, h[61] != 0, false, h[52] & 1);
    m_storedFileSize = readU32LE(h);
    if (h[63] != 8) {
        closePicture(f);
        showErrorMessage("Error in cOBJ_ANM::Load - object bpp not 8", nullptr);
        return 0;
    }
    uint8_t boxes[8];
    // h points at a buffer that outlives this call and is not owned by it, so the box bytes are
    // copied before readBody runs further loading code.
    std::memcpy(boxes, h + 44, sizeof boxes);
    beginPictureLoad();
    const int ok = readBody(f, ownsPalette, arena);
    closePicture(f);
    // A partly read object is released whole. The message appears only when the data was marked
    // damaged, so running out of memory fails without one.
    if (!ok) {
        Release();
        if (pictureDamaged()) showErrorMessage("Error in cOBJ_ANM::Load - header not match!!", nullptr);
        return 0;
    }
    m_loaded = 1;
    m_scale = 100;
    if (v2) {
        m_iBoxWidth = readU16LE(boxes);
        m_iBoxHeight = readU16LE(boxes + 2);
        m_iShadowBoxWidth = readU16LE(boxes + 4);
        m_iShadowBoxHeight = readU16LE(boxes + 6);
    } else {
        CalcBounds();
    }
    return 1;
}

// Reads in file order: sprite data, object value, layer records, sized blocks. The layer count is
// held in a local and stored again after cSPRITE::Load. Returning 0 leaves partial data for Load
// to release.
int cOBJ_ANM::readBody(cFILE* f, int ownsPalette, cMCU* arena) {
    const uint16_t layers = m_layerCount;
    freeEngineBlock(m_pAux);
    freeEngineBlock(m_pInfo);
    releaseLayers();
    if (!cSPRITE::Load(f, ownsPalette, arena)) return 0;
    m_layerCount = layers;
    m_pLayers = new (std::nothrow) ObjectLayer[layers ? layers : 1];
    if (!m_pLayers) return 0;
    if (!readU32(f, &m_objectValue)) return noteDamagedPicture(), 0;
    for (int i = 0; i < layers; ++i) {
        ObjectLayer& l = m_pLayers[i];
        uint8_t b[2];
        if (remaining(f) < 2 || !f->Read(b, 2, 1)) return noteDamagedPicture(), 0;
        const uint16_t n = readU16LE(b);
        // An empty layer has no level byte or arrays in the file, so it keeps the defaults: null
        // pointers and level 7.
        if (n == 0) continue;
        // A layer takes one level byte, n 32-bit values and n 16-bit values. For n = 3 that is 19
        // bytes, with the values starting at raw + 1 and the shorts at raw + 13.
        if (static_cast<size_t>(remaining(f)) < 1 + 6 * static_cast<size_t>(n)) return noteDamagedPicture(), 0;
        // Set before the allocations, so that releaseLayers treats the blocks correctly even if
        // the second one fails.
        l.arena = arena ? 1 : 0;
        l.values = static_cast<uint32_t*>(allocBlock(4 * static_cast<size_t>(n), arena));
        l.shorts = static_cast<uint16_t*>(allocBlock(2 * static_cast<size_t>(n), arena));
        if (!l.values || !l.shorts) return 0;
        uint8_t* raw = static_cast<uint8_t*>(std::malloc(1 + 6 * static_cast<size_t>(n)));
        if (!raw) return 0;
        if (!f->Read(raw, 1 + 6 * static_cast<size_t>(n), 1)) {
            std::free(raw);
            return noteDamagedPicture(), 0;
        }
        l.level = raw[0];
        for (int k = 0; k < n; ++k) l.values[k] = readU32LE(raw + 1 + 4 * k);
        for (int k = 0; k < n; ++k) l.shorts[k] = readU16LE(raw + 1 + 4 * n + 2 * k);
        std::free(raw);
    }
    const long blocks = f->Tell();
    uint32_t mode = 0;
    if (!skipBlocksReadMode(f, &mode)) return noteDamagedPicture(), 0;
    m_mode = mode;
    uint32_t speed = 0;
    // The speed is the last four bytes of the file, wherever the mode field ended.
    if (!f->Seek(-4, 2) || !readU32(f, &speed)) return noteDamagedPicture(), 0;
    if (mode == 2) {
        uint32_t x = 0;
        // In mode 2 the first sized block is read again and kept without its leading 8 bytes: a
        // size of 20 leaves 12 in m_pInfo. This copy comes from malloc even when an arena is
        // given.
        if (!f->Seek(blocks, 0) || !readU32(f, &x) || x < 8 || x > static_cast<uint32_t>(remaining(f)))
            return noteDamagedPicture(), 0;
        m_infoSize = x - 8;
        m_pInfo = static_cast<uint8_t*>(std::malloc(m_infoSize ? m_infoSize : 1));
        if (!m_pInfo || !f->Skip(8) || (m_infoSize && !f->Read(m_pInfo, m_infoSize, 1))) return 0;
    }
    m_speed = (speed >= 3 && speed <= 31) ? static_cast<int32_t>(speed) : 8;
    return 1;
}

// At speed 8 a frame lasts 8 ticks. With 5 frames, tick 40 gives step 5, 5 % 4 = 1, so frame 2. A
// negative tick gives a negative remainder, which is wrapped back into range: tick -8 shows frame
// 4.
int cOBJ_ANM::overlayFrame(int tick) const {
    if (m_iCount < 2) return 1;
    const long long step = static_cast<long long>(m_speed) * tick / 64;
    long long f = step % (m_iCount - 1);
    if (f < 0) f += m_iCount - 1;
    return 1 + static_cast<int>(f);
}

void cOBJ_ANM::Put(int x, int y) {
    if (!m_loaded) return;
    drawFrame(x, y, 0, m_scale, m_scale, m_effect, 0, 0);
    // Only modes 1 and 3 have an overlay; it is drawn after frame 0, at the level of the first
    // layer record.
    if (m_iCount >= 2 && (m_mode == 1 || m_mode == 3)) {
        const int level = (m_layerCount > 0 && m_pLayers) ? m_pLayers[0].level : static_cast<int>(FX_OPAQUE);
        drawFrame(x, y, overlayFrame(s_animationTick), m_scale, m_scale, level, level, 0);
    }
}

void cOBJ_ANM::PutFrame(int frame, int x, int y) {
    if (!m_loaded) return;
    drawFrame(x, y, frame, m_scale, m_scale, m_effect, 0, 0);
}

void cOBJ_ANM::PutShadow(int x, int y) {
    if (!m_loaded || !m_bShadow) return;
    if (const uint8_t* f = shadowFrame(0))
        blitShadowScaled(x, y, reinterpret_cast<const MaskFrame*>(f), m_scale, m_scale, m_iShadowBoxWidth,
                         m_iShadowBoxHeight);
}

int readObjectInfoBlock(const char* path, uint8_t* buffer, size_t capacity) {
    cFILE f;
    if (!path || !f.Open(path, "rb")) {
        showErrorMessage("Error in cOBJ_ANM::Load", "'%s' file not found", path ? path : "");
        return 0;
    }
    uint8_t h[PICTURE_HEADER_SIZE];
    bool v2;
    if (!f.Read(h, sizeof h, 1) || !isObjectSignature(h, &v2)) return 0;
    const int n = readU16LE(h + 56);
    const int layers = h[54];
    // Palette, frames, shadow and layer blocks: each an offset table and its bytes.
    if (remaining(&f) < 512 || !f.Skip(512)) return 0;
    // The last of n + 1 table entries is the length of the data that follows: for n = 3, skip 12
    // bytes, read 4, then skip that many.
    auto skipBlock = [&f, n]() {
        uint8_t last[4];
        if (remaining(&f) < 4L * (n + 1) || !f.Skip(4L * n) || !f.Read(last, 4, 1)) return false;
        const uint32_t bytes = readU32LE(last);
        return bytes <= static_cast<uint32_t>(remaining(&f)) && f.Skip(static_cast<long>(bytes));
    };
    if (!skipBlock()) return 0;
    if (h[61] && !skipBlock()) return 0;
    if (!skipBlock()) return 0;
    uint32_t value;
    if (!readU32(&f, &value)) return 0;
    for (int i = 0; i < layers; ++i) {
        uint8_t b[2];
        if (remaining(&f) < 2 || !f.Read(b, 2, 1)) return 0;
        const uint16_t count = readU16LE(b);
        if (count && (remaining(&f) < 1 + 6L * count || !f.Skip(1 + 6L * count))) return 0;
    }
    uint32_t x;
    if (!readU32(&f, &x) || x < 8 || x > static_cast<uint32_t>(remaining(&f))) return 0;
    const size_t info = x - 8;
    // The mode comes later in the file, so buffer is filled before it is known and may have
    // changed even when 0 is returned.
    if (info > capacity || !f.Skip(8) || (info && !f.Read(buffer, info, 1))) return 0;
    for (int i = 0; i < 2; ++i) {
        uint32_t size;
        if (!readU32(&f, &size) || size > static_cast<uint32_t>(remaining(&f)) || !f.Skip(static_cast<long>(size)))
            return 0;
    }
    uint32_t mode;
    if (remaining(&f) < 16 || !f.Skip(16) || !readU32(&f, &mode)) return 0;
    // An empty block in mode 2 also returns 0, the same as a failure or another mode.
    return mode == 2 ? static_cast<int>(info) : 0;
}
