// The pictures of items lying on the ground, drawn in code: four heaps of coins that grow
// with the amount, the demo inventories' arrows, tonic, charm and ring and a blade for the
// weapons, each with its shadow; and the glint that runs over the loot now and then (action
// 0 of "etc_anm.sad", which also carries the quest mark). The demo templates name these
// frames (testkit/test_server_loot.h).
#include <cmath>
#include <exception>
#include <vector>

#include "testkit/data_writers.h"
#include "testkit/effect_sprites.h"
#include "testkit/rle_builder.h"
#include "testkit/test_server_loot.h"
#include "tools/databuild/drawn_pictures.h"
#include "tools/databuild/quest_mark_art.h"
#include "tools/databuild/steps.h"

namespace databuild {

namespace {

constexpr int kW = 28, kH = 22;

// The ellipse equation is multiplied out by both squared radii to stay in integers. With radii 5
// and 3 the limit is 225: row 0 reaches x 5, row 2 reaches x 3 (81 + 100), and row 3 is one pixel.
void disc(Picture& p, int cx, int cy, int rx, int ry, uint16_t c) {
    for (int y = -ry; y <= ry; ++y)
        for (int x = -rx; x <= rx; ++x)
            if (x * x * ry * ry + y * y * rx * rx <= rx * rx * ry * ry) p.set(cx + x, cy + y, c);
}

Picture coins(int heap) {
    Picture p(kW, kH, kTransparent);
    const uint16_t gold = rgb(236, 190, 60), rim = rgb(150, 104, 20), shine = rgb(255, 240, 160);
    // Heaps 0 to 3 hold 1, 3, 5 and 7 coins.
    const int count = 1 + heap * 2;
    for (int i = 0; i < count; ++i) {
        // The step of 7 modulo 11 scatters the coins without repeating a column: the seven centres
        // are x 9, 16, 12, 19, 15, 11 and 18. Every third coin starts a layer three pixels higher,
        // and later coins cover earlier ones.
        const int cx = 14 + ((i * 7) % 11) - 5, cy = 16 - (i / 3) * 3;
        disc(p, cx, cy, 5, 3, rim);
        // The face is smaller and sits one pixel higher than the rim, which leaves the dark edge
        // thicker below.
        disc(p, cx, cy - 1, 4, 2, gold);
        p.set(cx - 1, cy - 2, shine);
    }
    return p;
}

Picture arrows() {
    Picture p(kW, kH, kTransparent);
    for (int k = 0; k < 3; ++k) {
        // An arrow takes the rows from y - 2 to y + 1, so a spacing of 4 stacks the three without
        // overlap.
        const int y = 8 + 4 * k;
        fillBox(p, 4, y, 21, y, rgb(150, 110, 70));
        fillBox(p, 22, y - 1, 24, y + 1, rgb(190, 190, 200));
        fillBox(p, 3, y - 2, 5, y - 1, rgb(220, 220, 220));
    }
    return p;
}

Picture tonic() {
    Picture p(kW, kH, kTransparent);
    disc(p, 14, 14, 6, 6, rgb(200, 30, 40));
    fillBox(p, 12, 3, 16, 8, rgb(200, 200, 220));
    fillBox(p, 12, 1, 16, 2, rgb(120, 80, 40));
    p.set(11, 12, rgb(255, 180, 180));
    return p;
}

Picture charm() {
    Picture p(kW, kH, kTransparent);
    for (int a = 0; a < 40; ++a) {
        // Dividing by 39, not 40, lets the last step reach the full half turn, so the cord ends
        // level on both sides, at x 21 and x 7.
        const double t = 3.14159265358979 * a / 39.0;
        p.set(14 + static_cast<int>(std::lround(7 * std::cos(t))), 16 - static_cast<int>(std::lround(10 * std::sin(t))),
              rgb(170, 170, 180));
    }
    fillBox(p, 13, 2, 15, 4, rgb(200, 140, 60));
    return p;
}

Picture ring() {
    Picture p(kW, kH, kTransparent);
    disc(p, 14, 13, 7, 5, rgb(190, 110, 50));
    // The hole is made by painting the transparent key over the filled disc, so this must come
    // after it.
    disc(p, 14, 13, 4, 2, kTransparent);
    p.set(14, 7, rgb(90, 220, 120));
    p.set(13, 7, rgb(90, 220, 120));
    return p;
}

Picture blade() {
    Picture p(kW, kH, kTransparent);
    for (int i = 0; i < 18; ++i) {
        // The blade climbs one row for every two columns, from (5, 17) to (22, 9), with a lighter
        // edge one row above.
        p.set(5 + i, 17 - i / 2, rgb(210, 210, 225));
        p.set(5 + i, 16 - i / 2, rgb(240, 240, 250));
    }
    // Grip and guard are drawn last so that they cover the blade's lower end.
    fillBox(p, 3, 15, 6, 19, rgb(120, 80, 40));
    fillBox(p, 6, 13, 7, 20, rgb(200, 170, 60));
    return p;
}

testkit::Bytes shadow() {
    const int w = 26, h = 8;
    std::vector<uint8_t> covered(static_cast<size_t>(w) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double dx = (x - w / 2.0) / (w / 2.0), dy = (y - h / 2.0) / (h / 2.0);
            if (dx * dx + dy * dy <= 1) covered[static_cast<size_t>(y) * w + x] = 1;
        }
    return testkit::buildMaskFrame(w, h, w / 2 - 2, h / 2 - 3, covered);
}

testkit::Bytes groundSprites() {
    std::vector<Picture> frames;
    // The order of these pushes fixes the frame numbers that item templates refer to: coins 0 to
    // 3, arrows 4, tonic 5, charm 6, ring 7, blade 8. Add new pictures at the end.
    for (int heap = 0; heap < 4; ++heap) frames.push_back(coins(heap));
    frames.push_back(arrows());
    frames.push_back(tonic());
    frames.push_back(charm());
    frames.push_back(ring());
    frames.push_back(blade());
    testkit::SpriteBody body = eightBitBody(frames, kW / 2, kH - 4);
    body.shadow = true;
    // Each frame gets a copy of the same shadow, and the count follows the list when pictures are
    // added.
    body.shadowFrames.assign(frames.size(), shadow());
    return testkit::buildSpriteFile(body);
}

// A four-pointed sparkle that swells and fades over six frames.
std::vector<testkit::Bytes> glintFrames() {
    std::vector<testkit::Bytes> out;
    const int size = 21, c = size / 2;
    // The longest arm, 9, must stay within c, which is 10, to fit the 21-pixel square.
    const int reach[] = {2, 4, 7, 9, 6, 3};
    for (int r : reach) {
        Picture p(size, size, kTransparent);
        for (int d = -r; d <= r; ++d) {
            // Only blue drops with distance, so the arms turn from white to yellow. Five pixels
            // out it is 155; from seven out it is held at 120.
            const int fade = 255 - 20 * (d < 0 ? -d : d);
            const uint16_t col = rgb(255, 255, fade < 120 ? 120 : fade);
            p.set(c + d, c, col);
            p.set(c, c + d, col);
        }
        p.set(c, c, rgb(255, 255, 255));
        out.push_back(testkit::buildRleFrame16(p.width, p.height, c, c + 6, p.pixels, kTransparent));
    }
    return out;
}

}  // namespace

// An exception from either half becomes a false result. The ground sprites are written first, so
// that file can already be on disk when the second one fails.
bool buildGroundItems(const BuildContext& ctx) {
    try {
        testkit::writeDataFile(ctx.gameFolder, "data/misc/ItemFieldShape.sd", groundSprites());
        // Action 0 the glint; actions 13 and 14 the quest mark above and below its spot.
        std::vector<std::vector<testkit::Bytes>> etc(kQuestMarkBelowAction + 1);
        // The list is sized by the highest action used, and the actions not assigned here stay
        // empty so that the quest marks keep their numbers.
        etc[0] = glintFrames();
        etc[kQuestMarkAction] = questMarkFrames(false);
        etc[kQuestMarkBelowAction] = questMarkFrames(true);
        testkit::writeDataFile(ctx.gameFolder, "data/interface/game/etc_anm.sad",
                               testkit::effectAnimationFile(etc, 16, false));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace databuild
