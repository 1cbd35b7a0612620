#pragma once
// The map-loading thread's status word, the one thing that thread shares with the main
// thread (the in-game scene's join, client/app/in_game_scene.h, runs the thread).
#include <atomic>

enum : int { kMapLoadRunning = 0, kMapLoaded = 1, kMapLoadFailed = 2 };

extern std::atomic<int> s_mapLoadStatus;

// Tests: back to running (resetInGameScene does this after joining the thread).
void resetMapLoadStatus();
