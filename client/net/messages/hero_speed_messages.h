#pragma once
// The server's word on the hero's walking pace and place: 0x112d sets the speed and run
// bit, 0x118a puts the hero's actor where the server has it. Both reach the hero through
// s_netServices.hero; a frame shorter than its layout is logged and applies nothing.
#include <cstdint>

// 0x118a: the word at 6 holds the run bit (0), the speed (1-10) and the kind (11-15).
struct HeroPositionFix {
    uint16_t kind;
    uint16_t speedWord;  // run bit and speed, as 0x112d carries them
    uint16_t x, y;
};

constexpr uint16_t kHeroSpeedModeLength = 8;
constexpr uint16_t kHeroPositionFixLength = 12;

// false (out untouched) when the frame is shorter than the layout.
bool decodeHeroSpeedMode(const uint8_t* frame, uint16_t& speedWord);
bool decodeHeroPositionFix(const uint8_t* frame, HeroPositionFix& out);

void registerHeroSpeedHandlers();
