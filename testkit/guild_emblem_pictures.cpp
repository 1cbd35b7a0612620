// The guild emblem pictures, drawn in code (see guild_panel_writers.h).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/byte_order.h"
#include "platform/fs.h"
#include "testkit/guild_panel_writers.h"
#include "testkit/picture_writers.h"
#include "testkit/rle_builder.h"

namespace testkit {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kShapeW = 24, kShapeH = 38;
constexpr int kBadgeSize = 20;
// The 100 badge frames are ten glyphs at ten turns, and the 40 patterns are 20 with a test of
// their own plus five kinds at four widths.
constexpr int kShapes = 10, kPatterns = 40, kBadgeKinds = 8, kBadgeFrames = 100;

struct Rgb {
    int r, g, b;
};

// Hue is in degrees and must not be negative, since fmod keeps the sign; saturation and value run
// from 0 to 1. Here c is the strongest channel, x the second and m the grey added to all three.
// Hue 120 at full strength has x = 0 and gives (0, 255, 0).
Rgb hsv(double h, double s, double v) {
    h = std::fmod(h, 360.0);
    const double c = v * s, x = c * (1 - std::fabs(std::fmod(h / 60.0, 2) - 1)), m = v - c;
    double r = 0, g = 0, b = 0;
    if (h < 60) r = c, g = x;
    else if (h < 120) r = x, g = c;
    else if (h < 180) g = c, b = x;
    else if (h < 240) g = x, b = c;
    else if (h < 300) r = x, b = c;
    else r = c, b = x;
    return {static_cast<int>((r + m) * 255), static_cast<int>((g + m) * 255), static_cast<int>((b + m) * 255)};
}

uint16_t to555(Rgb c) {
    // Clamping comes first, so a channel over 255 cannot spill into the next one's bits. Pure red
    // gives 31 << 10 = 0x7c00.
    auto k = [](int v) { return static_cast<uint16_t>(std::clamp(v, 0, 255) >> 3); };
    return static_cast<uint16_t>(k(c.r) << 10 | k(c.g) << 5 | k(c.b));
}
uint16_t to565(Rgb c) {
    // Green keeps 6 bits and the others 5: (210, 205, 190) becomes 26, 51 and 23, packed as
    // 0xd677.
    auto k = [](int v, int bits) { return static_cast<uint16_t>(std::clamp(v, 0, 255) >> (8 - bits)); };
    return static_cast<uint16_t>(k(c.r, 5) << 11 | k(c.g, 6) << 5 | k(c.b, 5));
}

// Whether the point (x, y) of the 24 x 38 field lies inside base shape `s`.
bool insideShape(int s, int x, int y) {
    // The centre lies between pixels, so both halves mirror exactly: x = 0 and x = 23 give -0.958
    // and 0.958. ny grows downwards.
    const double nx = (x - 11.5) / 12.0, ny = (y - 18.5) / 19.0;
    const double ax = std::fabs(nx), ay = std::fabs(ny);
    switch (s) {
    // The sides are straight down to row 22, then narrow evenly from 0.95 to nothing at row 37.
    case 0: return y <= 22 ? ax <= 0.95 : ax <= 0.95 * (37 - y) / 15.0;                 // shield
    case 1: return nx * nx + ny * ny <= 1.0;                                            // oval
    case 2: return ax <= 0.92 && ay <= 0.62;                                            // plate
    case 3: return ax + ay <= 1.0;                                                      // diamond
    case 4: return ax <= 0.95 && ay + 0.5 * ax <= 0.95;                                 // hexagon
    case 5: return y >= 12 ? ax <= 0.9 && y <= 36 : ax <= 0.9 * y / 12.0;               // house
    // The middle term cuts a notch from the bottom edge: it opens below row 28 and reaches a
    // half-width of 0.72 at row 37, against 0.8 for the cloth.
    case 6: return ax <= 0.8 && !(y > 28 && ax < (y - 28) / 10.0 * 0.8) && y >= 1;     // banner
    case 7: {                                                                           // star
        // The radius swings between 0.24 and 1.0 five times around, and the kPi / 2 turns one
        // point straight up.
        const double r = std::sqrt(nx * nx + ny * ny), a = std::atan2(ny, nx);
        return r <= 0.62 + 0.38 * std::cos(5 * (a + kPi / 2));
    }
    case 8: return (ax <= 0.34 && ay <= 0.95) || (ay <= 0.22 && ax <= 0.95);            // cross
    default: return nx * nx / 0.45 + ny * ny <= 1.0;                                     // tall oval
    }
}

// Index 1 on the shape's edge, 4 one pixel inside it, 0 elsewhere.
std::vector<uint8_t> outlineIndices(int s) {
    std::vector<uint8_t> out(kShapeW * kShapeH, 0);
    // Pixels off the field count as outside, so a shape that touches the border still gets an edge
    // there.
    auto in = [&](int x, int y) { return x >= 0 && y >= 0 && x < kShapeW && y < kShapeH && insideShape(s, x, y); };
    auto edge = [&](int x, int y) { return in(x, y) && (!in(x - 1, y) || !in(x + 1, y) || !in(x, y - 1) || !in(x, y + 1)); };
    for (int y = 0; y < kShapeH; ++y)
        for (int x = 0; x < kShapeW; ++x) {
            if (edge(x, y)) out[y * kShapeW + x] = 1;
            else if (in(x, y) && (edge(x - 1, y) || edge(x + 1, y) || edge(x, y - 1) || edge(x, y + 1)))
                out[y * kShapeW + x] = 4;
        }
    return out;
}

// Pattern p's index (1 or 2) at (x, y).
int patternIndex(int p, int x, int y) {
    const int cx = x - 12, cy = y - 19;
    bool two = false;
    switch (p) {
    case 0: two = false; break;
    case 1: two = x >= 12; break;
    case 2: two = y >= 19; break;
    // Compares x / 24 with y / 38 by cross-multiplying, which splits the field along its diagonal
    // without fractions.
    case 3: two = x * 38 > y * 24; break;
    case 4: two = (23 - x) * 38 > y * 24; break;
    case 5: two = (x / 4) % 2; break;
    case 6: two = (y / 4) % 2; break;
    case 7: two = (x / 6 + y / 6) % 2; break;
    case 8: two = (x >= 12) != (y >= 19); break;
    case 9: two = std::abs(cx) <= 2 || std::abs(cy) <= 2; break;
    case 10: two = std::abs(cx * 38 - cy * 24) <= 60 || std::abs(cx * 38 + cy * 24) <= 60; break;
    case 11: two = cx * cx + cy * cy <= 49; break;
    case 12: two = x < 3 || x > 20 || y < 3 || y > 34; break;
    // The band lies highest at the middle column and falls one row per column to both sides; the
    // next case is the same band turned upside down.
    case 13: two = y > 14 + std::abs(cx) && y < 22 + std::abs(cx); break;
    case 14: two = y > 14 - std::abs(cx) + 8 && y < 22 - std::abs(cx) + 8; break;
    case 15: two = x % 3 == 0; break;
    case 16: two = y % 3 == 0; break;
    case 17: two = ((x + y) / 3) % 2; break;
    // x - y goes down to -37, and the 60 keeps the sum positive. Division rounds towards zero, so
    // without it the stripe around 0 would be five wide, not three.
    case 18: two = ((x - y + 60) / 3) % 2; break;
    case 19: two = (x / 3 + y / 3) % 2; break;
    default: {
        // The kind changes with every pattern and the width after every five, from 2 to 5: pattern
        // 27 has a = 7, so kind 2 (diagonal stripes) at width 3.
        const int a = p - 20, kind = a % 5, w = 2 + a / 5;
        switch (kind) {
        case 0: two = (x / w) % 2; break;
        case 1: two = (y / w) % 2; break;
        case 2: two = ((x + y) / w) % 2; break;
        case 3: two = (x / w + y / w) % 2; break;
        default: two = static_cast<int>(std::sqrt(cx * cx + cy * cy) / w) % 2; break;
        }
    }
    }
    return two ? 2 : 1;
}

// One of ten glyphs at (u, v) in [-1, 1]: 0 outside, 1 its rim, 2 its body.
int glyph(int g, double u, double v) {
    const double r = std::sqrt(u * u + v * v), a = std::atan2(v, u);
    // d is below zero inside the glyph and grows towards its border. For the disc of radius 0.85,
    // r = 0.9 is outside, 0.8 (d = -0.05) is rim and 0.5 (d = -0.35) is body.
    auto layered = [](double d) { return d > 0.0 ? 0 : d > -0.18 ? 1 : 2; };
    switch (g) {
    case 0: return layered(r - 0.85);
    // The hole is cut before layering, so it gets no rim of its own; the crescent in case 7 works
    // the same way.
    case 1: return r < 0.45 ? 0 : layered(r - 0.9);
    case 2: return layered(std::fabs(u) + std::fabs(v) - 0.95);
    case 3: return layered(r - (0.5 + 0.42 * std::cos(5 * (a + kPi / 2))));
    // The outer min joins two crossed bars, while each max bounds one bar in width and length.
    case 4: return layered(std::min(std::max(std::fabs(u) - 0.3, std::fabs(v) - 0.9), std::max(std::fabs(v) - 0.3, std::fabs(u) - 0.9)));
    // Measures from the nearer diagonal; the last term grows past radius 0.95 and so trims the
    // ends of the arms.
    case 5: return layered(std::min(std::fabs(u - v), std::fabs(u + v)) / 1.41 - 0.22 + std::max(0.0, r - 0.95));
    case 6: return layered(std::max(v - 0.75, std::fabs(u) * 1.7 - (v + 0.9) * 0.95));
    case 7: return (u + 0.35) * (u + 0.35) + v * v < 0.42 ? 0 : layered(r - 0.88);
    case 8: return layered(std::max(std::fabs(u), std::fabs(v)) - 0.75);
    // Bars repeat every 0.6. Turning can take u down to about -1.41, and the 2.0 keeps fmod's
    // argument positive so the spacing holds across the middle.
    default: return layered(std::max(std::fabs(v) - 0.85, std::fabs(std::fmod(u + 2.0, 0.6) - 0.3) - 0.14));
    }
}

std::vector<uint8_t> badgeIndices(int kind, int frame) {
    std::vector<uint8_t> out(kBadgeSize * kBadgeSize, 0);
    // Ten frames in a row show all ten glyphs, and each further ten turn them by 18 degrees and
    // change the body colour. Kind 1, frame 23 gives glyph 0, two turns plus 0.3 and body index 2
    // + 3 = 5.
    const int g = (kind * 7 + frame) % 10;
    const double turn = (frame / 10) * kPi / 10 + kind * 0.3;
    // The range is 2 to 7, so the body never takes the rim's index 1.
    const uint8_t body = static_cast<uint8_t>(2 + (kind + frame / 10) % 6);
    for (int y = 0; y < kBadgeSize; ++y)
        for (int x = 0; x < kBadgeSize; ++x) {
            const double px = (x - 9.5) / 9.5, py = (y - 9.5) / 9.5;
            // Turns the pixel rather than the glyph, so every pixel of the badge gets a value and
            // no gaps appear.
            const double u = px * std::cos(turn) + py * std::sin(turn), v = -px * std::sin(turn) + py * std::cos(turn);
            const int part = glyph(g, u, v);
            if (part) out[y * kBadgeSize + x] = part == 1 ? 1 : body;
        }
    return out;
}

SpriteBody eightBit(const std::vector<uint16_t>& palette555) {
    SpriteBody body;
    body.bitsPerPixel = 8;
    body.version = 1;
    body.palette = palette555;
    // Shorter palettes are filled up with 0 so that any 8-bit index has an entry.
    body.palette.resize(256, 0);
    return body;
}

bool writeBody(const std::string& path, const SpriteBody& body) {
    writeFile(path, buildSpriteFile(body));
    return plat::fileExists(path);
}

// Part palette g: black, then seven steps of one hue from dark to light.
Rgb partColour(int g, int i) {
    // Hues 12 degrees apart use up the circle with palettes 0 to 29; the last two are greys from 0
    // to 224.
    if (g >= 30) return {i * 32, i * 32, i * 32};
    if (i == 0) return {0, 0, 0};
    // Step 7 reaches a value of 1.02, just over the range, and relies on the clamp in to555 and
    // to565.
    return hsv(g * 12.0, i == 1 ? 0.9 : 0.75 - 0.05 * i, 0.18 + 0.12 * i);
}

// Guild colour n: 15 hues by 16 steps of light, and a column of greys.
Rgb guildColour(int n) {
    const int column = n % 16, row = n / 16;
    if (column == 15) return {row * 17, row * 17, row * 17};
    const double light = 0.15 + 0.85 * row / 15.0;
    // The last four rows lose saturation, from 0.7 in row 12 to 0.25 in row 15, so the columns end
    // in pale tints.
    return hsv(column * 24.0, row < 12 ? 0.85 : 0.85 - (row - 11) * 0.15, light);
}

}  // namespace

bool writeGuildEmblemPictures(const std::string& gameFolder) {
    const std::string game = gameFolder + "/data/interface/game/";
    // Parents come before children, so each folder has a place to be made in.
    for (const char* folder : {"/data", "/data/interface", "/data/interface/game"}) plat::makeFolder(gameFolder + folder);
    // The part palettes and the guild palette, RGB565 as the client reads them.
    Bytes parts(512, 0), guild(512, 0);
    for (int i = 0; i < 256; ++i) {
        // The table holds 32 palettes of 8 colours in a row: entry 100 is palette 12, step 4.
        writeU16LE(parts.data() + 2 * i, to565(partColour(i / 8, i % 8)));
        writeU16LE(guild.data() + 2 * i, to565(guildColour(i)));
    }
    writeFile(game + "guild_mark_palette.plt", parts);
    writeFile(game + "guild_mark_base_color.plt", guild);

    // A set's own palette: part palette 12's colours; kinds 6 and 7 keep their own.
    std::vector<uint16_t> own(256, 0);
    // Sprite bodies take 555 colours, unlike the two .plt tables above. Entries from 8 up stay 0.
    for (int i = 0; i < 8; ++i) own[static_cast<size_t>(i)] = to555(partColour(12, i));
    bool ok = true;
    for (int kind = 0; kind < kBadgeKinds; ++kind) {
        // A copy for each kind, so the colours of kinds 6 and 7 do not reach `own`, which the
        // outlines and base shapes use later.
        std::vector<uint16_t> palette = own;
        if (kind >= 6)
            for (int i = 1; i < 8; ++i) palette[static_cast<size_t>(i)] = to555(hsv(kind == 6 ? 45.0 + 8 * i : 280.0 - 10 * i, 0.8, 0.35 + 0.09 * i));
        SpriteBody body = eightBit(palette);
        for (int n = 0; n < kBadgeFrames; ++n)
            body.frames.push_back(buildRleFrame8(kBadgeSize, kBadgeSize, kBadgeSize / 2, kBadgeSize / 2,
                                                          badgeIndices(kind, n), uint8_t{0}));
        char name[64];
        std::snprintf(name, sizeof name, "guild_icon_shape%.2d.sd", kind);
        // writeBody stands on the left so that it still runs after an earlier failure; the other
        // way round, && would skip the remaining files.
        ok = writeBody(game + name, body) && ok;
    }

    // Outlines drawn at the emblem's point; the last frame is the palette swatch.
    SpriteBody outlines = eightBit(own);
    for (int s = 0; s < kShapes; ++s)
        outlines.frames.push_back(buildRleFrame8(kShapeW, kShapeH, kShapeW / 2, 19, outlineIndices(s), uint8_t{0}));
    std::vector<uint8_t> swatch(24 * 20, 0);
    // Inside a border of index 1, the index rises by one every three columns up to 7: columns 3 to
    // 5 show 2, and 18 to 22 show 7.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 24; ++x) swatch[y * 24 + x] = static_cast<uint8_t>(y == 0 || y == 19 || x == 0 || x == 23 ? 1 : 1 + std::min(6, x / 3));
    outlines.frames.push_back(buildRleFrame8(24, 20, 12, 10, swatch, uint8_t{0}));
    ok = writeBody(game + "guild_icon_outline.sd", outlines) && ok;

    // The base shapes are masks placed by their top-left corner.
    SpriteBody shapes = eightBit(own);
    for (int s = 0; s < kShapes; ++s) {
        // The mask is flat, index 3 inside and 0 outside, from the same insideShape test as the
        // outlines, so both agree pixel for pixel.
        std::vector<uint8_t> mask(kShapeW * kShapeH, 0);
        for (int y = 0; y < kShapeH; ++y)
            for (int x = 0; x < kShapeW; ++x) mask[y * kShapeW + x] = insideShape(s, x, y) ? 3 : 0;
        shapes.frames.push_back(buildRleFrame8(kShapeW, kShapeH, 0, 0, mask, uint8_t{0}));
    }
    ok = writeBody(game + "guild_icon_base_shape.sd", shapes) && ok;

    SmiSpec patterns;
    patterns.bitsPerPixel = 8;
    patterns.palette.assign(256, 0);
    // The image set's palette is RGB565, not the 555 of the sprite bodies. patternIndex returns
    // only 1 or 2, so no other entry is used.
    patterns.palette[1] = to565({210, 205, 190});
    patterns.palette[2] = to565({80, 70, 100});
    for (int p = 0; p < kPatterns; ++p) {
        SmiImage image;
        image.width = kShapeW;
        image.height = kShapeH;
        // Pixels are appended row by row, 24 x 38 = 912 of them, so y has to be the outer loop.
        for (int y = 0; y < kShapeH; ++y)
            for (int x = 0; x < kShapeW; ++x) image.pixels8.push_back(static_cast<uint8_t>(patternIndex(p, x, y)));
        patterns.images.push_back(image);
    }
    writeFile(game + "guild_icon_base_color_partition.smi", buildImageSetFile(patterns));
    return ok && plat::fileExists(game + "guild_icon_base_color_partition.smi");
}

}  // namespace testkit
