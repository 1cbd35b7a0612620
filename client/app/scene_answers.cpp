#include "client/app/scene_answers.h"

#include <cstring>
#include <iterator>

#include "client/app/game_mode.h"
#include "client/app/in_game_scene.h"
#include "client/app/mode_helpers.h"
#include "client/app/popup_menu.h"
#include "client/app/world_entry.h"
#include "client/data/text_table.h"
#include "client/field/center_notice.h"
#include "client/field/chest_list.h"
#include "client/field/field_messages.h"
#include "client/field/map_markers.h"
#include "client/hero/hero.h"
#include "client/hero/party_links.h"
#include "client/hud/chat_commands.h"
#include "client/hud/chat_input.h"
#include "client/hud/costume_shop.h"
#include "client/net/agent.h"
#include "client/net/messages/login_messages.h"
#include "client/panels/game_menu.h"
#include "client/panels/item_service_panels.h"
#include "client/panels/npc_shop.h"
#include "client/panels/party_info.h"
#include "client/panels/friend_list.h"
#include "client/panels/guild_window.h"
#include "client/panels/guild_hall_list.h"
#include "client/panels/trade_window.h"
#include "client/panels/warehouse.h"
// the second storage's extra-bag question
#include "client/panels/storage2_panel.h"
// The personal shop (panel 11)
#include "client/panels/personal_shop.h"
// the carrot shop's purchase answer
#include "client/panels/carrot_shop.h"
// the quest journal and the world map
#include "client/panels/quest_journal.h"
#include "client/panels/world_map_panel.h"
// the guild level tracks' offer
#include "client/panels/guild_track_panel.h"
// the guild timetable and the guild emblem editor
#include "client/panels/guild_emblem_panel.h"
#include "client/panels/guild_timetable.h"
#include "client/state/message_box.h"
#include "client/state/scene_context.h"
// the stored values of 1042, 1104, 1113, 1122 and 1126: the priced item list's chosen row, the
// title waiting for its action, the unit events' kept words, the upgrade shop's cells
#include "client/hud/status_title_page.h"
#include "client/panels/priced_item_list.h"
#include "client/panels/upgrade_shop.h"
#include "client/state/unit_event_words.h"

namespace {

using modes::text;

constexpr uint16_t kEnterWorldTarget = 0x11e4;
constexpr uint32_t kItemMessageMarked = 0x200000;  // the hero's pending-flags bit the item message carries
constexpr uint16_t kNone = 0xffff;
constexpr int kAnswerServerTextOther = 1060;

enum : int {
    kTextLeaveAsk = 572,
    kTextLeaveWait = 571,
    kTextRespawnWait = 746,
    kTextWaitToTravel = 1329,
};

int command(uint16_t code, uint16_t a = 0, uint16_t b = 0, uint16_t c = 0) { return s_agent.sendCommand(code, a, b, c); }

const SceneContext& ctx() { return s_sceneContext; }

// The party invitation's answer to the inviter: the first flag accepts, the second to fourth
// are the invitation's options.
void answerParty(int accept, int second, int third, int fourth) {
    s_agent.sendPartyInviteAnswer(s_pendingInviterName, static_cast<uint16_t>(accept ? 1 : 0), second, third, fourth);
}

// The party window's expel (0) and hand-over (1) of the member its box asked about; nothing
// without one.
void sendAskedMemberCommand(uint16_t kind) {
    if (s_askedMemberName[0] == 0) return;
    s_agent.sendPartyMemberCommand(kind, s_askedMemberName);
}

void respawnThenWait(uint16_t choice) {
    s_agent.sendRespawnChoice(choice);
    // A box without buttons: it stays until the server moves the hero.
    s_messageBox.open("", text(kTextRespawnWait));
}

// The leave question and its waiting box take turns until the next world's message closes
// whichever is up.
void askLeave() {
    modes::showQuestion(text(kTextLeaveAsk), kAnswerServerTextOther, kAnswerLeaveCancel);
    s_messageBox.awaitedMessage = kEnterWorldTarget;
}
void waitToLeave() {
    openWaitBox("", text(kTextLeaveWait), kAnswerLeaveWait);
    s_messageBox.awaitedMessage = kEnterWorldTarget;
}

// 0x1098 with the priced item list's chosen row and the bag slot it lists; nothing while no
// row is chosen.
void sendPricedItemChoice() {
    const PricedItemList& p = s_panel12;
    if (p.selectedIndex < 0 || p.selectedIndex >= p.listCount || p.selectedIndex >= static_cast<int>(std::size(p.list))) return;
    s_agent.sendItemChoice(s_hero.getInventoryChecksum(), static_cast<uint16_t>(p.selectedIndex),
                           static_cast<uint16_t>(p.list[p.selectedIndex]));
}

void backToTitle(int phase) {
    s_agent.reset();
    requestGameMode(kModeTitle, phase, kFadeOut);
}

void sendWithQuestion(uint16_t code, uint16_t last) { command(code, ctx().targetUseSlot, ctx().questionSlot, last); }

// Command 63: the target-use slot, then the question's eleven values (the request keeps
// their low 16 bits).
void sendQuestionValues() {
    uint32_t values[1 + kItemQuestionValues];
    values[0] = ctx().targetUseSlot;
    for (int i = 0; i < kItemQuestionValues; ++i) values[1 + i] = static_cast<uint32_t>(ctx().questionValues[i]);
    s_agent.sendCommandWords(63, values, 1 + kItemQuestionValues);
}

// The friend list's Remove (box 389): the chosen friend leaves the list and the relay hears of
// it (0x7006); nothing leaves while the relay is down.
void removeChosenFriend() {
    s_hero.removeFriend(ctx().targetName);
    refreshFriendList();
}

void setItemMessageMark(bool on) {
    if (on) s_hero.m_pendingFlags |= kItemMessageMarked;
    else s_hero.m_pendingFlags &= ~kItemMessageMarked;
    s_hero.confirmItemMessage();
}

// The stone or tool the hero used on another item, on that item.
void useSpecialItem() {
    const uint16_t source = s_hero.m_itemOnItem[0];
    const ItemInstance* item = s_hero.getUsableItem(source);
    if (item) s_agent.sendSpecialItemUse(item->templateIndex(), source, s_hero.m_itemOnItem[1]);
}

}  // namespace

int runSceneAnswer(int answer) {
    const SceneContext& c = ctx();
    switch (answer) {
        case kAnswerBack: backToTitle(kPhaseFadeOut); break;
        case kAnswerServerText:
        case kAnswerServerTextOther: backToTitle(kPhaseLeave); break;
        case kAnswerBackToTitle:
            backToTitle(kPhaseFadeOut);
            s_sceneAbandoned = 1;
            break;
        // ---- the party invitation's answers ----
        case 1012: answerParty(1, 0, 0, 0); break;
        case 1013: answerParty(1, 1, 0, 0); break;
        case 1014: answerParty(0, 0, 0, 0); break;
        case 1015: answerParty(0, 1, 0, 0); break;
        case 1120: answerParty(1, 0, 1, 0); break;
        case 1121: answerParty(0, 0, 1, 0); break;
        case 1132: answerParty(1, 0, 0, 1); break;
        case 1133: answerParty(0, 0, 0, 1); break;
        case 1016: s_agent.sendPartyLeave(); break;
        case 1017:
        case 1018: sendAskedMemberCommand(answer == 1017 ? 0 : 1); break;
        case kAnswerTradeAccept:
        case kAnswerTradeRefuse: answerTradeRequest(answer == kAnswerTradeAccept); break;
        case kAnswerFriendRemove: removeChosenFriend(); break;
        // the friend invitation's answers
        case kAnswerFriendInviteAccept:
        case kAnswerFriendInviteRefuse: answerFriendInvitation(answer); break;
        // the quest journal's give-up
        case 1025: sendJournalGiveUp(); break;
        case 1026:
        case 1072:
        case 1116: useSpecialItem(); break;
        case 1027: confirmStorage(); break;
        case kAnswerGuildInviteYes:
        case kAnswerGuildInviteNo: answerGuildInvitation(answer); break;
        // the leave confirmations: quit or back to the server selection, the last two at once
        case kAnswerQuitGame: requestLeaveGame(kLeaveQuit, 1, 0); break;
        case 1094: requestLeaveGame(kLeaveToServerSelect, 1, 0); break;
        case 1095: requestLeaveGame(kLeaveQuit, 1, 1); break;
        case 1096: requestLeaveGame(kLeaveToServerSelect, 1, 1); break;
        // ---- guild requests ----
        case 1031: s_agent.sendGuildValue1073(s_pendingGuildFee); break;
        case 1032: s_agent.sendGuildNotice(s_pendingGuildNotice); break;
        case 1033: s_agent.sendGuildMember1074(c.targetName); break;
        case 1034: s_agent.sendGuildMember1075(c.targetName); break;
        case 1035: s_agent.sendGuildMember108B(c.targetName); break;
        case 1036: s_agent.sendGuildMember108A(c.targetName); break;
        case 1037: s_agent.sendGuildCommand1077(); break;
        case 1038: s_agent.sendGuildCommand1096(); break;
        case 1039: s_agent.sendGuildMember1076(c.targetName); break;
        case 1040: s_agent.sendGuildMember1078(c.targetName); break;
        case 1041: s_agent.sendGuildMember1079(c.targetName); break;
        case 1043: s_agent.sendGuildCommand107A(); break;
        case 1078: s_agent.sendGuildValue1087(0); break;
        // the guild timetable's application and the emblem editor's submit
        case kTimetableApplyAnswer: sendGuildTimetableApply(); break;
        case kEmblemSubmitAnswer: sendGuildEmblemRecord(); break;
        case 1042: sendPricedItemChoice(); break;
        case 1044: command(7); break;
        case kAnswerMarkerTravel:
            if (s_mapMarkers.confirmed != kNone) s_agent.sendMarkerChoice(s_mapMarkers.confirmed);
            break;
        case 1046: s_agent.sendStorage2Open(); break;
        // the carrot shop's purchase question
        case kCarrotPurchaseAnswer: confirmCarrotShopPurchase(); break;
        case 1047: s_agent.sendPersonalShopClose(); break;
        // The personal shop: the owner leaves (1048), the visitor buys (1049).
        case kAnswerPersonalShopLeave: closePersonalShop(); break;
        case kAnswerPersonalShopBuy: confirmPersonalShopPurchase(); break;
        // The post shop's purchase question (NPC shop, mode 1).
        case kAnswerPostShopBuy: confirmPostShopPurchase(); break;
        case 1050: s_agent.sendPopupAnswer(); break;
        case 1051: s_agent.sendMenuCommand(); break;
        case kAnswerChatItemSend: setItemMessageMark(true); break;
        case kAnswerChatItemCancel: setItemMessageMark(false); break;
        case 1054: s_hero.sendItemMessage(0); break;
        // ---- respawn ----
        case 1055: s_agent.sendRespawnChoice(0); break;
        case 1056: respawnThenWait(2); break;
        case 1057: respawnThenWait(3); break;
        case kAnswerRespawnHere: s_agent.sendRespawnChoice(1); break;
        case kAnswerLeaveWait: askLeave(); break;
        case kAnswerLeaveCancel: waitToLeave(); break;
        case kAnswerTradeConfirm: confirmTrade(); break;
        // The second storage's list questions: a move of the entry being taken (into target 0,
        // as an extra-bag take goes) and the list's confirm; nothing without a list and an entry.
        case 1063:
        case 1064: {
            if (s_exchangeList.listId == kNoExchangeList || s_storage2Panel.taking == kStorage2None) break;
            const uint16_t entry = static_cast<uint16_t>(s_storage2Panel.taking);
            const uint32_t check = static_cast<uint32_t>(s_exchangeList.checksum());
            if (answer == 1063) s_agent.sendStorage2Move(s_exchangeList.listId, entry, 0, check);
            else s_agent.sendStorage2Confirm(s_exchangeList.listId, entry, check);
            break;
        }
        case kAnswerDiscardItem: {
            const int slot = s_pendingDiscardSlot;
            if (slot < 0 || slot > 0xffff) break;
            // The question refused flag bit 13 and locked items; the answer refuses the bit the
            // menu's drop refuses.
            if (const ItemInstance* item = heroItemAt(static_cast<uint16_t>(slot)); item && refuseDropByTemplate(*item))
                break;
            // Only a request that went out changes the quick slots.
            if (s_agent.sendItemConfirm(static_cast<uint16_t>(slot))) s_hero.clearItemQuickSlot(slot);
            break;
        }
        case 1066: s_agent.sendUseItemOnTarget(c.targetUseSlot, kNone); break;
        case 1067: sendWithQuestion(41, 0); break;
        case 1068: sendQuestionValues(); break;
        case 1069: sendWithQuestion(64, 0); break;
        case 1070: sendWithQuestion(40, 0); break;
        case 1071: sendWithQuestion(40, 1); break;
        case 1118: sendWithQuestion(57, 0); break;
        case 1119: sendWithQuestion(57, 1); break;
        case 1134: command(73, c.questionSlot, c.targetUseSlot, 0); break;
        case 1135: command(74, c.questionSlot, c.targetUseSlot, 0); break;
        case 1136: command(75, c.questionSlot, c.targetUseSlot); break;
        // the guild hall entered, the map chosen (the guild's list panels)
        case kAnswerEnterGuildHall: enterGuildHall(); break;
        case kAnswerChooseMap: chooseMap(); break;
        case 1080:
        case 1082:
        case 1084:
            // These answers would carry panel 16's values, but the name form keeps names and
            // no values, and no window asks these questions: nothing is sent.
            break;
        // the second storage's extra-bag extension, taken without a bag cell
        case kAnswerStorage2ExtraBag: takeStorage2Entry(1); break;
        case 1081: s_agent.sendPackedChoice(c.questionSlot, 2); break;
        case 1083: command(39, c.questionSlot); break;
        // the door's and the chest's questions, about what the field stored with them
        case kAnswerDoorQuestion: s_agent.sendNpcAnswer(s_fieldMessageState.answerObjectSlot, 3); break;
        case kAnswerDoorItem: s_agent.sendNpcAnswer(s_fieldMessageState.answerObjectSlot, 5); break;
        case kAnswerChestItem: s_agent.sendNpcOption(s_fieldMessageState.answerChest, 3); break;
        case 1090: s_agent.sendNpcOption(s_arcaList.currentChest, 1); break;
        case 1091: s_agent.sendNpcOption(s_arcaList.currentChest, 2); break;
        // the item-service panels' confirmations
        case kOptionRemoverAnswer: sendOptionRemoval(); break;
        case kPieceCombinerAnswer: sendPieceCombination(); break;
        case kMarkedItemAnswer: sendMarkedItemChoice(); break;
        case kItemFusionAnswer: sendItemFusion(); break;
        case kSelectListEquipAnswer: sendEquipmentSelection(); break;
        case kOptionEditorCopyAnswer:
        case kOptionEditorTakeOutAnswer: sendOptionEdit(answer); break;
        // the world map's travel question
        case 1101: answerWorldMapTravel(); break;
        case kAnswerWrapperOpen: command(2, c.menuSlot, 0); break;
        // the guild level tracks' offer of a bag item
        case kAnswerGuildTrackOffer: sendGuildTrackOffer(); break;
        // the title whose action the title page asked about
        case kTitleConfirmAnswer:
            if (s_titleActionId >= 0) command(0, static_cast<uint16_t>(s_titleActionId), 0);
            break;
        // the entry unit event 163 named, and the word unit event 206 kept, for their questions
        case 1113: command(32, s_unitEventWords.entry163); break;
        case 1122: command(58, s_unitEventWords.kept206); break;
        // the upgrade shop's main item and its two materials
        case 1126: {
            const CUpgradeShop& u = s_upgradeShop;
            command(66, static_cast<uint16_t>(u.mainSlot), static_cast<uint16_t>(u.material1Slot),
                    static_cast<uint16_t>(u.material2Slot));
            break;
        }
        // the upgrade offer unit event 218 made: the count it kept (the warehouse's second word,
        // which the in-game reset clears with the storage session)
        case 1125: command(65, s_unitEventWords.upgradeCount218); break;
        case kAnswerCostumeBuy: buyCostume(); break;
        // the title page's companion question: the slot of the item the remembered title names
        case kAnswerCompanionItem:
            if (const int slot = rememberedTitleItemSlot(); slot >= 0) command(6, static_cast<uint16_t>(slot));
            break;
        case 1110: command(23); break;
        case 1111: command(24); break;
        case 1112: command(28); break;
        case 1114: command(36, c.questionSlot, c.questionExtra[0]); break;
        case 1117:
            command(54);
            clearJoinStepWords();
            break;
        case 1123: command(59); break;
        case 1124: command(61, c.questionSlot, c.questionExtra[1]); break;
        case kAnswerOptionA: command(69); break;
        case kAnswerOptionB: command(70); break;
        case 1137: command(76); break;
        case 1138: command(77); break;
        case kAnswerAskInventoryCheck: command(80, s_hero.getInventoryChecksum()); break;
        default: return 0;
    }
    return 1;
}
