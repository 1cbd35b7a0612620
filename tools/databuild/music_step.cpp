// The title music, "data/bgm/01 Title-Legend of Dusk Vale.ogg": a short tune of plucked
// notes over a low drone, made in code and encoded as Ogg Vorbis.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <vector>

#include "testkit/data_writers.h"
#include "testkit/sound_writers.h"
#include "tools/databuild/steps.h"

namespace databuild {

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;
constexpr double kBeat = 0.3;  // seconds
// Semitones above A3, one note a beat; a slow rise and fall in a minor key.
constexpr int kMelody[] = {0, 3, 7, 10, 12, 10, 7, 3, 5, 8, 12, 8, 7, 3, 2, 0};

std::vector<int16_t> tune() {
    const int beat = static_cast<int>(kBeat * kRate);
    const int length = beat * static_cast<int>(sizeof kMelody / sizeof kMelody[0]);
    std::vector<int16_t> out(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const int note = i / beat;
        const double inNote = static_cast<double>(i % beat) / kRate;
        const double hertz = 220.0 * std::pow(2.0, kMelody[note] / 12.0);
        const double pluck =
            std::exp(-inNote * 6) * (std::sin(2 * kPi * hertz * t) + 0.3 * std::sin(4 * kPi * hertz * t));
        const double drone = 0.25 * std::sin(2 * kPi * 110.0 * t) * (0.6 + 0.4 * std::sin(2 * kPi * 0.25 * t));
        // Fade the last beat out so the loop point is quiet.
        const double fade = std::min(1.0, static_cast<double>(length - i) / beat);
        out[static_cast<size_t>(i)] = static_cast<int16_t>(9000 * fade * (pluck + drone));
    }
    return out;
}

}  // namespace

bool buildTitleMusic(const BuildContext& ctx) {
    try {
        testkit::writeDataFile(ctx.gameFolder, "data/bgm/01 Title-Legend of Dusk Vale.ogg",
                               testkit::encodeOggVorbis(tune(), 1, kRate, 0.1f));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "music: %s\n", e.what());
        return false;
    }
    return true;
}

}  // namespace databuild
