// The creature icons a name plate draws beside a creature's name: the class the hero's
// discerner reads, the boss mark, and the kinds' own icons.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "tools/databuild/drawn_pictures.h"
#include "tools/databuild/plate_icons.h"
#include "tools/databuild/steps.h"

namespace databuild {

namespace {

// Kind icons run through the hues; the classes are five clear colours; "no class" is grey;
// the boss is red.
constexpr int kClassTones[6][3] = {{70, 170, 90}, {70, 120, 210}, {200, 170, 60}, {170, 90, 200}, {60, 180, 190},
                                   {150, 150, 110}};

void toneOf(int frame, int* r, int* g, int* b) {
    if (frame == kPlateIconBoss) {
        *r = 210, *g = 40, *b = 40;
    } else if (frame == kPlateIconNoClass) {
        *r = *g = *b = 120;
    } else if (frame >= kPlateIconFirstClass) {
        const int* t = kClassTones[frame - kPlateIconFirstClass];
        *r = t[0], *g = t[1], *b = t[2];
    } else {
        *r = 90 + (frame * 53) % 150, *g = 90 + (frame * 97) % 150, *b = 90 + (frame * 31) % 150;
    }
}

const char* letterOf(int frame) {
    static constexpr const char* kClassLetters[] = {"A", "B", "C", "D", "E", "F"};
    if (frame == kPlateIconBoss) return "Z";
    if (frame == kPlateIconNoClass) return "";
    if (frame >= kPlateIconFirstClass) return kClassLetters[frame - kPlateIconFirstClass];
    static char digit[2];
    digit[0] = static_cast<char>('0' + frame % 10);
    digit[1] = 0;
    return digit;
}

}  // namespace

uint16_t plateIconFill(int frame) {
    int r = 0, g = 0, b = 0;
    toneOf(frame, &r, &g, &b);
    return rgb(r, g, b);
}

bool buildPlateIcons(const BuildContext& ctx) {
    std::vector<Picture> frames;
    for (int f = 0; f < kPlateIconFrames; ++f) {
        Picture icon(kPlateIconSize, kPlateIconSize, plateIconFill(f));
        outlineBox(icon, 0, 0, kPlateIconSize - 1, kPlateIconSize - 1, rgb(20, 18, 16));
        drawText(icon, letterOf(f), 1, rgb(250, 245, 230));
        frames.push_back(icon);
    }
    try {
        return writeSpriteSet(ctx.gameFolder + "/data/interface/game/monsterDiscerner.sd", frames);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "plate icons: %s\n", e.what());
        return false;
    }
}

}  // namespace databuild
