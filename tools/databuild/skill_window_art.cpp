#include "tools/databuild/skill_window_art.h"

#include <string>

#include "testkit/data_writers.h"
#include "testkit/picture_writers.h"

namespace databuild {

namespace {

constexpr int kWindowWidth = 272, kWindowHeight = 480, kSideWidth = 262;
constexpr int kSmall = 12, kCellWidth = 120, kCellHeight = 40, kIcon = 34, kPet = 28;

uint16_t ink() { return rgb(235, 225, 200); }
uint16_t gold() { return rgb(210, 170, 80); }

void growTo(std::vector<Picture>& frames, size_t count) {
    if (frames.size() < count) frames.resize(count, Picture(1, 1, kTransparent));
}

// A window with a gold rim whose middle is left for the backing fill to show through.
Picture window(int w, int h, const char* caption) {
    Picture p(w, h, kTransparent);
    Picture strip = plate(w, 20, 70, 50, 80, caption, 1, ink());
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < w; ++x) p.set(x, y, strip.pixels[static_cast<size_t>(y) * w + x]);
    outlineBox(p, 0, 0, w - 1, h - 1, gold());
    outlineBox(p, 1, 1, w - 2, h - 2, rgb(40, 30, 50));
    return p;
}

// A skill's picture: a diamond of its colour on a dark square.
Picture skillIcon(int n) {
    static constexpr int kTones[kDemoSkillIconCount][3] = {{220, 90, 40},  {240, 160, 40}, {90, 170, 230}, {200, 60, 60},
                                                           {120, 200, 90}, {170, 110, 220}, {230, 230, 120}, {90, 90, 200}};
    Picture p(kIcon, kIcon, rgb(24, 20, 30));
    outlineBox(p, 0, 0, kIcon - 1, kIcon - 1, gold());
    const int c = kIcon / 2;
    for (int y = 3; y < kIcon - 3; ++y)
        for (int x = 3; x < kIcon - 3; ++x)
            if ((x > c ? x - c : c - x) + (y > c ? y - c : c - y) <= c - 4)
                p.set(x, y, rgb(kTones[n][0], kTones[n][1], kTones[n][2]));
    return p;
}

// A pet's picture: a round body of the kind's element colour, paler when not selected and
// ringed in gold when active.
Picture petPicture(int kind, int variant) {
    static constexpr int kElements[6][3] = {{230, 90, 60}, {70, 140, 230}, {120, 210, 120}, {170, 130, 80}, {230, 220, 110}, {160, 100, 200}};
    const int* e = kElements[kind % 6];
    const int shade = variant == 1 ? 2 : 1;
    Picture p(kPet, kPet, kTransparent);
    const int c = kPet / 2, r = 8 + kind / 6;
    for (int y = 0; y < kPet; ++y)
        for (int x = 0; x < kPet; ++x)
            if ((x - c) * (x - c) + (y - c) * (y - c) <= r * r) p.set(x, y, rgb(e[0] / shade, e[1] / shade, e[2] / shade));
    p.set(c - 3, c - 2, rgb(20, 20, 20));
    p.set(c + 3, c - 2, rgb(20, 20, 20));
    if (variant == 2) outlineBox(p, 0, 0, kPet - 1, kPet - 1, gold());
    return p;
}

}  // namespace

void addSkillWindowFrames(std::vector<Picture>& frames) {
    growTo(frames, 163);
    frames[8] = window(kWindowWidth, kWindowHeight, "SKILLS");
    frames[9] = Picture(kSideWidth - 14, 3, gold());
    frames[18] = Picture(kSideWidth, 17, kTransparent);
    frames[25] = Picture(kSideWidth, 17, kTransparent);
    frames[26] = plate(kSideWidth, 17, 70, 50, 80, "REQUIRED", 1, ink());
    // The captioned buttons of the mini-pet tab: normal, hover and pressed, disabled.
    frames[0] = plate(58, 18, 60, 70, 110, "", 1, ink());
    frames[1] = plate(58, 18, 90, 100, 150, "", 1, ink());
    frames[2] = plate(58, 18, 60, 60, 60, "", 1, ink());
    for (int i = 0; i < 3; ++i) frames[29 + i] = plate(20, 16, 60 + 30 * i, 80, 110, "V", 1, ink());
    // The item and icon cell: a bevelled rim around an open middle, so whatever a panel draws
    // under it (a track's badge) shows through and whatever it draws over it sits inside.
    frames[71] = plate(kIcon + 4, kIcon + 4, 40, 34, 50, "", 1, ink());
    fillBox(frames[71], 2, 2, kIcon + 1, kIcon + 1, kTransparent);
    static constexpr int kKindTones[4][3] = {{70, 60, 50}, {50, 70, 100}, {90, 60, 100}, {60, 90, 60}};
    for (int k = 0; k < 4; ++k) frames[79 + k] = plate(kCellWidth, kCellHeight, kKindTones[k][0], kKindTones[k][1], kKindTones[k][2], "", 1, ink());
    // Arrows (and the shared scroll bar's parts): normal, pressed, hover of left, right, up, down.
    const char* marks[6] = {"A", "A", "A", "<", ">", "V"};
    for (int f = 87; f <= 104; ++f) frames[f] = plate(kSmall, kSmall, 70 + 10 * ((f - 87) % 3), 80, 110, marks[(f - 87) / 3], 1, ink());
    for (int i = 0; i < 4; ++i) frames[135 + i] = plate(kSmall, kSmall, i == 3 ? 70 : 60 + 40 * i, i == 3 ? 70 : 140, 60, "+", 1, ink());
    frames[157] = plate(120, 20, 150, 118, 48, "", 1, ink());
    frames[158] = plate(120, 20, 60, 60, 80, "", 1, ink());
    frames[159] = plate(120, 20, 90, 90, 120, "", 1, ink());
    frames[160] = plate(kSmall, kSmall, 200, 160, 40, "P", 1, ink());
    frames[161] = plate(kSmall, kSmall, 70, 70, 90, "P", 1, ink());
    frames[162] = plate(kSmall, kSmall, 110, 110, 140, "P", 1, ink());
}

bool buildSkillWindowPictures(const BuildContext& ctx) {
    std::vector<Picture> pets;
    for (int variant = 0; variant < 3; ++variant)
        for (int kind = 0; kind < 24; ++kind) pets.push_back(petPicture(kind, variant));
    pets.push_back(plate(14, 14, 200, 160, 40, "", 1, ink()));   // 72: the line mark
    pets.push_back(plate(kPet, kPet, 30, 26, 36, "", 1, ink()));  // 73: an empty place
    pets.push_back(plate(14, 14, 90, 160, 220, "", 1, ink()));   // 74: the term mark
    testkit::SmiSpec icons;
    for (int n = 0; n < kDemoSkillIconCount; ++n) {
        const Picture p = skillIcon(n);
        icons.images.push_back({p.width, p.height, p.pixels, {}});
    }
    testkit::writeFile(ctx.gameFolder + "/data/misc/iconSkill.smi", testkit::buildImageSetFile(icons));
    return writeSpriteSet(ctx.gameFolder + "/data/interface/game/miniPetIcon.sd", pets);
}

}  // namespace databuild
