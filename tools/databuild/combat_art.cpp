/*
 * Draws the combat effects' sprites in code and encodes them as file bytes. Small helpers paint
 * discs, lines, rings and outlined text onto transparent pictures, and each effect function
 * returns its frames in time order. combatEffectArt joins those frames with a file name, an origin
 * and a speed, and effectArtFile turns one such record into bytes. hitTextFile and miniPetFile
 * draw with the same helpers but set their own frame order, on which frame numbers depend. Scatter
 * comes from a fixed formula instead of a random generator, so a frame function called twice
 * returns the same pictures.
 */
#include "tools/databuild/combat_art.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "testkit/effect_sprites.h"
#include "testkit/rle_builder.h"

namespace databuild {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The channels stay apart so that shade can scale them before rgb packs them into 16 bits.
struct Colour {
    int r, g, b;
};

// Frames fade by a falling k, which darkens the colour towards black and leaves the shape as large
// as before. Results are cut to whole numbers: {255, 150, 40} at 0.5 gives 127, 75, 20.
uint16_t shade(Colour c, double k) {
    return rgb(static_cast<int>(c.r * k), static_cast<int>(c.g * k), static_cast<int>(c.b * k));
}

Picture blank(int w, int h) { return Picture(w, h, kTransparent); }

// Distances are taken from pixel centres, hence the 0.5. There is no clipping here: points outside
// the picture reach Picture::set as they are.
void disc(Picture& p, double cx, double cy, double r, uint16_t c) {
    for (int y = static_cast<int>(cy - r) - 1; y <= static_cast<int>(cy + r) + 1; ++y)
        for (int x = static_cast<int>(cx - r) - 1; x <= static_cast<int>(cx + r) + 1; ++x)
            // A little over the radius, so that thin lines stay whole between pixel centres.
            if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= r + 0.3) p.set(x, y, c);
}

// An ellipse outline; ry = rx / 2 lies flat on the isometric ground.
void ellipseRing(Picture& p, double cx, double cy, double rx, double ry, double thickness, uint16_t c) {
    // Both radii are divisors below, so an empty ring draws nothing.
    if (rx <= 0 || ry <= 0) return;
    for (int y = static_cast<int>(cy - ry - thickness) - 1; y <= static_cast<int>(cy + ry + thickness) + 1; ++y)
        for (int x = static_cast<int>(cx - rx - thickness) - 1; x <= static_cast<int>(cx + rx + thickness) + 1; ++x) {
            // d is 1 on the outline, below 1 inside and above 1 outside.
            const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            const double d = std::sqrt(dx * dx + dy * dy);
            // The smaller radius turns d back into pixels, so the band has its exact thickness
            // along the short axis and is wider along the long one. With rx 20, ry 10 and
            // thickness 4, d may differ from 1 by 0.2: 2 pixels either way at the top, 4 at the
            // sides.
            if (std::fabs(d - 1.0) * std::min(rx, ry) <= thickness / 2) p.set(x, y, c);
        }
}

// Stamps overlapping discs along the way, which gives round ends. A width of 1 on a whole
// coordinate paints the pixels on both sides of it, as both centres lie 0.5 away and the disc
// reaches 0.8.
void line(Picture& p, double x0, double y0, double x1, double y1, double width, uint16_t c) {
    const double length = std::hypot(x1 - x0, y1 - y0);
    // Two discs for each pixel of length leave no gaps. The minimum of 1 keeps the division below
    // from being by zero when both ends are the same point, which then becomes a single dot.
    const int steps = std::max(1, static_cast<int>(length * 2));
    for (int i = 0; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        disc(p, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, width / 2, c);
    }
}

// A four-pointed twinkle.
void twinkle(Picture& p, double cx, double cy, double r, uint16_t c) {
    line(p, cx - r, cy, cx + r, cy, 1, c);
    line(p, cx, cy - r, cx, cy + r, 1, c);
    // Small twinkles need the lower limit: at r = 2.5 a quarter is only 0.625, so the core takes
    // 0.8.
    disc(p, cx, cy, std::max(0.8, r / 4), c);
}

// Text with a one-pixel dark outline, centred on (cx, cy).
void outlinedText(Picture& p, const char* text, int scale, double cx, double cy, uint16_t colour, uint16_t outline) {
    const int length = static_cast<int>(std::strlen(text));
    // The text goes to a scratch picture first, where its pixels can be told from kTransparent and
    // painted twice. The width allows 6 pixels a character at scale 1, so "CRITICAL" gets 51 x 11.
    Picture t = blank((length * 6 + 1) * scale + 2, 7 * scale + 4);
    drawText(t, text, scale, colour);
    const int ox = static_cast<int>(cx) - t.width / 2, oy = static_cast<int>(cy) - t.height / 2;
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x)
            if (t.pixels[static_cast<size_t>(y) * t.width + x] != kTransparent)
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) p.set(ox + x + dx, oy + y + dy, outline);
    // The letters need a second pass: in a single one, the dark 3 x 3 block of a later pixel would
    // cover letter pixels already painted.
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x)
            if (const uint16_t v = t.pixels[static_cast<size_t>(y) * t.width + x]; v != kTransparent)
                p.set(ox + x, oy + y, v);
}

// A small deterministic scatter for sparks and dust.
// 0 <= value < 1.
double jitterOf(int i, int salt) { return std::fmod(std::fabs(std::sin(i * 12.9898 + salt * 78.233)) * 43758.5453, 1.0); }

// Wraps the frames as a single action whose origin lies size / 2 from the left and from the top;
// size has no effect on the pictures themselves.
EffectArt centred(const char* name, int size, std::vector<Picture> frames, int speed = 24) {
    EffectArt a{name, {std::move(frames)}, size / 2, size / 2, speed};
    return a;
}

// ---- the skills' hit sprites ----

std::vector<Picture> sparkBurst(Colour hot, Colour edge) {
    std::vector<Picture> frames;
    for (int f = 0; f < 6; ++f) {
        Picture p = blank(48, 48);
        // The reach grows from 6 to 23.5 over the six frames, just under the 24 pixels from the
        // middle to the edge, while the strength falls to 0.4.
        const double reach = 6 + f * 3.5, fade = 1.0 - f * 0.12;
        for (int ray = 0; ray < 8; ++ray) {
            const double a = ray * kPi / 4 + (ray % 2) * 0.2;
            // Odd rays are shorter and turned by 0.2, which breaks the even star. Starting at 0.35
            // of the reach opens the middle as the burst grows.
            const double inner = reach * 0.35, outer = reach * (ray % 2 ? 0.8 : 1.0);
            line(p, 24 + std::cos(a) * inner, 24 + std::sin(a) * inner, 24 + std::cos(a) * outer,
                 24 + std::sin(a) * outer, f < 3 ? 3 : 2, shade(edge, fade));
        }
        // The core shrinks through the radii 7, 5.5, 4 and 2.5 and is gone from frame 4 on.
        if (f < 4) disc(p, 24, 24, 7 - f * 1.5, shade(hot, 1.0));
        frames.push_back(p);
    }
    return frames;
}

std::vector<Picture> tripleSlash() {
    std::vector<Picture> frames;
    const Colour steel{230, 240, 255}, glow{120, 180, 255};
    for (int f = 0; f < 7; ++f) {
        Picture p = blank(48, 48);
        for (int cut = 0; cut < 3; ++cut) {
            const int age = f - cut * 2;  // each cut lands two frames after the one before
            // A cut shows for ages 0 to 3: the first in frames 0 to 3, the second in 2 to 5. The
            // third starts in frame 4 and the sprite ends with it at age 2.
            if (age < 0 || age > 3) continue;
            const double x = 12 + cut * 12, k = 1.0 - age * 0.2;
            // The wide glow goes first, as the thin steel line has to lie on top of it.
            line(p, x - 8, 8, x + 8, 40, 4, shade(glow, k));
            line(p, x - 8, 8, x + 8, 40, 2, shade(steel, k));
        }
        frames.push_back(p);
    }
    return frames;
}

std::vector<Picture> shockWave() {
    std::vector<Picture> frames;
    const Colour earth{170, 120, 60}, dust{210, 180, 130};
    for (int f = 0; f < 7; ++f) {
        Picture p = blank(96, 48);
        // The last frame's radius is 47, just inside half the picture's width of 48. A larger step
        // or another frame would push the ring over the edge.
        const double rx = 8 + f * 6.5, k = 1.0 - f * 0.09;
        ellipseRing(p, 48, 24, rx, rx / 2, 4, shade(earth, k));
        ellipseRing(p, 48, 24, rx * 0.7, rx * 0.35, 2, shade(dust, k));
        for (int i = 0; i < 10; ++i) {
            // The frame number is not part of the angle, so each speck keeps its direction as the
            // ring carries it outwards.
            const double a = i * kPi / 5 + jitterOf(i, 3);
            // The specks rise 1.5 pixels a frame above the ring, 9 in the last one.
            disc(p, 48 + std::cos(a) * rx, 24 + std::sin(a) * rx / 2 - f * 1.5, 1.5, shade(dust, k));
        }
        frames.push_back(p);
    }
    return frames;
}

std::vector<Picture> chainBolt() {
    std::vector<Picture> frames;
    const Colour core{235, 245, 255}, arc{90, 150, 255};
    for (int f = 0; f < 6; ++f) {
        Picture p = blank(48, 48);
        for (int bolt = 0; bolt < 4; ++bolt) {
            double x = 24, y = 24;
            // The bolts stand a quarter turn apart and the whole figure turns 0.7 radians a frame.
            const double a = bolt * kPi / 2 + f * 0.7;
            for (int seg = 0; seg < 4; ++seg) {
                // The frame is the salt here, so the bolts bend differently in each frame. The
                // bend, from -0.7 to 0.7, is added to the bolt's own angle and not to the last
                // segment's, which keeps the bolt on its heading. Four segments of 5 pixels reach
                // 20 at most.
                const double bend = (jitterOf(bolt * 7 + seg, f) - 0.5) * 1.4;
                const double nx = x + std::cos(a + bend) * 5, ny = y + std::sin(a + bend) * 5;
                line(p, x, y, nx, ny, 3, shade(arc, 1.0 - f * 0.1));
                line(p, x, y, nx, ny, 1, shade(core, 1.0));
                x = nx;
                y = ny;
            }
        }
        if (f < 3) disc(p, 24, 24, 4, shade(core, 1.0));
        frames.push_back(p);
    }
    return frames;
}

std::vector<Picture> sidestepStreaks() {
    std::vector<Picture> frames;
    const Colour wind{220, 235, 255};
    for (int f = 0; f < 5; ++f) {
        Picture p = blank(48, 48);
        for (int s = 0; s < 4; ++s) {
            // The left end moves 5 pixels a frame while the streak loses 2 in length, so the right
            // end moves only 3: the top streak runs from 6 to 22 in frame 0 and from 26 to 34 in
            // frame 4.
            const double y = 14 + s * 7, x0 = 6 + f * 5 + s * 2;
            line(p, x0, y, x0 + 16 - f * 2, y, 2, shade(wind, 1.0 - f * 0.15));
        }
        frames.push_back(p);
    }
    return frames;
}

// ---- the client's own sprites ----

std::vector<std::vector<Picture>> statusWords() {
    // A word's place here is its action number in the sprite and its index into kColours, so both
    // tables must keep the same order and length.
    static const char* const kWords[8] = {"CRITICAL", "CRUSHING", "DODGE", "PIERCE", "STUN", "HEAVY", "FURY", "RESIST"};
    static const Colour kColours[8] = {{255, 210, 60}, {255, 140, 40}, {150, 230, 255}, {230, 230, 230},
                                       {255, 240, 120}, {255, 90, 60},  {255, 60, 120},  {170, 140, 255}};
    std::vector<std::vector<Picture>> actions;
    for (int w = 0; w < 8; ++w) {
        std::vector<Picture> frames;
        for (int f = 0; f < 8; ++f) {
            Picture p = blank(64, 32);
            // Full strength up to frame 4, then 0.8, 0.6 and 0.4.
            const double k = f < 5 ? 1.0 : 1.0 - (f - 4) * 0.2;
            outlinedText(p, kWords[w], 1, 32, 22 - f * 1.5, shade(kColours[w], k), rgb(30, 20, 20));
            frames.push_back(p);
        }
        actions.push_back(frames);
    }
    return actions;
}

// Rays rising from the feet with a caption above: level-up and skill level-up.
std::vector<Picture> risingRays(Colour colour, const char* caption) {
    std::vector<Picture> frames;
    for (int f = 0; f < 10; ++f) {
        Picture p = blank(64, 112);
        // The rays reach full height in frame 4, and the fade begins in frame 7 with 0.8 and ends
        // at 0.4.
        const double rise = std::min(1.0, (f + 1) / 5.0), fade = f < 7 ? 1.0 : 1.0 - (f - 6) * 0.2;
        ellipseRing(p, 32, 100, 22, 8, 3, shade(colour, fade * 0.8));
        for (int ray = 0; ray < 7; ++ray) {
            // Heights of 40, 52 and 64 pixels take turns; fully risen, the tallest rays end at y =
            // 36, below the caption.
            const double x = 12 + ray * 6.7, top = 100 - (40 + (ray % 3) * 12) * rise;
            line(p, x, 100, x, top, ray % 2 ? 2 : 3, shade(colour, fade * (ray % 2 ? 0.7 : 1.0)));
        }
        // Each sparkle climbs 8 pixels a frame, and the remainder by 70 sends it back to the
        // bottom, which keeps y between 21 and 90. The 13 between neighbours spreads them over the
        // height.
        for (int s = 0; s < 5; ++s)
            twinkle(p, 10 + jitterOf(s, 9) * 44 + 5, 90 - (f * 8 + s * 13) % 70, 2.5, shade({255, 255, 255}, fade));
        // The caption joins in frame 2, climbs from y = 14 to 11 by frame 5 and then stays.
        if (f >= 2) outlinedText(p, caption, 1, 32, 14 - std::min(f - 2, 3), shade(colour, fade), rgb(40, 30, 10));
        frames.push_back(p);
    }
    return frames;
}

std::vector<Picture> shieldFlash() {
    std::vector<Picture> frames;
    const Colour rim{200, 205, 215}, face{70, 100, 170}, boss{240, 220, 120};
    for (int f = 0; f < 6; ++f) {
        Picture p = blank(48, 56);
        // The shield grows through 0.7, 0.85 and 1.0, holds, and fades to 0.75 and 0.5 in the last
        // two frames.
        const double s = 0.7 + std::min(f, 2) * 0.15, k = f < 4 ? 1.0 : 1.0 - (f - 3) * 0.25;
        // A kite shield: a disc on top, narrowing to a point below.
        for (int y = 0; y < 56; ++y)
            for (int x = 0; x < 48; ++x) {
                // Dividing by s brings the pixel back to the full-size shield, so the shape below
                // is written for one size only.
                const double dx = (x + 0.5 - 24) / s, dy = (y + 0.5 - 22) / s;
                // The upper part is a circle of radius 16 (256 is its square). Below the middle
                // the half width starts at the same 16, so the sides join without a step, and
                // reaches zero about 25.8 further down. The max keeps the square root from a
                // negative value above the circle.
                const double half = dy < 0 ? std::sqrt(std::max(0.0, 256 - dy * dy)) : 16 - dy * 0.62;
                if (dy < -16 || half <= 0 || std::fabs(dx) > half) continue;
                // The rim is the outer 3 units at the sides and at the top, measured at full size,
                // so it is thinner while the shield is small.
                p.set(x, y, std::fabs(dx) > half - 3 || dy < -13 ? shade(rim, k) : shade(face, k));
            }
        disc(p, 24, 22, 4 * s, shade(boss, k));
        if (f < 3) twinkle(p, 34, 10, 5, shade({255, 255, 255}, 1.0));
        frames.push_back(p);
    }
    return frames;
}

std::vector<Picture> crossedBlades() {
    std::vector<Picture> frames;
    const Colour steel{225, 230, 240}, hilt{150, 100, 50};
    for (int f = 0; f < 6; ++f) {
        Picture p = blank(48, 48);
        // The blades start 6 pixels out to either side, then 3, and lie in place from frame 2 on.
        // Their crossing point drops from y = 18 to 24 meanwhile.
        const double k = f < 4 ? 1.0 : 1.0 - (f - 3) * 0.25, open = std::max(0, 2 - f) * 3;
        line(p, 8 - open, 40, 40 - open, 8, 3, shade(steel, k));
        line(p, 40 + open, 40, 8 + open, 8, 3, shade(steel, k));
        // Each hilt is a short bar across the lower end of its blade: (8 - open, 40) is the middle
        // of this one, so hilt and blade must be moved together.
        line(p, 4 - open, 36, 12 - open, 44, 3, shade(hilt, k));
        line(p, 44 + open, 36, 36 + open, 44, 3, shade(hilt, k));
        if (f >= 1 && f <= 3) twinkle(p, 24, 24, 4 + f * 2, shade({255, 250, 200}, 1.0));
        frames.push_back(p);
    }
    return frames;
}

std::vector<Picture> tripleWord() {
    std::vector<Picture> frames;
    for (int f = 0; f < 7; ++f) {
        Picture p = blank(64, 40);
        // Two frames at the larger scale make the text burst in before it settles.
        const int scale = f < 2 ? 3 : 2;
        const double k = f < 5 ? 1.0 : 1.0 - (f - 4) * 0.3;
        outlinedText(p, "X3", scale, 32, 22 - f, shade({255, 200, 40}, k), rgb(60, 20, 0));
        frames.push_back(p);
    }
    return frames;
}

// Equal radii make a round ring that faces the viewer instead of lying on the ground. With 6
// frames and a step of 4.5 the last radius is 28.5, which fits the 32 to the edge. More than 8
// frames would turn the shade factor negative.
std::vector<Picture> expandingRing(Colour c, int frames_, double step) {
    std::vector<Picture> frames;
    for (int f = 0; f < frames_; ++f) {
        Picture p = blank(64, 64);
        ellipseRing(p, 32, 32, 6 + f * step, 6 + f * step, 3, shade(c, 1.0 - f * 0.14));
        frames.push_back(p);
    }
    return frames;
}

std::vector<Picture> boostArrows() {
    std::vector<Picture> frames;
    const Colour red{255, 80, 50};
    for (int f = 0; f < 6; ++f) {
        Picture p = blank(48, 64);
        for (int a = 0; a < 3; ++a) {
            // The arrows climb 6 pixels a frame and start again at the bottom after 44. The third
            // stands at y = 12 in frame 2 and is back at 50 in frame 3.
            const double x = 12 + a * 12, y = 52 - ((f * 6 + a * 14) % 44);
            line(p, x, y, x, y + 12, 3, shade(red, 1.0 - f * 0.1));
            line(p, x - 5, y + 5, x, y, 3, shade(red, 1.0 - f * 0.1));
            line(p, x + 5, y + 5, x, y, 3, shade(red, 1.0 - f * 0.1));
        }
        frames.push_back(p);
    }
    return frames;
}

std::vector<Picture> drainSwirl() {
    std::vector<Picture> frames;
    const Colour violet{180, 90, 230}, pale{230, 190, 255};
    for (int f = 0; f < 7; ++f) {
        Picture p = blank(64, 64);
        for (int i = 0; i < 8; ++i) {
            // The dots wind inwards from radius 28 to 7, turning half a radian a frame, while the
            // disc in the middle grows from 2 to 6.8 as if it took them in.
            const double a = i * kPi / 4 + f * 0.5, r = 28 - f * 3.5;
            disc(p, 32 + std::cos(a) * r, 32 + std::sin(a) * r * 0.7, 2.5, shade(i % 2 ? violet : pale, 1.0));
        }
        disc(p, 32, 32, 2 + f * 0.8, shade(violet, 0.9));
        frames.push_back(p);
    }
    return frames;
}

std::vector<Picture> sparklePuff(Colour c) {
    std::vector<Picture> frames;
    for (int f = 0; f < 7; ++f) {
        Picture p = blank(48, 48);
        for (int s = 0; s < 9; ++s) {
            // Salts 4 and 5 scatter angle and distance separately. Neither uses the frame, so a
            // sparkle flies straight out, 2.1 to 3 pixels a frame, and stays within 22 of the
            // middle.
            const double a = s * 2 * kPi / 9 + jitterOf(s, 4), r = 4 + f * 3 * (0.7 + jitterOf(s, 5) * 0.3);
            twinkle(p, 24 + std::cos(a) * r, 24 + std::sin(a) * r, f < 4 ? 3 : 2, shade(c, 1.0 - f * 0.1));
        }
        if (f < 3) disc(p, 24, 24, 5 - f, shade({255, 255, 255}, 1.0));
        frames.push_back(p);
    }
    return frames;
}

std::vector<Picture> smokePuff() {
    std::vector<Picture> frames;
    for (int f = 0; f < 8; ++f) {
        Picture p = blank(64, 96);
        const double k = 1.0 - f * 0.09;
        for (int b = 0; b < 6; ++b) {
            // The balls are stacked 6 pixels apart and rise 5 a frame. The top one ends at y = 17
            // with a radius of 13.6, still inside the picture.
            const double x = 32 + (jitterOf(b, 6) - 0.5) * 20, y = 82 - f * 5 - b * 6;
            disc(p, x, y, 6 + f * 0.8 + (b % 3), shade({150, 150, 160}, k * (0.7 + 0.1 * (b % 3))));
        }
        frames.push_back(p);
    }
    return frames;
}

std::vector<Picture> sinkingShadow() {
    std::vector<Picture> frames;
    for (int f = 0; f < 6; ++f) {
        Picture p = blank(80, 40);
        // The half width shrinks from 34 to 9 pixels. Nested rings 3 apart fill the ellipse, and
        // since the strength follows r, the middle is darker than the rim.
        const double rx = 34 - f * 5;
        for (int r = static_cast<int>(rx); r > 0; r -= 3)
            ellipseRing(p, 40, 20, r, r / 2.0, 3, shade({60, 40, 80}, 0.6 + 0.4 * r / 34.0));
        frames.push_back(p);
    }
    return frames;
}

// A ground ring with a column of light rising from it.
std::vector<Picture> lightColumn(Colour c, double width) {
    std::vector<Picture> frames;
    for (int f = 0; f < 9; ++f) {
        Picture p = blank(80, 120);
        // The column grows by 20 pixels a frame to 100 in frame 4, and fades by a quarter a frame
        // from frame 6 on.
        const double k = f < 6 ? 1.0 : 1.0 - (f - 5) * 0.25, h = std::min(f + 1, 5) * 20.0;
        ellipseRing(p, 40, 104, width, width / 2, 3, shade(c, k));
        // The strips get shorter away from the middle, down to about a quarter of the height at
        // the sides (1 - 0.6 / 0.8). The odd step of 3 makes x change between odd and even, which
        // darkens every second strip.
        for (int x = static_cast<int>(40 - width * 0.6); x <= 40 + width * 0.6; x += 3)
            line(p, x, 104, x, 104 - h * (1.0 - std::fabs(x - 40) / (width * 0.8)), 2,
                 shade(c, k * (x % 2 ? 0.7 : 1.0)));
        for (int s = 0; s < 4; ++s) twinkle(p, 28 + s * 8, 100 - ((f * 9 + s * 23) % 90), 2.5, shade({255, 255, 255}, k));
        frames.push_back(p);
    }
    return frames;
}

// Dust kicked up in a ring whose size grows with the action (small, medium, large creature).
std::vector<std::vector<Picture>> dustRings() {
    std::vector<std::vector<Picture>> actions;
    for (int size = 0; size < 3; ++size) {
        std::vector<Picture> frames;
        // The rings start at a radius of 14, 26 or 38; the size is also the action's number in the
        // sprite.
        const double base = 14 + size * 12;
        for (int f = 0; f < 7; ++f) {
            Picture p = blank(112, 64);
            const double rx = base + f * 4, k = 1.0 - f * 0.12;
            ellipseRing(p, 56, 44, rx, rx / 2, 3, shade({190, 160, 120}, k));
            // The wider rings get more specks, 8, 12 and 16, so that the gaps do not grow as fast
            // as the ring.
            for (int d = 0; d < 8 + size * 4; ++d) {
                const double a = d * 2 * kPi / (8 + size * 4);
                disc(p, 56 + std::cos(a) * rx, 44 + std::sin(a) * rx / 2 - f * 2 - jitterOf(d, size) * 6, 2,
                     shade({220, 200, 160}, k));
            }
            frames.push_back(p);
        }
        actions.push_back(frames);
    }
    return actions;
}

// ---- trap hits ----

std::vector<Picture> spikes() {
    std::vector<Picture> frames;
    for (int f = 0; f < 6; ++f) {
        Picture p = blank(64, 64);
        // The spikes shoot up and sink again: 10, 20, 30, 30, 20, 10.
        const double h = (f < 3 ? f + 1 : 6 - f) * 10.0;
        ellipseRing(p, 32, 52, 22, 10, 2, shade({90, 80, 70}, 1.0));
        for (int s = 0; s < 5; ++s) {
            const double x = 14 + s * 9;
            // Two lines meet at the tip, the left one lighter, which gives the spike a lit side.
            // Both must use the same top, where odd spikes stand 4 pixels higher.
            line(p, x - 3, 54, x, 54 - h - (s % 2) * 4, 2, shade({200, 200, 210}, 1.0));
            line(p, x + 3, 54, x, 54 - h - (s % 2) * 4, 2, shade({150, 150, 160}, 1.0));
        }
        frames.push_back(p);
    }
    return frames;
}

std::vector<Picture> flames() {
    std::vector<Picture> frames;
    for (int f = 0; f < 8; ++f) {
        Picture p = blank(64, 80);
        for (int t = 0; t < 5; ++t) {
            // The absolute sine keeps the height between 24 and 38, and the 1.7 between neighbours
            // stops the tongues from moving in step.
            const double x = 16 + t * 8, h = 24 + 14 * std::fabs(std::sin(f * 0.9 + t * 1.7));
            for (int i = 0; i < 6; ++i) {
                // The discs shrink from the full 6 pixels at the foot to under 2 at the tip, where
                // k is 2/7.
                const double k = 1.0 - i / 7.0;
                disc(p, x + std::sin(f + i + t) * 2, 70 - i * h / 6, 6 * k, i < 2 ? rgb(255, 90, 20) : rgb(255, 200, 60));
            }
        }
        frames.push_back(p);
    }
    return frames;
}

std::vector<Picture> frostShards() {
    std::vector<Picture> frames;
    for (int f = 0; f < 6; ++f) {
        Picture p = blank(64, 64);
        // The shards lengthen from 6 to 26 pixels and dim at once to 0.7 for the last two frames.
        const double r = 6 + f * 4, k = f < 4 ? 1.0 : 0.7;
        for (int s = 0; s < 6; ++s) {
            const double a = s * kPi / 3;
            line(p, 32, 32, 32 + std::cos(a) * r, 32 + std::sin(a) * r, 3, shade({140, 200, 255}, k));
            line(p, 32, 32, 32 + std::cos(a) * r, 32 + std::sin(a) * r, 1, shade({240, 250, 255}, k));
        }
        frames.push_back(p);
    }
    return frames;
}

// feetY has to match the row on which the frame function draws its ground, such as 100 in
// risingRays and 104 in lightColumn; otherwise the effect floats or sinks against its origin.
EffectArt atFeet(const char* name, int w, int h, int feetY, std::vector<std::vector<Picture>> actions, int speed = 24) {
    return EffectArt{name, std::move(actions), w / 2, feetY, speed};
}

}  // namespace

// The widths given to atFeet repeat those in the blank() calls of the frame functions, and the two
// must be changed together. Functions that return a single list of frames are wrapped in braces to
// make one action.
std::vector<EffectArt> combatEffectArt() {
    std::vector<EffectArt> out;
    out.push_back(centred("combat_cleave_hit.sad", 48, sparkBurst({255, 250, 220}, {255, 150, 40})));
    out.push_back(centred("combat_triple_strike_hit.sad", 48, tripleSlash()));
    out.push_back(atFeet("combat_shock_wave_hit.sad", 96, 48, 24, {shockWave()}));
    out.push_back(centred("combat_chain_bolt_hit.sad", 48, chainBolt()));
    out.push_back(centred("combat_sidestep.sad", 48, sidestepStreaks()));
    {
        // statusWords already returns a list of actions, one for each word, so it takes no braces.
        EffectArt words{"combat_status_words.sad", statusWords(), 32, 24, 16};
        out.push_back(words);
    }
    out.push_back(atFeet("combat_level_up.sad", 64, 112, 100, {risingRays({255, 210, 70}, "LEVEL UP")}, 16));
    out.push_back(atFeet("combat_skill_level_up.sad", 64, 112, 100, {risingRays({110, 190, 255}, "SKILL UP")}, 16));
    // Built directly because centred takes one size for both axes and this picture is 48 x 56,
    // with its middle at (24, 28).
    out.push_back(EffectArt{"combat_shield_block.sad", {shieldFlash()}, 24, 28, 24});
    out.push_back(centred("combat_parry.sad", 48, crossedBlades()));
    out.push_back(EffectArt{"combat_triple_hit.sad", {tripleWord()}, 32, 20, 20});
    out.push_back(centred("combat_reaction.sad", 64, expandingRing({255, 255, 255}, 6, 4.5)));
    out.push_back(atFeet("combat_boost.sad", 48, 64, 60, {boostArrows()}));
    out.push_back(centred("combat_drain.sad", 64, drainSwirl()));
    out.push_back(centred("combat_link.sad", 48, expandingRing({120, 220, 255}, 6, 3.5)));
    out.push_back(centred("combat_mini_pet_arrival.sad", 48, sparklePuff({255, 170, 220})));
    out.push_back(atFeet("combat_removal.sad", 64, 96, 88, {smokePuff()}));
    out.push_back(atFeet("combat_second_removal.sad", 80, 40, 20, {sinkingShadow()}));
    out.push_back(atFeet("combat_summon_arrival.sad", 80, 120, 104, {lightColumn({90, 230, 255}, 22)}));
    out.push_back(atFeet("combat_summon_arrival_2.sad", 80, 120, 104, {lightColumn({200, 120, 255}, 30)}));
    out.push_back(atFeet("combat_corpse_arrival.sad", 80, 120, 104, {lightColumn({120, 230, 120}, 24)}));
    // Three actions, one for each creature size, again passed without braces.
    out.push_back(atFeet("combat_monster_arrival.sad", 112, 64, 44, dustRings()));
    out.push_back(atFeet("combat_trap_spike.sad", 64, 64, 54, {spikes()}));
    out.push_back(atFeet("combat_trap_fire.sad", 64, 80, 72, {flames()}, 32));
    out.push_back(centred("combat_trap_frost.sad", 64, frostShards()));
    // The sprites the unit events, the leader's call-out, an item drop, a delivery and a teleport name.
    out.push_back(atFeet("combat_level_down.sad", 64, 112, 100, {risingRays({150, 150, 190}, "LV DOWN")}, 16));
    out.push_back(centred("combat_carry.sad", 48, expandingRing({230, 200, 120}, 6, 3.5)));
    out.push_back(atFeet("combat_rebirth.sad", 64, 112, 100, {risingRays({255, 160, 230}, "REBIRTH")}, 16));
    out.push_back(centred("leader_call.sad", 64, expandingRing({255, 215, 90}, 6, 4.5)));
    out.push_back(centred("item_drop.sad", 48, sparklePuff({120, 255, 160})));
    out.push_back(centred("pigeon_delivery.sad", 48, sparklePuff({240, 240, 255})));
    out.push_back(centred("teleport.sad", 48, expandingRing({150, 200, 255}, 6, 3.5)));
    return out;
}

// All frames of an effect are encoded with the same origin, which is why the frame functions keep
// their pictures to one size and draw around a fixed point.
testkit::Bytes effectArtFile(const EffectArt& art) {
    std::vector<std::vector<testkit::Bytes>> actions;
    for (const std::vector<Picture>& frames : art.actions) {
        std::vector<testkit::Bytes> encoded;
        for (const Picture& p : frames)
            encoded.push_back(testkit::buildRleFrame16(p.width, p.height, art.originX, art.originY, p.pixels, kTransparent));
        actions.push_back(encoded);
    }
    return testkit::effectAnimationFile(actions, static_cast<uint32_t>(art.speed), false, art.cueFrame);
}

// The order fixes the words' frame numbers in hitTextFile, 40 to 45 within each side.
const char* const kHitTextWords[6] = {"MISS", "PARRY", "BLOCK", "RESIST", "IMMUNE", "NO DAMAGE"};

// The frame order is the rule for finding a picture: 46 frames a side, first ten digits for each
// of the four kinds, then the six words. A digit is at side * 46 + kind * 10 + digit, so the
// player's 7 of kind 2 is frame 73, and "BLOCK" for the other side is frame 42.
testkit::Bytes hitTextFile() {
    // Digit colours by kind (0, 10, 20, 30), for the other sides and for the player's.
    static const Colour kDigits[2][4] = {{{255, 255, 255}, {255, 200, 40}, {255, 240, 120}, {140, 210, 255}},
                                         {{255, 120, 90}, {255, 60, 40}, {255, 170, 120}, {255, 150, 210}}};
    static const Colour kWords[2] = {{230, 230, 240}, {255, 150, 120}};
    testkit::SpriteBody body;
    for (int side = 0; side < 2; ++side) {
        for (int kind = 0; kind < 4; ++kind)
            for (int d = 0; d < 10; ++d) {
                // Digits share one cell size and an origin at the top left, so they can be set
                // side by side at even steps.
                Picture p = blank(8, 10);
                const char text[2] = {static_cast<char>('0' + d), 0};
                outlinedText(p, text, 1, 4, 5, shade(kDigits[side][kind], 1.0), rgb(20, 10, 10));
                body.frames.push_back(testkit::buildRleFrame16(p.width, p.height, 0, 0, p.pixels, kTransparent));
            }
        for (const char* word : kHitTextWords) {
            // This equals the scratch width that outlinedText uses at scale 1, so the text fills
            // the picture from its left edge: "MISS" takes 27 pixels. The origin below is at the
            // middle, unlike the digits'.
            const int w = static_cast<int>(std::strlen(word)) * 6 + 3;
            Picture p = blank(w, 10);
            outlinedText(p, word, 1, w / 2.0, 5, shade(kWords[side], 1.0), rgb(20, 10, 10));
            body.frames.push_back(testkit::buildRleFrame16(p.width, p.height, w / 2, 0, p.pixels, kTransparent));
        }
    }
    return testkit::buildSpriteFile(body);
}

// kind picks the colour by its remainder and the form by its quotient: 14 is colour 2 in form 2.
// It must not be negative, as the remainder is used as a table index.
testkit::Bytes miniPetFile(int kind) {
    // Six elements, four forms each (kinds 0-5, 6-11, 12-17, 18-23).
    static const Colour kElements[6] = {{255, 110, 50}, {70, 150, 255}, {110, 230, 130},
                                        {190, 140, 80}, {255, 240, 140}, {150, 90, 200}};
    const Colour body = kElements[kind % 6];
    const int form = kind / 6;
    constexpr int kSize = 24, kDirections = 8;
    std::vector<std::vector<Picture>> actions(3);
    for (int action = 0; action < 3; ++action)
        for (int f = 0; f < 4; ++f) {
            Picture p = blank(kSize, kSize);
            // The sine gives 0, 1, 0, -1 over the four frames, so the motion closes into a loop.
            // Action 1 swings further and shifts the body sideways, and its tail trails the other
            // way.
            const double bob = (action == 1 ? 1.5 : 1.0) * std::sin(f * kPi / 2), lean = action == 1 ? 1.5 : 0;
            const double cx = 12 + lean, cy = 12 + bob, r = 6 + form * 0.6;
            // A tail of fading sparks behind a glowing round body with two eyes.
            for (int t = 1; t <= 3; ++t) disc(p, cx - lean * 2 * t, cy + t * 2.5, r * (1.0 - t * 0.25), shade(body, 0.5));
            disc(p, cx, cy, r, shade(body, 0.85));
            // A brighter spot up and to the left makes the flat disc look round. It goes before
            // the eyes, which would otherwise be partly covered.
            disc(p, cx - r * 0.3, cy - r * 0.3, r * 0.45, shade(body, 1.2));
            p.set(static_cast<int>(cx - 2), static_cast<int>(cy), rgb(20, 20, 40));
            p.set(static_cast<int>(cx + 2), static_cast<int>(cy), rgb(20, 20, 40));
            // Action 2 differs by a dark spot under the eyes and a twinkle beside the body, both
            // blinking on frames 0 and 2.
            if (action == 2 && f % 2 == 0) {
                disc(p, cx, cy + 3, 1.2, rgb(40, 20, 20));
                twinkle(p, cx + r + 3, cy - r, 2, rgb(255, 255, 255));
            }
            // Only forms 2 and 3 carry the twinkle above the body; the forms also grow by 0.6 in
            // radius each.
            if (form >= 2) twinkle(p, cx, cy - r - 2, 2, shade(body, 1.3));
            actions[action].push_back(p);
        }
    testkit::AnimationSpec desc;
    for (const std::vector<Picture>& frames : actions) {
        testkit::ActionSpec a;
        a.steps = static_cast<int32_t>(frames.size());
        a.directions = kDirections;
        a.speed = 16;
        // Taken before this action's pictures are added, so it is the index of its first one: 0, 4
        // and 8 for the three actions.
        const uint16_t first = static_cast<uint16_t>(desc.body.frames.size());
        for (const Picture& p : frames)
            desc.body.frames.push_back(testkit::buildRleFrame16(p.width, p.height, kSize / 2, kSize, p.pixels, kTransparent));
        // The spirit looks the same from every side: each direction shows the same frames.
        for (uint32_t d = 0; d < kDirections; ++d)
            for (int s = 0; s < a.steps; ++s) {
                // The frame list runs through all steps of one direction before the next, 32
                // entries an action, all pointing to the same four pictures. stepValues grows
                // along with it, entry for entry.
                a.frames.push_back(static_cast<uint16_t>(first + s));
                a.stepValues.push_back(0);
            }
        // The flags are counted by step alone, 4 an action, and not by direction.
        a.stepFlags.assign(static_cast<size_t>(a.steps), 0);
        desc.actions.push_back(a);
    }
    return testkit::buildAnimationFile(desc);
}

}  // namespace databuild
