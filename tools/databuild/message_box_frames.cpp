// The message box's pieces in the first interface set: dark blue bands with gold edges for
// the title bar and the foot, their corners, a thin gold border round the text area, light
// buttons (normal, hover, pressed) that the box's black captions read on, and the two icons
// ("!" for a notice, "?" for the other kind).
#include "tools/databuild/message_box_frames.h"

namespace databuild {

namespace {

constexpr int kButtonW = 72, kButtonH = 22;
constexpr int kBandLength = 1024, kBandH = 14;
constexpr int kCornerW = 12;
constexpr int kBorder = 2, kBorderLength = 1024;
constexpr int kIcon = 32;

Picture band(uint16_t fill, uint16_t edge) {
    Picture p(kBandLength, kBandH, fill);
    for (int x = 0; x < kBandLength; ++x) {
        p.set(x, 0, edge);
        p.set(x, kBandH - 1, edge);
    }
    return p;
}

Picture corner(bool left, uint16_t fill, uint16_t edge) {
    Picture p(kCornerW, kBandH, fill);
    outlineBox(p, 0, 0, kCornerW - 1, kBandH - 1, edge);
    // A small stud marks the outer side.
    const int x = left ? 3 : kCornerW - 5;
    fillBox(p, x, kBandH / 2 - 1, x + 1, kBandH / 2, edge);
    return p;
}

Picture icon(const char* mark, int r, int g, int b) {
    Picture p(kIcon, kIcon, kTransparent);
    const int c = kIcon / 2, radius = kIcon / 2 - 1;
    for (int y = 0; y < kIcon; ++y)
        for (int x = 0; x < kIcon; ++x)
            if ((x - c) * (x - c) + (y - c) * (y - c) <= radius * radius) p.set(x, y, rgb(r, g, b));
    drawText(p, mark, 3, rgb(255, 255, 255));
    return p;
}

}  // namespace

void addMessageBoxFrames(std::vector<Picture>& frames) {
    const MessageBoxStyle& s = kClientMessageBoxStyle;
    const uint16_t navy = rgb(24, 32, 72), gold = rgb(220, 180, 80);
    const int shades[3][3] = {{210, 200, 170}, {240, 230, 190}, {170, 160, 130}};
    for (int i = 0; i < 3; ++i)
        frames[s.buttonFrames[i]] = plate(kButtonW, kButtonH, shades[i][0], shades[i][1], shades[i][2], "", 1, 0);
    for (uint16_t f : s.bandFrames) frames[f] = band(navy, gold);
    frames[s.cornerFrames[0]] = frames[s.cornerFrames[2]] = corner(true, navy, gold);
    frames[s.cornerFrames[1]] = frames[s.cornerFrames[3]] = corner(false, navy, gold);
    for (int i = 0; i < 4; ++i) frames[s.borderFrames[i]] = Picture(kBorder, kBorder, gold);
    frames[s.borderFrames[4]] = frames[s.borderFrames[5]] = Picture(kBorderLength, kBorder, gold);
    frames[s.borderFrames[6]] = frames[s.borderFrames[7]] = Picture(kBorder, kBorderLength, gold);
    frames[s.iconFrames[0]] = icon("!", 200, 140, 40);
    frames[s.iconFrames[1]] = icon("?", 60, 110, 200);
}

}  // namespace databuild
