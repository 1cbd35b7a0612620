#pragma once
// The colourings an actor's body, weapon and sage stone take for one frame, and the
// weapon glow rows. The choices are plain functions so that each rule can be checked
// without a screen; cACTOR::applyBodyPalette and its kin put them on the sprites.
#include <cstdint>

#include "engine/sprite/pixel_convert.h"

class cACTOR;

struct WeaponGlowRow {
    uint16_t kind;     // 0 two colours, 1 pulse
    uint16_t colourA;  // display format
    uint16_t colourB;
    uint16_t length;
    uint16_t speed;    // read by the pulse only
};
constexpr int kWeaponGlowRows = 42;
constexpr uint16_t kWeaponGlowPink = 200;
extern WeaponGlowRow s_weaponGlowTable[kWeaponGlowRows];
// Packs the rows' colours for the display's format: run once the display is up.
void buildWeaponGlowTable();

// One palette change: a palette effect of the engine with its argument and colour, or one
// of the two changes it has no effect for.
enum : int { kToneOwn = -1, kToneWhite = -2 };
struct PaletteTone {
    int effect = kToneOwn;
    int param = 0;
    uint32_t colour = 0;
    bool operator==(const PaletteTone&) const = default;
};

// The slow pulse every tinted actor shares, at its own phase (0..103).
int paletteTriangle(uint16_t id, int frameCounter);
// The weapon's glow for a glow code at step n (actor id + frame counter).
PaletteTone weaponGlowTone(uint16_t code, int64_t n, int frameCounter);
// The body index and palette number the body palette is taken from; palette 0xffff reads 0.
struct BodyPaletteChoice {
    int body;
    int palette;
};
BodyPaletteChoice chooseBodyPalette(const cACTOR& actor);
// The first tint that applies to the body (hover brightening comes on top).
PaletteTone bodyTone(const cACTOR& actor);
// The weapon's palette after the glow: black, white or the glow itself.
PaletteTone weaponFlagTone(const cACTOR& actor);
// The sage stone's colouring by its mode.
PaletteTone sageStoneTone(const cACTOR& actor, int frameCounter);
// Applies tone from src into dst (256 entries); false for kToneOwn, which leaves dst alone.
bool applyTone(const PaletteTone& tone, const uint16_t* src, uint16_t* dst);
