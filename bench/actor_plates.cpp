// 200 actors of a crowded field with everything over their bodies: name plates with their
// HP and shield bars and buff rows, body palette sets with status tints, glowing weapons and
// the status sprites of the server's words, drawn into a back buffer of the client's size
// next to a memcpy of that buffer measured in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/frame_copy.h"
#include "client/app/client_config.h"
#include "client/data/body_palettes.h"
#include "client/data/sprite_registry.h"
#include "client/field/actor.h"
#include "client/field/actor_palettes.h"
#include "client/field/field_map.h"
#include "client/field/view_globals.h"
#include "client/state/game_mode_state.h"
#include "client/state/hero.h"
#include "engine/core/error_box.h"
#include "engine/render/render_target.h"
#include "engine/ui/font_slots.h"
#include "platform/font.h"
#include "testkit/actor_sprites.h"
#include "testkit/picture_writers.h"
#include "testkit/temp_dir.h"

namespace {

constexpr int kActors = 200;
constexpr uint16_t kWeaponItem = 10, kOffHandItem = 11;

struct Scene {
    testkit::TempDir dir;
    std::vector<uint16_t> screen = std::vector<uint16_t>(static_cast<size_t>(s_screenWidth) * s_screenHeight, 0);
    std::vector<uint16_t> copy = screen;
    bool ready = false;

    Scene() {
        selectPixelFormat(PIXFMT_RGB555);
        initRenderer();
        buildWeaponGlowTable();
        std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
        testkit::writeActorSprites(dir.path());
        ready = testkit::loadActorSprites() == 1;
        testkit::makeWearableTemplate(kWeaponItem, 18, 0);
        testkit::makeWearableTemplate(kOffHandItem, 12, 0);
        // The plate's bar frames: the sample body's frames stand in for the bar pieces.
        const testkit::Bytes bars = testkit::buildSpriteFile(testkit::sampleSpriteBody(16, 15, false, false, false));
        dir.write("namebar.sd", std::string(bars.begin(), bars.end()));
        ready = ready && s_nameBarSprite.Load(dir.file("namebar.sd").c_str(), 1) == 1;
        createFontSlot(0, 12, "sans", 0, 400);
        // Three palettes for the hero body: the actors take them in turn.
        BodyPaletteSet& set = s_bodyPalettes[0];
        for (int p = 0; p < 3; ++p) {
            set.palettes[p] = std::make_unique<uint16_t[]>(256);
            for (int e = 0; e < 256; ++e) set.palettes[p][e] = static_cast<uint16_t>(e * 97 + p * 1000);
        }
        set.count = 3;
        setRenderTarget(screen.data(), s_screenWidth, s_screenHeight);
        resetViewGlobals();
        resetField();
        s_hero.m_privilege = 2;  // every name shows
        for (int i = 0; i < kActors; ++i) {
            cACTOR& a = s_actors[i];
            a.resetActor();
            a.m_wId = static_cast<uint16_t>(i);
            a.m_wVanishTimer = 0xffff;
            std::snprintf(a.m_szName, sizeof a.m_szName, "Wanderer%03d", i);
            a.m_wLevel = static_cast<uint16_t>(10 + i % 50);
            a.m_wKind = static_cast<uint16_t>(i % 3 == 2 ? 2 : 0);
            a.m_wSide = 0;  // the hero's side, whose names are shown
            a.m_iHP = 50 + i;
            a.m_iMaxHP = 400;
            a.m_iShield = i % 4 ? 0 : 60;
            a.m_wRecordValid = 1;
            a.m_wLookItem0 = kWeaponItem;
            a.m_wLookItem1 = kOffHandItem;
            a.m_wLookGrade = static_cast<uint16_t>(i % 3);
            a.m_wLookEffect = static_cast<uint16_t>(i % 42);
            a.m_dwStatus[0] = i % 5 == 0 ? 0x80u : 0;                   // gray tint on some
            a.m_dwStatus[2] = 0x1u << (i % 22) | 0x400000u;              // a buff icon and a sprite
            a.m_dwStatus[3] = i % 2 ? 0x800000u : 0x20000u;
            a.m_dwStatus[4] = i % 7 == 0 ? 0x10u : 0;
            a.m_iX = 30 + i % 20 * 40;
            a.m_iY = 100 + i / 20 * 50;
            a.m_iAngle = i % 8 * 45;
            a.setAction(0);
            a.m_iFrame = i % testkit::kActorSteps;
        }
    }
    ~Scene() {
        resetBodyPalettes();
        freeFontSlots();
        plat::resetFonts();
        setRenderTarget(nullptr, 0, 0);
    }
};

Scene& scene() {
    static Scene s;
    return s;
}

void BM_ActorPlates(benchmark::State& state) {
    Scene& s = scene();
    if (!s.ready) {
        state.SkipWithError("the actor sprites did not load");
        return;
    }
    for (auto _ : state) {
        std::memset(s.screen.data(), 0, s.screen.size() * sizeof(uint16_t));
        ++s_frameCounter;
        for (int i = 0; i < kActors; ++i) s_actors[i].draw();
        benchmark::DoNotOptimize(s.screen.data());
        benchmark::ClobberMemory();
    }
    int plates = 0;
    for (int i = 0; i < kActors; ++i) plates += s_actors[i].isPlateDrawn();
    if (plates != kActors) state.SkipWithError("not every actor drew its plate");
    state.SetLabel("200 actors, plates + palettes + glow + status sprites");
}
BENCHMARK(BM_ActorPlates)->Unit(benchmark::kMillisecond);

void BM_BackBufferMemcpy(benchmark::State& state) {
    Scene& s = scene();
    runBackBufferCopy(state, s.screen, s.copy);
}
BENCHMARK(BM_BackBufferMemcpy)->Unit(benchmark::kMillisecond);

}  // namespace
