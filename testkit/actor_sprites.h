#pragma once
// The pictures an actor draw needs, small and drawn by code: a hero body (body slot 0, the
// knight), the knight's first weapon and first off-hand, the magic carpets 00-04 with the red
// drake palette, the first aura companion and the first mini-pet. Every animation is 8-bit with
// its own palette, whose entry 1 is the one colour it draws, so a test can tell the layers
// apart by colour. Files carry the game's own names and folders and are loaded the way the
// sprite registry loads them.
#include <cstdint>
#include <string>
#include <vector>

namespace testkit {

using Bytes = std::vector<uint8_t>;

// Entry 1 of each animation's palette (RGB555).
constexpr uint16_t kActorBodyColour = 0x7C00;      // red
constexpr uint16_t kActorWeaponColour = 0x03E0;    // green
constexpr uint16_t kActorOffHandColour = 0x001F;   // blue
constexpr uint16_t kActorCarpetColour = 0x7FE0;    // yellow
constexpr uint16_t kActorRedDrakeColour = 0x7C1F;  // magenta: entry 1 of "red_drake.plt"
constexpr uint16_t kActorAuraColour = 0x03FF;      // cyan
constexpr uint16_t kActorMiniPetColour = 0x4210;   // gray

// Every animation has these actions, each with four directions (direction kind 3) of two
// steps, and a delay of 64 (one step per tick).
constexpr int kActorActionCount = 8;
constexpr int kActorDirections = 4;
constexpr int kActorSteps = 2;
constexpr int kActorStepDelay = 64;

// Whether a weapon or off-hand step is drawn behind the body (1) or in front of it (0), by
// direction row and step: the same table for both.
extern const uint8_t kEquipmentBehind[kActorDirections][kActorSteps];

// Sizes in pixels. Every shape is a solid rectangle placed relative to the feet (the draw
// point): the body covers columns -w/2 .. w/2 - 1 and rows -h .. -1; its shadow is a band of
// the body's width over rows -2 .. 1. The weapon sticks out to the right of the body at half
// its height, the off-hand to the left, each overlapping the body by `equipmentOverlap` columns.
struct ActorSpriteSizes {
    int bodyWidth = 16, bodyHeight = 24;
    int equipmentWidth = 12, equipmentHeight = 8, equipmentOverlap = 4;
    int carpetWidth = 28, carpetHeight = 8;
    int companionSize = 6;
};

// The animation files.
Bytes actorBodyFile(const ActorSpriteSizes& sizes);
Bytes actorEquipmentFile(const ActorSpriteSizes& sizes, bool rightSide, uint16_t colour);
Bytes actorCarpetFile(const ActorSpriteSizes& sizes);
Bytes actorCompanionFile(const ActorSpriteSizes& sizes, uint16_t colour);

// Item template `item` made wearable by any job in the slot of itemClass (18 a weapon class,
// 12 an off-hand class), showing equipment column `look`.
void makeWearableTemplate(uint16_t item, uint16_t itemClass, uint16_t look);

// Writes the files below root with the game's own names.
void writeActorSprites(const std::string& root, const ActorSpriteSizes& sizes = {});
// Loads them into the registry's tables as its loaders do: body slot 0 and the equipment from
// the install folder (s_startDir must name root), the carpets, the red drake palette, aura
// companion 0 and mini-pet 0. 1 when every file loaded.
int loadActorSprites();

}  // namespace testkit
