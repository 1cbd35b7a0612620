// The title pictures, drawn in code: "data/interface/title.sd" (the name plate, the login,
// home-page and exit buttons in their normal, disabled, hover and pressed looks, and the
// footer mark) and "data/interface/titleAnm.sd" (the background and the wandering light
// through which it shows; the installation's sky is dusk, a published patch brings the night
// sky).
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/databuild/drawn_pictures.h"
#include "tools/databuild/steps.h"

namespace databuild {

namespace {

Picture background(int w, int h, TitleSky sky) {
    Picture p(w, h, 0);
    for (int y = 0; y < h; ++y) {
        const double t = static_cast<double>(y) / h;
        // Dusk: night blue above, a band of ember light low in the sky. Night: deep blue
        // with a pale glow on the horizon.
        const bool dusk = sky == TitleSky::Dusk;
        const int r = static_cast<int>((dusk ? 30 : 10) + (dusk ? 200 : 60) * std::pow(t, 2.2));
        const int g = static_cast<int>((dusk ? 20 : 14) + (dusk ? 90 : 80) * std::pow(t, 2.5));
        const int b = static_cast<int>((dusk ? 70 : 50) + (dusk ? 40 : 110) * t);
        for (int x = 0; x < w; ++x) p.set(x, y, rgb(r, g, b));
    }
    if (sky == TitleSky::Night) {
        // Stars scattered by a fixed sequence, so every build draws the same sky.
        uint32_t seed = 12345;
        for (int i = 0; i < 160; ++i) {
            seed = seed * 1103515245u + 12345u;
            const int x = static_cast<int>(seed >> 8) % w;
            seed = seed * 1103515245u + 12345u;
            const int y = static_cast<int>(seed >> 8) % (h / 2);
            p.set(x, y, rgb(230, 230, 255));
        }
    }
    // Two rows of hills.
    for (int x = 0; x < w; ++x) {
        const int far = static_cast<int>(h * 0.70 + 25 * std::sin(x / 70.0) + 12 * std::sin(x / 23.0));
        const int near = static_cast<int>(h * 0.82 + 30 * std::sin(x / 110.0 + 1.3) + 8 * std::sin(x / 17.0));
        for (int y = far; y < h; ++y) p.set(x, y, rgb(45, 30, 60));
        for (int y = near; y < h; ++y) p.set(x, y, rgb(20, 14, 30));
    }
    return p;
}

// The wandering light: each pixel is how much of the background shows through it, all of it
// in the middle, fading to none at the edge.
Picture lightFrame(int size) {
    Picture p(size, size, kTransparent);
    const double c = (size - 1) / 2.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double d = std::hypot(x - c, y - c) / c;
            if (d > 1.0) continue;
            const int v = static_cast<int>(255 * (1.0 - d * d * d));
            if (v >= 8) p.set(x, y, rgb(v, v, v));
        }
    return p;
}

}  // namespace

bool writeTitleAnimation(const std::string& path, TitleSky sky) {
    return writeSpriteSet(path, {background(800, 600, sky), lightFrame(420)});
}

bool buildTitlePictures(const BuildContext& ctx) {
    const std::string folder = ctx.gameFolder + "/data/interface";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const uint16_t ink = rgb(250, 235, 200), dark = rgb(90, 90, 90);
    std::vector<Picture> title;
    title.push_back(plate(262, 60, 70, 40, 90, "DUSK VALE", 4, ink));  // 0 name plate
    auto button = [&](const char* caption, int r, int g, int b) {
        title.push_back(plate(240, 50, r, g, b, caption, 3, ink));
    };
    button("LOGIN", 120, 70, 40);                                       // 1 normal
    title.push_back(plate(240, 50, 60, 60, 60, "LOGIN", 3, dark));      // 2 disabled
    button("LOGIN", 170, 110, 60);                                      // 3 hover
    button("LOGIN", 90, 50, 30);                                        // 4 pressed
    button("HOME", 60, 70, 110);                                        // 5 normal
    button("HOME", 100, 110, 160);                                      // 6 hover
    button("HOME", 40, 50, 90);                                         // 7 pressed
    button("EXIT", 90, 40, 50);                                         // 8 normal
    button("EXIT", 140, 70, 80);                                        // 9 hover
    button("EXIT", 70, 30, 40);                                         // 10 pressed
    for (int i = 11; i < 15; ++i) title.push_back(Picture(1, 1, kTransparent));
    title.push_back(plate(120, 28, 50, 40, 70, "DUSK VALE", 2, ink));  // 15 footer mark
    if (!writeSpriteSet(folder + "/title.sd", title)) return false;
    return writeTitleAnimation(folder + "/titleAnm.sd", TitleSky::Dusk);
}

}  // namespace databuild
