#pragma once
// The client's mirror of the player's party (g_party): its name, members, rules and the
// settings of its recruitment advertisement, with two lists only the client sees (the join
// applications sent to this party's leader and one page of the recruitment board), and the
// small group table the server may send (g_partyGroups). The party window, the HUD's party
// gauges and the world map read it; the party's server and relay messages fill it. Main
// thread only.
#include <cstdint>

#include "client/net/messages/party_messages.h"

constexpr uint16_t kPartyNone = 0xffff;
constexpr int kPartyApplicationMax = 20;
constexpr int kPartyBoardEntries = 9;
constexpr uint32_t kApplicationLifetimeMs = 600000;  // ten minutes
constexpr uint16_t kPartyGreyedActor = 4095;
constexpr uint16_t kDefaultBoardLevelRange = 75;

// m_rules: bits 0-9 instance id, 10-12 rule A, 13-15 rule B, 16-18 rule C, 19 recruiting.
constexpr uint32_t kRuleInstanceMask = 0x3ff;
constexpr int kRuleAShift = 10, kRuleBShift = 13, kRuleCShift = 16, kRecruitingShift = 19;

struct PartyMember {
    char m_name[kSocialNameSize];
    uint16_t m_job;
    uint16_t m_level;
    uint16_t m_actorId;     // 0xffff: not on the player's map; 4095: greyed in the window
    uint16_t m_gaugeWidth;  // width of the HUD gauge as last drawn; 0 = not drawn
    uint16_t m_hpPercent;
    uint16_t m_value40;
    uint16_t m_value42;
    uint16_t m_value44;
    uint16_t m_value46;
    uint16_t m_offline;     // 1: away
    uint32_t m_value52;
};

struct PartyApplication {
    char m_name[kSocialNameSize];
    uint16_t m_job;
    uint16_t m_level;
    uint32_t m_receivedAt;  // millisecond clock at arrival
};

struct PartyApplicationList {
    uint32_t m_count;
    int32_t m_hover;  // -1 none
    char m_chosenName[20];
    PartyApplication m_entries[kPartyApplicationMax];

    // Drops an entry of the same name and, when full, the oldest; appends with the time now.
    int add(const char* name, uint16_t job, uint16_t level);
    // Newest to oldest, without regard to case; 0xffff when absent.
    uint16_t indexOf(const char* name) const;
    int removeAt(uint32_t index);
    int removeByName(const char* name);
    int removeChosen();
    void clear();
    // Drops every entry ten minutes old or older on the millisecond clock.
    void expireOld();
};

// One advertisement of the recruitment board, as the relay sends it (124 bytes).
struct PartyBoardEntry {
    uint8_t bytes[kPartyBoardEntrySize];

    uint16_t id() const;
    uint16_t ruleC() const;          // bits 0-2 of the word at 2
    uint16_t listedMembers() const;  // bits 3-5
    uint32_t jobMask() const;
    uint16_t memberLevel(int i) const;  // bits 0-13 of member word i
    uint16_t memberJob(int i) const;    // bits 14-21
    // The leader's name and the advertisement text, terminated within their fields.
    void leaderName(char* out, int outSize) const;
    void text(char* out, int outSize) const;
    // The listed members' average; with five or more the lowest and highest are left out.
    int getAverageLevel() const;
};

struct PartyInfo {
    char m_name[kPartyNameSize];
    uint16_t m_relayPartyId;
    uint16_t m_hoverGauge;
    uint16_t m_hoverCompanion;
    uint16_t m_hoverSummon;
    uint16_t m_memberCount;
    uint16_t m_selectedMember;
    PartyMember m_members[kPartyMemberSlots];
    uint32_t m_hadPartyBeforeMapLoad;
    uint16_t m_updateRequested;
    uint16_t m_instanceMap;
    uint16_t m_boardLevelRange;
    uint32_t m_boardJobMask;
    char m_boardComment[kPartyBoardCommentSize];
    uint32_t m_rules;
    uint32_t m_newApplication;
    int32_t m_boardCount;
    int32_t m_boardPrevId;
    int32_t m_boardNextId;
    int32_t m_boardSelected;
    int32_t m_boardHover;
    PartyApplicationList m_applications;
    PartyBoardEntry m_board[kPartyBoardEntries];

    uint16_t ruleA() const { return (m_rules >> kRuleAShift) & 7; }
    uint16_t ruleB() const { return (m_rules >> kRuleBShift) & 7; }
    uint16_t ruleC() const { return (m_rules >> kRuleCShift) & 7; }
    uint16_t recruiting() const { return (m_rules >> kRecruitingShift) & 1; }
};

struct PartyGroupEntry {
    uint16_t m_group;  // 0xffff: empty
    char m_name[kSocialNameSize];
    uint16_t m_value;
    uint32_t m_value2;
};

struct PartyGroupTable {
    uint32_t m_active;
    uint16_t m_groupCount;
    uint16_t m_hoverGroup;
    uint16_t m_hoverRow;
    PartyGroupEntry m_groups[kPartyGroupCount][kPartyGroupRows];
};

extern PartyInfo g_party;
extern PartyGroupTable g_partyGroups;
// The name whose party request or invitation box is open (the box's answers send it back).
extern char s_pendingInviterName[kSocialNameSize];
// The instance id answered when the player leaves the party; 0xffff none.
extern uint16_t s_partyInstanceId;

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
PartyMember* findPartyMemberByActorId(uint16_t actorId);
PartyMember* getPartyMemberByName(const char* name);
uint16_t findPartyMemberByName(const char* name);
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
