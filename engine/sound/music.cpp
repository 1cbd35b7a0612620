/*
 * Streams music through a looping voice used as a ring buffer, topped up from a window timer. Init
 * hooks the window's procedure, openTrack parses a file and fills the ring, and each tick of
 * onTimer measures how far playback has moved, refills, and at the end either drains or starts
 * another round. Positions are counted in frames, not bytes. m_state decides which calls are
 * accepted: Open, then Start, or Play, which does both. Play can also queue a path that the tick
 * starts once the running track has faded out.
 */
#include "engine/sound/music.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "engine/core/strings.h"
#include "platform/fs.h"

cMUSIC s_music;

namespace {

// The players that took over a window's procedure, to find the one a tick belongs to.
std::vector<cMUSIC*>& subclassingPlayers() {
    // Allocated and not deleted, so the list still exists when the destructor of the global
    // s_music calls Release at program exit.
    static auto* players = new std::vector<cMUSIC*>;
    return *players;
}

// Maps a volume to the voice's scale, where 0 is full: kSoundVolumeMax and above give 0, while 0
// and below give -kSoundVolumeMax.
int attenuationOf(int volume) { return volume >= kSoundVolumeMax ? 0 : std::max(volume, 0) - kSoundVolumeMax; }

void copyPath(char (&to)[kMusicPathSize], const char* from) {
    std::snprintf(to, sizeof to, "%s", from);
}

}  // namespace

cMUSIC::~cMUSIC() { Release(); }

int cMUSIC::Init(plat::WindowId window, cSOUND* sound, int bufferFrames, int refillThreshold, int framesPerRefill,
                 uintptr_t timerId) {
    if (!plat::isWindow(window)) return kMusicNoWindow;
    if (!sound) return kMusicNoSound;
    if (!timerId) return kMusicNoTimer;
    // A second Init must unhook first; otherwise m_previousProc could end up holding this class's
    // own windowProc instead of the window's real one.
    if (m_window) Release();
    plat::setTimer(window, timerId, kMusicTickMs);
    m_window = window;
    m_timerId = timerId;
    m_sound = sound;
    m_state = kMusicArmed;
    // Without a device the player stays armed and the window keeps its own procedure.
    if (!sound->hasDevice()) return kSoundNoDevice;
    m_previousProc = plat::windowProc(window);
    plat::setWindowProc(window, &cMUSIC::windowProc);
    subclassingPlayers().push_back(this);
    // At least 1, because the write cursor is taken modulo this.
    m_bufferFrames = uint32_t(std::max(bufferFrames, 1));
    m_refillThreshold = uint32_t(std::max(refillThreshold, 0));
    m_framesPerRefill = uint32_t(std::max(framesPerRefill, 1));
    m_volume = kSoundVolumeMax;
    m_fadeStep = 100;
    m_fading = 0;
    m_state = kMusicIdle;
    return 0;
}

void cMUSIC::Release() {
    Close();
    if (m_window) {
        // Restored only while the hook is still ours; putting the old procedure back over a later
        // one would cut that one off.
        if (plat::windowProc(m_window) == &cMUSIC::windowProc) plat::setWindowProc(m_window, m_previousProc);
        plat::killTimer(m_window, m_timerId);
        auto& players = subclassingPlayers();
        players.erase(std::remove(players.begin(), players.end(), this), players.end());
        m_window = 0;
        m_previousProc = nullptr;
    }
    m_state = kMusicArmed;
}

intptr_t cMUSIC::windowProc(plat::WindowId window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    // Newest first; a player that took the window over from another player hands on to it.
    const auto& players = subclassingPlayers();
    for (auto it = players.rbegin(); it != players.rend(); ++it) {
        cMUSIC* player = *it;
        if (player->m_window != window) continue;
        if (message == plat::kMsgTimer && wParam == player->m_timerId) player->onTimer();
        if (player->m_previousProc == &cMUSIC::windowProc) continue;
        if (player->m_previousProc) return player->m_previousProc(window, message, wParam, lParam);
        break;
    }
    return plat::defaultWindowProc(window, message, wParam, lParam);
}

// Closes the sound info before the file, then clears the handles so that a repeated call does not
// close the file or release the voice twice.
void cMUSIC::releaseTrack() {
    if (m_info.decoderOpen || m_info.file) closeSoundInfo(m_info);
    if (m_file) std::fclose(m_file);
    m_file = nullptr;
    if (m_buffer) plat::releaseVoice(m_buffer);
    m_buffer = 0;
}

// Takes ownership of the file: on failure releaseTrack has closed it and the caller must not. The
// state then stays kMusicOpening.
int cMUSIC::openTrack(FILE* file) {
    m_file = file;
    m_state = kMusicOpening;
    int r = m_sound->ParseHeader(file, m_info);
    if (r == 0 && !m_info.format.blockAlign) r = kSoundBadFormat;  // neither RIFF nor Ogg
    if (r == 0) {
        // Whole frames only: 176400 bytes at 4 bytes a frame give 44100, and less than one frame
        // is refused below.
        m_totalFrames = m_info.dataBytes / m_info.format.blockAlign;
        if (!m_totalFrames) r = kSoundBadFormat;
    }
    if (r == 0) {
        m_played = m_written = m_playPosition = m_previousPlayPosition = m_writeCursor = 0;
        m_offset = 0;
        m_loop = MusicLoop{};
        m_loop.endFrame = m_totalFrames;
        SoundBufferDesc desc = m_info.desc;
        // Multiplied in 64 bits and capped, so a huge frame count cannot wrap round to a small
        // buffer.
        const uint64_t ringBytes = uint64_t(m_bufferFrames) * m_info.format.blockAlign;
        desc.bufferBytes = uint32_t(std::min<uint64_t>(ringBytes, 0xffffffffu));
        r = m_sound->CreateBuffer(&m_buffer, desc);
    }
    uint32_t filled = 0;
    const uint32_t first = std::min(m_bufferFrames, m_totalFrames);
    if (r == 0) r = m_sound->FillBuffer(m_buffer, m_info, 0, first, 0, &filled);
    if (r == 0 && !filled) r = kSoundBadFormat;
    if (r != 0) {
        releaseTrack();
        return r;
    }
    // A stream that ends before its header said ends where it really ends.
    if (filled < first) m_loop.endFrame = filled;
    m_written = filled;
    // A completely filled ring puts the cursor back at 0, where the next refill writes.
    m_writeCursor = filled % m_bufferFrames;
    m_state = kMusicFilled;
    return 0;
}

// Returns 1 when the track was started or queued, and 0 on failure or when the same path is
// already playing. A path too long for the member arrays is refused rather than truncated.
int cMUSIC::Play(const char* path, int loopMode) {
    if (!path || std::strlen(path) >= kMusicPathSize) return 0;
    // Stored before anything else is decided, so it also applies to a track that is playing now;
    // -1 keeps the earlier mode.
    if (loopMode != -1) m_loopMode = loopMode;
    if (isPlaying()) {
        if (compareTextNoCase(path, m_currentPath) == 0) {
            // Asked for again while it fades out: it is the newest request, so it stays and
            // the fade and the track queued behind it are dropped.
            if (m_fading) {
                m_fading = 0;
                m_queuedPath[0] = '\0';
                plat::setVoiceVolume(m_buffer, attenuationOf(m_volume));
            }
            return 0;
        }
        if (m_crossFade) {
            // Opened only to see that it exists, so a missing file does not fade out the current
            // track.
            FILE* probe = plat::openFile(path, "rb");
            if (!probe) return 0;
            std::fclose(probe);
            // A request while a fade runs takes the place of the one queued: the newest
            // request is the one that plays when the fade ends.
            if (!m_fading) {
                m_fading = 1;
                m_fadeLevel = m_volume;
            }
            copyPath(m_queuedPath, path);
            return 1;
        }
    }
    // Brings any opened, stopped or playing track back to idle, the state the check below
    // requires.
    Close();
    FILE* file = plat::openFile(path, "rb");
    if (!file) return 0;
    copyPath(m_currentPath, path);
    m_queuedPath[0] = '\0';
    // A track started outright is not faded out by an earlier request's fade.
    m_fading = 0;
    if (noDevice() || m_state != kMusicIdle) {
        std::fclose(file);
        return 0;
    }
    if (openTrack(file) != 0) return 0;
    plat::setVoicePosition(m_buffer, 0);
    plat::playVoice(m_buffer, plat::kPlayLooping);
    m_volume = std::clamp(m_volume, 0, kSoundVolumeMax);
    m_state = kMusicPlaying;
    return 1;
}

// Owns the file from here on, also when it refuses. A null loop leaves the one openTrack set up,
// which covers the whole track.
int cMUSIC::Open(FILE* file, const MusicLoop* loop) {
    if (noDevice()) {
        if (file) std::fclose(file);
        return kSoundNoDevice;
    }
    if (m_state != kMusicIdle) {
        if (file) std::fclose(file);
        return kMusicNotIdle;
    }
    if (!file) return kSoundNoFile;
    if (int r = openTrack(file)) return r;
    if (loop) m_loop = *loop;
    return 0;
}

int cMUSIC::Start(int loopMode, int volume) {
    if (noDevice()) return kSoundNoDevice;
    if (m_state != kMusicFilled) return kMusicNotReady;
    if (loopMode != -1) m_loopMode = loopMode;
    plat::setVoicePosition(m_buffer, 0);
    plat::playVoice(m_buffer, plat::kPlayLooping);
    m_state = kMusicPlaying;
    // Must follow the change to kMusicPlaying, since SetVolume fails when nothing plays. The
    // volume is not remembered here.
    SetVolume(volume == -1 ? m_volume : volume, 0);
    return 0;
}

int cMUSIC::SetVolume(int volume, int remember) {
    if (noDevice()) return kSoundNoDevice;
    if (volume < 1) volume = 0;
    // Remembered even when nothing is playing, although the call then returns kSoundVolumeFailed.
    if (remember) m_volume = std::min(volume, kSoundVolumeMax);
    if (!isPlaying()) return kSoundVolumeFailed;
    return plat::setVoiceVolume(m_buffer, attenuationOf(volume)) == plat::AudioResult::ok ? 0 : kSoundVolumeFailed;
}

int cMUSIC::Stop() {
    if (noDevice()) return kSoundNoDevice;
    // A stop is the newest request: a fade still running would start its queued track.
    m_fading = 0;
    m_queuedPath[0] = '\0';
    if (!isPlaying()) return kMusicNotPlaying;
    plat::stopVoice(m_buffer);
    m_state = kMusicStopped;
    return 0;
}

int cMUSIC::Close() {
    // An armed player stays armed; turning it idle would let Play and Open past their state
    // checks.
    if (m_state <= kMusicIdle) return 0;
    if (isPlaying()) plat::stopVoice(m_buffer);
    releaseTrack();
    m_state = kMusicIdle;
    return 0;
}

int cMUSIC::Pause() {
    if (noDevice()) return kSoundNoDevice;
    if (!isPlaying()) return kMusicPauseFailed;
    plat::stopVoice(m_buffer);
    m_state = kMusicPaused;
    return 0;
}

int cMUSIC::Resume() {
    if (noDevice()) return kSoundNoDevice;
    if (m_state != kMusicPaused) return kMusicNotPaused;
    // The position is not reset as in Start, so the ring counters still match the voice.
    plat::playVoice(m_buffer, plat::kPlayLooping);
    m_state = kMusicPlaying;
    return 0;
}

// Returns 1 on success, unlike the calls that return 0 for it. The new volume is kept even when
// nothing plays.
int cMUSIC::VolumeUp(int amount) {
    m_volume = std::clamp(m_volume + amount, 0, kSoundVolumeMax);
    return isPlaying() && plat::setVoiceVolume(m_buffer, attenuationOf(m_volume)) == plat::AudioResult::ok;
}

int cMUSIC::VolumeDown(int amount) { return VolumeUp(-amount); }

int cMUSIC::GetVolume(int* out) {
    if (noDevice()) return kSoundNoDevice;
    int32_t attenuation = 0;
    // Reads the voice itself, so during a fade the result is the faded level and not m_volume.
    if (!out || !isPlaying() || plat::voiceVolume(m_buffer, attenuation) != plat::AudioResult::ok)
        return kSoundVolumeFailed;
    *out = attenuation + kSoundVolumeMax;
    return 0;
}

int cMUSIC::SetPan(int pan) {
    if (noDevice()) return kSoundNoDevice;
    if (!isPlaying()) return kSoundPanFailed;
    const int clamped = std::clamp(pan, int(plat::kPanLeft), int(plat::kPanRight));
    return plat::setVoicePan(m_buffer, clamped) == plat::AudioResult::ok ? 0 : kSoundPanFailed;
}

void cMUSIC::refill() {
    // Frames written but not yet heard. With 3000 played, 8000 written and no offset that is 5000,
    // so a threshold of 4000 means no refill yet.
    const int64_t ahead = std::llabs(int64_t(m_played) + m_offset - int64_t(m_written));
    if (ahead >= int64_t(m_refillThreshold) || m_written >= m_loop.endFrame) return;
    const uint32_t wanted = std::min(m_framesPerRefill, m_loop.endFrame - m_written);
    uint32_t filled = 0;
    m_sound->FillBuffer(m_buffer, m_info, m_writeCursor, wanted, 0, &filled);
    // A stream that ends before its header said ends where it really ends.
    if (filled < wanted) m_loop.endFrame = m_written + filled;
    m_written += filled;
    m_writeCursor = (m_writeCursor + filled) % m_bufferFrames;
}

void cMUSIC::restartLoop() {
    // The ring still holds the frames written before, so the restart joins without a gap.
    m_offset += int64_t(m_played) - int64_t(m_written);
    m_written = 0;
    m_played = 0;
    // Kinds 1 and 2 move on to the next loop in the chain when there is one; otherwise the same
    // loop repeats from its restart frame.
    if (m_nextLoop && (m_loop.kind == 1 || m_loop.kind == 2)) {
        m_loop = *m_nextLoop;
        m_nextLoop = m_loop.next;
    } else {
        m_loop.startFrame = m_loop.restartFrame;
    }
    m_sound->Seek(m_info, m_loop.startFrame);
}

void cMUSIC::onTimer() {
    if (m_fading) {
        m_fadeLevel -= m_fadeStep;
        if (m_fadeLevel <= kMusicFadeFloor) {
            m_fadeLevel = 0;
            m_fading = 0;
            if (m_crossFade && m_queuedPath[0]) {
                char next[kMusicPathSize];
                copyPath(next, m_queuedPath);
                // Close comes first: with the old track still playing and cross-fading on, Play
                // would only queue the path again.
                Close();
                Play(next, -1);
                // The fade lowered only m_fadeLevel, so m_volume still holds the level to give the
                // new voice.
                SetVolume(m_volume, 1);
            } else {
                Stop();
            }
            return;
        }
        if (isPlaying()) plat::setVoiceVolume(m_buffer, std::min(m_fadeLevel, kSoundVolumeMax) - kSoundVolumeMax);
    }
    if (!isPlaying() || !m_info.format.blockAlign) return;
    if (m_sound->m_stopRequest == 1) {
        Stop();
        m_sound->m_stopRequest = 0;
        return;
    }
    uint32_t cursor = 0;
    plat::voicePosition(m_buffer, &cursor, nullptr);
    m_previousPlayPosition = m_playPosition;
    m_playPosition = cursor / m_info.format.blockAlign;
    // A smaller position means the voice wrapped: in a ring of 1000, going from 900 to 50 adds
    // 150. Ticks must come more often than once per lap, as a full lap would go unnoticed.
    if (m_previousPlayPosition > m_playPosition)
        m_played += m_bufferFrames - m_previousPlayPosition + m_playPosition;
    else
        m_played += m_playPosition - m_previousPlayPosition;
    if (m_state == kMusicDraining) {
        if (m_played >= m_loop.endFrame) Stop();
        return;
    }
    refill();
    // Kind 2 does not wait for its last frame to be written; it goes on at this very tick.
    if (m_loop.kind != 2 && m_written < m_loop.endFrame) return;
    if (m_loopMode == 0) {
        m_state = kMusicDraining;
        silenceAfterEnd();
        return;
    }
    restartLoop();
}

void cMUSIC::silenceAfterEnd() {
    // The ring beyond the last frame still holds sound of an earlier round; the tick that
    // stops the track comes up to 100 ms after the end, so that part is made silent.
    const int64_t ahead = std::llabs(int64_t(m_played) + m_offset - int64_t(m_written));
    if (ahead >= int64_t(m_bufferFrames)) return;
    const uint32_t blockAlign = m_info.format.blockAlign;
    plat::VoiceLock lock;
    // Covers what is free after the write cursor: a ring of 1000 with 300 frames ahead gets 700
    // silenced. The lock may return two parts where the range wraps.
    if (plat::lockVoice(m_buffer, m_writeCursor * blockAlign, uint32_t(m_bufferFrames - ahead) * blockAlign, 0, lock) !=
        plat::AudioResult::ok)
        return;
    // 8-bit samples are unsigned with their middle at 0x80; wider ones rest at zero.
    const uint8_t silence = m_info.format.bitsPerSample == 8 ? 0x80 : 0x00;
    std::memset(lock.first, silence, lock.firstBytes);
    if (lock.second) std::memset(lock.second, silence, lock.secondBytes);
    plat::unlockVoice(m_buffer, lock);
}

void resetMusic() {
    // The destructor unhooks the window and removes this address from the player list before a new
    // object is built in the same place.
    s_music.~cMUSIC();
    new (&s_music) cMUSIC();
}
