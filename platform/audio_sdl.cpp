/*
 * Plays sound through SDL by mixing a table of voices into 16-bit stereo blocks. Calls from the
 * program change a voice's state under one mutex, and SDL's audio thread takes the same mutex to
 * mix each block from that state and move the positions on. Sound data goes straight into a
 * voice's memory between lockVoice and unlockVoice, outside the mutex. The device must be open
 * before voices can be created, and closing it drops them all. With manual mixing the device is
 * paused and mixAudio runs the same mixer instead.
 */
#include "platform/audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace plat {
namespace {

// Frame positions are 32.32 fixed point so that any rate steps through a voice exactly.
constexpr int kFracBits = 32;
// How far ahead of the play cursor the write cursor stands while a voice plays.
constexpr int kWriteLeadMs = 15;

struct Voice {
    SoundFormat format;
    // Stays alive until the last voice sharing it is gone, so a source can be released while its
    // duplicates play on.
    std::shared_ptr<std::vector<uint8_t>> memory;  // shared by duplicates
    uint32_t frames = 0;
    uint64_t position = 0;  // 32.32 frames
    bool playing = false;
    bool looping = false;
    bool lost = false;
    // Counts the coming locks that must still report a loss; set by loseVoices and used up in
    // lockVoice.
    int lockFailures = 0;
    int32_t volume = 0;
    int32_t pan = 0;
    uint32_t frequency = 0;
    // Derived from volume and pan by updateGains, so the mixer needs no pow per block. Any change
    // to either must call it.
    float gainLeft = 1.0f, gainRight = 1.0f;
};

// Never destroyed: game objects that outlive main (the global sound device) release their
// voices from their destructors, in whatever order the run-time destroys globals.
struct AudioState {
    std::mutex mutex;  // the voice table; taken by every call and by each mixed block
    std::map<SoundVoice, Voice> voices;
    // Starts at 1 because 0 means no voice.
    SoundVoice nextVoice = 1;
    SDL_AudioDeviceID device = 0;
    bool open = false;
    bool manual = false;
    std::vector<float> mixScratch;
};
AudioState& g = *new AudioState;

float amplitudeOf(int32_t hundredthsDb) {
    // The lowest setting is true silence; the formula alone would still give 0.00001.
    if (hundredthsDb <= kVolumeMin) return 0.0f;
    return static_cast<float>(std::pow(10.0, hundredthsDb / 2000.0));
}

// Pan weakens only the opposite side. At volume 0 and pan 2000 the left gain is 10^(-2000/2000) =
// 0.1 and the right stays 1.
void updateGains(Voice& v) {
    const float level = amplitudeOf(v.volume);
    v.gainLeft = level * (v.pan > 0 ? amplitudeOf(-v.pan) : 1.0f);
    v.gainRight = level * (v.pan < 0 ? amplitudeOf(v.pan) : 1.0f);
}

bool playableFormat(const SoundFormat& f) {
    if (f.formatTag != 1) return false;
    if (f.channels < 1 || f.channels > 2) return false;
    if (f.bitsPerSample != 8 && f.bitsPerSample != 16) return false;
    // Reading frames and sizing the memory both rely on this product: 16-bit stereo must give 2 x
    // 16 / 8 = 4.
    if (f.blockAlign != f.channels * f.bitsPerSample / 8) return false;
    return f.samplesPerSec >= kFrequencyMin && f.samplesPerSec <= kFrequencyMax;
}

Voice* find(SoundVoice id) {
    auto it = g.voices.find(id);
    return it == g.voices.end() ? nullptr : &it->second;
}

uint32_t rateOf(const Voice& v) { return v.frequency ? v.frequency : v.format.samplesPerSec; }

// One channel of one frame as a 16-bit value.
inline float sampleAt(const uint8_t* data, const SoundFormat& f, uint32_t frame, int channel) {
    const uint8_t* p = data + size_t(frame) * f.blockAlign;
    // Mono sound feeds both output sides from its single channel.
    if (f.channels == 1) channel = 0;
    // Unsigned 8-bit sound is centred on 128 and scaled to the 16-bit range: 128 gives 0, 0 gives
    // -32768 and 255 gives 32512.
    if (f.bitsPerSample == 8) return float((int(p[channel]) - 128) * 256);
    return float(int16_t(uint16_t(p[channel * 2]) | uint16_t(p[channel * 2 + 1]) << 8));
}

// Adds the voice into the float mix; stops it at the end of a single play.
void mixVoice(Voice& v, float* mix, int frames) {
    const uint8_t* data = v.memory->data();
    // Source frames per output frame: a 22050 Hz voice steps by half a frame (0x80000000), so each
    // source frame serves two output frames.
    const uint64_t step = (uint64_t(rateOf(v)) << kFracBits) / kAudioOutputRate;
    const uint64_t end = uint64_t(v.frames) << kFracBits;
    for (int i = 0; i < frames; ++i) {
        // Checked before reading, so no frame past the end is touched. A voice that ends exactly
        // with a block therefore still counts as playing until the next block is mixed.
        if (v.position >= end) {
            if (!v.looping) {
                v.playing = false;
                v.position = 0;
                return;
            }
            // Keeps the overshoot instead of jumping to 0, so a loop holds its pitch over the
            // seam. The end is never 0 here, because mixLocked skips voices without frames.
            v.position %= end;
        }
        const uint32_t frame = uint32_t(v.position >> kFracBits);
        // The cast keeps the low 32 bits, which are the part between two frames.
        const uint32_t fraction = uint32_t(v.position);
        float left = sampleAt(data, v.format, frame, 0);
        float right = sampleAt(data, v.format, frame, 1);
        if (fraction) {
            // Linear interpolation towards the next frame (the first again on a loop).
            const uint32_t next = frame + 1 < v.frames ? frame + 1 : (v.looping ? 0 : frame);
            const float t = float(fraction) * (1.0f / 4294967296.0f);
            left += (sampleAt(data, v.format, next, 0) - left) * t;
            right += (sampleAt(data, v.format, next, 1) - right) * t;
        }
        mix[2 * i] += left * v.gainLeft;
        mix[2 * i + 1] += right * v.gainRight;
        v.position += step;
    }
}

// The caller must hold the mutex. Voices are summed in float and limited only at the end, so two
// samples of 30000 become 32767 rather than wrapping, and opposite ones can still cancel out.
void mixLocked(int16_t* out, int frames) {
    // The scratch buffer only grows, so after the first blocks the audio thread normally mixes
    // without allocating.
    if (g.mixScratch.size() < size_t(frames) * 2) g.mixScratch.resize(size_t(frames) * 2);
    float* mix = g.mixScratch.data();
    std::fill(mix, mix + size_t(frames) * 2, 0.0f);
    for (auto& [id, v] : g.voices)
        if (v.playing && !v.lost && v.frames) mixVoice(v, mix, frames);
    for (int i = 0; i < frames * 2; ++i) {
        const float s = std::nearbyint(mix[i]);
        out[i] = int16_t(std::clamp(s, -32768.0f, 32767.0f));
    }
}

void deviceCallback(void*, Uint8* stream, int len) {
    std::lock_guard<std::mutex> lock(g.mutex);
    // The length is in bytes, and an output frame takes 4 of them: 4096 bytes are 1024 frames.
    mixLocked(reinterpret_cast<int16_t*>(stream), len / int(sizeof(int16_t) * kAudioOutputChannels));
}

uint32_t playCursor(const Voice& v) {
    // A position may rest at or past the end between blocks, so it is wrapped to stay inside the
    // voice.
    return uint32_t(v.position >> kFracBits) % std::max(v.frames, 1u) * v.format.blockAlign;
}

uint32_t writeCursor(const Voice& v) {
    if (!v.playing || !v.frames) return playCursor(v);
    // At 44100 Hz this is 661 frames, or 2644 bytes of 16-bit stereo.
    const uint64_t lead = uint64_t(rateOf(v)) * kWriteLeadMs / 1000;
    return uint32_t((uint64_t(v.position >> kFracBits) + lead) % v.frames) * v.format.blockAlign;
}

// Runs f on the voice with the mutex held. The mutex isn't recursive, so f must not call another
// function that locks it, and the Voice reference must not be kept after f returns.
template <typename F>
AudioResult withVoice(SoundVoice id, F&& f) {
    std::lock_guard<std::mutex> lock(g.mutex);
    if (!g.open) return AudioResult::noDevice;
    Voice* v = find(id);
    if (!v) return AudioResult::invalid;
    return f(*v);
}

}  // namespace

bool openAudioDevice() {
    if (g.open) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{}, have{};
    want.freq = kAudioOutputRate;
    want.format = AUDIO_S16SYS;
    want.channels = kAudioOutputChannels;
    want.samples = 1024;
    want.callback = deviceCallback;
    // SDL converts to whatever the hardware wants; the mixer always makes this format.
    g.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!g.device) {
        // Balances the successful init above, so a later attempt starts afresh.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(g.mutex);
        g.open = true;
    }
    // SDL opens devices paused; sound starts here, once the state is ready. Manual mode chosen
    // before opening is honoured too.
    SDL_PauseAudioDevice(g.device, g.manual ? 1 : 0);
    return true;
}

void closeAudioDevice() {
    if (!g.open) return;
    SDL_CloseAudioDevice(g.device);  // waits for the callback to return
    g.device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // Taken only after the device is closed: the callback needs this mutex, so waiting for it
    // while holding the lock could block both threads.
    std::lock_guard<std::mutex> lock(g.mutex);
    // nextVoice isn't reset, so an old id doesn't match a voice created after reopening.
    g.voices.clear();
    g.open = false;
}

bool audioDeviceOpen() { return g.open; }

SoundVoice createVoice(const SoundFormat& format, uint32_t bytes) {
    if (!playableFormat(format)) return 0;
    if (bytes < kVoiceMinBytes || bytes > kVoiceMaxBytes) return 0;
    // A partial last frame is dropped: 10 bytes at 4 per frame make 2 frames, 8 bytes.
    const uint32_t frames = bytes / format.blockAlign;
    if (!frames) return 0;
    std::lock_guard<std::mutex> lock(g.mutex);
    if (!g.open) return 0;
    Voice v;
    v.format = format;
    v.format.avgBytesPerSec = format.samplesPerSec * format.blockAlign;
    v.frames = frames;
    // Silence: 0x80 for unsigned 8-bit sound.
    v.memory = std::make_shared<std::vector<uint8_t>>(size_t(frames) * format.blockAlign,
                                                      format.bitsPerSample == 8 ? 0x80 : 0x00);
    const SoundVoice id = g.nextVoice++;
    g.voices.emplace(id, std::move(v));
    return id;
}

SoundVoice duplicateVoice(SoundVoice source) {
    std::lock_guard<std::mutex> lock(g.mutex);
    if (!g.open) return 0;
    Voice* s = find(source);
    if (!s || s->lost) return 0;
    // Only format, memory and length are taken over. The duplicate starts stopped at frame 0, with
    // full volume, centred pan and its own rate.
    Voice v;
    v.format = s->format;
    v.memory = s->memory;
    v.frames = s->frames;
    const SoundVoice id = g.nextVoice++;
    g.voices.emplace(id, std::move(v));
    return id;
}

bool releaseVoice(SoundVoice voice) {
    std::lock_guard<std::mutex> lock(g.mutex);
    // Under the mutex, so a voice can't vanish in the middle of a mixed block.
    return g.voices.erase(voice) != 0;
}

bool isVoice(SoundVoice voice) {
    std::lock_guard<std::mutex> lock(g.mutex);
    return find(voice) != nullptr;
}

bool voiceFormat(SoundVoice voice, SoundFormat& out) {
    return withVoice(voice, [&](Voice& v) {
               out = v.format;
               return AudioResult::ok;
           }) == AudioResult::ok;
}

uint32_t voiceBytes(SoundVoice voice) {
    uint32_t bytes = 0;
    withVoice(voice, [&](Voice& v) {
        bytes = v.frames * v.format.blockAlign;
        return AudioResult::ok;
    });
    return bytes;
}

AudioResult lockVoice(SoundVoice voice, uint32_t offset, uint32_t bytes, uint32_t flags, VoiceLock& out) {
    out = {};
    return withVoice(voice, [&](Voice& v) {
        if (v.lost) return AudioResult::lost;
        // Comes after the lost check, so a lock refused because the voice is already lost doesn't
        // use up a failure.
        if (v.lockFailures > 0) {
            --v.lockFailures;
            v.lost = true;
            return AudioResult::lost;
        }
        const uint32_t size = v.frames * v.format.blockAlign;
        // This flag wins when both are set; either one replaces the caller's offset.
        if (flags & kLockEntireVoice) {
            offset = 0;
            bytes = size;
        } else if (flags & kLockFromWriteCursor) {
            offset = writeCursor(v);
        }
        if (offset >= size || bytes > size) return AudioResult::invalid;
        uint8_t* base = v.memory->data();
        out.first = base + offset;
        // In a 1000-byte voice, 300 bytes from offset 900 give 100 bytes here and 200 from the
        // start of the memory.
        out.firstBytes = std::min(bytes, size - offset);
        if (out.firstBytes < bytes) {
            out.second = base;
            out.secondBytes = bytes - out.firstBytes;
        }
        return AudioResult::ok;
    });
}

// Nothing is copied, since the program wrote into the voice's memory directly. It only checks that
// both regions lie inside that memory; a null part passes.
AudioResult unlockVoice(SoundVoice voice, const VoiceLock& lock) {
    return withVoice(voice, [&](Voice& v) {
        const uint8_t* base = v.memory->data();
        const uint8_t* end = base + v.memory->size();
        auto inside = [&](const uint8_t* p, uint32_t n) { return !p || (p >= base && p + n <= end); };
        return inside(lock.first, lock.firstBytes) && inside(lock.second, lock.secondBytes) ? AudioResult::ok
                                                                                            : AudioResult::invalid;
    });
}

AudioResult restoreVoice(SoundVoice voice) {
    return withVoice(voice, [&](Voice& v) {
        // A voice that isn't lost keeps its sound, so restoring it needlessly does no harm.
        if (v.lost) {
            std::fill(v.memory->begin(), v.memory->end(), v.format.bitsPerSample == 8 ? 0x80 : 0x00);
            v.lost = false;
        }
        return AudioResult::ok;
    });
}

AudioResult playVoice(SoundVoice voice, uint32_t flags) {
    return withVoice(voice, [&](Voice& v) {
        if (v.lost) return AudioResult::lost;
        v.playing = true;
        // Playing again while it sounds only changes the looping; the position isn't rewound.
        v.looping = (flags & kPlayLooping) != 0;
        return AudioResult::ok;
    });
}

AudioResult stopVoice(SoundVoice voice) {
    return withVoice(voice, [&](Voice& v) {
        // The position stays, so the next playVoice goes on from here.
        v.playing = false;
        return AudioResult::ok;
    });
}

uint32_t voiceStatus(SoundVoice voice) {
    uint32_t status = 0;
    withVoice(voice, [&](Voice& v) {
        if (v.lost) status |= kVoiceLost;
        // Looping is reported only while the voice plays, even though the setting is kept after a
        // stop.
        if (v.playing) status |= kVoicePlaying | (v.looping ? uint32_t{kVoiceLooping} : 0u);
        return AudioResult::ok;
    });
    return status;
}

AudioResult setVoicePosition(SoundVoice voice, uint32_t playBytes) {
    return withVoice(voice, [&](Voice& v) {
        // Rounds down to a whole frame: byte 10 at 4 bytes per frame selects frame 2.
        const uint32_t frame = playBytes / v.format.blockAlign;
        if (frame >= v.frames) return AudioResult::invalid;
        v.position = uint64_t(frame) << kFracBits;
        return AudioResult::ok;
    });
}

AudioResult voicePosition(SoundVoice voice, uint32_t* playBytes, uint32_t* writeBytes) {
    return withVoice(voice, [&](Voice& v) {
        if (playBytes) *playBytes = playCursor(v);
        if (writeBytes) *writeBytes = writeCursor(v);
        return AudioResult::ok;
    });
}

AudioResult setVoiceVolume(SoundVoice voice, int32_t attenuation) {
    if (attenuation < kVolumeMin || attenuation > kVolumeMax) return AudioResult::invalid;
    return withVoice(voice, [&](Voice& v) {
        v.volume = attenuation;
        updateGains(v);
        return AudioResult::ok;
    });
}

AudioResult voiceVolume(SoundVoice voice, int32_t& attenuation) {
    return withVoice(voice, [&](Voice& v) {
        attenuation = v.volume;
        return AudioResult::ok;
    });
}

AudioResult setVoicePan(SoundVoice voice, int32_t pan) {
    if (pan < kPanLeft || pan > kPanRight) return AudioResult::invalid;
    return withVoice(voice, [&](Voice& v) {
        v.pan = pan;
        updateGains(v);
        return AudioResult::ok;
    });
}

AudioResult voicePan(SoundVoice voice, int32_t& pan) {
    return withVoice(voice, [&](Voice& v) {
        pan = v.pan;
        return AudioResult::ok;
    });
}

AudioResult setVoiceFrequency(SoundVoice voice, uint32_t frequency) {
    if (frequency && (frequency < kFrequencyMin || frequency > kFrequencyMax)) return AudioResult::invalid;
    return withVoice(voice, [&](Voice& v) {
        v.frequency = frequency;
        return AudioResult::ok;
    });
}

AudioResult voiceFrequency(SoundVoice voice, uint32_t& frequency) {
    return withVoice(voice, [&](Voice& v) {
        // Gives the rate in effect, so a voice set to 0 reports its format's own rate.
        frequency = rateOf(v);
        return AudioResult::ok;
    });
}

void useManualMixing(bool manual) {
    g.manual = manual;
    if (g.open) SDL_PauseAudioDevice(g.device, manual ? 1 : 0);
}

// The buffer must hold two samples per frame. Unless manual mixing is on, the device thread also
// advances the same voices.
void mixAudio(int16_t* out, int frames) {
    if (frames <= 0) return;
    std::lock_guard<std::mutex> lock(g.mutex);
    mixLocked(out, frames);
}

void loseVoices(int lockFailures) {
    std::lock_guard<std::mutex> lock(g.mutex);
    for (auto& [id, v] : g.voices) {
        v.lost = true;
        v.playing = false;
        // With 2, and a restore before each try, two locks fail and the third succeeds.
        v.lockFailures = lockFailures;
    }
}

void resetAudio() {
    closeAudioDevice();
    g.manual = false;
}

}  // namespace plat
