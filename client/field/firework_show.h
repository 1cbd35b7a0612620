#pragma once
// The firework show: rockets rise from a point, wait, and burst at their target with the
// sounds the firework sound table names for each cue frame. The server places fireworks
// (unit events); a player holding a launch allowance (an item's count of launches, good
// for as many seconds from the first launch) asks for one with the Space key. Main thread
// only, except load, which the start-up loader runs before the main thread reads the table.
#include <cstddef>
#include <cstdint>

constexpr int kFireworkCapacity = 1024;
constexpr int kFireworkSoundKinds = 11;  // kind 10 is the rising rocket
constexpr int kFireworkSoundActions = 3;
constexpr int kFireworkSoundColumns = 10;
constexpr int kFireworkSoundNameSize = 32;
constexpr int kFireworkSoundFileSize =
    kFireworkSoundKinds * kFireworkSoundActions * kFireworkSoundColumns * kFireworkSoundNameSize;
static_assert(kFireworkSoundFileSize == 10560);
constexpr int kFireworkRocketSoundKind = 10;
// Effect header slots: the rocket, then one burst per kind at +168, +170, ...
constexpr int kFireworkRocketSlot = 166;
constexpr uint16_t kFireworkLaunchCommand = 3;
constexpr int kFireworkWaitTicks = 64;
constexpr uint16_t kFireworkFree = 0xffff;
constexpr uint16_t kFireworkNoFrame = 0xffff;

enum : uint16_t { kFireworkNew = 0, kFireworkRising = 1, kFireworkWaiting = 2, kFireworkBursting = 3 };

struct Firework {
    uint16_t id = kFireworkFree;
    int32_t x = 0, y = 0;
    int32_t targetX = 0, targetY = 0;
    uint16_t state = kFireworkNew;
    uint16_t burstKind = 0;
    uint16_t action = 0;
    uint16_t frame = kFireworkNoFrame;
    uint16_t subframe = 0;
    uint16_t endFrame = 0;
    uint16_t speed = 0;
    uint16_t burstEffect = 0xffff;
    uint16_t effect = 0xffff;  // the one drawn now
    uint16_t wait = 0;
    uint16_t soundsPlayed = 0;
};

struct FireworkLauncher {
    uint16_t item = 0;
    int32_t launches = 0;
    int32_t secondsLeft = 0;
    int32_t pendingSeconds = 0;  // the timer's length, started by the first launch
    uint8_t timerRunning = 0;
};

class FireworkShow {
public:
    // Reads "data/fireCrackerSound.dat" from the install folder: 1 when the whole table was
    // read; a missing or short file leaves the table empty and gives 0.
    int load();
    // The table from the file's bytes (the loader's and the fuzz target's way in): 1 when
    // they hold the whole table; fewer bytes leave it empty.
    int readSoundTable(const uint8_t* data, size_t size);
    // 1 when the firework was placed; 0 when the list is full.
    int add(int x, int y, int targetX, int targetY, int kind);
    // count launches, and a timer of count seconds that the first launch starts. The event's
    // extra word comes along and the allowance does not keep it: no launch or draw reads it.
    void setLauncher(int item, int extra, int count);
    void clearLauncher();
    int canLaunch() const { return m_launcher.launches != 0; }
    // Once a frame: the launch (Space pressed), the allowance's second, then every firework.
    void update(int launchPressed, int playerX, int playerY, int targetX, int targetY, int secondChanged);
    // Every firework not waiting, newest first, where the view puts its map point, at the
    // object images' scale (halved with the half-size view, as the sprite pools are).
    void draw();
    // The list and the launcher emptied; the sound table stays.
    void reset();

    // The sound of (kind, action, column) as a terminated name, or null when the index lies
    // outside the table or the name is empty.
    const char* soundName(int kind, int action, int column) const;
    // The frame's sound player; tests put a recorder in its place.
    void (*m_playSound)(const char* name) = nullptr;

    int count() const { return m_count; }
    // The i-th firework of the index list (oldest first), or null.
    const Firework* at(int i) const;
    const FireworkLauncher& launcher() const { return m_launcher; }
    void clearSoundTable();

private:
    mutable char m_nameBuffer[kFireworkSoundNameSize] = {};
    void step(Firework& f);
    void startAction(Firework& f, uint16_t effect, int action);
    // One frame of one firework; false once it has ended.
    bool advance(Firework& f);
    void playCue(Firework& f);

    Firework m_list[kFireworkCapacity];
    uint16_t m_index[kFireworkCapacity] = {};
    int m_count = 0;
    FireworkLauncher m_launcher;
    char m_sounds[kFireworkSoundKinds][kFireworkSoundActions][kFireworkSoundColumns][kFireworkSoundNameSize] = {};
};

extern FireworkShow s_fireworkShow;
