#include "tools/databuild/shop_trade_frames.h"

namespace databuild {

namespace {

constexpr int kPanelWidth = 272, kTitleHeight = 17;
// One side's grid: three columns of 34-pixel cells 39 apart, six rows 38 apart, from (8, 100);
// the name box above them and the gold band between.
constexpr int kGridWidth = 128, kGridHeight = 330, kCell = 34;
constexpr int kButtonWidth = 70, kButtonHeight = 22, kBox = 16, kSmall = 12;
constexpr int kMarkSteps = 7;

uint16_t ink() { return rgb(235, 225, 200); }
uint16_t gold() { return rgb(210, 170, 80); }

void growTo(std::vector<Picture>& frames, size_t count) {
    if (frames.size() < count) frames.resize(count, Picture(1, 1, kTransparent));
}

Picture grid() {
    Picture p(kGridWidth, kGridHeight, kTransparent);
    outlineBox(p, 0, 0, kGridWidth - 1, kGridHeight - 1, gold());
    // The name box and the gold band.
    fillBox(p, 4, 6, kGridWidth - 5, 52, rgb(36, 30, 44));
    outlineBox(p, 4, 6, kGridWidth - 5, 52, rgb(120, 96, 60));
    fillBox(p, 4, 68, kGridWidth - 5, 90, rgb(44, 36, 24));
    outlineBox(p, 4, 68, kGridWidth - 5, 90, rgb(120, 96, 60));
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 3; ++col) {
            const int x = 8 + 39 * col, y = 100 + 38 * row;
            fillBox(p, x, y, x + kCell - 1, y + kCell - 1, rgb(30, 26, 24));
            outlineBox(p, x - 1, y - 1, x + kCell, y + kCell, gold());
        }
    return p;
}

// A check mark drawn a step at a time: step s shows the first s + 1 of its seven strokes.
Picture readyMark(int step) {
    Picture p(kBox, kBox, kTransparent);
    static constexpr int kStrokes[kMarkSteps][2] = {{3, 8}, {4, 9}, {5, 10}, {7, 8}, {9, 6}, {11, 4}, {13, 2}};
    for (int s = 0; s <= step; ++s)
        fillBox(p, kStrokes[s][0], kStrokes[s][1], kStrokes[s][0] + 1, kStrokes[s][1] + 2, rgb(120, 230, 110));
    return p;
}

}  // namespace

void addShopTradeFrames(std::vector<Picture>& frames) {
    growTo(frames, 213);
    frames[20] = plate(kPanelWidth, kTitleHeight, 60, 80, 60, "TRADE", 1, ink());
    frames[195] = grid();
    // Confirm: normal, pressed, hover, disabled; cancel: normal, pressed, hover.
    frames[196] = plate(kButtonWidth, kButtonHeight, 60, 90, 60, "", 1, ink());
    frames[197] = plate(kButtonWidth, kButtonHeight, 40, 60, 40, "", 1, ink());
    frames[198] = plate(kButtonWidth, kButtonHeight, 90, 130, 90, "", 1, ink());
    frames[199] = plate(kButtonWidth, kButtonHeight, 60, 60, 60, "", 1, ink());
    frames[200] = plate(kButtonWidth, kButtonHeight, 100, 50, 50, "", 1, ink());
    frames[201] = plate(kButtonWidth, kButtonHeight, 70, 34, 34, "", 1, ink());
    frames[202] = plate(kButtonWidth, kButtonHeight, 140, 70, 70, "", 1, ink());
    // The ready check box: normal (also its disabled look), pressed, hover.
    frames[203] = plate(kBox, kBox, 40, 40, 50, "", 1, ink());
    frames[204] = plate(kBox, kBox, 30, 30, 36, "", 1, ink());
    frames[205] = plate(kBox, kBox, 70, 70, 90, "", 1, ink());
    for (int s = 0; s < kMarkSteps; ++s) frames[206 + s] = readyMark(s);
    // The shop's minus button: normal, hover, pressed, disabled.
    for (int i = 0; i < 4; ++i)
        frames[139 + i] =
            plate(kSmall, kSmall, i == 3 ? 70 : 60 + 40 * i, i == 3 ? 70 : 60, i == 3 ? 70 : 140, "-", 1, ink());
}

}  // namespace databuild
