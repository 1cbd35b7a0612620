/*
 * Draws small interface pictures in code and stores them at fixed indexes in frame lists the
 * caller owns. Each add function first lengthens its list through growTo, then overwrites its own
 * slots, so frames at other indexes keep their content. The anonymous helpers return one finished
 * picture each and hold no state between calls.
 */
#include "tools/databuild/game_menu_art.h"

namespace databuild {

namespace {

constexpr int kPanelWidth = 272, kTitleHeight = 17;
constexpr int kBackingWidth = 254;
constexpr int kBarLength = 111, kBarHeight = 10, kTrackWidth = 200;
constexpr int kWindowWidth = 328, kHeaderHeight = 30;

// Only lengthens the list, and n is a count: writing index 192 needs 193. Gaps become one-pixel
// transparent pictures.
void growTo(std::vector<Picture>& frames, size_t n) {
    if (frames.size() < n) frames.resize(n, Picture(1, 1, kTransparent));
}

uint16_t gold() { return rgb(200, 160, 70); }
uint16_t ink() { return rgb(250, 240, 210); }

// A dark backing with a thin gold rule along its top.
Picture backing(int height, int r, int g, int b) {
    Picture p(kBackingWidth, height, rgb(r, g, b));
    fillBox(p, 4, 1, kBackingWidth - 5, 1, gold());
    outlineBox(p, 0, 0, kBackingWidth - 1, height - 1, rgb(r / 2, g / 2, b / 2));
    return p;
}

// A small leaf-shaped ornament pointing left or right.
Picture ornament(bool right) {
    Picture p(14, 9, kTransparent);
    for (int x = 0; x < 14; ++x) {
        const int reach = right ? 13 - x : x;
        // The half height shrinks with the distance to the tip: reach 13 gives 4, so the column
        // fills all nine rows, while reach 3 or less gives 0, a single pixel.
        const int half = reach * 4 / 13;
        for (int y = 4 - half; y <= 4 + half; ++y) p.set(x, y, gold());
    }
    return p;
}

Picture corner(bool right, bool bottom) {
    Picture p(12, 12, kTransparent);
    for (int i = 0; i < 12; ++i) {
        p.set(right ? 11 - i : i, bottom ? 11 : 0, gold());
        p.set(right ? 11 : 0, bottom ? 11 - i : i, gold());
    }
    p.set(right ? 9 : 2, bottom ? 9 : 2, gold());
    return p;
}

}  // namespace

void addGameMenuFrames(std::vector<Picture>& frames) {
    growTo(frames, 193);
    frames[21] = plate(kPanelWidth, kTitleHeight, 60, 50, 80, "MENU", 1, ink());
    // The tail: a triangle pointing down at the speaker, in the bubble's light grey.
    Picture tail(16, 10, kTransparent);
    // Both ends move inward together: row 0 is 16 pixels wide, row 5 covers x 4 to 11, and row 9
    // only 7 and 8.
    for (int y = 0; y < 10; ++y)
        for (int x = y * 8 / 10; x < 16 - y * 8 / 10; ++x) tail.set(x, y, rgb(236, 236, 236));
    frames[134] = tail;
    Picture track(kTrackWidth, kBarHeight, rgb(30, 30, 36));
    outlineBox(track, 0, 0, kTrackWidth - 1, kBarHeight - 1, rgb(110, 100, 80));
    frames[191] = track;
    Picture bar(kBarLength, kBarHeight, kTransparent);
    // One column per step makes the gradient. At the last x, 110, red is 170 and green 230; a bar
    // longer than 136 would push green past 255.
    for (int x = 0; x < kBarLength; ++x) fillBox(bar, x, 2, x, kBarHeight - 3, rgb(60 + x, 120 + x, 200));
    frames[192] = bar;
}

void addGameMenuBackings(std::vector<Picture>& japan) {
    growTo(japan, 13);
    japan[11] = backing(128, 34, 30, 44);
    japan[12] = backing(336, 26, 26, 34);
}

void addNpcDialogFrames(std::vector<Picture>& frames) {
    growTo(frames, 145);
    Picture header = plate(kWindowWidth, kHeaderHeight, 70, 46, 30, "", 1, ink());
    fillBox(header, 8, kHeaderHeight - 3, kWindowWidth - 9, kHeaderHeight - 3, gold());
    frames[136] = header;
    frames[137] = ornament(false);
    // Written even though growTo may have made the same picture, so a frame already in this slot
    // is blanked.
    frames[138] = Picture(1, 1, kTransparent);
    frames[139] = ornament(true);
    frames[140] = corner(false, false);
    frames[141] = corner(true, false);
    frames[142] = corner(false, true);
    frames[143] = corner(true, true);
    Picture rule(kWindowWidth - 50, 3, kTransparent);
    fillBox(rule, 0, 1, kWindowWidth - 51, 1, gold());
    frames[144] = rule;
}

std::vector<std::string> demoSpeakerCaptions() {
    return {"Adventurer", "Townsfolk", "Creature", "Guard", "Merchant"};
}

}  // namespace databuild
