#pragma once
// What the sound tests share: the device opened with manual mixing and the manual clock, a
// temporary game folder for the sound files, and readers of the mixed output.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/error_box.h"
#include "engine/sound/music.h"
#include "engine/sound/sound.h"
#include "engine/sound/sound_fx.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/window.h"
#include "testkit/sound_writers.h"
#include "testkit/temp_dir.h"

namespace soundtest {

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        // No test may depend on a sound card: the dummy driver unless one is chosen.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        plat::useManualClock();
        plat::useManualMixing(true);
        resetMusic();
        resetSoundFx();
        resetSound();
        std::snprintf(s_startDir, sizeof s_startDir, "%s", plat::toGamePath(dir_.path()).c_str());
        ASSERT_TRUE(plat::setCurrentFolder(dir_.path()));
        ASSERT_EQ(s_sound.Init(0, 2, 44100, 16), 0);
    }
    void TearDown() override {
        resetMusic();
        resetSoundFx();
        resetSound();
        plat::resetAudio();
        plat::resetWindows();
        plat::setCurrentFolder(old_);
        s_startDir[0] = '\0';
        plat::useSystemClock();
    }

    // Writes a file below the game folder and gives its path relative to it.
    std::string put(const std::string& name, const testkit::Bytes& bytes) {
        dir_.write(name, std::string(bytes.begin(), bytes.end()));
        return name;
    }

    // The next frames of the device's output, interleaved left, right.
    static std::vector<int16_t> mix(int frames) {
        std::vector<int16_t> out(size_t(frames) * 2);
        plat::mixAudio(out.data(), frames);
        return out;
    }

    testkit::TempDir dir_;
    std::string old_ = plat::currentFolder();
};

// The gain that best maps `source` (mono, or one channel of interleaved frames) onto one
// channel of the output: sum(out x src) / sum(src x src).
inline double gainOf(const std::vector<int16_t>& out, int channel, const std::vector<int16_t>& source,
                     int sourceChannels) {
    double num = 0, den = 0;
    const size_t frames = std::min(out.size() / 2, source.size() / sourceChannels);
    for (size_t f = 0; f < frames; ++f) {
        const double s = source[f * sourceChannels + (sourceChannels == 2 ? channel : 0)];
        num += s * out[f * 2 + channel];
        den += s * s;
    }
    return den > 0 ? num / den : 0;
}

// Interleaved stereo frames of a mono or stereo source, as the device plays them at full level.
inline std::vector<int16_t> asStereo(const std::vector<int16_t>& source, int channels) {
    if (channels == 2) return source;
    std::vector<int16_t> out;
    out.reserve(source.size() * 2);
    for (int16_t s : source) {
        out.push_back(s);
        out.push_back(s);
    }
    return out;
}

}  // namespace soundtest
