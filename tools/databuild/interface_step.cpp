// The second interface set, "data/interface/game/interface2.sd", drawn in code over the
// placeholder the sprite tree writes: the title's server rows (a three-part bar plain, lit
// and grey), the digits of their running numbers and the icons of the two marked kinds; the
// notice banner's bar and the two boost timers' plates. Frames nothing draws are single
// transparent pixels.
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/databuild/carrot_shop_art.h"
#include "tools/databuild/drawn_pictures.h"
#include "tools/databuild/guild_window_art.h"
#include "tools/databuild/hud_bar_art.h"
#include "tools/databuild/game_menu_art.h"
#include "tools/databuild/quest_journal_art.h"
#include "tools/databuild/inventory_art.h"
#include "tools/databuild/minimap_pictures.h"
#include "tools/databuild/party_art.h"
#include "tools/databuild/steps.h"

namespace databuild {

namespace {

constexpr int kFrameCount = 205;
constexpr int kBarHeight = 20, kCapWidth = 4, kMiddleWidth = 300;

// A row bar as three frames: left cap, a middle drawn clipped to the row's width, right cap.
void addBar(std::vector<Picture>& frames, int first, int r, int g, int b) {
    const uint16_t face = rgb(r, g, b), light = rgb(r + 40, g + 40, b + 40), shade = rgb(r / 2, g / 2, b / 2);
    auto part = [&](int width, bool left, bool right) {
        Picture p(width, kBarHeight, face);
        for (int x = 0; x < width; ++x) {
            p.set(x, 0, light);
            p.set(x, kBarHeight - 1, shade);
        }
        for (int y = 0; y < kBarHeight; ++y) {
            if (left) p.set(0, y, light);
            if (right) p.set(width - 1, y, shade);
        }
        return p;
    };
    frames[first] = part(kCapWidth, true, false);
    frames[first + 1] = part(kMiddleWidth, false, false);
    frames[first + 2] = part(kCapWidth, false, true);
}

Picture digit(int n) {
    Picture p(5, 7, kTransparent);
    const char text[2] = {static_cast<char>('0' + n), 0};
    drawText(p, text, 1, rgb(40, 30, 20));
    return p;
}

// A small diamond of one colour.
Picture icon(int r, int g, int b) {
    constexpr int kSize = 11;
    Picture p(kSize, kSize, kTransparent);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            if (std::abs(x - kSize / 2) + std::abs(y - kSize / 2) <= kSize / 2) p.set(x, y, rgb(r, g, b));
    return p;
}

// The notice banner's bar: a dark blue band with gold edges, as tall as the banner's least
// height. The middle is drawn from the bar's left end over the left cap, clipped to the
// text's width, so it carries the left edge itself.
void addBannerBar(std::vector<Picture>& frames) {
    constexpr int kHeight = 50, kCap = 12, kMiddle = 800;
    const uint16_t face = rgb(24, 32, 72), gold = rgb(212, 176, 80), shade = rgb(12, 16, 36);
    auto part = [&](int width, bool left, bool right) {
        Picture p(width, kHeight, face);
        for (int x = 0; x < width; ++x) {
            p.set(x, 0, gold);
            p.set(x, 1, shade);
            p.set(x, kHeight - 2, shade);
            p.set(x, kHeight - 1, gold);
        }
        for (int y = 0; y < kHeight; ++y) {
            if (left) fillBox(p, 0, y, 1, y, gold);
            if (right) fillBox(p, width - 2, y, width - 1, y, gold);
        }
        return p;
    };
    frames[85] = part(kCap, true, false);
    frames[86] = part(kMiddle, true, false);
    frames[87] = part(kCap, false, true);
}

// A boost timer's plate: the badge at its left, room for "200% 00:00" from 44 pixels in.
Picture boostPlate(const char* badge, int r, int g, int b) {
    constexpr int kWidth = 120, kHeight = 18, kBadge = 36;
    Picture p(kWidth, kHeight, rgb(20, 20, 28));
    outlineBox(p, 0, 0, kWidth - 1, kHeight - 1, rgb(r, g, b));
    Picture mark = plate(kBadge, kHeight, r, g, b, badge, 1, rgb(255, 255, 255));
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kBadge; ++x) p.set(x, y, mark.pixels[static_cast<size_t>(y) * kBadge + x]);
    return p;
}

}  // namespace

bool buildInterfacePictures(const BuildContext& ctx) {
    std::vector<Picture> frames(kFrameCount, Picture(1, 1, kTransparent));
    addBar(frames, 93, 192, 176, 144);
    addBar(frames, 96, 224, 208, 160);
    addBar(frames, 102, 96, 96, 96);
    for (int n = 0; n < 10; ++n) frames[105 + n] = digit(n);
    frames[115] = icon(80, 200, 90);
    frames[166] = icon(80, 120, 230);
    addBannerBar(frames);
    frames[88] = boostPlate("2X", 60, 150, 70);
    frames[89] = boostPlate("4X", 200, 150, 40);
    // The HUD bar's quick-slot labels and cooldown digits.
    addHudBarLabels(frames);
    // The inventory panel's buttons and two placeholders.
    addInventoryFrames2(frames);
    // The minimap's townsfolk mark and edge arrows.
    addMinimapMarks(frames);
    // The party window's wanted-job cells and the jobs' small icons.
    addPartyWindowFrames2(frames);
    // the guild window's member status and rank marks
    addGuildWindowFrames2(frames);
    // the NPC dialogue window's header and ornaments
    addNpcDialogFrames(frames);
    // the carrot shop's column strip, tab bars and large window (the guild storage's page tabs use the same bars)
    addCarrotShopFrames2(frames);
    // the quest journal's window, rule and folders
    addQuestJournalFrames2(frames);
    return writeSpriteSet(ctx.gameFolder + "/data/interface/game/interface2.sd", frames);
}

}  // namespace databuild
