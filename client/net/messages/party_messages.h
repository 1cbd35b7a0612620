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

// A placeholder the status window calls; always 1.
int acknowledgeStub();
