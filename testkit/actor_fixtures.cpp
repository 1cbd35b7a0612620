/*
 * Builds small body animation files from a spec and puts them in the sprite registry for a test.
 * InstalledBody writes the bytes from bodyAnimationFile to a folder, loads them back through the
 * real loader and holds the registry slot until it is destroyed.
 */
#include "testkit/actor_fixtures.h"

#include <cstring>

#include "client/data/sprite_registry.h"
#include "engine/core/byte_order.h"
#include "testkit/rle_builder.h"
#include "testkit/temp_dir.h"

namespace testkit {

BodySetSpec uniformBodySet(int count, int frames, int directions, int delay) {
    BodySetSpec spec;
    BodyActionSpec a;
    a.frames = frames;
    a.directions = directions;
    a.delay = delay;
    spec.actions.assign(static_cast<size_t>(count), a);
    return spec;
}

Bytes bodyAnimationFile(const BodySetSpec& spec) {
    AnimationSpec desc;
    // One 4 by 4 picture serves the whole set; each cell below refers to it as frame 0.
    desc.body.frames = {buildRleFrame16(4, 4, 2, 4, std::vector<uint16_t>(16, 0x7C1F))};
    desc.block.valueA = spec.idlePause;
    for (int i = 0; i < 4; ++i) {
        writeI32LE(desc.block.bytesB + 4 * i, spec.bodyBox[i]);
        desc.block.rect[i] = spec.hitBox[i];
    }
    desc.block.valueC = spec.radius;
    desc.block.valueD = spec.defaultActions[0];
    desc.block.valueE = spec.defaultActions[1];
    desc.block.valueF = spec.height;
    desc.block.valueG = spec.width;
    for (const BodyActionSpec& b : spec.actions) {
        ActionSpec a;
        a.steps = b.frames;
        a.directions = static_cast<uint32_t>(b.directions);
        a.speed = static_cast<uint32_t>(b.delay);
        a.reserved = static_cast<uint32_t>(b.stepValue);
        a.stepFlags = b.flags;
        // Pads missing flags with 0 and cuts extra ones: 3 frames with flags {1} give {1, 0, 0}.
        a.stepFlags.resize(static_cast<size_t>(b.frames > 0 ? b.frames : 0), 0);
        // One cell per frame and direction, so 3 frames in 8 directions make 24; a negative frame
        // count makes none.
        const size_t cells = static_cast<size_t>(b.frames > 0 ? b.frames : 0) * static_cast<size_t>(b.directions);
        a.frames.assign(cells, 0);
        a.stepValues.assign(cells, 0);
        desc.actions.push_back(a);
    }
    return buildAnimationFile(desc);
}

InstalledBody::InstalledBody(const TempDir& dir, int slot, const BodySetSpec& spec) : slot_(slot) {
    const std::string name = "body_" + std::to_string(slot) + ".sad";
    writeFile(dir.file(name), bodyAnimationFile(spec));
    loaded_ = anim_.Load(dir.file(name).c_str(), 0, nullptr, nullptr) != 0;
    // A slot out of range leaves the registry alone, though the file is still loaded.
    if (slot_ >= 0 && slot_ < kBodySlotCount) {
        previous_ = s_bodySprites[slot_];
        s_bodySprites[slot_] = &anim_;
    }
}

InstalledBody::~InstalledBody() {
    // Restores the slot only if it still holds this object. Two bodies in one slot must therefore
    // go in reverse order.
    if (slot_ >= 0 && slot_ < kBodySlotCount && s_bodySprites[slot_] == &anim_) s_bodySprites[slot_] = previous_;
}

}  // namespace testkit
