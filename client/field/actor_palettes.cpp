// The per-frame palettes of an actor. The work palettes are shared by every actor: each
// draw sets what it needs right before drawing, so no actor inherits another's tint.
#include "client/field/actor_palettes.h"

#include <cstring>

#include "client/data/body_palettes.h"
#include "client/data/job_table.h"
#include "client/data/sprite_registry.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/actor_set.h"
#include "client/field/view_globals.h"
#include "client/state/game_mode_state.h"

// Turns an actor's state into palette changes for its body, off hand, weapon and sage stone. The
// choosing functions read status bits, flags, look and a frame counter and return a PaletteTone;
// the first rule that matches wins. applyTone then writes the toned colours into a work buffer,
// and the cACTOR methods hand that buffer, or the untouched base palette, to the sprite. The glow
// rows must be packed by buildWeaponGlowTable before weapons can glow.
WeaponGlowRow s_weaponGlowTable[kWeaponGlowRows];

namespace {

constexpr uint16_t kNone = 0xffff;
constexpr int kHeroBodies = 78;
constexpr int kPetrifiedBody = 204;
constexpr int kHoverBrightness = 150;

struct Rgb {
    uint8_t r, g, b;
};
struct GlowSource {
    uint16_t kind;
    Rgb a, b;
    uint16_t length, speed;
};

// A pulse row leaves both colours empty, since the pulse branch of weaponGlowTone reads only
// length and speed.
constexpr GlowSource kPulse(uint16_t length, uint16_t speed) { return {1, {}, {}, length, speed}; }
constexpr GlowSource kTwo(Rgb a, Rgb b, uint16_t length) { return {0, a, b, length, 0}; }

// The position in this list is the glow code, so inserting or reordering rows changes the glow of
// existing codes. Colours stay as plain RGB here because packing them depends on the display
// format.
constexpr GlowSource kGlowSources[kWeaponGlowRows] = {
    kPulse(200, 400), kPulse(300, 800), kPulse(400, 1000),
    kTwo({250, 71, 16}, {250, 71, 16}, 20),
    kTwo({255, 0, 0}, {255, 168, 0}, 40), kTwo({255, 0, 0}, {255, 168, 0}, 60),
    kTwo({16, 148, 250}, {16, 148, 250}, 20),
    kTwo({0, 84, 255}, {0, 234, 255}, 40), kTwo({0, 84, 255}, {0, 234, 255}, 80),
    kTwo({0, 128, 10}, {0, 128, 10}, 20),
    kTwo({0, 93, 11}, {19, 247, 57}, 40), kTwo({0, 93, 11}, {19, 247, 57}, 80),
    kTwo({129, 180, 0}, {129, 180, 0}, 20),
    kTwo({164, 120, 1}, {255, 255, 0}, 40), kTwo({164, 120, 1}, {255, 255, 0}, 80),
    kTwo({255, 255, 219}, {255, 255, 219}, 20),
    kTwo({255, 248, 185}, {255, 255, 255}, 40), kTwo({255, 248, 185}, {255, 255, 255}, 80),
    kTwo({57, 69, 64}, {57, 69, 64}, 20),
    kTwo({178, 178, 177}, {0, 0, 0}, 40), kTwo({178, 178, 177}, {0, 0, 0}, 80),
    kTwo({150, 148, 148}, {150, 148, 148}, 20),
    kTwo({226, 165, 35}, {235, 174, 43}, 40), kTwo({226, 165, 35}, {235, 174, 43}, 80),
    kTwo({199, 74, 230}, {199, 74, 230}, 20),
    kTwo({138, 18, 172}, {159, 41, 184}, 40), kTwo({138, 18, 172}, {159, 41, 184}, 80),
    kTwo({255, 87, 14}, {255, 87, 14}, 20),
    kTwo({219, 22, 21}, {255, 74, 18}, 40), kTwo({219, 22, 21}, {255, 74, 18}, 80),
    kTwo({12, 172, 255}, {12, 172, 255}, 20),
    kTwo({33, 68, 244}, {12, 50, 247}, 40), kTwo({33, 68, 244}, {12, 50, 247}, 80),
    kTwo({255, 255, 57}, {255, 255, 57}, 20), kTwo({255, 255, 57}, {255, 255, 57}, 400),
    kTwo({48, 192, 57}, {48, 192, 57}, 80), kTwo({48, 192, 57}, {48, 192, 57}, 20),
    kTwo({54, 129, 58}, {38, 165, 8}, 40), kTwo({54, 129, 58}, {38, 165, 8}, 80),
    kTwo({110, 108, 115}, {110, 108, 115}, 20),
    kTwo({82, 16, 33}, {10, 1, 15}, 40), kTwo({82, 16, 33}, {10, 1, 15}, 80),
};

// One buffer for each layer, so a tone worked out for the weapon or off hand does not overwrite
// the body's colours within the same actor's draw.
uint16_t s_bodyWork[kPltEntries];
uint16_t s_weaponWork[kPltEntries];
uint16_t s_offHandWork[kPltEntries];
uint16_t s_sageStoneWork[kPltEntries];

// The % operator keeps the sign of a, which would give negative phases for a negative step; here
// -3 over 200 gives 197. m must be above 0.
int64_t floorMod(int64_t a, int64_t m) {
    const int64_t r = a % m;
    return r < 0 ? r + m : r;
}

// 0 .. fold .. 0 over a period of 2 * fold.
int folded(int64_t value, int fold) {
    // With fold 40 the period is 80: 30 gives 30, 40 gives the peak 40, and 50 comes back down to
    // 30.
    const int m = static_cast<int>(floorMod(value, 2 * fold));
    return m <= fold ? m : 2 * fold - m;
}

uint32_t colour(int r, int g, int b) { return packRGB(r, g, b); }

bool isMarkedCharacter(const cACTOR& a) {
    // The name test comes before the lookup, so an actor whose name has not arrived yet does not
    // count as marked.
    return a.m_wKind == 0 && a.m_szName[0] && s_actorManager.isMarkedName(a.m_szName);
}

cSPRITE* paletteSprite(cANM_BASE* anm) {
    // Null means there is no palette to tint, either because the set is absent or because its
    // sprite has no palette of its own; callers skip the layer.
    if (!anm) return nullptr;
    cSPRITE& s = setSprite(*anm);
    return s.m_pOwnPalette ? &s : nullptr;
}

// Sets tone of base on the sprite through work; with nothing to change the sprite takes base
// itself (its own palette back when base is the own one).
void putPalette(cSPRITE& sprite, const uint16_t* base, const PaletteTone& tone, uint16_t* work) {
    if (applyTone(tone, base, work))
        sprite.SetPalette(work);
    else if (base == sprite.m_pOwnPalette)
        sprite.RestorePalette();
    else
        sprite.SetPalette(const_cast<uint16_t*>(base));
}

}  // namespace

void buildWeaponGlowTable() {
    for (int i = 0; i < kWeaponGlowRows; ++i) {
        const GlowSource& s = kGlowSources[i];
        s_weaponGlowTable[i] = {s.kind, static_cast<uint16_t>(colour(s.a.r, s.a.g, s.a.b)),
                                static_cast<uint16_t>(colour(s.b.r, s.b.g, s.b.b)), s.length, s.speed};
    }
}

int paletteTriangle(uint16_t id, int frameCounter) {
    // Moves in steps of 4, so a cycle lasts 50 frames and peaks at 100: a sum of 25 gives 100, and
    // 26 gives t = 104 and so 96. The id shifts the phase, so neighbours do not pulse together.
    const int t = static_cast<int>(floorMod((static_cast<int64_t>(id) + frameCounter) * 4, 200));
    return t < 104 ? t : 200 - t;
}

PaletteTone weaponGlowTone(uint16_t code, int64_t n, int frameCounter) {
    // Runs from 20 to 60 and back over 80 frames. It uses the frame counter without the actor id,
    // so all weapons with this code pulse in step.
    if (code == kWeaponGlowPink) return {PALFX_TINT, 20 + folded(frameCounter, 40), colour(255, 113, 255)};
    if (code >= kWeaponGlowRows) return {};  // rows end at 41: other codes keep the weapon's own palette
    const WeaponGlowRow& row = s_weaponGlowTable[code];
    const int length = row.length;
    // Rows are all zero until the table is built, so this means no glow before then; it also keeps
    // the modulo below from dividing by 0.
    if (length == 0) return {};
    if (row.kind == 1) {
        // For length 200 and speed 400, step 30 gives 120, doubled to c = 240, which folds to 160
        // and a brightness argument of 260. The range is 100 to 100 + length.
        const int c = static_cast<int>(2 * floorMod(n * row.speed / 100, length));
        return {PALFX_BRIGHTNESS, 100 + (c <= length ? c : 2 * length - c), 0};
    }
    // One cycle is 4 * length steps: colourB rises and falls in the first half, colourA in the
    // second. With length 20, step 50 becomes 10 towards colourA. The argument is 0 at each change
    // of colour.
    int f = static_cast<int>(floorMod(n, 4 * length));
    uint16_t to = row.colourB;
    if (f > 2 * length) {
        to = row.colourA;
        f -= 2 * length;
    }
    return {PALFX_TINT, f <= length ? f : 2 * length - f, to};
}

BodyPaletteChoice chooseBodyPalette(const cACTOR& a) {
    static constexpr struct {
        uint32_t bit;
        int body;
    } kStatusBodies[] = {{0x40000, 211}, {0x80000, 212}, {0x100000, 214}, {0x200000, 222}};
    // These bits outrank the petrified body, and if several are set the earliest in the list wins.
    // Such bodies use palette 0 whatever the actor's look.
    for (const auto& s : kStatusBodies)
        if (a.m_dwStatus[4] & s.bit) return {s.body, 0};
    if (a.m_dwStatus[3] & 0x20000000) return {kPetrifiedBody, 0};
    int v = kNone;
    // Bodies below kHeroBodies take the actor's own look grade, the others the palette of their
    // job entry. A missing entry leaves kNone, which becomes palette 0.
    if (a.m_wMotion < kHeroBodies) {
        v = a.m_wLookGrade;
    } else if (const Job2Entry* e = a.getJobEntry()) {
        v = e->palette;
    }
    return {a.m_wMotion, v == kNone ? 0 : v};
}

PaletteTone bodyTone(const cACTOR& a) {
    // The order of the tests below is the priority, since one tone is returned: a blinking actor
    // that is also marked shows the blink, not black.
    const int tri = paletteTriangle(a.m_wId, s_frameCounter);
    if (a.m_wDisplayGrade >= 4) return {PALFX_BRIGHTNESS, 100 + tri, 0};
    if (a.m_dwStatus[0] & 0x80000000u) return {PALFX_RED_GREY, 120 + tri, 0};
    if (a.m_dwStatus[1] & 0x1) return {PALFX_CYAN_GREY, 120 + tri, 0};
    // The countdown value is folded around 100, so 130 and 70 both give 70.
    if (const int e = a.m_wBlink) return {PALFX_TINT, e < 100 ? e : 200 - e, colour(255, 255, 255)};
    if (isMarkedCharacter(a)) return {PALFX_BLACK, 0, 0};
    if (a.m_dwFlags & 0x2) return {kToneWhite, 0, 0};
    if (a.m_dwFlags & 0x1) return {PALFX_BLACK, 0, 0};
    if (a.m_dwStatus[0] & 0x80) return {PALFX_GREY, 0, 0};
    // The tint also follows a skill effect's frozen bit, but no skill effect sets one and the
    // actor keeps no such bit: the status bits alone give the tint.
    if ((a.m_dwStatus[0] & 0x40100) || (a.m_dwStatus[3] & 0x4000000)) return {PALFX_CYAN_GREY, 190, 0};
    return {};
}

// Repeats the marked and flag tests of bodyTone in the same order. The rules bodyTone tests before
// them, such as the blink, do not reach the weapon or off hand.
PaletteTone weaponFlagTone(const cACTOR& a) {
    if (isMarkedCharacter(a)) return {PALFX_BLACK, 0, 0};
    if (a.m_dwFlags & 0x2) return {kToneWhite, 0, 0};
    if (a.m_dwFlags & 0x1) return {PALFX_BLACK, 0, 0};
    return {};
}

PaletteTone sageStoneTone(const cACTOR& a, int frameCounter) {
    // The grey status outranks every pose.
    if (a.m_dwStatus[0] & 0x1) return {PALFX_GREY, 0, 0};
    const int64_t n = static_cast<int64_t>(a.m_wId) + frameCounter;
    switch (a.m_wScriptedPose) {
    case 1: {
        const int t = static_cast<int>(floorMod(4 * n, 200));
        return {PALFX_RED_GREY, 10 + (t < 104 ? t : 200 - t), 0};
    }
    case 2: {
        // A cycle lasts 25 frames. The lower part of the range tints blue and the upper part
        // white: n = 5 gives 80, so blue at 20; n = 8 gives 128, reduced to 28, so white at 28.
        int t = static_cast<int>(floorMod(16 * n, 200));
        uint32_t to = colour(0, 0, 255);
        if (t > 103) {
            t -= 100;
            to = colour(255, 255, 255);
        }
        return {PALFX_TINT, t < 50 ? t : 100 - t, to};
    }
    case 3:
        return {PALFX_TINT, 20 + folded(frameCounter, 40), colour(0, 0, 255)};
    default:
        return {};
    }
}

bool applyTone(const PaletteTone& tone, const uint16_t* src, uint16_t* dst) {
    if (tone.effect == kToneOwn) return false;
    // kToneWhite is negative, so it has to be handled before the range check, which would
    // otherwise reject it.
    if (tone.effect == kToneWhite) {
        std::memset(dst, 0xFF, kPltEntries * sizeof(uint16_t));
        return true;
    }
    // An effect outside the engine's table counts as no change. On false dst was not written, so
    // the caller must use src instead.
    if (tone.effect < 0 || tone.effect >= PALETTE_EFFECT_COUNT) return false;
    s_paletteEffects[tone.effect](src, dst, tone.param, tone.colour);
    return true;
}

void cACTOR::applyBodyPalette(cANM_BASE* set) {
    cSPRITE* body = paletteSprite(set);
    if (!body) return;  // a 16-bit body has no palette to change
    const BodyPaletteChoice choice = chooseBodyPalette(*this);
    // A form other than the stone one keeps its own palette: the palette sets belong to the
    // bodies, not to the form. It is still set here, tinted and hovered like any body, since
    // the picture may be shared and carry what another actor's draw left on it.
    const bool ownForm = m_bTransformed && !(m_dwStatus[3] & 0x20000000);
    const uint16_t* base = nullptr;
    if (!ownForm && choice.body >= 0 && choice.body < kBodySlotCount)
        base = s_bodyPalettes[choice.body].palette(choice.palette);
    // Covers a transformed actor, a body index out of range and a set without that palette.
    if (!base) base = body->m_pOwnPalette;
    PaletteTone tone = bodyTone(*this);
    // The id alone is not enough: another cACTOR object carrying the same id is not the live one
    // and stays unbrightened.
    if (s_hoveredActor == m_wId && this == getLiveActor(m_wId)) {
        // Brightening works on the toned colours in place. Without a tone the work buffer holds
        // nothing for this actor, so it starts from base.
        if (applyTone(tone, base, s_bodyWork))
            s_paletteEffects[PALFX_BRIGHTNESS](s_bodyWork, s_bodyWork, kHoverBrightness, 0);
        else
            s_paletteEffects[PALFX_BRIGHTNESS](base, s_bodyWork, kHoverBrightness, 0);
        body->SetPalette(s_bodyWork);
    } else {
        putPalette(*body, base, tone, s_bodyWork);
    }
    // Must follow the body's palette change, because the variation takes whatever palette the body
    // has just been given, hover included.
    if (m_wMotionVariant >= 1 && m_wMotionVariant <= 3)
        if (cSPRITE* variation = paletteSprite(getMonsterVariationSprite(m_wMotion, m_wMotionVariant)))
            variation->SetPalette(body->m_pPalette);
    if (cANM* offHand = getOffHandSprite())
        if (cSPRITE* s = paletteSprite(offHand)) putPalette(*s, s->m_pOwnPalette, weaponFlagTone(*this), s_offHandWork);
}

void cACTOR::applyWeaponPalette() {
    cANM* weapon = getWeaponSprite();
    if (m_wJob >= kPlayerJobCount || !weapon || m_wLookItem0 == kNone) {
        // Clears the actor's stored glow code as well as the tint, so the glow does not return
        // until the code is set again.
        m_wLookEffect = kNone;
        if (weapon) weapon->m_sprite.RestorePalette();
        return;
    }
    cSPRITE* sprite = paletteSprite(weapon);
    if (!sprite) return;
    const int64_t n = static_cast<int64_t>(m_wId) + s_frameCounter;
    PaletteTone tone = weaponGlowTone(m_wLookEffect, n, s_frameCounter);
    if (const PaletteTone flag = weaponFlagTone(*this); flag.effect != kToneOwn) tone = flag;
    // Comes last and so replaces both the glow and the black or white flag tone; the argument runs
    // from 0 to 80 and back over 160 frames.
    if (m_dwStatus[4] & 0x20) tone = {PALFX_BRIGHTNESS, folded(n, 80), 0};
    putPalette(*sprite, sprite->m_pOwnPalette, tone, s_weaponWork);
}

void cACTOR::applySageStonePalette() {
    // All actors use the same stone animation, so this has to run for each actor before its stone
    // is drawn.
    if (cSPRITE* stone = paletteSprite(&s_sageStoneAnim))
        putPalette(*stone, stone->m_pOwnPalette, sageStoneTone(*this, s_frameCounter), s_sageStoneWork);
}
