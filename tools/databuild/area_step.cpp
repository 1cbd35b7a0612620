// The demo set's effects that stand at a place: a frost ring that opens on the ground, a
// warding aura with an opening and a looping action, a stone pillar that stands on each cell
// of a wall, and an ice stalagmite that rises, holds and sinks, all drawn in code and
// appended to the effect table, and a skill of each appended to the skill file.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "client/data/packed_skill.h"
#include "client/data/skill_table.h"
#include "engine/core/byte_order.h"
#include "engine/sound/sound_fx.h"
#include "tools/databuild/area_skills_data.h"
#include "tools/databuild/effect_table_edit.h"

namespace databuild {

namespace {

constexpr const char* kRingFile = "area_frost_ring.sad";
constexpr const char* kAuraFile = "area_ward_aura.sad";
constexpr const char* kPillarFile = "area_stone_pillar.sad";
constexpr const char* kSpikeFile = "area_ice_spike.sad";

struct Tint {
    int r, g, b;
};

uint16_t tint(Tint c, double k) {
    k = std::clamp(k, 0.0, 1.0);
    return rgb(static_cast<int>(c.r * k), static_cast<int>(c.g * k), static_cast<int>(c.b * k));
}

Picture empty(int w, int h) { return Picture(w, h, kTransparent); }

// An ellipse outline on the ground, rx wide, `thick` of a unit thick.
void ring(Picture& p, double rx, double thick, Tint c, double k) {
    const double cx = p.width / 2.0, cy = p.height / 2.0, ry = rx / 2;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const double d = std::hypot((x - cx) / std::max(rx, 1.0), (y - cy) / std::max(ry, 1.0));
            if (std::fabs(d - 1.0) < thick) p.set(x, y, tint(c, k * (1.0 - std::fabs(d - 1.0) / thick * 0.5)));
        }
}

std::vector<Picture> frostRing() {
    std::vector<Picture> frames;
    for (int f = 0; f < 8; ++f) {
        Picture p = empty(96, 48);
        ring(p, 20 + f * 3.5, 0.12, {150, 220, 255}, 1.0 - f * 0.06);
        ring(p, 10 + f * 2.0, 0.10, {230, 250, 255}, 0.8);
        frames.push_back(p);
    }
    return frames;
}

// The aura opens (action 0) and then pulses (action 1).
std::vector<std::vector<Picture>> wardAura() {
    std::vector<Picture> open, pulse;
    for (int f = 0; f < 6; ++f) {
        Picture p = empty(112, 56);
        ring(p, 10 + f * 8, 0.18, {255, 220, 120}, 0.6 + f * 0.06);
        open.push_back(p);
    }
    for (int f = 0; f < 6; ++f) {
        Picture p = empty(112, 56);
        const double s = std::sin(f * 3.14159265358979 / 3);
        ring(p, 50 + s * 3, 0.16, {255, 230, 140}, 0.9);
        ring(p, 34 - s * 3, 0.12, {255, 200, 90}, 0.6);
        pulse.push_back(p);
    }
    return {open, pulse};
}

std::vector<Picture> stonePillar() {
    std::vector<Picture> frames;
    for (int f = 0; f < 4; ++f) {
        Picture p = empty(40, 56);
        for (int y = 8; y < 56; ++y)
            for (int x = 6; x < 34; ++x) {
                const double shade = 0.55 + 0.3 * (x - 6) / 28.0 - ((x + y + f) % 7 == 0 ? 0.15 : 0.0);
                p.set(x, y, tint({150, 130, 110}, shade));
            }
        for (int x = 4; x < 36; ++x) p.set(x, 8, tint({200, 180, 150}, 1.0));
        frames.push_back(p);
    }
    return frames;
}

// A spike of ice: action 0 rises, 1 holds and glints, 2 sinks.
std::vector<std::vector<Picture>> iceSpike() {
    auto spike = [](double height, double glint) {
        Picture p = empty(48, 80);
        for (int y = 0; y < 80; ++y) {
            const double up = 79 - y;
            if (up > height) continue;
            const double half = 14 * (1.0 - up / std::max(height, 1.0)) + 1;
            for (int x = 0; x < 48; ++x)
                if (std::fabs(x - 24) <= half) p.set(x, y, tint({170, 230, 255}, 0.6 + 0.4 * (x < 24 ? 1 : 0.6)));
        }
        if (glint > 0) p.set(22, static_cast<int>(79 - height * 0.7), tint({255, 255, 255}, glint));
        return p;
    };
    std::vector<Picture> rise, hold, sink;
    for (int f = 0; f < 6; ++f) rise.push_back(spike(12 + f * 12, 0));
    for (int f = 0; f < 4; ++f) hold.push_back(spike(72, 0.5 + f * 0.15));
    for (int f = 0; f < 6; ++f) sink.push_back(spike(72 - f * 12, 0));
    return {rise, hold, sink};
}

std::vector<SlotArt> areaArt() {
    return {
        {{}, EffectArt{kRingFile, {frostRing()}, 48, 24, 24}},
        {{}, EffectArt{kAuraFile, wardAura(), 56, 28, 20}},
        {{}, EffectArt{kPillarFile, {stonePillar()}, 20, 52, 12}},
        {{}, EffectArt{kSpikeFile, iceSpike(), 24, 76, 32}},
    };
}

struct DemoAreaSkill {
    const char* name;
    uint16_t type;
    const char* impact;
    const char* area;
    uint16_t effectFlags;
    uint16_t durationBase;  // hundredths of a second
};

const DemoAreaSkill kAreaSkills[] = {
    {kDemoFrostRingSkill, 31, kRingFile, nullptr, 0x100, 0},
    {kDemoWardingAuraSkill, 46, kAuraFile, nullptr, 0x100, 600},
    {kDemoStoneWallSkill, 54, nullptr, kPillarFile, 0, 0},
    {kDemoStalagmiteSkill, 70, nullptr, kSpikeFile, 0, 0},
};

constexpr int kNoSpriteAt[] = {1574, 1590, 1602, 1608, 1614, 1620};
// The stalagmite's lift: rising with its six frames, held at 40, sinking back.
constexpr uint16_t kRiseLift[8] = {4, 10, 18, 26, 34, 40, 40, 40};
constexpr uint16_t kSinkLift[6] = {40, 32, 24, 16, 8, 0};

}  // namespace

void appendAreaSkills(const BuildContext& ctx, testkit::PackedSkillFile& file) {
    const std::unique_ptr<EffectDataFile> table = readEffectTable(ctx);
    // A data set built without this step's effects (a test of other steps) gets none of its
    // skills either.
    for (const DemoAreaSkill& s : kAreaSkills)
        for (const char* effect : {s.impact, s.area})
            if (effect && !hasEffect(*table, effect)) return;
    int id = nextFreeSkillId(file);
    for (const DemoAreaSkill& s : kAreaSkills) {
        SkillRecord r = appendedSkillRecord(&id, s.type, s.name);
        r.setField(SkillField::castAction, 8);
        r.setField(SkillField::releaseAction, 7);
        for (SkillField f : {SkillField::targetMark, SkillField::missileSprite, SkillField::sparkSprite,
                             SkillField::altSprite, SkillField::groundSprite, SkillField::trailSprite,
                             SkillField::spritePalette, SkillField::spriteMode})
            r.setField(f, 0xffff);
        r.setField(SkillField::impactSprite, effectIndexOr(*table, s.impact));
        r.setField(SkillField::areaSprite, effectIndexOr(*table, s.area));
        r.setField(SkillField::effectFlags, s.effectFlags);
        r.setField(SkillField::durationBase, s.durationBase);
        r.setField(SkillField::animSpeedPercent, 100);
        r.setField(SkillField::spriteScale, 100);
        if (s.type == 70) {
            for (int i = 0; i < 8; ++i) r.setField(SkillField::effectParams, kRiseLift[i], 2 + i);
            for (int i = 0; i < 6; ++i) r.setField(SkillField::effectParams, kSinkLift[i], 10 + i);
        }
        for (int at : kNoSpriteAt) writeU16LE(r.b + at, 0xffff);
        file.records.push_back(testkit::packSkillRecord(testkit::Bytes(r.b, r.b + sizeof r.b), file.recordSize));
    }
}

bool buildAreaEffects(const BuildContext& ctx) {
    try {
        appendEffectArt(ctx, areaArt());
        return true;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "area effects: %s\n", e.what());
        return false;
    }
}

}  // namespace databuild
