#pragma once
// The sound device of the game: 20 effect slots, each holding one effect loaded whole from
// a WAV or Ogg Vorbis file and played once. Volumes are 0..10000 (attenuation = volume -
// 10000, so 10000 is full level and 0 silence); pans -10000..10000. Every operation answers
// kSoundNoDevice until Init succeeds. Main thread.
#include <cstdint>
#include <cstdio>

#include "engine/sound/sound_file.h"
#include "platform/audio.h"
#include "platform/window.h"

constexpr int kSoundSlotCount = 20;
constexpr int kSoundVolumeMax = 10000;

class cSOUND {
public:
    cSOUND() = default;
    ~cSOUND();
    cSOUND(const cSOUND&) = delete;
    cSOUND& operator=(const cSOUND&) = delete;

    // Opens the output device. Channels, rate and bits are not applied: the device mixes
    // into its own format.
    int Init(plat::WindowId window, int channels, int rate, int bits);
    int SetVolume(int volume);  // -> the stored effect volume
    // Plays an effect once; volume/pan -1 take the stored ones. 1 played, 0 not.
    int PlayFile(const char* path, int volume, int pan);
    int Shutdown();
    int StopAll();
    int FindFreeSlot();
    int IsPlaying(int slot, int reserved);
    int PlaySlot(int slot, int reserved, uint32_t flags, int pan, int attenuation);
    int StopSlot(int slot);
    int ReleaseSlot(int slot);
    int SetSlotFrequency(int slot, int reserved, int frequency);
    int SetSlotPan(int slot, int reserved, int pan);
    int SetSlotVolume(int slot, int reserved, int attenuation);
    int DuplicateBuffer(plat::SoundVoice source, plat::SoundVoice* out);

    int ParseHeader(FILE* file, SoundFileInfo& info);
    int FindChunk(FILE* file, uint8_t header[8], const char* id);
    int LoadIntoSlot(FILE* file, int slot);
    int CreateBuffer(plat::SoundVoice* out, const SoundBufferDesc& desc);
    // Fills `frames` frames from startFrame (wrapping in two regions) with the next sound of
    // the file. A lost buffer is restored and locked once more.
    int FillBuffer(plat::SoundVoice buffer, SoundFileInfo& info, uint32_t startFrame, uint32_t frames,
                   uint32_t lockFlags, uint32_t* framesWritten);
    int Seek(SoundFileInfo& info, uint32_t frame);
    int CloseInfo(SoundFileInfo& info);
    int ReleaseBuffer(plat::SoundVoice buffer);

    bool hasDevice() const { return m_device; }

    bool m_device = false;
    plat::SoundVoice m_slots[kSoundSlotCount] = {};
    // Set by StopAll and the shutdown; the music player stops at its next tick and clears it.
    int m_stopRequest = 0;
    int m_volume = kSoundVolumeMax;
    int m_pan = 0;

private:
    int checkSlot(int slot, int reserved) const;
};

extern cSOUND s_sound;

// Tests: releases everything and closes the device.
void resetSound();
