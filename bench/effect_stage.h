#pragma once
// The stage of the skill-effect benchmarks: a back buffer of the client's size (with a copy
// for the memcpy reference), three effect sprites of four frames that the benchmark draws,
// and 128 casters facing 128 targets across the view.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "client/app/client_config.h"
#include "client/data/sprite_registry.h"
#include "client/effects/skill_manager.h"
#include "client/field/actor.h"
#include "client/field/view_globals.h"
#include "engine/core/error_box.h"
#include "engine/render/render_target.h"
#include "testkit/data_writers.h"
#include "testkit/effect_sprites.h"
#include "testkit/temp_dir.h"

struct EffectBenchStage {
    static constexpr int kPairs = 128;
    static constexpr int kFrames = 4;

    testkit::TempDir dir;
    std::vector<uint16_t> screen = std::vector<uint16_t>(static_cast<size_t>(s_screenWidth) * s_screenHeight, 0);
    std::vector<uint16_t> copy = screen;
    const char* error = nullptr;

    // Writes and loads the three sprites ("<stem>_0.sad" ...), each `actions` actions of the
    // frames `frame` draws, then points the renderer at the back buffer and clears the actors
    // and the manager's slots.
    void setUp(const char* stem, testkit::Bytes (*frame)(int, uint16_t), int actions) {
        selectPixelFormat(PIXFMT_RGB555);
        initRenderer();
        std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
        std::vector<std::pair<std::string, uint16_t>> files;
        for (int e = 0; e < 3; ++e) {
            std::vector<testkit::Bytes> frames;
            for (int f = 0; f < kFrames; ++f) frames.push_back(frame(f, static_cast<uint16_t>(0x7FE0 >> (4 * e))));
            const std::string name = std::string(stem) + "_" + std::to_string(e) + ".sad";
            const std::vector<std::vector<testkit::Bytes>> animation(static_cast<size_t>(actions), frames);
            testkit::writeDataFile(dir.path(), "data/Effects/" + name, testkit::effectAnimationFile(animation, 32, true));
            files.push_back({name, 1});
        }
        testkit::writeDataFile(dir.path(), "data/effect_data.dat", testkit::effectDataFileWithSlots(files, {}));
        if (s_effectSpriteTable.loadEffects(nullptr, nullptr) != 1) {
            error = "the effects did not load";
            return;
        }
        setRenderTarget(screen.data(), s_screenWidth, s_screenHeight);
        resetViewGlobals();
        resetActorTable();
        resetSkillManager();
    }

    // The casters in eight columns on the left, their targets on the right.
    void placeActors() {
        for (int i = 0; i < 2 * kPairs; ++i) {
            cACTOR& a = s_actors[i];
            a.resetActor();
            a.m_wId = static_cast<uint16_t>(i);
            a.m_iHP = a.m_iMaxHP = 1'000'000;
            const int row = i % kPairs;
            a.m_iX = i < kPairs ? 30 + row % 8 * 40 : s_screenWidth - 330 + row % 8 * 40;
            a.m_iY = 40 + row / 8 * (s_screenHeight - 80) / 16;
        }
    }

    // Before the timed loop: false (the benchmark skipped with the reason) when the stage
    // could not be set up.
    bool ready(benchmark::State& state) const {
        if (error) state.SkipWithError(error);
        return error == nullptr;
    }

    // After the timed loop: every slot was live and the frame shows something.
    bool checkFrame(benchmark::State& state, int live, const char* drewNothing) const {
        if (live != kSkillEffectSlots) {
            state.SkipWithError("the slots were not all live");
            return false;
        }
        for (uint16_t px : screen)
            if (px != 0) return true;
        state.SkipWithError(drewNothing);
        return false;
    }
};
