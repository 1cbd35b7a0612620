// 256 live homing missiles (volleys of three, impact bolts, aimed bolts, straight and curved
// homing bolts, delayed bolts and orbs) between 128 casters and 128 targets in view: one
// frame of the effect manager's update and draw of all of them (slots that end are cast
// again first), into a back buffer of the client's size; next to a memcpy of that buffer
// measured in the same run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "bench/effect_stage.h"
#include "bench/frame_copy.h"
#include "client/data/skill_table.h"
#include "client/effects/effect_record.h"
#include "client/effects/skill_manager.h"
#include "client/field/actor.h"
#include "engine/core/byte_order.h"
#include "engine/core/error_box.h"
#include "testkit/rle_builder.h"

namespace {

constexpr uint16_t kFirstSkill = 300;

struct Kind {
    uint16_t type;
    uint16_t curve;
    uint16_t trailMode;
    int missiles;
};
const Kind kKinds[] = {{21, 0, 1, 3}, {23, 0, 4, 1}, {39, 0, 1, 1}, {40, 0, 1, 1},
                       {40, 1, 0, 1}, {41, 0, 0, 1}, {102, 0, 0, 1}};
constexpr int kKindCount = static_cast<int>(sizeof kKinds / sizeof kKinds[0]);

// A soft ball, 16 x 16, centred on the draw point.
testkit::Bytes ballFrame(int frame, uint16_t colour) {
    constexpr int kSize = 16;
    std::vector<uint16_t> pixels(kSize * kSize, 0x7C1F);
    const double radius = 5 + frame % 2;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            if (std::hypot(x - kSize / 2 + 0.5, y - kSize / 2 + 0.5) < radius)
                pixels[static_cast<size_t>(y) * kSize + x] = colour;
    return testkit::buildRleFrame16(kSize, kSize, kSize / 2, kSize / 2, pixels, 0x7C1F);
}

void defineSkill(uint16_t id, const Kind& k) {
    SkillRecord& r = skillRecords()[id];
    SkillRecord::setDefaults(r);
    writeI16LE(r.b, static_cast<int16_t>(id));
    writeU16LE(r.b + 4, k.type);
    r.setField(SkillField::castAction, 8);
    r.setField(SkillField::targetMark, 0xffff);
    r.setField(SkillField::missileSpeed, 4);
    r.setField(SkillField::missileSprite, k.type == 102 ? 0xffff : 0);
    r.setField(SkillField::sparkSprite, k.type == 21 ? 1 : 0xffff);
    r.setField(SkillField::altSprite, 0xffff);
    r.setField(SkillField::impactSprite, k.type == 23 ? 1 : 0xffff);
    r.setField(SkillField::areaSprite, k.type == 102 ? 2 : 0xffff);
    r.setField(SkillField::trailSprite, 0xffff);
    r.setField(SkillField::trailMode, k.trailMode);
    const uint16_t trail[kSkillTrailArgWords] = {6, 8, 8, 24, 3};
    for (int i = 0; i < kSkillTrailArgWords; ++i) r.setField(SkillField::trailArgs, trail[i], i);
    r.setField(SkillField::effectParams, 2, 0);  // homing bolts linger two updates
    r.setField(SkillField::effectParams, k.curve, 3);
    r.setField(SkillField::effectParams, 30, 4);
    r.setField(SkillField::spriteScale, 100);
    writeI16LE(r.b + 1218, static_cast<int16_t>(k.missiles * 100));
}

struct Scene : EffectBenchStage {
    int next = 0;

    Scene() {
        setUp("ball", ballFrame, 1);
        if (error) return;
        installSkillEffectTypes();
        for (int k = 0; k < kKindCount; ++k) defineSkill(static_cast<uint16_t>(kFirstSkill + k), kKinds[k]);
        placeActors();
        fill();
    }

    // Casts until every slot is live, the kinds and pairs in turn; the casters stand on
    // their launch frames, so the missiles leave at once.
    void fill() {
        for (int i = 0; i < kPairs; ++i) s_actors[i].m_bCueFrame = 1;
        int guard = 0;
        while (s_skillManager.liveCount() < kSkillEffectSlots && guard++ < 4 * kSkillEffectSlots) {
            const int pair = next % kPairs, kind = next % kKindCount;
            cACTOR* owner = &s_actors[pair];
            cACTOR* target = &s_actors[kPairs + (pair * 7) % kPairs];
            const uint16_t skill = static_cast<uint16_t>(kFirstSkill + kind);
            if (kKinds[kind].type == 41)
                s_skillManager.createHitSeries(owner, target, 10, 1, 1, skill, 100);
            else
                s_skillManager.castSkill(owner, target, SkillRef{skill, 1}, 0);
            ++next;
        }
    }
};

Scene& scene() {
    static Scene s;
    return s;
}

void BM_HomingEffectsUpdateAndDraw(benchmark::State& state) {
    Scene& s = scene();
    if (!s.ready(state)) return;
    int live = 0;
    for (auto _ : state) {
        s.fill();
        live = s_skillManager.liveCount();
        s_skillManager.updateAll();
        s_skillManager.drawAll();
        benchmark::DoNotOptimize(s.screen.data());
        benchmark::ClobberMemory();
    }
    if (s.checkFrame(state, live, "the missiles drew nothing")) state.SetLabel("256 live homing effects, update + draw");
}
BENCHMARK(BM_HomingEffectsUpdateAndDraw)->Unit(benchmark::kMillisecond);

// The reference: one copy of the whole back buffer.
void BM_HomingFrameMemcpy(benchmark::State& state) {
    Scene& s = scene();
    runBackBufferCopy(state, s.screen, s.copy);
}
BENCHMARK(BM_HomingFrameMemcpy)->Unit(benchmark::kMillisecond);

}  // namespace
