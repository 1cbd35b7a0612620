/*
 * Takes each firework through rise, wait, burst and removal. add claims a free slot of m_list and
 * lists it in m_index; update then moves each listed firework on by one call, and draw shows the
 * result without changing it. m_count is both the length of m_index and the number of taken slots,
 * so a slot and its index entry must come and go together. Frames flagged as cues look up a name
 * in the sound table, which stays silent until it has been read. The launcher stands apart: a
 * press sends a request and places no firework here.
 */
#include "client/field/firework_show.h"

#include <cstring>
#include <vector>

#include "client/data/sprite_registry.h"
#include "client/field/actor_set.h"
#include "client/field/iso_geometry.h"
#include "client/field/view_globals.h"
#include "client/net/agent.h"
#include "engine/core/random.h"
#include "engine/sound/sound_fx.h"

FireworkShow s_fireworkShow;

namespace {

constexpr char kSoundFile[] = "data/fireCrackerSound.dat";
constexpr int kRocketActions = 5;
constexpr int kBurstActions = 3;
constexpr int kSubframe = 64;

// The sound player (s_soundFx) keeps every name inside "data/sound".
void playThroughSoundFx(const char* name) { s_soundFx.Play(name); }

// The burst of a kind: kind 0 shares kind 1's slot.
uint16_t burstEffectOf(int kind) {
    // Kinds 0 and 1 both give slot 168, kind 2 gives 170 and kind 3 gives 172. The sum is made in
    // 64 bits so that a huge kind cannot overflow before the bound is tested.
    const int64_t slot = kind > 0 ? kFireworkRocketSlot + 2 * int64_t{kind} : kFireworkRocketSlot + 2;
    if (slot > kEffectHeaderSize) return 0xffff;
    return effectIndexSlot(s_effectSpriteTable.m_header, static_cast<int>(slot));
}

}  // namespace

int FireworkShow::load() {
    std::vector<uint8_t> bytes;
    if (!readInstallFile(kSoundFile, bytes)) {
        clearSoundTable();
        return 0;
    }
    return readSoundTable(bytes.data(), bytes.size());
}

int FireworkShow::readSoundTable(const uint8_t* data, size_t size) {
    clearSoundTable();
    if (!data || size < static_cast<size_t>(kFireworkSoundFileSize)) return 0;
    // The file has the array's own layout and bytes past the table are ignored. The name of kind
    // 2, action 1, column 3 starts at byte (2 x 30 + 10 + 3) x 32 = 2336.
    std::memcpy(m_sounds, data, kFireworkSoundFileSize);
    return 1;
}

void FireworkShow::clearSoundTable() { std::memset(m_sounds, 0, sizeof m_sounds); }

const char* FireworkShow::soundName(int kind, int action, int column) const {
    // A rocket rises with one of five actions but the table has rows for three; the kinds
    // and columns the server or the count reach are held to the table the same way.
    if (kind < 0 || kind >= kFireworkSoundKinds || action < 0 || action >= kFireworkSoundActions || column < 0 ||
        column >= kFireworkSoundColumns)
        return nullptr;
    const char* field = m_sounds[kind][action][column];
    // A field that fills its 32 bytes without a terminator is cut to 31, which leaves room for the
    // one written below. The buffer belongs to the show, so a returned name holds only until the
    // next successful lookup.
    const size_t length = strnlen(field, kFireworkSoundNameSize - 1);
    if (length == 0) return nullptr;
    std::memcpy(m_nameBuffer, field, length);
    m_nameBuffer[length] = '\0';
    return m_nameBuffer;
}

const Firework* FireworkShow::at(int i) const {
    if (i < 0 || i >= m_count) return nullptr;
    return &m_list[m_index[i]];
}

void FireworkShow::reset() {
    for (Firework& f : m_list) f = Firework{};
    m_count = 0;
    clearLauncher();
}

void FireworkShow::setLauncher(int item, int /*extra*/, int count) {
    // A new allowance replaces the old one whole, a running timer included.
    m_launcher = FireworkLauncher{};
    m_launcher.item = static_cast<uint16_t>(item);
    m_launcher.launches = count > 0 ? count : 0;
    m_launcher.pendingSeconds = m_launcher.launches;
}

void FireworkShow::clearLauncher() { m_launcher = FireworkLauncher{}; }

int FireworkShow::add(int x, int y, int targetX, int targetY, int kind) {
    if (m_count >= kFireworkCapacity) return 0;
    // With m_count below the capacity at least one slot is free, so the search needs no bound of
    // its own.
    int slot = 0;
    while (m_list[slot].id != kFireworkFree) ++slot;
    Firework& f = m_list[slot];
    f = Firework{};
    f.id = static_cast<uint16_t>(slot);
    f.x = x;
    f.y = y;
    f.targetX = targetX;
    f.targetY = targetY;
    // Kinds 0 and 1 share sound row 0 just as they share a burst slot; kind 3 uses row 2.
    f.burstKind = static_cast<uint16_t>(kind > 0 ? kind - 1 : 0);
    f.burstEffect = burstEffectOf(kind);
    m_index[m_count++] = static_cast<uint16_t>(slot);
    // Leaves kFireworkNew at once, so the rocket's action is set before the first update or draw.
    step(f);
    return 1;
}

void FireworkShow::startAction(Firework& f, uint16_t effect, int action) {
    const cANM_BASE* sprite = s_effectSpriteTable.getSprite(effect);
    f.effect = effect;
    f.action = static_cast<uint16_t>(action);
    f.frame = 0;
    f.subframe = 0;
    f.endFrame = static_cast<uint16_t>(getActionFrames(sprite, action));
    f.speed = static_cast<uint16_t>(getActionDelay(sprite, action));
}

void FireworkShow::step(Firework& f) {
    switch (f.state) {
        case kFireworkNew:
            startAction(f, effectIndexSlot(s_effectSpriteTable.m_header, kFireworkRocketSlot), randomInt(kRocketActions));
            f.soundsPlayed = 0;
            f.state = kFireworkRising;
            break;
        case kFireworkRising:
            f.state = kFireworkWaiting;
            // The countdown starts on the next call of advance, so the burst begins on the 64th
            // call from here. Until then frame stays at the end of the rocket's action, and draw
            // skips the state.
            f.wait = kFireworkWaitTicks;
            break;
        case kFireworkWaiting:
            f.state = kFireworkBursting;
            startAction(f, f.burstEffect, randomInt(kBurstActions));
            f.x = f.targetX;
            f.y = f.targetY;
            break;
        // The fresh value puts id back to kFireworkFree, which opens the slot to add and makes
        // advance report the end.
        default: f = Firework{}; break;
    }
}

void FireworkShow::playCue(Firework& f) {
    const int kind = f.state == kFireworkRising ? kFireworkRocketSoundKind : f.burstKind;
    const char* name = soundName(kind, f.action, f.soundsPlayed);
    // Counted before the name is tested, so a cue without a sound still uses up its column.
    ++f.soundsPlayed;
    if (!name) return;
    (m_playSound ? m_playSound : playThroughSoundFx)(name);
}

bool FireworkShow::advance(Firework& f) {
    if (f.state == kFireworkWaiting) {
        if (f.wait > 0) --f.wait;
        if (f.wait == 0) step(f);
        return true;
    }
    if (f.frame != kFireworkNoFrame) {
        // At most one frame passes per call and the remainder carries over. At speed 48 the
        // subframe goes 48, 96, then the third call enters frame 1 with 32 left and ends at 80.
        if (f.subframe >= kSubframe) {
            ++f.frame;
            f.subframe = static_cast<uint16_t>(f.subframe - kSubframe);
            // The flag is read only on the call that enters the frame, so a cue sounds once
            // however long its frame lasts. The bound comes first because the frame just reached
            // may lie past the action's end.
            if (f.frame < f.endFrame && (getFrameFlags(s_effectSpriteTable.getSprite(f.effect), f.action, f.frame) & kFrameCue))
                playCue(f);
        }
        f.subframe = static_cast<uint16_t>(f.subframe + f.speed);
    }
    if (f.frame == kFireworkNoFrame || f.frame >= f.endFrame) step(f);
    return f.id != kFireworkFree;
}

void FireworkShow::update(int launchPressed, int playerX, int playerY, int targetX, int targetY, int secondChanged) {
    FireworkLauncher& l = m_launcher;
    // A launch is the server's to show: one whose request did not go out (no connection, the
    // send held back) neither starts the allowance's timer nor spends a launch.
    if (launchPressed && l.launches > 0 &&
        s_agent.sendCommand(kFireworkLaunchCommand, l.item, static_cast<uint16_t>(playerX),
                            static_cast<uint16_t>(playerY), static_cast<uint16_t>(targetX),
                            static_cast<uint16_t>(targetY))) {
        if (!l.timerRunning) {
            l.timerRunning = 1;
            l.secondsLeft = l.pendingSeconds;
        }
        --l.launches;
    }
    // Comes after the launch, so a first launch on the call where the second changes loses that
    // second at once: 3 becomes 2.
    if (secondChanged && l.timerRunning) {
        if (l.secondsLeft > 0) --l.secondsLeft;
        if (l.secondsLeft <= 0) {
            // Launches left when the time runs out are lost.
            l.launches = 0;
            l.timerRunning = 0;
        }
    }
    // Newest first; a finished firework's place in the list takes the last index, which
    // this pass has already seen.
    for (int i = m_count - 1; i >= 0; --i) {
        if (advance(m_list[m_index[i]])) continue;
        // With five listed and the one at 2 finished, entry 4 moves to 2, m_count becomes 4 and
        // the pass goes on at 1.
        m_index[i] = m_index[--m_count];
    }
}

void FireworkShow::draw() {
    for (int i = m_count - 1; i >= 0; --i) {
        const Firework& f = m_list[m_index[i]];
        if (f.state == kFireworkWaiting || f.frame == kFireworkNoFrame) continue;
        s_effectSpriteTable.draw(f.effect, worldToScreenX(f.x), worldToScreenY(f.y), f.action, 0, f.frame, s_imageScale,
                                 s_imageScale);
    }
}
