/*
 * Keeps effects as platform voices in a table of slots and offers the buffer operations beneath
 * them to other callers. PlayFile runs the whole path of an effect: open the file, get a slot from
 * FindFreeSlot, let LoadIntoSlot parse the header and create and fill a voice, then set its level
 * and start it. A handle of 0 marks an empty slot, so a release also clears the table entry. Calls
 * on a filled slot pass through checkSlot, which answers a negative code before a voice is
 * touched.
 */
#include "engine/sound/sound.h"

#include <algorithm>

#include "platform/fs.h"

cSOUND s_sound;

namespace {

// Pans of the effect calls are applied only in this range, attenuations only below 0.
bool panApplies(int pan) { return pan >= plat::kPanLeft && pan < plat::kPanRight; }
bool attenuationApplies(int attenuation) { return attenuation >= plat::kVolumeMin && attenuation < 0; }

}  // namespace

cSOUND::~cSOUND() { Shutdown(); }

int cSOUND::Init(plat::WindowId window, int channels, int rate, int bits) {
    (void)window;
    (void)channels;
    (void)rate;
    (void)bits;
    // Shutdown raises m_stopRequest, so it has to run before the fields below are reset; the other
    // way round a second Init would leave a stop pending.
    if (m_device) Shutdown();
    m_volume = kSoundVolumeMax;
    m_pan = 0;
    m_device = false;
    m_stopRequest = 0;
    std::fill(std::begin(m_slots), std::end(m_slots), 0);
    if (!plat::openAudioDevice()) return kSoundCreateFailed;
    m_device = true;
    return 0;
}

int cSOUND::SetVolume(int volume) {
    m_volume = std::clamp(volume, 0, kSoundVolumeMax);
    return m_volume;
}

int cSOUND::Shutdown() {
    if (!m_device) return kSoundNoDevice;
    // ReleaseSlot refuses to work without a device, so the slots are emptied before m_device goes
    // false. Its kSoundEmptySlot for unused slots is ignored.
    for (int i = 0; i < kSoundSlotCount; ++i) ReleaseSlot(i);
    m_stopRequest = 1;
    plat::closeAudioDevice();
    m_device = false;
    return 0;
}

int cSOUND::StopAll() {
    if (!m_device) return kSoundNoDevice;
    for (plat::SoundVoice v : m_slots)
        if (v && plat::voiceStatus(v) == plat::kVoicePlaying) plat::stopVoice(v);
    m_stopRequest = 1;
    return 0;
}

// The slot returned is empty, which may cost a loaded effect: with none empty, the first one not
// playing is released, and with all 20 sounding slot 0 is cut off. If only slots 5 and 9 have
// finished, slot 5 is chosen.
int cSOUND::FindFreeSlot() {
    for (int i = 0; i < kSoundSlotCount; ++i)
        if (!m_slots[i]) return i;
    // A slot whose effect has finished is reused before any sounding one is cut off.
    int chosen = 0;
    for (int i = 0; i < kSoundSlotCount; ++i)
        if (plat::voiceStatus(m_slots[i]) != plat::kVoicePlaying) {
            chosen = i;
            break;
        }
    ReleaseSlot(chosen);
    return chosen;
}

// Answers 0 or a negative code, so callers pass on any nonzero result. The range is tested before
// the table is indexed.
int cSOUND::checkSlot(int slot, int reserved) const {
    if (!m_device) return kSoundNoDevice;
    if (slot < 0 || slot >= kSoundSlotCount || reserved != 0) return kSoundBadSlot;
    if (!m_slots[slot]) return kSoundEmptySlot;
    return 0;
}

// 1 playing, 0 not, or a negative code. Compare with 1, because an error counts as true too.
int cSOUND::IsPlaying(int slot, int reserved) {
    if (int r = checkSlot(slot, reserved)) return r;
    return plat::voiceStatus(m_slots[slot]) == plat::kVoicePlaying ? 1 : 0;
}

int cSOUND::PlaySlot(int slot, int reserved, uint32_t flags, int pan, int attenuation) {
    if (int r = checkSlot(slot, reserved)) return r;
    const plat::SoundVoice v = m_slots[slot];
    if (plat::setVoicePosition(v, 0) != plat::AudioResult::ok) return kSoundRewindFailed;
    if (panApplies(pan)) plat::setVoicePan(v, pan);
    if (attenuationApplies(attenuation)) plat::setVoiceVolume(v, attenuation);
    if (plat::playVoice(v, flags & 0xff) != plat::AudioResult::ok) return kSoundPlayFailed;
    return 0;
}

int cSOUND::StopSlot(int slot) {
    if (int r = checkSlot(slot, 0)) return r;
    return plat::stopVoice(m_slots[slot]) == plat::AudioResult::ok ? 0 : kSoundStopFailed;
}

int cSOUND::ReleaseSlot(int slot) {
    if (int r = checkSlot(slot, 0)) return r;
    plat::releaseVoice(m_slots[slot]);
    m_slots[slot] = 0;
    return 0;
}

int cSOUND::SetSlotFrequency(int slot, int reserved, int frequency) {
    if (int r = checkSlot(slot, reserved)) return r;
    if (frequency < 0 || frequency > 99999) return kSoundValueRange;
    return plat::setVoiceFrequency(m_slots[slot], uint32_t(frequency)) == plat::AudioResult::ok ? 0
                                                                                               : kSoundVolumeFailed;
}

int cSOUND::SetSlotPan(int slot, int reserved, int pan) {
    if (int r = checkSlot(slot, reserved)) return r;
    if (!panApplies(pan)) return kSoundPanRange;
    return plat::setVoicePan(m_slots[slot], pan) == plat::AudioResult::ok ? 0 : kSoundPanFailed;
}

int cSOUND::SetSlotVolume(int slot, int reserved, int attenuation) {
    if (int r = checkSlot(slot, reserved)) return r;
    if (!attenuationApplies(attenuation)) return kSoundValueRange;
    return plat::setVoiceVolume(m_slots[slot], attenuation) == plat::AudioResult::ok ? 0 : kSoundVolumeFailed;
}

// The copy is entered in no slot, so StopAll passes it by; the caller keeps the handle and
// releases it.
int cSOUND::DuplicateBuffer(plat::SoundVoice source, plat::SoundVoice* out) {
    if (!m_device) return kSoundNoDevice;
    if (!source || !out) return kSoundEmptySlot;
    *out = plat::duplicateVoice(source);
    return *out ? 0 : kSoundDuplicateFailed;
}

int cSOUND::ParseHeader(FILE* file, SoundFileInfo& info) {
    if (!m_device) return kSoundNoDevice;
    if (!file) return kSoundNoFile;
    return parseSoundHeader(file, info);
}

int cSOUND::FindChunk(FILE* file, uint8_t header[8], const char* id) {
    if (!m_device) return kSoundNoDevice;
    if (!file) return kSoundNoFile;
    return findSoundChunk(file, header, id);
}

int cSOUND::CreateBuffer(plat::SoundVoice* out, const SoundBufferDesc& desc) {
    if (!m_device) return kSoundNoDevice;
    if (!out) return kSoundNoBuffer;
    *out = 0;
    // For a file it does not recognise parseSoundHeader answers 0 with an empty description; the
    // size test here turns that into an error.
    if (desc.size != kSoundBufferDescSize || !desc.format) return kSoundBufferFailed;
    *out = plat::createVoice(*desc.format, desc.bufferBytes);
    return *out ? 0 : kSoundBufferFailed;
}

int cSOUND::FillBuffer(plat::SoundVoice buffer, SoundFileInfo& info, uint32_t startFrame, uint32_t frames,
                       uint32_t lockFlags, uint32_t* framesWritten) {
    if (!m_device) return kSoundNoDevice;
    if (!buffer) return kSoundEmptySlot;
    const uint32_t blockAlign = info.format.blockAlign;
    if (framesWritten) *framesWritten = 0;
    if (!blockAlign) return kSoundEmptySlot;
    plat::VoiceLock lock;
    // Taken in 64 bits so that a value too big for the 32-bit lock call is refused, not wrapped.
    // With 4-byte frames, startFrame 500 and frames 1000 lock 4000 bytes from offset 2000; in a
    // 5000-byte ring that is 3000 up to the end and 1000 at the start.
    const uint64_t offset = uint64_t(startFrame) * blockAlign;
    const uint64_t bytes = uint64_t(frames) * blockAlign;
    if (offset > 0xffffffffu || bytes > 0xffffffffu) return kSoundUnlockFailed;
    plat::AudioResult r = plat::lockVoice(buffer, uint32_t(offset), uint32_t(bytes), lockFlags, lock);
    if (r == plat::AudioResult::lost) {
        plat::restoreVoice(buffer);
        r = plat::lockVoice(buffer, uint32_t(offset), uint32_t(bytes), lockFlags, lock);
        if (r == plat::AudioResult::lost) return kSoundLostTwice;
    }
    if (r != plat::AudioResult::ok) return kSoundUnlockFailed;
    uint32_t filled = readSoundData(info, lock.first, lock.firstBytes);
    // A short first region means the sound has run out, so the second is not tried. Nothing is
    // written beyond `filled`; framesWritten tells the caller where the new sound stops.
    if (filled == lock.firstBytes && lock.second) filled += readSoundData(info, lock.second, lock.secondBytes);
    if (framesWritten) *framesWritten = filled / blockAlign;
    return plat::unlockVoice(buffer, lock) == plat::AudioResult::ok ? 0 : kSoundUnlockFailed;
}

// Success is the slot number, which may be 0, so test for a negative result. A slot out of range
// becomes 0, and a taken slot is refused, not replaced. The file stays open for the caller to
// close.
int cSOUND::LoadIntoSlot(FILE* file, int slot) {
    if (!m_device) return kSoundNoDevice;
    if (slot < 0 || slot >= kSoundSlotCount) slot = 0;
    SoundFileInfo info;
    if (int r = ParseHeader(file, info)) return r;
    if (m_slots[slot]) {
        CloseInfo(info);
        return kSoundSlotTaken;
    }
    plat::SoundVoice voice = 0;
    int r = CreateBuffer(&voice, info.desc);
    if (r == 0) {
        const uint32_t frames = info.format.blockAlign ? info.dataBytes / info.format.blockAlign : 0;
        r = FillBuffer(voice, info, 0, frames, plat::kLockEntireVoice, nullptr);
        if (r != 0) ReleaseBuffer(voice);
    }
    // desc.format points into info, so this must come after CreateBuffer. The voice enters the
    // table only once it is filled, so a failed load leaves the slot empty.
    CloseInfo(info);
    if (r != 0) return r;
    m_slots[slot] = voice;
    return slot;
}

int cSOUND::Seek(SoundFileInfo& info, uint32_t frame) {
    if (!m_device) return kSoundNoDevice;
    return seekSound(info, frame);
}

int cSOUND::CloseInfo(SoundFileInfo& info) {
    if (!m_device) return kSoundNoDevice;
    closeSoundInfo(info);
    return 0;
}

int cSOUND::ReleaseBuffer(plat::SoundVoice buffer) {
    if (!m_device) return kSoundNoDevice;
    if (!buffer) return kSoundNoBuffer;
    plat::releaseVoice(buffer);
    return 0;
}

int cSOUND::PlayFile(const char* path, int volume, int pan) {
    if (!m_device || !path) return 0;
    // Opened before FindFreeSlot runs, so a missing file does not cut off another effect.
    FILE* file = plat::openFile(path, "rb");
    if (!file) return 0;
    const int slot = LoadIntoSlot(file, FindFreeSlot());
    std::fclose(file);
    if (slot < 0) return 0;
    if (volume == -1) volume = m_volume;
    if (pan == -1) pan = m_pan;
    const plat::SoundVoice v = m_slots[slot];
    if (plat::setVoicePosition(v, 0) != plat::AudioResult::ok) return 0;
    if (panApplies(pan)) plat::setVoicePan(v, pan);
    // A volume of 7000 becomes an attenuation of -3000; at 10000 nothing is sent.
    if (volume >= 0 && volume < kSoundVolumeMax) plat::setVoiceVolume(v, volume - kSoundVolumeMax);
    return plat::playVoice(v, 0) == plat::AudioResult::ok ? 1 : 0;
}

void resetSound() {
    s_sound.Shutdown();
    // Shutdown leaves a stop request behind if a device was open, so this has to follow it.
    s_sound.m_stopRequest = 0;
    s_sound.m_volume = kSoundVolumeMax;
    s_sound.m_pan = 0;
}
