#pragma once
// What the network code asks of the rest of the client: texts of the message table,
// system lines and message boxes, and the hero, party and guild records that the relay
// and join messages fill. Each part of the client sets its entries when it comes up; an
// entry left empty means that part is not there, and the message's effect on it is
// skipped (the message itself is still read and its own state kept).
#include <cstdint>

struct JoinResult;

struct NetServices {
    // Text #n of the main message table; null when it has none.
    const char* (*messageText)(int number) = nullptr;
    // A system line in the chat window, colour 0xBBGGRR.
    void (*printSystemMessage)(const char* text, uint32_t colour) = nullptr;
    // A message box with one button; answerId is what the box reports when closed.
    void (*messageBox)(const char* text, const char* button, int answerId) = nullptr;

    // The hero: actor index, relay login fields, user data kept by the relay.
    uint16_t (*heroActorIndex)() = nullptr;
    void (*relayLoginFields)(uint32_t* userDataChecksum, uint16_t* guildId, uint16_t* guildIndex) = nullptr;
    void (*applyRelayUserData)(const uint8_t* data, uint32_t size) = nullptr;
    void (*setRelayId)(uint16_t relayId) = nullptr;
    void (*checkQuickSlots)() = nullptr;
    void (*setFriendsOnline)(const uint8_t* bitmap, uint32_t bytes) = nullptr;
    // Party: list records of 124 bytes; values and text of the party with that id.
    void (*setPartyList)(const uint8_t* records, uint16_t count) = nullptr;
    uint32_t (*heroPartyId)() = nullptr;
    void (*setPartyValues)(uint16_t value10, uint32_t value) = nullptr;
    void (*setPartyText)(const char* text) = nullptr;
    // Guild members online: marks each member whose name key is listed.
    void (*guildMembersOnline)(const uint32_t* keys, uint16_t count) = nullptr;

    // The hero actor and the map it stands on, for the world actions.
    void (*heroPosition)(uint16_t* x, uint16_t* y) = nullptr;
    void (*heroTargetPoint)(uint16_t* x, uint16_t* y) = nullptr;
    uint16_t (*heroDirection)() = nullptr;
    uint8_t (*heroWalkRun)() = nullptr;         // 0 walk, 1 run
    uint32_t (*heroAbilityFlags)() = nullptr;   // bit 1: the right ability may be used
    bool (*heroTransformed)() = nullptr;
    uint32_t (*heroPendingBits)() = nullptr;
    void (*setHeroPendingBits)(uint32_t bits) = nullptr;
    // The map's block byte of a cell (64 x 32 pixels); 0 = free.
    uint8_t (*mapBlockAt)(int cellX, int cellY) = nullptr;
    // The frame counter of the game modes (+1 per updated frame).
    uint32_t (*frameCounter)() = nullptr;

    // The join result: whether the map it names may be entered, and its application to
    // the hero and the world once accepted.
    bool (*joinMapAccepted)(uint16_t mapNumber) = nullptr;
    void (*applyJoinResult)(const JoinResult& join) = nullptr;

    // The client's own message handlers (the in-game scene, the field), put into the
    // dispatch table after the network's own whenever the table is built.
    void (*registerClientHandlers)() = nullptr;
};

extern NetServices s_netServices;
void resetNetServices();

// Text #n, or "#n" when the message table does not have it (one of four static buffers
// used in turn).
const char* netText(int number);
// The name key the relay uses for character names (letters a-z folded to upper case).
uint32_t relayNameKey(const char* name);
