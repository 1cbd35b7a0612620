// The demo set's multi-hit and charged attacks: the orb a charge gathers (appearing, then
// turning) drawn in code, and one skill of each type, cast by the demo world's fighters.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>

#include "client/data/packed_skill.h"
#include "client/data/skill_table.h"
#include "client/field/combat_effects.h"
#include "engine/core/byte_order.h"
#include "engine/sound/sound_fx.h"
#include "tools/databuild/effect_table_edit.h"
#include "tools/databuild/homing_skills_data.h"
#include "tools/databuild/multi_hit_skills_data.h"

namespace databuild {

namespace {

constexpr double kPi = 3.14159265358979323846;

void orbDisc(Picture& p, double radius, double glow, int turn) {
    const double cx = p.width / 2.0, cy = p.height / 2.0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const double d = std::hypot(x - cx, y - cy);
            if (d > radius) continue;
            const double k = std::clamp(glow * (1.0 - 0.5 * d / std::max(radius, 1.0)), 0.0, 1.0);
            // A brighter wedge turns round the orb.
            const double a = std::atan2(y - cy, x - cx) + turn * kPi / 2;
            const double wedge = std::cos(a) > 0.7 ? 1.0 : 0.75;
            p.set(x, y, rgb(static_cast<int>(120 * k * wedge), static_cast<int>(200 * k * wedge),
                            static_cast<int>(255 * k)));
        }
}

// Action 1 turns, action 2 appears; action 0 is the turning orb too.
std::vector<std::vector<Picture>> chargeOrb() {
    std::vector<Picture> turning, appearing;
    for (int f = 0; f < 4; ++f) {
        Picture p(24, 24, kTransparent);
        orbDisc(p, 9, 1.0, f);
        turning.push_back(p);
    }
    for (int f = 0; f < 3; ++f) {
        Picture p(24, 24, kTransparent);
        orbDisc(p, 3 + 2 * f, 0.5 + f * 0.2, 0);
        appearing.push_back(p);
    }
    return {turning, turning, appearing};
}

struct DemoMultiHitSkill {
    const char* name;
    uint16_t type;
    const char* missile;
    uint16_t castActionCount;
    uint16_t params[4];
};

const DemoMultiHitSkill kSkills[] = {
    {kDemoPulseSkill, 45, kDemoHomingMissileFile, 0, {}},
    {kDemoPhantomSkill, 91, kDemoHomingMissileFile, 0, {0, 50}},
    {kDemoBurstSkill, 93, kDemoHomingMissileFile, 0, {}},
    {kDemoGliderSkill, 27, kDemoHomingMissileFile, 0, {}},
    {kDemoOrbsSkill, 20, kDemoChargeOrbFile, 0, {}},
    {kDemoRepeatSkill, 33, kDemoHomingMissileFile, 2, {24}},
    {kDemoFallingSkill, 34, kDemoHomingMissileFile, 0, {}},
    {kDemoRainSkill, 35, kDemoHomingMissileFile, 0, {}},
};

constexpr int kSideRuleAt = 64;
constexpr int kTargetRuleAt = 208;
constexpr uint16_t kMpBase = 300, kMpStep = 100;
constexpr int kNoSpriteAt[] = {1574, 1590, 1602, 1608, 1614, 1620};
// The orbs' count (capped at 1000, three at every level), the rain's radius (80 pixels at
// level 1, from the level step: the packed file keeps the base only in tenths) and its
// length (two units: 128 updates).
constexpr int kOrbCapAt = 1224, kOrbValueAt = 1226;
constexpr int kScatterBaseAt = 1084, kScatterStepAt = 1086;
constexpr int kRainLengthAt = 1240;

}  // namespace

void appendMultiHitSkills(const BuildContext& ctx, testkit::PackedSkillFile& file) {
    const std::unique_ptr<EffectDataFile> table = readEffectTable(ctx);
    // A data set built without this step's effects has none of its skills either.
    if (!hasEffect(*table, kDemoChargeOrbFile)) return;
    int id = nextFreeSkillId(file);
    for (const DemoMultiHitSkill& s : kSkills) {
        while (isCombatSkillId(id)) ++id;
        SkillRecord r;
        SkillRecord::setDefaults(r);
        writeI16LE(r.b, static_cast<int16_t>(id++));
        writeU16LE(r.b + 4, s.type);
        std::memset(r.b + 22, 0, 32);
        std::strncpy(reinterpret_cast<char*>(r.b + 22), s.name, 31);
        writeU32LE(r.b + kSideRuleAt, 0x1);
        writeU32LE(r.b + kTargetRuleAt, 0x200);  // the hits count on units that are not the player's own
        r.setField(SkillField::castAction, 8);
        // The orbs fly at once when the charge completes: a release of its own would wait for
        // a launch frame the caster's bodies may not have.
        r.setField(SkillField::releaseAction, s.type == 20 ? 8 : 9);
        r.setField(SkillField::castActionCount, s.castActionCount);
        r.setField(SkillField::targetMark, 0xffff);
        r.setField(SkillField::missileSpeed, 8);
        r.setField(SkillField::missileSprite, effectIndexOf(*table, s.missile));
        for (SkillField f : {SkillField::sparkSprite, SkillField::altSprite, SkillField::impactSprite,
                             SkillField::areaSprite, SkillField::trailSprite})
            r.setField(f, 0xffff);
        r.setField(SkillField::animSpeedPercent, 100);
        r.setField(SkillField::spriteScale, 100);
        for (int i = 0; i < 4; ++i) r.setField(SkillField::effectParams, s.params[i], i);
        r.setField(SkillField::mpGainBase, kMpBase);
        r.setField(SkillField::mpGainStep, kMpStep);
        r.setField(SkillField::hitSprite, effectIndexOf(*table, "homing_impact.sad"));
        r.setField(SkillField::hitSpriteAnchor, 1);
        writeI16LE(r.b + kOrbCapAt, 1000);
        writeI16LE(r.b + kOrbValueAt, 300);
        writeU16LE(r.b + kScatterBaseAt, 0);
        writeU16LE(r.b + kScatterStepAt, 8000);
        writeU16LE(r.b + kRainLengthAt, 200);
        for (int at : kNoSpriteAt) writeU16LE(r.b + at, 0xffff);
        putSkillSound(r, 0, kDemoHomingCastSound);
        putSkillSound(r, 1, kDemoHomingLaunchSound);
        putSkillSound(r, 3, kDemoHomingCastSound);
        file.records.push_back(testkit::packSkillRecord(testkit::Bytes(r.b, r.b + sizeof r.b), file.recordSize));
    }
}

bool buildMultiHitEffects(const BuildContext& ctx) {
    try {
        appendEffectArt(ctx, {{{}, EffectArt{kDemoChargeOrbFile, chargeOrb(), 12, 12, 24}}});
        return true;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "multi-hit effects: %s\n", e.what());
        return false;
    }
}

}  // namespace databuild
