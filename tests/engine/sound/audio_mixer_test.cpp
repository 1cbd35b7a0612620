// The device's voices and mixer: what lock hands out, how a voice's format, rate and level
// reach the output, and where once and looping voices stop and wrap.
#include "sound_fixture.h"

namespace soundtest {
namespace {

// Builds an uncompressed PCM format whose frame size follows from the other two numbers: 2
// channels of 16 bits give a blockAlign of 4, 1 channel of 8 bits gives 1. The division rounds
// down, so pcm(1, 4) yields 0 and its caller sets the field itself.
plat::SoundFormat pcm(int channels, int bits, uint32_t rate = 44100) {
    plat::SoundFormat f;
    f.formatTag = 1;
    f.channels = uint16_t(channels);
    f.bitsPerSample = uint16_t(bits);
    f.blockAlign = uint16_t(channels * bits / 8);
    f.samplesPerSec = rate;
    return f;
}

// A voice holding the bytes.
plat::SoundVoice voiceOf(const plat::SoundFormat& f, const std::vector<uint8_t>& bytes) {
    const plat::SoundVoice v = plat::createVoice(f, uint32_t(bytes.size()));
    plat::VoiceLock lock;
    // A voice that could not be created or locked comes back as 0, the same value createVoice
    // gives for a refusal. The offset and size are both 0 because the flag asks for the whole
    // voice.
    if (!v || plat::lockVoice(v, 0, 0, plat::kLockEntireVoice, lock) != plat::AudioResult::ok) return 0;
    std::copy(bytes.begin(), bytes.end(), lock.first);
    plat::unlockVoice(v, lock);
    return v;
}

using MixerTest = SoundTest;

TEST_F(MixerTest, LockSplitsARegionThatWrapsIntoTwo) {
    const plat::SoundVoice v = plat::createVoice(pcm(2, 16), 4000);
    ASSERT_NE(v, 0u);
    plat::VoiceLock lock;
    // 3000 + 2000 runs 1000 bytes past the end of 4000: the first part covers bytes 3000 to 3999,
    // the second bytes 0 to 999.
    ASSERT_EQ(plat::lockVoice(v, 3000, 2000, 0, lock), plat::AudioResult::ok);
    EXPECT_EQ(lock.firstBytes, 1000u);
    EXPECT_EQ(lock.secondBytes, 1000u);
    EXPECT_EQ(lock.second + 3000, lock.first);
    EXPECT_EQ(plat::unlockVoice(v, lock), plat::AudioResult::ok);

    ASSERT_EQ(plat::lockVoice(v, 0, 4000, 0, lock), plat::AudioResult::ok);
    EXPECT_EQ(lock.firstBytes, 4000u);
    EXPECT_EQ(lock.second, nullptr);
    EXPECT_EQ(plat::lockVoice(v, 4000, 4, 0, lock), plat::AudioResult::invalid);
    EXPECT_EQ(plat::lockVoice(v, 0, 4004, 0, lock), plat::AudioResult::invalid);
    // This region points at the lock structure on the stack, not into the voice, so unlocking must
    // refuse it.
    plat::VoiceLock foreign{reinterpret_cast<uint8_t*>(&lock), 4, nullptr, 0};
    EXPECT_EQ(plat::unlockVoice(v, foreign), plat::AudioResult::invalid);
}

TEST_F(MixerTest, VoicesRefuseWhatTheyCannotPlay) {
    EXPECT_EQ(plat::createVoice(pcm(2, 16), 2), 0u);  // below the smallest size
    EXPECT_EQ(plat::createVoice(pcm(2, 16), plat::kVoiceMaxBytes + 1), 0u);
    EXPECT_EQ(plat::createVoice(pcm(3, 16), 600), 0u);
    EXPECT_EQ(plat::createVoice(pcm(1, 24), 600), 0u);
    // Tag 2 is ADPCM. The block size is set by hand, since four bits a sample would leave it at 0.
    plat::SoundFormat adpcm = pcm(1, 4);
    adpcm.formatTag = 2;
    adpcm.blockAlign = 256;
    EXPECT_EQ(plat::createVoice(adpcm, 1024), 0u);
    // Two channels of 16 bits take 4 bytes a frame, so a blockAlign of 2 contradicts the rest of
    // the format.
    plat::SoundFormat lying = pcm(2, 16);
    lying.blockAlign = 2;
    EXPECT_EQ(plat::createVoice(lying, 600), 0u);
    const plat::SoundVoice v = plat::createVoice(pcm(1, 16), 600);
    EXPECT_EQ(plat::setVoiceVolume(v, 1), plat::AudioResult::invalid);
    EXPECT_EQ(plat::setVoiceVolume(v, -10001), plat::AudioResult::invalid);
    EXPECT_EQ(plat::setVoicePan(v, 10001), plat::AudioResult::invalid);
    EXPECT_EQ(plat::setVoiceFrequency(v, 99), plat::AudioResult::invalid);
    EXPECT_EQ(plat::setVoiceFrequency(v, 0), plat::AudioResult::ok);
    plat::closeAudioDevice();
    EXPECT_FALSE(plat::isVoice(v));  // the device took its voices with it
    EXPECT_EQ(plat::createVoice(pcm(1, 16), 600), 0u);
}

TEST_F(MixerTest, FormatsReachTheOutputAsSixteenBitStereo) {
    // 8-bit unsigned mono: centred on 128, widened to 16 bits on both sides.
    const plat::SoundVoice mono8 = voiceOf(pcm(1, 8), {128, 255, 0, 129});
    ASSERT_NE(mono8, 0u);
    plat::playVoice(mono8, 0);
    auto out = mix(4);
    // (255 - 128) * 256 = 32512 and (0 - 128) * 256 = -32768; each mono sample appears twice, left
    // then right.
    EXPECT_EQ(out, (std::vector<int16_t>{0, 0, 127 * 256, 127 * 256, -128 * 256, -128 * 256, 256, 256}));

    // Two voices add up and clip at the 16-bit limits.
    const auto loud = testkit::pcm16Bytes({30000, -30000, 30000, -30000});
    const plat::SoundVoice a = voiceOf(pcm(2, 16), loud);
    const plat::SoundVoice b = voiceOf(pcm(2, 16), loud);
    plat::playVoice(a, 0);
    plat::playVoice(b, 0);
    // The 8-bit voice played its four frames in the mix above and adds nothing here. 30000 + 30000
    // is cut to 32767 and -60000 to -32768; the third frame lies past both two-frame voices.
    out = mix(3);
    EXPECT_EQ(out, (std::vector<int16_t>{32767, -32768, 32767, -32768, 0, 0}));
}

TEST_F(MixerTest, OnceStopsAtTheEndAndLoopingWraps) {
    const auto bytes = testkit::pcm16Bytes({1, 2, 3, 4, 5});
    const plat::SoundVoice once = voiceOf(pcm(1, 16), bytes);
    plat::playVoice(once, 0);
    EXPECT_EQ(plat::voiceStatus(once), plat::kVoicePlaying);
    auto out = mix(7);
    EXPECT_EQ(out, (std::vector<int16_t>{1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 0, 0, 0, 0}));
    EXPECT_EQ(plat::voiceStatus(once), 0u);

    plat::releaseVoice(once);
    const plat::SoundVoice loop = voiceOf(pcm(1, 16), bytes);
    // Positions are in bytes: 6 is frame 3 of 16-bit mono, the sample 4.
    plat::setVoicePosition(loop, 6);
    plat::playVoice(loop, plat::kPlayLooping);
    EXPECT_EQ(plat::voiceStatus(loop), plat::kVoicePlaying | plat::kVoiceLooping);
    out = mix(6);
    EXPECT_EQ(out, (std::vector<int16_t>{4, 4, 5, 5, 1, 1, 2, 2, 3, 3, 4, 4}));
    uint32_t play = 0, write = 0;
    plat::voicePosition(loop, &play, &write);
    // Six frames from frame 3 reach 9, which wraps to frame 4 of 5, byte 8.
    EXPECT_EQ(play, 8u);
    EXPECT_NE(write, play);  // the write cursor runs ahead of a playing voice

    // A duplicate shares the sound but keeps its own cursor.
    const plat::SoundVoice copy = plat::duplicateVoice(loop);
    // Only the copy may be heard in the next mix, or the two voices would add up. It starts at
    // sample 1 although the original stands at byte 8.
    plat::stopVoice(loop);
    plat::playVoice(copy, 0);
    out = mix(2);
    EXPECT_EQ(out, (std::vector<int16_t>{1, 1, 2, 2}));
}

TEST_F(MixerTest, FrequencyStepsThroughTheVoiceAtItsRate) {
    // 22050 Hz: every frame twice, the one between interpolated.
    const plat::SoundVoice v = voiceOf(pcm(1, 16, 22050), testkit::pcm16Bytes({0, 1000, 2000, 3000}));
    plat::playVoice(v, 0);
    auto out = mix(6);
    // An output frame moves half a source frame, so six outputs cover three source frames and 500
    // is midway between 0 and 1000.
    EXPECT_EQ(out, (std::vector<int16_t>{0, 0, 500, 500, 1000, 1000, 1500, 1500, 2000, 2000, 2500, 2500}));
    // At the output's rate each frame is played once.
    plat::setVoicePosition(v, 0);
    // The new frequency makes the step one whole source frame; the voice was rewound first because
    // the mix above left it at frame 3.
    plat::setVoiceFrequency(v, 44100);
    uint32_t rate = 0;
    plat::voiceFrequency(v, rate);
    EXPECT_EQ(rate, 44100u);
    out = mix(2);
    EXPECT_EQ(out, (std::vector<int16_t>{0, 0, 1000, 1000}));
}

TEST_F(MixerTest, ALostVoiceIsSilentUntilRestored) {
    const plat::SoundVoice v = voiceOf(pcm(1, 16), testkit::pcm16Bytes({7, 7, 7, 7}));
    plat::playVoice(v, plat::kPlayLooping);
    plat::loseVoices();
    EXPECT_EQ(plat::voiceStatus(v), plat::kVoiceLost);
    EXPECT_EQ(plat::playVoice(v, 0), plat::AudioResult::lost);
    plat::VoiceLock lock;
    EXPECT_EQ(plat::lockVoice(v, 0, 4, 0, lock), plat::AudioResult::lost);
    auto out = mix(2);
    EXPECT_EQ(out, (std::vector<int16_t>{0, 0, 0, 0}));
    EXPECT_EQ(plat::restoreVoice(v), plat::AudioResult::ok);
    // Restoring does not resume the loop; the voice is stopped and has to be played again.
    EXPECT_EQ(plat::voiceStatus(v), 0u);
    EXPECT_EQ(plat::playVoice(v, 0), plat::AudioResult::ok);
    out = mix(1);
    EXPECT_EQ(out, (std::vector<int16_t>{0, 0}));  // its memory came back silent
}

}  // namespace
}  // namespace soundtest
