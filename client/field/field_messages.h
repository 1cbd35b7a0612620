#pragma once
// What the field does with the server's small field messages (decoded in
// client/net/messages/field_event_messages.h and handed over through s_combatServices):
// chest, door and trap results, field control, actor poses, event notices and the teams of
// a field battle; and the results other handlers pass on: an item's use, an upgrade, and
// whether the relay is there for what needs it.
#include <cstdint>

#include "client/data/text_table.h"

struct ItemInstance;
struct ChestEventRecord;
struct MapObjectEventRecord;
struct TrapEventRecord;
struct FieldControlRecord;
struct ActorPoseBatchRecord;
struct EventNoticeRecord;
struct BattleTeamsRecord;
struct BattleKillRecord;
struct TimedNoticeRecord;

constexpr int kBattleNameSize = 34;

// A field battle: the side of the player's actor, each team's score and name.
struct FieldBattle {
    uint32_t active;
    uint16_t ownSide;
    uint32_t scores[2];
    char teamNames[2][kBattleNameSize + 1];  // 34 bytes as sent, always terminated
};
extern FieldBattle s_battle;

// What the field's boxes answer about and the values the server sets for later messages.
struct FieldMessageState {
    uint16_t answerChest;       // chest sub-code 13: the chest the box (answer 1089) is about
    uint16_t answerObjectSlot;  // door sub-codes 15 and 16: the slot of answers 1087 and 1088
    int32_t fieldValue;         // field control 11
    uint16_t upgradeWord;       // 2 after an upgrade of the second kind
};
extern FieldMessageState s_fieldMessageState;

// Each handler first clears the hero's request bit of its kind in m_stateBits
// (kHeroDoorRequest, kHeroChestRequest, kHeroTrapRequest), which the hero's request set.

// Box answer ids the in-game scene dispatches.
constexpr int kAnswerDoorQuestion = 1087;
constexpr int kAnswerDoorItem = 1088;
constexpr int kAnswerChestItem = 1089;
constexpr int kAnswerTrapQuestion = 1092;
constexpr int kAnswerEventNotice = 1111;

// ---- The handlers (field_event_steps.cpp, field_control_steps.cpp, battle_steps.cpp) ----
// The chest, door and trap handlers first clear their own bit of the hero's pending
// requests; a door slot of 512 or more is then ignored.
void onChestEvent(const ChestEventRecord& m);
void onMapObjectEvent(const MapObjectEventRecord& m);
void onTrapEvent(const TrapEventRecord& m);
void onFieldControl(const FieldControlRecord& m);
void onActorPoseBatch(const ActorPoseBatchRecord& m);
void onEventNotice(const EventNoticeRecord& m);
void onBattleTeams(const BattleTeamsRecord& m);
void onBattleKill(const BattleKillRecord& m);
// The centre notice of message 1083 with the minutes and seconds left.
void onTimedNotice(const TimedNoticeRecord& m);

// ---- Results other handlers pass on (item_results.cpp) ----
// The notice, line or inventory request an item use of this type ends with; others nothing.
void showItemUseResult(int type);
// An upgrade's results (unit events 223 and 224): the item in slotA becomes one of template
// templateB (B: 0xffff keeps it), the materials in slotC and slotD (0xffff: none) lose a
// unit each, and the texts, box and title banner say so.
void applyUpgradeResultA(uint16_t slotA, uint16_t templateB, uint16_t slotC, uint16_t slotD);
void applyUpgradeResultB(uint16_t slotA, uint16_t templateB, uint16_t slotC, uint16_t slotD);
// 1 when the relay connection is up and logged in; otherwise 0, with line 1390 (and 1391
// when explain is set).
int checkRelayReady(int explain);

// ---- The outputs the handlers share (field_messages.cpp) ----
// Message n formatted with the arguments when its conversions match them (else as it
// stands, "#n" when the table has none), in one of four buffers used in turn.
char* nextFieldTextBuffer();
constexpr int kFieldTextSize = 1024;
template <typename... Args>
const char* fieldText(int number, const char* conversions = "", Args... args) {
    char* out = nextFieldTextBuffer();
    formatMessage(out, kFieldTextSize, number, conversions, args...);
    return out;
}
// A system line in the chat window (colour 0xBBGGRR).
void fieldLog(const char* text, uint32_t colour);
// The timed notice banner, opaque, with the font's own line spacing.
void fieldBanner(const char* text, int seconds, int blink);
// A box with an empty title; answerId is the first button's id (-1: the box only closes).
void fieldBox(const char* text, int answerId = -1);
// A box asking yes or no; the first button answers answerId.
void fieldQuestion(const char* text, int answerId);
// A sound of "data/sound" by name.
void fieldSound(const char* name);
// The hero's item in an inventory slot; null when the slot is none or empty.
const ItemInstance* heroItemAt(uint16_t slot);
// An item's name as the field's texts show it.
const char* fieldItemName(const ItemInstance& item);

// Tests and the map reset: no battle, nothing kept for answers. (The field control's input
// lock is the world input's s_inputBlocked, which the map reset clears itself.)
void resetFieldMessages();
