// The world map's sprite set, "data/interface/game/worldMap.sd", drawn in code: the world
// picture (sea, the demo lands, mountains), the job markers, the tab icons, the quest mark,
// the tab and close buttons of the demo wm_config.csv, the route dot, the selection ring and
// the area icons.
#include <cmath>
#include <string>
#include <vector>

#include "tools/databuild/drawn_pictures.h"

namespace databuild {

namespace {

Picture worldPicture() {
    Picture p(800, 600, rgb(40, 70, 130));
    // Waves: a lighter line every few rows.
    for (int y = 6; y < 600; y += 14)
        for (int x = (y / 14 % 2) * 7; x < 800; x += 18) fillBox(p, x, y, x + 6, y, rgb(70, 110, 170));
    // The lands of the demo areas, each a little larger than its rectangle.
    const int lands[][4] = {{90, 240, 480, 530}, {450, 90, 660, 230}};
    for (const auto& l : lands) {
        for (int y = l[1]; y <= l[3]; ++y)
            for (int x = l[0]; x <= l[2]; ++x) {
                const double nx = (x - (l[0] + l[2]) / 2.0) / ((l[2] - l[0]) / 2.0);
                const double ny = (y - (l[1] + l[3]) / 2.0) / ((l[3] - l[1]) / 2.0);
                const double d = nx * nx + ny * ny + 0.08 * std::sin(x * 0.07) * std::cos(y * 0.05);
                if (d < 0.9) p.set(x, y, rgb(90 + (x * 7 + y * 3) % 20, 130 + (x + y) % 25, 70));
                else if (d < 1.0) p.set(x, y, rgb(200, 190, 140));
            }
    }
    // Mountains on the northern land.
    for (int m = 0; m < 5; ++m) {
        const int cx = 500 + m * 30, base = 200;
        for (int h = 0; h < 30; ++h) fillBox(p, cx - h / 2, base - 30 + h, cx + h / 2, base - 30 + h, rgb(150 - h, 140 - h, 130 - h));
        fillBox(p, cx - 2, base - 30, cx + 2, base - 27, rgb(240, 240, 240));
    }
    return p;
}

// A job marker: a diamond in the job's colour with a dark edge.
Picture marker(int job) {
    Picture p(13, 13, kTransparent);
    const uint16_t fill = rgb(80 + (job * 53) % 170, 80 + (job * 97) % 170, 80 + (job * 29) % 170);
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 13; ++x) {
            const int d = std::abs(x - 6) + std::abs(y - 6);
            if (d <= 6) p.set(x, y, d == 6 ? rgb(20, 20, 20) : fill);
        }
    return p;
}

Picture dot(int size, int r, int g, int b) {
    Picture p(size, size, kTransparent);
    const double c = (size - 1) / 2.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (std::hypot(x - c, y - c) <= c) p.set(x, y, rgb(r, g, b));
    return p;
}

Picture ring(int size) {
    Picture p(size, size, kTransparent);
    const double c = (size - 1) / 2.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double d = std::hypot(x - c, y - c);
            if (d <= c && d >= c - 2) p.set(x, y, rgb(255, 230, 60));
        }
    return p;
}

}  // namespace

bool writeWorldMapSprite(const std::string& path) {
    std::vector<Picture> frames(61, Picture(2, 2, kTransparent));
    frames[0] = worldPicture();
    for (int job = 0; job < 16; ++job) frames[1 + job] = marker(job);
    frames[58] = marker(16);
    frames[59] = marker(17);
    frames[60] = marker(18);
    frames[31] = plate(14, 14, 120, 90, 40, "Q", 1, rgb(255, 255, 255));
    frames[33] = plate(14, 14, 40, 90, 120, "P", 1, rgb(255, 255, 255));
    frames[36] = plate(14, 14, 40, 120, 60, "A", 1, rgb(255, 255, 255));
    frames[37] = dot(24, 250, 200, 40);
    frames[40] = plate(78, 22, 70, 60, 50, "", 1, 0);
    frames[41] = plate(78, 22, 100, 90, 60, "", 1, 0);
    frames[42] = plate(78, 22, 50, 40, 30, "", 1, 0);
    frames[43] = plate(78, 22, 140, 110, 40, "", 1, 0);
    frames[44] = plate(34, 22, 120, 40, 40, "X", 2, rgb(255, 255, 255));
    frames[45] = plate(34, 22, 160, 60, 60, "X", 2, rgb(255, 255, 255));
    frames[46] = plate(34, 22, 90, 30, 30, "X", 2, rgb(255, 255, 255));
    frames[51] = dot(7, 255, 80, 60);
    frames[52] = ring(26);
    frames[53] = dot(2, 0, 0, 0);
    frames[54] = plate(20, 20, 130, 80, 50, "T", 2, rgb(255, 240, 200));
    frames[55] = plate(20, 20, 60, 80, 130, "D", 2, rgb(255, 240, 200));
    return writeSpriteSet(path, frames);
}

}  // namespace databuild
