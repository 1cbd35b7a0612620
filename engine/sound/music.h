#pragma once
// The music player: one track at a time, streamed from a WAV or Ogg Vorbis file through a
// looping voice used as a ring. A timer of the main window ticks every 100 ms; each tick
// measures how far the ring has played and decodes a little more into the part already
// played. A new track asked for while one plays fades the old one out first.
//
// Volumes are 0..10000 as for the effects. Main thread (the tick is a window message).
#include <cstdint>
#include <cstdio>

#include "engine/sound/sound.h"
#include "platform/window.h"

constexpr uint32_t kMusicTickMs = 100;
constexpr int kMusicPathSize = 128;
// A fade switches tracks once its level has fallen to this.
constexpr int kMusicFadeFloor = 5000;

enum : int {
    kMusicNoWindow = -9,
    kMusicNoSound = -8,
    kMusicNoTimer = -11,
    kMusicNotPaused = -4,
    kMusicNotPlaying = -5,
    kMusicPauseFailed = -3,
    kMusicNotReady = -7,
    kMusicNotIdle = -23,
};

// Player states.
enum : int {
    kMusicArmed = 1,     // timer set, no device
    kMusicIdle = 2,      // no track
    kMusicOpening = 3,
    kMusicFilled = 4,    // ring filled, not started
    kMusicPlaying = 5,
    kMusicPaused = 6,
    kMusicStopped = 7,
    kMusicDraining = 9,  // played once, the whole track is in the ring
};

struct MusicLoop {
    uint32_t reserved = 0;
    uint32_t kind = 0;
    uint32_t startFrame = 0;
    uint32_t restartFrame = 0;
    uint32_t endFrame = 0;
    MusicLoop* next = nullptr;
};

class cMUSIC {
public:
    cMUSIC() = default;
    ~cMUSIC();
    cMUSIC(const cMUSIC&) = delete;
    cMUSIC& operator=(const cMUSIC&) = delete;

    // Arms the tick on the window (timer `timerId`, every 100 ms) and takes over its
    // procedure to see the tick.
    int Init(plat::WindowId window, cSOUND* sound, int bufferFrames, int refillThreshold, int framesPerRefill,
             uintptr_t timerId);
    // Starts the track, or queues it behind a fade of the playing one. loopMode -1 keeps the
    // mode. 1 started or queued, 0 not.
    int Play(const char* path, int loopMode);
    int SetVolume(int volume, int remember);
    int Stop();
    int Close();
    // What the destructor does: closes the track, gives the window its procedure back and
    // ends the timer. Call it before the window goes.
    void Release();

    void onTimer();
    static intptr_t windowProc(plat::WindowId window, uint32_t message, uintptr_t wParam, intptr_t lParam);

    // Takes the open file (a later Close closes it).
    int Open(FILE* file, const MusicLoop* loop);
    int Start(int loopMode, int volume);
    int Pause();
    int Resume();
    int VolumeUp(int amount);
    int VolumeDown(int amount);
    int GetVolume(int* out);
    int SetPan(int pan);
    void SetLoopKind(uint32_t kind) { m_loop.kind = kind; }
    void SetLoopRecord(const MusicLoop& loop) { m_loop = loop; }
    void SetNextLoopRecord(MusicLoop* next) { m_nextLoop = next; }

    bool isPlaying() const { return m_state == kMusicPlaying || m_state == kMusicDraining; }

    FILE* m_file = nullptr;
    plat::SoundVoice m_buffer = 0;
    plat::WindowId m_window = 0;
    uintptr_t m_timerId = 0;
    plat::WindowProc m_previousProc = nullptr;
    cSOUND* m_sound = nullptr;
    uint32_t m_bufferFrames = 0;
    uint32_t m_refillThreshold = 0;
    uint32_t m_framesPerRefill = 0;
    int m_loopMode = 0;
    int m_state = 0;
    uint32_t m_totalFrames = 0;
    uint32_t m_played = 0;
    uint32_t m_written = 0;
    int64_t m_offset = 0;
    uint32_t m_playPosition = 0;
    uint32_t m_previousPlayPosition = 0;
    uint32_t m_writeCursor = 0;
    MusicLoop m_loop;
    MusicLoop* m_nextLoop = nullptr;
    SoundFileInfo m_info;
    char m_currentPath[kMusicPathSize] = {};
    char m_queuedPath[kMusicPathSize] = {};
    int m_fading = 0;
    int m_fadeLevel = 0;
    int m_fadeStep = 100;
    int m_crossFade = 0;
    int m_volume = kSoundVolumeMax;

private:
    // Every operation on the voice answers kSoundNoDevice first while there is no device.
    bool noDevice() const { return !m_sound || !m_sound->hasDevice(); }
    int openTrack(FILE* file);
    void releaseTrack();
    void refill();
    void restartLoop();
    void silenceAfterEnd();
};

extern cMUSIC s_music;

// Tests: releases the player and returns it to its first state.
void resetMusic();
