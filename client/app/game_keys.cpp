#include "client/app/game_keys.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "client/app/play_frame.h"
#include "client/app/popup_menu.h"
#include "client/app/target_action.h"
#include "client/data/text_table.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/center_notice.h"
#include "client/field/view_globals.h"
#include "client/hero/guild_links.h"
#include "client/hero/hero.h"
#include "client/hud/chat_input.h"
#include "client/hud/ground_items.h"
#include "client/hud/chat_pane.h"
#include "client/hud/costume_shop.h"
#include "client/hud/count_popup.h"
#include "client/hud/drop_clean_window.h"
#include "client/hud/hud_bar.h"
// the minimap's keys and its map point
#include "client/field/field_map.h"
#include "client/hud/minimap.h"
#include "client/net/agent.h"
#include "client/panels/panel_manager.h"
#include "client/panels/guild_emblem_panel.h"
#include "client/panels/inventory_items.h"
#include "client/panels/npc_dialog.h"
#include "client/panels/skill_window.h"
#include "client/panels/trade_window.h"
// The personal shop (panel 11)
#include "client/panels/personal_shop.h"
// the world map
#include "client/panels/world_map_panel.h"
#include "client/state/config_record.h"
#include "client/state/game_mode_state.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "client/state/scene_context.h"
#include "client/state/world_input.h"
#include "client/field/hover_state.h"
#include "engine/core/byte_order.h"
#include "engine/display/input_device.h"
#include "engine/ui/tooltip.h"
#include "platform/input.h"


namespace {

enum : int {
    kKeyEsc = 0x01,
    kKeyDigit1 = 0x02,
    kKeyDigit0 = 0x0B,
    kKeyMinus = 0x0C,
    kKeyEquals = 0x0D,
    kKeyTab = 0x0F,
    kKeyI = 0x17,
    kKeyO = 0x18,
    kKeyP = 0x19,
    kKeyOpenBracket = 0x1A,
    kKeyCloseBracket = 0x1B,
    kKeyLCtrl = 0x1D,
    kKeyA = 0x1E,
    kKeyF = 0x21,
    kKeyJ = 0x24,
    kKeyLShift = 0x2A,
    kKeyZ = 0x2C,
    kKeyV = 0x2F,
    kKeyB = 0x30,
    kKeyN = 0x31,
    kKeyM = 0x32,
    kKeyComma = 0x33,
    kKeyPeriod = 0x34,
    kKeySlash = 0x35,
    kKeyRShift = 0x36,
    kKeyLAlt = 0x38,
    kKeySpaceBar = 0x39,
    kKeyF10 = 0x44,
    kKeyPadMinus = 0x4A,
    kKeyPadPlus = 0x4E,
    kKeyRCtrl = 0x9D,
    kKeyRAlt = 0xB8,
    kKeyUpArrow = 0xC8,
    kKeyDownArrow = 0xD0,
};

constexpr int kChatChannels = 4;
constexpr uint16_t kNoGuild = 0xffff;
constexpr int kOperatorLevel = 2;
constexpr int kTextInventoryAsk = 10000;
constexpr uint16_t kOperatorMove = 0x105b;

bool down(int key) { return s_keyDown[key] != 0; }
bool pressed(int key) { return s_keyPressed[key] != 0; }
bool released(int key) { return s_keyReleased[key] != 0; }
bool ctrlDown() { return down(kKeyLCtrl) || down(kKeyRCtrl); }
bool shiftDown() { return down(kKeyLShift) || down(kKeyRShift); }
bool altDown() { return down(kKeyLAlt) || down(kKeyRAlt); }

int operatorLevel() { return s_hero.m_privilege; }

// The ground list keeps the labels' mode (and forgets it with the map).
void updateAltLabels() { updateGroundItemLabelKey(altDown() ? 1 : 0); }

// A live actor of player type (kind 0) under the mouse that is not the hero's own.
const cACTOR* otherPlayerUnderMouse() {
    const cACTOR* a = getLiveActor(s_hoveredActor);
    if (!a || a == s_pPlayerActor || a->m_wKind != 0) return nullptr;
    return a;
}

void shiftRightClick() {
    if (!shiftDown()) return;
    if (s_rightClick) {
        if (const cACTOR* a = otherPlayerUnderMouse()) {
            openPlayerMenu(s_mousePos.x, s_mousePos.y, a->m_szName);
            return;
        }
    }
    if (otherPlayerUnderMouse() || !s_rightPressed || operatorLevel() < kOperatorLevel) return;
    if (isPointOnChatPane(s_mousePos.x, s_mousePos.y)) return;
    // Over the minimap the operator goes to the map point there.
    int x = s_worldMouseX, y = s_worldMouseY;
    hitTestMinimap(&x, &y);
    if (s_pPlayerActor) {
        s_pPlayerActor->setPosition(x, y);
        s_pPlayerActor->stopAction(0);
    }
    sendOperatorMove(static_cast<uint16_t>(x), static_cast<uint16_t>(y));
}

void recallNames() {
    if (s_chatInput.composing) return;
    const int step = pressed(kKeyUpArrow) ? -1 : pressed(kKeyDownArrow) ? 1 : 0;
    if (!step) return;
    const char* line = chatInputText();
    char out[kChatLineSize];
    if (line[0] == '/') {
        // Up offers the next partner, Down the previous one.
        const char* name = step < 0 ? nextWhisperPartner() : previousWhisperPartner();
        if (!name) return;
        std::snprintf(out, sizeof out, "/%s ", name);
    } else if (line[0] == '\\' && operatorLevel() >= kOperatorLevel) {
        const char* name =
            step < 0 ? s_actorManager.findPreviousCharacter() : s_actorManager.findNextCharacter();
        if (!name) return;
        char first[kChatLineSize];
        std::snprintf(first, sizeof first, "%s", line + 1);
        if (char* blank = std::strchr(first, ' ')) *blank = '\0';
        // A command and name that would not fit the line are not offered.
        if (std::snprintf(out, sizeof out, "\\%s %s", first, name) >= static_cast<int>(sizeof out)) return;
    } else {
        return;
    }
    setChatInputText(out);
}

// Escape: the first thing that is open or pending ends.
void escape() {
    clearFieldMarkers();
    if (pendingTargetBits()) {
        cancelPendingTarget();
        return;
    }
    if (s_pPlayerActor && s_pPlayerActor->m_wSpeechTimer) {
        s_pPlayerActor->m_wSpeechTimer = 0;
        return;
    }
    // While panel 11 is open the box stays (the owner's title box); the panel's own close runs.
    if (isChatInputOpen() && !isPersonalShopOpen()) {
        hideChatInput();
        return;
    }
    if (s_countPopup.isOpen()) {
        s_countPopup.close();
        return;
    }
    // The NPC dialogue closes, and the panel it was kept over goes first.
    if (isNpcDialogShown()) {
        if (s_npcDialog.m_onTop) {
            s_npcDialog.m_onTop = 0;
            closeCurrentPanel();
        }
        closeNpcDialog();
        return;
    }
    // No other panel and no close button closes the emblem editor, but the player must be able
    // to leave it without submitting: its own close sends nothing. Once the emblem is sent the
    // server's answer closes it: an editor gone before the answer would leave the guild's
    // emblem request standing and the result unshown.
    if (isGuildEmblemOpen()) {
        if (!(s_hero.m_pendingFlags & kPendingGuildRequest)) closeGuildEmblem();
        return;
    }
    // The open panel closes; with none open the game menu opens.
    if (closeCurrentPanel() == 0) {
        if (const PanelEntryPoints& menu = panelEntryPoints(kPanelGameMenu); menu.open) menu.open();
    }
}

void stepChatInputMode() {
    int next = (s_chatMode + 1) % kChatChannels;
    if (next == 2 && s_hero.m_guildId == kNoGuild) next = 3;
    setChatMode(next);
    refreshChatView();
}

void chatClosedKeys() {
    if (pressed(kKeyZ)) s_hero.toggleMoveMode();
    // A held skill keeps the page it is being dragged onto.
    if (pressed(kKeyTab) && s_draggedSkill == kNoSkillSlot) s_hero.nextQuickSlotPage();
    // A held item keeps the check back: the bag would change under it.
    if (pressed(kKeyI) && !s_leftDown && !s_rightDown && s_draggedItemSlot == kInventoryNoSlot) {
        if (s_clientConfig.flags & kConfigAskInventory) {
            openQuestionBox("", messageText(kTextInventoryAsk) ? messageText(kTextInventoryAsk) : "", 1139);
            s_messageBox.setButtonIds(1139, 1019, -1);
        } else {
            s_agent.sendCommand(80, s_hero.getInventoryChecksum());
        }
    }
    // M: the world map (closed when open); J, N, O: the minimap's large view, tracked-quest
    // list and quest filter box, the large view only on a map with a minimap picture.
    if (pressed(kKeyM)) {
        // the world map closed when it is open
        if (isWorldMapOpen())
            closeCurrentPanel();
        else
            s_field.minimapState.minimapCommand = kMinimapCommandWorldMap;
    }
    if (pressed(kKeyJ) && s_field.hasMinimapImage()) s_field.minimapState.minimapCommand = kMinimapLargeView;
    if (pressed(kKeyN)) s_field.minimapState.minimapCommand = kMinimapQuestList;
    if (pressed(kKeyO)) s_field.minimapState.minimapCommand = kMinimapQuestFilter;
    if (pressed(kKeySlash)) stepChatInputMode();
    if (pressed(kKeyComma)) stepChatPaneSize(1);
    if (pressed(kKeyPeriod)) stepChatPaneSize(-1);
    // The minimap's sizes: + and = grow, - shrinks, ] the smallest, [ the largest.
    if (pressed(kKeyPadPlus) || pressed(kKeyEquals)) s_field.minimapState.minimapCommand = kMinimapCommandGrow;
    if (pressed(kKeyPadMinus) || pressed(kKeyMinus)) s_field.minimapState.minimapCommand = kMinimapCommandShrink;
    if (pressed(kKeyCloseBracket)) s_field.minimapState.minimapCommand = kMinimapCommandSmallest;
    if (pressed(kKeyOpenBracket)) s_field.minimapState.minimapCommand = kMinimapCommandLargest;
    if (shiftDown() && !ctrlDown()) return;
    if (ctrlDown() && shiftDown() && pressed(kKeySpaceBar)) {
        s_clientConfig.doubleTargetSize = !s_clientConfig.doubleTargetSize;
        showCenterNotice(s_clientConfig.doubleTargetSize ? "Active Double Size Targetting!!"
                                                         : "Dis-active Double Size Targetting!!");
    }
    if (ctrlDown()) {
        for (int key = kKeyDigit1; key <= kKeyDigit0; ++key) {
            if (!down(key)) continue;
            s_hero.m_userData.m_wQuickSlotPage = static_cast<uint16_t>(key - kKeyDigit1);
            break;
        }
    }
}

// "/a ", "/p ", "/g " and "/w " typed alone switch the chat channel.
void channelPrefix() {
    const char* line = chatInputText();
    if (std::strlen(line) >= 5) return;
    static const char* const kPrefixes[kChatChannels] = {"/a ", "/p ", "/g ", "/w "};
    for (int i = 0; i < kChatChannels; ++i) {
        if (strcasecmp(line, kPrefixes[i]) != 0) continue;
        setChatMode(i);
        setChatInputText("");
        return;
    }
}

}  // namespace

int sendOperatorMove(uint16_t x, uint16_t y) {
    uint8_t f[30] = {};
    writePacketHead(f, sizeof f, kOperatorMove);
    writeU16LE(f + 6, 1);
    writeU16LE(f + 8, x);
    writeU16LE(f + 10, y);
    return s_agent.sendPacket(f, sizeof f);
}

// The drop-clean window takes the keys while it is open (its search and name boxes).
int gameKeysHeldBack() { return s_boxWasActive || isDropCleanWindowOpen() ? 1 : 0; }

void handleGameKeys() {
    if (gameKeysHeldBack()) return;
    if (!s_leftDown && !s_rightDown) {
        // A skill drag the window did not finish (it was closed, or the drag began on the HUD).
        if (s_draggedSkill != kNoSkillSlot) {
            dropDraggedSkill();
            s_draggedSkill = kNoSkillSlot;
        }
        // An item drag the panels did not finish is dropped where the pointer is.
        if (s_draggedItemSlot != kInventoryNoSlot) {
            updateInventoryItems(1);
            s_draggedItemSlot = kInventoryNoSlot;
            s_dragFromQuickSlot = 0;
        }
        // A trade entry still held once the button is up is let go where the pointer is.
        releaseTradeGrab();
    }
    updateAltLabels();
    s_worldCtrlHeld = ctrlDown() ? 1 : 0;
    if (shiftDown()) s_frameBox.Disable();
    else s_frameBox.setEnable(s_clientConfig.showTooltips ? 1 : 0);
    const bool chatOpen = isChatInputOpen() != 0;
    const bool typing = isTypingInBox();
    // Held Space keeps picking up what lies near (the loot's own pauses space the requests);
    // letting it go stops it, and what the server refused may be asked for again.
    if (!typing && down(kKeySpaceBar)) s_hero.autoLoot();
    if (!typing && released(kKeySpaceBar)) s_hero.clearAutoLootIgnore();
    if (pressed(kKeyF10)) s_clientConfig.flags ^= kConfigGroundLabels;
    if (!typing) {
        if (pressed(kKeyP)) toggleCostumeShop();
        const uint16_t hovered = s_hoveredActor;
        if (pressed(kKeyV) && s_hero.m_followUpV) s_agent.sendCommand(38, hovered, 0);
        if (pressed(kKeyB) && s_hero.m_followUpB) s_agent.sendCommand(38, hovered, 1);
    }
    // A press on the minimap walks the hero to the map point under the pointer.
    int mapX = 0, mapY = 0;
    if (minimapWalkTarget(&mapX, &mapY)) s_hero.moveTo(mapX, mapY);
    shiftRightClick();
    if (chatOpen) recallNames();
    if (pressed(kKeyEsc)) escape();
    if (ctrlDown())
        for (int i = 0; i < kChatChannels; ++i)
            if (pressed(kKeyA + i)) setChatMode(i);
    if (!isTypingInBox()) chatClosedKeys();
    else if (isChatInputOpen() && down(kKeySpaceBar)) channelPrefix();
}

