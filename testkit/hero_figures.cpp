/*
 * Draws small figures and the items they carry, and packs them into animation files. A pose number
 * and a direction make a View, which projects ground offsets and heights onto a Canvas of palette
 * slots; parts are painted back to front, outlined, cut to their covered box and encoded. Bodies
 * and items share the canvas, the feet origin, the slots and the frame number pose * 8 +
 * direction, so equal frame numbers fit over each other. Colours come in through the palette,
 * apart from the job icons, which are 16-bit pictures drawn directly.
 */
#include "testkit/hero_figures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>

#include "engine/core/byte_order.h"
#include "testkit/palette_writers.h"
#include "testkit/picture_writers.h"
#include "testkit/rle_builder.h"

namespace testkit {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The canvas every frame is drawn on; the feet stand at (kFeetX, kFeetY), which becomes the
// frame's origin once the frame is cut to what it covers.
constexpr int kCanvasWidth = 80, kCanvasHeight = 112, kFeetX = 40, kFeetY = 102;

// Palette slots shared by bodies and carried items, so that a body palette also fits the
// off-hand drawn over it.
enum Slot : uint8_t {
    // kClear has to stay apart from the drawn slots: it fills a new canvas and is the value passed
    // to the frame encoder as empty. The other slots are indices into the table that palette()
    // fills.
    kClear = 0, kOutline, kSkin, kEye, kHair, kBody, kBodyDark, kTrim, kLegs, kBoots, kBlade, kWood, kGold, kTint,
    kRim, kSlotCount
};

// Packs 8-bit channels into 5-5-5 bits with red on top. Clamping first keeps an out-of-range
// channel from spilling into its neighbour. For example (255, 240, 200) becomes 31, 30, 25, which
// is 0x7fd9.
uint16_t rgb(int r, int g, int b) {
    auto c = [](int v) { return static_cast<uint16_t>(std::clamp(v, 0, 255) >> 3); };
    return static_cast<uint16_t>(c(r) << 10 | c(g) << 5 | c(b));
}

// Serves both as a ground offset from the feet and as a canvas point. View::at turns the first
// into the second, so the two must not be mixed.
struct Vec {
    double x, y;
};

// ---- poses ----

// bob: body raised (pixels); swing: leg swing along the facing; theta: the held item's angle
// from straight up towards the facing (degrees); reach: the weapon hand's distance ahead of
// the body; fall: 0 standing .. 1 lying.
struct Pose {
    // The defaults describe a figure at rest. poseAt changes just the fields a pose needs, so
    // standing and falling poses keep the item at 30 degrees.
    double bob = 0, swing = 0, theta = 30, reach = 2, fall = 0;
};

// The first three are the ends of index ranges, not lengths: 0-3 stand, 4-9 walk, 10-15 attack and
// 16-19 fall. The action lists and poseAt both depend on these borders.
constexpr int kWalkPoses = 4, kAttackPoses = 10, kDeathPoses = 16, kPoseCount = 20;

Pose poseAt(int index) {
    Pose p;
    if (index < kWalkPoses) {
        const double bob[4] = {0, 0.5, 1, 0.5};
        p.bob = bob[index];
    } else if (index < kAttackPoses) {
        // Six poses span one full sine wave, so the walk loops without a jump. Pose 5 has s = sin
        // 60 = 0.87, which gives a swing of 4.3, an item angle of 38.7 and a reach of 3.7.
        const double s = std::sin(2 * kPi * (index - kWalkPoses) / 6);
        p.swing = 5 * s;
        p.bob = std::fabs(s);
        p.theta = 30 + 10 * s;
        p.reach = 2 + 2 * s;
    } else if (index < kDeathPoses) {
        // Three poses draw the weapon back to 110 degrees behind upright, then three bring it over
        // and forward, furthest at 95 degrees with the hand 7 ahead.
        const double theta[6] = {-40, -85, -110, 10, 95, 55}, reach[6] = {0, -2, -3, 3, 7, 4};
        p.theta = theta[index - kAttackPoses];
        p.reach = reach[index - kAttackPoses];
    } else {
        // The fall goes in quarters, from 0.25 at pose 16 to 1 at pose 19.
        p.fall = 0.25 * (index - kDeathPoses + 1);
    }
    return p;
}

// The plan lists pose numbers, not frames; figureActions expands it over the eight directions.
struct ActionPlan {
    std::vector<int> poses;
    uint32_t speed;
    uint32_t walkSpeed = 0;  // pixels per 64 ticks, for the walk and the run
};

// The position in this list is the action's number. figureActions treats positions from 8 on as
// attacks and heroFigureFile names 2 and 8 as defaults, so inserting or moving an entry means
// changing those too.
std::vector<ActionPlan> actionPlans() {
    const std::vector<int> stand = {0, 1, 2, 3}, walk = {4, 5, 6, 7, 8, 9}, attack = {10, 11, 12, 13, 14, 15};
    return {
        {walk, 16, 80},           // 0 walk
        {walk, 28, 150},          // 1 run
        {stand, 6},               // 2 stand
        {{10, 11}, 16},           // 3 guard: the weapon drawn back
        {stand, 16},              // 4 change-out
        {{3, 2, 1, 0}, 16},       // 5 change-in
        {{16, 17, 18, 19}, 12},   // 6 death
        {{0}, 8},                 // 7 frozen
        {attack, 16}, {attack, 20}, {attack, 24}, {attack, 18}, {attack, 22},  // 8-12 attacks
    };
}

// Direction row i faces 90, 45, 0, 315, 270, 225, 180, 135 degrees, counted from east
// towards north (up the screen): row 0 looks away from the viewer, row 4 at the viewer. The
// facing comes out in ground offsets, whose y grows southwards.
Vec facing(int direction) {
    const double degrees[kFigureDirections] = {90, 45, 0, 315, 270, 225, 180, 135};
    const double a = degrees[direction] * kPi / 180;
    // The sine is negated because ground y grows southwards: row 4 at 270 degrees gives (0, 1),
    // towards the viewer, and row 2 gives (1, 0), east.
    return {std::cos(a), -std::sin(a)};
}

// ---- drawing ----

class Canvas {
public:
    // A new canvas has an inside-out box, left 80 and right -1, so the first pixel set defines it
    // and right_ < 0 means nothing has been drawn.
    Canvas() : pixels_(kCanvasWidth * kCanvasHeight, kClear) {}

    // Fills an ellipse by testing pixel centres. Both radii must be above zero, since they are
    // divisors.
    void disc(Vec c, double rx, double ry, uint8_t slot) {
        // The scan goes one pixel past the box on each side because int() truncates; the test
        // inside decides, and set() drops what falls off the canvas.
        for (int y = int(c.y - ry) - 1; y <= int(c.y + ry) + 1; ++y)
            for (int x = int(c.x - rx) - 1; x <= int(c.x + rx) + 1; ++x) {
                // With the centre at x = 40 and rx = 3, the middle row covers pixels 37 to 42:
                // their centres lie at most 2.5 away, while 36 and 43 are 3.5 away.
                const double dx = (x + 0.5 - c.x) / rx, dy = (y + 0.5 - c.y) / ry;
                if (dx * dx + dy * dy <= 1.0) set(x, y, slot);
            }
    }
    // A stroke of half width w between two points.
    void stroke(Vec a, Vec b, double w, uint8_t slot) {
        const double vx = b.x - a.x, vy = b.y - a.y, length2 = vx * vx + vy * vy;
        for (int y = int(std::min(a.y, b.y) - w) - 1; y <= int(std::max(a.y, b.y) + w) + 1; ++y)
            for (int x = int(std::min(a.x, b.x) - w) - 1; x <= int(std::max(a.x, b.x) + w) + 1; ++x) {
                const double px = x + 0.5 - a.x, py = y + 0.5 - a.y;
                // The pixel is projected onto the segment and t is held to 0..1, which rounds the
                // ends. Two equal points would divide by zero, so t is 0 there and the stroke
                // becomes a disc of radius w.
                const double t = length2 > 0 ? std::clamp((px * vx + py * vy) / length2, 0.0, 1.0) : 0.0;
                const double dx = px - t * vx, dy = py - t * vy;
                if (dx * dx + dy * dy <= w * w) set(x, y, slot);
            }
    }
    // A dark edge around everything drawn, so the figure reads against any ground.
    void outline() {
        if (right_ < 0) return;
        // Neighbours are read from this copy. Testing the live pixels would make the result depend
        // on the scan order.
        const std::vector<uint8_t> before = pixels_;
        auto drawn = [&](int x, int y) {
            if (x < 0 || y < 0 || x >= kCanvasWidth || y >= kCanvasHeight) return false;
            const uint8_t p = before[y * kCanvasWidth + x];
            return p != kClear && p != kOutline;
        };
        // The bounds are copied out before the loop because set() widens the box as edge pixels
        // are added. One extra pixel on each side makes room for the edge, as far as the canvas
        // allows.
        const int top = std::max(0, top_ - 1), bottom = std::min(kCanvasHeight - 1, bottom_ + 1);
        const int left = std::max(0, left_ - 1), right = std::min(kCanvasWidth - 1, right_ + 1);
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                if (before[y * kCanvasWidth + x] == kClear &&
                    (drawn(x - 1, y) || drawn(x + 1, y) || drawn(x, y - 1) || drawn(x, y + 1)))
                    set(x, y, kOutline);
    }
    // Everything drawn on `top` covers this canvas.
    void over(const Canvas& top) {
        // Both canvases share one coordinate system, so no offset is needed. An empty top has its
        // box inside out and the loops do not run.
        for (int y = top.top_; y <= top.bottom_; ++y)
            for (int x = top.left_; x <= top.right_; ++x)
                if (top.pixels_[y * kCanvasWidth + x] != kClear) set(x, y, top.pixels_[y * kCanvasWidth + x]);
    }
    // The covered part as an 8-bit frame whose origin is the feet, each pixel `scale` times
    // as wide and high.
    Bytes frame(int scale = 1) const {
        int left = left_, top = top_, right = right_, bottom = bottom_;
        // An empty canvas still yields a frame, one clear pixel at the feet, so that frame numbers
        // stay in step.
        if (right < 0) left = right = kFeetX, top = bottom = kFeetY;
        const int w = (right - left + 1) * scale, h = (bottom - top + 1) * scale;
        std::vector<uint8_t> cut(static_cast<size_t>(w) * h);
        // Dividing by the scale repeats source pixels: at scale 3, columns 0 to 2 come from the
        // first covered column and 3 to 5 from the next.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) cut[y * w + x] = pixels_[(top + y / scale) * kCanvasWidth + left + x / scale];
        // The origin is measured from the cut corner, so frames of different sizes still meet at
        // the feet. A box starting at (30, 40) gives origin (10, 62), or (30, 186) at scale 3.
        return buildRleFrame8(w, h, (kFeetX - left) * scale, (kFeetY - top) * scale, cut, kClear);
    }

private:
    // Drawing goes through here, which clips to the canvas and keeps the box in step with the
    // pixels. Writing pixels_ directly would let frame() cut off the new part.
    void set(int x, int y, uint8_t slot) {
        if (x < 0 || y < 0 || x >= kCanvasWidth || y >= kCanvasHeight) return;
        pixels_[y * kCanvasWidth + x] = slot;
        left_ = std::min(left_, x), right_ = std::max(right_, x);
        top_ = std::min(top_, y), bottom_ = std::max(bottom_, y);
    }
    // Row by row, one palette slot per pixel.
    std::vector<uint8_t> pixels_;
    // What has been drawn so far.
    int left_ = kCanvasWidth, top_ = kCanvasHeight, right_ = -1, bottom_ = -1;
};

// One pose seen from one direction: ground offsets (x east, y south) and heights above the
// feet become canvas points; a falling figure tips over backwards.
struct View {
    Pose pose;
    Vec f;  // facing
    Vec r;  // the figure's right hand side

    // The right hand is the facing turned a quarter clockwise on the ground: north (0, -1) gives
    // east (1, 0). r is computed from f, so f must stay declared before it.
    View(int poseIndex, int direction) : pose(poseAt(poseIndex)), f(facing(direction)), r{-f.y, f.x} {}

    // Ground depth is halved for the slanted view, and height goes straight up the canvas. In a
    // fall, height turns into a shift against the facing. A point 30 high on a figure facing east
    // is at (40, 72) standing and at (16, 96) lying.
    Vec at(Vec ground, double height) const {
        const double k = pose.fall;
        return {kFeetX + ground.x - f.x * height * k * 0.8,
                kFeetY + ground.y * 0.5 - height * (1 - 0.8 * k) - f.y * height * k * 0.4};
    }
    // Combines an offset to the figure's right, negative for left, with one along its facing.
    Vec side(double lateral, double ahead) const {
        return {r.x * lateral + f.x * ahead, r.y * lateral + f.y * ahead};
    }
    // The weapon hand rises as the weapon is drawn back.
    Vec rightHand() const { return side(7, pose.reach); }
    // The lift grows with a negative angle, up to 16 pixels at -110 degrees; at -40 it is about
    // 5.8. Angles forward of upright add nothing.
    double rightHandHeight() const { return 30 + pose.bob + std::clamp(-pose.theta / 110, 0.0, 1.0) * 16; }
    // While walking this comes to 2 - 2s against the right hand's 2 + 2s, so the arms swing in
    // opposite directions by the same amount.
    Vec leftHand() const { return side(-7, 2 - pose.swing * 0.4); }
    double leftHandHeight() const { return 31 + pose.bob; }
};

// Drawing is put off in a function so that parts can be collected in any order and sorted first.
struct Part {
    double depth;  // larger is nearer the viewer
    std::function<void(Canvas&)> draw;
};

void drawParts(Canvas& c, std::vector<Part> parts) {
    // Paints from far to near. The stable sort keeps parts of equal depth in the order they were
    // added.
    std::stable_sort(parts.begin(), parts.end(), [](const Part& a, const Part& b) { return a.depth < b.depth; });
    for (const Part& p : parts) p.draw(c);
}

void drawHead(Canvas& c, const View& v, const HeroLook& look) {
    const double h = 54 + v.pose.bob;
    const Vec centre = v.at({0, 0}, h);
    // True for the three directions that look up the screen (f.y of -1 or about -0.71), where the
    // back of the head shows and no face is drawn.
    const bool away = v.f.y < -0.35;
    // This larger disc goes under the hair and face and is left as a rim round them; the cap drawn
    // in the switch below closes the hood on top.
    if (look.headgear == Headgear::Hood) c.disc(v.at(v.side(0, -1.5), h + 1), 8.5, 8.5, kBody);
    c.disc(v.at(v.side(0, -1.5), h + 1.5), 7, 7, kHair);
    if (!away) c.disc(v.at(v.side(0, 1.5), h - 0.5), 6, 6.2, kSkin);
    for (int s : {-1, 1}) {
        const Vec eye = v.side(2.5 * s, 5.5);
        // An eye is drawn when its ground offset is not behind the head. Facing east the two
        // offsets are 2.5 and -2.5, so one eye shows; facing the viewer both are 5.5.
        if (eye.y > -1.0) c.disc({centre.x + eye.x * 0.9, centre.y + 0.5 + eye.y * 0.25}, 0.9, 1.2, kEye);
    }
    switch (look.headgear) {
        case Headgear::Helmet:
            c.disc(v.at({0, 0}, h + 4), 7.8, 4.5, kTrim);
            c.stroke(v.at(v.side(-7, 0), h + 2), v.at(v.side(7, 0), h + 2), 1, kBodyDark);
            break;
        case Headgear::PointedHat:
            c.disc(v.at({0, 0}, h + 5), 11, 2.8, kBodyDark);
            // Eight discs build the cone, two pixels higher each time, from radius 6 down to 1.1
            // and leaning a little further back. The second is the coloured band.
            for (int k = 0; k < 8; ++k)
                c.disc(v.at(v.side(0, -k * 0.6), h + 6 + k * 2), 6.0 - k * 0.7, 2.0, k == 1 ? kTrim : kBodyDark);
            break;
        case Headgear::Hood:
            c.disc(v.at(v.side(0, -2), h + 4), 8, 5, kBody);
            break;
        case Headgear::Bandana:
            c.disc(v.at({0, 0}, h + 3.5), 7.4, 2.2, kTrim);
            c.stroke(v.at(v.side(0, -7), h + 3), v.at(v.side(2, -11), h - 2), 1.2, kTrim);
            break;
    }
}

// Gathers the parts with their ground y as depth, paints them far to near and outlines the whole
// at the end, so the dark edge runs round the figure and not between its parts.
Canvas heroCanvas(int poseIndex, int direction, const HeroLook& look) {
    const View v(poseIndex, direction);
    const Pose& p = v.pose;
    std::vector<Part> parts;
    for (int s : {-1, 1}) {
        // The sign moves the feet in opposite directions. The hips rise with the bob while the
        // feet keep their height, which stretches the legs a little.
        const Vec hip = v.side(3.5 * s, 0), foot = v.side(3.5 * s, s * p.swing);
        parts.push_back({foot.y, [=](Canvas& c) {
                             c.stroke(v.at(hip, 22 + p.bob), v.at(foot, 3), 2.6, kLegs);
                             c.disc(v.at(foot, 2), 3, 2.2, kBoots);
                         }});
    }
    parts.push_back({0.0, [=](Canvas& c) {
                         // The body is 7.5 in half width seen from the front or back and 5 from
                         // the side.
                         const double across = 5 + 2.5 * std::fabs(v.f.y);
                         // The robe is a stack of flat discs that widens downwards, by 26 * 0.18 =
                         // 4.7 at the hem; the lowest two, at heights 4 and 6, take the trim
                         // colour.
                         if (look.robe)
                             for (int h = 4; h <= 30; h += 2)
                                 c.disc(v.at({0, 0}, h + p.bob), across + (30 - h) * 0.18, 1.6, h < 7 ? kTrim : kBody);
                         c.stroke(v.at({0, 0}, 26 + p.bob), v.at({0, 0}, 41 + p.bob), across, kBody);
                         c.disc(v.at({0, 0}, 25 + p.bob), across + 0.5, 1.6, kTrim);
                         c.disc(v.at({0, 0}, 43 + p.bob), across * 0.5, 1.5, kBodyDark);
                     }});
    const Vec rightShoulder = v.side(6, 0), leftShoulder = v.side(-6, 0);
    // The extra 0.1 settles the tie with the torso at depth 0: in the first attack pose the reach
    // is 0, and facing the viewer the arm still comes out in front.
    parts.push_back({v.rightHand().y + 0.1, [=](Canvas& c) {
                         c.stroke(v.at(rightShoulder, 43 + p.bob), v.at(v.rightHand(), v.rightHandHeight()), 2.1,
                                  kBodyDark);
                         c.disc(v.at(v.rightHand(), v.rightHandHeight()), 2.2, 2.2, kSkin);
                     }});
    parts.push_back({v.leftHand().y + 0.1, [=](Canvas& c) {
                         c.stroke(v.at(leftShoulder, 43 + p.bob), v.at(v.leftHand(), v.leftHandHeight()), 2.1,
                                  kBodyDark);
                         c.disc(v.at(v.leftHand(), v.leftHandHeight()), 2.2, 2.2, kSkin);
                     }});
    // A depth of 0.5 puts the head over the torso, while hands clearly nearer the viewer are still
    // painted over it.
    parts.push_back({0.5, [=](Canvas& c) { drawHead(c, v, look); }});
    Canvas canvas;
    drawParts(canvas, parts);
    canvas.outline();
    return canvas;
}

// The held item of a pose: drawn, and whether it lies behind the body.
struct Carried {
    Canvas canvas;
    // 1 when the body must be painted over the item, 0 when the item goes on top. It becomes the
    // item file's step value and sets the layer order in the job preview.
    uint8_t behind;
};

// Draws the item alone, on the same canvas and from the same View as the body, so it needs no
// offset when laid over the figure. The depth found on the way is compared with the body's middle
// at 0.
Carried carriedCanvas(CarriedKind kind, int poseIndex, int direction) {
    const View v(poseIndex, direction);
    Canvas c;
    double depth;
    if (kind == CarriedKind::Shield) {
        const Vec hand = v.leftHand();
        const Vec centre = v.at(hand, v.leftHandHeight() + 2);
        // The shield narrows as the figure turns: half width 7.5 seen face on, 2.5 from the side.
        const double wide = 2.5 + 5 * std::fabs(v.f.y);
        c.disc(centre, wide + 1.2, 8.2, kRim);
        c.disc(centre, wide, 7, kTint);
        c.disc(centre, std::max(1.0, wide * 0.3), 1.6, kGold);
        // Facing east the left hand is at y = -7, so the shield is behind; facing west it is at 7
        // and in front.
        depth = hand.y + v.f.y * 1.5;
    } else {
        const Vec hand = v.rightHand();
        const double h = v.rightHandHeight(), t = v.pose.theta * kPi / 180;
        // A point `along` pixels up the item from the hand, in ground offset and height.
        auto point = [&](double along) {
            // The item tilts in the upright plane of the facing. At 30 degrees a point 22 along is
            // 11 ahead of the hand and 19 above it; going through at() makes it tip over with a
            // falling figure.
            return v.at({hand.x + v.f.x * std::sin(t) * along, hand.y + v.f.y * std::sin(t) * along},
                        h + std::cos(t) * along);
        };
        double length = 0;
        switch (kind) {
            case CarriedKind::Sword:
                length = 22;
                c.stroke(point(-3), point(2), 1.4, kGold);
                c.stroke(point(2), point(length), 1.4, kBlade);
                c.stroke(point(2), point(length - 2), 0.6, kTint);
                break;
            case CarriedKind::Staff:
                length = 28;
                c.stroke(point(-12), point(length), 1.3, kWood);
                c.disc(point(length + 2), 3.2, 3.2, kTint);
                break;
            case CarriedKind::Mace:
                length = 13;
                c.stroke(point(-2), point(length), 1.3, kWood);
                c.disc(point(length + 1), 3.8, 3.8, kTint);
                break;
            case CarriedKind::Dagger:
                length = 11;
                c.stroke(point(-2), point(1), 1.3, kGold);
                c.stroke(point(1), point(length), 1.0, kBlade);
                break;
            // The shield was handled in the branch above; the case completes the switch.
            case CarriedKind::Shield: break;
        }
        // Depth is taken at about the item's middle. A sword at -110 degrees with reach -3, facing
        // the viewer, gets -3 - 0.94 * 11 = -13.3 and so lies behind.
        depth = hand.y + v.f.y * std::sin(t) * length * 0.5;
    }
    c.outline();
    return {c, static_cast<uint8_t>(depth < 0 ? 1 : 0)};
}

// Fills the slots shared by figures and items; the other entries stay 0. The tint is separate from
// the look so that one item drawing can be coloured in several ways.
std::vector<uint16_t> palette(const HeroLook& look, uint16_t tint) {
    std::vector<uint16_t> p(256, 0);
    p[kOutline] = rgb(24, 18, 22);
    p[kSkin] = rgb(238, 196, 160);
    p[kEye] = rgb(30, 24, 40);
    p[kHair] = look.hair;
    p[kBody] = look.body;
    p[kBodyDark] = look.bodyDark;
    p[kTrim] = look.trim;
    p[kLegs] = look.legs;
    p[kBoots] = rgb(70, 45, 30);
    p[kBlade] = rgb(215, 222, 235);
    p[kWood] = rgb(125, 85, 45);
    p[kGold] = rgb(220, 180, 60);
    p[kTint] = tint;
    p[kRim] = rgb(150, 150, 160);
    return p;
}

// Thirteen actions over frames numbered pose x 8 + direction; `values` gives each frame's
// per-frame value.
std::vector<ActionSpec> figureActions(const std::vector<uint8_t>& values) {
    std::vector<ActionSpec> actions;
    for (const ActionPlan& plan : actionPlans()) {
        ActionSpec a;
        a.kind = 4;  // eight directions
        a.directions = kFigureDirections;
        a.steps = static_cast<int32_t>(plan.poses.size());
        a.speed = plan.speed;
        // The walking speed travels in the reserved field, and is 0 for actions other than the
        // walk and the run.
        a.reserved = plan.walkSpeed;
        // The number of actions already added is the index of this one, so 8 to 12 count as
        // attacks.
        const bool attack = actions.size() >= 8;
        // Flags are stored once per step, not per direction. In an attack, step 1 gets 0x2 and
        // step 4, the pose with the weapon furthest forward, gets 0x1.
        for (size_t t = 0; t < plan.poses.size(); ++t)
            a.stepFlags.push_back(static_cast<uint8_t>(attack && t == 1 ? 0x2 : attack && t == 4 ? 0x1 : 0));
        // The steps of one direction stay together before the next direction starts. In the walk,
        // direction 2, step 3 is entry 2 * 6 + 3 = 15 and names pose 7, frame 7 * 8 + 2 = 58.
        // Frame numbers reach 159, so values needs 160 entries.
        for (int d = 0; d < kFigureDirections; ++d)
            for (int pose : plan.poses) {
                const int frame = pose * kFigureDirections + d;
                a.frames.push_back(static_cast<uint16_t>(frame));
                a.stepValues.push_back(values[frame]);
            }
        actions.push_back(a);
    }
    return actions;
}

// A filled ellipse with its origin at its middle, which puts it under the feet. The half sizes
// 12.5 and 4.5 let it reach the outermost pixels of the 25 x 9 mask.
Bytes shadowMask() {
    constexpr int w = 25, h = 9;
    std::vector<uint8_t> covered(w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double dx = (x - 12) / 12.5, dy = (y - 4) / 4.5;
            covered[y * w + x] = dx * dx + dy * dy <= 1.0;
        }
    return buildMaskFrame(w, h, 12, 4, covered);
}

}  // namespace

// Four jobs have a look chosen by hand, three of them matched by a weapon in weaponKindOfJob;
// other numbers get one by calculation.
HeroLook heroLookOfJob(int job) {
    switch (job) {
        case 0: return {rgb(70, 100, 170), rgb(40, 60, 110), rgb(200, 200, 215), rgb(60, 60, 75), rgb(110, 70, 40),
                        Headgear::Helmet, false};
        case 2: return {rgb(120, 60, 165), rgb(70, 30, 100), rgb(225, 185, 60), rgb(50, 40, 60), rgb(215, 215, 225),
                        Headgear::PointedHat, true};
        case 4: return {rgb(230, 225, 205), rgb(165, 150, 125), rgb(215, 170, 60), rgb(120, 100, 80),
                        rgb(235, 195, 100), Headgear::Hood, true};
        case 6: return {rgb(60, 125, 60), rgb(35, 70, 35), rgb(170, 60, 50), rgb(75, 60, 45), rgb(45, 35, 35),
                        Headgear::Bandana, false};
        default: {
            // The other jobs each get a hue of their own.
            const double a = job * 2 * kPi / 26;
            // The angle goes once round in 26 jobs. Channels stay within 40 to 220, so rgb() has
            // nothing to clamp; job 13 gives (40, 175, 175).
            const int r = int(130 + 90 * std::cos(a)), g = int(130 + 90 * std::cos(a - 2.1)),
                      b = int(130 + 90 * std::cos(a + 2.1));
            // Headgear repeats after four jobs and the robe comes up in one of three: job 5 has
            // headgear 1 and a robe.
            return {rgb(r, g, b), rgb(r / 2, g / 2, b / 2), rgb(210, 200, 170), rgb(70, 60, 60), rgb(90, 60, 40),
                    static_cast<Headgear>(job % 4), job % 3 == 2};
        }
    }
}

Bytes heroFigureFile(const HeroLook& look) {
    AnimationSpec desc;
    desc.body.bitsPerPixel = 8;
    desc.body.palette = palette(look, look.trim);
    desc.body.shadow = true;
    const Bytes shadow = shadowMask();
    // Poses outside, directions inside: this order gives frame number pose * 8 + direction, which
    // figureActions counts on. The shadow list needs an entry for each frame, here the same mask.
    for (int pose = 0; pose < kPoseCount; ++pose)
        for (int d = 0; d < kFigureDirections; ++d) {
            desc.body.frames.push_back(heroCanvas(pose, d, look).frame());
            desc.body.shadowFrames.push_back(shadow);
        }
    desc.actions = figureActions(std::vector<uint8_t>(desc.body.frames.size(), 0));
    // What the actor code reads of a body: the body box (four i32), the hit box, the radius,
    // the default actions (stand, first attack), the height and the width.
    const int32_t bodyBox[4] = {-10, -66, 10, 0};
    for (int i = 0; i < 4; ++i) writeI32LE(desc.block.bytesB + 4 * i, bodyBox[i]);
    const int32_t hitBox[4] = {-12, -70, 12, 2};
    std::copy(std::begin(hitBox), std::end(hitBox), desc.block.rect);
    desc.block.valueC = 12;
    // This and the next value are positions in actionPlans and must follow it if the order there
    // changes.
    desc.block.valueD = 2;
    desc.block.valueE = 8;
    desc.block.valueF = 70;
    desc.block.valueG = 24;
    return buildAnimationFile(desc);
}

// Writes `count` full palettes for one set of body frames, so a recoloured figure needs no new
// drawing.
Bytes heroPaletteFile(const HeroLook& look, int count) {
    // Colouring k turns the clothes' red, green and blue k places round, from the third on
    // a shade darker each time.
    auto turn = [](uint16_t c, int k) {
        const int r = c >> 10 & 31, g = c >> 5 & 31, b = c & 31;
        const int v[3] = {r, g, b};
        // Nothing is darkened up to k = 2; then three of the 31 levels go per step. The colour (8,
        // 12, 21) becomes (12, 21, 8) for k = 1 and (6, 15, 2) for k = 4.
        const int dark = k >= 3 ? k - 2 : 0;
        auto at = [&](int i) { return std::max(0, v[(i + k) % 3] - 3 * dark); };
        return static_cast<uint16_t>(at(0) << 10 | at(1) << 5 | at(2));
    };
    std::vector<Palette> palettes;
    for (int k = 0; k < count; ++k) {
        HeroLook variant = look;
        // The body and its dark shade are turned by the same k so they stay a pair; trim, legs and
        // hair keep their colours.
        variant.body = turn(look.body, k);
        variant.bodyDark = turn(look.bodyDark, k);
        const auto colours = palette(variant, variant.trim);
        palettes.emplace_back(colours.begin(), colours.end());
    }
    return countedPltFile(palettes);
}

CarriedKind weaponKindOfJob(int job) {
    switch (job) {
        case 2: return CarriedKind::Staff;
        case 4: return CarriedKind::Mace;
        case 6: return CarriedKind::Dagger;
        default: return CarriedKind::Sword;
    }
}

// Visits poses and directions in the same order as heroFigureFile, so frames and behind share the
// body's frame numbers. The result holds slots, not colours, and can be passed to carriedItemFile
// with different tints.
CarriedFrames drawCarriedItem(CarriedKind kind) {
    CarriedFrames out;
    for (int pose = 0; pose < kPoseCount; ++pose)
        for (int d = 0; d < kFigureDirections; ++d) {
            const Carried c = carriedCanvas(kind, pose, d);
            out.frames.push_back(c.canvas.frame());
            out.behind.push_back(c.behind);
        }
    return out;
}

Bytes carriedItemFile(const CarriedFrames& frames, uint16_t tint) {
    AnimationSpec desc;
    desc.body.bitsPerPixel = 8;
    // Which look is used makes no difference: items are drawn in outline, blade, wood, gold, rim
    // and tint, and none of these slots depends on it.
    desc.body.palette = palette(heroLookOfJob(0), tint);
    desc.body.frames = frames.frames;
    // The behind marks become the step values, looked up by frame number, so there must be one for
    // each of the 160 frames.
    desc.actions = figureActions(frames.behind);
    return buildAnimationFile(desc);
}

Bytes jobPreviewFile(int job, bool shield) {
    constexpr int kScale = 3;
    const HeroLook look = heroLookOfJob(job);
    AnimationSpec desc;
    desc.body.bitsPerPixel = 8;
    desc.body.palette = palette(look, look.trim);
    ActionSpec a;
    a.steps = kFigureDirections;
    a.speed = 2;
    for (int step = 0; step < kFigureDirections; ++step) {
        // The figure standing, first looking at the viewer (row 4) and turned one direction
        // further each step, with what it carries drawn behind or over it as actors are.
        const int d = (4 + step) % kFigureDirections;
        Canvas picture;
        // Pose 0 is the first standing pose; the items and the body must use the same one for the
        // hands to meet what they hold.
        std::vector<Carried> carried = {carriedCanvas(weaponKindOfJob(job), 0, d)};
        if (shield) carried.push_back(carriedCanvas(CarriedKind::Shield, 0, d));
        // Three layers in fixed order: items behind, the body, items in front. Their edges were
        // drawn on their own canvases, so the picture is not outlined again.
        for (const Carried& c : carried)
            if (c.behind) picture.over(c.canvas);
        picture.over(heroCanvas(0, d, look));
        for (const Carried& c : carried)
            if (!c.behind) picture.over(c.canvas);
        // The enlargement is done while cutting, which keeps the drawing code at one size and
        // scales the origin as well.
        desc.body.frames.push_back(picture.frame(kScale));
        a.frames.push_back(static_cast<uint16_t>(step));
        a.stepFlags.push_back(0);
        a.stepValues.push_back(0);
    }
    desc.actions = {a};
    return buildAnimationFile(desc);
}

Bytes jobIconFile(int job, int frames) {
    const uint16_t colour = heroLookOfJob(job).body, light = rgb(255, 240, 200);
    AnimationSpec desc;
    ActionSpec a;
    a.steps = frames;
    a.speed = 16;
    constexpr int size = 16;
    for (int i = 0; i < frames; ++i) {
        // A badge whose bright ring swells and shrinks.
        const double ring = 3 + 4 * (0.5 - 0.5 * std::cos(2 * kPi * i / frames));
        std::vector<uint16_t> pixels(size * size, 0);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                // The middle of 16 pixels lies between the 8th and 9th, hence 7.5. Pixels further
                // out than that keep 0, the value passed below as clear.
                const double d = std::hypot(x - 7.5, y - 7.5);
                if (d > 7.5) continue;
                // The ring is tested first, so at its widest it covers the dark edge that
                // otherwise runs from 6.5 outwards.
                pixels[y * size + x] = std::fabs(d - ring) < 1.0 ? light : d > 6.5 ? rgb(30, 25, 30) : colour;
            }
        desc.body.frames.push_back(buildRleFrame16(size, size, size / 2, size / 2, pixels, uint16_t{0}));
        a.frames.push_back(static_cast<uint16_t>(i));
        a.stepFlags.push_back(0);
        a.stepValues.push_back(0);
    }
    desc.actions = {a};
    return buildAnimationFile(desc);
}

}  // namespace testkit
