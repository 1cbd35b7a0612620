#pragma once
// The party, friend, quest-end and title messages, decoded into plain records, and the
// party window's own messages forwarded whole. What they change is the hero's and the
// party's (s_partyServices, filled by installPartyLinks in client/hero/party_links.h).
#include <cstdint>

#include "client/net/packet.h"

constexpr int kPartyNameSize = 22;  // 21 characters and the terminator
constexpr int kPartyNameMax = 21;
constexpr int kSocialNameSize = 18;
constexpr int kSocialNameMax = 17;

// 0x1182 (party result, by code), 0x118d (party notice, by code).
struct PartyCodeRecord {
    uint16_t code = 0;
};

// 0x1183: the party's name.
struct PartyNameRecord {
    char name[kPartyNameSize] = {};
};

// 0x1244 (a friend removed) and 0x11c8 (a friend invitation): one name.
struct SocialNameRecord {
    char name[kSocialNameSize] = {};
};

// 0x1245: a line about a friend by kind (0, 1, 2; others show nothing).
struct FriendLineRecord {
    char name[kSocialNameSize] = {};
    uint16_t kind = 0;
};

// 0x11c9: codes 0 and 4 add the friend (bit 8 of the group word: offline); 1-3 refusals.
struct FriendAddRecord {
    uint16_t code = 0;
    uint16_t groupBits = 0;
    char name[kSocialNameSize] = {};
};

// 0x11cc: code 0 ends the quest in the slot, code 1 a refusal.
struct QuestEndRecord {
    uint16_t slot = 0;
    uint16_t code = 0;
};

// 0x11c6 (title gained) and 0x11c7 (title lost).
struct TitleChangeRecord {
    uint16_t slot = 0;
    uint8_t titleId = 0;
    uint8_t level = 0;
};

// Decoders: false (with a log line) when the frame misses a fixed field; a name field cut
// short by the frame's end keeps what the frame holds, cut on a character boundary.
bool decodePartyCode(const uint8_t* frame, PartyCodeRecord& out);
bool decodePartyName(const uint8_t* frame, PartyNameRecord& out);
bool decodeSocialName(const uint8_t* frame, SocialNameRecord& out);
bool decodeFriendLine(const uint8_t* frame, FriendLineRecord& out);
bool decodeFriendAdd(const uint8_t* frame, FriendAddRecord& out);
bool decodeQuestEnd(const uint8_t* frame, QuestEndRecord& out);
bool decodeTitleChange(const uint8_t* frame, TitleChangeRecord& out);

// ---- The party record's messages (the party data decodes them with these) ----
constexpr int kPartyMemberSlots = 8;
constexpr int kPartyGroupCount = 8;
constexpr int kPartyGroupRows = 8;
constexpr int kPartyBoardEntrySize = 124;
constexpr int kPartyBoardCommentSize = 64;

// One member entry of 0x117d (36 bytes from +32 + 36 i).
struct PartyMemberEntry {
    char name[kSocialNameSize] = {};
    uint16_t job = 0;      // 8 bits
    uint16_t level = 0;    // 14 bits
    uint16_t value44 = 0;  // 9 bits
    uint16_t away = 0;
    uint16_t value46 = 0;  // 4 bits
    uint16_t value42 = 0;  // 4 bits
    uint32_t value52 = 0;
    uint16_t value40 = 0;
    uint16_t actorId = 0;
};

// 0x117d: the whole party.
struct PartyInfoRecord {
    char name[kPartyNameSize] = {};
    uint16_t openNotice = 0;   // bit 0 of +28
    uint16_t relayPartyId = 0; // bits 1-10 of +28
    uint16_t instanceMap = 0;
    uint16_t memberCount = 0;  // bits 0-3 of +322 (a count past 8 refuses the message)
    uint32_t ruleBits = 0;     // bits 4-23 of +322 moved down to bits 0-19
    PartyMemberEntry members[kPartyMemberSlots];
};

// 0x117e: a join application (bit 0) or an invitation (bit 1: the second kind).
struct PartyRequestRecord {
    uint8_t flags = 0;
    char name[kSocialNameSize] = {};
    uint16_t job = 0;
    uint16_t level = 0;
};

// 0x117f: a member joined, written into the slot the server names.
struct PartyMemberJoinedRecord {
    char name[kSocialNameSize] = {};
    uint16_t level = 0;
    uint16_t job = 0;
    uint16_t actorId = 0;
    uint16_t slot = 0;
    uint16_t value40 = 0;
    uint32_t value52 = 0;
    uint16_t value44 = 0;  // bits 0-9 of +40
    uint16_t value46 = 0;  // bits 10-13
    uint16_t value42 = 0;  // bits 14-17
};

// 0x1180: a member left (0, 1), became leader (2) or came back (3).
struct PartyMemberChangedRecord {
    uint16_t subCode = 0;
    uint16_t index = 0;
};

// 0x1181: one member's values.
struct PartyMemberInfoRecord {
    uint8_t index = 0;
    uint8_t hpPercent = 0;
    uint16_t level = 0;
    uint16_t value40 = 0;  // 0xffff: unchanged
    uint16_t value44 = 0;  // bits 0-9 of +12
    uint16_t value46 = 0;  // bits 10-13
    uint16_t away = 0;     // bit 14
    uint16_t value42 = 0;  // bits 15-18
    uint16_t job = 0;      // bits 19-26
    uint32_t value52 = 0;
};

// 0x1261: the four rules as the party stores them (bits 0-9 of the word at +6).
struct PartyRulesRecord {
    uint16_t ruleA = 0, ruleB = 0, ruleC = 0, recruiting = 0;
};

// 0x126e: an actor's health as a fraction of 60000 and its maximum.
struct ActorGaugeRecord {
    uint16_t fraction = 0;
    uint16_t actorIndex = 0;
    uint32_t maxHealth = 0;
};

// 0x1310: an invitation with the inviting party's details.
struct PartyInvitationRecord {
    char name[kSocialNameSize] = {};
    uint16_t job = 0;
    uint16_t level = 0;
    uint16_t memberCount = 0;
    uint16_t averageLevel = 0;
    uint16_t ruleC = 0;
};

// 0x1311 (status), 0x1315 (reset: word 0 also prints the line).
struct GroupListWordsRecord {
    uint16_t first = 0;
    uint16_t second = 0;
};

struct GroupRow {
    char name[kSocialNameSize] = {};
    uint16_t value = 0;
    uint32_t value2 = 0;
};

// 0x1312: rows 0..count-1 of a group (the count cut to the rows in the frame and to 8).
struct GroupListRowsRecord {
    uint16_t group = 0;
    uint16_t count = 0;
    GroupRow rows[kPartyGroupRows];
};

// 0x1313: one row of a group.
struct GroupListRowRecord {
    uint16_t group = 0;
    uint16_t row = 0;
    GroupRow entry;
};

bool decodePartyInfo(const uint8_t* frame, PartyInfoRecord& out);
bool decodePartyRequest(const uint8_t* frame, PartyRequestRecord& out);
bool decodePartyMemberJoined(const uint8_t* frame, PartyMemberJoinedRecord& out);
bool decodePartyMemberChanged(const uint8_t* frame, PartyMemberChangedRecord& out);
bool decodePartyMemberInfo(const uint8_t* frame, PartyMemberInfoRecord& out);
bool decodePartyRules(const uint8_t* frame, PartyRulesRecord& out);
bool decodeActorGauge(const uint8_t* frame, ActorGaugeRecord& out);
bool decodePartyInvitation(const uint8_t* frame, PartyInvitationRecord& out);
bool decodeGroupListWords(const uint8_t* frame, GroupListWordsRecord& out);  // 0x1311, 0x1315
bool decodeGroupListRows(const uint8_t* frame, GroupListRowsRecord& out);
bool decodeGroupListRow(const uint8_t* frame, GroupListRowRecord& out);

// The relay's board messages the client sends. 0x700a carries the party's advertisement
// settings: with a comment (78 bytes, bit 0 of the word at +12 set) or without (14 bytes);
// the level range takes 10 bits. 0x700c asks for the board page after (next) or before an
// entry id (10 bits). Each writes into out and gives the length.
constexpr int kBoardSettingsWithComment = 78;
constexpr int kBoardSettingsShort = 14;
int writeBoardSettings(uint8_t* out, uint16_t partyId, uint32_t jobMask, uint16_t levelRange, const char* comment);
int writeBoardPageRequest(uint8_t* out, uint16_t entryId, int next);

// The party window's handlers of the in-game scene, given the whole frame.
enum PartyForward : int {
    kForwardPartyInfo,           // 0x117d
    kForwardPartyRequest,        // 0x117e
    kForwardPartyMemberJoined,   // 0x117f
    kForwardPartyMemberChanged,  // 0x1180
    kForwardPartyMemberInfo,     // 0x1181
    kForwardPartyLeft,           // 0x1185
    kForwardPartyRulesChanged,   // 0x1261
    kForwardActorGaugeUpdate,    // 0x126e
    kForwardPartyInvitation,     // 0x1310
    kForwardGroupListStatus,     // 0x1311
    kForwardGroupListRows,       // 0x1312
    kForwardGroupListRow,        // 0x1313
    kForwardGroupListReset,      // 0x1315
    kPartyForwardCount,
};
// The message number of each forward, in the enum's order.
extern const uint16_t kPartyForwardOpcodes[kPartyForwardCount];

// Where the decoded messages go; an empty entry skips the message.
struct PartyServices {
    void (*partyResult)(const PartyCodeRecord& r) = nullptr;       // 0x1182
    void (*partyNamed)(const PartyNameRecord& r) = nullptr;        // 0x1183
    void (*partyNotice)(const PartyCodeRecord& r) = nullptr;       // 0x118d
    void (*friendRemoved)(const SocialNameRecord& r) = nullptr;    // 0x1244
    void (*friendLine)(const FriendLineRecord& r) = nullptr;       // 0x1245
    void (*friendInvitation)(const SocialNameRecord& r) = nullptr; // 0x11c8
    void (*friendAdded)(const FriendAddRecord& r) = nullptr;       // 0x11c9
    void (*questEnded)(const QuestEndRecord& r) = nullptr;         // 0x11cc
    void (*titleGained)(const TitleChangeRecord& r) = nullptr;     // 0x11c6
    void (*titleLost)(const TitleChangeRecord& r) = nullptr;       // 0x11c7
    PacketHandler forwards[kPartyForwardCount] = {};
};
extern PartyServices s_partyServices;
void resetPartyServices();

void onPartyResultFrame(const uint8_t* frame);      // 0x1182
void onPartyNameFrame(const uint8_t* frame);        // 0x1183
void onPartyNoticeFrame(const uint8_t* frame);      // 0x118d
void onFriendRemovedFrame(const uint8_t* frame);    // 0x1244
void onFriendLineFrame(const uint8_t* frame);       // 0x1245
void onFriendInvitationFrame(const uint8_t* frame); // 0x11c8
void onFriendAddFrame(const uint8_t* frame);        // 0x11c9
void onQuestEndFrame(const uint8_t* frame);         // 0x11cc
void onTitleGainedFrame(const uint8_t* frame);      // 0x11c6
void onTitleLostFrame(const uint8_t* frame);        // 0x11c7
// Puts the handlers and the forwards into the agent's table.
void registerPartyMessageHandlers();

// The option word of 0x1049 and 0x104a from the three flags (bits 3-15 zero).
uint16_t partyOptionBits(int flag0, int flag1, int flag2);
// The packed party rules of 0x10b5: a, b, c three bits each, d one bit, the rest zero.
uint16_t packPartyOptions(uint16_t a, uint16_t b, uint16_t c, int d);

// A placeholder the report command calls once its box is open; always 1.
int acknowledgeStub();
