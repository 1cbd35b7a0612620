#pragma once
// Game mode 8: the in-game scene. Phase 0 joins a world (the map is read on a worker
// thread while the main thread waits for it and then for the world server's answer),
// phase 1 enters the map, phase 2 plays (play_frame.h), phase 3 waits for the fade-out
// and phase 4 leaves. Every world change goes through phase 0 again, so the map is always
// reset and read anew.
//
// The map-loading thread shares only s_mapLoadStatus with the main thread. The main thread
// touches nothing the thread writes (the map, the image arenas, the monster bodies) until
// it has seen the status change, and joins the thread before anything releases or clears
// what the thread writes.
#include <atomic>
#include <cstdint>

#include "client/state/game_clock.h"
#include "client/state/map_load_status.h"
#include "client/state/world_input.h"
#include "engine/core/thread.h"

// Dialog ids of the scene's boxes.
enum : int { kAnswerServerText = 1011, kAnswerQuitGame = 1030 };

extern cTHREAD s_mapLoadThread;
// The scene is being given up (load failure, disconnect answer, server text box): nothing
// is drawn, the leave step skips saving and the fade wait ends at once.
extern int s_sceneAbandoned;
// Set by character select when it starts world entry: the next map reset is the first one
// after the character was chosen and also clears what lives for the whole session.
extern int s_firstJoinAfterSelect;

// Mode 8's update (draw: drawInGameScene, play_frame.h). The error check's result.
int updateInGameScene();
// Phase 0, every frame.
int runJoinSteps();
// Body of the map-loading thread.
unsigned long mapLoadingThreadMain(void* window);
// Clears the per-map state before a map is loaded.
void resetMapScene();
// Server message 0x11e4: on to the next world.
void onEnterWorldTarget(const uint8_t* frame);
// The quit question asked when the window is closed in mode 8.
void openQuitConfirmation();
// A box with a server text (dialog 1011); the scene is given up.
void popupServerText(const char* text);
// Puts the scene's handlers into the agent's table and its services into s_netServices.
void registerInGameSceneHandlers();
// Waits for a map-loading thread that is still running (its status is then final).
void joinMapLoadThread();

// Tests: a function the map-loading thread calls first, before it touches anything; a test
// holds the thread there with a latch it releases. Null: none.
extern void (*s_mapLoadThreadHook)();

// Tests: the scene's state to its start (any map thread joined first).
void resetInGameScene();
