// The effect slots: loading WAV and Ogg Vorbis effects, the slot a new effect takes,
// volume and pan as the output carries them, and the files that are refused.
#include <cstdio>
#include <cstring>

#include "sound_fixture.h"

namespace soundtest {
namespace {

using testkit::Bytes;

// Matches the rate given to Init below, so at normal speed one file frame becomes one mixed frame
// and samples can be compared directly.
constexpr int kRate = 44100;

class EffectTest : public SoundTest {
protected:
    // 4410 mono frames last a tenth of a second, so the tone is still sounding after the mixes of
    // 100 and 1000 frames further down. It must stay declared above wav_, whose initialiser reads
    // it.
    std::vector<int16_t> tone_ = testkit::sineSamples(4410, 1, kRate, 441.0, 12000);
    std::string wav_ = put("data/sound/tone.wav", testkit::pcm16Wav(tone_, 1, kRate));
};

TEST_F(EffectTest, WavAndOggEffectsPlayOnceAsTheFileHoldsThem) {
    const auto stereo = testkit::sineSamples(8820, 2, kRate, 300.0, 9000);
    const std::string ogg = put("data/sound/tone.ogg", testkit::encodeOggVorbis(stereo, 2, kRate));
    struct Case {
        std::string path;
        std::vector<int16_t> expected;  // interleaved stereo
    };
    // The Ogg reference is decoded from the written file and not taken from the input sine,
    // because Vorbis is lossy and the two differ.
    const Case cases[] = {
        {wav_, asStereo(tone_, 1)},
        {ogg, testkit::decodeOggVorbisFile(dir_.file(ogg))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // A reset leaves no device, so Init has to follow before anything plays. Without starting
        // over, the second file would go to free slot 1, since a finished slot is reused only when
        // none is free, and the checks on slot 0 would look at the wrong effect.
        resetSound();
        ASSERT_EQ(s_sound.Init(0, 2, 44100, 16), 0);
        // An empty reference would make the comparison below pass without comparing anything.
        ASSERT_FALSE(c.expected.empty());
        // The stored volume and pan, taken through -1, must leave the samples unchanged here, or
        // the exact comparison could not hold.
        ASSERT_EQ(s_sound.PlayFile(c.path.c_str(), -1, -1), 1);
        EXPECT_EQ(s_sound.IsPlaying(0, 0), 1);
        // Two values make one frame: the mono tone becomes 8820 values or 4410 frames, and the mix
        // returns 4510 frames or 9020 values. The 100 extra frames are the tail checked for
        // silence.
        const int frames = int(c.expected.size() / 2);
        const auto out = mix(frames + 100);
        EXPECT_TRUE(std::equal(c.expected.begin(), c.expected.end(), out.begin()));
        // Played once: silence after the end, and the slot is no longer playing.
        EXPECT_TRUE(std::all_of(out.begin() + frames * 2, out.end(), [](int16_t s) { return s == 0; }));
        EXPECT_EQ(s_sound.IsPlaying(0, 0), 0);
    }
}

// A volume from 0 to 10000 becomes an attenuation of volume - 10000 hundredths of a decibel, and a
// gain of 10 to the power attenuation / 2000. Pan attenuates one side: negative values lower the
// right, positive ones the left.
TEST_F(EffectTest, VolumeAndPanFollowTheAttenuationLaw) {
    const double half = std::pow(10.0, -600 / 2000.0);  // -6 dB
    struct Case {
        int volume, pan;
        double left, right;
    };
    // Volume and pan gains multiply: 9400 with 600 leaves 0.501 * 0.501, about 0.251, on the left
    // and 0.501 on the right. At -10000 the expected gain is written as 0, since the formula's
    // 0.00001 is far below the tolerance.
    const Case cases[] = {
        {10000, 0, 1.0, 1.0},        // full level: no attenuation at all
        {9400, 0, half, half},       // -600 hundredths of a decibel: half the amplitude
        {0, 0, 0.0, 0.0},            // -10000: silence
        {10000, -600, 1.0, half},    // pan to the left attenuates the right side
        {10000, 600, half, 1.0},
        {9400, 600, half * half, half},
        {10000, -10000, 1.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.volume << " " << c.pan);
        // Empties the slot so that each case starts in slot 0 with only its own tone in the mix.
        s_sound.ReleaseSlot(0);
        ASSERT_EQ(s_sound.PlayFile(wav_.c_str(), c.volume, c.pan), 1);
        const auto out = mix(4410);
        // The tolerance is 2 percent of the expected gain, but not less than 0.02 * 0.05 = 0.001,
        // so that a silent side is not compared with a tolerance of zero.
        EXPECT_NEAR(gainOf(out, 0, tone_, 1), c.left, 0.02 * std::max(c.left, 0.05));
        EXPECT_NEAR(gainOf(out, 1, tone_, 1), c.right, 0.02 * std::max(c.right, 0.05));
    }
    EXPECT_NEAR(half, 0.5, 0.01);
    // -1 takes the stored effect volume and pan.
    s_sound.SetVolume(9400);
    // The pan is stored by writing the field, the volume through SetVolume. Together they repeat
    // the 9400 and 600 case above, so the gains must come out the same.
    s_sound.m_pan = 600;
    s_sound.ReleaseSlot(0);
    ASSERT_EQ(s_sound.PlayFile(wav_.c_str(), -1, -1), 1);
    const auto out = mix(4410);
    EXPECT_NEAR(gainOf(out, 0, tone_, 1), half * half, 0.01);
    EXPECT_NEAR(gainOf(out, 1, tone_, 1), half, 0.01);
}

TEST_F(EffectTest, SetVolumeClampsToTheEffectRange) {
    // SetVolume answers with the clamped value and not with an error code, so a request outside
    // the range still gives a usable level.
    EXPECT_EQ(s_sound.SetVolume(-5), 0);
    EXPECT_EQ(s_sound.SetVolume(12000), 10000);
    EXPECT_EQ(s_sound.SetVolume(7000), 7000);
}

TEST_F(EffectTest, ANewEffectTakesAFreeThenAFinishedSlotAndLastSlotZero) {
    // Ten frames end well within the 100 mixed below, while the 4410 frames of the tones do not.
    const std::string blip = put("data/sound/blip.wav", testkit::pcm16Wav(testkit::sineSamples(10, 1, kRate, 441, 500), 1, kRate));
    // Nothing is mixed while the slots fill, so no effect can finish early and call number i must
    // land in slot i.
    for (int i = 0; i < kSoundSlotCount; ++i) {
        ASSERT_EQ(s_sound.PlayFile((i == 5 ? blip : wav_).c_str(), -1, -1), 1);
        EXPECT_NE(s_sound.m_slots[i], 0u) << i;
    }
    // The handles are kept because a slot that was taken over shows only by holding a different
    // voice.
    plat::SoundVoice before[kSoundSlotCount];
    for (int i = 0; i < kSoundSlotCount; ++i) before[i] = s_sound.m_slots[i];

    mix(100);  // the blip in slot 5 has ended; the tones still play
    ASSERT_EQ(s_sound.PlayFile(wav_.c_str(), -1, -1), 1);
    // No slot is empty at this point, so the finished one is reused although its old voice is
    // still held there.
    EXPECT_NE(s_sound.m_slots[5], before[5]);
    EXPECT_EQ(s_sound.IsPlaying(5, 0), 1);

    // Every slot plays: slot 0 is cut off and takes the new effect.
    ASSERT_EQ(s_sound.PlayFile(wav_.c_str(), -1, -1), 1);
    EXPECT_NE(s_sound.m_slots[0], before[0]);
    // The displaced voice must be released, not merely dropped from the slot table, or it would
    // stay behind with no owner.
    EXPECT_FALSE(plat::isVoice(before[0]));
    // Slot 5 is left out because the call before already replaced its voice.
    for (int i = 1; i < kSoundSlotCount; ++i)
        if (i != 5) { EXPECT_EQ(s_sound.m_slots[i], before[i]) << i; }
}

// The checks share slot 0 and build on each other: the attenuation of -600 and the halved rate set
// on the way are still in force further down, so their order matters.
TEST_F(EffectTest, SlotOperationsCheckTheirArguments) {
    ASSERT_EQ(s_sound.PlayFile(wav_.c_str(), -1, -1), 1);
    // A slot number beyond either end and a second argument other than 0 give the same answer. A
    // valid slot that holds nothing has its own code.
    EXPECT_EQ(s_sound.IsPlaying(20, 0), kSoundBadSlot);
    EXPECT_EQ(s_sound.IsPlaying(-1, 0), kSoundBadSlot);
    EXPECT_EQ(s_sound.IsPlaying(0, 1), kSoundBadSlot);
    EXPECT_EQ(s_sound.IsPlaying(3, 0), kSoundEmptySlot);
    EXPECT_EQ(s_sound.SetSlotVolume(0, 0, 0), kSoundValueRange);  // 0 dB is refused
    // The lowest attenuation is -10000, so this is one step past it.
    EXPECT_EQ(s_sound.SetSlotVolume(0, 0, -10001), kSoundValueRange);
    EXPECT_EQ(s_sound.SetSlotPan(0, 0, 10000), kSoundPanRange);
    EXPECT_EQ(s_sound.SetSlotFrequency(0, 0, 100000), kSoundValueRange);
    EXPECT_EQ(s_sound.SetSlotVolume(0, 0, -600), 0);

    // Half the rate: the play cursor moves half as far.
    EXPECT_EQ(s_sound.SetSlotFrequency(0, 0, 22050), 0);
    // 1000 output frames at half rate consume 500 source frames. The cursor counts bytes, and a
    // mono 16-bit frame has 2, so it stands at 1000.
    mix(1000);
    uint32_t cursor = 0;
    plat::voicePosition(s_sound.m_slots[0], &cursor, nullptr);
    EXPECT_EQ(cursor, 500u * 2);

    // PlaySlot rewinds; an attenuation of 0 and a pan of 10000 are left alone.
    EXPECT_EQ(s_sound.PlaySlot(0, 0, 0, 10000, 0), 0);
    int32_t attenuation = 0, pan = 0;
    plat::voiceVolume(s_sound.m_slots[0], attenuation);
    plat::voicePan(s_sound.m_slots[0], pan);
    EXPECT_EQ(attenuation, -600);
    EXPECT_EQ(pan, 0);
    plat::voicePosition(s_sound.m_slots[0], &cursor, nullptr);
    EXPECT_EQ(cursor, 0u);

    // The copy is a voice of its own outside the slot table, so whoever asked for it has to
    // release it.
    plat::SoundVoice copy = 0;
    EXPECT_EQ(s_sound.DuplicateBuffer(s_sound.m_slots[0], &copy), 0);
    EXPECT_TRUE(plat::isVoice(copy));
    EXPECT_EQ(s_sound.ReleaseBuffer(copy), 0);
    EXPECT_EQ(s_sound.ReleaseBuffer(0), kSoundNoBuffer);
}

TEST_F(EffectTest, StopAllStopsThePlayingSlotsAndAsksTheMusicToStop) {
    ASSERT_EQ(s_sound.PlayFile(wav_.c_str(), -1, -1), 1);
    ASSERT_EQ(s_sound.PlayFile(wav_.c_str(), -1, -1), 1);
    EXPECT_EQ(s_sound.StopAll(), 0);
    EXPECT_EQ(s_sound.IsPlaying(0, 0), 0);
    EXPECT_EQ(s_sound.IsPlaying(1, 0), 0);
    // For the music StopAll raises a request flag, while the slots are already stopped when it
    // returns.
    EXPECT_EQ(s_sound.m_stopRequest, 1);
}

TEST_F(EffectTest, StopSlotStopsOneSlotAndKeepsItsBuffer) {
    ASSERT_EQ(s_sound.PlayFile(wav_.c_str(), -1, -1), 1);
    ASSERT_EQ(s_sound.PlayFile(wav_.c_str(), -1, -1), 1);
    EXPECT_EQ(s_sound.StopSlot(0), 0);
    EXPECT_EQ(s_sound.IsPlaying(0, 0), 0);
    EXPECT_EQ(s_sound.IsPlaying(1, 0), 1) << "the other slot plays on";
    // A stopped slot still holds its voice, which is why IsPlaying answers 0 for it and not
    // kSoundEmptySlot.
    EXPECT_TRUE(plat::isVoice(s_sound.m_slots[0]));
    EXPECT_EQ(s_sound.m_stopRequest, 0) << "the music is not asked to stop";
    EXPECT_EQ(s_sound.StopSlot(3), kSoundEmptySlot);
    EXPECT_EQ(s_sound.StopSlot(20), kSoundBadSlot);
}

TEST_F(EffectTest, WithoutADeviceEverythingAnswersNoDevice) {
    resetSound();
    // PlayFile reports failure as 0 and does not pass on the code, unlike the calls after it.
    EXPECT_EQ(s_sound.PlayFile(wav_.c_str(), -1, -1), 0);
    EXPECT_EQ(s_sound.IsPlaying(0, 0), kSoundNoDevice);
    EXPECT_EQ(s_sound.StopAll(), kSoundNoDevice);
    EXPECT_EQ(s_sound.Shutdown(), kSoundNoDevice);
    SoundFileInfo info;
    // The file is null as well, yet the absent device is what gets reported.
    EXPECT_EQ(s_sound.ParseHeader(nullptr, info), kSoundNoDevice);
}

TEST_F(EffectTest, ALostBufferIsRestoredOnceWhileFilling) {
    FILE* f = plat::openFile(wav_.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    SoundFileInfo info;
    ASSERT_EQ(s_sound.ParseHeader(f, info), 0);
    plat::SoundVoice voice = 0;
    // The order is fixed: ParseHeader fills info.desc, CreateBuffer makes the voice from it, and
    // FillBuffer then reads the samples through info.
    ASSERT_EQ(s_sound.CreateBuffer(&voice, info.desc), 0);
    // FillBuffer is given and reports frames, not bytes: 8820 bytes / 2 bytes per frame = 4410.
    const uint32_t frames = info.dataBytes / info.format.blockAlign;

    plat::loseVoices(0);  // lost once: restored and filled
    uint32_t written = 0;
    EXPECT_EQ(s_sound.FillBuffer(voice, info, 0, frames, plat::kLockEntireVoice, &written), 0);
    EXPECT_EQ(written, frames);

    plat::loseVoices(1);  // lost again after the restore
    // The first fill has read the samples, so the file goes back to the first one before the
    // second attempt.
    std::fseek(f, info.dataStart, SEEK_SET);
    // One restore is tried. A second loss ends the fill with its own code, so a device that keeps
    // losing buffers cannot hold the caller in a loop.
    EXPECT_EQ(s_sound.FillBuffer(voice, info, 0, frames, plat::kLockEntireVoice, &written), kSoundLostTwice);
    s_sound.CloseInfo(info);
    s_sound.ReleaseBuffer(voice);
    std::fclose(f);
}

// Missing, broken and unplayable files: each is refused with its result and plays nothing.
TEST_F(EffectTest, BrokenFilesAreRefused) {
    const Bytes pcm = testkit::pcm16Bytes(tone_);
    // Starts from a playable tone and applies the edit last, so each case differs from a good file
    // only in the fields it names and can even clear the samples.
    auto wav = [&](auto edit) {
        testkit::WavParts p;
        p.data = pcm;
        edit(p);
        return testkit::writeWav(p);
    };
    const Bytes ogg = testkit::encodeOggVorbis(tone_, 1, kRate);
    Bytes noData = wav([](testkit::WavParts&) {});
    // 12 bytes of RIFF header, 8 of chunk header and 16 of format make 36, so the cut falls right
    // before the "data" chunk.
    noData.resize(36);  // RIFF header and "fmt " only
    // The leading mark gets the file recognised as Ogg, and the filler after it makes the
    // decoder's open fail.
    Bytes oggGarbage = {'O', 'g', 'g', 'S'};
    oggGarbage.resize(300, 0x5a);

    // Two answers are kept because a file can pass the header stage and be refused only when its
    // buffer is made.
    struct Case {
        const char* name;
        Bytes bytes;
        int parse;  // ParseHeader's answer
        int load;   // LoadIntoSlot's answer
    };
    const Case cases[] = {
        {"text", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, 0, kSoundBufferFailed},
        {"tiny", Bytes{'R', 'I'}, 0, kSoundBufferFailed},
        {"no data chunk", noData, kSoundBadFormat, kSoundBadFormat},
        {"float tag", wav([](testkit::WavParts& p) { p.formatTag = 3; }), kSoundBadFormat, kSoundBadFormat},
        {"zero block align", wav([](testkit::WavParts& p) { p.blockAlign = 0, p.channels = 0; }), kSoundBadFormat,
         kSoundBadFormat},
        {"zero channels", wav([](testkit::WavParts& p) { p.blockAlign = 2, p.channels = 0; }), kSoundBadFormat,
         kSoundBadFormat},
        {"zero rate", wav([](testkit::WavParts& p) { p.rate = 0; }), kSoundBadFormat, kSoundBadFormat},
        {"empty data", wav([](testkit::WavParts& p) { p.data.clear(); }), 0, kSoundBufferFailed},
        {"24-bit", wav([](testkit::WavParts& p) { p.bits = 24; }), 0, kSoundBufferFailed},
        // ADPCM is parsed but the device plays only PCM.
        {"ms adpcm",
         wav([](testkit::WavParts& p) {
             p.formatTag = 2, p.bits = 4, p.blockAlign = 256, p.extraFormat = {32, 0, 0xf4, 0x01};
         }),
         0, kSoundBufferFailed},
        {"ogg garbage", oggGarbage, kSoundOggOpenFailed, kSoundOggOpenFailed},
        {"ogg cut in its headers", Bytes(ogg.begin(), ogg.begin() + 200), kSoundOggOpenFailed,
         kSoundOggOpenFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The Ogg cases are stored under .wav too and still fail as Ogg, so the kind comes from
        // the bytes and not from the name.
        const std::string path = put(std::string("data/sound/") + c.name + ".wav", c.bytes);
        FILE* f = plat::openFile(path.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        SoundFileInfo info;
        EXPECT_EQ(s_sound.ParseHeader(f, info), c.parse);
        s_sound.CloseInfo(info);
        // ParseHeader has moved the file position. CloseInfo leaves the file itself open, so it
        // can be used again from the start and is closed here.
        std::rewind(f);
        EXPECT_EQ(s_sound.LoadIntoSlot(f, 3), c.load);
        std::fclose(f);
        EXPECT_EQ(s_sound.PlayFile(path.c_str(), -1, -1), 0);
        // A slot left holding a voice after a refused load would count as taken for later effects,
        // so the whole table is checked after each file.
        for (int i = 0; i < kSoundSlotCount; ++i) EXPECT_EQ(s_sound.m_slots[i], 0u);
    }
    EXPECT_EQ(s_sound.PlayFile("data/sound/missing.wav", -1, -1), 0);
}

// A "data" chunk that claims more than the file holds, from a writer that left a place-holder
// size or a file cut short, plays the whole frames that are there and then stops.
TEST_F(EffectTest, AWavDataChunkLongerThanTheFilePlaysTheBytesThatAreThere) {
    const auto stereo = testkit::sineSamples(3000, 2, kRate, 300.0, 9000);
    Bytes cutMidFrame = testkit::pcm16Wav(stereo, 2, kRate);
    // 12000 bytes of samples less 6 leave 11994, which is 2998 whole frames of 4 bytes and 2 bytes
    // over. The expected data therefore ends two frames, or four values, early.
    cutMidFrame.resize(cutMidFrame.size() - 6);  // a frame and a half
    struct Case {
        const char* name;
        Bytes file;
        uint32_t dataBytes;
        std::vector<int16_t> expected;  // interleaved stereo
    } const cases[] = {
        {"claims 1000 bytes more",
         [&] {
             testkit::WavParts p;
             p.data = testkit::pcm16Bytes(tone_);
             // The header claims 9820 bytes while 8820 are present.
             p.declaredDataBytes = int64_t(p.data.size()) + 1000;
             return testkit::writeWav(p);
         }(),
         4410 * 2, asStereo(tone_, 1)},
        {"cut inside a frame", cutMidFrame, 2998 * 4, std::vector<int16_t>(stereo.begin(), stereo.end() - 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetSound();
        ASSERT_EQ(s_sound.Init(0, 2, 44100, 16), 0);
        const std::string path = put(std::string("data/sound/") + c.name + ".wav", c.file);
        FILE* f = plat::openFile(path.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        SoundFileInfo info;
        ASSERT_EQ(s_sound.ParseHeader(f, info), 0);
        // The size is cut to what the file holds and rounded down to whole frames. The buffer has
        // to follow it, since one sized from the claim would have a tail that no sample fills.
        EXPECT_EQ(info.dataBytes, c.dataBytes);
        EXPECT_EQ(info.desc.bufferBytes, info.dataBytes);
        s_sound.CloseInfo(info);
        std::fclose(f);

        ASSERT_EQ(s_sound.PlayFile(path.c_str(), -1, -1), 1);
        const int frames = int(c.expected.size() / 2);
        const auto out = mix(frames + 100);
        EXPECT_TRUE(std::equal(c.expected.begin(), c.expected.end(), out.begin()));
        EXPECT_TRUE(std::all_of(out.begin() + frames * 2, out.end(), [](int16_t s) { return s == 0; }));
        EXPECT_EQ(s_sound.IsPlaying(0, 0), 0);
    }
}

TEST_F(EffectTest, WavHeadersAreReadAsWritten) {
    // A larger "fmt " chunk and an unknown chunk before "data" are stepped over.
    testkit::WavParts p;
    p.channels = 2;
    p.rate = 22050;
    // Four bytes beyond the basic 16 make a format chunk of 20.
    p.extraFormat = {0, 0, 0xAA, 0xBB};
    // A complete chunk of 12 bytes: the id, the size 4 with its low byte first, and four bytes of
    // content.
    p.chunksBeforeData = {'L', 'I', 'S', 'T', 4, 0, 0, 0, 'I', 'N', 'F', 'O'};
    p.data = testkit::pcm16Bytes(testkit::sineSamples(100, 2, 22050, 441, 1000));
    const std::string path = put("data/sound/wide.wav", testkit::writeWav(p));
    FILE* f = plat::openFile(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    SoundFileInfo info;
    ASSERT_EQ(s_sound.ParseHeader(f, info), 0);
    EXPECT_EQ(info.kind, kSoundKindWav);
    EXPECT_EQ(info.format.channels, 2);
    EXPECT_EQ(info.format.samplesPerSec, 22050u);
    EXPECT_EQ(info.format.blockAlign, 4);
    // 22050 frames of 4 bytes each.
    EXPECT_EQ(info.format.avgBytesPerSec, 88200u);
    EXPECT_EQ(info.dataBytes, 400u);
    // The terms are the RIFF header, the format chunk's header and body, the unknown chunk and the
    // "data" header, 60 in all.
    EXPECT_EQ(info.dataStart, long(12 + 8 + 20 + 12 + 8));
    EXPECT_EQ(info.desc.size, kSoundBufferDescSize);
    EXPECT_EQ(info.desc.flags, kSoundBufferFlags);
    EXPECT_EQ(info.desc.bufferBytes, 400u);
    // Reads never run past the data chunk.
    std::vector<uint8_t> buffer(1000);
    EXPECT_EQ(readSoundData(info, buffer.data(), 1000), 400u);
    // Seek counts frames: 10 of them are 40 bytes, which leaves 360 of the 400 to read.
    EXPECT_EQ(s_sound.Seek(info, 10), 0);
    EXPECT_EQ(readSoundData(info, buffer.data(), 1000), 360u);
    s_sound.CloseInfo(info);

    // The chunk search from just past the RIFF header: byte by byte, over the chunks before.
    uint8_t header[8] = {};
    std::fseek(f, 12, SEEK_SET);
    EXPECT_EQ(s_sound.FindChunk(f, header, "data"), 0);
    // 400 is 0x190, stored as 90 01 00 00. The zero bytes would end a string comparison, hence
    // memcmp.
    EXPECT_EQ(std::memcmp(header, "data\x90\x01\0\0", 8), 0) << "the id and the size, 400";
    // The search runs on from the current position, so the file is put back before each one.
    std::fseek(f, 12, SEEK_SET);
    EXPECT_EQ(s_sound.FindChunk(f, header, "cue "), kSoundNoChunk);
    EXPECT_EQ(s_sound.FindChunk(nullptr, header, "data"), kSoundNoFile);
    std::fclose(f);

    // The Ogg header gives 16-bit frames of the stream's channels and rate.
    const std::string ogg = put("data/sound/t.ogg", testkit::encodeOggVorbis(tone_, 1, kRate));
    f = plat::openFile(ogg.c_str(), "rb");
    ASSERT_EQ(s_sound.ParseHeader(f, info), 0);
    EXPECT_EQ(info.kind, kSoundKindOgg);
    EXPECT_EQ(info.format.channels, 1);
    EXPECT_EQ(info.format.bitsPerSample, 16);
    EXPECT_EQ(info.format.blockAlign, 2);
    // For Ogg this is the decoded size, 4410 frames of 2 bytes, and not the length of the
    // compressed data.
    EXPECT_EQ(info.dataBytes, tone_.size() * 2);
    s_sound.CloseInfo(info);
    std::fclose(f);
}

}  // namespace
}  // namespace soundtest
