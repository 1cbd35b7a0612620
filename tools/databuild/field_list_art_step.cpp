// The pictures of the server's field lists, drawn in code: the chest (shut and open, 8-bit so
// that the hovered chest can pulse), the banner frames of the floating labels, and the
// effect-table animations the guardian posts, the signs and the passage markers read
// through their header slots (client/field/field_list_sprites.h); and the picture of the field
// marker the demo server places after the entry (testkit/test_server_field_marker.h).
#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "client/field/field_list_sprites.h"
#include "client/field/field_object_list.h"
#include "testkit/data_writers.h"
#include "testkit/effect_sprites.h"
#include "testkit/rle_builder.h"
#include "testkit/sprite_tree.h"
#include "testkit/test_server_field_marker.h"
#include "tools/databuild/drawn_pictures.h"
#include "tools/databuild/effect_table_edit.h"
#include "tools/databuild/steps.h"

namespace databuild {

namespace {

constexpr double kPi = 3.14159265358979;

testkit::Bytes anchored(const Picture& p, int originX, int originY) {
    return testkit::buildRleFrame16(p.width, p.height, originX, originY, p.pixels, kTransparent);
}

// A filled ellipse of the colour, centred on (cx, cy).
void ellipse(Picture& p, int cx, int cy, int rx, int ry, uint16_t c) {
    for (int y = -ry; y <= ry; ++y)
        for (int x = -rx; x <= rx; ++x)
            if (x * x * ry * ry + y * y * rx * rx <= rx * rx * ry * ry) p.set(cx + x, cy + y, c);
}

// ---- the chest ----

constexpr int kChestW = 48, kChestH = 40;

Picture chest(bool open) {
    Picture p(kChestW, kChestH, kTransparent);
    const uint16_t wood = rgb(122, 74, 36), dark = rgb(70, 40, 18), band = rgb(214, 172, 60), inside = rgb(40, 22, 10);
    fillBox(p, 4, 18, 43, 37, wood);
    outlineBox(p, 4, 18, 43, 37, dark);
    fillBox(p, 10, 18, 13, 37, band);
    fillBox(p, 34, 18, 37, 37, band);
    if (open) {
        fillBox(p, 6, 14, 41, 18, inside);  // the dark hollow
        fillBox(p, 4, 1, 43, 12, wood);     // the lid thrown back
        outlineBox(p, 4, 1, 43, 12, dark);
        fillBox(p, 10, 1, 13, 12, band);
        fillBox(p, 34, 1, 37, 12, band);
        fillBox(p, 20, 22, 27, 24, rgb(255, 224, 90));  // a glint of what lies inside
    } else {
        fillBox(p, 4, 8, 43, 18, wood);
        outlineBox(p, 4, 8, 43, 18, dark);
        fillBox(p, 10, 8, 13, 18, band);
        fillBox(p, 34, 8, 37, 18, band);
        fillBox(p, 21, 16, 26, 23, band);  // the lock plate
        fillBox(p, 23, 19, 24, 21, dark);
    }
    return p;
}

// The chest's shadow: a flat ellipse under its bottom, sharing the frame's anchor.
testkit::Bytes chestShadow() {
    const int w = 56, h = 12;
    std::vector<uint8_t> covered(static_cast<size_t>(w) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double dx = (x - w / 2.0) / (w / 2.0), dy = (y - h / 2.0) / (h / 2.0);
            if (dx * dx + dy * dy <= 1) covered[static_cast<size_t>(y) * w + x] = 1;
        }
    return testkit::buildMaskFrame(w, h, w / 2 - 4, h / 2, covered);
}

testkit::Bytes chestFile() {
    testkit::SpriteBody body = eightBitBody(std::vector<Picture>{chest(false), chest(true)}, kChestW / 2, kChestH - 2);
    body.shadow = true;
    body.shadowFrames = {chestShadow(), chestShadow()};
    return testkit::buildSpriteFile(body);
}

// ---- the label banner (style 0) ----

constexpr int kBoardHeight = 20;

// Frames 0-4 the tall style (top, middle, bottom, spare, shadow), 5-9 the normal one (pin,
// left end, middle, right end, shadow); see client/field/floating_labels.h.
testkit::Bytes bannerFile() {
    const uint16_t face = rgb(236, 218, 168), rim = rgb(120, 84, 40), brass = rgb(220, 180, 70);
    testkit::SpriteBody body;
    auto add = [&](const Picture& p, int ox, int oy) { body.frames.push_back(anchored(p, ox, oy)); };
    Picture shadow(44, 8, kTransparent);
    ellipse(shadow, 22, 4, 21, 3, rgb(0, 0, 0));

    Picture capTop(26, 6, kTransparent);
    fillBox(capTop, 0, 0, 25, 5, rim);
    Picture column(26, 4, kTransparent);
    fillBox(column, 0, 0, 25, 3, face);
    fillBox(column, 0, 0, 1, 3, rim);
    fillBox(column, 24, 0, 25, 3, rim);
    add(capTop, 13, 6);
    add(column, 13, 0);
    add(capTop, 13, 0);
    add(capTop, 13, 0);
    add(shadow, 22, 4);

    Picture pin(6, 6, kTransparent);
    ellipse(pin, 2, 2, 2, 2, brass);
    Picture left(6, kBoardHeight, kTransparent), middle(4, kBoardHeight, kTransparent), right(6, kBoardHeight, kTransparent);
    fillBox(left, 0, 0, 5, kBoardHeight - 1, rim);
    fillBox(left, 3, 2, 5, kBoardHeight - 3, face);
    fillBox(middle, 0, 0, 3, kBoardHeight - 1, face);
    fillBox(middle, 0, 0, 3, 1, rim);
    fillBox(middle, 0, kBoardHeight - 2, 3, kBoardHeight - 1, rim);
    fillBox(right, 0, 0, 5, kBoardHeight - 1, rim);
    fillBox(right, 0, 2, 2, kBoardHeight - 3, face);
    add(pin, 2, kBoardHeight - 7);
    add(left, 6, kBoardHeight);
    add(middle, 0, kBoardHeight);
    add(right, 0, kBoardHeight);
    add(shadow, 22, 2);
    return testkit::buildSpriteFile(body);
}

// ---- the guardian post ----

// A stone pillar whose crystal brightens and dims over six frames.
std::vector<testkit::Bytes> guardianPostFrames() {
    std::vector<testkit::Bytes> frames;
    for (int f = 0; f < 6; ++f) {
        Picture p(40, 96, kTransparent);
        fillBox(p, 12, 30, 27, 93, rgb(128, 128, 136));
        outlineBox(p, 12, 30, 27, 93, rgb(70, 70, 80));
        fillBox(p, 8, 86, 31, 95, rgb(96, 96, 104));
        for (int y = 40; y < 90; y += 12) fillBox(p, 13, y, 26, y, rgb(96, 96, 104));
        const int lit = 120 + 25 * (f < 3 ? f : 6 - f);
        ellipse(p, 20, 16, 9, 14, rgb(lit / 3, lit, 255));
        ellipse(p, 18, 12, 3, 5, rgb(230, 250, 255));
        frames.push_back(anchored(p, 20, 94));
    }
    return frames;
}

// ---- the signs ----

// A signpost whose board is centred `offset` pixels beside the post; frame 1 has a taller
// board for titles of three lines or more. The board lies where the field draws the title.
std::vector<testkit::Bytes> signFrames(int kind) {
    const int offset = signOffset(kind);
    const uint16_t post = rgb(96, 64, 34), board = rgb(150 + 8 * kind, 112 + 4 * kind, 64), edge = rgb(84, 54, 26);
    std::vector<testkit::Bytes> frames;
    for (int tall = 0; tall < 2; ++tall) {
        Picture p(200, 132, kTransparent);
        const int foot = 127, cx = 100 + offset;
        fillBox(p, 97, foot - 80, 102, foot, post);
        const int top = foot - 112 - 8 * tall, bottom = foot - 76 + 8 * tall;
        fillBox(p, cx - 92, top, cx + 92, bottom, board);
        outlineBox(p, cx - 92, top, cx + 92, bottom, edge);
        outlineBox(p, cx - 91, top + 1, cx + 91, bottom - 1, edge);
        frames.push_back(anchored(p, 100, foot));
    }
    return frames;
}

// ---- the passage markers ----

// The first marker: a standing stone with a rune; the second: an arch with a swirling
// light. Action 0 plain, action 1 lit; four frames each.
std::vector<std::vector<testkit::Bytes>> markerActions(int sprite) {
    std::vector<std::vector<testkit::Bytes>> actions(2);
    for (int lit = 0; lit < 2; ++lit)
        for (int f = 0; f < 4; ++f) {
            Picture p(80, 112, kTransparent);
            const int b = lit ? 50 : 0;
            if (sprite == 0) {
                fillBox(p, 26, 20, 53, 109, rgb(110 + b, 110 + b, 120 + b));
                outlineBox(p, 26, 20, 53, 109, rgb(60, 60, 70));
                const int glow = 150 + 25 * f + b;
                fillBox(p, 37, 40, 42, 80, rgb(glow / 2, glow, 255));
                fillBox(p, 31, 56, 48, 60, rgb(glow / 2, glow, 255));
            } else {
                fillBox(p, 8, 30, 19, 109, rgb(150 + b, 120 + b, 90 + b));
                fillBox(p, 60, 30, 71, 109, rgb(150 + b, 120 + b, 90 + b));
                fillBox(p, 8, 18, 71, 29, rgb(170 + b, 140 + b, 100 + b));
                for (int t = 0; t < 90; ++t) {
                    const double a = 2 * kPi * (f / 4.0) + t * 0.12;
                    const double r = 3 + t * 0.3;
                    p.set(40 + static_cast<int>(std::lround(r * std::cos(a))), 70 + static_cast<int>(std::lround(r * std::sin(a) * 1.3)),
                          rgb(120 + b, 200 + b / 2, 255));
                }
            }
            actions[lit].push_back(anchored(p, 40, 109));
        }
    return actions;
}

// The field marker the demo server places over the play view: a golden arrow pointing down,
// outlined dark, its tip at the anchor.
Picture fieldMarkerArrow() {
    Picture p(24, 32, kTransparent);
    const uint16_t gold = rgb(255, 205, 60), light = rgb(255, 245, 170), edge = rgb(90, 50, 10);
    auto row = [&p](int y, int half, uint16_t fill, uint16_t outline) {
        fillBox(p, 12 - half, y, 11 + half, y, fill);
        p.set(12 - half - 1, y, outline);
        p.set(12 + half, y, outline);
    };
    for (int y = 1; y < 16; ++y) row(y, 4, y < 4 ? light : gold, edge);  // the shaft
    fillBox(p, 7, 0, 16, 0, edge);
    for (int y = 16; y < 31; ++y) row(y, (31 - y) * 11 / 15, y < 19 ? light : gold, edge);  // the head
    p.set(11, 31, edge);
    p.set(12, 31, edge);
    return p;
}

// The sprite tree's placeholder effect the demo server's marker names gets the arrow.
void redrawFieldMarkerEffect(const BuildContext& ctx) {
    const std::string file = testkit::effectFileName(testkit::kDemoFieldMarkerEffect);
    const std::unique_ptr<EffectDataFile> table = readEffectTable(ctx);
    if (table->count <= testkit::kDemoFieldMarkerEffect ||
        file != table->entries[testkit::kDemoFieldMarkerEffect].fileName)
        throw std::runtime_error("the effect table has no " + file + " where the demo server's field marker looks");
    writeGameFile(ctx, "data/Effects/" + file,
                  testkit::effectAnimationFile({{anchored(fieldMarkerArrow(), 12, 31)}}, 0, true));
}

}  // namespace

bool buildFieldListArt(const BuildContext& ctx) {
    try {
        testkit::writeDataFile(ctx.gameFolder, "data/misc/arca.sd", chestFile());
        testkit::writeDataFile(ctx.gameFolder, "data/misc/banner.sd", bannerFile());
        EffectTableEdit table(ctx);
        table.setSlot(kGuardianPostSlot,
                      table.add("guardian_post.sad", testkit::effectAnimationFile({guardianPostFrames()}, 12, true)));
        for (int kind = 0; kind < kSignKinds; ++kind) {
            char name[32];
            std::snprintf(name, sizeof name, "field_sign_%.2d.sad", kind);
            const uint16_t effect = table.add(name, testkit::effectAnimationFile({signFrames(kind)}, 0, true));
            if (kind == 0) table.setSlot(kSignSetSlot, effect);
        }
        for (int sprite = 0; sprite < kMarkerSprites; ++sprite) {
            char name[32];
            std::snprintf(name, sizeof name, "passage_marker_%.2d.sad", sprite);
            const uint16_t effect = table.add(name, testkit::effectAnimationFile(markerActions(sprite), 10, true));
            if (sprite == 0) table.setSlot(kMarkerSetSlot, effect);
        }
        writeGameFile(ctx, "data/effect_data.dat", table.bytes());
        redrawFieldMarkerEffect(ctx);
        return true;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "field list art: %s\n", e.what());
        return false;
    }
}

}  // namespace databuild
