#pragma once
// The cutscene player: a timed script of scene commands played over the field, one tick per
// frame of the in-game scene. Scripts are written as text, compiled by a developer step into
// a binary ".dat" file and played from that file. It places animations on the map in eleven
// draw layers, moves and delays them, shows a full-screen picture, fades the screen, moves
// the camera, plays sounds, can switch the world off, and raises m_ended at its end command.
#include <cstdint>
#include <memory>
#include <vector>

#include "client/effects/world_hide.h"

class cANM;
class cSMI;

// Command types of a script and the size of each one's data block.
enum : uint16_t {
    kCutLoadAnm = 1,
    kCutPlayAnm = 2,
    kCutLoadImage = 3,
    kCutPutImage = 4,
    kCutCancelPutImage = 5,
    kCutFadeFilter = 6,
    kCutDrawMap = 7,
    kCutSetFocus = 8,
    kCutPlayWav = 9,
    kCutChangeAnmPos = 10,
    kCutDelayAnm = 11,
    kCutEnd = 10000,
};
constexpr int kCutNameSize = 256;
// Data bytes of a command type; -1 for a type the player does not know.
int cutsceneDataSize(int type);

constexpr int kCutsceneEntries = 200;  // placed animations, also the animation slots
constexpr int kCutsceneLayers = 11;    // draw layers 0..10
// What one script may hold; the compiler builds no more and the loader refuses more.
constexpr int kCutsceneMaxSteps = 256;
constexpr int kCutsceneMaxCommands = 256;
constexpr uint16_t kCutsceneFree = 0xFFFF;

struct CutsceneCommand {
    uint16_t type = 0;
    uint16_t length = 0;        // always the type's data size (0 without data)
    std::vector<uint8_t> data;  // `length` bytes, little-endian fields
};

struct CutsceneStep {
    uint16_t time = 0;  // the tick it runs at
    uint16_t commandCount = 0;
    std::vector<CutsceneCommand> commands;
};

// One placed animation.
struct CutsceneEntry {
    uint16_t id = kCutsceneFree;  // its own index; 0xFFFF = free
    uint16_t subFrame = 0;        // 1/64 frame accumulator
    uint16_t delay = 0;           // ticks to wait before stepping
    uint16_t action = 0;
    uint16_t frame = 0;
    uint16_t frameCount = 0;
    uint16_t frameSpeed = 0;
    uint16_t animSlot = 0;
    uint16_t x = 0, y = 0;  // map pixels
    uint16_t scale = 100;   // percent
    int32_t layer = 0;
    int32_t shadowAfter = 0;  // 1 = shadow over the frame
};

struct CutsceneFader {
    int32_t unit = 64;
    int32_t elapsed = 0;
    int32_t duration = 0;  // ticks
    uint16_t colourFrom = 0, colourTo = 0;
    uint16_t levelFrom = 0, levelTo = 0;  // percent
    uint16_t colour = 0;                  // the current mix
    uint16_t level = 0;                   // 0..32
    uint16_t layer = 0;

    void update();
};

struct CutsceneScene {
    CutsceneScene();
    ~CutsceneScene();
    CutsceneScene(const CutsceneScene&) = delete;
    CutsceneScene& operator=(const CutsceneScene&) = delete;

    CutsceneEntry m_entries[kCutsceneEntries];
    uint16_t m_order[kCutsceneEntries];  // live entries in drawing order, 0xFFFF after them
    int32_t m_count = 0;
    int32_t m_freeHint = 0;
    int32_t m_imageX = 0, m_imageY = 0;
    int32_t m_imageIndex = -1;  // -1 = no picture
    int32_t m_imageLayer = 0;
    CutsceneFader m_fader;
    std::unique_ptr<cSMI> m_imageSet;
    std::unique_ptr<cANM> m_anims[kCutsceneEntries];

    // Every entry free, the order cleared, no picture; the loaded files stay.
    void clearEntries();
    // Places an animation of a slot; nothing with every entry live.
    void place(int slot, int action, int x, int y, int layer, int scale, int shadowAfter);
    // The fader, then every live entry one tick; the ones past their last frame leave.
    void update();
    void draw(int cameraX, int cameraY) const;
    // The first live entry (in drawing order) of an animation slot, or null.
    CutsceneEntry* firstOfSlot(int slot);
};

class CutscenePlayer {
public:
    CutscenePlayer();
    ~CutscenePlayer();
    CutscenePlayer(const CutscenePlayer&) = delete;
    CutscenePlayer& operator=(const CutscenePlayer&) = delete;

    // Reads a compiled script and begins it: 1, or 0 when the file does not open or is
    // refused (logged; the steps held before stay as they were).
    int load(const char* path);
    // Reads a text script into the steps: 1 on success, 0 on failure (nothing usable kept).
    int compileScript(const char* path, int timeScale);
    // Writes the steps as a compiled script: 1, or 0 when the file cannot be written.
    int save(const char* path) const;
    // One tick: the steps due now, the scene, the clock.
    void update();
    // The scene relative to the camera of the current view.
    void draw() const;
    // The steps, the loaded animations and picture and the placed entries.
    void release();
    void clearSteps();

    int32_t m_timeScale = 100;
    std::vector<CutsceneStep> m_steps;
    int32_t m_time = 0;
    int32_t m_nextStep = 0;
    int32_t m_ended = 0;
    CutsceneScene m_scene;

private:
    void begin();
    void run(const CutsceneCommand& command);
};

// The player whose commands are running.
extern CutscenePlayer* s_currentCutscene;
// The accumulator threshold of the entries' frames.
extern int s_cutsceneTick;

// The compiled form of steps (what save writes) and the reader's checks of it, for the
// writers and the fuzz target: 1 and the steps, or 0 and the reason in `error`.
std::vector<uint8_t> serializeCutscene(const std::vector<CutsceneStep>& steps, int timeScale);
int parseCutscene(const uint8_t* bytes, size_t size, std::vector<CutsceneStep>& steps, int32_t& timeScale,
                  const char** error);

// Tests: no current player, the tick threshold back to 64.
void resetCutsceneGlobals();
