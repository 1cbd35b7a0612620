#pragma once
// The player's party as the client keeps it (g_party): its name, members, rules and the
// settings of its recruitment advertisement, with two lists only the client sees (the join
// applications sent to this party's leader and one page of the recruitment board), and the
// small group table the server may send (g_partyGroups). The party's messages fill it (the
// party panel's handlers); the party window, the HUD's gauges, the minimap and the actor
// queries read it. Main thread only.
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

// The party's relay id, the record's and the hero's together; 0xffff none.
void setRelayPartyId(uint16_t id);
// The member entry of an actor id, or of a name (case-insensitive); null when none.
PartyMember* findPartyMemberByActorId(uint16_t actorId);
PartyMember* getPartyMemberByName(const char* name);
// The party slot of a member name (case-insensitive), kPartyNone when none.
uint16_t findPartyMemberByName(const char* name);
// The party slot of a member entry of g_party.
inline uint16_t partySlotOf(const PartyMember& m) { return static_cast<uint16_t>(&m - g_party.m_members); }
