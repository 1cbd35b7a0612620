#pragma once
// What the network code asks of the rest of the client: texts of the message table,
// system lines and message boxes, and the hero, party and guild records that the relay
// and join messages fill. Each part of the client sets its entries when it comes up; an
// entry left empty means that part is not there, and the message's effect on it is
// skipped (the message itself is still read and its own state kept).
#include <cstdint>

#include "client/net/messages/hero_messages.h"

struct JoinResult;
struct CharacterActorRecord;
struct CreatureActorRecord;
struct FriendStatusRecord;

struct NetServices {
    // Text #n of the main message table; null when it has none.
    const char* (*messageText)(int number) = nullptr;
    // A system line in the chat window, colour 0xBBGGRR.
    void (*printSystemMessage)(const char* text, uint32_t colour) = nullptr;
    // The timed notice banner: seconds shown, blink flag, backing alpha and line spacing
    // (-1: opaque, the font's own).
    void (*showNoticeBanner)(const char* text, int seconds, int blink, int alpha, int lineSpacing) = nullptr;
    // A message box with one button; answerId is what the box reports when closed.
    void (*messageBox)(const char* text, const char* button, int answerId) = nullptr;

    // The hero: actor index, relay login fields, user data kept by the relay.
    uint16_t (*heroActorIndex)() = nullptr;
    void (*relayLoginFields)(uint32_t* userDataChecksum, uint16_t* guildId, uint16_t* guildIndex) = nullptr;
    void (*applyRelayUserData)(const uint8_t* data, uint32_t size) = nullptr;
    void (*setRelayId)(uint16_t relayId) = nullptr;
    // After every relay login answer: the hero's quick-slot check and default left skill
    // (CHero::checkAbilitiesAfterRelay, the same check the world entry runs).
    void (*checkQuickSlots)() = nullptr;
    void (*setFriendsOnline)(const uint8_t* bitmap, uint32_t bytes) = nullptr;
    // A friend gone offline, come online or noticed (0x11b7).
    void (*friendStatus)(const FriendStatusRecord& record) = nullptr;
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
    // Clears bits of the hero's state word (m_stateBits): the answers to its door, chest and
    // trap requests end the request that set them.
    void (*clearHeroStateBits)(uint16_t bits) = nullptr;
    // The map's block byte of a cell (64 x 32 pixels); 0 = free.
    uint8_t (*mapBlockAt)(int cellX, int cellY) = nullptr;
    // The frame counter of the game modes (+1 per updated frame).
    uint32_t (*frameCounter)() = nullptr;

    // The join result: whether the map it names may be entered (the loaded map's number,
    // or a loaded map whose name begins with "G"), the loaded map's flag word, the HUD's
    // layout rebuilt when the action lock changes, and the result's application to the
    // hero and the world once accepted.
    bool (*joinMapAccepted)(uint16_t mapNumber) = nullptr;
    uint32_t (*loadedMapFlags)() = nullptr;
    void (*refreshHudLayout)() = nullptr;
    void (*applyJoinResult)(const JoinResult& join) = nullptr;

    // The client's own message handlers (the in-game scene, the field), put into the
    // dispatch table after the network's own whenever the table is built.
    void (*registerClientHandlers)() = nullptr;

    // The world controller's actor table. An actor is live when its slot is used and not
    // a placeholder; the index is below 2048 whenever these are called.
    bool (*actorLive)(uint16_t index) = nullptr;
    // Used: a placeholder too (the slot holds an actor whose record is still asked for).
    bool (*actorUsed)(uint16_t index) = nullptr;
    void (*queueActorRequest)(uint16_t index) = nullptr;
    void (*addCharacterActor)(const CharacterActorRecord& record) = nullptr;
    void (*addCreatureActor)(const CreatureActorRecord& record) = nullptr;
    void (*removeActor)(uint16_t index, int keepPlayer) = nullptr;
    void (*killActor)(uint16_t index, int effectFlag, uint16_t value, int secondEffectFlag) = nullptr;
    void (*reviveActor)(uint16_t index) = nullptr;
    void (*setActorPosition)(uint16_t index, uint16_t x, uint16_t y) = nullptr;
    // The teleport sprite a position message's effect flag asks for.
    void (*showActorTeleport)(uint16_t index) = nullptr;
    // The mark a batched move leaves: the actor is kept even out of view.
    void (*pinActor)(uint16_t index) = nullptr;
    void (*warpActor)(uint16_t index, uint16_t x, uint16_t y, int frozen) = nullptr;
    // The actor's level; its HP go to their maximum.
    void (*setActorLevel)(uint16_t index, uint16_t level) = nullptr;
    int32_t (*actorMaxHp)(uint16_t index) = nullptr;
    void (*setActorHp)(uint16_t index, int32_t hp, int32_t maxHp) = nullptr;
    // Batches and records read from the whole frame by the world controller (the frame's
    // length is its bound).
    void (*addPlaceholders)(const uint8_t* frame) = nullptr;         // 0x112a
    void (*updatePositions)(const uint8_t* frame) = nullptr;         // 0x1177
    void (*updateRecords)(const uint8_t* frame) = nullptr;           // 0x1179
    void (*updatePositionsAndState)(const uint8_t* frame) = nullptr; // 0x117b
    void (*updateRecordB)(const uint8_t* frame) = nullptr;           // 0x114e
    void (*updateRecordsB)(const uint8_t* frame) = nullptr;          // 0x1215
    void (*updateRecord)(const uint8_t* frame) = nullptr;            // 0x123a
    void (*setNamesAndGrades)(const uint8_t* frame) = nullptr;       // 0x11fb
    // The hero's actor slot becomes the player actor, filled from the hero.
    void (*setPlayerActor)() = nullptr;
    // Single-unit records the actor reads from the whole frame (its length checked against
    // the record): the move 0x1123/0x125a and the stop 0x1124 act only on a living actor,
    // and the stop may name none (0xffff); the look change 0x1152.
    void (*moveActor)(uint16_t index, const uint8_t* frame) = nullptr;
    void (*stopActor)(uint16_t index, const uint8_t* frame) = nullptr;
    void (*changeActorLook)(uint16_t index, const uint8_t* frame) = nullptr;
    // The actor's level-up sprite and sound; a message-table text as the actor's notice.
    // Filled by the field (installFieldNetServices).
    void (*showActorLevelUp)(uint16_t index) = nullptr;
    void (*showActorNotice)(uint16_t index, int textNumber) = nullptr;
    // The hero's actor: speed, run mode, HP and MP of 0x1129, the answer to a move request.
    void (*applyHeroSpeed)(const uint8_t* frame) = nullptr;

    // The map-object table: a door object's state (slot 0..1023 as sent) and the door
    // object the server keeps open for the player.
    void (*setMapObjectFlags)(uint16_t slot, int closed, int locked, int unlockA, int unlockB, int blocking,
                              int keyMark) = nullptr;
    void (*setSelectedObject)(uint16_t slot) = nullptr;

    // The hero record: character data 0x123d (0 when refused), world entry, HP and MP in
    // hundredths, base stats in record order.
    int (*applyCharacterData)(const uint8_t* frame) = nullptr;
    int (*heroEnterWorld)() = nullptr;
    int32_t (*heroPendingHeal)() = nullptr;
    void (*setHeroHp)(int32_t hp) = nullptr;
    void (*setHeroMp)(int32_t mp) = nullptr;
    void (*setHeroBaseStat)(int index, int16_t value) = nullptr;
    void (*setHeroFreeStatPoints)(uint16_t points) = nullptr;
    void (*recomputeHeroStats)() = nullptr;
    // The hero's own rows of the world messages (level-up, resets, bonus, counters, ...).
    HeroMessageLinks hero;

    // The map to load next and the game server to reach it on (empty: this one). Filled by
    // the field (installFieldNetServices).
    void (*setPendingMap)(const char* serverHost, const char* mapName) = nullptr;
    // The field's snowflakes cleared for the map change.
    void (*clearSnow)() = nullptr;

    // The client's end (deferred = 1: at the next idle call) and a large amount in words
    // (a shared buffer), for the field's unit events.
    void (*shutdownClient)(int deferred) = nullptr;
    const char* (*formatLargeAmount)(int64_t amount) = nullptr;
    // The in-game scene's title banner with a text at a top row (the field's upgrade results).
    void (*startTitleBanner)(const char* text, int top) = nullptr;

    // The item tables: name `index` (below 256) of the names items show by their value slot.
    void (*storeItemSubjectName)(int index, const char* name) = nullptr;

    // The hero's actor shows the hero's worn weapon, shield and armour again (CHero::updateWeaponLook).
    void (*updateHeroWeaponLook)() = nullptr;
    // The hero's quest slots changed (0x11bd, 0x11cc): the tracked quests and their
    // routes are rebuilt. Filled by the HUD (installTrackedQuestLinks).
    void (*questsChanged)() = nullptr;
    // The party record (panels): 0x125b's instance id and instance map.
    void (*setPartyInstance)(uint16_t instanceId, uint16_t instanceMap) = nullptr;
    // The guild window's page rebuilt after the guild's members changed (page -1: the current
    // page; onlyWhenChanged as the window takes it). Filled by the guild window.
    void (*refreshGuildWindow)(int page, int onlyWhenChanged) = nullptr;
    // The guild window's raise buttons rebuilt after the guild record or its skill levels
    // changed. Filled by the guild window.
    void (*rebuildGuildSkillButtons)() = nullptr;
    // The play view's field markers the unit events place and take away (frame, place,
    // lifetime in seconds, motion kind, amplitude); 1 when one was stored or emptied.
    int (*addFieldMarker)(int frame, int x, int y, int lifetime, int motion, int amplitude) = nullptr;
    int (*removeFieldMarker)(int frame, int x, int y) = nullptr;
    // The scene's id request list A (0x10b0): an id the field needs told about (a chest a
    // skill was used on that the client does not know). Filled by the in-game scene.
    int (*addListAId)(uint16_t id) = nullptr;
    // The scene's field markers: one more step of their motion and, on a second's first
    // frame, of their lifetime (the hero's once-a-second tick). Filled by the in-game scene.
    void (*stepFieldMarkers)() = nullptr;
};

extern NetServices s_netServices;
void resetNetServices();

// Text #n, or "#n" when the message table does not have it (one of four static buffers
// used in turn).
const char* netText(int number);
// The name key the relay uses for character names (letters a-z folded to upper case).
uint32_t relayNameKey(const char* name);
