#pragma once
// The messages of the login road: login result, server list, character list and the
// character results (login server); welcome with the scrambler key and server clock, key
// refresh, join result, leave order and relay address (game server). Also the client state
// they fill, which the front-end modes read.
#include <cstdint>

constexpr int kServerListRows = 20;
constexpr int kCharacterSlots = 6;
constexpr uint32_t kServerListEntrySize = 38;
constexpr uint32_t kCharacterEntrySize = 48;

struct ServerListEntry {
    char name[32];
    uint16_t status;    // bits 0-9 state, bit 10 a flag
    uint16_t orderKey;
    uint16_t textIndex;

    static ServerListEntry read(const uint8_t* p);
};

// Kept as its 48 wire bytes: selection sends the entry back whole.
struct CharacterEntry {
    uint8_t bytes[kCharacterEntrySize];

    const char* name() const;           // at most 17 characters
    uint16_t shownValue() const;        // the job character selection shows
    const char* serverAddress() const;  // at most 15 characters
};

struct ServerClock {
    uint16_t year, month, day, hour, minute, second;
    uint32_t tick;  // local tickCount when it arrived
};

// The join result, field by field as the message carries it.
struct JoinResult {
    uint16_t length;
    uint16_t result;
    uint16_t actorIndex;
    uint32_t actorValue;
    uint32_t flags;
    uint16_t levelWord;       // bits 0-3 level value, 4-10 hero value, 11 clear status effects
    uint16_t mapNumber;
    uint16_t mapCondition;    // bits 0-3 condition, 4-7 world value
    uint16_t hero26;
    uint32_t hero28, hero32;
    uint16_t hero36;
    uint16_t client38, client40;
    uint16_t hero42, hero44, hero46;
    uint16_t statSwap;
    uint32_t client52, client56, client60;
    uint8_t joinBlock[100];   // first u32 the party id
    uint16_t hero164;
    uint8_t guildWords[14];   // 166..179
    uint16_t skillGroups[10]; // zero when the frame has no trailing block
};

extern uint16_t s_loginSeed;
extern uint32_t s_loginKey;
extern ServerListEntry s_serverList[kServerListRows];
extern int s_serverCount;
extern CharacterEntry s_characterList[kCharacterSlots];
extern char s_loginNotice[256];
extern int s_awaitCharacterList;
extern ServerClock s_serverDate;
extern uint16_t s_mapIndex;
extern uint32_t s_worldValue;
extern char s_mapText[64];
extern int s_guildHallFlag;
extern char s_guildHallName[34];
// Attack and skill requests stay home while set: join flag bit 1, the loaded map's flag
// bit 17, or a fast-action operator.
extern int s_actionLock;
constexpr uint32_t kMapFlagActionLock = 1u << 17;
extern int s_moveInterval;
// The scene's three event timer values of its join steps: cleared by the join results
// (0x1121, 0x128e), by every join's start and by the answer to box 1117.
extern uint32_t s_joinStepWords[3];
void clearJoinStepWords();
extern JoinResult s_joinResult;
// The login value the title mode sets: portal launch (flag bit 0).
extern int s_portalLaunch;
// The port the relay named by 0x1270 answers on; tests point it at their own relay.
extern uint16_t s_relayServerPort;

void resetLoginState();
void registerLoginMessageHandlers();

// The handlers, given the whole frame.
void onLoginResult(const uint8_t* frame);        // 0x1101
void onServerList(const uint8_t* frame);         // 0x1102
void onCharacterList(const uint8_t* frame);      // 0x1103
void onCharacterCreated(const uint8_t* frame);   // 0x1104
void onCharacterDeleted(const uint8_t* frame);   // 0x1105
void onCharacterChosen(const uint8_t* frame);    // 0x1109
void onNoticeBox(const uint8_t* frame);          // 0x1111
void onLoginStepAnswer(const uint8_t* frame);    // 0x1112
void onWelcome(const uint8_t* frame);            // 0x1120
void onKeyRefresh(const uint8_t* frame);         // 0x129b
void onJoinResult(const uint8_t* frame);         // 0x1121
void onLeaveOrder(const uint8_t* frame);         // 0x1107, 0x1140
void onRelayServer(const uint8_t* frame);        // 0x1270
void onJoinRetryResult(const uint8_t* frame);    // 0x128e
