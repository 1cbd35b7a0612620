// Startgate's pictures, drawn in code, in the "Launcher" folder beside the program (the
// game folder, where the launcher is installed):
// "launcher_ui.sd": 0 the window's frame (720 x 400; transparent where the background shows,
// with the notice frame, the progress panel and the empty tracks of the two bars), 1 and 2
// the overall and the file progress bar (drawn scaled to their percentage), then each
// button's normal, hover and disabled look: 3-5 START, 6-8 HOMEPAGE, 9-11 not used,
// 12-14 FOLDER, 15-17 EXIT, 18-20 SETTINGS.
// "launcher_bg.sd": ten backgrounds of the window, one dusk scene under different skies
// with the game's name and the launcher's on the left.
// "launcher_scrollbar.sd": the notice scroll bar: 0-2 the upper arrow (normal, hover,
// pressed), 3-5 the lower arrow, 6-8 the thumb's head, body and tail, 9-11 the same while
// hovered.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/databuild/drawn_pictures.h"
#include "tools/databuild/steps.h"

namespace databuild {

namespace {

constexpr int kWidth = 720, kHeight = 400;
// Where the page draws: the notice box, the progress lines and bars, the buttons.
constexpr int kNoticeLeft = 184, kNoticeTop = 2, kNoticeRight = 717, kNoticeBottom = 265;
constexpr int kBarX = 203, kOverallBarY = 306, kFileBarY = 316, kBarWidth = 500;
constexpr int kOverallBarHeight = 8, kFileBarHeight = 6;

const uint16_t kInk = rgb(250, 235, 200), kDimInk = rgb(110, 110, 110);

Picture windowFrame() {
    Picture p(kWidth, kHeight, kTransparent);
    // The window's own bevelled edge.
    const Picture edge = frameBox(kWidth, kHeight, 3, 90, 70, 50);
    for (size_t i = 0; i < p.pixels.size(); ++i)
        if (edge.pixels[i] != kTransparent) p.pixels[i] = edge.pixels[i];
    // A gold line just outside the notice box the page blends over the background.
    outlineBox(p, kNoticeLeft - 2, kNoticeTop, kNoticeRight + 1, kNoticeBottom + 2, rgb(170, 140, 80));
    // The progress panel under the notice: a dark plate behind the state and file lines.
    fillBox(p, kNoticeLeft, 270, kNoticeRight, 342, rgb(24, 20, 30));
    outlineBox(p, kNoticeLeft - 2, 268, kNoticeRight + 1, 344, rgb(170, 140, 80));
    // The empty tracks the two bars fill.
    for (const auto& [y, h] : {std::pair{kOverallBarY, kOverallBarHeight}, std::pair{kFileBarY, kFileBarHeight}}) {
        fillBox(p, kBarX - 1, y - 1, kBarX + kBarWidth, y + h, rgb(50, 45, 60));
        outlineBox(p, kBarX - 1, y - 1, kBarX + kBarWidth, y + h, rgb(100, 90, 110));
    }
    return p;
}

Picture progressBar(int height, int r, int g, int b) {
    Picture p(kBarWidth, height, 0);
    for (int y = 0; y < height; ++y) {
        const int shade = 50 - 100 * y / height;
        for (int x = 0; x < kBarWidth; ++x) p.set(x, y, rgb(r + shade, g + shade, b + shade));
    }
    return p;
}

// Normal, hover and disabled looks of a button.
void addButton(std::vector<Picture>& set, int w, int h, const char* caption, int scale, int r, int g, int b) {
    set.push_back(plate(w, h, r, g, b, caption, scale, kInk));
    set.push_back(plate(w, h, r + 50, g + 40, b + 20, caption, scale, kInk));
    set.push_back(plate(w, h, 60, 60, 60, caption, scale, kDimInk));
}

std::vector<Picture> interfacePictures() {
    std::vector<Picture> set;
    set.push_back(windowFrame());                                       // 0
    set.push_back(progressBar(kOverallBarHeight, 210, 150, 60));        // 1
    set.push_back(progressBar(kFileBarHeight, 80, 140, 210));           // 2
    addButton(set, 136, 44, "START", 3, 150, 90, 40);                   // 3-5
    addButton(set, 130, 44, "HOMEPAGE", 2, 60, 70, 110);                // 6-8
    for (int i = 9; i <= 11; ++i) set.push_back(Picture(1, 1, kTransparent));
    addButton(set, 58, 21, "FOLDER", 1, 70, 90, 70);                    // 12-14
    addButton(set, 54, 44, "EXIT", 2, 110, 50, 60);                     // 15-17
    addButton(set, 58, 21, "SETTINGS", 1, 70, 90, 70);                  // 18-20
    return set;
}

// A dusk scene: the sky of the variant, the moon, two rows of hills, a gate on the near
// hill and the names on the left.
Picture background(int variant) {
    Picture p(kWidth, kHeight, 0);
    const double warmth = 0.4 + 0.06 * variant;
    for (int y = 0; y < kHeight; ++y) {
        const double t = static_cast<double>(y) / kHeight;
        const int r = static_cast<int>(20 + 200 * warmth * std::pow(t, 2.0));
        const int g = static_cast<int>(18 + 100 * warmth * std::pow(t, 2.4));
        const int b = static_cast<int>(60 + 50 * t + 6 * variant);
        for (int x = 0; x < kWidth; ++x) p.set(x, y, rgb(r, g, b));
    }
    const Picture moon = glow(70);
    for (int y = 0; y < moon.height; ++y)
        for (int x = 0; x < moon.width; ++x)
            if (moon.pixels[static_cast<size_t>(y) * moon.width + x] != kTransparent)
                p.set(40 + 12 * variant + x, 150 + y, moon.pixels[static_cast<size_t>(y) * moon.width + x]);
    for (int x = 0; x < kWidth; ++x) {
        const int far = static_cast<int>(kHeight * 0.72 + 18 * std::sin(x / 60.0 + variant) + 9 * std::sin(x / 21.0));
        const int near = static_cast<int>(kHeight * 0.84 + 20 * std::sin(x / 95.0 + 1.3) + 6 * std::sin(x / 15.0));
        for (int y = far; y < kHeight; ++y) p.set(x, y, rgb(45, 30, 60));
        for (int y = near; y < kHeight; ++y) p.set(x, y, rgb(20, 14, 30));
    }
    const Picture g = gate();
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
            if (g.pixels[static_cast<size_t>(y) * g.width + x] != kTransparent)
                p.set(44 + x, 262 + y, g.pixels[static_cast<size_t>(y) * g.width + x]);
    const Picture name = plate(160, 40, 70, 40, 90, "DUSK VALE", 2, kInk);
    const Picture launcher = plate(130, 26, 50, 40, 70, "STARTGATE", 1, kInk);
    for (int y = 0; y < name.height; ++y)
        for (int x = 0; x < name.width; ++x) p.set(12 + x, 24 + y, name.pixels[static_cast<size_t>(y) * name.width + x]);
    for (int y = 0; y < launcher.height; ++y)
        for (int x = 0; x < launcher.width; ++x)
            p.set(27 + x, 72 + y, launcher.pixels[static_cast<size_t>(y) * launcher.width + x]);
    return p;
}

Picture arrow(bool up, int r, int g, int b) {
    Picture p = plate(12, 12, r, g, b, "", 1, kInk);
    for (int row = 0; row < 4; ++row) {
        const int y = up ? 4 + row : 7 - row;
        fillBox(p, 5 - row, y, 6 + row, y, kInk);
    }
    return p;
}

std::vector<Picture> scrollBarPictures() {
    std::vector<Picture> set;
    for (const bool up : {true, false}) {
        set.push_back(arrow(up, 90, 80, 100));
        set.push_back(arrow(up, 140, 120, 150));
        set.push_back(arrow(up, 60, 50, 70));
    }
    for (const int lift : {0, 50}) {
        set.push_back(plate(12, 4, 120 + lift, 110 + lift, 90 + lift, "", 1, kInk));
        set.push_back(Picture(12, 1, rgb(150 + lift, 140 + lift, 110 + lift)));
        set.push_back(plate(12, 4, 100 + lift, 90 + lift, 70 + lift, "", 1, kInk));
    }
    return set;
}

}  // namespace

bool buildLauncherPictures(const BuildContext& ctx) {
    const std::string folder = ctx.gameFolder + "/Launcher";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::vector<Picture> backgrounds;
    for (int i = 0; i < 10; ++i) backgrounds.push_back(background(i));
    return writeSpriteSet(folder + "/launcher_ui.sd", interfacePictures()) &&
           writeSpriteSet(folder + "/launcher_bg.sd", backgrounds) &&
           writeSpriteSet(folder + "/launcher_scrollbar.sd", scrollBarPictures());
}

}  // namespace databuild
