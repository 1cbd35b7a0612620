/*
 * Loads a set of images and draws them by number, in one of two modes that share open. Loading
 * reads all records into memory, checks them and converts them once; keeping leaves the file open,
 * and readImage then fetches, checks and converts one record per draw. Records are found through
 * an offset table counted in pixels, and start with a 16-bit width and height. The drawing methods
 * choose the mode by whether m_pFile is set. 8-bit images also need a palette, either the set's
 * own or one lent by the caller.
 */
#include "engine/sprite/image_set.h"

#include <cstdlib>

#include "engine/core/byte_order.h"
#include "engine/core/error_box.h"
#include "engine/core/file.h"
#include "engine/core/mcu.h"
#include "engine/render/image_blit.h"
#include "engine/render/render_target.h"
#include "engine/render/shadow.h"
#include "engine/sprite/picture_load.h"
#include "engine/sprite/pixel_convert.h"
#include "engine/sprite/sprite.h"

using namespace sprite_io;

namespace {

// Every image record fits between its offset and the next one (image sets store them in order).
bool checkImages(const int32_t* offsets, int count, int unit, const uint8_t* data, size_t bytes) {
    const size_t pixel = unit;
    for (int i = 0; i < count; ++i) {
        const size_t from = static_cast<size_t>(offsets[i]) * unit, to = static_cast<size_t>(offsets[i + 1]) * unit;
        // The order test comes before the subtraction, which would otherwise wrap. The 4 bytes are
        // the width and height in front of the pixels.
        if (to > bytes || from > to || to - from < 4) return false;
        const size_t w = readU16LE(data + from), h = readU16LE(data + from + 2);
        if (w * h * pixel > to - from - 4) return false;
    }
    return true;
}

}  // namespace

cSMI::~cSMI() { Release(); }

// Blocks from an arena are only forgotten here, not freed one by one, so m_pArena has to stay set
// until the test is done. A palette lent through SetPalette is dropped without being freed.
void cSMI::Release() {
    if (!m_pArena) {
        freeEngineBlock(m_pOffset);
        freeEngineBlock(m_pImage16);
        freeEngineBlock(m_pImage8);
        freeEngineBlock(m_pOwnPalette);
    }
    m_pOffset = nullptr;
    m_pImage16 = nullptr;
    m_pImage8 = nullptr;
    m_pOwnPalette = m_pPalette = nullptr;
    closePicture(m_pFile);
    m_pFile = nullptr;
    m_iCount = 0;
    m_dataBytes = 0;
    m_dataPos = 0;
    m_pArena = nullptr;
}

int cSMI::load(const char* path, cNUX* archive, cMCU* arena) { return open(path, archive, arena, "cSMI::load", false); }
int cSMI::iLoad(const char* path, cNUX* archive, cMCU* arena) {
    return open(path, archive, arena, "cSMI::iLoad", true);
}

int cSMI::open(const char* path, cNUX* archive, cMCU* arena, const char* who, bool keep) {
    cFILE* f = openPicture(path, archive);
    if (!f) {
        showErrorMessage(who, "'%s' file not found", path ? path : "");
        return 0;
    }
    // A file that cannot be opened has already returned, so the set loaded before survives that
    // case. The arena is stored after Release, which clears it, and before the first allocation,
    // so that a failed load does not free arena blocks.
    Release();
    m_pArena = arena;
    beginPictureLoad();
    auto damaged = [&]() {
        closePicture(f);
        Release();
        if (pictureDamaged()) showErrorMessage(who, "'%s' header not match", path);
        return 0;
    };
    uint8_t head[8];
    if (remaining(f) < SMI_HEADER_SKIP + 8 || !f->Skip(SMI_HEADER_SKIP) || !f->Read(head, 8, 1))
        return noteDamagedPicture(), damaged();
    const int32_t bpp = static_cast<int32_t>(readU32LE(head));
    // A kept set remembers its depth as stored, while a loaded set treats depths other than 8 and
    // 16 as 16.
    m_iBpp = keep ? bpp : ((bpp == 8 || bpp == 16) ? bpp : 16);
    const uint32_t count = readU32LE(head + 4);
    // The table has one entry more than there are images, since each record ends where the next
    // begins. The cap is tested first, so count + 1 cannot overflow.
    if (count > 0x00FFFFFFu || static_cast<uint64_t>(count + 1) * 4 > static_cast<uint64_t>(remaining(f)))
        return noteDamagedPicture(), damaged();
    const int unit = m_iBpp == 8 ? 1 : 2;
    m_pOffset = readOffsetTable(f, static_cast<int>(count), unit, arena, &m_dataBytes);
    if (!m_pOffset) return damaged();
    m_iCount = static_cast<int32_t>(count);
    // From here the set owns the open file and Release closes it. m_pFile is set only now, so a
    // failure above closes the file just once, in damaged.
    if (keep) {
        m_dataPos = f->Tell();
        m_pFile = f;
        return 1;
    }
    uint8_t* data = static_cast<uint8_t*>(allocBlock(m_dataBytes, arena));
    if (!data) return damaged();
    if (unit == 2)
        m_pImage16 = reinterpret_cast<uint16_t*>(data);
    else
        m_pImage8 = data;
    if (m_dataBytes && !f->Read(data, m_dataBytes, 1)) return noteDamagedPicture(), damaged();
    // This must precede the conversion, because CONVERTIMAGE gets just a pointer and no length to
    // stop at.
    if (!checkImages(m_pOffset, m_iCount, unit, data, m_dataBytes)) return noteDamagedPicture(), damaged();
    if (unit == 2) {
        for (int i = 0; i < m_iCount; ++i) CONVERTIMAGE(reinterpret_cast<uint16_t*>(data + m_pOffset[i] * 2));
    } else {
        m_pOwnPalette = static_cast<uint16_t*>(allocBlock(512, arena));
        uint8_t raw[512];
        if (!m_pOwnPalette) return damaged();
        if (remaining(f) < 512 || !f->Read(raw, 512, 1)) return noteDamagedPicture(), damaged();
        // The palette lies right behind the image data as 256 RGB565 values; they are changed to
        // 555 when the screen format is not 565.
        for (int i = 0; i < 256; ++i) {
            const uint16_t v = readU16LE(raw + 2 * i);
            m_pOwnPalette[i] = s_pixelFormat == PIXFMT_RGB565 ? v : rgb565To555(v);
        }
        m_pPalette = m_pOwnPalette;
    }
    closePicture(f);
    return 1;
}

// Gives the start of the record, its width and height included. A 16-bit set with offset 10 begins
// at byte 20. A kept set has no image memory and gets null.
const uint8_t* cSMI::imageAt(int n) const {
    if (!m_pOffset || n < 0 || n >= m_iCount) return nullptr;
    if (m_pImage16) return reinterpret_cast<const uint8_t*>(m_pImage16) + static_cast<size_t>(m_pOffset[n]) * 2;
    if (m_pImage8) return m_pImage8 + m_pOffset[n];
    return nullptr;
}

const uint16_t* cSMI::GetImage16(int n) const {
    return m_pImage16 ? reinterpret_cast<const uint16_t*>(imageAt(n)) : nullptr;
}
const uint8_t* cSMI::GetImage8(int n) const { return m_pImage8 ? imageAt(n) : nullptr; }

// The result lies in the shared buffer s_frameTemp, so it must be used before that buffer is
// filled again. With 16-bit offsets 10 and 20 the record is bytes 20 to 40: 4 for the size,
// leaving 16, enough for 4 x 2 pixels.
const uint8_t* cSMI::readImage(int n) {
    if (!m_pFile || !m_pOffset || n < 0 || n >= m_iCount) return nullptr;
    const int unit = m_iBpp == 8 ? 1 : 2;
    const size_t from = static_cast<size_t>(m_pOffset[n]) * unit, to = static_cast<size_t>(m_pOffset[n + 1]) * unit;
    if (to > m_dataBytes || from > to || to - from < 4 || !growFrameTemp(to - from)) return nullptr;
    if (!m_pFile->Seek(m_dataPos + static_cast<long>(from), 0) || !m_pFile->Read(s_frameTemp, to - from, 1))
        return nullptr;
    const size_t w = readU16LE(s_frameTemp), h = readU16LE(s_frameTemp + 2);
    if (w * h * unit > to - from - 4) return nullptr;
    // Each call reads the raw record afresh, so converting it here does not convert twice.
    if (unit == 2) CONVERTIMAGE(reinterpret_cast<uint16_t*>(s_frameTemp));
    return s_frameTemp;
}

void cSMI::Put(int n, int x, int y) {
    if (m_pFile) {
        // A kept-open 8-bit set draws through the palette its caller set; its records are not
        // 16-bit images.
        const uint8_t* im = readImage(n);
        if (!im) return;
        if (m_iBpp == 8) {
            if (m_pPalette) cDRAW::PutImage(x, y, im, m_pPalette);
        } else {
            cDRAW::PutImage(x, y, reinterpret_cast<const uint16_t*>(im));
        }
        return;
    }
    if (const uint16_t* im = GetImage16(n)) cDRAW::PutImage(x, y, im);
    else if (const uint8_t* im8 = GetImage8(n))
        if (m_pPalette) cDRAW::PutImage(x, y, im8, m_pPalette);
}

// A kept set with a depth other than 8 or 16 draws nothing here.
void cSMI::PutScaled(int n, int x, int y, int scale) {
    if (m_pFile) {
        if (m_iBpp != 8 && m_iBpp != 16) return;
        const uint8_t* im = readImage(n);
        if (!im) return;
        if (m_iBpp == 16)
            putImage16Scaled(x, y, reinterpret_cast<const uint16_t*>(im), scale);
        else if (m_pPalette)
            putImage8Scaled(x, y, im, m_pPalette, scale);
        return;
    }
    if (const uint16_t* im = GetImage16(n)) putImage16Scaled(x, y, im, scale);
    else if (const uint8_t* im8 = GetImage8(n))
        if (m_pPalette) putImage8Scaled(x, y, im8, m_pPalette, scale);
}

// Works on loaded 8-bit sets; a kept set has no m_pImage8 and draws nothing. shapeFrame must point
// to an RleFrame8, as the cast takes it on trust.
void cSMI::PutMasked(int x, int y, int n, const void* shapeFrame, int scale) {
    const uint8_t* im = GetImage8(n);
    if (!im || !m_pPalette || !shapeFrame) return;
    putImage8MaskedScaled(x, y, im, m_pPalette, static_cast<const RleFrame8*>(shapeFrame), scale);
}

// The pointer is borrowed, not copied, so the palette must outlive its use here. Null leaves the
// current palette in place.
void cSMI::SetPalette(uint16_t* palette) {
    if (palette) m_pPalette = palette;
}
// In a kept or 16-bit set there is no own palette, so this sets null, and a kept 8-bit set then
// draws nothing until SetPalette is called.
void cSMI::RestorePalette() { m_pPalette = m_pOwnPalette; }
