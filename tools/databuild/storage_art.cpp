/*
 * Draws the storage panels' four pictures into fixed slots of a frame list that buildTooltipFrames
 * shares among several writers, leaving the other slots as they were.
 */
#include "tools/databuild/storage_art.h"

namespace databuild {

namespace {

constexpr int kPanelWidth = 272, kTitleHeight = 17, kCoin = 28;
constexpr int kFrameTitle = 20, kFrameStorageTop = 22, kFrameStorage2Top = 23, kFrameGold = 227;

uint16_t ink() { return rgb(235, 225, 200); }

Picture coin() {
    Picture p(kCoin, kCoin, kTransparent);
    const int c = kCoin / 2;
    for (int y = 0; y < kCoin; ++y)
        for (int x = 0; x < kCoin; ++x) {
            const int d = (x - c) * (x - c) + (y - c) * (y - c);
            // Comparing squared distances needs no square root: from the centre (14, 14), d up to
            // 144 is coin and 100 to 144 its darker rim, so (14, 4) with d = 100 is rim.
            if (d <= 12 * 12) p.set(x, y, d >= 10 * 10 ? rgb(150, 110, 40) : rgb(220, 180, 80));
        }
    drawText(p, "G", 1, rgb(120, 80, 20));
    return p;
}

}  // namespace

void addStorageFrames(std::vector<Picture>& frames) {
    // Only a shorter list grows, to 228 frames, so that index 227 exists.
    if (frames.size() <= kFrameGold) frames.resize(kFrameGold + 1, Picture(1, 1, kTransparent));
    // Only its height counts: the storages stand this far below their top plate.
    frames[kFrameTitle] = Picture(kPanelWidth, kTitleHeight, kTransparent);
    frames[kFrameStorageTop] = plate(kPanelWidth, kTitleHeight, 70, 60, 90, "STORAGE", 1, ink());
    frames[kFrameStorage2Top] = plate(kPanelWidth, kTitleHeight, 60, 80, 70, "STORAGE LIST", 1, ink());
    frames[kFrameGold] = coin();
}

}  // namespace databuild
