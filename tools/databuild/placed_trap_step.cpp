// The demo set's placed traps (testkit/demo_placed_traps.h): a snare plate that lies flat on
// the ground and a spike post that stands, drawn in code and appended to the effect table, and
// their two skills, which name those effects as the sprite a placed trap shows.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>
#include <vector>

#include "client/data/skill_fields.h"
#include "client/data/skill_table.h"
#include "engine/core/byte_order.h"
#include "testkit/demo_placed_traps.h"
#include "tools/databuild/effect_table_edit.h"
#include "tools/databuild/placed_trap_skills.h"

namespace databuild {

namespace {

// What a placed trap's draw reads of its skill: the effect it shows, and the flag that lays
// it flat on the ground.
constexpr int kTrapSpriteAt = 1614;
constexpr int kCastFlagsAt = 1680;
constexpr uint32_t kTrapLiesFlat = 0x800000;

constexpr double kPi = 3.14159265358979;

uint16_t shade(int r, int g, int b, double k) {
    k = std::clamp(k, 0.0, 1.0);
    return rgb(static_cast<int>(r * k), static_cast<int>(g * k), static_cast<int>(b * k));
}

// An iron ring of jaws on the ground with a glowing trigger plate that pulses.
std::vector<Picture> snarePlate() {
    std::vector<Picture> frames;
    for (int f = 0; f < 6; ++f) {
        Picture p(72, 36, kTransparent);
        const double cx = 35.5, cy = 17.5, pulse = 0.55 + 0.45 * std::sin(f * kPi / 3);
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                const double d = std::hypot((x - cx) / 34.0, (y - cy) / 17.0);
                const double angle = std::atan2((y - cy) * 2, x - cx);
                if (d > 1.0) continue;
                if (d > 0.78) {
                    // the jaw ring, its teeth pointing inwards
                    p.set(x, y, shade(150, 150, 160, 0.55 + 0.35 * std::cos(angle - 0.8)));
                } else if (d > 0.62 && std::fmod(angle + kPi + 0.2, kPi / 6) < 0.16) {
                    p.set(x, y, shade(220, 220, 230, 0.9));
                } else if (d < 0.36) {
                    p.set(x, y, shade(255, 90, 40, pulse * (1.0 - d)));
                } else if (d < 0.42) {
                    p.set(x, y, shade(90, 80, 70, 0.8));
                }
            }
        frames.push_back(p);
    }
    return frames;
}

// A wooden post with iron spikes; a glint runs down the spikes.
std::vector<Picture> spikePost() {
    std::vector<Picture> frames;
    for (int f = 0; f < 4; ++f) {
        Picture p(40, 72, kTransparent);
        for (int y = 10; y < 70; ++y)
            for (int x = 15; x < 25; ++x) p.set(x, y, shade(150, 100, 55, 0.55 + 0.4 * (x - 15) / 10.0 - (y % 9 == 0 ? 0.2 : 0)));
        for (int k = 0; k < 4; ++k) {
            const int y0 = 16 + 13 * k;
            const bool glint = k == f;
            for (int s = 0; s < 9; ++s)
                for (int t = -std::max(0, 2 - s / 3); t <= std::max(0, 2 - s / 3); ++t) {
                    p.set(14 - s, y0 + t, shade(200, 205, 215, glint ? 1.0 : 0.65));
                    p.set(25 + s, y0 + t, shade(200, 205, 215, glint ? 1.0 : 0.65));
                }
        }
        for (int x = 13; x < 27; ++x) p.set(x, 10, shade(200, 150, 90, 1.0));
        for (int y = 66; y < 72; ++y)
            for (int x = 10; x < 30; ++x) p.set(x, y, shade(110, 90, 70, 0.7));
        frames.push_back(p);
    }
    return frames;
}

}  // namespace

bool buildPlacedTrapEffects(const BuildContext& ctx) {
    try {
        const testkit::DemoPlacedTrap& plate = testkit::kDemoPlacedTraps[0];
        const testkit::DemoPlacedTrap& post = testkit::kDemoPlacedTraps[1];
        appendEffectArt(ctx, {{{}, EffectArt{plate.effectFile, {snarePlate()}, 36, 18, 16}},
                              {{}, EffectArt{post.effectFile, {spikePost()}, 20, 70, 12}}});
        return true;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "placed trap effects: %s\n", e.what());
        return false;
    }
}

void appendPlacedTrapSkills(const BuildContext& ctx, testkit::PackedSkillFile& file) {
    const std::unique_ptr<EffectDataFile> table = readEffectTable(ctx);
    for (const testkit::DemoPlacedTrap& t : testkit::kDemoPlacedTraps)
        if (!hasEffect(*table, t.effectFile)) return;
    for (const testkit::DemoPlacedTrap& t : testkit::kDemoPlacedTraps) {
        int id = t.skillId;
        SkillRecord r = appendedSkillRecord(&id, 0, t.name);
        writeU16LE(r.b + kTrapSpriteAt, effectIndexOf(*table, t.effectFile));
        r.setField(SkillField::spriteScale, 100);
        if (t.liesFlat) writeU32LE(r.b + kCastFlagsAt, r.castFlags() | kTrapLiesFlat);
        file.records.push_back(testkit::packSkillRecord(testkit::Bytes(r.b, r.b + sizeof r.b), file.recordSize));
    }
}

}  // namespace databuild
