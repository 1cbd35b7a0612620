// The title pictures, drawn in code: "data/interface/title.sd" (the name plate, the login,
// home-page and exit buttons in their normal, disabled, hover and pressed looks, and the
// footer mark) and "data/interface/titleAnm.sd" (the dusk background and the wandering
// light).
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/fs.h"
#include "testkit/picture_writers.h"
#include "testkit/rle_builder.h"
#include "tools/databuild/steps.h"

namespace databuild {

namespace {

constexpr uint16_t kTransparent = 0x7C1F;

uint16_t rgb(int r, int g, int b) {
    auto c = [](int v) { return static_cast<uint16_t>((v < 0 ? 0 : v > 255 ? 255 : v) >> 3); };
    return static_cast<uint16_t>(c(r) << 10 | c(g) << 5 | c(b));
}

struct Picture {
    int width, height;
    std::vector<uint16_t> pixels;
    Picture(int w, int h, uint16_t fill) : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}
    void set(int x, int y, uint16_t p) {
        if (x >= 0 && y >= 0 && x < width && y < height) pixels[static_cast<size_t>(y) * width + x] = p;
    }
};

// A 5 x 7 face for the few capitals the pictures spell.
const char* glyphRows(char c) {
    switch (c) {
        case 'A': return "01110100011000111111100011000110001";
        case 'D': return "11110100011000110001100011000111110";
        case 'E': return "11111100001000011110100001000011111";
        case 'G': return "01111100001000010111100011000101111";
        case 'H': return "10001100011000111111100011000110001";
        case 'I': return "01110001000010000100001000010001110";
        case 'K': return "10001100101010011000101001001010001";
        case 'L': return "10000100001000010000100001000011111";
        case 'M': return "10001110111010110101100011000110001";
        case 'N': return "10001110011010110011100011000110001";
        case 'O': return "01110100011000110001100011000101110";
        case 'S': return "01111100001000001110000010000111110";
        case 'T': return "11111001000010000100001000010000100";
        case 'U': return "10001100011000110001100011000101110";
        case 'V': return "10001100011000110001100010101000100";
        case 'X': return "10001100010101000100010101000110001";
        default: return nullptr;
    }
}

void drawText(Picture& p, const char* text, int scale, uint16_t colour) {
    const int length = static_cast<int>(std::strlen(text));
    int x = (p.width - (length * 6 - 1) * scale) / 2;
    const int y = (p.height - 7 * scale) / 2;
    for (const char* c = text; *c; ++c, x += 6 * scale) {
        const char* rows = glyphRows(*c);
        if (!rows) continue;
        for (int gy = 0; gy < 7; ++gy)
            for (int gx = 0; gx < 5; ++gx)
                if (rows[gy * 5 + gx] == '1')
                    for (int sy = 0; sy < scale; ++sy)
                        for (int sx = 0; sx < scale; ++sx) p.set(x + gx * scale + sx, y + gy * scale + sy, colour);
    }
}

// A bevelled plate with a caption.
Picture plate(int w, int h, int r, int g, int b, const char* caption, int scale, uint16_t textColour) {
    Picture p(w, h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int shade = 40 - 60 * y / h;
            uint16_t c = rgb(r + shade, g + shade, b + shade);
            if (x < 2 || y < 2) c = rgb(r + 90, g + 90, b + 90);
            if (x >= w - 2 || y >= h - 2) c = rgb(r - 60, g - 60, b - 60);
            p.set(x, y, c);
        }
    drawText(p, caption, scale, textColour);
    return p;
}

testkit::Bytes frameOf(const Picture& p) {
    return testkit::buildRleFrame16(p.width, p.height, 0, 0, p.pixels, kTransparent);
}

Picture background(int w, int h) {
    Picture p(w, h, 0);
    for (int y = 0; y < h; ++y) {
        const double t = static_cast<double>(y) / h;
        // Night blue above, a band of ember light low in the sky.
        const int r = static_cast<int>(30 + 200 * std::pow(t, 2.2));
        const int g = static_cast<int>(20 + 90 * std::pow(t, 2.5));
        const int b = static_cast<int>(70 + 40 * t);
        for (int x = 0; x < w; ++x) p.set(x, y, rgb(r, g, b));
    }
    // Two rows of hills.
    for (int x = 0; x < w; ++x) {
        const int far = static_cast<int>(h * 0.70 + 25 * std::sin(x / 70.0) + 12 * std::sin(x / 23.0));
        const int near = static_cast<int>(h * 0.82 + 30 * std::sin(x / 110.0 + 1.3) + 8 * std::sin(x / 17.0));
        for (int y = far; y < h; ++y) p.set(x, y, rgb(45, 30, 60));
        for (int y = near; y < h; ++y) p.set(x, y, rgb(20, 14, 30));
    }
    return p;
}

Picture light(int size) {
    Picture p(size, size, kTransparent);
    const double c = (size - 1) / 2.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double d = std::hypot(x - c, y - c) / c;
            if (d > 1.0) continue;
            const int v = static_cast<int>(255 * (1.0 - d * d));
            p.set(x, y, rgb(120 + v / 2, 90 + v / 2, 40 + v / 4));
        }
    return p;
}

bool writeSet(const std::string& path, const std::vector<Picture>& pictures) {
    testkit::SpriteBody body;
    for (const Picture& p : pictures) body.frames.push_back(frameOf(p));
    const testkit::Bytes bytes = testkit::buildSpriteFile(body);
    return plat::writeFileAtomically(path, bytes.data(), bytes.size());
}

}  // namespace

bool buildTitlePictures(const BuildContext& ctx) {
    const std::string folder = ctx.gameFolder + "/data/interface";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const uint16_t ink = rgb(250, 235, 200), dark = rgb(90, 90, 90);
    std::vector<Picture> title;
    title.push_back(plate(262, 60, 70, 40, 90, "DUSK VALE", 4, ink));  // 0 name plate
    auto button = [&](const char* caption, int r, int g, int b) {
        title.push_back(plate(240, 50, r, g, b, caption, 3, ink));
    };
    button("LOGIN", 120, 70, 40);                                       // 1 normal
    title.push_back(plate(240, 50, 60, 60, 60, "LOGIN", 3, dark));      // 2 disabled
    button("LOGIN", 170, 110, 60);                                      // 3 hover
    button("LOGIN", 90, 50, 30);                                        // 4 pressed
    button("HOME", 60, 70, 110);                                        // 5 normal
    button("HOME", 100, 110, 160);                                      // 6 hover
    button("HOME", 40, 50, 90);                                         // 7 pressed
    button("EXIT", 90, 40, 50);                                         // 8 normal
    button("EXIT", 140, 70, 80);                                        // 9 hover
    button("EXIT", 70, 30, 40);                                         // 10 pressed
    for (int i = 11; i < 15; ++i) title.push_back(Picture(1, 1, kTransparent));
    title.push_back(plate(120, 28, 50, 40, 70, "DUSK VALE", 2, ink));  // 15 footer mark
    if (!writeSet(folder + "/title.sd", title)) return false;
    return writeSet(folder + "/titleAnm.sd", {background(800, 600), light(200)});
}

}  // namespace databuild
