#include "client/app/in_game_scene.h"

#include <cstdio>
#include <cstring>

#include "client/app/mode_helpers.h"
#include "client/data/item_model.h"
#include "client/data/job_table.h"
#include "client/app/client_config.h"
#include "client/app/game_mode.h"
#include "client/app/loading_mode.h"
#include "client/app/play_frame.h"
#include "client/app/popup_menu.h"
#include "client/app/scene_answers.h"
#include "client/app/scene_utils.h"
#include "client/app/startup.h"
#include "client/app/target_action.h"
#include "client/app/text_objects.h"
#include "client/app/title_mode.h"
#include "client/app/world_entry.h"
#include "client/data/map_monster_preload.h"
#include "client/data/text_table.h"
#include "client/field/duel_timer.h"
#include "client/field/field_lists.h"
#include "client/effects/boss_event.h"
#include "client/effects/skill_manager.h"
#include "client/field/center_notice.h"
#include "client/field/effect_manager.h"
#include "client/field/field_messages.h"
#include "client/field/actor_manager.h"
#include "client/field/countdown.h"
#include "client/field/firework_show.h"
#include "client/field/screen_shake.h"
#include "client/field/sprite_effect_pool.h"
#include "client/field/field_map.h"
#include "client/field/map_object_effects.h"
#include "client/field/hover_state.h"
#include "client/field/view_globals.h"
#include "client/field/trap_list.h"
#include "client/field/map_list.h"
#include "client/field/weather.h"
#include "client/hero/hero.h"
#include "client/hud/hud_bar.h"
#include "client/hud/chat_history.h"
#include "client/hud/chat_pane.h"
#include "client/hero/party_links.h"
#include "client/hud/chat_input.h"
#include "client/hud/notice_banner.h"
#include "client/hud/system_log.h"
// the drop-clean window
#include "client/hud/drop_clean_window.h"
#include "client/hud/status_window.h"
#include "client/net/agent.h"
#include "client/net/messages/login_messages.h"
#include "client/net/net_services.h"
#include "client/panels/carrot_shop.h"
#include "client/panels/guild_storage_panel.h"
#include "client/panels/holds.h"
#include "client/panels/name_forms.h"
#include "client/panels/panel_manager.h"
// what the mouse may carry: an item, a skill, the trade window's own entry
#include "client/panels/inventory_panel.h"
#include "client/panels/skill_window.h"
#include "client/panels/trade_data.h"
#include "client/panels/trade_window.h"
#include "client/panels/warehouse.h"
#include "client/panels/party_info.h"
#include "client/state/event_channels.h"
#include "client/state/ground_items.h"
#include "client/state/guild_info.h"
#include "client/state/in_game_seconds.h"
#include "client/state/login_session.h"
#include "client/state/message_box.h"
#include "engine/core/error_box.h"
#include "engine/core/mcu.h"
#include "engine/core/strings.h"
#include "engine/core/text_log.h"
#include "engine/display/canvas.h"
#include "engine/sound/sound_fx.h"
#include "engine/ui/tooltip.h"
// the minimap's map reset
#include "client/hud/minimap.h"
#include "platform/clock.h"
#include "platform/text_encoding.h"

cTHREAD s_mapLoadThread;
int s_sceneAbandoned;
int s_firstJoinAfterSelect;
void (*s_mapLoadThreadHook)();


namespace {

using modes::text;
using modes::arrived;
using modes::showBox;
using modes::showQuestion;
using modes::showWaitBox;

constexpr uint16_t kJoinComplete = 0x123e;
constexpr uint16_t kHeroEntryAnswer = 0x1121;
constexpr uint16_t kEnterWorldTarget = 0x11e4;
constexpr uint16_t kStandRequest = 0x1024;
constexpr int kJoinFadeInStep = 4;
constexpr int kWelcomeSeconds = 30;
constexpr int kMapRuleCount = 6;
constexpr int kMapRuleGrades = 11;
constexpr int kMapRuleTextSlot = 6;
constexpr uint32_t kMapRuleColour = 0xFFB4B4;  // 0xBBGGRR: red 180, green 180, blue 255

// A join has completed since the scene began: the hero has played on this map.
int s_worldJoined;

enum : int {
    kTextOk = 19,
    kTextCancel = 42,
    kTextEntryRefused = 55,
    kTextCannotStart = 64,
    kTextStarting = 304,
    kTextEntryBarred = 467,
    kTextWelcome = 374,
    kTextQuitQuestion = 569,
};

// The net code's one-button boxes: a server text that gives the scene up, or a plain box.
void netMessageBox(const char* message, const char* button, int answerId) {
    if (answerId == kAnswerServerText) {
        popupServerText(message);
        return;
    }
    s_messageBox.open("", message, button ? button : boxCaption(kCaptionOk));
    s_messageBox.setButtonIds(answerId, -1, -1);
}

// The current clock: the server's clock at the join answer plus the whole seconds since.
void updateGameClock() {
    const ServerClock& d = s_serverDate;
    s_gameClock.base = cDATETIME(d.year, d.month, d.day, d.hour, d.minute, d.second);
    s_gameClock.baseTick = d.tick;
    // The difference wraps as an unsigned value when the tick has not passed the base.
    const uint32_t elapsed = (plat::tickCount() - s_gameClock.baseTick) / 1000;
    s_gameClock.now = s_gameClock.base;
    s_gameClock.now.addSeconds(static_cast<int>(elapsed & 0x7fffffff));
    // The seconds in the field count from the first scene frame after the title showed.
    startInGameSecondsOnce();
}

// The servers of kinds 1 and 2 greet a character on its first join after the select.
void showWelcomeNotice() {
    if (s_serverKind != 1 && s_serverKind != 2) return;
    showNoticeBanner(text(kTextWelcome), kWelcomeSeconds, 1, -1, -1);
}

void sendStandRequest() {
    uint8_t f[12] = {};
    writePacketHead(f, sizeof f, kStandRequest);
    s_agent.sendPacket(f, sizeof f);
}

void startMapBanner() {
    char banner[kBannerTextSize];
    const int map = s_field.mapNumber;
    if (s_guildHallFlag) std::snprintf(banner, sizeof banner, "Guild Hall : %s", s_guildHallName);
    else if (map >= 0 && map < kMapListCount && (s_mapList[map].flags & kMapFlagMarkedName))
        std::snprintf(banner, sizeof banner, "%s[P]", getMapName(map));
    else std::snprintf(banner, sizeof banner, "%s", getMapName(map));
    startTitleBanner(s_mapTitleBanner, banner, 5);
}

void enterMap() {
    s_joinStep = kJoinStart;
    setSubState(kPhaseRun, kFadeNone);
    // The weather waits for this: the field is the loaded map's from here on.
    s_field.fieldReady = 1;
    sendStandRequest();
    startMapBanner();
    s_frameCounter = 0;
}

void leaveScene() {
    // Nothing below may release or clear what a map thread still writes.
    joinMapLoadThread();
    // A scene given up after its join completed still saves: the hero played there, and
    // only a join that never completed has nothing of its own to keep.
    const bool save = !s_sceneAbandoned || s_worldJoined;
    s_worldJoined = 0;
    if (save) s_hero.saveUserData();
    // The name form's close is no step of the close chain, and its edit box would stay on the
    // screen; the chat box is the play's too, whatever road leads out of it.
    closeNameChoiceForm();
    hideChatInput();
    closePanelForLeave();
    s_hoverOwner = kHoverNone;
    s_joinStep = kJoinStart;
    // The views are the map's: an operator's battle view (the whole screen height, no world
    // picks or clicks, no minimap) ends with the battle's map, and the next map's load sets its
    // own scale.
    resetViewGlobals();
    if (s_gameModeState.nextMode != kModeTitle) return;
    // A report or trade log still running names the player who leaves: it is written now,
    // before the way back resets the hero's names (a map change writes it at the join).
    s_chatHistory.flushCaptures();
    // The HUD bar's, the shared panel and the panel list button groups go with the scene.
    releaseHudButtons();
    releasePanelWidgets();
    s_agent.reset();
    s_field.release();
    s_actorManager.reset();
    // The status details asked for wait out a map change with the reset, but they name this
    // connection's actors: the next login neither sends them nor waits for them.
    s_actorManager.m_statusQueue = StatusDetailBatch{};
    resetParty();
    s_agent.closeRelay();
}

// ---- join steps ----

void startJoin() {
    // A thread of an earlier join that was given up may still be writing the map.
    joinMapLoadThread();
    // Coming from world entry, the map is the one the game server's welcome names; a join
    // again on the same connection loads what the map-change message stored.
    if (s_gameModeState.previousMode == kModeWorldEntry) copyTextDbcs(s_pendingMapName, s_mapText, kPendingMapNameSize);
    s_sceneAbandoned = 0;
    resetMapScene();
    setDuelName(" ");
    s_joinStep = kJoinLoadingMap;
    s_mapLoadStatus.store(kMapLoadRunning, std::memory_order_release);
    s_worldChangePending = 0;
    resetLoadingScreenChoice();
    s_field.mapNumber = -1;
    clearJoinStepWords();
    resetGuildMemberFilter();
    s_useSecondSpinner = 1;
    s_canvas.fadeIn(0, kJoinFadeInStep);
    s_gameClock.loadDate = s_gameClock.now;
    if (!s_mapLoadThread.start(mapLoadingThreadMain, reinterpret_cast<void*>(uintptr_t{s_frameWindow}))) {
        writeLog("can not start the map loading thread");
        s_mapLoadStatus.store(kMapLoadFailed, std::memory_order_release);
    }
}

// Upper-cases the single-byte letters; the second byte of a double-byte character may lie
// in the range of the letters and stays as it is.
void uppercaseInPlace(char* name) {
    for (; *name; ++name) {
        const unsigned char c = static_cast<unsigned char>(*name);
        if (plat::isLeadByte(c)) {
            if (!name[1]) break;
            ++name;
        } else if (c >= 'a' && c <= 'z') {
            *name = static_cast<char>(c - 'a' + 'A');
        }
    }
}

void mapLoaded() {
    joinMapLoadThread();
    writeInstantLog("gp:ui dDATA_LOADING_STATUS_COMPLETE 1");
    uppercaseInPlace(s_field.name);
    // An expansion or duel field plays its own music number, whatever the music list gives
    // its map number; the words are looked for as the upper-cased name spells them.
    const bool byOwnNumber = std::strstr(s_field.name, "EXPANSION") || std::strstr(s_field.name, "DUEL");
    playMapBgm(s_field.mapNumber, byOwnNumber ? 0 : 1);
    s_joinStep = kJoinAwaitingWorld;
    if (!s_agent.m_connectionOpen) {
        // The connection was lost while the map loaded: its box stays, and nothing is asked
        // of a server that is gone.
        return;
    }
    s_agent.sendJoinReady();
    showWaitBox(text(kTextStarting), kAnswerBackToTitle);
    s_messageBox.awaitedMessage = kJoinComplete;
    writeInstantLog("gp:ui dDATA_LOADING_STATUS_COMPLETE 2");
}

void mapLoadFailed() {
    joinMapLoadThread();
    writeInstantLog("gp:ui dDATA_LOADING_STATUS_FAILED 1");
    showBox(text(kTextCannotStart), kAnswerBackToTitle);
    s_sceneAbandoned = 1;
    s_joinStep = kJoinAwaitingWorld;
    requestGameMode(kModeTitle, kPhaseFadeOut, kFadeOut);
    writeInstantLog("gp:ui dDATA_LOADING_STATUS_FAILED 2");
}

// The map's six rules: a rule at grade L >= 1 prints text (L - 1) + 11 x (rule - 1) of
// text table slot 6, in light blue.
void printMapRuleNotices() {
    if (!s_netServices.printSystemMessage) return;
    for (int rule = 0; rule < kMapRuleCount; ++rule) {
        const int grade = s_field.resistanceGrade(rule);
        if (grade < 1) continue;
        if (const char* t = tableText(kMapRuleTextSlot, grade - 1 + kMapRuleGrades * rule))
            s_netServices.printSystemMessage(t, kMapRuleColour);
    }
}

void joinCompleted() {
    writeInstantLog("gp:ui dSG_SUCCESS_TO_JOIN_GAME 1");
    s_messageBox.awaitedMessage = -1;
    // An observer watches the event and is told none of the map's rules.
    if (!s_observerView) printMapRuleNotices();
    // The guild record and its members are asked for once the hero stands in the world.
    s_agent.requestGuildInfo(1);
    s_joinStep = kJoinDone;
    s_worldJoined = 1;
    setSubState(kPhaseFadeIn, kFadeIn);
    s_actorManager.updateFollowCamera();
    s_gameModeState.phase = kPhaseFadeIn;
    writeInstantLog("gp:ui dSG_SUCCESS_TO_JOIN_GAME 2");
}

// Nothing stays on the mouse: the inventory's item (a bag, equipment or gold slot, also one
// taken from a quick slot), the skill, the trade window's own entry and the storages' grabs.
void dropHeldItems() {
    // Every grab and drag of the holds' registry, and the HUD's skill: a grab left held drops
    // where the answer's press went down.
    endPanelHolds();
    s_draggedSkill = kNoSkillSlot;
}

void heroEntryAnswered() {
    writeInstantLog("gp:ui dSG_RESULT_JOIN 1");
    switch (s_replyCodes[0]) {
        case 1: showBox(text(kTextEntryRefused), kAnswerBackToTitle); break;
        case 2:
        case 3: showBox(text(kTextCannotStart), kAnswerBackToTitle); break;
        case 4: showBox(text(kTextEntryBarred), kAnswerBackToTitle); break;
        default: break;
    }
    writeInstantLog("gp:ui dSG_RESULT_JOIN 2");
}

}  // namespace

void handleMessageBoxAnswer() {
    if (!s_boxWasActive) {
        releaseHoverOwner(kHoverMessageBox);
        return;
    }
    // Whatever the mouse carried is dropped where it was while a box is up.
    dropHeldItems();
    s_hoverOwner = kHoverMessageBox;
    const int answer = s_messageBox.m_iResult;
    if (answer == 0) return;
    // Closed before the row runs, so that a row may open the next box.
    s_messageBox.close();
    s_messageBox.m_iResult = 0;
    runSceneAnswer(answer);
}

int runJoinSteps() {
    InstantLogScope trace;
    writeInstantLog("gp:ui %d", s_joinStep);
    handleMessageBoxAnswer();
    if (s_agent.isDisconnected()) {
        showBox(s_agent.m_disconnectReason, kAnswerBackToTitle);
        s_agent.reset();
        return 1;
    }
    // While the map thread fills the field no handler may write it (the kept door, the map
    // objects, the doors' states): the messages stay queued, and the socket's backlog behind
    // them, until the frame after the load has reported.
    if (s_joinStep != kJoinLoadingMap) s_agent.dispatchPackets();
    switch (s_joinStep) {
        case kJoinStart: startJoin(); break;
        case kJoinLoadingMap: {
            const int status = s_mapLoadStatus.load(std::memory_order_acquire);
            if (status == kMapLoaded) mapLoaded();
            else if (status == kMapLoadFailed) mapLoadFailed();
            break;
        }
        case kJoinAwaitingWorld:
            if (arrived(kJoinComplete)) joinCompleted();
            else if (arrived(kHeroEntryAnswer)) heroEntryAnswered();
            break;
        default: break;
    }
    return checkErrorCount();
}

unsigned long mapLoadingThreadMain(void*) {
    if (s_mapLoadThreadHook) s_mapLoadThreadHook();
    if (!s_field.loadMap(s_pendingMapName, nullptr) || !s_field.loadFieldImageData(nullptr, &s_mcuFieldImage) ||
        !preloadMapMonsterSprites(1, &s_mcuBodyImage)) {
        s_mapLoadStatus.store(kMapLoadFailed, std::memory_order_release);
        return 0;
    }
    resetIndexBook();
    s_mapLoadStatus.store(kMapLoaded, std::memory_order_release);
    return 1;
}

void joinMapLoadThread() { s_mapLoadThread.join(); }

int updateInGameScene() {
    updateGameClock();
    switch (s_gameModeState.phase) {
        case kPhaseEnter: return runJoinSteps();
        // Once: a box that opened meanwhile holds the switch to play, and entering again on
        // every held frame would repeat the stand request and restart the frame count. The
        // box step runs here as in every phase of the scene: the join's wait box, closed by
        // the join's answer, left its hold on the mouse through this frame, and a box
        // answered here lost its answer.
        case kPhaseFadeIn:
            handleMessageBoxAnswer();
            if (s_gameModeState.nextPhase == kPhaseFadeIn) enterMap();
            break;
        case kPhaseRun: return updatePlayFrame();
        // The window's close opens its quit question whatever the phase, and the question
        // holds the leave until it is answered: the answer is taken here too, or a yes given
        // while the scene fades out would be lost with the box.
        case kPhaseFadeOut:
            handleMessageBoxAnswer();
            if (s_sceneAbandoned) setSubState(kPhaseLeave, kFadeNone);
            else leaveAfterFadeOut();
            break;
        case kPhaseLeave:
            handleMessageBoxAnswer();
            leaveScene();
            break;
        default: break;
    }
    return checkErrorCount();
}

void resetMapScene() {
    // Everything below clears what the map thread may write; the thread is done by now.
    joinMapLoadThread();
    initPanelScrollBars();
    // The panels share two scroll bars; no panel uses a third or fourth.
    setPanelRect(0, 0, 0, 0);
    // A storage visit cut off by the map leaves the inventory showing the hero's own items.
    pointInventoryViewsAtHero();
    clearNoticeBanner();
    resetHoverState();
    s_trapInstances.clear();
    s_frameCounter = 0;
    // An item still waiting for its target ends with the scene's own two-step action.
    cancelPendingTarget();
    s_inputBlocked = 0;
    s_mapTitleBanner.state = kBannerIdle;
    s_secondBanner.state = kBannerIdle;
    // The owners' lists first, while their ids still name the pool's entries.
    clearMapObjectEffects();
    s_effectManager.reset();
    resetFieldMessages();
    resetCountdowns();
    // the two event channels (their timer bars are the countdowns above)
    resetEventChannels();
    resetFieldLists();
    // The damage numbers are entries of the effect pool, emptied with it above.
    // No guild war is kept (no message says that one is on), so there is no war flag to
    // clear and no team names to set back.
    // A boss event cut off by the map change stops, and the world it may have hidden shows.
    stopBossEventForMapReset();
    if (s_firstJoinAfterSelect) {
        // The panels' button groups built anew (their open panel, rectangle, mouse owner and
        // lists are cleared with every map below); the world controller's lists go with its
        // reset below.
        initPanelWidgets();
        // The monster bodies listed at an earlier join lie in the body arena emptied here.
        releaseMapMonsterSprites();
        // A map change lets the flakes of the map it leaves go; the way back passes no map
        // change, and the last login's flakes would fall on this map, snowing or not.
        clearSnow();
        clearMapArenas();
        s_soundFx.m_on = s_clientConfig.soundEffectsOn;
        // A new connection starts without a guild and with the hero's per-connection state
        // fresh; a later map change keeps both, since the server does not send them again.
        g_guild.clear();
        s_hero.resetSession(1);
        showWelcomeNotice();
    }
    s_hero.m_awaitCharacterData = 1;
    // Which timer and countdown end the map reset would clear is not known, so none is kept.
    // A capture running at a map change is written now: the history covers one map.
    s_chatHistory.flushCaptures();
    resetSpriteEffectPools();
    s_screenShakePool.reset();
    s_fireworkShow.reset();
    // The agent keeps no per-map counters: which three the reset would clear is not known.
    // (The warehouse, the trade data, the second storage's list and the personal shop are
    // cleared with the panels below.)
    // the party is known again only when the server resends it (0x117d)
    resetPartyForMap();
    // the ground items of the map left
    s_groundItems.resetGroundItems();
    // The variant names are asked for again on the new map.
    clearItemVariantNames();
    s_actorManager.reset();
    s_skillManager.clearAll();
    closePopupMenu();
    // No panel, no rectangle, no lock, the NPC dialogue reset; then nothing held.
    resetPanelsForMap();
    dropHeldItems();
    // The carrot shop's lists as the last transfer saved them, read at every entry.
    loadCarrotShopFile();
    // The HUD bar's buttons are built again for every map.
    buildHudButtons();
    // The minimap is laid out again for the new map at its first update.
    resetMinimap();
    setUpChat();
    // The tooltips as the settings have them (Shift only hides them while it is held).
    s_frameBox.setEnable(s_clientConfig.showTooltips ? 1 : 0);
    // The system log, and the chat box at its place for this map, shut: a box left open when
    // the last map ended would otherwise stand over the loading screen and hold the keys on
    // the new field.
    setUpSystemLog(s_mainWindow.m_hWnd, &s_mainText);
    hideChatInput();
    // the name form's edit box lives in the main window too
    setUpNameChoiceForm(s_mainWindow.m_hWnd, &s_mainText);
    // the drop-clean window's boxes live in the main window too
    setUpDropCleanWindow(s_mainWindow.m_hWnd, &s_mainText, &s_thirdText);
    // the status window's texts in the main text object
    setUpIntegratedStatus(&s_mainText);
    s_firstJoinAfterSelect = 0;
    clearFieldMarkers();
    // Which four-word state the reset would empty with the markers is not known, so none is
    // kept.
    resetCenterNotice();
}

void onEnterWorldTarget(const uint8_t*) {
    s_worldChangePending = 1;
    s_messageBox.close();
    s_closeChatInput = 1;
    // The hero keeps no value that this message is known to clear.
    if (s_pendingServerHost[0] != '\0') {
        std::snprintf(s_gameServerHost, sizeof s_gameServerHost, "%s", s_pendingServerHost);
        s_serverMoveFlag = 1;
        requestGameMode(kModeWorldEntry, kPhaseFadeOut, kFadeOut);
    } else {
        requestGameMode(kModeInGame, kPhaseFadeOut, kFadeOut);
    }
}

void openQuitConfirmation() {
    // The first button leaves the game, the second only closes.
    showQuestion(text(kTextQuitQuestion), kAnswerQuitGame);
}

void popupServerText(const char* message) {
    showBox(message, kAnswerServerText);
    s_sceneAbandoned = 1;
}

void registerInGameSceneHandlers() {
    setPacketHandler(kEnterWorldTarget, onEnterWorldTarget);
    s_netServices.messageBox = netMessageBox;
    s_netServices.addListAId = addListAId;
    s_netServices.stepFieldMarkers = updateFieldMarkers;
    // The join result is the hero's only on the map the scene loaded, or on any map while
    // the loaded one is a "G" map.
    s_netServices.joinMapAccepted = [](uint16_t mapNumber) {
        return s_field.mapNumber == mapNumber || s_field.name[0] == 'G';
    };
    s_netServices.loadedMapFlags = [] { return s_field.mapFlags; };
    s_netServices.refreshHudLayout = buildHudButtons;
    s_netServices.startTitleBanner = [](const char* text, int top) {
        startTitleBanner(s_mapTitleBanner, text, top);
    };
}

void resetInGameScene() {
    joinMapLoadThread();
    s_mapLoadThreadHook = nullptr;
    s_joinStep = kJoinStart;
    resetMapLoadStatus();
    s_sceneAbandoned = 0;
    s_worldChangePending = 0;
    setPendingMap("", "");
    s_firstJoinAfterSelect = 0;
    s_worldJoined = 0;
    resetGameClock();
    resetPlayFrame();
}
