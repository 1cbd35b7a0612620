#pragma once
// The first group of world messages: actors entering, moving, changing and leaving the
// actor table, the hero's character data and stats, the map change and a few world
// notices. Most handlers read a few fields and hand them to the world controller, the hero
// or the scene through s_netServices.
//
// A revival that arrives while no revival service is installed is counted instead of
// applied, so that a test can see that it arrived.
#include <cstdint>

constexpr int kServerValueCount = 1200;
constexpr int kServerValueListMax = 300;

// The client's table of server values (0x146e), the status window's detail values: all
// cleared, or one stored (ids of 1200 and more ignored).
extern float s_serverValueTable[kServerValueCount];
void clearCapaValues();
void setCapaValue(int id, float value);
// The world value that came with the last map change (0x1155).
extern uint16_t s_mapChangeWorldValue;

void registerWorldMessageHandlers();
// Tests: the value table and the map-change value back to zero.
void resetWorldMessageState();

// The handlers, given the whole frame.
void onAddCharacterActor(const uint8_t* frame);   // 0x1122
void onAddCreatureActor(const uint8_t* frame);    // 0x112e
void onRemoveActor(const uint8_t* frame);         // 0x112b
void onRemoveActorKeep(const uint8_t* frame);     // 0x114f
void onKillActor(const uint8_t* frame);           // 0x1132
void onReviveActor(const uint8_t* frame);         // 0x122e
void onActorPosition(const uint8_t* frame);       // 0x1127
void onActorWarp(const uint8_t* frame);           // 0x1156
void onActorPositions(const uint8_t* frame);      // 0x1178
void onUnitMove(const uint8_t* frame);            // 0x1123, 0x125a
void onUnitStop(const uint8_t* frame);            // 0x1124
void onHeroSpeed(const uint8_t* frame);           // 0x1129
void onLookChange(const uint8_t* frame);          // 0x1152
void onDoorState(const uint8_t* frame);           // 0x1247
void onDoorStates(const uint8_t* frame);          // 0x1249
void onKeptDoor(const uint8_t* frame);            // 0x125b
void onActorLevel(const uint8_t* frame);          // 0x1159
void onActorMaxHp(const uint8_t* frame);          // 0x11a5
void onActorHpMp(const uint8_t* frame);           // 0x1147
void onCharacterData(const uint8_t* frame);       // 0x123d
void onBaseStat(const uint8_t* frame);            // 0x1149
void onMapChange(const uint8_t* frame);           // 0x1155
void onServerNotice(const uint8_t* frame);        // 0x11a4
void onPlayerCounts(const uint8_t* frame);        // 0x1243
void onServerValues(const uint8_t* frame);        // 0x146e
