/*
 * Lets the player revive, leave the game and change settings, on three tabs whose settings go
 * straight into s_clientConfig or the hero's option bits. buildGameMenu lays out the button groups
 * for the current tab and runs again at each tab change. updateGameMenu then fits the life and
 * volume buttons to the present state and hands presses to flip, runCommand and the volume code.
 * Leaving goes through requestLeaveGame in steps: a question, the server's consent where it is
 * needed, then the leave itself.
 */
#include "client/panels/game_menu.h"

#include <algorithm>

#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/actor.h"
#include "client/field/center_notice.h"
#include "client/field/field_map.h"
#include "client/field/field_messages.h"
#include "client/field/hover_state.h"
#include "client/field/open_panel.h"
#include "client/hud/chat_pane.h"
#include "client/hud/hud_bar.h"
#include "client/net/agent.h"
#include "client/panels/panel_manager.h"
#include "client/panels/panel_texts.h"
#include "client/state/config_record.h"
#include "client/state/event_channels.h"
#include "client/state/hero.h"
#include "client/state/login_session.h"
#include "client/state/message_box.h"
#include "engine/display/input_device.h"
#include "engine/render/primitives.h"
#include "engine/sound/music.h"
#include "engine/sound/sound.h"
#include "engine/sound/sound_fx.h"
#include "engine/sprite/pixel_convert.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/button_group.h"
#include "engine/ui/text.h"
#include "engine/ui/tooltip.h"

GameMenu s_gameMenu;
// The shown tab, 0 to 2. Closing the menu does not touch it, so the next opening shows the same
// tab.
int s_gameMenuTab = 0;
cBUTTONGROUP s_menuButtons;
GameMenuHooks s_gameMenuHooks;

namespace {

constexpr int kFrameBody = 7, kFrameTop = 13, kFrameFoot = 21;
constexpr int kFrameJapanUpper = 11, kFrameJapanLower = 12;
constexpr int kFrameTab = 189, kFrameTabChecked = 190;
constexpr int kFrameCommand = 184, kFrameCommandHover = 185, kFrameCommandPressed = 186, kFrameCommandOff = 183;
constexpr int kFrameCheck = 187, kFrameCheckChecked = 188;
constexpr int kFrameBarTrack = 191, kFrameBar = 192;
constexpr int kHudMenuButton = 32;
// Offsets from the menu's corner. A bar is 111 pixels long and stands for volumes 0 to 1000, about
// 9 per pixel.
constexpr int kBarLeft = 133, kBarLength = 111, kMusicBarY = 178, kSoundBarDrawY = 194, kSoundBarHitY = 200;
constexpr int kNoReviveMap = 433, kServerMapsFrom = 2048;
constexpr int kRevivalItemKind = 151, kHealItemKind = 11;
constexpr int kBagSlotsEnd = 100, kBeltFirstSlot = 118;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kJoinServerLeave = 1u << 0, kJoinRevive28 = 1u << 28, kJoinRevive29 = 1u << 29;
// Volumes are stored as 0 to 1000 and passed to the sound code times 10. A held button moves 5 per
// update, so the full range takes 200 updates.
constexpr int kVolumeStep = 5, kVolumeMax = 1000;

enum : int {
    kTextRevive = 141, kTextServerSelect = 142, kTextQuit = 144, kTextRevivalItem = 559, kTextHealItem = 560,
    kTextSpecialRevive = 1653, kTextSpecialReviveAsk = 1654, kTextRadioCaption = 277, kTextRadioFirst = 278,
    kTextTabFirst = 2247, kTextInCombat = 461, kTextAskServerSelect = 568, kTextAskQuit = 569,
    kTextCountdownRuns = 1183, kTextEscapeAsk = 772,
};
enum : int {
    kAnswerQuit = 1030, kAnswerEscape = 1057, kAnswerServerSelect = 1094, kAnswerQuitNow = 1095,
    kAnswerServerSelectNow = 1096, kAnswerSpecialRevive = 1112,
};

// What a check box flips: a 32-bit flag, a u16 flag, a bit of the option word (inverted: checked
// while clear), or a bit of the hero's option word kept by the server.
enum class Setting { Flag32, Flag16, Bit, BitInverted, HeroBit };
// One check box. kind decides which of the last three fields counts: the pointers to members let
// one table reach different config fields, and bit is a mask. The id names the button and also
// picks the follow-up work in flip, so it has to be unique.
struct CheckRow {
    int id, tab, text, y;
    Setting kind;
    int32_t ClientConfig::*flag32;
    uint16_t ClientConfig::*flag16;
    uint32_t bit;
};
// y counts from the menu's top, and tab 1 adds 36 to it: the music box at 143 lands at y + 179,
// beside its bar at y + 178.
constexpr CheckRow kChecks[] = {
    {6, 1, 272, 143, Setting::Flag32, &ClientConfig::musicOn, nullptr, 0},
    {7, 1, 273, 159, Setting::Flag32, &ClientConfig::soundEffectsOn, nullptr, 0},
    {29, 1, 2153, 179, Setting::Bit, nullptr, nullptr, 0x800},
    {8, 0, 274, 179, Setting::Flag32, &ClientConfig::translucentPanels, nullptr, 0},
    {9, 0, 275, 195, Setting::Bit, nullptr, nullptr, 0x1},
    {10, 0, 276, 211, Setting::Flag16, nullptr, &ClientConfig::showTooltips, 0},
    {19, 0, 57, 227, Setting::Flag32, &ClientConfig::translucentChat, nullptr, 0},
    {20, 0, 351, 243, Setting::Flag32, &ClientConfig::gameOption20, nullptr, 0},
    {26, 0, 998, 259, Setting::BitInverted, nullptr, nullptr, 0x8},
    {30, 0, 2158, 275, Setting::Bit, nullptr, nullptr, 0x1000},
    {31, 0, 2177, 291, Setting::Bit, nullptr, nullptr, 0x2000},
    {34, 0, 2270, 307, Setting::Bit, nullptr, nullptr, 0x8000},
    {22, 2, 352, 179, Setting::Flag16, nullptr, &ClientConfig::chatOption22, 0},
    {23, 2, 353, 195, Setting::Flag16, nullptr, &ClientConfig::chatOption23, 0},
    {24, 2, 425, 211, Setting::HeroBit, nullptr, nullptr, 0x1},
    {25, 2, 951, 227, Setting::HeroBit, nullptr, nullptr, 0x4000},
    {27, 2, 1047, 243, Setting::BitInverted, nullptr, nullptr, 0x20},
    {35, 2, 10004, 259, Setting::Bit, nullptr, nullptr, 0x10000},
};

const char* text(int n) {
    const char* t = messageText(n);
    return t ? t : "";
}

bool heroDead() { return s_pPlayerActor && s_pPlayerActor->isDead(); }
bool fieldBattle() { return s_battle.active != 0; }
int topY() { return s_layoutOffsetY / 2; }

// The inversion is made here alone, since flip's exclusive or serves both bit kinds. A BitInverted
// box with mask 0x8 is checked while the bit is 0; a press sets the bit and the box then reads
// unchecked.
bool isChecked(const CheckRow& r) {
    ClientConfig& c = s_clientConfig;
    switch (r.kind) {
        case Setting::Flag32: return c.*r.flag32 != 0;
        case Setting::Flag16: return c.*r.flag16 != 0;
        case Setting::Bit: return (static_cast<uint32_t>(c.flags) & r.bit) != 0;
        case Setting::BitInverted: return (static_cast<uint32_t>(c.flags) & r.bit) == 0;
        case Setting::HeroBit: return (s_hero.m_optionBits & r.bit) != 0;
    }
    return false;
}

void flip(const CheckRow& r) {
    ClientConfig& c = s_clientConfig;
    switch (r.kind) {
        // 1 - x swaps 0 and 1, and relies on the field holding one of the two.
        case Setting::Flag32: c.*r.flag32 = 1 - c.*r.flag32; break;
        case Setting::Flag16: c.*r.flag16 = static_cast<uint16_t>(1 - c.*r.flag16); break;
        case Setting::Bit:
        case Setting::BitInverted: c.flags = static_cast<int32_t>(static_cast<uint32_t>(c.flags) ^ r.bit); break;
        case Setting::HeroBit: s_hero.m_optionBits = static_cast<uint16_t>(s_hero.m_optionBits ^ r.bit); break;
    }
    // These settings also have a copy or an effect elsewhere, which must be brought up to date at
    // once. For the remaining ids the stored value is all that changes.
    switch (r.id) {
        case 6:
            if (s_gameMenuHooks.replayMusic) s_gameMenuHooks.replayMusic();
            break;
        case 7: s_soundFx.m_on = c.soundEffectsOn; break;
        case 10: s_frameBox.setEnable(c.showTooltips); break;
        case 22:
        case 27: refreshChatView(); break;
        case 24:
        // One message carries both options, so a press on either box sends the two.
        case 25: s_agent.sendMenuOptions(s_hero.m_optionBits & 0x1, s_hero.m_optionBits & 0x4000); break;
        default: break;
    }
}

// The parameter text hides the function of that name, hence the :: in the call.
void addCommand(int id, int text, int x, int y) {
    s_menuButtons.AddButton(::text(text), id, x, y, kFrameCommand, kFrameCommandHover, kFrameCommandPressed, kNoFrame,
                            kFrameCommandOff, nullptr);
}

// The revive and leave buttons as the hero's state wants them (dead: the item buttons in place
// of the server selection, quit one row lower).
void placeLifeButtons(bool dead) {
    // Rows are 28 pixels apart. For a living hero server selection stands at y + 42 and quit at y
    // + 70; for a dead one the two items take those places and quit moves to y + 98. Both branches
    // set the same four buttons, so the call can be repeated in each update and follows a death or
    // a revival while the menu is open.
    const int x = s_gameMenu.m_x, y = s_gameMenu.m_y;
    if (dead) {
        s_menuButtons.ShowButton(kMenuUseRevivalItem);
        s_menuButtons.ShowButton(kMenuUseHealItem);
        s_menuButtons.SetButtonPos(kMenuQuit, x + 36, y + 98);
        s_menuButtons.HideButton(kMenuServerSelect);
    } else {
        s_menuButtons.ShowButton(kMenuServerSelect);
        s_menuButtons.HideButton(kMenuUseRevivalItem);
        s_menuButtons.HideButton(kMenuUseHealItem);
        s_menuButtons.SetButtonPos(kMenuQuit, x + 36, y + 70);
    }
}

// volume refers to the config field itself, so the new value is stored at once. A step past an end
// stops there: 998 + 5 gives 1000.
void setVolume(int32_t& volume, int change, bool music) {
    volume = std::max(0, std::min(kVolumeMax, volume + change));
    if (music) s_music.SetVolume(volume * 10, 1);
    else s_sound.SetVolume(volume * 10);
}

// Uses an item of the kind on the hero. A slot of 0xffff means none was found, and nothing is
// sent. Slots below 100 go out under their own number, belt slots counted from 118: slot 120 is
// sent as 2.
void useItemOfKind(int kind) {
    const uint16_t slot = s_hero.findItemByKind(static_cast<uint16_t>(kind), 1);
    if (slot == 0xffff) return;
    const uint16_t self = s_hero.m_actorIndex;
    if (slot < kBagSlotsEnd) s_agent.sendUseItemOnTarget(slot, self);
    else s_agent.sendUseBagItemOnTarget(static_cast<uint16_t>(slot - kBeltFirstSlot), self);
}

// Receives the button group's result in each update, whether or not a button was pressed. Ids
// without a case do nothing here; the volume buttons are among them, as updateGameMenu handles
// those while they are held.
void runCommand(int id) {
    switch (id) {
        // With an event flag set and no result in the first channel, the player is asked about
        // escaping first. Otherwise the respawn choice goes to the server at once.
        case kMenuRevive:
            // The zone notice is the result box of the first event channel.
            if (gameMenuEscapeAllowed() && !s_eventChannel0.result) {
                openQuestionBox("", text(kTextEscapeAsk), kAnswerEscape);
            } else {
                s_agent.sendRespawnChoice(0);
            }
            break;
        // With confirmed 0, these two calls go no further than a question or the combat notice.
        // Leaving takes another call with confirmed set.
        case kMenuServerSelect: requestLeaveGame(kLeaveToServerSelect, 0, 0); break;
        case kMenuQuit: requestLeaveGame(kLeaveQuit, 0, 0); break;
        case kMenuUseRevivalItem: useItemOfKind(kRevivalItemKind); break;
        case kMenuUseHealItem: useItemOfKind(kHealItemKind); break;
        case kMenuSpecialRevive: openQuestionBox("", text(kTextSpecialReviveAsk), kAnswerSpecialRevive); break;
        default: break;
    }
}

// Dragging on a bar sets its volume from where the mouse is.
void dragBar(int32_t& volume, bool on, int barY, bool music) {
    const int x = s_gameMenu.m_x, y = s_gameMenu.m_y;
    const int h = s_interfaceSprite.getFrameHeight(kFrameBar);
    const int mx = s_mousePos.x, my = s_mousePos.y;
    auto onBar = [&](int px, int py) {
        return px >= x + kBarLeft && px <= x + kBarLeft + kBarLength && py >= y + barY && py <= y + barY + h;
    };
    // The bar follows a press begun on it; one begun elsewhere and moved over it sets nothing.
    if (!on || !onBar(mx, my) || !onBar(s_pressPos.x, s_pressPos.y)) return;
    // Both ends of the bar count as on it, so the distance runs from 0 to 111 and the last pixel
    // gives exactly 1000. A mouse 55 pixels along gives 55 * 1000 / 111 = 495.
    const int along = std::max(0, std::min(kBarLength, mx - x - kBarLeft));
    volume = std::min(kVolumeMax, along * kVolumeMax / kBarLength);
    if (music) s_music.SetVolume(volume * 10, 1);
    else s_sound.SetVolume(volume * 10);
}

void drawBar(int32_t volume, bool on, int barY) {
    const int x = s_gameMenu.m_x, y = s_gameMenu.m_y;
    if (!on) return;
    // Turns the volume back into pixels and drops the fraction: 495 gives 54.9 and draws 54. At 0,
    // or with the sound switched off, the track stays empty.
    const int width = std::min(static_cast<int>(volume / 1000.0 * kBarLength), kBarLength);
    if (width > 0) s_interfaceSprite.PutClipWidth(x + kBarLeft, y + barY, kFrameBar, width, 100, 100, 7, 32, 0);
}

}  // namespace

// Either event flag is enough. The answer decides whether a living hero can use the revive button
// and whether a press on it asks first.
int gameMenuEscapeAllowed() { return s_eventFlag0 || s_eventFlag1 ? 1 : 0; }

void openGameMenu() {
    if (s_currentPanel == kPanelGameMenu) {
        closeCurrentPanel();
        return;
    }
    if (!openPanel(kPanelGameMenu)) return;
    startPanelOpen();
    s_hoverOwner = kHoverNone;
    GameMenu& m = s_gameMenu;
    // The position has to be known before buildGameMenu runs, since it lays out its buttons from
    // m_x and m_y. The rectangle begins at topY(), so it takes in the strip above the body as
    // well.
    m.m_x = s_screenWidth - s_interfaceSprite.getFrameWidth(kFrameBody);
    m.m_y = topY() + s_interfaceSprite.getFrameHeight(kFrameTop);
    setPanelRect(m.m_x, topY(), s_screenWidth, m.m_y + s_interfaceSprite.getFrameHeight(kFrameBody));
    buildGameMenu();
    buildPanelCloseButton();
}

void closeGameMenu() {
    s_hoverOwner = kHoverNone;
    s_hudButtons.SetCheck(kHudMenuButton, 0);
}

// Resets each group before filling it, so no button of the former tab stays behind. The settings
// are read here to place the check marks, so a setting changed from elsewhere shows after the next
// build.
void buildGameMenu() {
    const int x = s_gameMenu.m_x, y = s_gameMenu.m_y;
    initTabButtons();
    s_tabButtons.Reset();
    // The button id is the tab number, which updateGameMenu stores as it is. The tabs start at x +
    // 28, 95 and 162.
    for (int i = 0; i < 3; ++i)
        s_tabButtons.AddButton(text(kTextTabFirst + i), i, x + 28 + 67 * i, y + 144, kFrameTab, kFrameTab, kFrameTab,
                               kFrameTabChecked, kNoFrame, nullptr);
    s_tabButtons.SetCheck(s_gameMenuTab, 1);
    s_hudButtons.UncheckAll();
    s_hudButtons.SetCheck(kHudMenuButton, 1);

    // Ten places hold the six commands and the four volume buttons of tab 1; one more button needs
    // a larger number in both lines. A group that already has the sprite and the room is kept and
    // just emptied below.
    if (s_menuButtons.m_pSprite != &s_interfaceSprite || s_menuButtons.m_uCapacity < 10) {
        s_menuButtons.Release();
        s_menuButtons.Init(&s_interfaceSprite, 10, 0, 0, 0);
    }
    s_menuButtons.Reset();
    // Some buttons share a place: revive with special revive at y + 14, server selection with the
    // revival item at y + 42. All six are made now, and showing or hiding them later picks the
    // ones for the hero's state.
    addCommand(kMenuRevive, kTextRevive, x + 36, y + 14);
    addCommand(kMenuSpecialRevive, kTextSpecialRevive, x + 36, y + 14);
    addCommand(kMenuQuit, kTextQuit, x + 36, y + 70);
    addCommand(kMenuServerSelect, kTextServerSelect, x + 36, y + 42);
    addCommand(kMenuUseRevivalItem, kTextRevivalItem, x + 36, y + 42);
    addCommand(kMenuUseHealItem, kTextHealItem, x + 36, y + 70);
    const bool dead = heroDead();
    placeLifeButtons(dead);
    int m = y;
    if (s_gameMenuTab == 1) {
        s_menuButtons.AddButton("", kMenuMusicDown, x + 121, y + 180, 139, 140, 141, kNoFrame, 142, nullptr);
        s_menuButtons.AddButton("", kMenuSoundDown, x + 121, y + 196, 139, 140, 141, kNoFrame, 142, nullptr);
        s_menuButtons.AddButton("", kMenuMusicUp, x + 233, y + 180, 135, 136, 137, kNoFrame, 138, nullptr);
        s_menuButtons.AddButton("", kMenuSoundUp, x + 233, y + 196, 135, 136, 137, kNoFrame, 138, nullptr);
        m = y + 36;
    }
    s_menuButtons.SetTextStyle(0, 0);
    s_menuButtons.SetCaptionPressOffset(0, 1);
    for (int id : {kMenuMusicDown, kMenuMusicUp, kMenuSoundDown, kMenuSoundUp}) s_menuButtons.SetButtonPressOffset(id, 0, 0);

    s_checkButtons.Reset();
    s_panelTabGroup.Reset();
    const int boxW = s_interfaceSprite.getFrameWidth(kFrameCheck), boxH = s_interfaceSprite.getFrameHeight(kFrameCheck);
    for (const CheckRow& r : kChecks) {
        if (r.tab != s_gameMenuTab) continue;
        const int rowY = (r.tab == 1 ? m : y) + r.y;
        s_checkButtons.AddButton(text(r.text), r.id, x + 36, rowY, kFrameCheck, kFrameCheck, kFrameCheck,
                                 kFrameCheckChecked, kNoFrame, nullptr);
        // The shared group centres its captions on the box; the menu's read beside their boxes,
        // inside the panel, as the group's right-of-the-image captions do.
        s_checkButtons.SetButtonCaptionPos(r.id, boxW + 4, (boxH - s_buttonText.m_iFontHeight) / 2);
        s_checkButtons.SetCheck(r.id, isChecked(r) ? 1 : 0);
    }
    if (s_gameMenuTab == 0) {
        // The caption is drawn as text by drawGameMenu and not as a button, so its height is kept
        // for that.
        s_gameMenu.m_radioCaptionY = y + 328;
        const int tabH = s_interfaceSprite.getFrameHeight(kFrameTab);
        // Ids 11 to 14 stand for the choices 0 to 3; updateGameMenu takes the 11 off again before
        // storing.
        for (int i = 0; i < 4; ++i) {
            s_panelTabGroup.AddButton(text(kTextRadioFirst + i), 11 + i, x + 36, y + 342 + 16 * i, kFrameTab, kFrameTab,
                                      kFrameTab, kFrameTabChecked, kNoFrame, nullptr);
            // From the choice's left edge, so a caption longer than its frame stays in the panel.
            s_panelTabGroup.SetButtonCaptionPos(11 + i, 4, (tabH - s_buttonText.m_iFontHeight) / 2);
        }
        // Holds the id within the four buttons whatever the config contains: a stored 7 checks id
        // 14, a stored -1 checks id 11. The stored value itself is not changed.
        s_panelTabGroup.SetCheck(11 + std::max(0, std::min(3, s_clientConfig.gameOptionChoice)), 1);
    }
    // The state the button starts with: off for a living hero with neither event flag, on map 433,
    // and when s_serverKind3 is set. updateGameMenu judges it again by its own tests.
    const bool noRevive = (!dead && !gameMenuEscapeAllowed()) || s_hero.m_mapNumber == kNoReviveMap || s_serverKind3;
    if (noRevive) s_menuButtons.DisableButton(kMenuRevive);
    else s_menuButtons.EnableButton(kMenuRevive);
    if (dead && (s_hero.m_joinMapFlags & kJoinRevive29)) {
        s_menuButtons.ShowButton(kMenuSpecialRevive);
        s_menuButtons.HideButton(kMenuRevive);
    } else {
        s_menuButtons.HideButton(kMenuSpecialRevive);
    }
}

void updateGameMenu() {
    if (s_currentPanel != kPanelGameMenu) return;
    // Read anew in each update, because the hero can die or revive while the menu is open.
    const bool dead = heroDead();
    const bool flagB = (s_hero.m_joinMapFlags & (kJoinRevive28 | kJoinRevive29)) != 0;
    const auto showRevive = [&](bool special) {
        if (special) {
            s_menuButtons.ShowButton(kMenuSpecialRevive);
            s_menuButtons.HideButton(kMenuRevive);
        } else {
            s_menuButtons.ShowButton(kMenuRevive);
            s_menuButtons.HideButton(kMenuSpecialRevive);
        }
    };
    if (dead) {
        // Nothing in this branch disables the button, so when the test fails it keeps the state it
        // had from the build or an earlier update.
        if (s_hero.m_mapNumber != kNoReviveMap && !fieldBattle()) s_menuButtons.EnableButton(kMenuRevive);
        showRevive(flagB);
        placeLifeButtons(true);
        // An item button turns off as soon as findItemByKind no longer finds its kind, for
        // instance when the last one has been used.
        for (const auto& [id, kind] : {std::pair{kMenuUseRevivalItem, kRevivalItemKind}, std::pair{kMenuUseHealItem, kHealItemKind}}) {
            if (s_hero.findItemByKind(static_cast<uint16_t>(kind), 1) != 0xffff) s_menuButtons.EnableButton(id);
            else s_menuButtons.DisableButton(id);
        }
    } else {
        showRevive(flagB);
        // With flagB set the plain revive button is hidden, so its state needs no setting.
        if (!flagB) {
            if (gameMenuEscapeAllowed()) s_menuButtons.EnableButton(kMenuRevive);
            else s_menuButtons.DisableButton(kMenuRevive);
        }
        // Only the next build lets the player go back to the server selection again.
        if (s_serverKind3 && fieldBattle()) s_menuButtons.DisableButton(kMenuServerSelect);
        placeLifeButtons(false);
    }
    // The step buttons follow the switch of their sound, as dragBar and drawBar do: with music
    // off, its volume can be neither stepped nor dragged, and its bar is not drawn.
    for (int id : {kMenuMusicDown, kMenuMusicUp}) {
        if (s_clientConfig.musicOn) s_menuButtons.EnableButton(id);
        else s_menuButtons.DisableButton(id);
    }
    for (int id : {kMenuSoundDown, kMenuSoundUp}) {
        if (s_clientConfig.soundEffectsOn) s_menuButtons.EnableButton(id);
        else s_menuButtons.DisableButton(id);
    }
    const int mx = s_mousePos.x, my = s_mousePos.y;
    const int tab = s_tabButtons.Process(mx, my, s_keyPressed, s_leftPressed, s_leftDown, 1);
    if (tab >= 0 && tab <= 2) {
        // The rebuild comes before the other groups are processed, so for the rest of this update
        // they already hold the new tab's buttons.
        s_gameMenuTab = tab;
        buildGameMenu();
    }
    const int check = s_checkButtons.Process(mx, my, s_keyPressed, s_leftPressed, s_leftDown, 1);
    for (const CheckRow& r : kChecks)
        if (r.id == check && r.tab == s_gameMenuTab) flip(r);
    const int radio = s_panelTabGroup.Process(mx, my, s_keyPressed, s_leftPressed, s_leftDown, 1);
    if (radio >= 11 && radio <= 14) s_clientConfig.gameOptionChoice = radio - 11;
    runCommand(s_menuButtons.Process(mx, my, s_keyPressed, s_leftPressed, s_leftDown, 0));
    // A leave may have closed the menu; the volume controls belong to an open one.
    if (s_currentPanel != kPanelGameMenu) return;
    // A held volume button steps only for a press begun on it: one begun on a check box, the
    // world or elsewhere and moved over it changes nothing.
    const int held = s_menuButtons.ProcessHover(mx, my, s_keyPressed, s_leftDown);
    switch (held >= 0 && s_menuButtons.GetIdAt(s_pressPos.x, s_pressPos.y) == held ? held : -1) {
        case kMenuMusicDown: setVolume(s_clientConfig.musicVolume, -kVolumeStep, true); break;
        case kMenuMusicUp: setVolume(s_clientConfig.musicVolume, kVolumeStep, true); break;
        case kMenuSoundDown: setVolume(s_clientConfig.effectVolume, -kVolumeStep, false); break;
        case kMenuSoundUp: setVolume(s_clientConfig.effectVolume, kVolumeStep, false); break;
        default: break;
    }
    // A bar must not react to a press that a button holds. The volume-up button starts at x + 233,
    // which is 100 pixels along the bar: without this test, pressing it could throw the volume to
    // 900 instead of adding 5.
    const bool captured = s_menuButtons.m_iPressedId >= 0 || s_checkButtons.m_iPressedId >= 0 ||
                          s_panelTabGroup.m_iPressedId >= 0;
    if (s_gameMenuTab == 1 && s_leftDown && !captured) {
        dragBar(s_clientConfig.musicVolume, s_clientConfig.musicOn != 0, kMusicBarY, true);
        // The sound bar is drawn from y + 194 but takes the mouse from y + 200.
        dragBar(s_clientConfig.effectVolume, s_clientConfig.soundEffectsOn != 0, kSoundBarHitY, false);
    }
}

// Paints from back to front: background, pictures, frame, then bars, buttons and the lines under
// the tabs.
void drawGameMenu() {
    if (s_currentPanel != kPanelGameMenu) return;
    const int x = s_gameMenu.m_x, y = s_gameMenu.m_y;
    if (s_clientConfig.translucentPanels) halfFillRect(0, x + 8, y + 6, x + 262, y + 474);
    else fillRect(0, x + 8, y + 6, x + 262, y + 474);
    s_interfaceJapanSprite.Put(x + 8, y + 6, kFrameJapanUpper);
    s_interfaceJapanSprite.Put(x + 8, y + 136, kFrameJapanLower);
    s_interfaceSprite.Put(x, y, kFrameBody);
    s_interfaceSprite.Put(x, topY(), kFrameFoot);
    if (s_gameMenuTab == 1) {
        s_interfaceSprite.Put(x + 120, y + kMusicBarY, kFrameBarTrack, 60, 100);
        s_interfaceSprite.Put(x + 120, y + kSoundBarDrawY, kFrameBarTrack, 60, 100);
        drawBar(s_clientConfig.musicVolume, s_clientConfig.musicOn != 0, kMusicBarY);
        drawBar(s_clientConfig.effectVolume, s_clientConfig.soundEffectsOn != 0, kSoundBarDrawY);
    }
    s_menuButtons.Draw();
    s_checkButtons.Draw();
    s_panelTabGroup.Draw();
    s_tabButtons.Draw();
    const uint16_t line = packRGB(0x7B, 0x7B, 0x84);
    drawLine(line, x + 29, y + 165, x + 259, y + 165);
    drawLine(line, x + 29, y + 166, x + 259, y + 166);
    if (s_gameMenuTab == 0) panelMainText().Print(x + 36, s_gameMenu.m_radioCaptionY, kWhite, "%s", text(kTextRadioCaption));
}

// confirmed 0 asks the player and returns in every case, so immediate counts just when confirmed
// is set. confirmed 1 leaves, unless the server has to agree first; immediate 1 skips that and
// leaves at once.
void requestLeaveGame(int kind, int confirmed, int immediate) {
    if (!confirmed) {
        // A living hero whose hit counter is running gets a notice with its value instead of the
        // question. A dead hero is not held back.
        if (s_hero.m_hitCounter != 0 && !heroDead()) {
            showCenterNotice(fieldText(kTextInCombat, "d", static_cast<int>(s_hero.m_hitCounter)));
            return;
        }
        if (kind == kLeaveToServerSelect) openQuestionBox("", text(kTextAskServerSelect), kAnswerServerSelect);
        else openQuestionBox("", text(kTextAskQuit), kAnswerQuit);
        return;
    }
    // The server has to agree on maps from 2048 up, where bit 0 of the map's join flags is set,
    // and in a field battle with s_serverKind3 set. From map 2047 without that flag or such a
    // battle, a confirmed leave goes through directly.
    const bool serverMustAgree = s_hero.m_mapNumber >= kServerMapsFrom || (s_hero.m_joinMapFlags & kJoinServerLeave) ||
                                 (s_serverKind3 && fieldBattle());
    if (!immediate && serverMustAgree) {
        // A leave state of 0xffff means no countdown is running: the kind is stored for when it
        // ends, and the request is sent. During a countdown no second request goes out; the player
        // is asked about leaving now instead.
        if (s_hero.m_leaveState == 0xffff) {
            s_hero.m_leaveKind = static_cast<uint16_t>(kind);
            s_agent.sendLeaveGame(static_cast<uint16_t>(kind));
        } else {
            openQuestionBox("", text(kTextCountdownRuns), kind == kLeaveQuit ? kAnswerQuitNow : kAnswerServerSelectNow);
        }
        return;
    }
    // The leave itself: mode 3 for the server selection, 11 for quitting. If the hook is not set
    // no mode is requested, yet the counters, the agent and the panel are still cleared.
    if (s_gameMenuHooks.requestGameMode) s_gameMenuHooks.requestGameMode(kind == kLeaveToServerSelect ? 3 : 11, 3, 2);
    s_hero.clearEventCounters();
    s_agent.reset();
    closeCurrentPanel();
}

void installGameMenu() {
    registerPanel(kPanelGameMenu, {openGameMenu, closeGameMenu, drawGameMenu, updateGameMenu,
                                   [] { return s_currentPanel == kPanelGameMenu ? 1 : 0; }});
    // Uses the kind stored when the request was sent. Both arguments are 1, since without them the
    // call would put the question or the server request once more.
    s_panelHooks.leaveAfterCountdown = [] { requestLeaveGame(s_hero.m_leaveKind, 1, 1); };
}

// The hooks are cleared too, so they must be set again before music replay or a mode change works.
void resetGameMenu() {
    s_gameMenu = GameMenu{};
    s_gameMenuTab = 0;
    s_menuButtons.Release();
    s_tabButtons.Release();
    s_gameMenuHooks = GameMenuHooks{};
}
