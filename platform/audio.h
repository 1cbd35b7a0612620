#pragma once
// The sound device: one output stream (44100 Hz, stereo, 16-bit) and a mixer of voices.
// A voice is a block of PCM sound the program fills through lock/unlock, played once or
// looping, with its own level, balance and rate:
//   - volume is an attenuation in hundredths of a decibel, 0 (full level) down to -10000
//     (silence): the amplitude is 10^(attenuation / 2000);
//   - pan is -10000 (left only) .. 10000 (right only): the other side is attenuated by
//     |pan| hundredths of a decibel;
//   - frequency is the rate the voice's frames are played at, 0 for the voice's own rate.
// A voice can be lost (the device took its memory away); it then refuses to lock and play
// until it is restored, and its content must be written again.
//
// Main thread. The mixer runs on the device's own thread and shares a lock with these calls
// that is held only for the bookkeeping of one call or one mixed block. Locked regions are
// written without the lock, so a program writes only where the voice is not playing (a
// streamed ring refills the part behind the play cursor).
#include <cstdint>

namespace plat {

// 0 = no voice. Ids are never reused.
using SoundVoice = uint32_t;

// The sound format of a voice, as a WAV "fmt " chunk describes it.
struct SoundFormat {
    uint16_t formatTag = 0;       // 1 = PCM, the only one voices play
    uint16_t channels = 0;        // 1 or 2
    uint32_t samplesPerSec = 0;   // frames per second
    uint32_t avgBytesPerSec = 0;
    uint16_t blockAlign = 0;      // bytes per frame: channels x bits / 8
    uint16_t bitsPerSample = 0;   // 8 (unsigned) or 16 (signed)
};

constexpr int kAudioOutputRate = 44100;
constexpr int kAudioOutputChannels = 2;

constexpr int32_t kVolumeMin = -10000, kVolumeMax = 0;
constexpr int32_t kPanLeft = -10000, kPanRight = 10000;
constexpr uint32_t kFrequencyMin = 100, kFrequencyMax = 200000;  // 0 = the voice's own rate
constexpr uint32_t kVoiceMinBytes = 4, kVoiceMaxBytes = 0x0FFFFFFF;

// voiceStatus bits.
enum : uint32_t { kVoicePlaying = 0x1, kVoiceLost = 0x2, kVoiceLooping = 0x4 };
// playVoice flags.
enum : uint32_t { kPlayLooping = 0x1 };
// lockVoice flags.
enum : uint32_t { kLockFromWriteCursor = 0x1, kLockEntireVoice = 0x2 };

enum class AudioResult { ok, lost, invalid, noDevice };

// Opens the output device (SDL). False when there is none; the program then runs silent.
bool openAudioDevice();
// Releases every voice and closes the device.
void closeAudioDevice();
bool audioDeviceOpen();

// A silent voice of `bytes` bytes (rounded down to whole frames); 0 when the device is
// closed, the format is not one voices play, or the size is outside kVoiceMinBytes..
// kVoiceMaxBytes.
SoundVoice createVoice(const SoundFormat& format, uint32_t bytes);
// A second voice over the same sound memory, with its own cursor and settings.
SoundVoice duplicateVoice(SoundVoice source);
bool releaseVoice(SoundVoice voice);
bool isVoice(SoundVoice voice);
bool voiceFormat(SoundVoice voice, SoundFormat& out);
uint32_t voiceBytes(SoundVoice voice);

// The region [offset, offset + bytes) of the voice, split in two where it wraps past the
// end (second is null when it does not). kLockEntireVoice locks all of it from 0;
// kLockFromWriteCursor starts at the write cursor. bytes may not exceed the voice.
struct VoiceLock {
    uint8_t* first = nullptr;
    uint32_t firstBytes = 0;
    uint8_t* second = nullptr;
    uint32_t secondBytes = 0;
};
AudioResult lockVoice(SoundVoice voice, uint32_t offset, uint32_t bytes, uint32_t flags, VoiceLock& out);
AudioResult unlockVoice(SoundVoice voice, const VoiceLock& lock);
// Gives a lost voice its memory back (silent); it plays again once filled.
AudioResult restoreVoice(SoundVoice voice);

// Plays from the current position; once stops at the end, looping wraps to the start.
AudioResult playVoice(SoundVoice voice, uint32_t flags);
AudioResult stopVoice(SoundVoice voice);
// kVoice* bits; 0 for a stopped voice or no voice.
uint32_t voiceStatus(SoundVoice voice);
// Cursors in bytes: play is the next frame the mixer takes, write the first byte that is
// safe to write (a little ahead while playing).
AudioResult setVoicePosition(SoundVoice voice, uint32_t playBytes);
AudioResult voicePosition(SoundVoice voice, uint32_t* playBytes, uint32_t* writeBytes);
// Out of range values are refused (invalid) and change nothing.
AudioResult setVoiceVolume(SoundVoice voice, int32_t attenuation);
AudioResult voiceVolume(SoundVoice voice, int32_t& attenuation);
AudioResult setVoicePan(SoundVoice voice, int32_t pan);
AudioResult voicePan(SoundVoice voice, int32_t& pan);
AudioResult setVoiceFrequency(SoundVoice voice, uint32_t frequency);
AudioResult voiceFrequency(SoundVoice voice, uint32_t& frequency);

// Tests and benchmarks. With manual mixing on, the device stops taking sound by itself and
// the voices move only when mixAudio is called, so a test reads exactly what the device
// would have played, independent of the device thread's timing.
void useManualMixing(bool manual);
// Mixes the next `frames` output frames (interleaved left, right) and moves the voices on.
void mixAudio(int16_t* out, int frames);
// Every voice is lost (and stops); each of its next `lockFailures` locks reports the loss
// again, even after a restore.
void loseVoices(int lockFailures = 0);
// Closes the device and forgets the manual mode.
void resetAudio();

}  // namespace plat
