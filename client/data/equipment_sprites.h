#pragma once
// The weapons and off-hand items hero bodies carry and the cannoneer's wings: one animation
// per job and item look, loaded as the last step of the registry load.
#include "engine/sprite/animation.h"

constexpr int kEquipmentRows = 26;
constexpr int kEquipmentColumns = 18;
constexpr int kEquipmentNameSlots = 21;  // up to 20 names and the closing "end"
constexpr int kWingSpriteCount = 6;

// File names by job row, each row closed by "end". "useSameWeapon" shares the previous
// row's column, "#05" the previous column of the row.
extern const char* const kWeaponFileNames[kEquipmentRows][kEquipmentNameSlots];
extern const char* const kOffHandFileNames[kEquipmentRows][kEquipmentNameSlots];
extern const char* const kWingFileNames[kWingSpriteCount];

extern cANM* s_weaponSprites[kEquipmentRows][kEquipmentColumns];
extern cANM s_offHandSprites[kEquipmentRows][kEquipmentColumns];
extern cANM s_wingSprites[kWingSpriteCount];

// Loads every table (failed files stay without frames). Always 1.
int loadEquipmentSprites();
// Deletes each weapon object once, whatever columns share it, and empties the rest.
void releaseEquipmentSprites();
// True for the names that share another column's object instead of naming a file.
bool isSharedWeaponName(const char* name);
