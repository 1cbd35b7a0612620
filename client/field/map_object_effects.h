#pragma once
// The running effects of the map objects: the number a skill's hit on an object shows, kept
// in the object's own effect list, advanced with the effect manager's step and drawn at the
// centre of the object's box.
#include <cstdint>

#include "client/field/actor.h"

// A hit on the object of the slot: a damage number over the box centre (the skill's hit
// sprite, both amounts shown in whole points), the skill's hit sound, and the durability.
// The effect id, or kNoEffect when the slot holds no object or the pool is full.
uint16_t showMapObjectHit(int slot, const SkillRef& skill, const HitEntry& entry, int durability);
// Each object's running effects advanced; those that ended leave their lists.
void updateMapObjectEffects();
// Each object's running effects at the centre of its box on the screen.
void drawMapObjectEffects();
// Every object's effects removed from the manager (its lists keep their slots).
void clearMapObjectEffects();
