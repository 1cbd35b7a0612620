#include "tools/databuild/server_badge_art.h"

namespace databuild {

void addServerBadgeFrames(std::vector<Picture>& frames) {
    constexpr int kWidth = 72, kHeight = 20;
    if (frames.size() < 275) frames.resize(275, Picture(1, 1, kTransparent));
    frames[273] = plate(kWidth, kHeight, 150, 40, 40, "SERVER", 1, rgb(255, 240, 200));
    // The glow is drawn half-bright first and the plate screened over it, both at one place.
    Picture glow(kWidth, kHeight, rgb(255, 170, 60));
    outlineBox(glow, 0, 0, kWidth - 1, kHeight - 1, rgb(255, 220, 120));
    frames[274] = glow;
}

}  // namespace databuild
