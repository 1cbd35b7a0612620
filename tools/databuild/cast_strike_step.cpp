// The demo set's cast, projectile and strike effects: a slash, a hailstone, a spark and a
// spinning blade drawn in code and appended to the effect table, and a skill of each family
// appended to the skill file (next free ids, found by name). The sounds are the homing
// missiles' (homing_step.cpp).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "client/data/skill_table.h"
#include "client/effects/effect_record.h"
#include "client/field/combat_effects.h"
#include "engine/core/byte_order.h"
#include "engine/sound/sound_fx.h"
#include "testkit/effect_anim_writers.h"
#include "testkit/rle_builder.h"
#include "tools/databuild/cast_strike_skills_data.h"
#include "tools/databuild/effect_table_edit.h"
#include "tools/databuild/homing_skills_data.h"

namespace databuild {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Scales a colour by k. The clamp keeps a factor outside 0 to 1 from pushing a channel past its
// given value or below zero.
uint16_t shade(int r, int g, int b, double k) {
    k = std::clamp(k, 0.0, 1.0);
    return rgb(static_cast<int>(r * k), static_cast<int>(g * k), static_cast<int>(b * k));
}

// Visits the picture's own pixels only, so a disc reaching over the border is simply cut off. The
// centre may be fractional, which the blade relies on.
void disc(Picture& p, double cx, double cy, double radius, int r, int g, int b) {
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            // Brightness falls from full at the centre to half at the rim: with radius 5, a pixel
            // at distance 5 gets 1.0 - 0.5 = 0.5. The floor of 1.0 keeps the divisor from reaching
            // zero.
            const double d = std::hypot(x - cx, y - cy);
            if (d <= radius) p.set(x, y, shade(r, g, b, 1.0 - 0.5 * d / std::max(radius, 1.0)));
        }
}

// A line of width about 2 from (x0, y0) to (x1, y1).
void stroke(Picture& p, double x0, double y0, double x1, double y1, uint16_t colour) {
    // One more than the whole length, so n is at least 1 even for a single point, and each step is
    // shorter than a pixel, which leaves no gaps. A line from (14, 14) to (26, 26) is 16.97 long
    // and gets n = 17.
    const int n = static_cast<int>(std::hypot(x1 - x0, y1 - y0)) + 1;
    for (int i = 0; i <= n; ++i) {
        const double x = x0 + (x1 - x0) * i / n, y = y0 + (y1 - y0) * i / n;
        p.set(static_cast<int>(x), static_cast<int>(y), colour);
        p.set(static_cast<int>(x) + 1, static_cast<int>(y), colour);
    }
}

// Two crossing cuts that flash open and fade.
std::vector<Picture> rend() {
    std::vector<Picture> frames;
    for (int f = 0; f < 5; ++f) {
        Picture p(40, 40, kTransparent);
        // From frame 0 to frame 4 the reach grows from 6 to 20 while the brightness drops from 1.0
        // to 0.4.
        const double reach = 6 + f * 3.5, k = 1.0 - f * 0.15;
        stroke(p, 20 - reach, 20 - reach, 20 + reach, 20 + reach, shade(255, 240, 230, k));
        // The second cut joins from frame 1, so the first frame shows a single slash.
        if (f > 0) stroke(p, 20 + reach, 20 - reach, 20 - reach, 20 + reach, shade(255, 90, 80, k));
        frames.push_back(p);
    }
    return frames;
}

// A pale hailstone that glints, in two sizes (the shot picks an action).
std::vector<std::vector<Picture>> hail() {
    std::vector<std::vector<Picture>> actions;
    // Each radius becomes an action of its own with four frames.
    for (double size : {5.0, 7.0}) {
        std::vector<Picture> frames;
        for (int f = 0; f < 4; ++f) {
            Picture p(20, 20, kTransparent);
            disc(p, 10, 10, size, 190, 230, 255);
            p.set(8 + f % 2, 7, rgb(255, 255, 255));
            frames.push_back(p);
        }
        actions.push_back(frames);
    }
    return actions;
}

// A crackling spark.
std::vector<Picture> spark() {
    std::vector<Picture> frames;
    for (int f = 0; f < 3; ++f) {
        Picture p(18, 18, kTransparent);
        disc(p, 9, 9, 4, 255, 255, 150);
        for (int k = 0; k < 4; ++k) {
            // Four arms 90 degrees apart turn by 30 degrees a frame. A fourth frame would look
            // like the first, so three are enough for a seamless loop.
            const double a = (k * 90 + f * 30) * kPi / 180;
            stroke(p, 9, 9, 9 + 8 * std::cos(a), 9 + 8 * std::sin(a), rgb(255, 250, 120));
        }
        frames.push_back(p);
    }
    return frames;
}

// A crescent blade turning a quarter each frame.
std::vector<Picture> blade() {
    std::vector<Picture> frames;
    for (int f = 0; f < 4; ++f) {
        Picture p(28, 28, kTransparent);
        // Sixty small discs along a half circle make the crescent. Its ends are drawn in towards
        // the centre: r is 11 at i = 90 but 8 at i = 0.
        for (int i = 0; i < 180; i += 3) {
            const double a = (i + f * 90) * kPi / 180;
            const double r = 11 - std::fabs(90 - i) / 30.0;
            disc(p, 14 + r * std::cos(a), 14 + r * std::sin(a), 1.6, 220, 235, 255);
        }
        frames.push_back(p);
    }
    return frames;
}

// Turns each inner list into one action with a step per frame. The actions and drawnFrames lists
// must stay parallel, so both are pushed in the same pass. All frames share one origin; callers
// pass half the picture's size, which centres it.
testkit::Bytes encode(const std::vector<std::vector<Picture>>& actions, int originX, int originY, uint32_t speed,
                      uint32_t radius) {
    testkit::EffectAnimLayout layout;
    layout.radius = radius;
    for (const std::vector<Picture>& frames : actions) {
        testkit::EffectAnimAction a;
        a.steps = static_cast<int>(frames.size());
        a.speed = speed;
        layout.actions.push_back(a);
        std::vector<testkit::Bytes> drawn;
        for (const Picture& p : frames)
            drawn.push_back(testkit::buildRleFrame16(p.width, p.height, originX, originY, p.pixels, kTransparent));
        layout.drawnFrames.push_back(drawn);
    }
    return testkit::effectAnimFile(layout);
}

// One row per demo skill. Numbers go into the record as they are, except arcHeight, which is
// shifted; missile and hit are file names that are turned into effect table indices.
struct DemoSkill {
    const char* name;
    uint16_t type;
    uint16_t speed;
    const char* missile;  // null: none
    const char* hit;      // the hit sprite on the target
    uint16_t turnRate;
    uint16_t arcHeight;
    uint16_t shotInterval;
};

// Ids are handed out in row order, so inserting a row moves the ids of those after it.
const DemoSkill kSkills[] = {
    {kDemoRendingCutSkill, 72, 0, nullptr, kDemoRendFile, 0, 0, 0},
    {kDemoSiphonSkill, 51, 9, kDemoSparkFile, kDemoRendFile, 0, 0, 0},
    {kDemoHailVolleySkill, 96, 9, kDemoHailFile, nullptr, 0, 48, 200},
    {kDemoChainSparkSkill, 94, 10, kDemoSparkFile, nullptr, 0, 0, 0},
    {kDemoMoonBladeSkill, 28, 12, kDemoBladeFile, nullptr, 48, 0, 0},
    {kDemoTripleSlashSkill, 2, 0, nullptr, kDemoRendFile, 0, 0, 0},
};

// The constants ending in At are byte offsets into the raw record, for values written directly
// instead of through setField.
constexpr int kWeaponRuleAt = 16;
constexpr uint16_t kAnyWeapon = 0xffff;
constexpr int kSideRuleAt = 64;
constexpr int kCastFlagsAt = 1680;
constexpr uint32_t kCastPlaysOnce = 0x2;  // the caster's cast action holds, then ends
constexpr int kTargetRuleAt = 208;
// The height starts at bit 3 of the arc flags: 48 is stored as 384, leaving the low three bits
// clear.
constexpr int kArcHeightShift = 3;
constexpr uint16_t kMpBase = 200;
// Offsets of 16-bit sprite values that are set to 0xffff in each demo skill.
constexpr int kNoSpriteAt[] = {1574, 1590, 1602, 1608, 1614, 1620};

}  // namespace

// Leaves the file untouched unless all four effects are in the table, so either every demo skill
// is appended or none.
void appendCastStrikeSkills(const BuildContext& ctx, testkit::PackedSkillFile& file) {
    const std::unique_ptr<EffectDataFile> table = readEffectTable(ctx);
    // A data set built without this step's effects (a test of other steps) gets no skills
    // that would name effects it does not have.
    for (const char* effect : {kDemoRendFile, kDemoHailFile, kDemoSparkFile, kDemoBladeFile})
        if (!hasEffect(*table, effect)) return;
    int id = nextFreeSkillId(file);
    // The combat id check runs again for each row, because the id after the last one used may be
    // reserved too. If 500 were free and 501 a combat id, the first two rows would get 500 and
    // 502.
    for (const DemoSkill& s : kSkills) {
        while (isCombatSkillId(id)) ++id;
        SkillRecord r;
        // Defaults come first; the writes below replace only what a demo skill needs to differ in.
        SkillRecord::setDefaults(r);
        // Ids are stored as signed 16-bit values, so they must stay at or below 32767.
        writeI16LE(r.b, static_cast<int16_t>(id++));
        writeU16LE(r.b + 4, s.type);
        // All 32 name bytes are cleared and at most 31 copied, so the last one stays zero and the
        // name is always terminated.
        std::memset(r.b + 22, 0, 32);
        std::strncpy(reinterpret_cast<char*>(r.b + 22), s.name, 31);
        writeU16LE(r.b + kWeaponRuleAt, kAnyWeapon);  // every demo character may cast them
        writeU32LE(r.b + kSideRuleAt, 0x1);
        writeU32LE(r.b + kCastFlagsAt, kCastPlaysOnce);
        writeU32LE(r.b + kTargetRuleAt, 0x200);  // the hits count on units that are not the player's own
        r.setField(SkillField::castAction, 8);
        r.setField(SkillField::castActionCount, 1);
        r.setField(SkillField::targetMark, 0xffff);
        r.setField(SkillField::missileSpeed, s.speed);
        // The record keeps positions in the effect table, not file names. Reordering the table
        // afterwards would make these skills show other effects.
        r.setField(SkillField::missileSprite, effectIndexOr(*table, s.missile));
        r.setField(SkillField::hitSprite, effectIndexOr(*table, s.hit));
        r.setField(SkillField::hitSpriteAnchor, 2);
        for (SkillField f : {SkillField::sparkSprite, SkillField::altSprite, SkillField::impactSprite,
                             SkillField::areaSprite, SkillField::trailSprite})
            r.setField(f, 0xffff);
        r.setField(SkillField::turnRate, s.turnRate);
        // Widened to 32 bits before the shift, so no high bits of the height are lost.
        r.setField(SkillField::arcFlags, static_cast<uint32_t>(s.arcHeight) << kArcHeightShift);
        r.setField(SkillField::shotInterval, s.shotInterval);
        r.setField(SkillField::animSpeedPercent, 100);
        r.setField(SkillField::spriteScale, 100);
        r.setField(SkillField::mpGainBase, kMpBase);
        for (int at : kNoSpriteAt) writeU16LE(r.b + at, 0xffff);
        // Both sound slots are filled for every row, including the strikes that have no missile.
        putSkillSound(r, 0, kDemoHomingCastSound);
        putSkillSound(r, 1, kDemoHomingLaunchSound);
        // The full record is packed to the record size of the file being extended, so the new
        // entries match those already in it.
        file.records.push_back(testkit::packSkillRecord(testkit::Bytes(r.b, r.b + sizeof r.b), file.recordSize));
    }
}

// Has to run before appendCastStrikeSkills, which adds nothing while these effects are absent. The
// table is written once, after all four additions, so an exception while drawing or encoding
// leaves the file on disk as it was.
bool buildCastStrikeEffects(const BuildContext& ctx) {
    try {
        EffectTableEdit table(ctx);
        table.add(kDemoRendFile, encode({rend()}, 20, 20, 24, 0));
        // hail() already returns a list of actions; the other three return one frame list and are
        // wrapped in braces to form a single action. Only the hailstone has a radius other than
        // zero.
        table.add(kDemoHailFile, encode(hail(), 10, 10, 32, kDemoHailRadius));
        table.add(kDemoSparkFile, encode({spark()}, 9, 9, 32, 0));
        table.add(kDemoBladeFile, encode({blade()}, 14, 14, 48, 0));
        writeGameFile(ctx, "data/effect_data.dat", table.bytes());
        return true;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cast and strike effects: %s\n", e.what());
        return false;
    }
}

}  // namespace databuild
