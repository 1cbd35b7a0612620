#pragma once
// Server messages of the world side built from their layouts, for the test server and the
// tests: the hero's character data, the map change, door states, the door kept open for the
// player and the bare world-entry messages.
// They write every field at its offset on their own, not through the client's record code,
// so a test that reads them back compares two independent readings of the layout.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "testkit/net_frames.h"

namespace testkit {

constexpr uint16_t kCharacterDataLength = 3779;

// An item in a bag slot (0..41): one of its template, the first option entry written whole.
struct BagItem {
    int slot;
    uint16_t templateIndex;
    uint32_t firstOption = 0xffffffffu;
};

// What the character data 0x123d carries of the hero (the rest of the frame is zero, every
// item slot empty and every skill slot free).
struct HeroData {
    uint32_t level = 1;
    uint32_t exp = 0;
    uint32_t skillPoints = 0;
    int32_t hp = 10000;   // hundredths
    int32_t mp = 5000;
    uint16_t hpPerHealth = 0;
    uint16_t hpPerLevel = 0;
    int16_t stats[7] = {10, 10, 10, 10, 10, 10, 10};  // Strength, Agility, Health, Wisdom, Knowledge, Charisma, Luck
    std::string account;
    std::string name;     // up to 18 bytes are written, a terminator only when it fits
    uint16_t job = 0;
    uint32_t gold = 0;
    uint16_t freeStatPoints = 0;
    uint16_t mapNumber = 1;
    uint16_t guildId = 0xffff;
    uint16_t guildRank = 0;
    uint16_t weapon = 0xffff;  // item template in the weapon position (equipment slot 100)
    std::vector<BagItem> bag;
    std::vector<std::pair<int, uint16_t>> skills;  // slot, skill id (level 1)
    uint16_t extraBagRows = 0;
    uint16_t extraBagFirstTemplate = 0xffff;  // the first extra-bag item
    uint16_t activePets[2] = {16, 16};
    std::vector<std::vector<uint8_t>> miniPets;  // the first records of the 16, 52 bytes each
    uint16_t petTerm[5] = {};  // year - 2000, month, day, hour, minute
    uint16_t packedKind = 0;   // bits 8-10 of the word at 3766
    uint8_t firstQuestBits = 0;
    std::vector<std::pair<uint8_t, uint8_t>> titles;  // owned titles from the first entry: id, level
    // The six quest slots (bit 0 active, bits 1-2 table, 3-6 step, 7-16 index, 28 complete).
    uint32_t quests[6] = {};
    // Each slot's countdown in seconds (0xffff: no time limit), the story's chapter and part
    // (0xffff: outside the story) and the quests done (table 0 or 1, index), set over
    // firstQuestBits.
    uint16_t questTimers[6] = {0xffff, 0xffff, 0xffff, 0xffff, 0xffff, 0xffff};
    uint16_t storyChapter = 0xffff, storyPart = 0xffff;
    std::vector<std::pair<int, int>> questsDone;
};
Frame makeCharacterData(const HeroData& h);  // 0x123d

struct MapChange {
    uint16_t result = 1;
    std::string serverHost;   // 16 bytes
    std::string mapText;      // 64 bytes
    uint16_t mapNumber = 0;
    uint16_t mapIndex = 0;
    uint16_t hallWord = 0;    // bits 0-3 guild hall, 4-15 world value
    std::string hallName;     // 34 bytes
};
Frame makeMapChange(const MapChange& m);  // 0x1155

// Places an actor (the hero's own too) on a point; frozen holds it in its frozen pose.
Frame makeActorWarp(uint16_t actorIndex, uint16_t x, uint16_t y, bool frozen);  // 0x1156

// A door object's state: the six state bits of the map-object table.
struct DoorState {
    uint16_t slot = 0;  // 10 bits
    bool closed = false, locked = false, unlockA = false, unlockB = false, blocking = false, keyMark = false;
};
Frame makeDoorState(const DoorState& d);                    // 0x1247
Frame makeDoorStates(const std::vector<DoorState>& doors);  // 0x1249

// The door object the server keeps open for the player; the second word belongs to the
// party (its instance map).
Frame makeKeptDoor(uint16_t objectSlot, uint16_t instanceMap = 0);  // 0x125b

Frame makeEnterWorldTarget();  // 0x11e4
Frame makeJoinComplete();      // 0x123e

}  // namespace testkit
