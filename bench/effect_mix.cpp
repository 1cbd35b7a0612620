// 256 live effects of the mixed kinds a crowded fight shows, between 128 casters and 128
// targets in view: growing and shrinking rings (markers and timed auras), held areas,
// wandering areas, impacts on targets, sprite chains, homing orbs and eight walls of 99
// cells (their sprites standing in the sorted pool as far as it holds them). One frame is
// the manager's update and both draw passes of all of them plus the walls' sprites (slots
// that end are cast again first), into a back buffer of the client's size; next to a memcpy
// of that buffer measured in the same run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "bench/effect_stage.h"
#include "bench/frame_copy.h"
#include "client/data/skill_table.h"
#include "client/effects/area_effects.h"
#include "client/effects/effect_record.h"
#include "client/effects/skill_manager.h"
#include "client/effects/timed_aura.h"
#include "client/field/actor.h"
#include "client/field/field_map.h"
#include "client/field/sprite_effect_pool.h"
#include "engine/core/byte_order.h"
#include "engine/core/error_box.h"
#include "testkit/rle_builder.h"
#include "platform/clock.h"

namespace {

constexpr int kWalls = 8;
constexpr int kWallLength = 99;
constexpr uint16_t kFirstSkill = 300;
constexpr uint16_t kWallSkill = 299;
constexpr int kSortedPool = 1;

struct Kind {
    uint16_t type;
    uint16_t effectFlags;
};
// Rings that grow and shrink, auras, held areas, wandering areas, impacts, chains, orbs.
const Kind kKinds[] = {{31, 0x100}, {31, 0}, {46, 0x100}, {56, 0}, {55, 0}, {37, 0}, {53, 0}, {102, 0}};
constexpr int kKindCount = static_cast<int>(sizeof kKinds / sizeof kKinds[0]);

// A ring, 24 x 12, centred on the draw point.
testkit::Bytes ringFrame(int frame, uint16_t colour) {
    constexpr int kW = 24, kH = 12;
    std::vector<uint16_t> pixels(kW * kH, 0x7C1F);
    const double r = 8 + frame % 3;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (std::fabs(std::hypot((x - kW / 2 + 0.5) / r, (y - kH / 2 + 0.5) / (r / 2)) - 1.0) < 0.3)
                pixels[static_cast<size_t>(y) * kW + x] = colour;
    return testkit::buildRleFrame16(kW, kH, kW / 2, kH / 2, pixels, 0x7C1F);
}

SkillRecord& defineSkill(uint16_t id, uint16_t type) {
    SkillRecord& r = skillRecords()[id];
    SkillRecord::setDefaults(r);
    writeI16LE(r.b, static_cast<int16_t>(id));
    writeU16LE(r.b + 4, type);
    r.setField(SkillField::castAction, 8);
    r.setField(SkillField::releaseAction, 7);
    for (SkillField f : {SkillField::missileSprite, SkillField::sparkSprite, SkillField::altSprite,
                         SkillField::impactSprite, SkillField::areaSprite, SkillField::groundSprite,
                         SkillField::trailSprite, SkillField::targetMark, SkillField::spritePalette,
                         SkillField::spriteMode})
        r.setField(f, 0xffff);
    r.setField(SkillField::missileSpeed, 3);
    r.setField(SkillField::spriteScale, 100);
    r.setField(SkillField::animSpeedPercent, 100);
    return r;
}

void defineKind(uint16_t id, const Kind& k) {
    SkillRecord& r = defineSkill(id, k.type);
    r.setField(SkillField::effectFlags, k.effectFlags);
    r.setField(SkillField::impactSprite, 0);
    r.setField(SkillField::groundSprite, 1);
    r.setField(SkillField::areaSprite, 2);
    r.setField(SkillField::missileSprite, 1);
    r.setField(SkillField::trailArgs, 12, 1);
    r.setField(SkillField::durationBase, 20);
    r.setField(SkillField::effectParams, 40, 7);  // the wander's half size
}

struct Scene : EffectBenchStage {
    int next = 0;

    Scene() {
        plat::useManualClock(1'000'000);
        // Two actions, so the auras and held areas reach their looping second one.
        setUp("ring", ringFrame, 2);
        if (error) return;
        resetSpriteEffectPools();
        setFieldSize(128, 128);
        installSkillEffectTypes();
        for (int k = 0; k < kKindCount; ++k) defineKind(static_cast<uint16_t>(kFirstSkill + k), kKinds[k]);
        defineSkill(kWallSkill, 54).setField(SkillField::areaSprite, 2);
        placeActors();
        // The walls cross the view: 99 cells each, one row of cells apart.
        for (int w = 0; w < kWalls; ++w)
            if (!s_skillManager.setKeyedEffect(kWallSkill, 0, 2 + 2 * w, kWallLength, 2 + 2 * w)) {
                error = "a wall was refused";
                return;
            }
        fill();
    }

    // Casts until every slot is live, the kinds and pairs in turn; the casters stand on their
    // launch frames, so the effects begin at once; wandering areas get their course and
    // chains the actors they reach.
    void fill() {
        for (int i = 0; i < kPairs; ++i) s_actors[i].m_bCueFrame = 1;
        int guard = 0;
        while (s_skillManager.liveCount() < kSkillEffectSlots && guard++ < 4 * kSkillEffectSlots) {
            const int pair = next % kPairs, kind = next % kKindCount;
            cACTOR* owner = &s_actors[pair];
            cACTOR* target = &s_actors[kPairs + (pair * 7) % kPairs];
            const uint16_t slot =
                s_skillManager.castSkill(owner, target, SkillRef{static_cast<uint16_t>(kFirstSkill + kind), 1}, 0);
            ++next;
            SkillEffect* e = s_skillManager.liveEffect(slot);
            if (!e) continue;
            if (e->m_type == 55) setUpWander(*e, static_cast<uint16_t>(pair), 200);
            if (e->m_type == 53) {
                const uint16_t ids[4] = {owner->m_wId, target->m_wId, static_cast<uint16_t>(kPairs + pair),
                                         static_cast<uint16_t>(pair ^ 1)};
                activateSpriteChain(*e, ids, 4);
            }
        }
    }

    void drawWalls() {
        SpriteEffectPool& pool = s_spriteEffectPools[kSortedPool];
        for (int i = 0; i < kSpritePoolSize; ++i) pool.drawEntry(i);
    }
};

Scene& scene() {
    static Scene s;
    return s;
}

void BM_EffectMixUpdateAndDraw(benchmark::State& state) {
    Scene& s = scene();
    if (!s.ready(state)) return;
    int live = 0;
    for (auto _ : state) {
        s.fill();
        live = s_skillManager.liveCount();
        plat::advanceManualClock(16'000);
        s_skillManager.updateAll();
        s_skillManager.drawAllUnder();
        s.drawWalls();
        s_skillManager.drawAll();
        benchmark::DoNotOptimize(s.screen.data());
        benchmark::ClobberMemory();
    }
    if (!s.checkFrame(state, live, "the effects drew nothing")) return;
    int playing = 0;
    for (const SkillEffect& e : s_skillManager.m_effects) playing += e.isLive() && !e.inCastPhase();
    const std::string label = "256 live mixed effects (8 walls of 99 cells, " +
                              std::to_string(s_spriteEffectPools[kSortedPool].liveCount()) + " wall sprites), " +
                              std::to_string(playing) + " past their cast, update + draw";
    state.SetLabel(label);
}
BENCHMARK(BM_EffectMixUpdateAndDraw)->Unit(benchmark::kMillisecond);

// The reference: one copy of the whole back buffer.
void BM_EffectMixFrameMemcpy(benchmark::State& state) {
    Scene& s = scene();
    runBackBufferCopy(state, s.screen, s.copy);
}
BENCHMARK(BM_EffectMixFrameMemcpy)->Unit(benchmark::kMillisecond);

}  // namespace
