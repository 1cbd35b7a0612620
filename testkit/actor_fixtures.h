#pragma once
// Body animation sets for actor tests: actions with chosen frame counts, directions, delays
// and frame flags, and the general values the actor code reads (idle pause, default actions,
// boxes), written as a real animation file and loaded into the sprite registry's body slot.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/sprite/animation.h"
#include "testkit/picture_writers.h"

namespace testkit {

class TempDir;

struct BodyActionSpec {
    int frames = 1;
    int directions = 8;
    int delay = 64;      // 1/64 frames per tick
    int stepValue = 0;   // walk speed of a walk or run action
    std::vector<uint8_t> flags;  // per frame: 0x1 hit, 0x2 cue (missing entries 0)
};

struct BodySetSpec {
    std::vector<BodyActionSpec> actions;
    uint32_t idlePause = 0;
    int32_t hitBox[4] = {-10, -40, 10, 0};   // left, top, right, bottom, relative to the feet
    int32_t bodyBox[4] = {-10, -40, 10, 0};
    uint32_t defaultActions[2] = {2, 2};
    uint32_t radius = 10;
    uint16_t height = 40, width = 20;
};

// count actions of the same shape.
BodySetSpec uniformBodySet(int count, int frames, int directions = 8, int delay = 64);
Bytes bodyAnimationFile(const BodySetSpec& spec);

// The set written below the folder, loaded, and standing in the registry's body slot until
// the object goes (the slot then holds what it held before).
class InstalledBody {
public:
    InstalledBody(const TempDir& dir, int slot, const BodySetSpec& spec);
    ~InstalledBody();
    InstalledBody(const InstalledBody&) = delete;
    InstalledBody& operator=(const InstalledBody&) = delete;

    bool loaded() const { return loaded_; }
    cANM& anim() { return anim_; }

private:
    int slot_;
    cANM anim_;
    cANM_BASE* previous_ = nullptr;
    bool loaded_ = false;
};

}  // namespace testkit
