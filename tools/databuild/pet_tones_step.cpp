// "data/sound/miniPet/*.wav": the pets' voices, short tones made here. Each element sings in
// its own pitch; each event has its own shape (a rising call on arrival, a falling one on
// leaving, a chirp when idle, one to three quick notes when it fights, a run up the scale
// at a level-up).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "testkit/data_writers.h"
#include "testkit/sound_writers.h"
#include "tools/databuild/steps.h"

namespace databuild {

namespace {

constexpr int kRate = 22050;
constexpr const char* kElements[6] = {"fyg", "wag", "wig", "eyg", "lyg", "dyg"};
// Fire high and bright, water lower, wind highest, earth deep, light clear, dark deepest.
constexpr double kElementPitch[6] = {660.0, 440.0, 880.0, 220.0, 784.0, 165.0};

void appendTone(std::vector<int16_t>& out, double hertz, int milliseconds) {
    const int frames = kRate * milliseconds / 1000;
    std::vector<int16_t> tone = testkit::sineSamples(frames, 1, kRate, hertz, 6000);
    // A short fade at both ends keeps the notes from clicking.
    const int fade = std::min(frames / 4, kRate / 200);
    for (int i = 0; i < fade; ++i) {
        tone[i] = static_cast<int16_t>(tone[i] * i / fade);
        tone[frames - 1 - i] = static_cast<int16_t>(tone[frames - 1 - i] * i / fade);
    }
    out.insert(out.end(), tone.begin(), tone.end());
}

void appendRest(std::vector<int16_t>& out, int milliseconds) { out.insert(out.end(), kRate * milliseconds / 1000, 0); }

struct Voice {
    const char* ending;
    std::vector<double> steps;  // pitch factors of the notes
    int noteMs;
};

const std::vector<Voice>& voices() {
    static const std::vector<Voice> v = {
        {"_in", {1.0, 1.25, 1.5}, 90},  {"_ot", {1.5, 1.25, 1.0}, 90}, {"_n1", {1.0, 1.5, 1.0}, 60},
        {"_e1", {1.0}, 80},             {"_e2", {1.0, 1.2}, 70},       {"_e3", {1.0, 1.2, 1.44}, 60},
        {"_lv", {1.0, 1.125, 1.25, 1.5, 2.0}, 110},
    };
    return v;
}

}  // namespace

bool buildPetTones(const BuildContext& ctx) {
    try {
        for (int e = 0; e < 6; ++e) {
            for (const Voice& v : voices()) {
                std::vector<int16_t> samples;
                for (double step : v.steps) {
                    appendTone(samples, kElementPitch[e] * step, v.noteMs);
                    appendRest(samples, 15);
                }
                const std::string name = std::string("data/sound/miniPet/") + kElements[e] + v.ending + ".wav";
                testkit::writeDataFile(ctx.gameFolder, name, testkit::pcm16Wav(samples, 1, kRate));
            }
        }
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "pet tones: %s\n", ex.what());
        return false;
    }
    return true;
}

}  // namespace databuild
