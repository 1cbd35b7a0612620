#pragma once
// Small pictures, files and checks shared by the picture loader tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/error_box.h"
#include "platform/msgbox.h"
#include "testkit/picture_writers.h"
#include "testkit/rle_builder.h"
#include "tests/engine/render/canvas.h"

namespace picturetest {

constexpr uint16_t KEY = 0x0000;  // transparent in the fixtures' pixel arrays

// A w x h picture whose pixel (x, y) is a distinct RGB555 colour, with holes where
// (x + y) % 3 == 2 so that runs and gaps both occur.
inline std::vector<uint16_t> pattern16(int w, int h, int seed) {
    std::vector<uint16_t> p(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p[y * w + x] = (x + y) % 3 == 2 ? KEY : static_cast<uint16_t>(((seed * 7 + x * 3 + y * 5) & 31) << 10 | (x & 31) << 5 | ((y + 1) & 31));
    return p;
}
inline std::vector<uint8_t> pattern8(int w, int h, int seed) {
    std::vector<uint8_t> p(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p[y * w + x] = (x + y) % 3 == 2 ? 0 : static_cast<uint8_t>(1 + (seed * 31 + x * 7 + y) % 250);
    return p;
}
inline std::vector<uint16_t> palette555() {
    std::vector<uint16_t> pal(256);
    for (int i = 0; i < 256; ++i) pal[i] = static_cast<uint16_t>(((i * 5) & 31) << 10 | ((i * 3) & 31) << 5 | (i & 31));
    return pal;
}

struct FramePic {
    int w, h, ox, oy;
    std::vector<uint16_t> pixels;  // 16-bit sets
    std::vector<uint8_t> indices;  // 8-bit sets
};

inline FramePic framePic16(int w, int h, int ox, int oy, int seed) { return {w, h, ox, oy, pattern16(w, h, seed), {}}; }
inline FramePic framePic8(int w, int h, int ox, int oy, int seed) { return {w, h, ox, oy, {}, pattern8(w, h, seed)}; }

inline testkit::Bytes encode(const FramePic& f, bool wide) {
    return wide ? testkit::buildRleFrame16(f.w, f.h, f.ox, f.oy, f.pixels, KEY)
                : testkit::buildRleFrame8(f.w, f.h, f.ox, f.oy, f.indices, uint8_t{0});
}
inline testkit::Bytes maskOf(const FramePic& f) {
    std::vector<uint8_t> covered(static_cast<size_t>(f.w) * f.h);
    for (size_t i = 0; i < covered.size(); ++i) covered[i] = (i % 2) ? 1 : 0;
    return testkit::buildMaskFrame(f.w, f.h, f.ox, f.oy, covered);
}

// A sprite body of the pictures; shadow and layer frames follow the frames' shapes.
inline testkit::SpriteBody bodyOf(const std::vector<FramePic>& pics, bool wide, bool shadow = false,
                                  bool layer = false, int version = 2) {
    testkit::SpriteBody b;
    b.bitsPerPixel = wide ? 16 : 8;
    b.version = version;
    if (!wide) b.palette = palette555();
    for (const FramePic& p : pics) {
        b.frames.push_back(encode(p, wide));
        if (shadow) b.shadowFrames.push_back(maskOf(p));
        if (layer) b.layerFrames.push_back(maskOf(p));
    }
    b.shadow = shadow;
    b.layer = layer;
    b.boxWidth = 40;
    b.boxHeight = 30;
    return b;
}

// What an opaque unscaled draw of the picture at (x, y) must leave on a cleared canvas
// (RGB555), compared pixel by pixel. mirror flips the columns around the anchor.
inline void expectDrawn(const rendertest::Canvas& c, const FramePic& f, int x, int y, bool mirror = false,
                        const std::vector<uint16_t>* palette = nullptr) {
    int mismatches = 0;
    for (int row = 0; row < f.h; ++row)
        for (int col = 0; col < f.w; ++col) {
            const int px = mirror ? x + f.ox - col : x - f.ox + col;
            const int py = y - f.oy + row;
            if (px < 0 || py < 0 || px >= c.width() || py >= c.height()) continue;
            uint16_t want;
            if (palette) {
                const uint8_t i = f.indices[row * f.w + col];
                want = i ? (*palette)[i] : 0;
            } else {
                want = f.pixels[row * f.w + col];
            }
            if (c.at(px, py) != want && ++mismatches < 5)
                ADD_FAILURE() << "pixel (" << px << "," << py << ") is " << c.at(px, py) << ", expected " << want;
        }
    EXPECT_EQ(mismatches, 0) << c.dump();
}

inline int countNonZero(const rendertest::Canvas& c) {
    int n = 0;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) n += c.at(x, y) != 0;
    return n;
}

// Pictures are converted to the pixel format of the moment they load: every test loads
// in RGB555, the format the client runs.
class PictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetRenderer();
        selectPixelFormat(PIXFMT_RGB555);
        initRenderer();
    }
};

// Error boxes shown since the fixture started.
class BoxWatch {
public:
    BoxWatch() : count_(s_errorCount), boxes_(plat::recordedMessageBoxes().size()) {}
    int added() const { return s_errorCount - count_; }
    std::string lastText() const {
        const auto& r = plat::recordedMessageBoxes();
        return r.size() > boxes_ ? r.back().caption + " | " + r.back().text : std::string();
    }

private:
    int count_;
    size_t boxes_;
};

}  // namespace picturetest
