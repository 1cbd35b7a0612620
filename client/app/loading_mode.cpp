/*
 * Sets up the memory arenas and pictures, runs a table of loading steps on a second thread and
 * draws a progress screen meanwhile. updateLoadingMode drives this by phase: Enter prepares and
 * starts the thread, Run polls s_loadingStatus, and FadeOut and Leave lead on to mode 2.
 * loadingThreadMain walks s_loaderSteps in order and reports its end through the status, after
 * which the main thread joins it. The drawing turns the published byte count into a bar length,
 * from which the bar, its extension on wide screens and the marker are all placed.
 */
#include "client/app/loading_mode.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "client/app/client_config.h"
#include "client/app/game_mode.h"
#include "client/app/popup_menu.h"
#include "client/app/scene_utils.h"
#include "client/app/shared_tooltips.h"
#include "client/app/startup.h"
#include "client/app/text_objects.h"
#include "client/data/emblem.h"
#include "client/data/job_table.h"
#include "client/data/registry_files.h"
#include "client/data/scenario_project.h"
#include "client/data/skill_table.h"
#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/actor_manager.h"
#include "client/field/field_map.h"
#include "client/field/field_objects.h"
#include "client/field/firework_show.h"
#include "client/field/map_list.h"
#include "client/field/trap_list.h"
#include "client/field/trap_skills.h"
#include "client/hero/guild_skills.h"
#include "client/hero/hero.h"
#include "client/hero/title_manager.h"
#include "client/hud/message_box_style.h"
// the count popup
#include "client/hud/costume_data.h"
#include "client/hud/count_popup.h"
#include "client/state/guild_name_table.h"
#include "engine/core/crash_report.h"
#include "engine/core/error_box.h"
#include "engine/core/mcu.h"
#include "engine/core/text_log.h"
#include "engine/core/timer.h"
#include "engine/display/canvas.h"
#include "engine/render/primitives.h"
#include "engine/ui/text.h"
#include "platform/clock.h"
#include "platform/fs.h"

// The loader stores done or failed here as its last act, with release order; the main thread reads
// it with acquire order, which makes the loaded data visible to it.
std::atomic<int> s_loadingStatus{kLoadingRunning};
// Nonzero only while convertStep is converting; drawLoadingScreen shows a notice for as long as it
// is set.
std::atomic<int> s_convertingData{0};
cTHREAD s_loadingThread;
// Raised when the client ends while the loader still runs: its steps fill the arenas the
// ending frees, so it must stop between steps and be waited for first.
std::atomic<bool> s_loaderStopRequested{false};
cSPRITE s_loadingPictures;
cSPRITE s_spinnerPictures;
cSPRITE s_spinnerPictures2;
int s_useSecondSpinner;
LoaderStep s_loaderSteps[kLoaderStepCount];

namespace {

constexpr int kBarWidth = 800;
constexpr int kSliceWidth = 150;
constexpr int kMarkerFirstColumn = 232;
constexpr int kMarkerLastColumn = 559;
constexpr int kConvertingText = 1363;
constexpr int kLoadingFrameRate = 62;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int kModeNormal = 7, kModeMarker = 6, kFullAlpha = 32;
// Ties the column range to the table size: 559 - 232 + 1 = 328.
static_assert(kMarkerLastColumn - kMarkerFirstColumn + 1 == kMarkerPairCount);

void ignoreBeforeReport(int) {}

// The outline the marker follows over the background: anchor pairs joined by straight
// lines, so that the given first, middle and last pairs are exact.
struct MarkerAnchor {
    int column, upper, lower;
};
// Columns must rise strictly from 0 to 327. Two equal neighbours would make the span zero and the
// division below invalid, and a gap at either end would leave pairs of zeros.
constexpr MarkerAnchor kMarkerAnchors[] = {
    {0, 286, 311},   {1, 273, 317},   {2, 267, 323},   {40, 200, 370},  {100, 120, 440},
    {164, 73, 474},  {230, 125, 430}, {290, 215, 360}, {325, 288, 330}, {326, 294, 326},
    {327, 301, 318},
};

// Fills each stretch between two anchors by integer interpolation. Column 21 lies 19 of 38 columns
// between anchors 2 and 40, so upper is 267 - 67 * 19 / 38 = 234 and lower is 323 + 47 * 19 / 38 =
// 346, the fractions being dropped.
constexpr std::array<MarkerPair, kMarkerPairCount> buildMarkerTable() {
    std::array<MarkerPair, kMarkerPairCount> t{};
    for (size_t a = 0; a + 1 < sizeof kMarkerAnchors / sizeof kMarkerAnchors[0]; ++a) {
        const MarkerAnchor p = kMarkerAnchors[a], q = kMarkerAnchors[a + 1];
        // Both ends are included, so an inner anchor is written twice, with the same exact values
        // each time.
        for (int c = p.column; c <= q.column; ++c) {
            const int span = q.column - p.column, k = c - p.column;
            t[c] = {static_cast<int16_t>(p.upper + (q.upper - p.upper) * k / span),
                    static_cast<int16_t>(p.lower + (q.lower - p.lower) * k / span)};
        }
    }
    return t;
}
constexpr std::array<MarkerPair, kMarkerPairCount> kMarkerTable = buildMarkerTable();
static_assert(kMarkerTable[0].upper == 286 && kMarkerTable[2].lower == 323 && kMarkerTable[327].upper == 301);

int loadPicture(cSPRITE& sprite, const char* relative, cMCU* arena) {
    return sprite.Load(installFile(relative).c_str(), 1, nullptr, arena);
}

// ---- loader steps ----

int convertStep() {
    if (plat::fileExists(plat::nativePath(installFile(kConversionMarker)))) return 1;
    s_convertingData.store(1);
    if (!s_effectSpriteTable.convertSpriteFiles()) {
        s_convertingData.store(0);
        return 0;
    }
    uint8_t marker[4] = {1, 0, 0, 0};
    // Written only after a successful conversion, so a failed one leaves no marker and is tried
    // again at the next start.
    plat::writeFileAtomically(plat::nativePath(installFile(kConversionMarker)), marker, sizeof marker);
    s_convertingData.store(0);
    return 1;
}

// Loads the interface sprite sets into the static arena. It writes its own log lines because the
// step table gives it no failLog, and the first fatal set that does not load ends the step.
int interfaceStep() {
    struct Required {
        cSPRITE* sprite;
        const char* path;
        const char* missing;  // log line
        bool fatal;
    };
    static const Required kFiles[] = {
        {&s_interfaceSprite, "data/interface/game/interface.sd", "can not find 'interface.sd' file", true},
        {&s_interface2Sprite, "data/interface/game/interface2.sd", "can not find 'interface2.sd' file", true},
        {&s_dropCleanSprite, "data/interface/dropclean.sd", "can not find 'dropclean.sd' file", false},
        {&s_itemLockSprite, "data/interface/game/Itemlock.sd", "can not find 'Itemlock.sd' file", false},
        {&s_interfaceJapanSprite, "data/interface/game/interface_japan.sd", nullptr, true},
    };
    for (const Required& f : kFiles) {
        // The optional sets are probed first: a missing one is only logged, no box.
        const int ok = (f.fatal || gameFileExists(f.path)) && loadPicture(*f.sprite, f.path, &s_mcuStatic);
        // Published after each file, loaded or not, so the bar can move within this step instead
        // of only at its end.
        publishLoadProgress();
        if (ok) continue;
        if (f.missing) writeLog("%s", f.missing);
        else writeLog("can not find %s file", f.path);
        if (f.fatal) return 0;
    }
    return 1;
}

// A project that does not load has shown its own error box; the loader goes on, and the
// counted error ends the client at the next mode's check.
// A box without pictures is no reason to stop the start: it stays closed and unanswered.
int messageBoxStep() {
    setUpClientMessageBox(&s_mainText);
    return 1;
}

int scenarioStep() {
    loadScenarioProject(s_scenarioTitle, kScenarioProjectFile);
    return 1;
}

int actorManagerStep() {
    s_actorManager.init();
    return 1;
}

int registryStep() { return s_effectSpriteTable.loadSprites(nullptr, &s_mcuStatic); }

// All this step does is empty the guild name table, so it cannot fail.
int heroLookupStep() {
    s_guildNameTable.clear();
    return 1;
}

int fireworksStep() { return s_fireworkShow.load(); }

int skillFileStep() { return chooseSkillFile("skill.txt", 0); }
int trapInstancesStep() {
    clearTrapInstances();
    return 1;
}

// The title, guild-skill and guild mark tables.
int titleDataStep() { return s_titleManager.loadData(); }
int guildSkillStep() { return s_guildSkills.loadData(); }
int guildMarkStep() { return readGuildMarkInfo(s_guildMarkTable); }

int heroSessionStep() {
    s_hero.resetSession(1);
    return 1;
}

// Steps whose subsystems are not part of this build stay empty and are skipped.
constexpr LoaderStep kRealSteps[kLoaderStepCount] = {
    {"map list", loadMapList, nullptr},
    {"first-run conversion", convertStep, nullptr},
    {"object counts", loadObjectCounts, "LoadCheckObjectInfo failed"},
    {"map list again", loadMapList, nullptr},
    {"interface sprites", interfaceStep, nullptr},
    {"message box", messageBoxStep, nullptr},
    {"scenario project", scenarioStep, nullptr},
    {"actor manager", actorManagerStep, nullptr},
    {"sprite registry", registryStep, nullptr},
    {"costume data", loadCostumeDataStep, nullptr},
    {"fighter data", loadFighterData, "failed to load fighter skill data"},
    {"skill file", skillFileStep, "failed to load skill data"},
    {"trap skills", loadTrapSkills, "failed to load trap skill data"},
    {"title data", titleDataStep, "failed to init title data"},
    {"guild skills", guildSkillStep, "failed to init guild skill"},
    {"guild mark pack", guildMarkStep, "failed to init guild mark pack"},
    {"default equipment", loadJobDataForJapan, "failed to read default equipment"},
    {"pigeon post shop", loadPigeonPostShop, "failed to read pigeon post shop info"},
    {"fireworks", fireworksStep, "failed to read fire cracker sound info"},
    {"hero lookup", heroLookupStep, nullptr},
    // The install folder stays the working folder throughout: no loader here changes it.
    {"working folder", nullptr, nullptr},
    {"tooltips", setUpSharedTooltips, nullptr},
    {"popup menu", setUpPopupMenu, nullptr},
    {"count popup", [] { return buildCountPopup(&s_mainText, s_mainWindow.m_hWnd); }, nullptr},
    {"trap instances", trapInstancesStep, nullptr},
    {"hero session", heroSessionStep, nullptr},
};

// ---- drawing ----

void drawColumns(int x, int y, int frame, int width, int effect) {
    // Lets callers pass a computed remainder without testing it, such as a bar length of 0 or a
    // bar that ends exactly at the margin.
    if (width <= 0) return;
    s_loadingPictures.PutClipWidth(x, y, frame, width, 100, 100, effect, kFullAlpha, 0);
}

int joinLoader() { return static_cast<int>(s_loadingThread.join()); }

}  // namespace

// The total is in units of 1000 bytes, so bytes divided by it give thousandths directly. With
// 25,000,400 bytes and a total of 50,001, the count is cut to 25,000,000, p is 499 and the bar is
// 399 pixels long.
int loadingBarLength(uint32_t usedBytes, int loadingTotal) {
    // Without a recorded total the divisor becomes 1, which avoids a division by zero and fills
    // the bar as soon as 1000 bytes are used.
    const int64_t total = loadingTotal > 0 ? loadingTotal : 1;
    int64_t p = static_cast<int64_t>(usedBytes / 1000 * 1000) / total;
    // This start may load more than the recorded one did, so the bar is held at its full 800
    // pixels.
    if (p > 1000) p = 1000;
    return static_cast<int>(p * kBarWidth / 1000);
}

// An index outside the table gives a pair of zeros instead of a read past its end.
MarkerPair markerPair(int n) { return n >= 0 && n < kMarkerPairCount ? kMarkerTable[n] : MarkerPair{0, 0}; }

// Runs the steps one after another; a step that answers 0 stops the rest. Every way out stores a
// final status before returning, since the main thread waits on that and not on the thread's
// result.
unsigned long loadingThreadMain(void*) {
    for (const LoaderStep& step : s_loaderSteps) {
        // A stop is noticed only between steps, so no step is cut off halfway. It is reported as a
        // failure; a request raised during the last step is not seen and the run still ends as
        // done.
        if (s_loaderStopRequested.load(std::memory_order_acquire)) {
            s_loadingStatus.store(kLoadingFailed, std::memory_order_release);
            return s_mcuStatic.getUsedSize();
        }
        if (!step.run) continue;
        if (!step.run()) {
            if (step.failLog) writeLog("%s", step.failLog);
            s_loadingStatus.store(kLoadingFailed, std::memory_order_release);
            return s_mcuStatic.getUsedSize();
        }
    }
    publishLoadProgress();
    // Must stay the last store: once the main thread sees it, it joins the thread and moves on to
    // the fade-out.
    s_loadingStatus.store(kLoadingDone, std::memory_order_release);
    return s_mcuStatic.getUsedSize();
}

// Answers 1 to carry on and 0 when loading cannot start or has failed. An unknown phase also
// answers 0.
int updateLoadingMode() {
    switch (s_gameModeState.phase) {
        case kPhaseEnter: {
            char versionLine[256];
            formatVersionLine(versionLine, sizeof versionLine);
            writeLog("%s", versionLine);
            const bool low = (s_clientConfig.flags & kConfigLowMemory) != 0;
            if (low) s_effectSpriteTable.m_lowMemory = 1;
            setCrashCallback(ignoreBeforeReport);
            s_emblemClock = &s_frameCounter;
            // The arenas must exist before the pictures below are loaded, because those take their
            // memory from them.
            if (!initClientArenas(low ? kStaticArenaSizeLowMemory : kStaticArenaSize,
                                  low ? kDataArenaSizeLowMemory : kDataArenaSize))
                return 0;
            if (!loadPicture(s_loadingPictures, "data/interface/loadingDuskvale.sd", &s_mcuData) ||
                !loadPicture(s_spinnerPictures, "data/interface/loading.sd", &s_mcuStatic) ||
                !loadPicture(s_spinnerPictures2, "data/interface/loading2.sd", &s_mcuStatic))
                return 0;
            // The phase's own errors are counted before the thread starts: once it runs, the
            // count is the loader's until it reports, and its errors end the client at the
            // next mode's check.
            if (!checkErrorCount()) return 0;
            // Progress, status and stop request are reset before the start. Done afterwards, the
            // reset could overwrite the report of a loader that had already finished, and Run
            // would wait forever.
            resetLoadProgress();
            s_loadingStatus.store(kLoadingRunning);
            s_loaderStopRequested.store(false, std::memory_order_release);
            if (!s_loadingThread.start(loadingThreadMain, reinterpret_cast<void*>(uintptr_t{s_frameWindow}))) {
                writeLog("can not start the loading thread");
                return 0;
            }
            setSubState(kPhaseRun, kFadeNone);
            return 1;
        }
        // Enter goes straight to Run, so this phase merely passes on if it is ever set.
        case kPhaseFadeIn: setSubState(kPhaseRun, kFadeNone); return 1;
        case kPhaseRun: {
            const int status = s_loadingStatus.load(std::memory_order_acquire);
            if (status == kLoadingFailed) {
                // The thread has ended its work; wait for it so that nothing runs on while
                // the client shuts down.
                joinLoader();
                return 0;
            }
            if (status == kLoadingDone) {
                joinLoader();
                // Read after the join, when the loader no longer adds to the arena. The value
                // counts thousands of bytes and is at least 1: 50,000,400 bytes give 50,001, the
                // divisor loadingBarLength uses.
                s_clientConfig.loadingTotal = static_cast<int32_t>(s_mcuStatic.getUsedSize() / 1000 + 1);
                s_frameTimer.init(kLoadingFrameRate);
                setSubState(kPhaseFadeOut, kFadeOut);
            }
            return 1;
        }
        case kPhaseFadeOut: leaveAfterFadeOut(); return 1;
        // Mode 2 draws nothing itself and leads on to mode 3.
        case kPhaseLeave: requestGameMode(2, kKeepPhase, kFadeNone); return 1;
        default: return 0;
    }
}

// The loading screen is drawn only in phases that follow a successful Enter, when its pictures are
// loaded; the other known phases just clear the screen.
void drawLoadingMode() {
    switch (s_gameModeState.phase) {
        case kPhaseRun:
        case kPhaseFadeOut: drawLoadingScreen(); break;
        case kPhaseEnter:
        case kPhaseFadeIn:
        case kPhaseLeave: clearScreen(); break;
        default: break;
    }
}

void drawLoadingSpinner() {
    cSPRITE& first = s_spinnerPictures;
    // An empty picture set would make the modulo below divide by zero.
    if (first.m_iCount <= 0) return;
    // The frame changes every 90 ticks and wraps at the first set's count, whichever of the two
    // sets is drawn.
    const int frame = static_cast<int>(plat::tickCount() / 90 % static_cast<uint32_t>(first.m_iCount));
    const int w = s_screenWidth, h = s_screenHeight;
    if (s_useSecondSpinner) {
        // The second spinner is scaled from an 800 by 600 layout: a 1024 by 768 screen gives 128
        // percent both ways. The first one keeps its own size.
        const int sx = w == 800 ? 100 : w * 100 / 800;
        const int sy = w == 800 ? 100 : h * 100 / 600;
        s_spinnerPictures2.Put(w / 2, s_layoutOffsetY / 2 + 300, frame, sx, sy, kModeNormal, kFullAlpha);
    } else {
        first.Put(w / 2, s_layoutOffsetY / 2 + h / 2, frame, 100, 100, kModeNormal, kFullAlpha);
    }
}

// Paints from back to front: side slices and background, bar, spinner, marker, then the conversion
// notice. A screen wider than the background (narrow) gets its sides filled with slices and its
// bar stretched.
void drawLoadingScreen() {
    const int W = s_screenWidth, H = s_screenHeight, ox = s_layoutOffsetX, oy = s_layoutOffsetY;
    clearScreen();
    // Read once per frame, because the loader may raise the count at any moment and the bar and
    // marker must agree on one length.
    const int b = loadingBarLength(loadProgressBytes(), s_clientConfig.loadingTotal);
    const int F = s_loadingPictures.m_iCount > 0 ? s_loadingPictures.getFrameWidth(0) : 0;
    const int m = (W - F) / 2;
    const bool narrow = F < W;

    if (narrow)
        for (int x = 0;; x += kSliceWidth) {
            // Drawn before the test, so the last slice reaches past the margin. With W 1024 and F
            // 800, m is 112 and slices start at 0 and 150; the background is then painted over the
            // surplus.
            drawColumns(x, H / 2, 0, kSliceWidth, kModeNormal);
            if (x > m) break;
        }
    s_loadingPictures.Put(ox / 2, H / 2, 0, 100, 100, kModeNormal, kFullAlpha);
    if (narrow)
        for (int x = W - m - 80;; x += kSliceWidth) {
            drawColumns(x, H / 2, 0, kSliceWidth, kModeNormal);
            if (x >= W) break;
        }

    int extension = 0;
    if (!narrow) {
        drawColumns(ox / 2, H / 2, 1, b, kModeNormal);
    } else {
        if (b < m && b < ox / 2) drawColumns(0, H / 2, 1, b, kModeNormal);
        // Once the bar is longer than the left margin, slices fill the margin, the last one cut to
        // fit, and the rest follows from there. With ox 224 and b 400, that is 112 columns from 0
        // and 288 from 112.
        if (b >= ox / 2) {
            for (int x = 0; x < ox / 2; x += kSliceWidth)
                drawColumns(x, H / 2, 1, std::min(kSliceWidth, ox / 2 - x), kModeNormal);
            drawColumns(ox / 2, H / 2, 1, b - ox / 2, kModeNormal);
        }
        if (b > F - 30) {
            // The bar is at most 800 pixels long, so its last 30 pixels are stretched to cover a
            // wider screen. With W 1024, F 800 and b 800, the extension is 30 * (224 / 30) = 210
            // and the bar ends at 1010.
            extension = (b - F + 30) * ((W - b) / 30);
            for (int x = F - 30; x < F - 30 + extension; x += kSliceWidth)
                drawColumns(x, H / 2, 1, std::min(kSliceWidth, b + extension - x), kModeNormal);
        }
    }

    drawLoadingSpinner();

    // Frames 2 to 16 are the marker's animation, one every 60 ticks; frames 0 and 1 are the
    // background and the bar.
    const int frame = 2 + static_cast<int>(plat::tickCount() / 60 % 15);
    const int left = narrow ? m : 0;
    const int shift = narrow ? 0 : ox / 2;
    // Over the outlined columns the marker is drawn twice, on the upper and the lower line. With
    // left 112 and b 400, n is 56, which gives y 179 and 388 before the offset; elsewhere a single
    // marker runs along the middle.
    if (b >= left + kMarkerFirstColumn && b <= left + kMarkerLastColumn) {
        const MarkerPair pair = markerPair(b - left - kMarkerFirstColumn);
        s_loadingPictures.Put(b + shift, pair.upper + oy / 2, frame, 100, 100, kModeMarker, kFullAlpha);
        s_loadingPictures.Put(b + shift, pair.lower + oy / 2, frame, 100, 100, kModeMarker, kFullAlpha);
    } else {
        // Must match the extension formula above, or the marker would part from the end of the
        // stretched bar.
        const int e = narrow && b >= F - 30 ? (b - F + 30) * ((W - b) / 30) : 0;
        s_loadingPictures.Put(b + shift + e, H / 2 + 1, frame, 100, 100, kModeMarker, kFullAlpha);
    }

    // Drawn last so that nothing covers it, and left out when the message table has no such text.
    if (s_convertingData.load())
        if (const char* notice = messageText(kConvertingText)) s_mainText.Print(10, 580, kWhite, "%s", notice);
}

void stopLoadingThread() {
    // The request has to be raised before the join, or the join would wait for all the remaining
    // steps.
    s_loaderStopRequested.store(true, std::memory_order_release);
    s_loadingThread.join();
}

// The thread reads this table while it runs, so it may be refilled only when no loader is active.
void resetLoaderSteps() {
    for (int i = 0; i < kLoaderStepCount; ++i) s_loaderSteps[i] = kRealSteps[i];
}

void resetLoadingMode() {
    // Comes first because the loader writes into the sprites released below. No stop is requested
    // here, so a running loader works through its remaining steps.
    s_loadingThread.join();
    s_loaderStopRequested.store(false);
    s_loadingStatus.store(kLoadingRunning);
    s_convertingData.store(0);
    s_useSecondSpinner = 0;
    s_scenarioTitle[0] = '\0';
    for (cSPRITE* s : {&s_loadingPictures, &s_spinnerPictures, &s_spinnerPictures2, &s_interfaceSprite,
                       &s_interface2Sprite, &s_dropCleanSprite, &s_itemLockSprite, &s_interfaceJapanSprite})
        s->Release();
    resetLoaderSteps();
    resetLoadProgress();
}

namespace {
// Fills the step table during static initialisation, so it is ready before main runs.
[[maybe_unused]] const bool s_loaderStepsFilled = (resetLoaderSteps(), true);
}
