// The demo set's range, movement and burst effects: a fan bolt with its spark and a burst
// that swells and fades, drawn in code and appended to the effect table, and a skill of each
// family (a fan, a burst that strikes on the caster's second marked frame, a striking leap)
// appended to the skill file (next free ids, found by name).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "client/data/packed_skill.h"
#include "client/data/skill_table.h"
#include "client/field/combat_effects.h"
#include "engine/core/byte_order.h"
#include "engine/sound/sound_fx.h"
#include "tools/databuild/effect_table_edit.h"
#include "tools/databuild/homing_skills_data.h"
#include "tools/databuild/range_burst_skills_data.h"

namespace databuild {

namespace {

constexpr const char* kFanBoltFile = "fan_bolt.sad";
constexpr const char* kFanSparkFile = "fan_spark.sad";
constexpr const char* kBurstFile = "mark_burst.sad";

struct Tint {
    int r, g, b;
};

uint16_t tint(Tint c, double k) {
    k = std::clamp(k, 0.0, 1.0);
    return rgb(static_cast<int>(c.r * k), static_cast<int>(c.g * k), static_cast<int>(c.b * k));
}

void ball(Picture& p, double cx, double cy, double radius, Tint c) {
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const double d = std::hypot(x - cx, y - cy);
            if (d <= radius) p.set(x, y, tint(c, 1.0 - 0.5 * d / std::max(radius, 1.0)));
        }
}

// A green-gold bolt that flickers.
std::vector<Picture> fanBolt() {
    std::vector<Picture> frames;
    for (int f = 0; f < 4; ++f) {
        Picture p(16, 16, kTransparent);
        ball(p, 8, 8, 5 + (f % 2), {170, 255, 90});
        ball(p, 8, 8, 2, {255, 255, 220});
        frames.push_back(p);
    }
    return frames;
}

std::vector<Picture> fanSpark() {
    std::vector<Picture> frames;
    for (int f = 0; f < 3; ++f) {
        Picture p(10, 10, kTransparent);
        ball(p, 5, 5, 3.5 - f, {255, 240, 140});
        frames.push_back(p);
    }
    return frames;
}

// A violet ring that swells and fades round a bright core.
std::vector<Picture> markBurst() {
    std::vector<Picture> frames;
    for (int f = 0; f < 8; ++f) {
        Picture p(64, 40, kTransparent);
        const double rx = 6 + f * 3.5, k = 1.0 - f * 0.1;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                const double d = std::hypot((x - 32) / rx, (y - 20) / (rx / 2 + 1));
                if (std::fabs(d - 1.0) < 0.3) p.set(x, y, tint({200, 120, 255}, k));
            }
        if (f < 4) ball(p, 32, 20, 6 - f, {250, 230, 255});
        frames.push_back(p);
    }
    return frames;
}

std::vector<SlotArt> rangeBurstArt() {
    return {
        {{}, EffectArt{kFanBoltFile, {fanBolt()}, 8, 8, 32}},
        {{}, EffectArt{kFanSparkFile, {fanSpark()}, 5, 5, 32}},
        {{}, EffectArt{kBurstFile, {markBurst()}, 32, 20, 16}},
    };
}

struct DemoSkill {
    const char* name;
    uint16_t type;
    uint16_t speed;
    const char* missile;
    const char* spark;
    const char* impact;
};

const DemoSkill kSkills[] = {
    {kDemoFanSkill, 26, 7, kFanBoltFile, kFanSparkFile, nullptr},
    {kDemoMarkedBurstSkill, 12, 0, nullptr, nullptr, kBurstFile},
    // The leap's speed is the walk speed of the caster's flight (in the walk's own units).
    {kDemoPounceSkill, 7, 768, nullptr, nullptr, nullptr},
};

constexpr int kSideRuleAt = 64;
constexpr int kTargetRuleAt = 208;
// A fan counts its missiles in fifths of a hundred.
constexpr int kFanCountAt = 1634;
constexpr int kNoSpriteAt[] = {1574, 1590, 1602, 1608, 1614, 1620};
constexpr uint16_t kMpBase = 300, kMpStep = 100;

}  // namespace

void appendRangeBurstSkills(const BuildContext& ctx, testkit::PackedSkillFile& file) {
    const std::unique_ptr<EffectDataFile> table = readEffectTable(ctx);
    // A build of a few steps (a test's) without this family's effects leaves its skills out,
    // so the ids of the skills before them stay as they are.
    if (!hasEffect(*table, kFanBoltFile)) return;
    // Earlier steps stepped over the fighting skills' ids, so the record count is no free id:
    // every id a packed record holds is taken.
    std::set<int> taken;
    for (const testkit::Bytes& packed : file.records) taken.insert(readU16LE(packed.data() + packedSkillSourceOffset(0)));
    int id = static_cast<int>(file.records.size());
    for (const DemoSkill& s : kSkills) {
        while (isCombatSkillId(id) || taken.count(id)) ++id;
        SkillRecord r;
        SkillRecord::setDefaults(r);
        writeI16LE(r.b, static_cast<int16_t>(id++));
        writeU16LE(r.b + 4, s.type);
        std::memset(r.b + 22, 0, 32);
        std::strncpy(reinterpret_cast<char*>(r.b + 22), s.name, 31);
        writeU32LE(r.b + kSideRuleAt, 0x1);
        writeU32LE(r.b + kTargetRuleAt, 0x200);  // the hits count on units that are not the player's own
        r.setField(SkillField::castAction, 8);
        r.setField(SkillField::targetMark, 0xffff);
        r.setField(SkillField::missileSpeed, s.speed);
        r.setField(SkillField::missileSprite, effectIndexOr(*table, s.missile));
        r.setField(SkillField::sparkSprite, effectIndexOr(*table, s.spark));
        r.setField(SkillField::impactSprite, effectIndexOr(*table, s.impact));
        for (SkillField f : {SkillField::altSprite, SkillField::areaSprite, SkillField::trailSprite,
                             SkillField::spritePalette})
            r.setField(f, 0xffff);
        r.setField(SkillField::animSpeedPercent, 100);
        r.setField(SkillField::spriteScale, 100);
        if (s.type == 26) writeI16LE(r.b + kFanCountAt, static_cast<int16_t>(kDemoFanMissiles * 500));
        r.setField(SkillField::mpGainBase, kMpBase);
        r.setField(SkillField::mpGainStep, kMpStep);
        r.setField(SkillField::hitSprite, effectIndexOr(*table, "homing_impact.sad"));
        r.setField(SkillField::hitSpriteAnchor, 1);
        for (int at : kNoSpriteAt) writeU16LE(r.b + at, 0xffff);
        putSkillSound(r, 0, kDemoHomingCastSound);
        putSkillSound(r, 1, kDemoHomingLaunchSound);
        putSkillSound(r, 4, kDemoHomingImpactSound);
        file.records.push_back(testkit::packSkillRecord(testkit::Bytes(r.b, r.b + sizeof r.b), file.recordSize));
    }
}

bool buildRangeBurstEffects(const BuildContext& ctx) {
    try {
        appendEffectArt(ctx, rangeBurstArt());
        return true;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "range and burst effects: %s\n", e.what());
        return false;
    }
}

}  // namespace databuild
