#pragma once
// The effects that are the caster's cast action and a change at its hit frame: a plain cast
// (87, 83), a cast that waits for the hit frame (44), one that puts a hit sprite on the
// target (72, 81, 86), a carried skill (71), a stance (48), a grab that links caster and
// target (18), and a channel (51, 57) that stays open while the server sends its shots.
#include <cstdint>

#include "client/effects/skill_effect.h"

// The channel's word: 0 keeps it running.
namespace channel_words {
enum : int { running = 0 };
}

// A shot of a channel toward a target: the server's whole amounts made hundredths (held at
// the 64-bit range), the flags as sent, launched from the caster's upper body as a homing
// bolt of the effect's skill. The new slot, or 0xFFFF (no caster, no target, no slot).
uint16_t fireChannelShot(SkillEffect& effect, cACTOR* target, int64_t first, int64_t second, uint32_t flags);

// Registers the cast-action types with the effect dispatch.
void installCastActionTypes();
