#pragma once
// The demo set's fighting skills and trap skills, for the data builder that writes them and
// for the tests and the test server that use them. Each names the effect file of its hit
// sprite (below "data/Effects"; its index is that file's entry in the effect table) and its
// sounds (below "data/sound").
#include <cstdint>

namespace testkit {

struct DemoCombatSkill {
    uint16_t id;
    uint16_t effectType;
    const char* name;
    const char* hitEffectFile;
    uint16_t anchor;        // of the hit sprite: 0 a body point, 1 the feet
    uint16_t targets;       // entries of the caster's own attack
    const char* castSound;  // sound kind 0
    const char* hitSound;   // sound kinds 1 and 2
    uint16_t dodgeDistance;
};

inline constexpr DemoCombatSkill kDemoCombatSkills[] = {
    {20, 0, "Cleave", "combat_cleave_hit.sad", 0, 1, "cleave_swing.wav", "cleave_hit.wav", 0},
    // Its three hits come whole with the cast message and land at the caster's hit frame, as a
    // plain strike's do; an effect type of its own would wait for records this data has not.
    {21, 0, "Triple Strike", "combat_triple_strike_hit.sad", 0, 3, "cleave_swing.wav", "triple_strike_hit.wav", 0},
    {22, 53, "Shock Wave", "combat_shock_wave_hit.sad", 1, 1, "shock_wave_cast.wav", "shock_wave_hit.wav", 0},
    {23, 94, "Chain Bolt", "combat_chain_bolt_hit.sad", 0, 1, "chain_bolt_cast.wav", "chain_bolt_hit.wav", 0},
    {24, 78, "Sidestep", "combat_sidestep.sad", 0, 1, "dodge.wav", "dodge.wav", 48},
};

struct DemoTrapSkill {
    uint16_t id;
    const char* effectFile;
    uint16_t displayValues;  // bits 4-7 and 8-11
    const char* sound;
};

inline constexpr DemoTrapSkill kDemoTrapSkills[] = {
    {0, "combat_trap_spike.sad", 1 << 4 | 1 << 8, "trap_spike.wav"},
    {1, "combat_trap_fire.sad", 2 << 4 | 1 << 8, "trap_fire.wav"},
    {2, "combat_trap_frost.sad", 3 << 4 | 2 << 8, "trap_frost.wav"},
};

}  // namespace testkit
