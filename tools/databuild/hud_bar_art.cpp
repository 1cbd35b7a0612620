// The bottom bar's pictures, drawn in code over the sprite tree's placeholders: the bar
// itself with its slot wells and gauge troughs ("bottom.sd" frame 0, lifted to the bar's
// row by its origin), the toolbar and switch buttons in their states, the gauges (sixteen
// shimmer frames of HP and of each MP tier), the quick-slot page numbers, the drop-clean
// switch ("popupBox.sd" 1-3) and the quick-slot labels and cooldown digits of the second
// interface set.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/fs.h"
#include "testkit/picture_writers.h"
#include "testkit/rle_builder.h"
#include "tools/databuild/drawn_pictures.h"
#include "tools/databuild/hud_bar_art.h"
#include "tools/databuild/source_lines.h"
#include "tools/databuild/steps.h"

namespace databuild {

namespace {

constexpr int kBarTop = 494, kBarHeight = 106;
constexpr int kFrameCount = 77 + 35 * 5 + 32;
constexpr int kSlot = 34, kPitch = 36;
constexpr int kPageFrame = 43;
constexpr int kHpWidth = 180, kMpWidth = 184, kGaugeHeight = 14, kExpWidth = 73, kExpHeight = 4;
// The panel buttons stand in two rows at y 562 and 583, 47 pixels apart, the lower row on
// the screen's last rows: a button fills at most 45 x 17 of its place.
constexpr int kToolX = 529, kToolPitch = 47, kToolTop = 562, kToolLowerTop = 583;
constexpr int kToolWidth = 45, kToolHeight = 17;
constexpr const char* kToolCaptions[8] = {"STAT", "BAG", "SKILL", "PARTY", "QUEST", "GUILD", "FRIEND", "MENU"};
constexpr int kPlateEdge = 2;  // the plate's bevel, which a caption keeps clear of

uint16_t shade(uint16_t c, int percent) {
    const int r = (c >> 10) & 31, g = (c >> 5) & 31, b = c & 31;
    auto s = [&](int v) { return std::min(31, v * percent / 100); };
    return static_cast<uint16_t>((s(r) << 10) | (s(g) << 5) | s(b));
}

// Captions the face cannot spell or that are wider than their plates: they would show cut.
std::vector<std::string>& unfitCaptions() {
    static std::vector<std::string> unfit;
    return unfit;
}

// A plate whose caption must fit inside its bevel.
Picture button(int w, int h, int r, int g, int b, const char* caption, uint16_t textColour) {
    if (!captionFits(w, h, caption, 1, kPlateEdge))
        unfitCaptions().push_back("\"" + std::string(caption) + "\" on " + std::to_string(w) + " x " + std::to_string(h));
    return plate(w, h, r, g, b, caption, 1, textColour);
}

void well(Picture& p, int x0, int y0, int w, int h) {
    fillBox(p, x0, y0, x0 + w, y0 + h, rgb(18, 16, 22));
    outlineBox(p, x0 - 1, y0 - 1, x0 + w + 1, y0 + h + 1, rgb(150, 120, 70));
}

// The bar in design coordinates shifted up by kBarTop.
Picture bar() {
    Picture p(800, kBarHeight, kTransparent);
    fillBox(p, 0, 14, 799, kBarHeight - 1, rgb(46, 40, 52));
    for (int x = 0; x < 800; ++x) {
        p.set(x, 14, rgb(200, 170, 100));
        p.set(x, 15, rgb(90, 74, 50));
    }
    auto at = [](int y) { return y - kBarTop; };
    for (int n = 0; n < 5; ++n) {
        well(p, 86 + kPitch * n, at(524), kSlot, kSlot);
        well(p, 86 + kPitch * n, at(562), kSlot, kSlot);
        well(p, 534 + kPitch * n, at(524), kSlot, kSlot);
    }
    for (auto [x, y] : {std::pair{8, 510}, {758, 510}, {22, 559}, {744, 559}}) well(p, x, at(y), kSlot, kSlot);
    well(p, 297, at(542), kHpWidth, kGaugeHeight);
    well(p, 330, at(562), kMpWidth, kGaugeHeight);
    well(p, 328, at(537), kExpWidth, kExpHeight);
    well(p, 406, at(537), kExpWidth, kExpHeight);
    for (int k = 0; k < 8; ++k) {
        const int x = kToolX + kToolPitch * (k % 4), y = at(k < 4 ? kToolTop : kToolLowerTop);
        const Picture b = button(kToolWidth, kToolHeight, 96, 80, 60, kToolCaptions[k], rgb(240, 226, 190));
        for (int yy = 0; yy < b.height; ++yy)
            for (int xx = 0; xx < b.width; ++xx) p.set(x + xx, y + yy, b.pixels[static_cast<size_t>(yy) * b.width + xx]);
    }
    return p;
}

// A plate in its normal, hover, pressed (and disabled) looks.
void states(std::vector<Picture>& f, int first, int w, int h, const char* caption, int r, int g, int b, bool disabled) {
    f[first] = button(w, h, r, g, b, caption, rgb(250, 240, 210));
    f[first + 1] = button(w, h, std::min(255, r + 50), std::min(255, g + 50), std::min(255, b + 50), caption,
                          rgb(255, 255, 255));
    f[first + 2] = button(w, h, r / 2, g / 2, b / 2, caption, rgb(220, 210, 180));
    if (disabled) f[first + 3] = button(w, h, 70, 70, 70, caption, rgb(140, 140, 140));
}

// A gauge's shimmer: a band whose light stripe moves with the frame.
Picture gauge(int w, int h, uint16_t colour, int phase) {
    Picture p(w, h, colour);
    for (int x = 0; x < w; ++x) {
        p.set(x, 0, shade(colour, 150));
        p.set(x, h - 1, shade(colour, 60));
        if ((x + phase * 4) % 64 < 6)
            for (int y = 1; y < h - 1; ++y) p.set(x, y, shade(colour, 140));
    }
    return p;
}

Picture arrow(bool up, int r, int g, int b) {
    Picture p(16, 34, kTransparent);
    for (int y = 0; y < 12; ++y)
        for (int x = 8 - y / 2 - 1; x <= 8 + y / 2; ++x) p.set(x, up ? 10 + y : 23 - y, rgb(r, g, b));
    return p;
}

// A quick slot's key letter in the slot's corner, in the label's colour.
Picture label(char letter, int r, int g, int b) {
    Picture p(kSlot, kSlot, kTransparent);
    Picture mark(9, 9, rgb(r, g, b));
    const char text[2] = {letter, 0};
    drawText(mark, text, 1, rgb(0, 0, 0));
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) p.set(kSlot - 10 + x, 1 + y, mark.pixels[static_cast<size_t>(y) * 9 + x]);
    return p;
}

bool writeFrames(const std::string& path, const std::vector<Picture>& frames, int firstOriginY) {
    testkit::SpriteBody body;
    for (size_t i = 0; i < frames.size(); ++i)
        body.frames.push_back(testkit::buildRleFrame16(frames[i].width, frames[i].height, 0, i == 0 ? firstOriginY : 0,
                                                       frames[i].pixels, kTransparent));
    const testkit::Bytes bytes = testkit::buildSpriteFile(body);
    return plat::writeFileAtomically(path, bytes.data(), bytes.size());
}

}  // namespace

void addHudBarLabels(std::vector<Picture>& frames) {
    static const char kLetters[] = "QWERTASDFG";
    for (int n = 0; n < 10; ++n) {
        frames[n + 2] = label(kLetters[n], 90, 230, 90);     // in reach
        frames[n + 22] = label(kLetters[n], 240, 210, 80);   // usable
        frames[n + 12] = label(kLetters[n], 150, 150, 150);  // cooling down
        Picture d(6, 8, kTransparent);
        const char digit[2] = {static_cast<char>('0' + n), 0};
        drawText(d, digit, 1, rgb(255, 255, 255));
        frames[195 + n] = d;
    }
}

std::vector<std::string> readHudTips(const std::string& path) {
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> tips;
    if (!readSourceRecords(path, records)) return tips;
    for (const auto& fields : records)
        if (!fields.empty() && !fields[0].empty()) tips.push_back(fields[0]);
    return tips;
}

bool buildHudBarPictures(const BuildContext& ctx) {
    unfitCaptions().clear();
    std::vector<Picture> f(kFrameCount, Picture(1, 1, kTransparent));
    f[0] = bar();
    states(f, 1, 48, 20, "WALK", 70, 110, 150, false);
    states(f, 4, 48, 20, "RUN", 150, 110, 60, false);
    states(f, 7, 48, 20, "FORM", 120, 80, 150, true);
    states(f, 11, 48, 20, "REST", 70, 130, 90, true);
    states(f, 15, 48, 20, "UP", 150, 140, 60, true);
    for (int k = 0; k < 8; ++k) {
        const int first = 19 + 3 * k;
        const char* caption = kToolCaptions[k];
        f[first] = button(kToolWidth, kToolHeight, 150, 130, 90, caption, rgb(255, 255, 255));
        f[first + 1] = button(kToolWidth, kToolHeight, 60, 50, 40, caption, rgb(230, 210, 170));
        f[first + 2] = button(kToolWidth, kToolHeight, 200, 160, 70, caption, rgb(40, 30, 10));
    }
    // The quick-slot page numbers 1 to 10, in the frames between the toolbar and the arrows.
    for (int n = 0; n < 10; ++n) {
        const char page[3] = {static_cast<char>(n == 9 ? '1' : '1' + n), n == 9 ? '0' : '\0', 0};
        f[kPageFrame + n] = plate(16, 12, 60, 50, 40, page, 1, rgb(240, 220, 150));
    }
    f[53] = arrow(true, 240, 220, 140);
    f[54] = arrow(true, 160, 140, 80);
    f[55] = arrow(false, 240, 220, 140);
    f[56] = arrow(false, 160, 140, 80);
    f[57] = button(30, 14, 90, 140, 90, "FILL", rgb(255, 255, 255));
    f[58] = button(30, 14, 45, 70, 45, "FILL", rgb(220, 220, 220));
    f[59] = gauge(kExpWidth, kExpHeight, rgb(230, 200, 60), 0);
    f[60] = gauge(kExpWidth, kExpHeight, rgb(120, 220, 240), 0);
    for (int k = 0; k < 16; ++k) f[61 + k] = gauge(kHpWidth, kGaugeHeight, rgb(200, 40, 40), k);
    static const int kTierColours[6][3] = {{0, 0, 0}, {40, 70, 200}, {40, 130, 220}, {60, 180, 220},
                                           {130, 90, 230}, {220, 90, 220}};
    for (int tier = 1; tier <= 5; ++tier) {
        const uint16_t c = rgb(kTierColours[tier][0], kTierColours[tier][1], kTierColours[tier][2]);
        for (int k = 0; k < 16; ++k) {
            f[77 + 35 * tier + k] = gauge(kMpWidth, kGaugeHeight, c, k);
            Picture gem(10, 10, kTransparent);
            fillBox(gem, 2, 2, 7, 7, shade(c, 100 + 3 * k));
            f[77 + 35 * tier + 16 + k] = gem;
        }
    }
    for (const std::string& u : unfitCaptions()) std::fprintf(stderr, "hud bar pictures: caption %s is cut\n", u.c_str());
    if (!unfitCaptions().empty()) return false;
    if (!writeFrames(ctx.gameFolder + "/data/interface/game/bottom.sd", f, -kBarTop)) return false;

    std::vector<Picture> sw(4, Picture(1, 1, kTransparent));
    sw[1] = plate(58, 19, 70, 70, 70, "", 1, 0);
    sw[2] = plate(58, 19, 40, 110, 50, "", 1, 0);
    sw[3] = plate(58, 19, 25, 60, 30, "", 1, 0);
    return writeSpriteSet(ctx.gameFolder + "/data/interface/popupBox.sd", sw);
}

}  // namespace databuild
