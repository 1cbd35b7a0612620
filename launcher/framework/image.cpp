/*
 * Loads picture files into heap blocks owned by the image object and turns 8-bit pictures into
 * 16-bit ones. loadImageFile picks a loader by extension and hands back the new object only if its
 * Load succeeds. The pixel blocks handled here begin with a 4-byte header, skipped before the
 * first pixel.
 */
#include "launcher/framework/image.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "engine/core/folders.h"
#include "engine/core/mcu.h"
#include "engine/sprite/pixel_convert.h"

namespace fw {

int cIMAGE::expand() {
    if (!m_pImage8 || !m_pPalette) return 0;
    const size_t n = static_cast<size_t>(m_iWidth) * m_iHeight;
    // The header is width and height, 2 bytes each, then 2 bytes a pixel: a 3 x 2 picture takes 4
    // + 12 = 16 bytes.
    auto* image = static_cast<uint16_t*>(std::malloc(4 + 2 * n));
    if (!image) return 0;
    image[0] = static_cast<uint16_t>(m_iWidth);
    image[1] = static_cast<uint16_t>(m_iHeight);
    const uint8_t* src = m_pImage8 + 4;
    for (size_t i = 0; i < n; ++i) image[2 + i] = m_pPalette[src[i]];
    // The old blocks go only once the new one is complete, so a failed malloc leaves the image as
    // it was.
    freeEngineBlock(m_pImage16);
    m_pImage16 = image;
    freeEngineBlock(m_pImage8);
    m_iDepth = 16;
    return 1;
}

int cTGA::Load(const char* path, int expand) {
    ::cTGA reader;
    if (reader.Load(path, expand) != 1) return 0;
    // Released only after the reader has succeeded, so a failed load keeps the previous picture.
    releaseImages();
    m_pImage16 = reader.m_pImage16;
    m_pPalette = reader.m_pPalette;
    m_pImage8 = reader.m_pImage8;
    // The blocks belong to this object now, so the local reader must let go of them before it is
    // destroyed.
    reader.m_pImage16 = nullptr;
    reader.m_pPalette = nullptr;
    reader.m_pImage8 = nullptr;
    m_iWidth = reader.m_iWidth;
    m_iHeight = reader.m_iHeight;
    m_iDepth = m_pImage16 ? 16 : 8;
    return 1;
}

uint16_t* packPalette(const uint8_t* rgb) {
    auto* palette = static_cast<uint16_t*>(std::malloc(256 * 2));
    if (palette) rgbPaletteTo16(rgb, palette);
    return palette;
}

uint16_t* packPlanarRGB(const uint8_t* rgb, int width, int height) { return planarRowsToImage(width, height, rgb); }

cIMAGE* loadImageFile(const char* path, int expand) {
    const char* ext = getExtension(path);
    if (!ext) return nullptr;
    cIMAGE* image = nullptr;
    if (strcasecmp(ext, "tga") == 0) image = new cTGA;
    else if (strcasecmp(ext, "bmp") == 0) image = new cBMP;
    else if (strcasecmp(ext, "pcx") == 0) image = new cPCX;
    else return nullptr;
    if (image->Load(path, expand) == 0) {
        delete image;
        return nullptr;
    }
    return image;
}

}  // namespace fw
