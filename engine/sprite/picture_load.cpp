/*
 * Holds the steps that picture loaders share: recording damage, matching signatures, walking layer
 * and palette sections, and working out frame rectangles and bounds. The damage mark and the quiet
 * counter are global to the file, so a loader calls beginPictureLoad first and asks pictureDamaged
 * after a failure. Section readers return 0 on failure and set the mark when the file's sizes do
 * not fit.
 */
#include "engine/sprite/picture_load.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "engine/core/byte_order.h"
#include "engine/core/file.h"
#include "engine/render/render_target.h"
#include "engine/sprite/file_signatures.h"

namespace {
bool s_pictureDamaged = false;
// A counter rather than a flag, so that nested QuietPictureLoads objects keep messages off until
// the last one is gone.
int s_quietLoads = 0;
}

void beginPictureLoad() { s_pictureDamaged = false; }
void noteDamagedPicture() { s_pictureDamaged = true; }
void clearDamagedPicture() { s_pictureDamaged = false; }
// Quiet loads hide the mark without clearing it.
bool pictureDamaged() { return s_pictureDamaged && s_quietLoads == 0; }
QuietPictureLoads::QuietPictureLoads() { ++s_quietLoads; }
QuietPictureLoads::~QuietPictureLoads() { --s_quietLoads; }

// The zero after the text must match too, so a signature that is only the beginning of a longer
// one is refused. Requiring len to be below the field size keeps field[len] inside the field.
int matchPictureSignature(const void* header, const char* signature) {
    const char* field = static_cast<const char*>(header) + PICTURE_SIGNATURE_OFFSET;
    const size_t len = std::strlen(signature);
    if (len >= static_cast<size_t>(PICTURE_SIGNATURE_FIELD)) return 0;
    return std::memcmp(field, signature, len) == 0 && field[len] == '\0' ? 1 : 0;
}

int skipLayerBlock(cFILE* file, int count) {
    if (count < 0) return 0;
    uint8_t last[4];
    // Widened to 64 bits before adding 1, so a huge count cannot wrap. For count 3 the table is 16
    // bytes: 12 are skipped and the last 4 give the data length.
    const uint64_t table = (static_cast<uint64_t>(count) + 1) * 4;
    if (static_cast<uint64_t>(sprite_io::remaining(file)) < table || !file->Skip(static_cast<long>(table - 4)) ||
        !file->Read(last, 4, 1)) {
        noteDamagedPicture();
        return 0;
    }
    const uint32_t bytes = readU32LE(last);
    if (bytes > static_cast<uint32_t>(sprite_io::remaining(file))) {
        noteDamagedPicture();
        return 0;
    }
    return file->Skip(static_cast<long>(bytes));
}

FrameRect frameRectAt(const uint8_t* f, int scalePercent, bool wide) {
    const long long w = readU16LE(f), h = readU16LE(f + 2);
    const long long ox = readI16LE(f + 4), oy = readI16LE(f + 6);
    const long long scale = scalePercent;
    FrameRect r;
    if (wide) {
        // Offsets are cut to signed and sizes to unsigned 16 bits: at 200 percent a width of 40000
        // becomes 80000 and wraps to 14464.
        r.left = static_cast<int16_t>(-(scale * ox / 100));
        r.top = static_cast<int16_t>(-(scale * oy / 100));
        r.right = r.left + static_cast<uint16_t>(scale * w / 100);
        r.bottom = r.top + static_cast<uint16_t>(scale * h / 100);
    } else {
        // Limiting each edge to half the int range keeps right - left within an int. At 150
        // percent, w 50 and ox 25 give left -37 and right 38, as the division drops the fraction.
        auto held = [](long long v) { return static_cast<int>(std::clamp<long long>(v, INT32_MIN / 2, INT32_MAX / 2)); };
        r.left = held(-(scale * ox / 100));
        r.top = held(-(scale * oy / 100));
        r.right = held(r.left + scale * w / 100);
        r.bottom = held(r.top + scale * h / 100);
    }
    return r;
}

void boundsOfFrames(const int32_t* offsets, const uint8_t* data, size_t bytes, int count, int unit, bool signedWords,
                    int32_t* width, int32_t* height) {
    if (!offsets || !data) return;
    long long a = 0, b = 0;
    long long minX = 65535, maxX = -65535, minY = 65535, maxY = -65535;
    for (int i = 0; i < count; ++i) {
        const uint8_t* f = frameAtOffset(data, bytes, static_cast<size_t>(offsets[i]) * unit);
        if (!f) continue;
        const long long w = signedWords ? readI16LE(f) : readU16LE(f);
        const long long h = signedWords ? readI16LE(f + 2) : readU16LE(f + 2);
        const long long ox = signedWords ? readI16LE(f + 4) : readU16LE(f + 4);
        const long long oy = signedWords ? readI16LE(f + 6) : readU16LE(f + 6);
        // A box centred on the anchor needs twice the longer side: w 40 with ox 10 gives max(60,
        // 20) = 60.
        a = std::max({a, 2 * (w - ox), 2 * ox});
        b = std::max({b, 2 * (h - oy), 2 * oy});
        minX = std::min(minX, -ox);
        maxX = std::max(maxX, ox + w);
        minY = std::min(minY, -oy);
        maxY = std::max(maxY, oy + h);
    }
    *width = static_cast<int32_t>(std::max(a, std::max(minX, maxX) - std::min(minX, maxX) + 1));
    *height = static_cast<int32_t>(std::max(b, std::max(minY, maxY) - std::min(minY, maxY) + 1));
}

void setClipToTarget() {
    s_renderTarget.clipLeft = 0;
    s_renderTarget.clipTop = 0;
    s_renderTarget.clipRight = s_renderTarget.width;
    s_renderTarget.clipBottom = s_renderTarget.height;
}

int readPaletteSection(cFILE* file, int ownsPalette, cMCU* arena, uint16_t*& ownPalette, uint16_t*& palette) {
    if (!ownsPalette) {
        if (sprite_io::remaining(file) < 512 || !file->Skip(512)) return noteDamagedPicture(), 0;
        return 1;
    }
    // ownPalette is set before the read, so after a failed read the caller still holds the block
    // to release, while palette is not yet redirected.
    ownPalette = static_cast<uint16_t*>(sprite_io::allocBlock(512, arena));
    if (!ownPalette) return 0;
    if (!cSPRITE::ReadPlt(ownPalette, file)) return noteDamagedPicture(), 0;
    palette = ownPalette;
    return 1;
}
