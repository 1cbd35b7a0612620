#pragma once
// Game mode 0: the memory arenas, the loading screen and the loader thread that reads the
// game's data tables and the sprite registry while the main thread draws the screen.
//
// The loader thread and the main thread share only s_loadingStatus, s_convertingData and
// the loading bar's byte count, all atomic; the main thread touches nothing the thread
// fills until the status has changed, and joins the thread before it goes on.
#include <atomic>
#include <cstdint>

#include "engine/core/thread.h"
#include "engine/sprite/sprite.h"

enum : int { kLoadingRunning = 0, kLoadingDone = 1, kLoadingFailed = 2 };

extern std::atomic<int> s_loadingStatus;
extern std::atomic<int> s_convertingData;
extern cTHREAD s_loadingThread;
extern cSPRITE s_loadingPictures;   // "data/interface/loadingDuskvale.sd"
extern cSPRITE s_spinnerPictures;   // "data/interface/loading.sd"
extern cSPRITE s_spinnerPictures2;  // "data/interface/loading2.sd"
// The in-game map loading screen asks for the second spinner.
extern int s_useSecondSpinner;
// The scenario's project file; the title it names goes to s_scenarioTitle (field_map.h),
// where the map loader finds the scenario's map folder.
constexpr const char* kScenarioProjectFile = "dusk vale.rpd";

int updateLoadingMode();
void drawLoadingMode();
void drawLoadingScreen();
void drawLoadingSpinner();
// Body of the loader thread; its result is the static arena's use.
unsigned long loadingThreadMain(void* window);

// One step of the loader thread. A step with no function is skipped (its subsystem is not
// in this build); a failing step logs failLog (when given) and ends the thread with status 2.
struct LoaderStep {
    const char* name;
    int (*run)();
    const char* failLog;
};
constexpr int kLoaderStepCount = 26;
extern LoaderStep s_loaderSteps[kLoaderStepCount];
// Puts the real steps back in s_loaderSteps.
void resetLoaderSteps();
// Stops the loader thread after the step it is in and waits for it (nothing when none runs);
// the next start of the mode clears the request.
void stopLoadingThread();

// The first-run conversion marker.
constexpr const char* kConversionMarker = "data/convertImageData.dat";

// The loading bar's length in pixels (0..800) for a byte count: the progress is counted in
// thousandths of the last start's total, so the bar moves in whole steps of that.
int loadingBarLength(uint32_t usedBytes, int loadingTotal);
// Upper and lower y of the marker over background column 232 + n (n 0..327).
struct MarkerPair {
    int16_t upper, lower;
};
constexpr int kMarkerPairCount = 328;
MarkerPair markerPair(int n);

// Tests: the thread joined, the pictures released, the steps and flags to their start.
void resetLoadingMode();
