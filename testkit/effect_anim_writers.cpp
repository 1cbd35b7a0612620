/*
 * Turns a short layout into a complete animation file, and packs hit records for an effect's data
 * area. The layout's actions are translated one by one into the specification that
 * buildAnimationFile encodes; their cells refer by index to one frame list shared by the whole
 * file. Layouts that contradict themselves are refused with std::invalid_argument. The record
 * functions are separate from this and share putRecord, so both lay a record out alike.
 */
#include "testkit/effect_anim_writers.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/byte_order.h"
#include "testkit/rle_builder.h"
#include "testkit/sprite_effect_writers.h"

namespace testkit {

EffectAnimLayout uniformEffectAnim(int count, int steps, uint32_t speed, int directions) {
    EffectAnimLayout layout;
    EffectAnimAction a;
    a.steps = steps;
    a.speed = speed;
    a.directions = directions;
    layout.actions.assign(static_cast<size_t>(std::max(0, count)), a);
    return layout;
}

Bytes effectAnimFile(const EffectAnimLayout& layout) {
    AnimationSpec desc;
    // One rectangle serves the whole file here: the cells of every action stay at frame index 0,
    // which is this frame.
    if (layout.drawnFrames.empty()) {
        const size_t pixels = static_cast<size_t>(layout.width) * static_cast<size_t>(layout.height);
        if (layout.paletted) {
            desc.body.bitsPerPixel = 8;
            desc.body.palette.assign(256, 0);
            desc.body.palette[1] = layout.colour;
            desc.body.frames.push_back(buildRleFrame8(layout.width, layout.height, layout.width / 2, layout.height,
                                                      std::vector<uint8_t>(pixels, 1)));
        } else {
            desc.body.frames.push_back(buildRleFrame16(layout.width, layout.height, layout.width / 2,
                                                       layout.height, std::vector<uint16_t>(pixels, layout.colour)));
        }
    } else if (layout.drawnFrames.size() != layout.actions.size()) {
        // The loop below takes drawnFrames by action number, so a shorter list would be read past
        // its end.
        throw std::invalid_argument("drawn frames for every action");
    }
    desc.block.valueC = layout.radius;
    for (size_t n = 0; n < layout.actions.size(); ++n) {
        const EffectAnimAction& in = layout.actions[n];
        // stepFlags gets exactly one entry per step, and copying more flags than that would write
        // past its end.
        if (in.flags.size() > static_cast<size_t>(std::max(0, in.steps)))
            throw std::invalid_argument("more step flags than steps");
        ActionSpec a;
        a.steps = in.steps;
        a.directions = static_cast<uint32_t>(in.directions);
        // Kind 3 spreads the directions round the circle; kind 0 is the one-direction action.
        a.kind = in.directions > 1 ? 3 : 0;
        a.speed = in.speed;
        a.linked = in.linked;
        a.stepFlags.assign(static_cast<size_t>(std::max(0, in.steps)), 0);
        std::copy(in.flags.begin(), in.flags.end(), a.stepFlags.begin());
        const size_t steps = static_cast<size_t>(std::max(0, in.steps));
        // One cell for each step of each direction: 3 steps in 2 directions make 6. The direction
        // count must not be negative, as the cast would make it huge.
        const size_t cells = steps * static_cast<size_t>(in.directions);
        a.frames.assign(cells, 0);
        a.stepValues.assign(cells, 0);
        if (!layout.drawnFrames.empty()) {
            const std::vector<Bytes>& drawn = layout.drawnFrames[n];
            if (drawn.size() != steps) throw std::invalid_argument("one drawn frame per step");
            // Taken before the insert, so it is the index of this action's first frame. Indexes
            // are 16 bits wide, which limits the frames of all actions together.
            const auto first = static_cast<uint16_t>(desc.body.frames.size());
            desc.body.frames.insert(desc.body.frames.end(), drawn.begin(), drawn.end());
            // The remainder starts the steps again for each direction: with first 4, 3 steps and 2
            // directions the cells are 4, 5, 6, 4, 5, 6.
            for (size_t c = 0; c < cells; ++c) a.frames[c] = static_cast<uint16_t>(first + c % steps);
        }
        desc.actions.push_back(a);
    }
    return buildAnimationFile(desc);
}

bool installEffectAnim(const std::string& folder, uint16_t effect, const EffectAnimLayout& layout) {
    return installEffectSprite(folder, effect, effectAnimFile(layout));
}

namespace {

void putRecord(uint8_t* at, const DataHitRecord& r) {
    // Clearing first gives the gaps between the fields, bytes 2 to 7 and 28 to 31, a fixed zero.
    std::fill(at, at + kDataHitRecordSize, 0);
    writeU16LE(at, r.id);
    writeU64LE(at + 8, static_cast<uint64_t>(r.first));
    writeU64LE(at + 16, static_cast<uint64_t>(r.second));
    writeU32LE(at + 24, r.flags);
}

}  // namespace

Bytes dataHitRecords(const std::vector<DataHitRecord>& records) {
    Bytes out(records.size() * kDataHitRecordSize);
    for (size_t i = 0; i < records.size(); ++i) putRecord(&out[i * kDataHitRecordSize], records[i]);
    return out;
}

std::array<uint8_t, kEffectDataBytes> effectDataWithHits(const std::vector<DataHitRecord>& records, int countWord,
                                                          uint16_t count, uint16_t index) {
    std::array<uint8_t, kEffectDataBytes> out;
    out.fill(0xFF);
    // 100 / 32 gives 3, so records after the third are dropped and bytes 96 to 99 keep the fill.
    const size_t whole = std::min<size_t>(records.size(), kEffectDataBytes / kDataHitRecordSize);
    for (size_t i = 0; i < whole; ++i) putRecord(&out[i * kDataHitRecordSize], records[i]);
    if (countWord >= 0) {
        // Both words must fit, so 48 is the highest word taken (2 * 48 + 4 = 100). They are
        // written after the records and win over them: word 41 covers bytes 82 to 85, inside the
        // third record, so pass at most two records with it.
        if (2 * countWord + 4 > kEffectDataBytes) throw std::invalid_argument("count word outside the data area");
        writeU16LE(&out[static_cast<size_t>(2 * countWord)], count);
        writeU16LE(&out[static_cast<size_t>(2 * countWord + 2)], index);
    }
    return out;
}

}  // namespace testkit
