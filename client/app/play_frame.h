#pragma once
// One play frame of the in-game scene (mode 8, phase 2) and the scene's draw: the fixed
// order in which input is read, the server's messages dispatched and the world and the
// interface advanced, and the order in which the world, the HUD and the scene's own small
// items (field markers, the target hint, the held item) are drawn over each other.
#include <cstdint>

#include "client/state/world_input.h"

// ---- Play state ----
// The pending target action's bits (0 none).
extern int s_pendingTargetAction;

// Mode 8 phase 2. Always 1.
int updatePlayFrame();
// Mode 8's draw, every phase. Always 1.
int drawInGameScene();
void drawWorldAndHud();
// The scene's message-box answers (dialog ids of the scene).
void handleMessageBoxAnswer();

// ---- The cursor ----
// The cursor for what lies under the mouse, set through setCursorOnce: the system is asked
// only when it differs from the cursor set last, in any mode.
void updateCursorShape();

// ---- Field markers ----
constexpr int kFieldMarkerCount = 10;
enum : uint16_t { kMarkerMotionVertical = 1, kMarkerMotionHorizontal = 2 };
class cKarmaDrawImage {
public:
    cKarmaDrawImage() { free(); }
    virtual ~cKarmaDrawImage() = default;
    cKarmaDrawImage(const cKarmaDrawImage&) = default;
    cKarmaDrawImage& operator=(const cKarmaDrawImage&) = default;
    void free();
    bool used() const { return m_wFrame != 0xFFFF; }

    uint16_t m_wFrame;  // 0xFFFF = free
    int16_t m_sLife;    // seconds
    int32_t m_iBaseX, m_iBaseY;
    int32_t m_iX, m_iY;  // drawn position
    uint16_t m_wMotion;
    uint16_t m_wAmplitude;
    uint16_t m_wPhase;
};
extern cKarmaDrawImage s_fieldMarkers[kFieldMarkerCount];
// 1 when stored, 0 when all entries are used. A lifetime of 0 lasts 65535 seconds.
int addFieldMarker(int frame, int x, int y, int lifetime, int motion, int amplitude);
// 1 when an entry of that frame and base position was emptied.
int removeFieldMarker(int frame, int x, int y);
// The markers over the HUD, each its effect's first frame at its drawn (screen) position.
void drawFieldMarkers();
// The markers' motion, once per play frame (and once more on the hero's per-second step).
void updateFieldMarkers();
void clearFieldMarkers();
// The scene's sine table: 360 values close to 256 x sin(d).
int sceneSine(int degrees);

// ---- The loading screen ----
// Forgets the picture chosen for the last join's loading screen.
void resetLoadingScreenChoice();

// ---- Tests ----
// Called with the name of each step as a play frame or a draw runs it; null: nothing.
extern void (*s_playStepRecorder)(const char* step);
void resetPlayFrame();
