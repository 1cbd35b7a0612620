/*
 * Draws two blank 64 x 16 plates, a dull one and a lit one, into fixed slots of the caller's frame
 * list, lengthening a short list first.
 */
#include "tools/databuild/guild_lists_art.h"

namespace databuild {

namespace {
constexpr int kTabWidth = 64, kTabHeight = 16;
constexpr int kFrameTab = 189, kFrameTabChecked = 190;
}  // namespace

void addPanelTabFrames(std::vector<Picture>& frames) {
    if (frames.size() <= kFrameTabChecked) frames.resize(kFrameTabChecked + 1, Picture(1, 1, kTransparent));
    frames[kFrameTab] = plate(kTabWidth, kTabHeight, 60, 52, 44, "", 1, rgb(255, 255, 255));
    frames[kFrameTabChecked] = plate(kTabWidth, kTabHeight, 130, 104, 52, "", 1, rgb(255, 255, 255));
}

}  // namespace databuild
