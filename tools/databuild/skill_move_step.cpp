// The demo set's heal, revival and skill-move data: the heal sparkle and the glow under heal
// numbers, the revival burst and aura, the orb a charge turns into, the dust a charge
// leaves, the four HP popups, appended to the effect table with their header slots filled;
// the heal chime; and three skills (a reviving heal, a leap and a charge) appended to the
// skill file after the skills already there, each taking the next free id.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "client/data/skill_table.h"
#include "client/data/sprite_registry.h"
#include "client/field/combat_effects.h"
#include "client/field/heal_effects.h"
#include "engine/core/byte_order.h"
#include "engine/sound/sound_fx.h"
#include "platform/fs.h"
#include "testkit/demo_combat.h"
#include "testkit/effect_sprites.h"
#include "testkit/sound_writers.h"
#include "tools/databuild/combat_art.h"
#include "tools/databuild/effect_table_edit.h"
#include "tools/databuild/skill_moves_data.h"
#include "tools/databuild/steps.h"

namespace databuild {

namespace {

// Used by the orb's circular motion and by the sine waves of the chime.
constexpr double kPi = 3.14159265358979323846;
constexpr int kRate = 22050;

struct Colour {
    int r, g, b;
};

// The factor is clamped to 0..1 before it scales each channel, and the products are cut down to
// whole numbers: {170, 150, 120} at 0.5 gives 85, 75, 60.
uint16_t shade(Colour c, double k) {
    k = std::max(0.0, std::min(1.0, k));
    return rgb(static_cast<int>(c.r * k), static_cast<int>(c.g * k), static_cast<int>(c.b * k));
}

void disc(Picture& p, double cx, double cy, double r, uint16_t c) {
    // The loops only walk the square around the circle, with its edges cut to whole pixels; the
    // distance test then drops the corners.
    for (int y = static_cast<int>(cy - r); y <= cy + r; ++y)
        for (int x = static_cast<int>(cx - r); x <= cx + r; ++x)
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) p.set(x, y, c);
}

// An ellipse outline `thick` pixels wide.
void ring(Picture& p, double cx, double cy, double rx, double ry, double thick, uint16_t c) {
    // Walking the picture's own pixels means a ring larger than the picture is simply cut off at
    // the edges.
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const double dx = (x - cx) / std::max(rx, 1.0), dy = (y - cy) / std::max(ry, 1.0);
            // The distance is scaled so that it equals rx on the outline, which makes `thick` a
            // horizontal measure. With rx 24, ry 8 and thick 2 the band reaches one pixel either
            // side at the left and right, but a third of a pixel at top and bottom. The floor of
            // 1.0 avoids dividing by a zero radius.
            const double d = std::sqrt(dx * dx + dy * dy) * std::max(rx, 1.0);
            if (std::fabs(d - rx) <= thick / 2) p.set(x, y, c);
        }
}

// A plus-shaped twinkle.
void twinkle(Picture& p, double cx, double cy, int arm, uint16_t c) {
    // Each arm reaches `arm` pixels from the centre, so a twinkle of 3 is 7 pixels across.
    for (int i = -arm; i <= arm; ++i) {
        p.set(static_cast<int>(cx) + i, static_cast<int>(cy), c);
        p.set(static_cast<int>(cx), static_cast<int>(cy) + i, c);
    }
}

Picture blank(int w, int h) { return Picture(w, h, kTransparent); }

// Green sparkles rising around a soft light.
std::vector<Picture> healSparkle() {
    std::vector<Picture> frames;
    for (int f = 0; f < 8; ++f) {
        Picture p = blank(48, 64);
        // Full brightness for frames 0 to 4, then 0.8, 0.6 and 0.4.
        const double k = f < 5 ? 1.0 : 1.0 - (f - 4) * 0.2;
        for (int s = 0; s < 6; ++s) {
            // A sparkle climbs 7 pixels a frame and starts again at the bottom through the modulo,
            // so y stays within 9..56. The s * 11 term staggers them: sparkle 4 is at 56 - 44 = 12
            // in frame 0 and at 56 - 3 = 53 in frame 1.
            const double x = 8 + s * 6.5, y = 56 - ((f * 7 + s * 11) % 48);
            twinkle(p, x, y, s % 2 ? 2 : 3, shade({140, 255, 150}, k));
        }
        if (f < 4) disc(p, 24, 40, 4 + f, shade({220, 255, 220}, 0.9));
        frames.push_back(p);
    }
    return frames;
}

std::vector<Picture> healGlow() {
    std::vector<Picture> frames;
    for (int f = 0; f < 6; ++f) {
        Picture p = blank(32, 32);
        // Discs go from the largest to the smallest because each one paints over the last. Frame 0
        // uses radii 12, 9, 6 and 3 at brightness 0.4, 0.5, 0.6 and 0.7; later frames start one
        // pixel smaller each.
        for (int r = 12 - f; r > 0; r -= 3) disc(p, 16, 16, r, shade({120, 240, 140}, 0.4 + 0.1 * (12 - r) / 3));
        frames.push_back(p);
    }
    return frames;
}

// A golden ring widening on the ground, with a flash at its start.
std::vector<Picture> burstRing(int frames, int width) {
    std::vector<Picture> out;
    for (int f = 0; f < frames; ++f) {
        Picture p = blank(width, width / 2 + 40);
        // For 8 frames of width 96 the radius grows 4.75 a frame, from 8 to 41.25, so it stays
        // inside the half width of 48, while the brightness falls from 1.0 to 0.475.
        const double k = 1.0 - f * 0.6 / frames, rx = 8 + f * (width / 2.0 - 10) / frames;
        ring(p, width / 2.0, width / 4.0 + 30, rx, rx / 2, 3, shade({255, 220, 110}, k));
        if (f < 3) disc(p, width / 2.0, width / 4.0 + 20, 10 - f * 3, shade({255, 250, 220}, 1.0));
        out.push_back(p);
    }
    return out;
}

// The revival aura: 0 and 1 a rising light, 2 the burst, 3 a halo that stays.
std::vector<std::vector<Picture>> revivalAura() {
    std::vector<Picture> rising;
    for (int f = 0; f < 6; ++f) {
        Picture p = blank(80, 120);
        for (int x = 28; x <= 52; x += 3) {
            // The middle column at x = 40 grows fastest and the edge columns at a quarter of its
            // rate: all are 20 high in frame 0, but in frame 5 the middle is 90 and the edges
            // 37.5.
            const double h = 20 + f * 14 * (1.0 - std::fabs(x - 40) / 16.0);
            for (int y = 110; y > 110 - h; --y) p.set(x, y, shade({255, 235, 160}, 0.5 + 0.5 * (110 - y) / h));
        }
        ring(p, 40, 110, 24, 8, 2, shade({255, 220, 110}, 1.0));
        rising.push_back(p);
    }
    Picture halo = blank(80, 120);
    ring(halo, 40, 110, 26, 9, 3, shade({255, 230, 140}, 0.9));
    ring(halo, 40, 20, 12, 4, 2, shade({255, 250, 200}, 1.0));
    return {rising, rising, burstRing(8, 80), {halo}};
}

std::vector<Picture> orb() {
    std::vector<Picture> frames;
    for (int f = 0; f < 8; ++f) {
        Picture p = blank(48, 64);
        // Eight steps of a quarter pi make one full turn, so the last frame leads back into the
        // first without a jump.
        const double bob = std::sin(f * kPi / 4) * 3;
        disc(p, 24, 24 + bob, 12, shade({90, 140, 255}, 0.8));
        disc(p, 24, 24 + bob, 7, shade({200, 225, 255}, 1.0));
        // An offset of 2.1 radians is about a third of a turn, which spreads the three twinkles
        // evenly round the orb.
        for (int s = 0; s < 3; ++s) twinkle(p, 24 + std::cos(f * kPi / 4 + s * 2.1) * 16, 24 + bob + std::sin(f * kPi / 4 + s * 2.1) * 8, 2, shade({255, 255, 255}, 1.0));
        // The shadow leaves out `bob`, so it stays on the ground at the point skillMoveArt gives
        // as the orb's origin (24, 58).
        disc(p, 24, 58, 6, shade({30, 30, 50}, 0.5));
        frames.push_back(p);
    }
    return frames;
}

std::vector<Picture> chargeDust() {
    std::vector<Picture> frames;
    for (int f = 0; f < 6; ++f) {
        Picture p = blank(40, 32);
        const double k = 1.0 - f * 0.15;
        // Puffs rise 2 pixels a frame while their radius grows from 3 to 6.5; every second one
        // sits 3 pixels higher.
        for (int b = 0; b < 4; ++b) disc(p, 10 + b * 7, 24 - f * 2 - (b % 2) * 3, 3 + f * 0.7, shade({170, 150, 120}, k));
        frames.push_back(p);
    }
    return frames;
}

std::vector<Picture> popupRing(Colour c) {
    std::vector<Picture> frames;
    for (int f = 0; f < 6; ++f) {
        Picture p = blank(40, 40);
        // The last radius is 18.5, which with half the thickness still fits the 20 pixels from
        // centre to edge.
        ring(p, 20, 20, 6 + f * 2.5, 6 + f * 2.5, 2, shade(c, 1.0 - f * 0.12));
        frames.push_back(p);
    }
    return frames;
}

EffectArt centred(const char* name, int w, int h, std::vector<std::vector<Picture>> actions, int speed = 24) {
    return EffectArt{name, std::move(actions), w / 2, h / 2, speed};
}

// The orb form is drawn from its own slot, next to the one its arrival uses.
constexpr int kOrbDrawnSlot = 158;

std::vector<SlotArt> skillMoveArt() {
    std::vector<SlotArt> out;
    // The sparkle fills no header slot; the reviving heal reaches it through its table index,
    // looked up by file name.
    out.push_back({{}, EffectArt{kDemoHealSparkleFile, {healSparkle()}, 24, 56, 24}});
    out.push_back({{kHealNumberSlot}, centred("heal_number_glow.sad", 32, 32, {healGlow()})});
    out.push_back({{kRevivalBurstSlot}, EffectArt{"revival_burst.sad", {burstRing(8, 96)}, 48, 54, 24}});
    out.push_back({{kRevivalAuraSlot}, EffectArt{"revival_aura.sad", revivalAura(), 40, 110, 20}});
    out.push_back({{kOrbArrivalSlot, kOrbDrawnSlot}, EffectArt{"skill_orb.sad", {orb()}, 24, 58, 20}});
    out.push_back({{kChargeDustSlot}, EffectArt{"charge_dust.sad", {chargeDust()}, 20, 28, 24}});
    // Colour k goes with slot k. If kHpPopupKinds grew past four, the colours not listed here
    // would be zero.
    const Colour popups[kHpPopupKinds] = {{255, 255, 255}, {140, 255, 150}, {255, 200, 80}, {150, 190, 255}};
    for (int k = 0; k < kHpPopupKinds; ++k) {
        const std::string name = "hp_popup_" + std::to_string(k) + ".sad";
        out.push_back({{kHpPopupSlots[k]}, centred(name.c_str(), 40, 40, {popupRing(popups[k])})});
    }
    return out;
}

// A chime of three rising notes.
std::vector<int16_t> chime() {
    std::vector<int16_t> out;
    for (double hz : {784.0, 988.0, 1319.0}) {
        // 22050 / 8 gives 2756 samples a note, about an eighth of a second.
        const int n = kRate / 8;
        for (int i = 0; i < n; ++i) {
            const double t = static_cast<double>(i) / kRate;
            // t restarts with each note, so each is struck afresh and decays to about a third by
            // its end. The peak of 0.4 * 32000 = 12800 fits 16 bits.
            const double v = std::sin(2 * kPi * hz * t) * std::exp(-t * 9) * 0.4;
            out.push_back(static_cast<int16_t>(v * 32000));
        }
    }
    return out;
}

// Skill record words the demo skills fill.
constexpr int kSpeedWordAt = 18;
constexpr int kSideRuleAt = 64;
constexpr int kReviveFlagsAt = 258;
// Here and at kHealSpriteAt an effect index is followed by a second word, which the demo skills
// set to 1.
constexpr int kHitSpriteAt = 1584;
constexpr int kHealSpriteAt = 1590;
constexpr int kNoSpriteAt[] = {1574, 1576, 1602, 1608, 1614, 1620};

struct DemoMoveSkill {
    const char* name;
    uint16_t effectType;
    uint16_t speed;
    uint8_t reviveFlags;
    uint32_t sideRule;
    const char* hitSprite;
    const char* healSprite;  // null: none
};

// Row order decides id order. The sprite names must match those in skillMoveArt, since they are
// looked up in the effect table.
const DemoMoveSkill kMoveSkills[] = {
    {kDemoReviveHealSkill, 0, 0, 0x10, 0x2, kDemoHealSparkleFile, kDemoHealSparkleFile},
    {kDemoLeapSkill, 7, 768, 0, 0x1, "charge_dust.sad", nullptr},
    {kDemoChargeSkill, 6, 768, 0, 0x1, "charge_dust.sad", nullptr},
};

}  // namespace

void appendSkillMoveSkills(const BuildContext& ctx, testkit::PackedSkillFile& file) {
    const std::unique_ptr<EffectDataFile> table = readEffectTable(ctx);
    // Numbering starts from the record count, not from a search of the ids in use, and steps over
    // those isCombatSkillId claims. Records added earlier therefore shift these ids.
    int id = static_cast<int>(file.records.size());
    for (const DemoMoveSkill& s : kMoveSkills) {
        while (isCombatSkillId(id)) ++id;
        SkillRecord r;
        // Defaults come first because the writes below touch only some of the record's fields.
        SkillRecord::setDefaults(r);
        writeI16LE(r.b, static_cast<int16_t>(id++));
        writeU16LE(r.b + 4, s.effectType);
        r.setField(SkillField::castAction, 8);
        writeU16LE(r.b + kSpeedWordAt, s.speed);
        // Clearing all 32 bytes and copying at most 31 removes any default name and leaves a
        // closing zero.
        std::memset(r.b + 22, 0, 32);
        std::strncpy(reinterpret_cast<char*>(r.b + 22), s.name, 31);
        writeU32LE(r.b + kSideRuleAt, s.sideRule);
        r.b[kReviveFlagsAt] = s.reviveFlags;
        writeU16LE(r.b + kHitSpriteAt, effectIndexOf(*table, s.hitSprite));
        writeU16LE(r.b + kHitSpriteAt + 2, 1);
        writeU16LE(r.b + kHealSpriteAt, s.healSprite ? effectIndexOf(*table, s.healSprite) : 0xffff);
        writeU16LE(r.b + kHealSpriteAt + 2, 1);
        // 0xffff stands for no sprite, as it does for a null healSprite above.
        for (int at : kNoSpriteAt) writeU16LE(r.b + at, 0xffff);
        std::strncpy(reinterpret_cast<char*>(r.b + kSkillSoundBlock + 2 * kSoundNameSize), kDemoHealSound,
                     kSoundNameSize - 1);
        file.records.push_back(testkit::packSkillRecord(testkit::Bytes(r.b, r.b + sizeof r.b), file.recordSize));
    }
}

// Anything thrown while drawing or writing is reported on stderr and turned into false; the chime
// is not written if the art fails.
bool buildSkillMoveEffects(const BuildContext& ctx) {
    try {
        appendEffectArt(ctx, skillMoveArt());
        writeGameFile(ctx, std::string("data/sound/") + kDemoHealSound, testkit::pcm16Wav(chime(), 1, kRate));
        return true;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "skill move effects: %s\n", e.what());
        return false;
    }
}

}  // namespace databuild
