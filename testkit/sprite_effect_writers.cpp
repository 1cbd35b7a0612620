/*
 * Builds the byte images of the effect inputs in memory and puts an effect animation into the live
 * sprite table. The writers return plain bytes or a frame, so a test can change them before use.
 * installEffectSprite takes a finished animation, such as one from shapedEffectAnimation, through
 * the disk and the game's own loader into s_effectSprites.
 */
#include "testkit/sprite_effect_writers.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "client/data/sprite_registry.h"
#include "engine/core/byte_order.h"
#include "engine/sprite/animation.h"
#include "platform/fs.h"
#include "testkit/rle_builder.h"

namespace testkit {

namespace {
constexpr int kKinds = 11, kActions = 3, kColumns = 10, kNameSize = 32;
}  // namespace

Bytes fireCrackerSoundFile(const std::vector<FireworkSound>& sounds) {
    Bytes out(static_cast<size_t>(kKinds) * kActions * kColumns * kNameSize, 0);
    for (const FireworkSound& s : sounds) {
        // Checked before the offset is worked out, since a bad index would write into another cell
        // or past the end.
        if (s.kind < 0 || s.kind >= kKinds || s.action < 0 || s.action >= kActions || s.column < 0 ||
            s.column >= kColumns || s.name.size() > kNameSize)
            throw std::invalid_argument("firework sound entry");
        // Row by row over kind, action and column: kind 10, action 0, column 0 starts at (30 * 10
        // + 0) * 32 = 9600.
        const size_t at = ((static_cast<size_t>(s.kind) * kActions + s.action) * kColumns + s.column) * kNameSize;
        std::memcpy(&out[at], s.name.data(), s.name.size());
    }
    return out;
}

Frame makeSpriteEffectPlacement(uint16_t x, uint16_t y, uint16_t effect, uint16_t scale) {
    Frame f = makeFrame(0x122a, 14);
    writeU16LE(&f[6], x);
    writeU16LE(&f[8], y);
    writeU16LE(&f[10], effect);
    writeU16LE(&f[12], scale);
    return f;
}

Bytes shapedEffectAnimation(const std::vector<EffectActionShape>& actions, uint16_t colour, int w, int h) {
    AnimationSpec desc;
    desc.body.frames.push_back(buildRleFrame16(w, h, w / 2, h, std::vector<uint16_t>(static_cast<size_t>(w) * h, colour)));
    for (const EffectActionShape& shape : actions) {
        ActionSpec a;
        a.steps = shape.steps;
        a.directions = static_cast<uint32_t>(shape.directions);
        a.kind = shape.directions > 1 ? 3 : 0;
        a.speed = shape.speed;
        a.stepFlags.assign(static_cast<size_t>(std::max(0, shape.steps)), 0);
        // at() throws std::out_of_range for a cue outside the action, such as step 4 of 4 steps.
        for (int cue : shape.cueSteps) a.stepFlags.at(static_cast<size_t>(cue)) = 2;
        // Flags go by step, cells by step and direction: 4 steps in 8 directions need 4 flags but
        // 32 cells, all showing body frame 0.
        const size_t cells = static_cast<size_t>(std::max(0, shape.steps)) * static_cast<size_t>(shape.directions);
        a.frames.assign(cells, 0);
        a.stepValues.assign(cells, 0);
        desc.actions.push_back(a);
    }
    return buildAnimationFile(desc);
}

bool installEffectSprite(const std::string& folder, uint16_t effect, const Bytes& file) {
    if (effect >= kMaxEffectCount) return false;
    const std::string path = folder + "/effect_" + std::to_string(effect) + ".sad";
    if (!plat::writeFileAtomically(plat::nativePath(path), file.data(), file.size())) return false;
    auto* sprite = new cANM;
    if (!sprite->Load(path.c_str(), 1)) {
        delete sprite;
        return false;
    }
    // The old sprite goes only once the new one has loaded, so a failed load leaves the entry as
    // it was.
    delete s_effectSprites[effect];
    s_effectSprites[effect] = sprite;
    // The table answers only for indexes below its count.
    if (s_effectSpriteTable.effectCount() <= effect) writeI32LE(s_effectSpriteTable.m_header, effect + 1);
    return true;
}

}  // namespace testkit
