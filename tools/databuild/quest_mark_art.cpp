#include "tools/databuild/quest_mark_art.h"

#include "testkit/rle_builder.h"
#include "tools/databuild/drawn_pictures.h"

namespace databuild {

namespace {

constexpr int kW = 17, kH = 24, kBubble = 15, kTail = 4;
constexpr int kBob[] = {0, 1, 2, 1};

// The bubble `lift` pixels off its spot; the tail touches the spot at the frame's edge.
Picture bubble(int lift, bool below) {
    Picture p(kW, kH, kTransparent);
    const uint16_t edge = rgb(90, 60, 10), fill = rgb(255, 220, 60), mark = rgb(120, 30, 10);
    // top of the round box in an upright frame; mirrored for the bubble below
    const int top = kH - kTail - kBubble - lift;
    auto put = [&](int x, int y, uint16_t c) { p.set(x, below ? kH - 1 - y : y, c); };
    for (int y = 0; y < kBubble; ++y)
        for (int x = 1; x < kW - 1; ++x) {
            const bool corner = (y == 0 || y == kBubble - 1) && (x == 1 || x == kW - 2);
            if (corner) continue;
            const bool border = y == 0 || y == kBubble - 1 || x == 1 || x == kW - 2 ||
                                ((y == 1 || y == kBubble - 2) && (x == 2 || x == kW - 3));
            put(x, top + y, border ? edge : fill);
        }
    // the tail down to the spot
    for (int t = 0; t < kTail + lift; ++t) {
        const int half = t < kTail ? (kTail - t) / 2 : 0;
        for (int x = kW / 2 - half; x <= kW / 2 + half; ++x)
            put(x, top + kBubble + t, x == kW / 2 - half || x == kW / 2 + half ? edge : fill);
    }
    // the exclamation mark
    for (int y = 3; y < kBubble - 5; ++y) {
        put(kW / 2, top + y, mark);
        put(kW / 2 + 1, top + y, mark);
    }
    put(kW / 2, top + kBubble - 4, mark);
    put(kW / 2 + 1, top + kBubble - 4, mark);
    return p;
}

}  // namespace

std::vector<testkit::Bytes> questMarkFrames(bool below) {
    std::vector<testkit::Bytes> out;
    for (int lift : kBob) {
        const Picture p = bubble(lift, below);
        // anchored where the tail ends: the frame's bottom middle, or its top middle below
        out.push_back(testkit::buildRleFrame16(p.width, p.height, kW / 2, below ? 0 : kH - 1, p.pixels, kTransparent));
    }
    return out;
}

}  // namespace databuild
