// The cost of one second of sound output: every effect slot playing plus the music stream
// (its Ogg Vorbis decoding on the 100 ms tick included), against the effects alone and a
// plain copy of the same output bytes. The effects sound at their own volume and pan, and
// move on every tick as the sounds of a moving world do, so the gain law is in the figure.
// "output_s_per_s" is seconds of sound made per second of processor time; its inverse is
// the share of one core the sound takes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/sound/music.h"
#include "engine/sound/sound.h"
#include "platform/audio.h"
#include "platform/window.h"
#include "testkit/sound_writers.h"
#include "testkit/temp_dir.h"

namespace {

constexpr int kRate = 44100;
constexpr int kBlock = 1024;  // frames the device asks for at a time

// A slot's pan (-10000 .. 10000) and attenuation (hundredths of a decibel) on a tick:
// every slot somewhere else, and each tick moving them on.
int slotPan(int slot, int tick) { return ((slot * 7 + tick) % 21 - 10) * 900; }
int slotAttenuation(int slot, int tick) { return -100 - (slot * 3 + tick) % 16 * 200; }

struct Scene {
    testkit::TempDir dir;
    plat::WindowId window = 0;

    Scene() {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        plat::useManualMixing(true);
        s_sound.Init(0, 2, kRate, 16);
        const std::string effect = dir.file("effect.wav");
        testkit::writeBytes(effect, testkit::pcm16Wav(testkit::sineSamples(2 * kRate, 2, kRate, 441, 3000), 2, kRate));
        for (int i = 0; i < kSoundSlotCount; ++i) {
            s_sound.PlayFile(effect.c_str(), 9000, 0);
            // Looping keeps every slot sounding.
            s_sound.PlaySlot(i, 0, plat::kPlayLooping, slotPan(i, 0), slotAttenuation(i, 0));
        }
        const std::string music = dir.file("music.ogg");
        testkit::writeBytes(music, testkit::encodeOggVorbis(testkit::sineSamples(20 * kRate, 2, kRate, 220, 8000), 2, kRate));
        plat::WindowDesc desc;
        desc.clientWidth = desc.clientHeight = 32;
        desc.proc = plat::defaultWindowProc;
        window = plat::createWindow(desc);
        s_music.Init(window, &s_sound, kRate, kRate / 2, 8800, 1);
        s_music.Play(music.c_str(), 1);
        s_music.SetVolume(8000, 1);
    }
    ~Scene() {
        resetMusic();
        resetSound();
        plat::resetWindows();
    }
};

// False when a slot refused its pan or volume.
bool moveEffects(int tick) {
    bool moved = true;
    for (int i = 0; i < kSoundSlotCount; ++i) {
        moved = s_sound.SetSlotPan(i, 0, slotPan(i, tick)) == 0 && moved;
        moved = s_sound.SetSlotVolume(i, 0, slotAttenuation(i, tick)) == 0 && moved;
    }
    return moved;
}

bool mixOneSecond(std::vector<int16_t>& out, bool withMusicTicks) {
    int frames = 0;
    int nextTick = kRate / 10;
    int tick = 0;
    bool moved = true;
    while (frames < kRate) {
        plat::mixAudio(out.data(), kBlock);
        frames += kBlock;
        if (frames >= nextTick) {
            moved = moveEffects(++tick) && moved;
            if (withMusicTicks) s_music.onTimer();
            nextTick += kRate / 10;
        }
    }
    return moved;
}

void BM_EffectsAndMusic(benchmark::State& state) {
    Scene scene;
    std::vector<int16_t> out(kBlock * 2);
    for (auto _ : state) {
        if (!mixOneSecond(out, true)) {
            state.SkipWithError("an effect slot refused its pan or volume");
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["output_s_per_s"] = benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_EffectsOnly(benchmark::State& state) {
    Scene scene;
    s_music.Stop();
    std::vector<int16_t> out(kBlock * 2);
    for (auto _ : state) {
        if (!mixOneSecond(out, false)) {
            state.SkipWithError("an effect slot refused its pan or volume");
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["output_s_per_s"] = benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
}

// Reference: copying one second of output in the same blocks.
void BM_CopyOneSecond(benchmark::State& state) {
    std::vector<int16_t> from(kBlock * 2, 7), to(kBlock * 2);
    for (auto _ : state) {
        for (int frames = 0; frames < kRate; frames += kBlock) {
            std::memcpy(to.data(), from.data(), to.size() * sizeof(int16_t));
            benchmark::ClobberMemory();
        }
        benchmark::DoNotOptimize(to.data());
    }
    state.counters["output_s_per_s"] = benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

BENCHMARK(BM_EffectsAndMusic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EffectsOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyOneSecond)->Unit(benchmark::kMicrosecond);
