/*
 * Draws five round letter badges into frames 152 to 156 of the caller's list, first padding a
 * shorter list with transparent 1 x 1 pictures.
 */
#include "tools/databuild/guild_track_art.h"

namespace databuild {

namespace {

constexpr int kIcon = 34;

// A round badge of one colour with a letter.
Picture badge(int r, int g, int b, const char* letter) {
    Picture p(kIcon, kIcon, kTransparent);
    const int c = kIcon / 2;
    for (int y = 0; y < kIcon; ++y)
        for (int x = 0; x < kIcon; ++x) {
            // Squared distances need no root: the disc reaches 14 pixels from the centre, and from
            // 12 outwards it takes the half-bright rim colour.
            const int d = (x - c) * (x - c) + (y - c) * (y - c);
            if (d <= 14 * 14) p.set(x, y, d >= 12 * 12 ? rgb(r / 2, g / 2, b / 2) : rgb(r, g, b));
        }
    drawText(p, letter, 2, rgb(250, 245, 230));
    return p;
}

}  // namespace

void addGuildTrackFrames(std::vector<Picture>& frames) {
    if (frames.size() <= 156) frames.resize(157, Picture(1, 1, kTransparent));
    frames[152] = badge(70, 110, 170, "G");
    frames[153] = badge(150, 110, 60, "S");
    frames[154] = badge(120, 70, 150, "R");
    frames[155] = badge(80, 130, 90, "T");
    frames[156] = badge(170, 60, 60, "M");
}

}  // namespace databuild
