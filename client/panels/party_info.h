#pragma once
// The client's mirror of the player's party (g_party): its name, members, rules and the
// settings of its recruitment advertisement, with two lists only the client sees (the join
// applications sent to this party's leader and one page of the recruitment board), and the
// small group table the server may send (g_partyGroups). The party window, the HUD's party
// gauges and the world map read it; the party's server and relay messages fill it. Main
// thread only.
#include <cstdint>

#include "client/net/messages/party_messages.h"
#include "client/state/party_record.h"

// The name whose party request or invitation box is open (the box's answers send it back).
extern char s_pendingInviterName[kSocialNameSize];
// The member the party window's expel or hand-over box asks about, kept by name when the box
// opens: a member who leaves meanwhile shifts the rows under the chosen one. Empty: none.
extern char s_askedMemberName[kSocialNameSize];
// The instance id answered when the player leaves the party is the door the server keeps open
// for the player, the map-object table's `s_field.selectedObject` (0xffff none): one word, so the
// door the party holds opens and closes with it, and its answer goes out once.

// ---- Record operations (on g_party) ----
void resetParty();
void resetPartyBoard();
void addPartyMember(uint16_t slot, const char* name, uint16_t job, uint16_t level, uint16_t actorId,
                    uint16_t value40, uint16_t value44, uint16_t value46, uint16_t value42, uint32_t value52);
void setPartyMember(uint16_t slot, const char* name, uint16_t job, uint16_t level, uint16_t actorId,
                    uint16_t value40, int newParty, uint16_t value44, uint16_t value46, uint16_t offline,
                    uint16_t value42, uint32_t value52);
void removePartyMember(uint16_t index);
void makeLeader(uint16_t index);
void setMemberOffline(uint16_t index, uint16_t value);
void promoteOnlineLeader();
uint16_t getSelectedMemberActorId();
int isPlayerOutsideParty();
int getAverageLevel();
uint32_t hasNewApplication();
void clearNewApplication();
void setPartyName(const char* name);
// 1 when the player's actor is entry 0 of a party with members.
int isPlayerPartyLeader();
void storeBoardPage(uint16_t count, const uint8_t* entries);
void storeBoardSettings(uint16_t levelRange, uint32_t jobMask);
void storeBoardComment(const char* text);
void acceptChosenApplication();

// Rule texts (value -1: the party's current value).
const char* getPartyOptionTextA(int value);
const char* getPartyOptionTextB(int value);
const char* getPartyOptionTextC(int value);
const char* getPartyOptionTextD(int value);

// ---- The relay requests (only while in a party) ----
int sendBoardComment(const char* text);
int sendBoardJobMask(uint32_t mask);
int sendBoardLevelRange(uint16_t range);
int sendBoardPageRequest(uint16_t entryId, int next);

// ---- The server messages' handlers ----
void onPartyInfo(const PartyInfoRecord& r);
void onPartyRequest(const PartyRequestRecord& r);
void onPartyMemberJoined(const PartyMemberJoinedRecord& r);
void onPartyMemberChanged(const PartyMemberChangedRecord& r);
void onPartyMemberInfo(const PartyMemberInfoRecord& r);
void onPartyLeft();
void onPartyRulesChanged(const PartyRulesRecord& r);
void onActorGaugeUpdate(const ActorGaugeRecord& r);
void onPartyInvitation(const PartyInvitationRecord& r);
void onGroupListStatus(const GroupListWordsRecord& r);
void onGroupListRows(const GroupListRowsRecord& r);
void onGroupListRow(const GroupListRowRecord& r);
void onGroupListReset(const GroupListWordsRecord& r);
// 0x125b's party words: the instance id and the instance map.
void setPartyInstance(uint16_t instanceId, uint16_t instanceMap);
// The map reset: whether there was a party, then the party emptied.
void resetPartyForMap();
// Every in-game frame: asks once for the party state while the player is not among the members.
void requestPartyStateIfOutside();

// Start-up: the forwards of the party messages, the relay's party entries and the field's
// party lookups.
void installPartyInfo();
// Tests: the records, the group table and both globals to program start.
void resetPartyInfo();
