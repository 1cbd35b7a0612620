// Sound files as the fixture writers make them: PCM WAV of both sample sizes and channel
// counts, WAV with extra format bytes and a chunk before the data, the ADPCM tags, and a
// short Ogg Vorbis file.
#include "testkit/sound_writers.h"
#include "tests/fuzz/seeds/seeds.h"

DV_FUZZ_SEEDS(wav) {
    const auto mono = testkit::sineSamples(64, 1, 22050, 441, 9000);
    const auto stereo = testkit::sineSamples(64, 2, 44100, 441, 9000);
    out.push_back({"pcm16_mono", testkit::pcm16Wav(mono, 1, 22050)});
    out.push_back({"pcm16_stereo", testkit::pcm16Wav(stereo, 2, 44100)});

    testkit::WavParts p8;
    p8.channels = 2;
    p8.bits = 8;
    for (int i = 0; i < 128; ++i) p8.data.push_back(uint8_t(128 + (i % 16) * 7));
    out.push_back({"pcm8_stereo", testkit::writeWav(p8)});

    testkit::WavParts wide;
    wide.extraFormat = {2, 0, 0x11, 0x22};
    wide.chunksBeforeData = {'L', 'I', 'S', 'T', 4, 0, 0, 0, 'I', 'N', 'F', 'O'};
    wide.data = testkit::pcm16Bytes(mono);
    out.push_back({"pcm16_extra_chunks", testkit::writeWav(wide)});

    for (uint16_t tag : {uint16_t(2), uint16_t(17)}) {
        testkit::WavParts adpcm;
        adpcm.formatTag = tag;
        adpcm.bits = 4;
        adpcm.blockAlign = 256;
        adpcm.extraFormat = {2, 0, 0xf9, 0x01};
        adpcm.data.assign(512, 0x35);
        out.push_back({tag == 2 ? "ms_adpcm" : "ima_adpcm", testkit::writeWav(adpcm)});
    }
    out.push_back({"ogg_vorbis", testkit::encodeOggVorbis(testkit::sineSamples(2048, 1, 22050, 441, 9000), 1, 22050, 0.0f)});
}
