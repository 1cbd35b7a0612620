// The mode table: every mode's update and draw, the pass-through modes (1, 2, 5, 9, 10) that
// show nothing and lead on, and the exit mode.
#include "client/app/character_create.h"
#include "client/app/character_select.h"
#include "client/app/game_mode.h"
#include "client/app/in_game_scene.h"
#include "client/app/loading_mode.h"
#include "client/app/play_frame.h"
#include "client/app/startup.h"
#include "client/app/title_mode.h"
#include "client/app/world_entry.h"
#include "client/hud/costume_links.h"
#include "client/hud/notice_messages.h"
#include "client/net/net_services.h"
#include "client/state/in_game_seconds.h"
#include "engine/core/error_box.h"
#include "engine/render/primitives.h"

GameModeEntry s_gameModes[kGameModeCount];

namespace {

// Modes 1, 2, 5, 9 and 10 show nothing and lead on to the next one.
template <int Next>
int passThroughUpdate() {
    switch (s_gameModeState.phase) {
        case kPhaseEnter: setSubState(kPhaseFadeIn, kFadeNone); break;
        case kPhaseFadeIn: setSubState(kPhaseRun, kFadeNone); break;
        case kPhaseRun:
        case kPhaseFadeOut: setSubState(kPhaseLeave, kFadeNone); break;
        case kPhaseLeave: requestGameMode(Next, kKeepPhase, kFadeNone); break;
    }
    return checkErrorCount();
}

int exitUpdate() {
    switch (s_gameModeState.phase) {
        case kPhaseEnter: setSubState(kPhaseFadeIn, kFadeNone); break;
        case kPhaseFadeIn: setSubState(kPhaseRun, kFadeNone); break;
        case kPhaseRun:
        case kPhaseFadeOut: setSubState(kPhaseLeave, kFadeNone); break;
        case kPhaseLeave:
            // The shutdown joins the client's threads before it frees what they write.
            shutdownClient(0);
            break;
    }
    return checkErrorCount();
}

void drawInGame() { drawInGameScene(); }

// The title mode: while it runs, the next in-game frame starts the seconds in the field anew.
int titleUpdate() {
    resetInGameSeconds();
    return updateTitleMode();
}

// The client's own message handlers, put into the agent's table whenever it is built.
void registerClientHandlers() {
    registerInGameSceneHandlers();
    registerNoticeHandlers();
    // the costume shop, bag and wear results
    registerCostumeHandlers();
}

int emptyUpdate() { return checkErrorCount(); }

void clearDraw() { clearScreen(); }

}  // namespace

void resetModeTable() {
    for (GameModeEntry& e : s_gameModes) e = {emptyUpdate, clearDraw};
    s_gameModes[kModeLoading] = {updateLoadingMode, drawLoadingMode};
    s_gameModes[1] = {passThroughUpdate<2>, clearDraw};
    s_gameModes[2] = {passThroughUpdate<3>, clearDraw};
    s_gameModes[kModeTitle] = {titleUpdate, drawTitleMode};
    s_gameModes[kModeWorldEntry] = {updateWorldEntry, drawWorldEntry};
    s_gameModes[5] = {passThroughUpdate<3>, clearDraw};
    s_gameModes[kModeCharacterSelect] = {updateCharacterSelect, drawCharacterSelect};
    // Character create: a new character on the chosen server.
    s_gameModes[kModeCharacterCreate] = {updateCharacterCreate, drawCharacterCreate};
    s_gameModes[kModeInGame] = {updateInGameScene, drawInGame};
    s_gameModes[9] = {passThroughUpdate<3>, clearDraw};
    s_gameModes[10] = {passThroughUpdate<3>, clearDraw};
    s_gameModes[kModeExit] = {exitUpdate, clearDraw};
}

namespace {
[[maybe_unused]] const bool s_modeTableFilled = (resetModeTable(), true);
[[maybe_unused]] const bool s_clientHandlersHooked = (s_netServices.registerClientHandlers = registerClientHandlers, true);
}
