/*
 * Builds the combat effects' files in memory and draws simple ring frames for them. Encoded
 * frames, such as those of ringFrame, go into an animation file, and the effect table and the trap
 * skill table are byte images whose fields are set at fixed offsets. Slots and ids that would fall
 * outside their table throw std::invalid_argument.
 */
#include "testkit/effect_sprites.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "client/data/sprite_registry.h"
#include "engine/core/byte_order.h"
#include "testkit/rle_builder.h"
#include "testkit/sprite_tree.h"

namespace testkit {

Bytes effectAnimationFile(const std::vector<std::vector<Bytes>>& actions, uint32_t speed, bool mirrorLayout,
                          int cueStep) {
    AnimationSpec desc;
    desc.mirrorLayout = mirrorLayout ? 1 : 0;
    for (const std::vector<Bytes>& frames : actions) {
        ActionSpec a;
        a.steps = static_cast<int32_t>(frames.size());
        a.directions = 1;
        a.speed = speed;
        for (const Bytes& f : frames) {
            // The index is read before the frame is added. All actions share one list, so after a
            // first action of 3 frames the second starts at 3.
            a.frames.push_back(static_cast<uint16_t>(desc.body.frames.size()));
            desc.body.frames.push_back(f);
            // This step's flag is not yet added, so the size of stepFlags is the step's own
            // number; a negative cueStep never equals it.
            a.stepFlags.push_back(static_cast<uint8_t>(static_cast<int>(a.stepFlags.size()) == cueStep ? 0x02 : 0));
            a.stepValues.push_back(0);
        }
        desc.actions.push_back(a);
    }
    return buildAnimationFile(desc);
}

Bytes effectDataFileWithSlots(const std::vector<std::pair<std::string, uint16_t>>& files,
                              const std::vector<EffectSlotValue>& slots) {
    std::vector<EffectFileEntry> entries;
    for (const auto& [name, kind] : files) entries.push_back({name, kind});
    Bytes out = effectDataFile(entries);
    // The header follows the file's first u32.
    for (const EffectSlotValue& s : slots) {
        if (s.slot < 0 || s.slot + 2 > kEffectHeaderSize || (s.slot & 1)) throw std::invalid_argument("effect header slot");
        // Slot offsets count from the header, hence the 4: slot 6 lands at byte 10 of the file.
        writeU16LE(&out[4 + static_cast<size_t>(s.slot)], s.effect);
    }
    return out;
}

Bytes trapSkillFile(const std::vector<TrapSkillEntry>& skills) {
    Bytes out(static_cast<size_t>(kTrapSkillCount) * kTrapSkillRecordSize, 0);
    // A record left all zero would read as id 0, so every record is marked empty before the given
    // ones are filled in.
    for (int n = 0; n < kTrapSkillCount; ++n) writeU16LE(&out[static_cast<size_t>(n) * kTrapSkillRecordSize], 0xffff);
    for (const TrapSkillEntry& s : skills) {
        if (s.id >= kTrapSkillCount) throw std::invalid_argument("trap skill id");
        uint8_t* r = &out[static_cast<size_t>(s.id) * kTrapSkillRecordSize];
        writeU16LE(r, s.id);
        writeU16LE(r + 44, s.displayValues);
        writeU16LE(r + 46, s.effect);
        // The sound field runs from byte 48 to 79; copying at most 31 characters leaves its last
        // byte zero as the terminator.
        std::memcpy(r + 48, s.sound.data(), std::min<size_t>(s.sound.size(), 31));
    }
    return out;
}

Bytes ringFrame(int size, double radius, double width, uint16_t colour) {
    std::vector<uint16_t> pixels(static_cast<size_t>(size) * size, 0x7C1F);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // The half measures to pixel centres: at size 8, columns 3 and 4 lie at -0.5 and 0.5.
            // The width counts to either side of the radius, so radius 10 and width 2 colour
            // distances between 8 and 12.
            const double d = std::hypot(x - size / 2 + 0.5, y - size / 2 + 0.5);
            if (std::fabs(d - radius) < width) pixels[static_cast<size_t>(y) * size + x] = colour;
        }
    return buildRleFrame16(size, size, size / 2, size / 2, pixels, 0x7C1F);
}

}  // namespace testkit
