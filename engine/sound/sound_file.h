#pragma once
// Sound files as the effects and the music read them: a RIFF WAV file (PCM, or the two
// ADPCM tags, whose blocks are kept as they are) or an Ogg Vorbis file decoded to 16-bit
// signed little-endian PCM. The header is parsed once; the sound data is then read in
// pieces from where the last read ended, or from a frame the reader seeks to.
#include <vorbis/vorbisfile.h>

#include <cstdint>
#include <cstdio>

#include "platform/audio.h"

// Results of the sound operations (0 = done).
enum : int {
    kSoundCreateFailed = -1,
    kSoundNoDevice = -2,
    kSoundCooperativeFailed = -3,
    kSoundNoFile = -4,
    kSoundBadSlot = -6,
    kSoundSlotTaken = -8,
    kSoundBufferFailed = -10,
    kSoundNoBuffer = -11,
    kSoundLostTwice = -12,
    kSoundUnlockFailed = -13,
    kSoundDuplicateFailed = -14,
    kSoundRewindFailed = -15,
    kSoundPlayFailed = -16,
    kSoundStopFailed = -17,
    kSoundPanFailed = -18,
    kSoundVolumeFailed = -19,
    kSoundNoInterface = -20,
    kSoundPanRange = -21,
    kSoundValueRange = -22,
    kSoundNoChunk = -25,
    kSoundBadFormat = -26,
    kSoundOggOpenFailed = -27,
    kSoundNoOggInfo = -28,
    kSoundSeekFailed = -31,
    kSoundEmptySlot = -33,
};

enum : int { kSoundKindWav = 0, kSoundKindOgg = 1 };
enum : uint16_t { kWaveFormatPcm = 1, kWaveFormatMsAdpcm = 2, kWaveFormatImaAdpcm = 17 };

// What a voice is created from.
constexpr uint32_t kSoundBufferDescSize = 36;
constexpr uint32_t kSoundBufferFlags = 0x100E0;  // play cursor, frequency, pan and volume controls
struct SoundBufferDesc {
    uint32_t size = 0;
    uint32_t flags = 0;
    uint32_t bufferBytes = 0;
    const plat::SoundFormat* format = nullptr;
};

// One file being loaded or streamed. The file belongs to whoever opened it.
struct SoundFileInfo {
    SoundFileInfo() = default;
    SoundFileInfo(const SoundFileInfo&) = delete;
    SoundFileInfo& operator=(const SoundFileInfo&) = delete;

    int kind = kSoundKindWav;
    uint32_t dataBytes = 0;  // WAV: the "data" chunk; Ogg: PCM frames x block align
    FILE* file = nullptr;
    long dataStart = 0;      // WAV: offset of the first data byte
    OggVorbis_File decoder{};
    vorbis_info* vorbisInfo = nullptr;
    bool decoderOpen = false;
    plat::SoundFormat format;
    SoundBufferDesc desc;
};

// Searches from the file's position, byte by byte, for an 8-byte chunk header whose first
// four bytes are `id`; the header is copied out and the file left after it. kSoundNoChunk
// at the end of the file.
int findSoundChunk(FILE* file, uint8_t header[8], const char* id);
// Reads the header at the file's position. 0 with an empty info when the file is neither
// RIFF nor Ogg (nothing can be created from it then).
int parseSoundHeader(FILE* file, SoundFileInfo& info);
// The next sound bytes into dst (up to `bytes`); the bytes read. Ogg is decoded in pieces;
// a gap in the stream is skipped.
uint32_t readSoundData(SoundFileInfo& info, uint8_t* dst, uint32_t bytes);
// The next read starts at this frame. kSoundSeekFailed when the file cannot seek.
int seekSound(SoundFileInfo& info, uint32_t frame);
// Closes the decoder and empties the info (the file stays open).
void closeSoundInfo(SoundFileInfo& info);
