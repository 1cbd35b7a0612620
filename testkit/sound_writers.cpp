/*
 * Makes audio data for tests and reads it back: sine samples, WAV files assembled chunk by chunk,
 * and Ogg Vorbis streams through libvorbis and libogg. Samples are interleaved signed 16-bit
 * values, and files are built in memory as Bytes until writeBytes puts them on disk. The WAV
 * writer takes its header fields as given, so a test can declare values that disagree with the
 * data.
 */
#include "testkit/sound_writers.h"

#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "engine/core/byte_order.h"

namespace testkit {

namespace {

void append(Bytes& out, const void* p, size_t n) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    out.insert(out.end(), b, b + n);
}
void appendU16(Bytes& out, uint16_t v) {
    uint8_t b[2];
    writeU16LE(b, v);
    append(out, b, 2);
}
void appendU32(Bytes& out, uint32_t v) {
    uint8_t b[4];
    writeU32LE(b, v);
    append(out, b, 4);
}

}  // namespace

std::vector<int16_t> sineSamples(int frames, int channels, int rate, double hertz, double amplitude) {
    std::vector<int16_t> out(size_t(frames) * channels);
    const double pi = 3.14159265358979323846;
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c) {
            // Each channel runs a quarter period ahead of the one before, which tells them apart:
            // at frame 0 channel 0 is 0 and channel 1 is at full amplitude.
            const double phase = 2 * pi * hertz * f / rate + c * pi / 2;
            out[size_t(f) * channels + c] = int16_t(std::lround(amplitude * std::sin(phase)));
        }
    return out;
}

Bytes writeWav(const WavParts& p) {
    // Derived when left 0: 2 channels of 16 bits give 4 bytes a frame.
    const uint16_t blockAlign = p.blockAlign ? p.blockAlign : uint16_t(p.channels * p.bits / 8);
    Bytes fmt;
    appendU16(fmt, p.formatTag);
    appendU16(fmt, p.channels);
    appendU32(fmt, p.rate);
    appendU32(fmt, p.rate * blockAlign);
    appendU16(fmt, blockAlign);
    appendU16(fmt, p.bits);
    append(fmt, p.extraFormat.data(), p.extraFormat.size());

    Bytes body;
    append(body, "WAVE", 4);
    append(body, "fmt ", 4);
    appendU32(body, uint32_t(fmt.size()));
    append(body, fmt.data(), fmt.size());
    // RIFF chunks start on even offsets; the pad byte is not part of the chunk's size, which is
    // already written.
    if (fmt.size() & 1) body.push_back(0);
    // Inserted as they are, so they must bring their own ids, sizes and padding.
    append(body, p.chunksBeforeData.data(), p.chunksBeforeData.size());
    append(body, "data", 4);
    appendU32(body, p.declaredDataBytes < 0 ? uint32_t(p.data.size()) : uint32_t(p.declaredDataBytes));
    append(body, p.data.data(), p.data.size());

    Bytes out;
    append(out, "RIFF", 4);
    appendU32(out, uint32_t(body.size()));
    append(out, body.data(), body.size());
    return out;
}

Bytes pcm16Bytes(const std::vector<int16_t>& samples) {
    Bytes out(samples.size() * 2);
    for (size_t i = 0; i < samples.size(); ++i) writeI16LE(&out[i * 2], samples[i]);
    return out;
}

Bytes pcm16Wav(const std::vector<int16_t>& samples, int channels, int rate) {
    WavParts p;
    p.channels = uint16_t(channels);
    p.rate = uint32_t(rate);
    p.data = pcm16Bytes(samples);
    return writeWav(p);
}

Bytes encodeOggVorbis(const std::vector<int16_t>& samples, int channels, int rate, float quality) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0) {
        vorbis_info_clear(&vi);
        throw std::runtime_error("vorbis encoder refused the format");
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 0x5eed);

    Bytes out;
    ogg_page og;
    auto takePages = [&](bool flush) {
        // Pageout gives a page once enough data has gathered, flush forces out what is left. The
        // page points into the stream's own memory, so it is copied at once.
        while (flush ? ogg_stream_flush(&os, &og) : ogg_stream_pageout(&os, &og)) {
            append(out, og.header, size_t(og.header_len));
            append(out, og.body, size_t(og.body_len));
        }
    };
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    takePages(true);  // the audio starts on a page of its own

    // Runs after each write to the encoder: takes every block that is ready and passes it through
    // the bitrate engine, which hands back the finished packets.
    auto drain = [&] {
        ogg_packet op;
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                takePages(false);
            }
        }
    };
    // Whole frames only; leftover samples of a partial frame are ignored. 10000 frames go in as
    // pieces of 4096, 4096 and 1808.
    const size_t frames = samples.size() / size_t(channels);
    constexpr size_t kPiece = 4096;
    for (size_t start = 0; start < frames; start += kPiece) {
        const size_t n = std::min(kPiece, frames - start);
        float** buffer = vorbis_analysis_buffer(&vd, int(n));
        for (size_t f = 0; f < n; ++f)
            for (int c = 0; c < channels; ++c) buffer[c][f] = samples[(start + f) * channels + c] / 32768.0f;
        vorbis_analysis_wrote(&vd, int(n));
        drain();
    }
    // Writing 0 frames tells the encoder the input has ended, so the drain gets the last blocks
    // and the flush writes the unfinished page.
    vorbis_analysis_wrote(&vd, 0);
    drain();
    takePages(true);

    // The block and the analysis state depend on the info, so the info is cleared last.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

std::vector<int16_t> decodeOggVorbisFile(const std::string& path) {
    std::vector<int16_t> out;
    OggVorbis_File vf;
    if (ov_fopen(path.c_str(), &vf) != 0) return out;
    char buffer[4096];
    int section = 0;
    for (;;) {
        // Asks for little-endian, 2-byte, signed samples. The result is a byte count, 0 at the end
        // and negative for a gap or damage, after which reading goes on.
        const long got = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &section);
        if (got == 0) break;
        if (got < 0) continue;
        for (long i = 0; i + 1 < got; i += 2) out.push_back(readI16LE(buffer + i));
    }
    ov_clear(&vf);
    return out;
}

void writeBytes(const std::string& path, const Bytes& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + path);
    // An empty vector may have a null data pointer, so the write is skipped and the file is left
    // empty.
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

}  // namespace testkit
