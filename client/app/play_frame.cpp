#include "client/app/play_frame.h"

#include <cmath>
#include <cstring>

#include "client/app/client_config.h"
#include "client/app/game_mode.h"
#include "client/app/game_keys.h"
#include "client/app/held_item.h"
#include "client/app/in_game_scene.h"
#include "client/app/limited_sight.h"
#include "client/app/loading_mode.h"
#include "client/app/play_overlays.h"
#include "client/app/popup_menu.h"
#include "client/app/scene_utils.h"
#include "client/app/target_action.h"
#include "client/app/world_entry.h"
#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/effects/skill_manager.h"
#include "client/effects/world_hide.h"
#include "client/effects/boss_event.h"
#include "client/field/chest_list.h"
#include "client/field/field_lists.h"
#include "client/field/field_object_list.h"
#include "client/field/map_objects.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/center_notice.h"
#include "client/field/countdown.h"
#include "client/field/firework_show.h"
#include "client/field/screen_shake.h"
#include "client/field/sprite_effect_pool.h"
#include "client/field/world_draw.h"
#include "client/field/field_map.h"
#include "client/field/ground_draw.h"
#include "client/field/iso_geometry.h"
#include "client/field/weather.h"
#include "client/field/map_object_effects.h"
#include "client/field/view_globals.h"
#include "client/field/hover_state.h"
#include "client/hud/boost_timers.h"
#include "client/hud/hud_bar.h"
#include "client/hud/ground_items.h"
#include "client/hud/chat_history.h"
#include "client/hud/chat_pane.h"
#include "client/hud/chat_input.h"
#include "client/hud/notice_banner.h"
#include "client/hud/system_log.h"
// the count popup and the drop-clean window
#include "client/hud/count_popup.h"
// the minimap
#include "client/hud/minimap.h"
#include "client/net/agent.h"
#include "client/panels/npc_dialog.h"
#include "client/panels/book_reader.h"
#include "client/panels/chapter_scene.h"
#include "client/panels/panel_manager.h"
#include "client/panels/party_gauges.h"
#include "client/panels/party_info.h"
#include "client/net/messages/login_messages.h"
#include "client/state/login_session.h"
#include "client/state/boost_seconds.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "client/state/scene_context.h"
#include "engine/display/canvas.h"
#include "client/app/client_cursors.h"
#include "engine/display/input_device.h"
// the tooltip box, kept empty while something is carried
#include "engine/ui/tooltip.h"
#include "engine/render/primitives.h"
#include "engine/render/render_target.h"
#include "platform/clock.h"
#include "platform/cursor_picture.h"
#include "platform/input.h"

int s_pendingTargetAction;
cKarmaDrawImage s_fieldMarkers[kFieldMarkerCount];
void (*s_playStepRecorder)(const char* step);


namespace {

constexpr int kTextBadName = 296;
constexpr int kBadgeX = 5, kBadgeY = 5, kBadgeGlowFrame = 274, kBadgeFrame = 273;
// The blitter effects of the badge's two frames: the glow at half brightness, the plate
// screened over it (the field's sprite pool takes the blitter's effect type name here).
constexpr int kBadgeGlowEffect = 8, kBadgeEffect = 3;
constexpr int kFullAlpha = 32, kModeNormal = 7;

// The loading screen's picture for this join: -1 none chosen yet.
int s_loadingPicture = -1;

void record(const char* step) {
    if (s_playStepRecorder) s_playStepRecorder(step);
}

struct SineTable {
    int values[360];
    SineTable() {
        // Truncated toward zero with a slightly long radius, so that the peaks reach 256.
        for (int d = 0; d < 360; ++d) values[d] = static_cast<int>(256.2 * std::sin(d * 3.14159265358979323846 / 180));
    }
};
const SineTable& sineTable() {
    static const SineTable table;
    return table;
}

void computeWorldMouse() {
    s_worldMouseX = screenToWorldX(s_mousePos.x);
    s_worldMouseY = screenToWorldY(s_mousePos.y);
    s_worldMouseCellX = s_worldMouseX >> 6;
    s_worldMouseCellY = s_worldMouseY >> 5;
}

void dispatchOrDisconnect() {
    if (s_agent.isDisconnected()) {
        openNoticeBox("", s_agent.m_disconnectReason, kAnswerBackToTitle);
        s_agent.reset();
        return;
    }
    record("dispatch");
    s_agent.dispatchPackets();
}

// The player's character is sent back when its name fails the name check.
bool playerNameRefused() {
    const GameModeState& s = s_gameModeState;
    if (s_messageBox.m_bActive || s.phase != kPhaseRun || s.nextPhase == kPhaseFadeOut || !s_pPlayerActor) return false;
    if (!isInvalidCharacterName(*s_pPlayerActor)) return false;
    const char* t = messageText(kTextBadName);
    openNoticeBox("", t ? t : "", kAnswerBackToTitle);
    s_agent.reset();
    return true;
}

// ---- drawing ----

void drawLoadingPicture(int map) {
    const int w = s_screenWidth, h = s_screenHeight;
    const int sx = w == 800 ? 100 : w * 100 / 800;
    const int sy = w == 800 ? 100 : h * 100 / 600;
    const bool spriteMap = map == 8 || map == 9 || (map >= 16 && map <= 20);
    if (spriteMap) {
        if (s_loadingPicture < 0 && s_loadingSprite.m_iCount > 0)
            s_loadingPicture = static_cast<int>(plat::tickCount() % static_cast<uint32_t>(s_loadingSprite.m_iCount));
        if (s_loadingPicture >= 0) s_loadingSprite.Put(w / 2, h / 2, s_loadingPicture, sx, sy, kModeNormal, kFullAlpha);
    } else if (map < s_loadingImages.m_iCount) {
        // No choice is kept for these maps: the map's own picture every frame.
        s_loadingImages.PutScaled(map, 0, 0, sx);
    }
}

// A fade-out that has not reached its end yet (its done flag is left for the mode to take).
bool fadeOutRunning() {
    if (canvasFadeKind() != kFadeOut) return false;
    const FadeControl& f = s_canvas.m_iType == kPresenterLayer ? s_canvas.m_layer.m_fade : s_canvas.m_ddraw.m_fade;
    return !f.fadeOutDone;
}

void drawLoadingView() {
    clearScreen();
    // The map's number is known once the map thread has reported.
    if (s_mapLoadStatus.load(std::memory_order_acquire) != kMapLoaded) {
        drawLoadingSpinner();
        return;
    }
    const int map = s_field.mapNumber;
    if (map < 0) return;
    drawLoadingPicture(map);
    if (canvasFadeKind() != kFadeNone) drawLoadingPicture(map);
    drawLoadingSpinner();
}

// The blinking badge of a test or event server, where the system log would stand: the
// first 96 frames of every 128. The event-field flag is never set (no message fills it).
void drawServerBadge() {
    if (s_systemLog.m_iCount > 0 || (s_serverKind != 1 && s_serverKind != 2) || s_observerView) return;
    if ((s_frameCounter & 127) >= 96) return;
    record("draw server badge");
    s_interfaceSprite.Put(kBadgeX, kBadgeY, kBadgeGlowFrame, 100, 100, kBadgeGlowEffect);
    s_interfaceSprite.Put(kBadgeX, kBadgeY, kBadgeFrame, 100, 100, kBadgeEffect);
}

void drawPlayView() {
    if (!s_pPlayerActor) return;
    // A full-screen panel (world map, chapter scene, book reader, index book) is drawn alone.
    // The guide window keeps the full-screen flag clear but still stands in place of the world
    // and the HUD; it is drawn through the draw switch like any panel. Either way the frame
    // ends as every play frame does: the chat box's requests, the timers and the notices.
    if (!drawFullScreenPanel()) {
        if (s_currentPanel == kPanelGuideWindow) {
            clearScreen();
            drawCurrentPanel();
        } else {
            drawWorldAndHud();
        }
    }
    // The chat box closes at the end of the frame that asked for it.
    applyChatInputCloseRequest();
    // The chapter scene, the book reader and the index book cover these three.
    const bool chapterOrBook = s_currentPanel == kPanelChapterScene || s_currentPanel == kPanelBookReader ||
                               s_currentPanel == kPanelIndexBook;
    if (!s_bossEventPlayer.playing() && !chapterOrBook) {
        drawBoostTimers();
        drawNoticeBanner();
        drawCenterNotice();
    }
    // No status box. The guild war's scoreboard: no message the client knows says that a guild
    // war is on or gives its time. The event counter box: its counters are filled (0x11fc and
    // 0x11fd, s_actorManager.m_eventCounters), but it shows only while the event counter flag
    // is set, and no message, unit event or step of the client sets that flag. (A field
    // battle's teams are shown by the party gauges.)
}

}  // namespace

// ---- field markers ----

void cKarmaDrawImage::free() {
    m_wFrame = 0xFFFF;
    m_sLife = static_cast<int16_t>(0xFFFF);
    m_iBaseX = m_iBaseY = m_iX = m_iY = 0;
    m_wMotion = m_wAmplitude = m_wPhase = 0;
}

int sceneSine(int degrees) { return sineTable().values[((degrees % 360) + 360) % 360]; }

int addFieldMarker(int frame, int x, int y, int lifetime, int motion, int amplitude) {
    for (cKarmaDrawImage& m : s_fieldMarkers) {
        if (m.used()) continue;
        m.m_wFrame = static_cast<uint16_t>(frame);
        m.m_iBaseX = m.m_iX = x;
        m.m_iBaseY = m.m_iY = y;
        m.m_wPhase = 0;
        // A lifetime of 0 counts down from -1 through the negative values.
        m.m_sLife = static_cast<int16_t>(lifetime == 0 ? -1 : lifetime);
        m.m_wMotion = static_cast<uint16_t>(motion);
        m.m_wAmplitude = static_cast<uint16_t>(amplitude);
        return 1;
    }
    return 0;
}

int removeFieldMarker(int frame, int x, int y) {
    for (cKarmaDrawImage& m : s_fieldMarkers) {
        if (m.used() && m.m_wFrame == static_cast<uint16_t>(frame) && m.m_iBaseX == x && m.m_iBaseY == y) {
            m.free();
            return 1;
        }
    }
    return 0;
}

constexpr int kMarkerOwnPalette = -1;  // the effect's own palette, not one of the bank's
constexpr int kMarkerBlend = 7;        // drawn whole, at the full level

// A marker's frame word names its picture in the effect table; the first frame of its first
// action stands at the marker's place on the screen, whole and opaque.
void drawFieldMarkers() {
    for (const cKarmaDrawImage& m : s_fieldMarkers)
        if (m.used())
            s_effectSpriteTable.drawWithPalette(m.m_wFrame, m.m_iX, m.m_iY, kMarkerOwnPalette, 0, 0, 0, 100, 100,
                                                kMarkerBlend);
}

void updateFieldMarkers() {
    for (cKarmaDrawImage& m : s_fieldMarkers) {
        if (!m.used()) continue;
        const int phase = m.m_wPhase >= 0xFFFE ? 0 : m.m_wPhase;
        if (s_secondTick && m.m_sLife != 0) m.m_sLife = static_cast<int16_t>(static_cast<uint16_t>(m.m_sLife) - 1u);
        if (m.m_sLife == 0) {
            m.free();
            continue;
        }
        const int half = m.m_wAmplitude / 2;
        const int offset = half + half * sceneSine(5 * phase % 360) / 256;
        m.m_iX = m.m_iBaseX;
        m.m_iY = m.m_iBaseY;
        if (m.m_wMotion == kMarkerMotionVertical) m.m_iY += offset;
        else if (m.m_wMotion == kMarkerMotionHorizontal) m.m_iX += offset;
        m.m_wPhase = static_cast<uint16_t>(phase + 1);
    }
}

void clearFieldMarkers() {
    for (cKarmaDrawImage& m : s_fieldMarkers) m.free();
}

// ---- the cursor ----

namespace {

// The cursor for the actor under the mouse, or null when the actor gives none.
const char* actorCursor(const cACTOR& a) {
    if ((a.m_wKind == 1 || a.m_wKind > 2) && (a.m_dwFlags & 0x10)) return "DIALOG";
    // One's own character is a target only as the press on it would take it.
    if (&a == s_pPlayerActor) return a.isOpenToOwnSideAttack() ? "ATTACK" : nullptr;
    if (s_pPlayerActor && a.m_wSide != s_pPlayerActor->m_wSide && (a.m_wKind == 0 || a.m_wKind == 2)) return "ATTACK";
    return nullptr;
}

// The name chosen while the cursor is hidden.
constexpr char kHiddenCursor[] = "";

// A locked door: open trapped, else by the lock level; a passage door (unlock mark A still
// set) leads away only when it is passable and has a key item to pass with.
const char* doorCursor(const MapObject& o) {
    if (s_hero.canOpenTrappedDoor(o)) return "DISARM";
    if (!s_hero.canUnlockDoor(o)) return "NORMAL_CURSOR";
    const bool passable = (o.state & kObjectStatePassable) != 0;
    if (o.state & kObjectStateUnlockA) return passable && o.hasKeyItem() ? "MOVE_FIELD" : "OPEN_DOOR";
    return passable ? "OPEN_DOOR" : "UNLOCK";
}

// A chest entry carries no trap mark, so a chest is never shown as one to disarm.
const char* chestCursor(const MapObject& o) {
    const ChestEntry* chest = s_arcaList.find(o.instance);
    if (!chest || (chest->flags & kChestOpened)) return "NORMAL_CURSOR";
    return (chest->flags & kChestMarked) ? "UNLOCK" : "OPEN_BOX";
}

// The map object under the mouse. A hover index that names no live object of this map is
// dropped, and the cursor stays as it was (null).
const char* mapObjectCursor() {
    const uint16_t slot = s_hoveredMapObject;
    if (slot >= kMapObjectCapacity || s_field.mapObjects[slot].slot == kNoMapObject) {
        s_hoveredMapObject = kNoMapObject;
        return nullptr;
    }
    const MapObject& o = s_field.mapObjects[slot];
    switch (o.kind) {
    case kMapObjectDoor: return doorCursor(o);
    // An event area with a caption (bit 0 of its first date word) is one to talk to.
    case kMapObjectEventArea: return (o.dateWords[0] & 1) ? "DIALOG" : "VIEW";
    case kMapObjectSpecialArea: return s_hero.canDisarmTrap(o) ? "DISARM" : "NORMAL_CURSOR";
    case kMapObjectChest: return chestCursor(o);
    default: return "NORMAL_CURSOR";
    }
}

const char* chooseCursor() {
    // The book reader and the index book keep the normal cursor too.
    if (s_messageBox.m_bActive || isPopupMenuOpen() || isBookReaderOpen() || isIndexBookOpen()) return "NORMAL_CURSOR";
    if (s_inputBlocked) return "EVENT";
    // An open chapter scene or a playing boss event owns the cursor: none while the scene
    // hides it or the event plays, else the normal one over whatever its pages cover.
    if (isChapterSceneOpen() || s_bossEventPlayer.playing())
        return chapterSceneHidesCursor() || s_bossEventPlayer.playing() ? kHiddenCursor : "NORMAL_CURSOR";
    if (const cACTOR* a = getLiveActor(s_hoveredActor))
        if (const char* name = actorCursor(*a)) return name;
    if (s_hoveredGroundItem != 0xffff) return "PICK";
    // No hover slot names an NPC dialogue target of its own; the labelled field objects are
    // the ones the mouse can point at to talk.
    if (s_fieldObjects.selectedFieldObject != 0xffff) return "POINT_DIALOG";
    if (s_hoveredTrap != 0xffff) return "DISARM";
    if (s_hoveredMapObject != kNoMapObject) return mapObjectCursor();
    return "NORMAL_CURSOR";
}

}  // namespace

void updateCursorShape() {
    const char* name = chooseCursor();
    if (!name) return;
    // The cursor set last is one word for every mode: the title sets its own through it too.
    setCursorOnce(name == kHiddenCursor ? kHiddenCursorPicture : clientCursor(name));
}

// ---- the play frame ----

namespace {

// The free-standing effects: the three sprite pools in their order, then the firework show,
// whose launch goes from the player toward the world point under the mouse.
void updateFieldEffects() {
    for (SpriteEffectPool& pool : s_spriteEffectPools) pool.update();
    const int playerX = s_pPlayerActor ? s_pPlayerActor->m_iX : 0;
    const int playerY = s_pPlayerActor ? s_pPlayerActor->m_iY : 0;
    // Space launches as it picks up: not while a box or the drop-clean window holds the keys,
    // and a blank typed into the chat line or a form's box is no launch.
    const bool launchPressed = s_keyPressed[plat::kKeySpace] && !gameKeysHeldBack() && !isTypingInBox();
    s_fireworkShow.update(launchPressed, playerX, playerY, s_worldMouseX, s_worldMouseY, s_secondTick);
}

}  // namespace

int updatePlayFrame() {
    if (s_inputBlocked) {
        record("clear input");
        cINPDEV::Clear();
    }
    computeWorldMouse();
    // One press, one action: the overlay a press lands on holds it through its release.
    takeFramePress();
    if (s_messageBox.m_bActive) {
        // The box holds the mouse itself: only an action that waits gives it up.
        if (pendingTargetBits()) cancelPendingTarget();
        closePopupMenu();
    }
    // The hero's notice lines are not printed here: no word of the hero is known to carry
    // their bits (the low bits of the pending word are the door, chest and trap requests).
    record("target action");
    {
        const PlayStepInput input(kStepTargetAction);
        runPendingTargetAction();
    }
    // The chat line: the pane's mouse, the recall keys and the open box.
    record("chat input");
    {
        const PlayStepInput input(kStepChatLine);
        updateChatPane();
    }
    record("popup menu");
    {
        const PlayStepInput input(kStepPopupMenu);
        handlePopupMenuChoice();
    }
    record("box answer");
    {
        const PlayStepInput input(kStepMessageBox);
        handleMessageBoxAnswer();
    }
    dispatchOrDisconnect();
    record("game keys");
    {
        const PlayStepInput input(kStepKeys);
        handleGameKeys();
    }
    record("system log");
    ageSystemLog();
    if (s_secondTick) tickBoostSeconds();
    // The chat captures end by time here as well as when a line arrives.
    s_chatHistory.checkCaptures();
    record("field lists");
    {
        const PlayStepInput input(kStepFieldLists);
        updateFieldListsInput(plat::tickCount(), s_frameCounter);
    }
    // The boss event scene, one tick per play frame (its result is not used).
    s_bossEventPlayer.update();
    // the NPC dialogue box: closes when the player walked away, takes its answers
    {
        const PlayStepInput input(kStepNpcTalk);
        updateNpcDialog();
    }
    // The HUD input and every panel in their fixed order; a dead hero gets only the game menu.
    // the party gauge under the pointer, before the panels and the world's clicks read it
    {
        const PlayStepInput input(kStepPartyGauges);
        updatePartyGaugeHover();
    }
    record("panels");
    {
        const PlayStepInput input(kStepPanels);
        updatePanels();
    }
    // The minimap before the banners. The companion and summon list takes no step here: its
    // window is rebuilt when the server's companion messages change it.
    {
        const PlayStepInput input(kStepMinimap);
        updateMinimap();
    }
    record("banners");
    updateBanner(s_mapTitleBanner);
    updateBanner(s_secondBanner);
    record("world");
    {
        const PlayStepInput input(kStepWorld);
        s_actorManager.update();
        tickFieldLists();
        updateGroundItemLabels();
        s_skillManager.updateAll();
        // The damage numbers move with the actors and map objects that own them.
        updateFieldEffects();
    }
    record("clear received");
    std::memset(s_agent.m_receivedThisPass, 0, sizeof s_agent.m_receivedThisPass);
    std::memset(s_replyCodes, 0, sizeof s_replyCodes);
    if ((s_frameCounter & 1) == 0) {
        record("effects");
        updateMapObjectEffects();
        s_screenShakePool.update();
    }
    requestPartyStateIfOutside();
    if (playerNameRefused()) return 1;
    if (!s_inputBlocked)
        for (Countdown& c : s_countdowns) c.tick();
    // No event notices are raised here: no server message the client knows fills the event
    // name, the guild war's text or the arena and round texts they would show.
    // No tooltip while the mouse carries an item or a skill, or a panel holds a picked-up item.
    if (isItemOrSkillHeld()) s_frameBox.Clear();
    record("cursor");
    updateCursorShape();
    record("request lists");
    sendListARequest();
    sendListBRequest();
    record("field markers");
    updateFieldMarkers();
    return 1;
}

void drawWorldAndHud() {
    // Under a sight-narrowing state the world goes into a picture, and only the window around
    // the player comes back to the screen.
    if (beginLimitedSight()) record("limited sight");
    if (!s_hideWorld) {
        record("draw ground");
        drawGround();
        drawSpecialAreas(s_hero.m_trapLevel.value);
        s_skillManager.drawAllUnder();
        s_spriteEffectPools[0].draw();
        record("draw depth pass");
        drawDepthPass();
        s_spriteEffectPools[2].draw();
        s_fireworkShow.draw();
        s_skillManager.drawAll();
        record("draw weather");
        const bool playing = s_gameModeState.phase == kPhaseRun;
        drawServerWeather(playing);
        drawMapWeather(playing);
    }
    // No event-field strip: no message the client knows tells it that the field is an arena's
    // or a guild war round's.
    endLimitedSight();
    // The chapter scene's first steps darken the world around the hero.
    drawChapterDarkenedWorld();
    // The hero's screen effects over the world, then the boss event scene, then the HUD bar.
    applyHeroScreenEffects();
    // the party's name gauges (or a field battle's team gauges) over the world
    drawPartyGauges();
    s_bossEventPlayer.draw();
    // While a boss event plays the minimap, the chat pane, the open panel and the system log
    // stay hidden.
    const bool bossEventPlays = s_bossEventPlayer.playing();
    record("draw hud bar");
    drawHudBar();
    // The minimap over the HUD bar, left out in an event's observer view and while a boss event
    // plays.
    if (!s_observerView && !bossEventPlays) drawMinimap();
    // The chat pane over the world; the open panel over it, and the system log over the
    // panel; then the NPC dialogue, the trade window and the close button; the popup menu and
    // the count popup over them.
    if (!bossEventPlays) {
        drawChatPane();
        record("draw panels");
        drawCurrentPanel();
        record("draw system log");
        drawSystemLog();
        drawPanelsOverCurrent();
    }
    record("draw popup menu");
    drawPopupMenu();
    record("draw held item");
    drawHeldItem();
    s_countPopup.draw();
    record("draw title banner");
    drawBanner(s_mapTitleBanner);
    record("draw target hint");
    drawTargetHint();
    drawServerBadge();
    for (Countdown& c : s_countdowns) c.draw();
    // The guild war's round panel and the arena's status box are not drawn: no server message
    // the client knows fills the rounds, the arena's counts or the flags that show them. The
    // damage numbers and timed effects are drawn by the actors that own them, shaken by the
    // canvas.
    record("draw field markers");
    drawFieldMarkers();
}

int drawInGameScene() {
    if (s_sceneAbandoned) {
        clearScreen();
        return 1;
    }
    switch (s_gameModeState.phase) {
        case kPhaseEnter: drawLoadingView(); break;
        case kPhaseFadeIn:
        case kPhaseRun: drawPlayView(); break;
        case kPhaseFadeOut:
            if (fadeOutRunning()) drawPlayView();
            else clearScreen();
            break;
        default: clearScreen(); break;
    }
    return 1;
}

void resetLoadingScreenChoice() { s_loadingPicture = -1; }

void resetPlayFrame() {
    resetWorldInput();
    // What the scene's boxes and menus are about, and the keys' own state.
    resetSceneContext();
    cancelPendingTarget();
    resetPlayOverlays();
    clearFieldMarkers();
    s_loadingPicture = -1;
    s_playStepRecorder = nullptr;
}
