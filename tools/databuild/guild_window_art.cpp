#include "tools/databuild/guild_window_art.h"

#include <cstdlib>

namespace databuild {

namespace {

constexpr int kPanelWidth = 272, kTitleHeight = 17;
constexpr int kTabWidth = 50, kTabHeight = 22, kIcon = 14;
constexpr int kCommandWidth = 200, kCommandHeight = 24;
constexpr int kMark = 12;

uint16_t ink() { return rgb(250, 240, 210); }
uint16_t gold() { return rgb(220, 180, 90); }

Picture strip(const char* caption) {
    Picture p = plate(kPanelWidth, kTitleHeight, 60, 70, 100, caption, 1, ink());
    // The cross the close button's hover frame lights up.
    for (int i = 0; i < 9; ++i) {
        p.set(kPanelWidth - 14 + i, 4 + i, ink());
        p.set(kPanelWidth - 6 - i, 4 + i, ink());
    }
    return p;
}

// A tab's icon: a letter on a small disc, lit when hovered, bright when the tab is checked.
Picture tabIcon(const char* letter, int level) {
    Picture p(kIcon, kIcon, kTransparent);
    const int shade = 90 + 60 * level;
    for (int y = 0; y < kIcon; ++y)
        for (int x = 0; x < kIcon; ++x) {
            const int dx = 2 * x - kIcon + 1, dy = 2 * y - kIcon + 1;
            if (dx * dx + dy * dy <= kIcon * kIcon) p.set(x, y, rgb(shade, shade - 20, 40));
        }
    drawText(p, letter, 1, rgb(20, 16, 12));
    return p;
}

// A mark of the member list: a diamond in one colour.
Picture mark(int r, int g, int b) {
    Picture p(kMark, kMark, kTransparent);
    for (int y = 0; y < kMark; ++y)
        for (int x = 0; x < kMark; ++x)
            if (std::abs(2 * x - kMark + 1) + std::abs(2 * y - kMark + 1) <= kMark) p.set(x, y, rgb(r, g, b));
    return p;
}

}  // namespace

void addGuildWindowFrames(std::vector<Picture>& frames) {
    if (frames.size() < 273) frames.resize(273, Picture(1, 1, kTransparent));
    frames[15] = strip("FRIENDS");
    frames[16] = strip("GUILD");
    // The command page's buttons: normal, hover, pressed; 183 disabled.
    frames[183] = plate(kCommandWidth, kCommandHeight, 70, 70, 70, "", 1, ink());
    frames[184] = plate(kCommandWidth, kCommandHeight, 80, 60, 40, "", 1, ink());
    frames[185] = plate(kCommandWidth, kCommandHeight, 120, 90, 50, "", 1, ink());
    frames[186] = plate(kCommandWidth, kCommandHeight, 56, 42, 30, "", 1, ink());
    // The information page's frame around the guild's name and emblem.
    Picture info(254, 76, kTransparent);
    outlineBox(info, 0, 0, 253, 75, gold());
    frames[255] = info;
    // The tabs (261 plain, 267 checked) and the icons: 256 + k, 262 + k checked, 268 + k hovered.
    frames[261] = plate(kTabWidth, kTabHeight, 70, 56, 40, "", 1, ink());
    frames[267] = plate(kTabWidth, kTabHeight, 120, 96, 60, "", 1, ink());
    const char* letters[5] = {"I", "S", "T", "M", "C"};
    for (int k = 0; k < 5; ++k) {
        frames[256 + k] = tabIcon(letters[k], 0);
        frames[262 + k] = tabIcon(letters[k], 2);
        frames[268 + k] = tabIcon(letters[k], 1);
    }
}

void addGuildWindowFrames2(std::vector<Picture>& frames) {
    if (frames.size() < 195) frames.resize(195, Picture(1, 1, kTransparent));
    // The four member statuses.
    frames[148] = mark(90, 200, 90);
    frames[149] = mark(90, 140, 230);
    frames[150] = mark(230, 170, 60);
    frames[151] = mark(200, 90, 200);
    frames[152] = mark(160, 160, 160);
    // The rank marks: rank 1 (and any other) 189, ranks 2..6 190..194, brighter up the ranks.
    for (int r = 0; r < 6; ++r) frames[189 + r] = mark(120 + 25 * r, 100 + 20 * r, 60);
}

}  // namespace databuild
