#pragma once
// Sound files for tests, made at test time: sine tones as 16-bit PCM, RIFF WAV files laid
// out byte for byte (so that broken ones can be made as easily as good ones), and Ogg
// Vorbis files encoded with libvorbisenc.
#include <cstdint>
#include <string>
#include <vector>

namespace testkit {

using Bytes = std::vector<uint8_t>;

// Interleaved 16-bit frames of a sine tone; every channel carries the same tone, the
// channel c starting c x 90 degrees later so the channels can be told apart.
std::vector<int16_t> sineSamples(int frames, int channels, int rate, double hertz, double amplitude);

// A RIFF WAV file. The format fields are written as given; blockAlign and the byte rate
// are worked out when left 0.
struct WavParts {
    uint16_t formatTag = 1;
    uint16_t channels = 1;
    uint32_t rate = 44100;
    uint16_t bits = 16;
    uint16_t blockAlign = 0;
    Bytes extraFormat;         // bytes after the 16 format bytes, inside "fmt "
    Bytes chunksBeforeData;    // whole chunks between "fmt " and "data"
    Bytes data;
    int64_t declaredDataBytes = -1;  // the "data" size field; -1 = data.size()
};
Bytes writeWav(const WavParts& parts);
// A 16-bit PCM WAV of the samples.
Bytes pcm16Wav(const std::vector<int16_t>& samples, int channels, int rate);
Bytes pcm16Bytes(const std::vector<int16_t>& samples);

// The samples encoded as Ogg Vorbis (variable bit rate, quality -0.1..1).
Bytes encodeOggVorbis(const std::vector<int16_t>& samples, int channels, int rate, float quality = 0.4f);
// Decodes a whole Ogg Vorbis file to interleaved 16-bit frames; empty when it does not open.
std::vector<int16_t> decodeOggVorbisFile(const std::string& path);

void writeBytes(const std::string& path, const Bytes& bytes);

}  // namespace testkit
