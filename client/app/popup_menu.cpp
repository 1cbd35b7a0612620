#include "client/app/popup_menu.h"

#include <cstdio>
#include <cstring>

#include "client/app/mode_helpers.h"
#include "client/panels/book_reader.h"
#include "client/app/scene_answers.h"
#include "client/app/target_action.h"
#include "client/app/text_objects.h"
#include "client/data/item_model.h"
#include "client/data/text_table.h"
#include "client/field/actor_manager.h"
#include "client/field/center_notice.h"
#include "client/field/chest_list.h"
#include "client/field/field_map.h"
#include "client/field/field_messages.h"
#include "client/field/hover_state.h"
#include "client/hero/hero.h"
#include "client/hero/hero_notice_steps.h"
#include "client/hero/relay_senders.h"
#include "client/hud/chat_input.h"
#include "client/hud/count_popup.h"
#include "client/hud/status_title_page.h"
#include "client/hud/chat_commands.h"
#include "client/hud/chat_input_links.h"
#include "client/net/agent.h"
#include "client/panels/friend_list.h"
#include "client/panels/guild_window.h"
#include "client/panels/inventory_panel.h"
#include "client/panels/item_fusion.h"
#include "client/panels/name_forms.h"
#include "client/panels/panel_chat_line.h"
#include "client/panels/party_window.h"
// the second storage's take (entry 12)
#include "client/panels/storage2_panel.h"
#include "client/panels/trade_window.h"
// the world map in destination mode
#include "client/panels/world_map_panel.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "client/state/scene_context.h"
#include "engine/core/strings.h"
#include "engine/display/input_device.h"
#include "engine/ui/tooltip.h"
#include "platform/input.h"

namespace {

using modes::text;

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int kPlayerMenuFirst = 22;
constexpr int kPlayerMenuTexts[6] = {313, 231, 352, 380, 425, 955};
constexpr int kWrapperNameSize = 16;
constexpr uint32_t kTplFlagNoDrop = 1u << 0;  // the template forbids dropping (as the drop answer reads it)
constexpr int kCountDropKind = 2;               // the count popup asking how many to drop
constexpr int kCountDropDefault = 100, kCountDropMaximum = 0xFFFF;  // its two caller values
constexpr int kMapWithoutTravel = 27;           // the world map opens nothing there
// The monster the operator's job-change line names: no menu opening stores one, so the line
// always names monster 0.
constexpr int kMenuMonster = 0;

enum : int {
    kTextNoDrop = 1039,
    kTextWaitForMap = 1329,
    kTextWaitForLeave = 597,
    kTextRespawnAsk = 565,
    kTextWrapperAsk = 1305,
    kTextNotOnWorldMap = 1249,
    kTextMapNumber = 1250,
    kTextOptionA = 2138,
    kTextOptionB = 2140,
    kTextChatCommand = 1562,
    kTextChatCommandTail = 859,
    kTextChatValue = 1563,
    kTextChatValueTail = 1564,
    kTextMonsterTail = 858,
    kTextPlaceCommand = 1561,
    kTextPlaceTail = 1568,
    kTextGuildCommand = 1477,
    kTextGuildCommandTail = 1478,
    kTextGroupCommand = 1388,
    kTextGroupCommandFormat = 1389,
    kTextCompanionAsk = 1397,
};

// "<head> [<value>] <tail>" with the tail selected.
void putCommandWithTail(const char* line, const char* tail) {
    const int length = static_cast<int>(std::strlen(line));
    putPanelChatLine(line, length - static_cast<int>(std::strlen(tail)));
}

// True (with the centre notice) while a monster's hit still holds the hero back: the wait
// counter is the one the travel item reads.
bool mustWait(int textNumber) {
    const int wait = s_hero.m_hitCounter2;
    if (!wait) return false;
    showCenterNotice(fieldText(textNumber, "d", wait));
    return true;
}

void askWrapper() {
    const ItemInstance* item = heroItemAt(s_sceneContext.menuSlot);
    if (!item || !isWrapperItem(*item, 1)) return;
    char name[kWrapperNameSize + 1];
    copyTextDbcs(name, fieldItemName(*item), sizeof name);
    modes::showQuestion(fieldText(kTextWrapperAsk, "s", name), kAnswerWrapperOpen);
}

// Entry 66 of the title page: with the item of the remembered id in hand and a companion
// whose record holds, the question names the companion; its yes (1107) sends the item's slot.
void askAboutTitleCompanion() {
    if (rememberedTitleItemSlot() < 0) return;
    for (int i = 0; i < kCompanionSlots; ++i) {
        const CompanionSlot* c = s_hero.getCompanion(i);  // null unless its record holds
        if (!c) continue;
        char name[kCompanionNameSize + 1];
        c->copyName(name);
        modes::showQuestion(fieldText(kTextCompanionAsk, "s", name), kAnswerCompanionItem);
        return;
    }
}

void lockMenuItem(int lock) {
    const uint16_t slot = s_sceneContext.menuSlot;
    ItemInstance* item = s_hero.getItem(slot, 0, 0);
    if (!item) return;
    item->b[26] = static_cast<uint8_t>(lock);
    s_agent.sendCommand(lock ? 78 : 79, slot);
}

void moveFriendToGroup(int group) {
    if (!checkRelayReady(1)) return;
    const char* name = s_sceneContext.targetName;
    s_hero.setFriendGroup(group, name);
    sendRelayFriendGroup(static_cast<uint16_t>(group), name);
    refreshFriendList();
}

void operatorLines(int id) {
    char line[kChatLineSize];
    if (id >= 6000 && id <= 6100) {
        std::snprintf(line, sizeof line, "@%s [%d] %s", text(kTextChatCommand), id - 6000, text(kTextChatCommandTail));
        putCommandWithTail(line, text(kTextChatCommandTail));
    } else if (id >= 6200 && id <= 6300) {
        std::snprintf(line, sizeof line, "@%s [%d] %s", text(kTextChatValue), id - 6200, text(kTextChatValueTail));
        putCommandWithTail(line, text(kTextChatValueTail));
    } else if (id >= 7000 && id <= 10000) {
        std::snprintf(line, sizeof line, "@tameMonster %d", id - 7000);
        putPanelChatLine(line, -1);
    } else if (id >= 4000 && id <= 6000) {
        std::snprintf(line, sizeof line, "\\changeMonsterJob %3d %3d %s", kMenuMonster, id - 4000,
                      text(kTextMonsterTail));
        putCommandWithTail(line, text(kTextMonsterTail));
    } else if (id == 6301) {
        const uint32_t p = s_sceneContext.menuPlace;
        std::snprintf(line, sizeof line, "@%s [%d,%d,%d,%d] %s", text(kTextPlaceCommand), static_cast<int>(p & 0xff),
                      static_cast<int>((p >> 8) & 0xff), static_cast<int>((p >> 16) & 0xff),
                      static_cast<int>(p >> 24), text(kTextPlaceTail));
        putCommandWithTail(line, text(kTextPlaceTail));
    }
}

// Entry 80 on a friend group: the group rename command ("@" + the command word + " ") goes
// into the chat with the new name's place selected; the command renames the group the
// pop-up was opened on.
void groupRenameLine() {
    if (!checkRelayReady(1)) return;
    s_shownFriendGroup = s_friendList.m_popupGroup;
    char line[kChatLineSize];
    formatMessage(line, sizeof line, kTextGroupCommandFormat, "s", text(kTextGroupCommand));
    putPanelChatLine(line, static_cast<int>(std::strlen(text(kTextGroupCommand))) + 2);
}

void guildCommandLine() {
    char line[kChatLineSize];
    std::snprintf(line, sizeof line, "@%s %s", text(kTextGuildCommand), text(kTextGuildCommandTail));
    putPanelChatLine(line, 1 + static_cast<int>(std::strlen(text(kTextGuildCommand))) + 1);
}

void whisperTo(const char* name) {
    char line[kChatLineSize];
    std::snprintf(line, sizeof line, "/%s ", name);
    putPanelChatLine(line, -1);
}

void mapNotice() {
    const int map = s_field.mapNumber;
    if (map == 0) {
        openWorldMap(1, -1);
        return;
    }
    fieldLog(fieldText(kTextNotOnWorldMap), kWhite);
    fieldLog(fieldText(kTextMapNumber, "d", map), kWhite);
}

// A single item is dropped at once, without the count popup's checks: a special or flag-27
// item whose count byte is 0 is still one item. A stack asks how many first, and the answer
// drops them (the inventory's update takes every count popup result, open or closed).
void dropMenuItem(uint16_t slot, const ItemInstance& item) {
    s_hero.setPendingDrop(slot);
    if (CCountPopup::itemMaximum(item) <= 1) {
        s_hero.dropItem(slot, 1);
        return;
    }
    s_countPopup.open(s_mousePos.x, s_mousePos.y, slot, &item, kCountDropKind, kCountDropDefault, kCountDropMaximum, nullptr);
}

}  // namespace

int refuseDropByTemplate(const ItemInstance& item) {
    const ItemTemplate* t = getItemTemplate(item, 0);
    if (!t || !(t->flags() & kTplFlagNoDrop)) return 0;
    showPlayerNotice(kTextNoDrop);
    return 1;
}

namespace {

// The ids 0-82 of the item, party, guild and player menus.
void runTableChoice(int id) {
    const SceneContext& c = s_sceneContext;
    switch (id) {
        case 0: {
            const ItemInstance* item = heroItemAt(c.menuSlot);
            if (!item) break;
            if (refuseDropByTemplate(*item)) break;
            dropMenuItem(c.menuSlot, *item);
            break;
        }
        case 1: s_hero.useItem(c.menuSlot); break;
        case 2:
            if (mustWait(kTextWaitForMap)) break;
            // No travel from map 27.
            if (s_hero.m_mapNumber != kMapWithoutTravel) openWorldMap(1, -1);
            break;
        case 6:
            if (mustWait(kTextWaitForLeave)) break;
            modes::showQuestion(text(kTextRespawnAsk), kAnswerRespawnHere);
            break;
        case 7: s_agent.sendMenuCommand(); break;
        case 8: s_agent.sendToggleA(0); break;
        case 9: s_agent.sendToggleA(1); break;
        case 78: s_agent.sendToggleA(8); break;
        case 10:
        case 11:
        case 79:
            if (mustWait(kTextWaitForLeave)) break;
            s_agent.sendToggleB(id == 10 ? 0 : id == 11 ? 1 : 8);
            break;
        case 13: askDiscardItem(c.menuSlot); break;
        case 14: lockMenuItem(1); break;
        case 15: lockMenuItem(0); break;
        // Only a character in sight is asked.
        case 22:
            if (s_actorManager.findActorByName(c.targetName)) askToTrade(c.targetName);
            break;
        case 23:
        case 56: inviteToParty(c.targetName, 0, 0, 0); break;
        case 77:
            if (heroLeadsParty()) refuseInvitation();
            else sendPartyInvitation(c.targetName, 0, 1, 0);
            break;
        case 24:
        case 55: whisperTo(c.targetName); break;
        case 25:
        case 54: inviteAsFriend(c.targetName); break;
        case 26: s_actorManager.toggleMarkedName(c.targetName); break;
        case kChestMenuEntry: s_agent.sendNpcOption(s_arcaList.currentChest, 4); break;
        case kDoorMenuEntry: s_agent.sendNpcAnswer(s_fieldMessageState.answerObjectSlot, 2); break;
        case 36: askWrapper(); break;
        case 40: guildCommandLine(); break;
        case 76: mapNotice(); break;
        case 80: groupRenameLine(); break;
        case 81: modes::showQuestion(text(kTextOptionA), kAnswerOptionA); break;
        case 82: modes::showQuestion(text(kTextOptionB), kAnswerOptionB); break;
        case 64: openItemFusion(c.menuSlot); break;  // the fusion tool's panel
        case 3: openTextForm(c.menuSlot); break;      // the two-field text form for the item
        // The second storage's take of the entry being taken, into the bag cell under the mouse.
        case 12: takeStorage2Entry(0); break;
        case 65: openBookReader(c.menuSlot); break;  // the book item's reader
        case kTitleMenuEntry: askAboutTitleCompanion(); break;
        default:
            if (id >= 57 && id <= 63) s_agent.sendCommand(4, c.menuSlot, static_cast<uint16_t>(id - 57));
            else if (id >= 72 && id <= 75) s_agent.sendCommand(42, c.questionSlot, static_cast<uint16_t>(id - 72));
            // the party window's options and its application list (37-39, 41-49, 51-53)
            else if (onPartyWindowChoice(id)) break;
            // the guild window's member menu (16-21, 67-71 for the member it was opened on)
            else onGuildPopupChoice(id);
            // 28 stays without an action: the skill window keeps no skill value for a menu and
            // has no step to run with one.
            break;
    }
}

}  // namespace

int setUpPopupMenu() {
    PopupDesc d;
    d.frame = &s_frameBox;
    d.text = &s_mainText;
    d.normalColour = d.highlightColour = kWhite;
    return s_popupMenu.Init(d);
}

void openPlayerMenu(int x, int y, const char* name) {
    s_popupMenu.Open(x, y);
    for (int i = 0; i < 6; ++i) s_popupMenu.AddItem(kPlayerMenuFirst + i, text(kPlayerMenuTexts[i]));
    copyTextDbcs(s_sceneContext.targetName, name ? name : "", kSceneNameSize);
    s_hoverOwner = kHoverPopupMenu;
}

void openSingleEntryMenu(int x, int y, int id, int textNumber) { openCaptionMenu(x, y, id, text(textNumber)); }

int rememberedTitleItemSlot() {
    const int id = s_titleActionId;
    if (id < 0 || id >= kNoItem) return -1;
    const ItemInstance* item = s_hero.findItemByTemplate(static_cast<uint16_t>(id), 1);
    if (!item) return -1;
    // Owned means held: a record the search finds but that holds nothing counts as none.
    for (int slot = 0; slot < kFirstEquipSlot + kEquipSlots; ++slot)
        if (s_hero.getItem(slot) == item) return s_hero.getItem(slot, 1, 0) ? slot : -1;
    return -1;
}

int isPopupMenuOpen() { return s_popupMenu.m_bOpen; }
void closePopupMenu() { s_popupMenu.Close(); }

void drawPopupMenu() {
    if (s_popupMenu.m_bOpen) s_popupMenu.Draw();
}

void runPopupMenuChoice(int id) {
    if (id == 6302) {
        // Never the player's own name.
        if (std::strcmp(s_sceneContext.targetName, s_hero.m_name) != 0) inviteToParty(s_sceneContext.targetName, 0, 0, 1);
    } else if ((id >= 6000 && id <= 6300) || id == 6301 || (id >= 7000 && id <= 10000) || (id >= 4000 && id <= 6000)) {
        operatorLines(id);
    } else if (id >= 1000 && id <= 1010) {
        moveFriendToGroup(id - 1000);
    } else if (id >= 2001 && id <= 2007) {
        s_agent.sendChatCommandValue(static_cast<uint16_t>(id - 2000));
    } else if (id >= 0 && id <= 82) {
        runTableChoice(id);
    }
}

namespace {
// The left press that ended the menu: held, let go this frame, or none.
enum : int { kMenuPressNone, kMenuPressHeld, kMenuPressLetGo };
int s_menuPress = kMenuPressNone;
}  // namespace

void handlePopupMenuChoice() {
    if (!s_popupMenu.m_bOpen) {
        // The press that took an entry (or closed the menu) stays the menu's until it is let
        // go: the world sees neither the held button nor the release as its own.
        if (s_menuPress == kMenuPressHeld && !s_leftDown) s_menuPress = kMenuPressLetGo;
        else if (s_menuPress == kMenuPressLetGo) s_menuPress = kMenuPressNone;
        // A chest under the press lets go of the menu's owner when it closes the menu: taken back.
        if (s_menuPress == kMenuPressNone) releaseHoverOwner(kHoverPopupMenu);
        else if (s_hoverOwner == kHoverNone) s_hoverOwner = kHoverPopupMenu;
        return;
    }
    s_hoverOwner = kHoverPopupMenu;
    // The menu takes an entry on the press: the door and the chest close an open menu on a
    // press over them, which would otherwise end their menus before an entry was taken.
    int id = s_popupMenu.Process(s_mousePos.x, s_mousePos.y, s_leftPressed, 0, s_rightPressed);
    if (!s_popupMenu.m_bOpen && s_leftPressed) s_menuPress = kMenuPressHeld;
    for (int key : kPopupMenuKeys)
        if (id < 0 && s_keyPressed[key]) id = s_popupMenu.ProcessKey(key);
    if (id >= 0) runPopupMenuChoice(id);
}
