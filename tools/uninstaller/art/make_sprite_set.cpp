// sweepaway_art OUTPUT.cpp: draws Sweepaway's interface pictures, encodes them as one
// sprite file and writes it as the C++ source of the compiled-in set
// (tools/uninstaller/uninstall_sprite_data.h). Run by the build; nothing it makes is kept
// in the repository.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "testkit/picture_writers.h"
#include "testkit/rle_builder.h"
#include "tools/databuild/drawn_pictures.h"
#include "tools/uninstaller/uninstall_sprite_data.h"

namespace {

using databuild::Picture;
using databuild::kTransparent;
using databuild::rgb;

constexpr int kWidth = 700, kHeight = 530, kBanner = 170;
constexpr int kButtonW = 78, kButtonH = 26;
constexpr int kFieldW = 460, kFieldH = 16, kBarW = 448, kBarH = 12;

void paste(Picture& to, const Picture& from, int x, int y) {
    for (int py = 0; py < from.height; ++py)
        for (int px = 0; px < from.width; ++px) {
            const uint16_t c = from.pixels[static_cast<size_t>(py) * from.width + px];
            if (c != kTransparent) to.set(x + px, y + py, c);
        }
}

// Capitals in the builder's face, centred on (cx, y).
void caption(Picture& to, int cx, int y, const char* text, int scale, uint16_t colour) {
    Picture line(static_cast<int>(std::string(text).size()) * 6 * scale + 2, 7 * scale + 2, kTransparent);
    databuild::drawText(line, text, scale, colour);
    paste(to, line, cx - line.width / 2, y);
}

// The window: a dusk-coloured band down the left with the product's mark (a low sun over
// hills, swept by three strokes), a light face for the pages' texts and a rule above the
// buttons.
Picture background() {
    Picture p(kWidth, kHeight, rgb(222, 220, 212));
    for (int y = 0; y < kHeight; ++y) {
        const int t = y * 255 / (kHeight - 1);
        for (int x = 0; x < kBanner; ++x) p.set(x, y, rgb(70 - t / 6, 60 + t / 8 - t / 4, 120 - t / 5));
        p.set(kBanner, y, rgb(40, 40, 60));
    }
    const int cx = kBanner / 2, cy = 170;
    for (int y = cy - 40; y <= cy + 40; ++y)
        for (int x = cx - 40; x <= cx + 40; ++x) {
            const int d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            if (d <= 30 * 30 && y <= cy + 6) p.set(x, y, rgb(250, 170 - (cy - y), 70));
        }
    for (int x = 0; x < kBanner; ++x) {
        const int hill = cy + 6 + (x - cx) * (x - cx) / 120;
        for (int y = std::max(hill, cy + 6); y < cy + 60; ++y) p.set(x, y, rgb(40, 70, 60));
    }
    for (int k = 0; k < 3; ++k)
        for (int x = 24 + k * 10; x < kBanner - 24 - k * 10; ++x)
            for (int w = 0; w < 3; ++w) p.set(x, cy + 70 + k * 12 + w + (x - cx) * (x - cx) / 400, rgb(235, 230, 210));
    caption(p, cx, 40, "DUSK VALE", 2, rgb(250, 240, 220));
    caption(p, cx, 300, "SWEEPAWAY", 1, rgb(235, 230, 210));
    caption(p, (kBanner + kWidth) / 2, 60, "UNINSTALL", 3, rgb(50, 60, 100));
    for (int x = kBanner + 16; x < kWidth - 16; ++x) {
        p.set(x, 110, rgb(150, 150, 140));
        p.set(x, 480, rgb(150, 150, 140));
        p.set(x, 481, rgb(250, 250, 245));
    }
    return p;
}

// Normal, hover and pressed: the same plate a little lighter under the mouse and darker
// while held.
std::vector<Picture> button(const char* text) {
    return {databuild::plate(kButtonW, kButtonH, 120, 130, 160, text, 2, rgb(255, 255, 255)),
            databuild::plate(kButtonW, kButtonH, 150, 165, 200, text, 2, rgb(255, 255, 230)),
            databuild::plate(kButtonW, kButtonH, 80, 90, 120, text, 2, rgb(230, 230, 230))};
}

// A folder mark and a sunken white box; the text starts 14 pixels in.
Picture field() {
    Picture p(kFieldW, kFieldH, kTransparent);
    for (int y = 3; y < 14; ++y)
        for (int x = 0; x < 12; ++x) p.set(x, y, (y == 3 && x > 5) ? kTransparent : rgb(220, 180, 70));
    for (int y = 0; y < kFieldH; ++y)
        for (int x = 13; x < kFieldW; ++x) {
            const bool top = y == 0 || x == 13, bottom = y == kFieldH - 1 || x == kFieldW - 1;
            p.set(x, y, top ? rgb(120, 120, 120) : bottom ? rgb(250, 250, 250) : rgb(255, 255, 255));
        }
    return p;
}

Picture barFill() {
    Picture p(kBarW, kBarH, 0);
    for (int y = 0; y < kBarH; ++y)
        for (int x = 0; x < kBarW; ++x) p.set(x, y, rgb(60 + 8 * (kBarH - y), 110 + 6 * (kBarH - y), 200));
    return p;
}

Picture barBack() {
    Picture p(kBarW, kBarH, rgb(170, 170, 165));
    for (int x = 0; x < kBarW; ++x) p.set(x, 0, rgb(110, 110, 105));
    for (int y = 0; y < kBarH; ++y) p.set(0, y, rgb(110, 110, 105));
    return p;
}

testkit::Bytes spriteFile() {
    testkit::SpriteBody body;
    const testkit::Bytes empty(4, 0);  // width and height 0: a frame with nothing to draw
    body.frames.assign(kUninstallSpriteFrames, empty);
    body.frames[0] = databuild::frameOf(background());
    const std::vector<Picture> next = button("NEXT"), cancel = button("CANCEL");
    for (int i = 0; i < 3; ++i) {
        body.frames[1 + i] = databuild::frameOf(next[i]);
        body.frames[4 + i] = databuild::frameOf(cancel[i]);
    }
    const Picture f = field();
    // Drawn three rows higher than placed, so that the line of text sits inside the box.
    body.frames[14] = testkit::buildRleFrame16(f.width, f.height, 0, 3, f.pixels, kTransparent);
    body.frames[16] = databuild::frameOf(barFill());
    body.frames[17] = databuild::frameOf(barBack());
    return testkit::buildSpriteFile(body);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sweepaway_art OUTPUT.cpp\n");
        return 2;
    }
    const testkit::Bytes file = spriteFile();
    std::vector<uint16_t> units((file.size() + 1) / 2, 0);
    for (size_t i = 0; i < file.size(); ++i) units[i / 2] |= static_cast<uint16_t>(file[i] << (i % 2 ? 8 : 0));
    const size_t per = (units.size() + kUninstallSpritePieceCount - 1) / kUninstallSpritePieceCount;
    if (per > kUninstallSpritePieceUnits || units.size() < static_cast<size_t>(kUninstallSpritePieceCount)) {
        std::fprintf(stderr, "sweepaway_art: %zu units do not fit the nine pieces\n", units.size());
        return 1;
    }
    std::string out = "// Made by sweepaway_art at build time; not kept in the repository.\n"
                      "#include \"tools/uninstaller/uninstall_sprite_data.h\"\n\nnamespace {\n";
    std::vector<size_t> counts;
    for (int piece = 0; piece < kUninstallSpritePieceCount; ++piece) {
        const size_t from = piece * per, to = std::min(units.size(), from + per);
        if (to <= from) {
            std::fprintf(stderr, "sweepaway_art: too few units for nine pieces\n");
            return 1;
        }
        counts.push_back(to - from);
        out += "const uint16_t kPiece" + std::to_string(piece) + "[] = {";
        for (size_t i = from; i < to; ++i) {
            char unit[16];
            std::snprintf(unit, sizeof unit, "%s%u,", (i - from) % 16 ? "" : "\n", units[i]);
            out += unit;
        }
        out += "\n};\n";
    }
    out += "}  // namespace\n\nconst UninstallSpritePiece kUninstallSpritePieces[kUninstallSpritePieceCount] = {\n";
    for (int piece = 0; piece < kUninstallSpritePieceCount; ++piece)
        out += "    {kPiece" + std::to_string(piece) + ", " + std::to_string(counts[piece]) + "},\n";
    out += "};\nconst size_t kUninstallSpriteFileBytes = " + std::to_string(file.size()) + ";\n";
    FILE* f = std::fopen(argv[1], "wb");
    if (!f || std::fwrite(out.data(), 1, out.size(), f) != out.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "sweepaway_art: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
