/*
 * Draws a shop window's pictures in code and stores them at fixed indices of the caller's frame
 * list. The list is grown first, so every later assignment lands on an existing slot; slots not
 * assigned here keep their pictures. The small helpers each return or paint one picture and share
 * only the size constants and the two colours.
 */
#include "tools/databuild/personal_shop_art.h"

#include <cstdlib>

namespace databuild {

namespace {

constexpr int kSideWidth = 262, kTab = 32, kSign = 34, kSignGap = 7, kPaletteHeight = 18;
constexpr int kFrameOwnerTitle = 19, kFrameOptionBox = 187, kFrameFirstTab = 328;
constexpr int kFrameSignStrip = 344, kFramePalette = 345;

uint16_t ink() { return rgb(235, 225, 200); }
uint16_t gold() { return rgb(210, 170, 80); }

// Only ever lengthens the list: frames already there stay, and the gap is filled with 1x1
// transparent pictures.
void growTo(std::vector<Picture>& frames, size_t count) {
    if (frames.size() < count) frames.resize(count, Picture(1, 1, kTransparent));
}

// A tab button: its mark on a plate of the state's shade.
Picture tabButton(const char* mark, int state) {
    static constexpr int kShades[4][3] = {{70, 60, 90}, {110, 95, 140}, {50, 42, 66}, {55, 55, 55}};
    return plate(kTab, kTab, kShades[state][0], kShades[state][1], kShades[state][2], mark, 1,
                 state == 3 ? rgb(120, 120, 120) : ink());
}

// One sign of the strip: a board of the kind's colour on a post.
void drawSign(Picture& p, int x, int kind) {
    static constexpr int kTones[6][3] = {{170, 130, 80}, {200, 80, 70}, {80, 150, 210},
                                         {110, 180, 90}, {210, 190, 80}, {160, 100, 200}};
    const uint16_t board = rgb(kTones[kind][0], kTones[kind][1], kTones[kind][2]);
    // The post goes first because the board then covers its top two rows, 14 and 15.
    fillBox(p, x + kSign / 2 - 2, 14, x + kSign / 2 + 1, 27, rgb(90, 60, 40));
    fillBox(p, x + 2, 2, x + kSign - 3, 15, board);
    outlineBox(p, x + 2, 2, x + kSign - 3, 15, gold());
    const char number[2] = {static_cast<char>('0' + kind), 0};
    Picture digit(8, 9, kTransparent);
    drawText(digit, number, 1, rgb(20, 20, 20));
    for (int y = 0; y < digit.height; ++y)
        for (int dx = 0; dx < digit.width; ++dx) {
            const uint16_t c = digit.pixels[static_cast<size_t>(y) * digit.width + dx];
            // The digit is copied pixel by pixel so that its transparent background leaves the
            // board's colour showing.
            if (c != kTransparent) p.set(x + kSign / 2 - 3 + dx, 4 + y, c);
        }
}

// Hues across, light to dark down: the owner picks the sign's colour from these pixels.
Picture palette(int width) {
    Picture p(width, kPaletteHeight, 0);
    for (int x = 0; x < width; ++x) {
        // Spreads six ramps of 255 steps over the width. At width 222 each sector takes 37
        // columns: x = 37 gives h = 255, so sector 1 with f = 0, pure yellow. As x stays below
        // width, sector never passes 5.
        const int h = x * 6 * 255 / width, sector = h / 255, f = h % 255;
        int r = 0, g = 0, b = 0;
        switch (sector) {
            case 0: r = 255, g = f; break;
            case 1: r = 255 - f, g = 255; break;
            case 2: g = 255, b = f; break;
            case 3: g = 255 - f, b = 255; break;
            case 4: r = f, b = 255; break;
            default: r = 255, b = 255 - f; break;
        }
        for (int y = 0; y < kPaletteHeight; ++y) {
            // Falls from 255 in the top row to 67 in the bottom one (y = 17), so no column ends in
            // black.
            const int light = 255 - y * 200 / kPaletteHeight;
            p.set(x, y, rgb(r * light / 255, g * light / 255, b * light / 255));
        }
    }
    return p;
}

Picture optionBox(bool round, bool checked) {
    constexpr int kSize = 13;
    Picture p(kSize, kSize, kTransparent);
    const int c = kSize / 2;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Round boxes compare squared distances; square ones take the larger offset times c,
            // so both share the outer limit 36. With c = 6 the square's inner limit is 24: offsets
            // 5 and 6 form the gold border, and a check fills offsets up to 2.
            const int d = round ? (x - c) * (x - c) + (y - c) * (y - c) : std::max(std::abs(x - c), std::abs(y - c)) * c;
            const int outer = round ? c * c : c * c, inner = round ? (c - 2) * (c - 2) : (c - 2) * c;
            if (d <= outer) p.set(x, y, d > inner ? gold() : rgb(30, 26, 36));
            if (checked && d <= (round ? 4 : 2 * c)) p.set(x, y, rgb(250, 240, 160));
        }
    return p;
}

}  // namespace

void addPersonalShopFrames(std::vector<Picture>& frames) {
    // The palette has the highest index, so its size covers all the others.
    growTo(frames, kFramePalette + 1);
    frames[kFrameOwnerTitle] = plate(kSideWidth, 17, 70, 50, 80, "MY SHOP", 1, ink());
    frames[kFrameOptionBox] = optionBox(false, false);
    frames[kFrameOptionBox + 1] = optionBox(false, true);
    frames[kFrameOptionBox + 2] = optionBox(true, false);
    frames[kFrameOptionBox + 3] = optionBox(true, true);
    static constexpr const char* kTabMarks[4] = {"S", "C", "O", "*"};
    // Four states per tab in a row: tab 2 in state 3 is frame 328 + 8 + 3 = 339. The last, 343,
    // ends just before the sign strip.
    for (int t = 0; t < 4; ++t)
        for (int state = 0; state < 4; ++state) frames[kFrameFirstTab + 4 * t + state] = tabButton(kTabMarks[t], state);
    Picture strip(6 * (kSign + kSignGap), 28, kTransparent);
    for (int k = 0; k < 6; ++k) drawSign(strip, k * (kSign + kSignGap), k);
    frames[kFrameSignStrip] = strip;
    frames[kFramePalette] = palette(kSideWidth - 40);
}

}  // namespace databuild
