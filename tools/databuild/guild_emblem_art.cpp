// The interface frames the guild timetable and the emblem editor draw (the block rows, the
// selected cell's marker and the three lock covers), and the demo's emblem pictures
// (testkit/guild_panel_writers.h).
#include "tools/databuild/guild_emblem_art.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "testkit/guild_panel_writers.h"

namespace databuild {

namespace {

Picture lockCover(int w, int h) {
    Picture p(w, h, kTransparent);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((x + y) % 4 == 0) p.set(x, y, rgb(40, 30, 30));
    outlineBox(p, 0, 0, w - 1, h - 1, rgb(120, 40, 40));
    // A padlock in the middle.
    const int cx = w / 2, cy = h / 2;
    fillBox(p, cx - 5, cy - 1, cx + 5, cy + 6, rgb(200, 170, 60));
    outlineBox(p, cx - 3, cy - 6, cx + 3, cy - 1, rgb(200, 170, 60));
    fillBox(p, cx, cy + 1, cx, cy + 3, rgb(60, 40, 20));
    return p;
}

}  // namespace

void addGuildBookingFrames(std::vector<Picture>& frames) {
    if (frames.size() < 316) frames.resize(316, Picture(1, 1, kTransparent));
    frames[280] = plate(66, 17, 110, 90, 50, "", 1, rgb(255, 255, 255));
    frames[281] = plate(66, 17, 60, 48, 32, "", 1, rgb(255, 255, 255));
    frames[282] = plate(66, 17, 198, 157, 33, "", 1, rgb(255, 255, 255));
    Picture marker(8, 9, kTransparent);
    for (int y = 0; y < 9; ++y) fillBox(marker, 0, y, 7 - std::abs(y - 4) * 7 / 4, y, rgb(255, 220, 90));
    frames[252] = marker;
    frames[313] = lockCover(33, 46);
    frames[314] = lockCover(33, 55);
    frames[315] = lockCover(30, 30);
}

bool buildGuildEmblemPictures(const BuildContext& ctx) { return testkit::writeGuildEmblemPictures(ctx.gameFolder); }

}  // namespace databuild
