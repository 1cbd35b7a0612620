#pragma once
// The map-loading thread's status word, the one thing that thread shares with the main
// thread (the in-game scene's join, client/app/in_game_scene.h, runs the thread), and the
// join's step.
#include <atomic>

enum : int { kMapLoadRunning = 0, kMapLoaded = 1, kMapLoadFailed = 2 };

extern std::atomic<int> s_mapLoadStatus;

// The in-game scene's join steps (phase 0 of the scene, client/app/in_game_scene.cpp): 0
// while no join runs, so the map is the one being played. The field reads it too.
enum : int { kJoinStart = 0, kJoinLoadingMap = 1, kJoinAwaitingWorld = 2, kJoinDone = 5 };
extern int s_joinStep;

// Tests: back to running (resetInGameScene does this after joining the thread).
void resetMapLoadStatus();
