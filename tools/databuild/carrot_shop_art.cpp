/*
 * Draws the carrot shop's interface pictures into fixed slots of picture lists that the caller
 * owns. Each public function first grows its list past the highest slot it fills, then assigns by
 * index, replacing whatever stood there; slots it doesn't name keep their pictures. The functions
 * share no state, so they can run in any order.
 */
#include "tools/databuild/carrot_shop_art.h"

namespace databuild {

namespace {

// Only ever lengthens the list. Gaps get a 1 by 1 transparent picture, so a slot nobody draws
// still holds a valid frame.
void growTo(std::vector<Picture>& frames, size_t count) {
    if (frames.size() < count) frames.resize(count, Picture(1, 1, kTransparent));
}

// A tab bar: left cap, a middle the draw clips to the name's width, right cap.
void addTabBar(std::vector<Picture>& frames, int first, int r, int g, int b) {
    // Fills three consecutive slots from first without growing the list, so callers grow it
    // beforehand and space their calls three apart: 72, 75 and 78 cover 72 to 80.
    constexpr int kCap = 4, kMiddle = 300, kHeight = 20;
    const uint16_t face = rgb(r, g, b), light = rgb(r + 40, g + 40, b + 40), shade = rgb(r / 2, g / 2, b / 2);
    // The middle part has neither side edge, so it can be cut at any width without showing a seam.
    // The right shade is set after the top highlight and therefore owns the top right corner.
    auto part = [&](int width, bool left, bool right) {
        Picture p(width, kHeight, face);
        for (int x = 0; x < width; ++x) p.set(x, 0, light);
        for (int y = 0; y < kHeight; ++y) {
            if (left) p.set(0, y, light);
            if (right) p.set(width - 1, y, shade);
        }
        return p;
    };
    frames[first] = part(kCap, true, false);
    frames[first + 1] = part(kMiddle, false, false);
    frames[first + 2] = part(kCap, false, true);
}

// A frame drawn as an outline only: the black backing behind it shows through.
Picture outline(int w, int h, uint16_t edge) {
    Picture p(w, h, kTransparent);
    // Two nested boxes give an edge two pixels thick; everything inside stays kTransparent.
    outlineBox(p, 0, 0, w - 1, h - 1, edge);
    outlineBox(p, 1, 1, w - 2, h - 2, edge);
    return p;
}

}  // namespace

void addCarrotShopFrames2(std::vector<Picture>& frames) {
    growTo(frames, 278);
    frames[67] = plate(272, 20, 150, 90, 40, "CARROT SHOP", 1, rgb(255, 240, 200));
    addTabBar(frames, 72, 170, 150, 120);  // other lists
    addTabBar(frames, 75, 240, 200, 110);  // the current list
    addTabBar(frames, 78, 200, 180, 140);  // hovered
    const uint16_t gold = rgb(212, 176, 80);
    // The window: a title band 17 high, then the body the black backing fills.
    frames[244] = plate(600, 17, 150, 90, 40, "CARROT SHOP", 1, rgb(255, 240, 200));
    frames[245] = outline(600, 477, gold);
    frames[246] = Picture(588, 2, gold);
    frames[247] = plate(51, 18, 60, 60, 70, "FIND", 1, rgb(230, 230, 230));
    frames[248] = plate(170, 18, 250, 250, 240, "", 1, 0);
    frames[249] = frameBox(170, 89, 1, 250, 250, 250);
    frames[250] = Picture(168, 17, rgb(150, 200, 255));
    frames[251] = plate(80, 18, 190, 170, 130, "", 1, 0);
    frames[252] = plate(80, 18, 225, 205, 150, "", 1, 0);
    frames[253] = plate(80, 18, 250, 200, 90, "", 1, 0);
    frames[259] = plate(56, 18, 90, 80, 70, "", 1, 0);
    frames[260] = plate(56, 18, 130, 110, 80, "", 1, 0);
    frames[261] = plate(56, 18, 250, 200, 90, "", 1, 0);
    frames[263] = plate(40, 14, 70, 60, 90, "", 1, 0);
    frames[264] = plate(40, 14, 110, 90, 140, "", 1, 0);
    frames[267] = plate(56, 14, 60, 90, 70, "", 1, 0);
    frames[268] = plate(56, 14, 90, 140, 100, "", 1, 0);
    frames[271] = outline(176, 64, rgb(160, 130, 90));
    frames[272] = Picture(174, 22, rgb(40, 36, 48));
    frames[273] = outline(34, 34, rgb(255, 220, 90));
    Picture mark(12, 12, kTransparent);
    // A corner triangle: row 0 has 12 pixels, row 11 has one.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12 - y; ++x) mark.set(x, y, rgb(250, 120, 40));
    frames[274] = mark;
    frames[277] = plate(16, 16, 120, 50, 40, "X", 1, rgb(255, 230, 220));
}

void addCarrotShopJapanFrames(std::vector<Picture>& japan) {
    growTo(japan, 7);
    // An orange carrot with a green top.
    Picture icon(12, 12, kTransparent);
    // The root narrows downwards: row 3 spans x 3 to 8, row 11 only x 5 to 6.
    for (int y = 3; y < 12; ++y)
        for (int x = 5 - (11 - y) / 3; x <= 6 + (11 - y) / 3; ++x) icon.set(x, y, rgb(240, 130, 30));
    fillBox(icon, 4, 0, 7, 2, rgb(60, 170, 60));
    japan[6] = icon;
}

void addCarrotShopFrames(std::vector<Picture>& frames) {
    growTo(frames, 166);
    // Nothing of it is visible; only its size counts, so keep it equal to the 16 by 16 "X" plate
    // in frame 277.
    frames[165] = Picture(16, 16, kTransparent);
}

}  // namespace databuild
