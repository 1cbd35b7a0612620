// The ground markers of the map-object table, drawn in code and entered in the effect table
// at the two header slots the markers read: a portal swirl (action 0) with five sizes of
// sparks for its rings (actions 1-5), and the marker set (actions 0-5: a plain ring, a gold
// flag and a blue diamond, each followed by its lit form shown under the mouse).
#include <cmath>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "client/field/map_object_draw.h"
#include "testkit/effect_sprites.h"
#include "testkit/rle_builder.h"
#include "tools/databuild/drawn_pictures.h"
#include "tools/databuild/effect_table_edit.h"
#include "tools/databuild/steps.h"

namespace databuild {

namespace {

constexpr int kSwirlFrames = 8;
constexpr double kPi = 3.14159265358979;

// A frame anchored at the picture's centre, so that it stands on the point it is drawn at.
testkit::Bytes centred(const Picture& p) {
    return testkit::buildRleFrame16(p.width, p.height, p.width / 2, p.height / 2, p.pixels, kTransparent);
}

// Three arms of light turning around a dark core, at `turn` of a full circle; flattened by
// half like the ground it lies on.
Picture swirl(double turn) {
    Picture p(96, 48, kTransparent);
    for (int arm = 0; arm < 3; ++arm)
        for (int t = 0; t < 120; ++t) {
            const double a = 2 * kPi * (turn + arm / 3.0) + t * 0.05;
            const double r = 6 + t * 0.34;
            const int x = 48 + static_cast<int>(std::lround(r * std::cos(a)));
            const int y = 24 + static_cast<int>(std::lround(r * std::sin(a) / 2));
            const int v = 255 - t;
            for (int d = 0; d < 2; ++d) p.set(x + d, y, rgb(v / 3, v / 2 + 60, v));
        }
    fillBox(p, 44, 22, 51, 25, rgb(20, 10, 60));
    return p;
}

Picture spark(int size) {
    Picture p(size, size, kTransparent);
    fillBox(p, 0, size / 2, size - 1, size / 2, rgb(170, 220, 255));
    fillBox(p, size / 2, 0, size / 2, size - 1, rgb(170, 220, 255));
    p.set(size / 2, size / 2, rgb(255, 255, 255));
    return p;
}

// A ring on the ground, its flag or diamond over it; lit: brighter.
Picture marker(int shape, bool lit) {
    Picture p(32, 32, kTransparent);
    const int b = lit ? 60 : 0;
    for (int a = 0; a < 72; ++a) {
        const double t = a * kPi / 36;
        p.set(16 + static_cast<int>(std::lround(13 * std::cos(t))), 26 + static_cast<int>(std::lround(5 * std::sin(t))),
              rgb(180 + b, 180 + b, 150 + b));
    }
    if (shape == 1) {  // a flag on a pole
        fillBox(p, 16, 4, 16, 26, rgb(90 + b, 60 + b, 30));
        fillBox(p, 17, 4, 26, 10, rgb(195 + b, 160 + b, 40));
    } else if (shape == 2) {  // a diamond
        for (int y = 0; y < 14; ++y) {
            const int half = y < 7 ? y : 13 - y;
            fillBox(p, 16 - half, 6 + y, 16 + half, 6 + y, rgb(60 + b, 110 + b, 195));
        }
    }
    return p;
}

std::vector<std::vector<testkit::Bytes>> portalActions() {
    std::vector<std::vector<testkit::Bytes>> actions(1);
    for (int f = 0; f < kSwirlFrames; ++f) actions[0].push_back(centred(swirl(static_cast<double>(f) / kSwirlFrames)));
    for (int size = 3; size <= 11; size += 2) actions.push_back({centred(spark(size))});
    return actions;
}

std::vector<std::vector<testkit::Bytes>> markerActions() {
    std::vector<std::vector<testkit::Bytes>> actions;
    for (int shape = 0; shape < 3; ++shape)
        for (bool lit : {false, true}) actions.push_back({centred(marker(shape, lit))});
    return actions;
}

}  // namespace

bool buildMapMarkers(const BuildContext& ctx) {
    try {
        EffectTableEdit table(ctx);
        table.setSlot(kPortalEffectSlot, table.add("portal_swirl.sad", testkit::effectAnimationFile(portalActions(), 24, true)));
        table.setSlot(kMarkerEffectSlot,
                      table.add("ground_marker.sad", testkit::effectAnimationFile(markerActions(), 16, true)));
        writeGameFile(ctx, "data/effect_data.dat", table.bytes());
        return true;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "map markers: %s\n", e.what());
        return false;
    }
}

}  // namespace databuild
