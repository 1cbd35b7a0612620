/*
 * Serialises palettes to bytes, low byte first. Both file writers pass each palette through
 * appendPalette, so it takes 512 bytes whatever its size.
 */
#include "testkit/palette_writers.h"

namespace testkit {

namespace {

void appendPalette(std::vector<uint8_t>& out, const Palette& p) {
    for (size_t e = 0; e < 256; ++e) {
        const uint16_t v = e < p.size() ? p[e] : 0;
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    }
}

}  // namespace

std::vector<uint8_t> countedPltFile(const std::vector<Palette>& palettes, int storedCount) {
    // Only this word follows storedCount, while the palettes written stay those given: 3 with a
    // single palette makes a 514-byte file that announces three.
    const uint16_t count = static_cast<uint16_t>(storedCount < 0 ? palettes.size() : storedCount);
    std::vector<uint8_t> out{static_cast<uint8_t>(count), static_cast<uint8_t>(count >> 8)};
    for (const Palette& p : palettes) appendPalette(out, p);
    return out;
}

std::vector<uint8_t> legacyPltFile(const std::vector<Palette>& palettes) {
    std::vector<uint8_t> out;
    for (const Palette& p : palettes) appendPalette(out, p);
    return out;
}

Palette solidPalette(uint16_t colour) { return Palette(256, colour); }

}  // namespace testkit
