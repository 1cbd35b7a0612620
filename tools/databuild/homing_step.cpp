// The demo set's homing missiles: the missile, spark, impact, trail, needle and orb effects
// drawn in code and appended to the effect table, the launch and impact sounds, and a skill
// of each homing type appended to the skill file (next free ids, found by name).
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
#include "testkit/sound_writers.h"
#include "tools/databuild/effect_table_edit.h"
#include "tools/databuild/homing_skills_data.h"

namespace databuild {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Samples per second, used both to compute the sweeps and to label the WAV data; if the two
// differed, pitch and length would change.
constexpr int kRate = 22050;

struct Tint {
    int r, g, b;
};

// Scales a colour by k, clamped to 0..1 so callers may overshoot: the needle's last frame asks for
// about 1.17 at x 16 and gets full brightness.
uint16_t tint(Tint c, double k) {
    k = std::clamp(k, 0.0, 1.0);
    return rgb(static_cast<int>(c.r * k), static_cast<int>(c.g * k), static_cast<int>(c.b * k));
}

// A soft ball: brightest in the middle, `radius` wide.
void ball(Picture& p, double cx, double cy, double radius, Tint c) {
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const double d = std::hypot(x - cx, y - cy);
            // Brightness falls from full at the centre to 40 % at the rim. The floor of 1.0 on the
            // divisor matters for tiny balls, such as the missile tail's last one of radius 0.8,
            // and rules out a division by zero.
            if (d <= radius) p.set(x, y, tint(c, 1.0 - 0.6 * d / std::max(radius, 1.0)));
        }
}

Picture empty(int w, int h) { return Picture(w, h, kTransparent); }

// A flickering bolt with a short tail, in two colours (the volley picks an action).
std::vector<std::vector<Picture>> missile() {
    std::vector<std::vector<Picture>> actions;
    for (Tint c : {Tint{255, 170, 60}, Tint{120, 200, 255}}) {
        std::vector<Picture> frames;
        for (int f = 0; f < 4; ++f) {
            Picture p = empty(20, 20);
            // Four half-bright balls trail to the left, 2.5 pixels apart, shrinking from radius
            // 2.0 to 0.8. They come before the head so that it covers the overlap; f % 2 moves the
            // tail one pixel and swells the head on odd frames.
            for (int t = 0; t < 4; ++t) ball(p, 10 - t * 2.5 + (f % 2), 10, 2.0 - t * 0.4, {c.r / 2, c.g / 2, c.b / 2});
            ball(p, 10, 10, 4.5 + (f % 2), c);
            frames.push_back(p);
        }
        actions.push_back(frames);
    }
    return actions;
}

std::vector<Picture> spark() {
    std::vector<Picture> frames;
    for (int f = 0; f < 3; ++f) {
        Picture p = empty(12, 12);
        // The cross's arms shrink with the frame, from 4 pixels to 2.
        for (int i = -4 + f; i <= 4 - f; ++i) {
            p.set(6 + i, 6, tint({255, 255, 200}, 1.0));
            p.set(6, 6 + i, tint({255, 255, 200}, 1.0));
        }
        frames.push_back(p);
    }
    return frames;
}

// A flash that opens into a fading ring.
std::vector<Picture> impact() {
    std::vector<Picture> frames;
    for (int f = 0; f < 6; ++f) {
        Picture p = empty(48, 32);
        // The half width grows from 4 to 21.5 pixels over the six frames while the brightness k
        // drops from 1.0 to 0.3.
        const double rx = 4 + f * 3.5, k = 1.0 - f * 0.14;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                // Dividing each axis by its own radius makes d equal 1 on a flattened ellipse, so
                // the ring is the band within 0.25 of that.
                const double d = std::hypot((x - 24) / rx, (y - 16) / (rx / 2 + 1));
                if (std::fabs(d - 1.0) < 0.25) p.set(x, y, tint({255, 210, 120}, k));
            }
        if (f < 2) ball(p, 24, 16, 6 - f * 2, {255, 250, 230});
        frames.push_back(p);
    }
    return frames;
}

std::vector<Picture> trail() {
    std::vector<Picture> frames;
    for (int f = 0; f < 4; ++f) {
        Picture p = empty(10, 10);
        // The puff shrinks from radius 3.5 to 1.4 and reddens as its green falls from 140 to 80.
        ball(p, 5, 5, 3.5 - f * 0.7, {255, 140 - f * 20, 40});
        frames.push_back(p);
    }
    return frames;
}

std::vector<Picture> needle() {
    std::vector<Picture> frames;
    for (int f = 0; f < 3; ++f) {
        Picture p = empty(18, 6);
        // The shaft brightens towards the tip at the right, and each later frame adds 0.1.
        for (int x = 1; x < 17; ++x) p.set(x, 3, tint({210, 230, 255}, 0.5 + x / 34.0 + f * 0.1));
        p.set(16, 2, tint({255, 255, 255}, 1.0));
        p.set(16, 4, tint({255, 255, 255}, 1.0));
        frames.push_back(p);
    }
    return frames;
}

// A pale wisp that pulses as it drifts.
std::vector<Picture> wisp() {
    std::vector<Picture> frames;
    for (int f = 0; f < 6; ++f) {
        Picture p = empty(32, 40);
        // Six steps of 60 degrees make one full sine turn, so the last frame leads back into the
        // first; the outer radius swings between about 7.3 and 10.7.
        const double pulse = std::sin(f * kPi / 3);
        ball(p, 16, 16, 9 + pulse * 2, {170, 255, 200});
        ball(p, 16, 16, 4, {240, 255, 245});
        // This dark spot does not pulse; it lies at 16, 36, the same point homingArt gives with
        // this picture.
        ball(p, 16, 36, 4, {40, 60, 50});
        frames.push_back(p);
    }
    return frames;
}

// The file names are the link to the skills: kHomingSkills names these effects, so a rename must
// be made in both places. missile() already returns a list of actions, while the others are single
// actions wrapped in braces.
std::vector<SlotArt> homingArt() {
    return {
        {{}, EffectArt{kDemoHomingMissileFile, missile(), 10, 10, 32}},
        {{}, EffectArt{"homing_spark.sad", {spark()}, 6, 6, 32}},
        {{}, EffectArt{"homing_impact.sad", {impact()}, 24, 16, 24}},
        {{}, EffectArt{"homing_trail.sad", {trail()}, 5, 5, 16}},
        {{}, EffectArt{"homing_needle.sad", {needle()}, 9, 3, 32}},
        {{}, EffectArt{"homing_wisp.sad", {wisp()}, 16, 36, 16}},
        // The needle's aim: its third frame lets the needle go.
        {{}, EffectArt{"homing_aim.sad", {needle()}, 9, 3, 24, 2}},
    };
}

// A falling whistle for the launch, a low thump for the impact.
std::vector<int16_t> sweep(double from, double to, double seconds, double decay) {
    std::vector<int16_t> out;
    // The fraction is cut off: 0.15 s gives 3307 samples.
    const int n = static_cast<int>(kRate * seconds);
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The phase is summed sample by sample so the pitch glides without jumps; a sweep from
        // 1400 to 500 passes 950 halfway.
        phase += 2 * kPi * (from + (to - from) * t / seconds) / kRate;
        // The peak is 12800, well inside 16 bits, and the exponential fades it: decay 6 over 0.3 s
        // ends near 17 % of that.
        out.push_back(static_cast<int16_t>(std::sin(phase) * std::exp(-t * decay) * 0.4 * 32000));
    }
    return out;
}

struct DemoHomingSkill {
    const char* name;
    uint16_t type;
    uint16_t speed;
    const char* missile;  // null: none
    const char* spark;
    const char* impact;
    const char* trailSprite;
    const char* area;
    const char* alt;  // the aim whose launch frame lets an aimed needle go
    uint16_t trailMode;
    uint16_t missiles;        // the rounded value: missiles in a volley's row
    // Words a row leaves out are zero.
    uint16_t params[8];
};

// The two type 40 rows share their sprites and differ in speed and params, which set the curved
// seeker apart from the straight one.
const DemoHomingSkill kHomingSkills[] = {
    {kDemoVolleySkill, 21, 9, kDemoHomingMissileFile, "homing_spark.sad", nullptr, "homing_trail.sad", nullptr,
     nullptr, 0, 3, {}},
    {kDemoMirageVolleySkill, 50, 9, kDemoHomingMissileFile, nullptr, nullptr, nullptr, nullptr, nullptr, 1, 1, {}},
    {kDemoImpactBoltSkill, 23, 10, kDemoHomingMissileFile, nullptr, "homing_impact.sad", nullptr, nullptr, nullptr,
     4, 1, {6}},
    {kDemoAimedBoltSkill, 39, 12, "homing_needle.sad", nullptr, nullptr, nullptr, nullptr, "homing_aim.sad", 1, 1, {}},
    {kDemoSeekerSkill, 40, 8, kDemoHomingMissileFile, nullptr, nullptr, "homing_trail.sad", nullptr, nullptr, 0, 1,
     {6}},
    {kDemoCurvedSeekerSkill, 40, 4, kDemoHomingMissileFile, nullptr, nullptr, "homing_trail.sad", nullptr, nullptr,
     0, 1, {6, 0, 0, 1, 30, 60, 20}},
    {kDemoHitSeriesSkill, 41, 10, "homing_needle.sad", nullptr, nullptr, nullptr, nullptr, nullptr, 0, 1, {}},
    {kDemoWispSkill, 102, 5, nullptr, nullptr, nullptr, nullptr, "homing_wisp.sad", nullptr, 0, 1, {}},
};

// A byte offset into the raw record, where the value is kept in hundredths: three missiles are
// stored as 300.
constexpr int kRoundedValueAt = 1218;
// What a landed hit of the hero's own missile gives back in MP (hundredths), and per level.
constexpr uint16_t kMpBase = 300, kMpStep = 100;
constexpr int kNoSpriteAt[] = {1574, 1590, 1602, 1608, 1614, 1620};
// The stretched trail: 6-pixel steps, 8 back, 12 copies fading from 24 by 2.
constexpr uint16_t kTrailArgs[kSkillTrailArgWords] = {6, 8, 12, 24, 2};

}  // namespace

// Looks the sprites up by name in the effect table, read once before the loop. Nothing is caught
// here, so an exception reaches the caller, and records already pushed stay in the file.
void appendHomingSkills(const BuildContext& ctx, testkit::PackedSkillFile& file) {
    const std::unique_ptr<EffectDataFile> table = readEffectTable(ctx);
    // Ids follow record positions, so the first new skill takes the current record count. The loop
    // never advances id itself; appendedSkillRecord gets its address for that.
    int id = static_cast<int>(file.records.size());
    for (const DemoHomingSkill& s : kHomingSkills) {
        SkillRecord r = appendedSkillRecord(&id, s.type, s.name);
        r.setField(SkillField::castAction, 8);
        r.setField(SkillField::targetMark, 0xffff);
        r.setField(SkillField::missileSpeed, s.speed);
        r.setField(SkillField::missileSprite, effectIndexOr(*table, s.missile));
        r.setField(SkillField::sparkSprite, effectIndexOr(*table, s.spark));
        r.setField(SkillField::altSprite, effectIndexOr(*table, s.alt));
        r.setField(SkillField::impactSprite, effectIndexOr(*table, s.impact));
        r.setField(SkillField::areaSprite, effectIndexOr(*table, s.area));
        r.setField(SkillField::trailSprite, effectIndexOr(*table, s.trailSprite));
        r.setField(SkillField::trailParam, 6);
        r.setField(SkillField::trailMode, s.trailMode);
        for (int i = 0; i < kSkillTrailArgWords; ++i) r.setField(SkillField::trailArgs, kTrailArgs[i], i);
        r.setField(SkillField::animSpeedPercent, 100);
        for (int i = 0; i < 8; ++i) r.setField(SkillField::effectParams, s.params[i], i);
        r.setField(SkillField::spriteScale, 100);
        writeI16LE(r.b + kRoundedValueAt, static_cast<int16_t>(s.missiles * 100));
        r.setField(SkillField::mpGainBase, kMpBase);
        r.setField(SkillField::mpGainStep, kMpStep);
        // Every skill gets this hit sprite, whether or not its row names an impact of its own.
        r.setField(SkillField::hitSprite, effectIndexOr(*table, "homing_impact.sad"));
        r.setField(SkillField::hitSpriteAnchor, 1);
        for (int at : kNoSpriteAt) writeU16LE(r.b + at, 0xffff);
        putSkillSound(r, 0, kDemoHomingCastSound);
        putSkillSound(r, 1, kDemoHomingLaunchSound);
        putSkillSound(r, 4, kDemoHomingImpactSound);
        // Copies the raw record as it stands, so every field must be set before this line.
        file.records.push_back(testkit::packSkillRecord(testkit::Bytes(r.b, r.b + sizeof r.b), file.recordSize));
    }
}

// Puts in place the effects and sounds that appendHomingSkills refers to by name. An exception
// skips the remaining steps and gives false, but nothing here undoes what was already written.
bool buildHomingMissileEffects(const BuildContext& ctx) {
    try {
        appendEffectArt(ctx, homingArt());
        writeGameFile(ctx, std::string("data/sound/") + kDemoHomingCastSound,
                      testkit::pcm16Wav(sweep(440, 660, 0.15, 8), 1, kRate));
        writeGameFile(ctx, std::string("data/sound/") + kDemoHomingLaunchSound,
                      testkit::pcm16Wav(sweep(1400, 500, 0.3, 6), 1, kRate));
        writeGameFile(ctx, std::string("data/sound/") + kDemoHomingImpactSound,
                      testkit::pcm16Wav(sweep(180, 60, 0.25, 10), 1, kRate));
        return true;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "homing missile effects: %s\n", e.what());
        return false;
    }
}

}  // namespace databuild
