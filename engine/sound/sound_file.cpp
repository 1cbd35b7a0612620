/*
 * Parses WAV and Ogg Vorbis headers into one SoundFileInfo, through which the sound is then read
 * or sought without the caller knowing the format. parseSoundHeader comes first and picks parseWav
 * or parseOgg by the first four bytes; readSoundData and seekSound then go by info.kind. For WAV
 * the position of the FILE is itself the read cursor, so moving it elsewhere moves the sound,
 * while Ogg goes through the decoder. The FILE must stay open for as long as the info is read.
 */
#include "engine/sound/sound_file.h"

#include <algorithm>
#include <cstring>

#include "engine/core/byte_order.h"

namespace {

// Ogg pages are decoded into the caller's memory in pieces of this size.
constexpr int kOggPieceBytes = 512;
// A stream that reports nothing but gaps this many times in a row has ended.
constexpr int kOggMaxGapsInARow = 64;
// The format fields a WAV file gives: 16 bytes for PCM, 20 for the ADPCM tags (the
// extra-size word and the samples-per-block word after it).
constexpr size_t kPcmFormatBytes = 16;
constexpr size_t kAdpcmFormatBytes = 20;
constexpr size_t kChunkSearchBlock = 4096;

// The decoder reads the caller's stdio file and never closes it: the owner does.
size_t readStdio(void* ptr, size_t size, size_t count, void* source) {
    return std::fread(ptr, size, count, static_cast<FILE*>(source));
}
int seekStdio(void* source, ogg_int64_t offset, int whence) {
    return fseeko(static_cast<FILE*>(source), static_cast<off_t>(offset), whence);
}
long tellStdio(void* source) { return std::ftell(static_cast<FILE*>(source)); }
// The null close function keeps ov_clear from closing the FILE, which its owner closes later.
const ov_callbacks kStdioNoClose = {readStdio, seekStdio, nullptr, tellStdio};

// Forgets the decoder without freeing it, so an open one must go through ov_clear first, as in
// closeSoundInfo.
void clearInfo(SoundFileInfo& info) {
    info.kind = kSoundKindWav;
    info.dataBytes = 0;
    info.file = nullptr;
    info.dataStart = 0;
    std::memset(&info.decoder, 0, sizeof info.decoder);
    info.vorbisInfo = nullptr;
    info.decoderOpen = false;
    info.format = {};
    info.desc = {};
}

// Puts the position back, because parseWav calls this at the first data byte, where reading is to
// begin. A failure gives -1, which parseWav rejects as too short.
long fileLength(FILE* file) {
    const long here = std::ftell(file);
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) return -1;
    const long length = std::ftell(file);
    std::fseek(file, here, SEEK_SET);
    return length;
}

int parseOgg(FILE* file, SoundFileInfo& info) {
    // parseSoundHeader has already taken the four magic bytes, and the decoder needs the stream
    // from its first page.
    if (std::fseek(file, -4, SEEK_CUR) != 0) return kSoundOggOpenFailed;
    if (ov_open_callbacks(file, &info.decoder, nullptr, 0, kStdioNoClose) < 0) {
        std::memset(&info.decoder, 0, sizeof info.decoder);
        return kSoundOggOpenFailed;
    }
    info.decoderOpen = true;
    info.vorbisInfo = ov_info(&info.decoder, -1);
    const ogg_int64_t frames = ov_pcm_total(&info.decoder, -1);
    const vorbis_info* vi = info.vorbisInfo;
    // ov_pcm_total is negative for a stream that cannot seek, so such a file is refused. The
    // decoder is open by now; parseSoundHeader frees it on this failure.
    if (!vi || vi->channels < 1 || vi->rate < 1 || vi->rate > 0x7fffffff || frames < 0) return kSoundNoOggInfo;
    const uint32_t blockAlign = uint32_t(vi->channels) * 2;
    // The size is that of the decoded sound, not of the file: 44100 stereo frames make 44100 x 4 =
    // 176400 bytes.
    const uint64_t bytes = uint64_t(frames) * blockAlign;
    if (blockAlign > 0xffff || bytes > 0xffffffffu) return kSoundNoOggInfo;
    info.kind = kSoundKindOgg;
    info.format.formatTag = kWaveFormatPcm;
    info.format.channels = uint16_t(vi->channels);
    info.format.samplesPerSec = uint32_t(vi->rate);
    info.format.bitsPerSample = 16;
    info.format.blockAlign = uint16_t(blockAlign);
    info.format.avgBytesPerSec = blockAlign * uint32_t(vi->rate);
    info.dataBytes = uint32_t(bytes);
    info.dataStart = 0;
    return 0;
}

int parseWav(FILE* file, SoundFileInfo& info) {
    uint8_t skip[8];
    if (std::fread(skip, 1, 8, file) != 8) return kSoundBadFormat;  // RIFF size and form type
    uint8_t chunk[8];
    if (findSoundChunk(file, chunk, "fmt ") != 0) return kSoundBadFormat;
    uint8_t fields[kAdpcmFormatBytes];
    if (std::fread(fields, 1, 2, file) != 2) return kSoundBadFormat;
    const uint16_t tag = readU16LE(fields);
    size_t fieldBytes = 0;
    if (tag == kWaveFormatPcm)
        fieldBytes = kPcmFormatBytes;
    else if (tag == kWaveFormatMsAdpcm || tag == kWaveFormatImaAdpcm)
        fieldBytes = kAdpcmFormatBytes;
    else
        return kSoundBadFormat;
    // The tag is already in the first two bytes, so 14 more are read for PCM and 18 for ADPCM.
    if (std::fread(fields + 2, 1, fieldBytes - 2, file) != fieldBytes - 2) return kSoundBadFormat;
    info.kind = kSoundKindWav;
    info.format.formatTag = tag;
    info.format.channels = readU16LE(fields + 2);
    info.format.samplesPerSec = readU32LE(fields + 4);
    // fields + 8: the stored bytes per second, which is worked out again instead.
    info.format.blockAlign = readU16LE(fields + 12);
    info.format.bitsPerSample = readU16LE(fields + 14);
    info.format.avgBytesPerSec = info.format.blockAlign * info.format.samplesPerSec;
    // Nothing can be measured in frames of zero bytes.
    if (!info.format.channels || !info.format.samplesPerSec || !info.format.blockAlign) return kSoundBadFormat;
    if (findSoundChunk(file, chunk, "data") != 0) return kSoundBadFormat;
    info.dataBytes = readU32LE(chunk + 4);
    info.dataStart = std::ftell(file);
    const long length = fileLength(file);
    if (info.dataStart < 0 || length < info.dataStart) return kSoundBadFormat;
    // A file cut short, or one whose writer left a place-holder size, plays what it holds:
    // the whole frames that are there.
    const uint64_t held = uint64_t(length - info.dataStart);
    // With 1003 bytes held and 4-byte frames, 1000 are kept. A size the file can satisfy stays as
    // written.
    if (held < info.dataBytes) info.dataBytes = uint32_t(held - held % info.format.blockAlign);
    return 0;
}

}  // namespace

// Chunk sizes are not followed, so the starting position decides what is searched: parseWav looks
// for "data" only from the end of the format fields on.
int findSoundChunk(FILE* file, uint8_t header[8], const char* id) {
    long base = std::ftell(file);
    if (base < 0) return kSoundNoChunk;
    uint8_t block[kChunkSearchBlock];
    for (;;) {
        if (std::fseek(file, base, SEEK_SET) != 0) return kSoundNoChunk;
        const size_t got = std::fread(block, 1, sizeof block, file);
        if (got < 8) return kSoundNoChunk;
        // A full block tests offsets 0 to 4088 and the next block starts at 4089, so no offset is
        // skipped or tested twice. Near the end `got` shrinks below 8, which ends the search.
        for (size_t i = 0; i + 8 <= got; ++i) {
            if (std::memcmp(block + i, id, 4) != 0) continue;
            std::memcpy(header, block + i, 8);
            return std::fseek(file, base + long(i) + 8, SEEK_SET) == 0 ? 0 : kSoundNoChunk;
        }
        // The last seven bytes may begin a header that the next block completes.
        base += long(got) - 7;
    }
}

int parseSoundHeader(FILE* file, SoundFileInfo& info) {
    closeSoundInfo(info);
    info.file = file;
    uint8_t magic[4];
    int result = 0;
    if (std::fread(magic, 1, 4, file) != 4) return 0;
    if (std::memcmp(magic, "OggS", 4) == 0)
        result = parseOgg(file, info);
    else if (std::memcmp(magic, "RIFF", 4) == 0)
        result = parseWav(file, info);
    else
        return 0;
    if (result != 0) {
        // A failed parse may leave the decoder open and some fields set. Closing clears both, and
        // then only the file pointer is put back.
        closeSoundInfo(info);
        info.file = file;
        return result;
    }
    info.desc.size = kSoundBufferDescSize;
    info.desc.flags = kSoundBufferFlags;
    info.desc.bufferBytes = info.dataBytes;
    // Points into info itself, so info has to stay in place and unclosed until the voice has been
    // created.
    info.desc.format = &info.format;
    return 0;
}

uint32_t readSoundData(SoundFileInfo& info, uint8_t* dst, uint32_t bytes) {
    if (!info.file || !bytes) return 0;
    if (info.kind == kSoundKindWav) {
        // Never past the data chunk, whatever follows it in the file.
        const long here = std::ftell(info.file);
        if (here < info.dataStart) return 0;
        const uint64_t used = uint64_t(here - info.dataStart);
        if (used >= info.dataBytes) return 0;
        // With 1000 data bytes of which 900 are used, a request for 400 reads 100.
        bytes = uint32_t(std::min<uint64_t>(bytes, info.dataBytes - used));
        return uint32_t(std::fread(dst, 1, bytes, info.file));
    }
    if (!info.decoderOpen) return 0;
    uint32_t filled = 0;
    int gaps = 0;
    while (filled < bytes) {
        int section = 0;
        const int piece = int(std::min<uint32_t>(kOggPieceBytes, bytes - filled));
        // The arguments 0, 2, 1 ask for little-endian, 16-bit, signed samples, matching the format
        // set by parseOgg. A call may return less than asked for, hence the loop.
        const long got = ov_read(&info.decoder, reinterpret_cast<char*>(dst + filled), piece, 0, 2, 1, &section);
        if (got == 0) break;
        if (got < 0) {
            // A gap adds no bytes, so without this count a damaged stream could hold the loop for
            // very long. A decoded piece resets it.
            if (++gaps >= kOggMaxGapsInARow) break;
            continue;
        }
        gaps = 0;
        filled += uint32_t(got);
    }
    return filled;
}

int seekSound(SoundFileInfo& info, uint32_t frame) {
    if (info.kind == kSoundKindWav) {
        if (!info.file) return kSoundSeekFailed;
        // With the data at 44 and 4-byte frames, frame 100 is at 444. The frame is not checked
        // against the length; beyond the data readSoundData gives 0 bytes.
        const long offset = info.dataStart + long(frame) * info.format.blockAlign;
        return std::fseek(info.file, offset, SEEK_SET) == 0 ? 0 : kSoundSeekFailed;
    }
    if (!info.decoderOpen || !ov_seekable(&info.decoder)) return kSoundSeekFailed;
    return ov_pcm_seek(&info.decoder, frame) == 0 ? 0 : kSoundSeekFailed;
}

void closeSoundInfo(SoundFileInfo& info) {
    if (info.decoderOpen) ov_clear(&info.decoder);
    clearInfo(info);
}
