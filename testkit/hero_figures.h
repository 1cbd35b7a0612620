#pragma once
// Hero bodies drawn as small figures, and the weapons and off-hand items they carry, for
// the demo data set and for tests that need a hero that looks like one. Every animation has
// the same thirteen actions (0 walk, 1 run, 2 stand, 3 guard, 4 change-out, 5 change-in,
// 6 death, 7 frozen, 8-12 attacks), each with eight directions, so that a carried item's
// frame always matches the body frame it is drawn with. A carried item's per-frame value is
// 1 where the item lies behind the body and 0 where it is in front, worked out from where
// the hand holds it in that direction and pose.
#include <cstdint>
#include <vector>

namespace testkit {

using Bytes = std::vector<uint8_t>;

constexpr int kFigureActions = 13;
// The jobs of the demo characters, whose first body and equipment the demo draws as figures.
constexpr int kFigureJobs[] = {0, 2, 4, 6};
constexpr int kFigureDirections = 8;

enum class Headgear { Helmet, PointedHat, Hood, Bandana };

// RGB555 colours of one hero.
struct HeroLook {
    uint16_t body, bodyDark, trim, legs, hair;
    Headgear headgear = Headgear::Helmet;
    bool robe = false;  // a long robe over the legs
};
// The look of a class job's first body (jobs 0..25; each job its own colours).
HeroLook heroLookOfJob(int job);
Bytes heroFigureFile(const HeroLook& look);
// The body's ".plt" beside it, counted form: `count` colourings of the figure, the first its
// own colours, the others with the clothes in other colours.
Bytes heroPaletteFile(const HeroLook& look, int count);

enum class CarriedKind { Sword, Staff, Mace, Dagger, Shield };
// What a job's row of weapons is drawn as (the off-hand rows carry shields).
CarriedKind weaponKindOfJob(int job);
// The frames of a carried item, numbered pose x 8 + direction, and for each whether the item
// lies behind the body (1) or in front (0). Drawn once, written in as many tints as needed.
struct CarriedFrames {
    std::vector<Bytes> frames;
    std::vector<uint8_t> behind;
};
CarriedFrames drawCarriedItem(CarriedKind kind);
// `tint` colours the blade, head or shield face.
Bytes carriedItemFile(const CarriedFrames& frames, uint16_t tint);

// The large picture of a job on the character screens: the job's figure standing with its
// weapon (and a shield), three times the size, looking at the viewer and then turning round
// once over eight steps (one action, one direction).
Bytes jobPreviewFile(int job, bool shield);

// A small round badge in the job's colour that pulses over `frames` steps (one action, one
// direction).
Bytes jobIconFile(int job, int frames);

}  // namespace testkit
