#include "client/app/startup.h"

#include "client/app/target_action.h"
#include "client/app/static_construction.h"
#include "client/app/text_objects.h"
#include "client/data/item_model.h"
#include "client/data/sprite_registry.h"

#include <cstdio>
#include <cstring>
#include <cstdlib>

#include "client/app/client_config.h"
#include "client/app/client_cursors.h"
#include "client/app/command_line.h"
#include "client/app/game_mode.h"
#include "client/app/in_game_scene.h"
#include "client/app/install_folder.h"
#include "client/app/launcher_handoff.h"
#include "client/app/loading_mode.h"
#include "client/app/scene_utils.h"
#include "client/data/item_names_hero.h"
#include "client/data/job_table.h"
#include "client/data/text_table.h"
#include "client/field/actor_palettes.h"
#include "client/effects/effect_hooks_install.h"
#include "client/effects/boss_event.h"
#include "client/field/combat_services_install.h"
#include "client/field/field_map.h"
#include "client/field/field_net_links.h"
#include "client/field/hover_state.h"
#include "client/hero/hero.h"
#include "client/hero/mini_pet.h"
#include "client/hero/net_links.h"
#include "client/hud/event_channel_actions.h"
#include "client/hud/ground_items.h"
#include "client/hud/boost_timers.h"
#include "client/hud/chat_history.h"
#include "client/hud/chat_pane.h"
#include "client/hud/chat_links.h"
#include "client/hud/ime_window_hook.h"
#include "client/hud/notice_banner.h"
#include "client/hud/system_log.h"
#include "client/hud/tracked_quests.h"
#include "client/panels/world_map_data.h"
#include "client/app/name_checks.h"
#include "client/field/form_panel_hooks.h"
// the inventory panel and the pop-up menu its service button opens
#include "client/app/popup_menu.h"
#include "client/panels/game_menu.h"
#include "client/panels/panel_texts.h"
#include "client/panels/inventory_panel.h"
#include "client/panels/inventory_items.h"
#include "client/panels/mini_pet_tab.h"
// the count popup and the drop-clean window
#include "client/hud/count_popup.h"
#include "client/hud/costume_links.h"
#include "client/hud/drop_clean_window.h"
#include "client/hud/status_detail_pages.h"
#include "client/hud/status_title_page.h"
#include "client/hud/status_window.h"
#include "client/hud/item_message_input.h"
#include "client/net/agent.h"
#include "client/net/messages/item_messages.h"
#include "client/net/messages/login_messages.h"
#include "client/net/net_services.h"
#include "client/panels/panel_manager.h"
// the chapter scene, the book reader and the help window: their text objects
#include "client/panels/book_reader.h"
#include "client/panels/chapter_scene.h"
#include "client/panels/help_window.h"
#include "client/panels/party_gauges.h"
#include "client/app/play_frame.h"
#include "engine/core/crash_report.h"
#include "engine/core/engine_flavour.h"
#include "engine/core/error_box.h"
#include "engine/core/mcu.h"
#include "engine/core/random_table.h"
#include "engine/core/strings.h"
#include "engine/core/text_log.h"
#include "engine/display/canvas.h"
#include "engine/display/display_messages.h"
#include "engine/display/input_device.h"
#include "engine/sound/music.h"
#include "engine/sound/sound.h"
#include "engine/sound/sound_fx.h"
// the minimap and the guide window
#include "client/hud/guide_window.h"
#include "client/hud/minimap.h"
#include "engine/ui/edit_box.h"
#include "engine/ui/font_slots.h"
#include "platform/fs.h"
#include "platform/window.h"

int s_clientVersion = 540;
char s_buildStamp[64];
cWND s_mainWindow;
int s_launcherHandedOver;

namespace {
constexpr int kRevision = 1216;
constexpr uint32_t kKeepAliveSeconds = 30;

bool s_systemsUp = false;
// "config.cfg" is only written back by a client that started: a start-up that stops, early
// or late, never replaces the player's file with what it read or with start values.
bool s_configToSave = false;

void ignoreCrash(int) {}

uint32_t frameCounterForNet() { return static_cast<uint32_t>(s_frameCounter); }

// The window, the display, fonts, input, network and sound, in that order.
int initSystems() {
    // The sound-effect lists are read from the install folder.
    s_soundFx.Init();
    const bool windowed = s_clientConfig.flags & kConfigWindowed;
    const uint32_t style = (windowed ? 0u : plat::kWindowBorderless) | plat::kWindowKeepAwake;
    if (!s_mainWindow.Init(0, "DUSKVALE", "Dusk Vale - The Gloaming Saga", style, 0, 0, s_screenWidth, s_screenHeight, 0,
                           nullptr, nullptr, nullptr, kShowNormal, mainWindowProc))
        return 0;  // the window has shown its own box
    const plat::WindowId window = s_mainWindow.m_hWnd;
    s_frameWindow = window;
    s_systemsUp = true;
    loadClientCursors();
    s_currentCursor = clientCursor("NORMAL_CURSOR");
    // No cursor until the mouse moves over the window, which then shows the current one.
    plat::setCursorPicture(0);
    // No Direct3D 8 runtime is looked for: Linux has none.
    if (!s_canvas.Init(window, s_screenWidth, s_screenHeight, 16, windowed ? 0 : 1, kPresenterLayer)) return 0;
    buildWeaponGlowTable();  // its colours take the display's pixel format
    initFontSlots(g_fontFaceNames[0][0] ? g_fontFaceNames[0] : nullptr);
    setUpTextObjects(g_fontFaceNames);
    createChatFont();
    cINPDEV::Init(window, nullptr, nullptr);
    s_netServices.frameCounter = frameCounterForNet;
    s_netServices.shutdownClient = shutdownClient;
    s_netServices.formatLargeAmount = formatLargeAmount;
    s_netServices.addFieldMarker = addFieldMarker;
    s_netServices.removeFieldMarker = removeFieldMarker;
    // A missing item variant name joins the batched name request (list B).
    s_itemServices.askItemName = [](uint16_t key) { addUniqueKey(key); };
    installWorldNetServices();
    installCombatServices();
    installMapNumberService();
    installFieldNetServices();
    installHeroHooks();
    // the hero's values in item names and descriptions
    installItemNameHeroServices();
    installSkillEffectHooks();
    // the boss event scenes: unit event 135 and the world input's open-window count
    installBossEventHooks();
    installSystemLog();
    installNoticeBanner();
    installChatPaneServices();
    // the count popup among the open windows; the drop-clean window over the world and the HUD keys
    installCountPopupHooks();
    installDropCleanHooks();
    // the costume bodies for the field, the costume shop among the open windows and panel 45
    installCostumeLinks();
    // chat lines, whispers, the banner line and items shown in the chat
    installChatLinks();
    // the ground items' drawing and picking for the field, the drop-clean profile loaded
    installGroundItemHooks();
    // the event channels' banners, boxes, marks and camera pan
    installEventChannelActions();
    // the status window's title page (tab 1) and detail pages (tabs 2-5)
    installStatusTitlePage();
    installStatusDetailPages();
    // the panel manager: the close chain's hooks, open by type, the HUD's panel buttons and the
    // panels that exist (2, 44, 45) in its tables
    installPanelManager();
    // the game menu's mode requests and the music it switches
    s_gameMenuHooks.requestGameMode = requestGameMode;
    s_gameMenuHooks.replayMusic = [] { playBgm(nullptr); };
    // the inventory (panel 1) and the play screen's pop-up menu its service button opens
    installInventoryPanel();
    s_inventoryHooks = {isPopupMenuOpen, closePopupMenu, openSingleEntryMenu};
    // the inventory's item handling: the HUD hands it its belt slot under the pointer
    installInventoryItems();
    // the inventory's mini-pet tab: the hero's pet swap and pet update rebuild it
    installMiniPetTab();
    // the hero's item message typed in the chat input
    installItemMessageInput();
    // the quest routes' world-map search, and the tracked quests rebuilt by the quest messages
    installWorldMapSearch();
    installTrackedQuestLinks();
    // The banner's bold 14-pixel face and the boost line's bold 13-pixel one.
    setUpNoticeBanner(&s_fontTexts[12]);
    setUpBoostTimers(&s_mainText, &s_fontTexts[11]);
    // the party's name gauges: the HUD's name text and the second (shadowed) text for outlines
    setUpPartyGauges(&s_mainText, &s_secondText);
    // the panels' main text and the second (small, shadowed) one
    setUpPanelTexts(&s_mainText, &s_secondText);
    // the party, guild and friend windows' click-on-character modes are bits of the scene's
    // pending target action
    installPanelTargetSteps();
    // the name form's typed name follows a new character's name rules
    s_formPanelHooks.isValidCharacterName = checkCharacterName;
    // The minimap for the world's picking, the guide window as panel 28 with the bold face.
    installMinimapHooks();
    setUpMinimap(&s_mainText);
    installGuideWindowLinks();
    setUpGuideWindow(&s_mainText, &s_fontTexts[12]);
    // The chapter scene and the help window print with the main text object; the book with its
    // own five (18 and 14 bold for title and heading, 16 bold for the index, 13 for the pages
    // and the 13-pixel face turned a quarter for the side titles), and the music resumes when
    // the chapter scene ends.
    setUpChapterScene(&s_mainText);
    s_chapterSceneHooks.resumeMusic = [] { playBgm(nullptr); };
    setUpHelpWindow(&s_mainText);
    setUpBookReader(&s_fontTexts[7], &s_fontTexts[12], &s_fontTexts[13], &s_fontTexts[9], &s_fontTexts[10]);
    s_agent.init(window, kKeepAliveSeconds);
    // No character is listed until the login server sends the list.
    for (CharacterEntry& e : s_characterList) std::memset(e.bytes, 0xFF, sizeof e.bytes);
    s_sound.Init(window, 2, 44100, 16);
    s_sound.SetVolume(s_clientConfig.effectVolume * 10);
    s_music.Init(window, &s_sound, 44100, 22050, 8800, 1);
    s_music.SetVolume(s_clientConfig.musicVolume * 10, 1);
    s_music.m_crossFade = 1;
    s_music.m_fadeStep = 200;
    s_music.m_loopMode = 1;
    playBgm(kMusicNames[0]);
    // The title and the character list already sound as the settings say, not only the field.
    s_soundFx.m_on = s_clientConfig.soundEffectsOn;
    return 1;
}

void freeSystems() {
    // The effect sprites live in the arenas: let go of them first.
    s_effectSpriteTable.release();
    g_job2Table.release();
    s_field.release();
    s_agent.closeAll();
    s_menuButtons.Release();
    s_music.Release();
    s_canvas.release();
    freeFontSlots();
    resetTextObjects();
    cINPDEV::ReleaseDevices();
    releaseClientCursors();
    releaseClientArenas();
    if (s_configToSave) saveConfig();
}

}  // namespace

void formatBuildStamp(const char* date, const char* time, char* out, int size) {
    static const char* const kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";
    static const char* const kDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    char month[4] = {};
    int day = 0, year = 0;
    std::sscanf(date, "%3s %d %d", month, &day, &year);
    const char* found = std::strstr(kMonths, month);
    const int m = found && month[0] ? static_cast<int>(found - kMonths) / 3 + 1 : 1;
    // Sakamoto's day of the week for the Gregorian calendar.
    static const int kMonthOffsets[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    const int y = m < 3 ? year - 1 : year;
    const int weekday = (y + y / 4 - y / 100 + y / 400 + kMonthOffsets[m - 1] + day) % 7;
    std::snprintf(out, static_cast<size_t>(size), "%s %s %2d %s %d", kDays[weekday], month, day, time, year);
}

void formatVersionLine(char* out, int size) {
    std::snprintf(out, static_cast<size_t>(size), "[version %d.%.4d] [date:%s] [rev:%d]", s_clientVersion / 10000,
                  s_clientVersion % 10000, s_buildStamp, kRevision);
}

int clientStartup(int argc, char** argv) {
    setEngineFlavour(EngineFlavour::Client);
    // The globals that need more than their constructors come first, once per process
    // (main has normally done it already).
    constructClientGlobals();
    setCrashCallback(ignoreCrash);

    formatBuildStamp(__DATE__, __TIME__, s_buildStamp, sizeof s_buildStamp);
    chooseRegistryKeys();
    openResultFile();
    char header[512];
    formatVersionLine(header, sizeof header);
    // The loading mode writes the version line into the log; the header repeats it in reports.
    setLogHeader(header);

    static char line[kCommandLineSize], upperTail[kCommandLineSize];
    joinCommandLine(argc, argv, line, upperTail);
    // Left-overs of test builds never stay in a player's folder.
    for (const char* name : {"Launcher(forTest).exe_", "Launcher(forTest).exe", "Dusk Vale(forTest).exe"})
        plat::removeFile(name);
    if (!readInstallFolder()) return 0;
    // The install's "version.ini" may name another data version than the one built in.
    formatVersionLine(header, sizeof header);
    setLogHeader(header);
    const int handOff = applyLauncherReplacement(line);
    if (handOff != kNoReplacement) {
        // Only a launcher that runs takes over; one that could not be started leaves a
        // failed start behind.
        s_launcherHandedOver = handOff == kLauncherStarted ? 1 : 0;
        return 0;
    }
    parseLaunchCommandLine(line, upperTail);

    installTextSources();
    s_netServices.messageText = messageText;
    s_netServices.storeItemSubjectName = setItemVariantName;
    // The language file's overlay, the dictionary and the guide come with the tables.
    if (!s_loadTextData.load()) {
        writeLog("can not load the text tables");
        return 0;
    }
    // The mini-pet kinds take their names from the texts, localized or not.
    loadMiniPetNames();
    loadConfig();

    if (!initSystems()) return 0;
    readLauncherIni();
    if (!checkErrorCount()) return 0;
    s_configToSave = true;
    return 1;
}

void runMessageLoop(int closeAfterFrames) {
    plat::Message msg;
    bool closeSent = false;
    for (;;) {
        if (plat::peekMessage(msg)) {
            if (msg.message == plat::kMsgQuit) break;
            plat::dispatchMessage(msg);
            continue;
        }
        if (!idleFrame()) break;
        if (closeAfterFrames > 0 && !closeSent && s_frameCounter >= closeAfterFrames) {
            // A deferred quit, as a close from the window manager would be.
            shutdownClient(1);
            closeSent = true;
        }
    }
    // The loop is over: nothing could answer a quit question any more, so the client shuts
    // down in every mode and saves what it saves.
    endClient();
}

void shutdownClient(int deferred) {
    if (deferred == 1 && !s_quitPending) {
        s_quitPending = 1;
        return;
    }
    if (!s_running) return;
    // A close during play asks first; the player's yes comes back through the exit mode.
    if (deferred == 0 && s_gameModeState.currentMode == kModeInGame) {
        openQuitConfirmation();
        return;
    }
    endClient();
}

namespace {

// Every thread the client starts and the shutdown outlives: the loader is told to stop, the
// map load has no stop and finishes the map it reads. (The sound device's thread mixes only
// the platform's own voice table, which is never released.)
void joinClientThreads() {
    stopLoadingThread();
    joinMapLoadThread();
}

}  // namespace

void endClient() {
    // Before anything is released, and on every call: the loader and the map load write the
    // arenas, the field and the body registry that the shutdown releases.
    joinClientThreads();
    if (!s_running) return;
    s_running = 0;
    // A chat capture still running is written while its texts and names are still there.
    s_chatHistory.flushCaptures();
    if (s_systemsUp) {
        freeSystems();
        s_systemsUp = false;
    } else {
        s_effectSpriteTable.release();
        releaseClientArenas();
        if (s_configToSave) saveConfig();
    }
    if (s_mainWindow.m_hWnd) s_mainWindow.Destroy();
    s_frameWindow = 0;
}

int clientShutdown() {
    writeClosingBanner();
    writeLogFile(formatText("%s\\log.txt", s_startDir));
    const int exitCode = hasErrors() ? 1 : 0;
    s_loadTextData.release();
    s_configToSave = false;
    shutdownCore();
    return exitCode;
}

// No background erase and no system-command refusals (size, move, maximise, the key menu)
// stand here: an SDL window has no system menu and sends none of them. The monitor's power-down
// is refused by making the window with kWindowKeepAwake.
intptr_t mainWindowProc(plat::WindowId window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (!imeWindowHook(window, message, wParam, lParam)) return 0;
    if (handleDisplayMessage(message, wParam, lParam)) return 0;
    switch (message) {
        case plat::kMsgCtlColorEdit:
            return answerEditColours(message, wParam) ? 1 : 0;
        case plat::kMsgSetCursor:
            if (plat::isForegroundWindow(window)) showClientCursor(s_currentCursor);
            return 0;
        case plat::kMsgSocket:
            return s_agent.onSocketEvent(static_cast<plat::SocketHandle>(wParam), static_cast<uint32_t>(lParam));
        case plat::kMsgClose:
            shutdownClient(0);
            return 0;
        case plat::kMsgDestroy:
            plat::postQuitMessage(0);
            return 0;
        default:
            return plat::defaultWindowProc(window, message, wParam, lParam);
    }
}
