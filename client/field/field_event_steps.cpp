// What the field does with the chest, door and trap results the server sends: sounds,
// lines, notices and boxes, and the door and trap states of the map-object table.
#include <cstring>

#include "client/field/actor.h"
#include "client/field/center_notice.h"
#include "client/field/chest_list.h"
#include "client/field/field_map.h"
#include "client/field/field_messages.h"
#include "client/field/map_objects.h"
#include "client/net/agent.h"
#include "client/net/messages/field_event_messages.h"
#include "client/state/hero.h"
#include "engine/core/known_id.h"

namespace {

constexpr uint32_t kYellow = 0xffff;
constexpr uint32_t kWhite = 0xffffff;
// Set on the object by code 30 when the record carries the hero's own name, cleared when it
// carries another.
constexpr uint16_t kObjectStateHeroMark = 0x100;

constexpr const char* kLockPickHit = "Lock Pick_hit.wav";
constexpr const char* kLockPickAct = "Lock Pick_act.wav";
constexpr const char* kTrapAct = "Trap_act.wav";
constexpr const char* kDisarmHit = "Disarm Trap_hit.wav";
constexpr const char* kOpenDoor = "open_door.wav";

// Sub-codes whose whole work is one line in yellow.
struct CodeLine {
    uint16_t code;
    int text;
};
// Used only for codes without a case of their own in onChestEvent, so giving a listed code a case
// there silences its line. Codes may share a text, as 15 and 24 do.
constexpr CodeLine kChestLines[] = {
    {6, 1116},  {7, 1117},  {9, 1109},  {14, 1147}, {15, 1112}, {24, 1112}, {16, 1144}, {17, 1145}, {21, 1114},
    {25, 1118}, {26, 1146}, {27, 1137}, {29, 1141}, {31, 1140}, {32, 1136}, {33, 1139}, {36, 1162},
};
constexpr CodeLine kDoorLines[] = {
    {2, 1147},  {3, 1115},  {6, 1139},  {17, 1075}, {18, 1150}, {19, 1144}, {20, 1127},
    {22, 1136}, {23, 1128}, {28, 1145}, {31, 1163}, {32, 1164}, {34, 1173}, {37, 1211},
};
constexpr CodeLine kTrapLines[] = {
    {5, 1118}, {7, 1135}, {10, 1136}, {11, 1137}, {13, 1139}, {15, 1140}, {16, 1141},
};

// Taking the table by reference lets the compiler deduce N, so one function serves all three
// tables. A code with no row writes nothing, and the callers ignore the false.
template <size_t N>
bool logLine(const CodeLine (&table)[N], uint16_t code) {
    for (const CodeLine& row : table) {
        if (row.code != code) continue;
        fieldLog(fieldText(row.text), kYellow);
        return true;
    }
    return false;
}

// The answers end the hero's waiting request: its bit in the state word the request set.
void clearRequest(uint16_t bit) { s_hero.m_stateBits = static_cast<uint16_t>(s_hero.m_stateBits & ~bit); }

bool isPlayersActor(uint16_t actor) { return sameKnownId(s_hero.m_actorIndex, actor, kNoActor); }
// An empty name never matches, even while the hero's own name is empty.
bool isHerosName(const char* name) { return name[0] && std::strcmp(name, s_hero.m_name) == 0; }

// The hero keeps both trap values in one word: the question's in the low half, the second
// value in the high half.
void setTrapValue(int shift, uint16_t value) {
    // The mask clears only the half at shift, so the other value survives: 0x00050003 with shift
    // 16 and value 9 becomes 0x00090003. The work is unsigned because a value of 0x8000 or more
    // shifted by 16 reaches the top bit.
    const uint32_t word = static_cast<uint32_t>(s_hero.m_trapValues);
    s_hero.m_trapValues = static_cast<int32_t>((word & ~(0xffffu << shift)) | uint32_t{value} << shift);
}

// Codes 8-14: the object's state again, every flag as it is but the one the code names.
void rewriteDoorState(int slot, uint16_t code) {
    // Closed, the two unlock flags and blocking are stored as their opposites, so a state of 0
    // reads as closed, not locked, both unlocks on and blocking. Code 11 would then turn blocking
    // to 0 and pass the other five on as read.
    const uint16_t s = s_field.mapObjects[slot].state;
    int closed = !(s & kObjectStateOpen);
    int locked = (s & kObjectStateLocked) != 0;
    int unlockA = !(s & kObjectStateUnlockA);
    int unlockB = !(s & kObjectStateUnlockB);
    int blocking = !(s & kObjectStatePassable);
    const int keyMark = (s & kObjectStateKeyMark) != 0;
    switch (code) {
    case 8: unlockA = 1; break;
    case 9: unlockA = 0; break;
    case 10: blocking = 1; break;
    case 11: blocking = 0; break;
    case 12: unlockB = 0; break;
    case 13: closed = 1; break;
    case 14: locked = 1; break;
    default: return;
    }
    s_field.setMapObjectFlags(slot, closed, locked, unlockA, unlockB, blocking, keyMark);
}

}  // namespace

// The hero's wait ends first, so any code ends it, known or not. actorOrSlot changes meaning with
// the code: an actor for 0 and 23, a slot of the hero's items for 13, a number printed in the line
// for 20.
void onChestEvent(const ChestEventRecord& m) {
    clearRequest(kHeroChestRequest);
    switch (m.subCode) {
    case 0:
        // The chest is marked opened whoever did it; only the sound is kept for the player's own
        // actor.
        if (isPlayersActor(m.actorOrSlot)) fieldSound(kLockPickHit);
        s_arcaList.markOpened(m.chestId);
        break;
    case 1:
    case 5: break;
    case 2:
        s_arcaList.askUnlock(m.chestId);
        break;
    case 3:
        s_arcaList.askOpen(m.chestId);
        break;
    case 4:
        fieldSound(kTrapAct);
        showCenterNotice(fieldText(1123));
        break;
    case 8:
        s_arcaList.remove(m.chestId, true);
        break;
    case 10:
        fieldLog(fieldText(1143), kYellow);
        fieldSound(kLockPickAct);
        break;
    case 11:
        s_arcaList.reportFailure(m.chestId, m.text);
        fieldSound(kLockPickHit);
        break;
    case 12:
        fieldSound(kLockPickHit);
        s_arcaList.reportResult(m.chestId, m.text, m.actorOrSlot);
        break;
    case 13:
        // An empty slot asks nothing and leaves answerChest alone; otherwise the chest id is
        // stored beside the question it belongs to.
        if (const ItemInstance* item = heroItemAt(m.actorOrSlot)) {
            fieldQuestion(fieldText(1151, "s", fieldItemName(*item)), kAnswerChestItem);
            s_fieldMessageState.answerChest = m.chestId;
        }
        break;
    case 20: fieldLog(fieldText(1113, "d", m.actorOrSlot), kYellow); break;
    case 23:
        if (isPlayersActor(m.actorOrSlot)) fieldLog(fieldText(1115), kYellow);
        s_arcaList.markOpened(m.chestId);
        break;
    case 28:
        fieldSound(kTrapAct);
        fieldLog(fieldText(1138), kYellow);
        break;
    case 34:
        fieldSound(kDisarmHit);
        s_arcaList.clearLocked(m.chestId);
        fieldLog(fieldText(1074, "s", m.text), kWhite);
        break;
    case 35:
        fieldSound(kTrapAct);
        s_arcaList.clearLocked(m.chestId);
        break;
    default: logLine(kChestLines, m.subCode); break;
    }
}

void onMapObjectEvent(const MapObjectEventRecord& m) {
    clearRequest(kHeroDoorRequest);
    const int slot = m.objectSlot;
    // Guards the indexing of mapObjects in rewriteDoorState and code 30. The request has already
    // been ended above, so a record with a slot out of range still releases the hero.
    if (slot >= kMapObjectCapacity) return;
    // These seven codes return here, so neither the switch below nor kDoorLines sees them.
    if (m.subCode >= 8 && m.subCode <= 14) return rewriteDoorState(slot, m.subCode);
    switch (m.subCode) {
    case 0:
        fieldSound(kLockPickHit);
        fieldLog(fieldText(1072, "s", m.name), kYellow);
        break;
    case 1:
        // The line is logged for any name, but the item is spent only when the record names this
        // hero and the slot holds something, so another player's use costs nothing here.
        if (isHerosName(m.name) && heroItemAt(m.itemSlot)) s_hero.spendFromSlot(m.itemSlot, 1);
        fieldLog(fieldText(1073, "s", m.name), kYellow);
        break;
    case 4: fieldSound(kLockPickHit); break;
    case 5:
        fieldSound(kDisarmHit);
        fieldLog(fieldText(1074, "s", m.name), kYellow);
        break;
    case 7:
        fieldSound(kTrapAct);
        fieldLog(fieldText(1138), kYellow);
        break;
    case 15:
        fieldBox(fieldText(1148), kAnswerDoorQuestion);
        s_fieldMessageState.answerObjectSlot = m.objectSlot;
        break;
    case 16:
        if (const ItemInstance* item = heroItemAt(m.itemSlot)) {
            fieldBox(fieldText(1151, "s", fieldItemName(*item)), kAnswerDoorItem);
            s_fieldMessageState.answerObjectSlot = m.objectSlot;
        }
        break;
    case 24:
    case 25:
        fieldSound(kTrapAct);
        fieldLog(fieldText(1149), kYellow);
        break;
    case 26:
        fieldSound(kDisarmHit);
        fieldLog(fieldText(1140), kYellow);
        break;
    case 27:
        fieldSound(kLockPickAct);
        fieldLog(fieldText(1643), kYellow);
        break;
    case 30: {
        uint16_t& state = s_field.mapObjects[slot].state;
        // The mark follows the latest record: one with another name takes it off again.
        state = isHerosName(m.name) ? state | kObjectStateHeroMark : state & ~kObjectStateHeroMark;
        fieldSound(kOpenDoor);
        break;
    }
    case 33:
        s_field.selectedObject = kNoMapObject;
        s_agent.sendDeferredReply(static_cast<uint16_t>(slot));
        break;
    default: logLine(kDoorLines, m.subCode); break;
    }
}

// value is a trap value for codes 0 and 2; for 3, 4, 9 and 14 it tells the field what to set or
// clear as triggered.
void onTrapEvent(const TrapEventRecord& m) {
    clearRequest(kHeroTrapRequest);
    switch (m.subCode) {
    case 0:
        setTrapValue(0, m.value);
        fieldBox(fieldText(1125));
        break;
    case 1: fieldSound(kTrapAct); break;
    case 2:
        // Shift 16 writes the high half, so the value code 0 stored in the low half stays.
        setTrapValue(16, m.value);
        fieldQuestion(fieldText(1126), kAnswerTrapQuestion);
        break;
    case 3: s_field.setTriggered(m.value); break;
    case 4:
    case 9: s_field.clearTriggered(m.value); break;
    case 12:
        fieldSound(kTrapAct);
        fieldLog(fieldText(1138), kYellow);
        break;
    case 14:
        fieldSound(kDisarmHit);
        fieldLog(fieldText(1074, "s", m.text), kWhite);
        s_field.clearTriggered(m.value);
        break;
    default: logLine(kTrapLines, m.subCode); break;
    }
}
