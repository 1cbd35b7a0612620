// Hostile run-length frames: runs past the row, rows past the height, counts that overflow.
// Whatever the validators accept must draw, shadow and hit-test inside the target.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/core/byte_order.h"
#include "engine/render/render_target.h"
#include "engine/render/shadow.h"
#include "engine/render/sprite_blit.h"

namespace {

constexpr int kW = 48, kH = 40, kGuard = 256;
constexpr uint16_t kGuardValue = 0xBEEF;

struct Target {
    std::vector<uint16_t> buf = std::vector<uint16_t>(kW * kH + 2 * kGuard, kGuardValue);
    uint16_t* pixels() { return buf.data() + kGuard; }
    void check() const {
        for (int i = 0; i < kGuard; ++i)
            if (buf[i] != kGuardValue || buf[buf.size() - 1 - i] != kGuardValue) std::abort();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 8) return 0;
    const int layout = data[0] % 3;
    const int format = data[1] % 3;
    const int x = static_cast<int8_t>(data[2]) + kW / 2;
    const int y = static_cast<int8_t>(data[3]) + kH / 2;
    const int effect = data[4] % 11;
    const int scale = data[5] < 128 ? 100 : (data[5] - 127) * 3;
    const bool mirror = data[6] & 1;
    const int level = data[7] % 40;
    // The frame in a buffer of exactly its size, so that any read past it is caught.
    const std::vector<uint8_t> frame(data + 8, data + size);

    static Target target;
    static int builtFormat = -1;
    if (format != builtFormat) {  // the tables take a while to build; only on a change
        selectPixelFormat(format);
        initRenderer();
        builtFormat = format;
    }
    setRenderTarget(target.pixels(), kW, kH);
    static std::vector<uint16_t> palette(256, 0x7FFF);
    static std::vector<uint16_t> picture(kW * kH, 0x7FFF);

    if (layout == 0) {
        if (!validateRleFrame16(frame.data(), frame.size())) return 0;
        SpriteBlitArgs a;
        a.x = x;
        a.y = y;
        a.frame16 = reinterpret_cast<const RleFrame16*>(frame.data());
        a.effect = effect;
        a.alpha = level;
        a.mirror = mirror;
        a.scaleX = scale;
        a.scaleY = scale;
        blitSpriteFrame(a);
        putLightMask(x, y, a.frame16, picture.data());
        hitTestFrame16(a.frame16, x - kW / 2, y - kH / 2);
    } else if (layout == 1) {
        if (!validateRleFrame8(frame.data(), frame.size())) return 0;
        SpriteBlitArgs a;
        a.x = x;
        a.y = y;
        a.frame8 = reinterpret_cast<const RleFrame8*>(frame.data());
        a.palette = palette.data();
        a.effect = effect;
        a.alpha = level;
        a.mirror = mirror;
        a.scaleX = scale;
        a.scaleY = scale;
        a.boxWidth = data[5] % 64;
        a.boxHeight = data[6] % 64;
        blitSpriteFrame(a);
        std::vector<uint8_t> image(4 + 16 * 16, 2);
        writeU16LE(image.data(), 16);
        writeU16LE(image.data() + 2, 16);
        putImage8Masked(x, y, image.data(), palette.data(), a.frame8);
        hitTestFrame8(a.frame8, x - kW / 2, y - kH / 2);
    } else {
        if (!validateMaskFrame(frame.data(), frame.size())) return 0;
        const auto* m = reinterpret_cast<const MaskFrame*>(frame.data());
        // Bit 1 of the mirror byte passes the byte itself as the mask's mirror argument: any
        // value but 0 and 11 must leave the target as it was.
        const int maskMirror = (data[6] & 2) ? static_cast<int8_t>(data[6]) : (mirror ? BLIT_MIRRORED : 0);
        const std::vector<uint16_t> before(target.pixels(), target.pixels() + kW * kH);
        blitMaskFrame(x, y, 0x7C00, maskMirror, m, scale, scale, effect == FX_FILL ? FX_HALF : effect, level);
        if (maskMirror != 0 && maskMirror != BLIT_MIRRORED &&
            !std::equal(before.begin(), before.end(), target.pixels()))
            std::abort();
        blitShadowLevelScaled(x, y, m, scale, scale, level, data[5] % 64, data[6] % 64);
    }
    target.check();
    return 0;
}
