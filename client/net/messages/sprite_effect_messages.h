#pragma once
// The server's placed sprite effect (0x122a): a map point, an effect index and its scale in
// percent. Which of the field's three sprite pools takes it is the effect table's choice,
// not the message's.
#include <cstdint>

constexpr uint16_t kPlaceSpriteEffectOpcode = 0x122a;
constexpr uint32_t kPlaceSpriteEffectSize = 14;

struct SpriteEffectPlacement {
    uint16_t x = 0, y = 0;  // map pixels
    uint16_t effect = 0;
    uint16_t scale = 0;     // percent
};

// False, with a log line, for a frame shorter than the message.
bool decodeSpriteEffectPlacement(const uint8_t* frame, SpriteEffectPlacement& out);

void registerSpriteEffectMessageHandlers();
