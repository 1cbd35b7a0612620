#include "testkit/actor_sprites.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "client/data/body_names.h"
#include "client/data/equipment_sprites.h"
#include "client/data/item_model.h"
#include "client/data/registry_files.h"
#include "client/data/sprite_registry.h"
#include "engine/core/byte_order.h"
#include "engine/sprite/pixel_convert.h"
#include "testkit/data_writers.h"
#include "testkit/picture_writers.h"
#include "testkit/rle_builder.h"

namespace testkit {

// Indexed by direction row, then step. Only equipment files carry these values; bodies, carpets
// and companions store 0 for every step. The pattern flips between steps and between neighbouring
// rows, so a mixed-up index shows.
const uint8_t kEquipmentBehind[kActorDirections][kActorSteps] = {{1, 0}, {0, 1}, {1, 0}, {0, 1}};

namespace {

constexpr int kDirectionKindFour = 3;
constexpr char kBodyPath[] = "data/heros/Knight01.sad";
constexpr char kRedDrakePath[] = "data/interface/game/red_drake.plt";
constexpr char kAuraPath[] = "data/npc/obitian.sad";
constexpr int kCarpets = 5;

// The precision in the format pads to two digits: 3 gives magic_carpet03.sad.
std::string carpetPath(int n) {
    char path[64];
    std::snprintf(path, sizeof path, "data/interface/game/magic_carpet%.2d.sad", n);
    return path;
}
std::string equipmentPath(const char* name) { return std::string("data/equipment/") + name; }
std::string miniPetPath() { return std::string("data/miniPet/") + kMiniPetNames[0]; }

// A solid rectangle of palette index 1 whose top-left lies (left, top) from the draw point.
Bytes rectangle8(int width, int height, int left, int top) {
    // The builder wants the draw point measured from the frame's corner, hence the turned signs: a
    // left of -20 is passed as 20.
    return buildRleFrame8(width, height, -left, -top, std::vector<uint8_t>(static_cast<size_t>(width) * height, 1));
}
Bytes rectangleMask(int width, int height, int left, int top) {
    return buildMaskFrame(width, height, -left, -top, std::vector<uint8_t>(static_cast<size_t>(width) * height, 1));
}

// Only entry 1 has a colour, as the rectangles use no other index.
std::vector<uint16_t> paletteWith(uint16_t colour) {
    std::vector<uint16_t> palette(256, 0);
    palette[1] = colour;
    return palette;
}

// Every action alike: four direction rows of two steps on the one stored frame.
AnimationSpec oneShapeAnimation(const Bytes& frame, uint16_t colour, int actions, bool behindFlags) {
    AnimationSpec desc;
    desc.body.bitsPerPixel = 8;
    desc.body.palette = paletteWith(colour);
    desc.body.frames = {frame};
    for (int a = 0; a < actions; ++a) {
        ActionSpec action;
        action.steps = kActorSteps;
        action.kind = kDirectionKindFour;
        action.directions = kActorDirections;
        action.speed = kActorStepDelay;
        action.stepFlags.assign(kActorSteps, 0);
        // All steps of all directions show frame 0, the only one stored.
        action.frames.assign(kActorDirections * kActorSteps, 0);
        // Step values are appended row by row, in the order directions * steps that the frame list
        // uses.
        for (int row = 0; row < kActorDirections; ++row)
            for (int step = 0; step < kActorSteps; ++step)
                action.stepValues.push_back(behindFlags ? kEquipmentBehind[row][step] : 0);
        desc.actions.push_back(action);
    }
    return desc;
}

void withShadow(AnimationSpec& desc, const Bytes& shadow) {
    desc.body.shadow = true;
    desc.body.shadowFrames = {shadow};
}

}  // namespace

Bytes actorBodyFile(const ActorSpriteSizes& s) {
    // Centred across the draw point with its bottom edge on it. At 40 by 60 the body starts 20
    // left and 60 above.
    AnimationSpec desc = oneShapeAnimation(rectangle8(s.bodyWidth, s.bodyHeight, -s.bodyWidth / 2, -s.bodyHeight),
                                           kActorBodyColour, kActorActionCount, false);
    withShadow(desc, rectangleMask(s.bodyWidth, 4, -s.bodyWidth / 2, -2));
    return buildAnimationFile(desc);
}

Bytes actorEquipmentFile(const ActorSpriteSizes& s, bool rightSide, uint16_t colour) {
    // Both sides reach into the body by the overlap and mirror each other. With body 40, equipment
    // 10 and overlap 4, the right piece covers 16..26 and the left one -26..-16.
    const int left = rightSide ? s.bodyWidth / 2 - s.equipmentOverlap : -s.bodyWidth / 2 - s.equipmentWidth + s.equipmentOverlap;
    // Centres the piece at half the body's height.
    const int top = -s.bodyHeight / 2 - s.equipmentHeight / 2;
    return buildAnimationFile(
        oneShapeAnimation(rectangle8(s.equipmentWidth, s.equipmentHeight, left, top), colour, kActorActionCount, true));
}

// Centred on the draw point both ways, with a shadow of exactly the same area, and only two
// actions.
Bytes actorCarpetFile(const ActorSpriteSizes& s) {
    AnimationSpec desc = oneShapeAnimation(rectangle8(s.carpetWidth, s.carpetHeight, -s.carpetWidth / 2, -s.carpetHeight / 2),
                                           kActorCarpetColour, 2, false);
    withShadow(desc, rectangleMask(s.carpetWidth, s.carpetHeight, -s.carpetWidth / 2, -s.carpetHeight / 2));
    return buildAnimationFile(desc);
}

Bytes actorCompanionFile(const ActorSpriteSizes& s, uint16_t colour) {
    return buildAnimationFile(
        oneShapeAnimation(rectangle8(s.companionSize, s.companionSize, -s.companionSize / 2, -s.companionSize), colour, 1,
                          false));
}

// Changes the shared template table in place and leaves the item's other fields alone, so the
// entry stays changed for later tests.
void makeWearableTemplate(uint16_t item, uint16_t itemClass, uint16_t look) {
    ItemTemplate& t = itemTemplateTable()[item];
    t.setU16(kTplClass, itemClass);
    t.setU16(kTplGenderRule, 0x30);  // either form of job
    t.setU32(kTplJobMask, 0xffffffffu);
    t.setU16(kTplLookCode, look);
}

void writeActorSprites(const std::string& root, const ActorSpriteSizes& sizes) {
    writeDataFile(root, kBodyPath, actorBodyFile(sizes));
    writeDataFile(root, equipmentPath(kWeaponFileNames[0][0]), actorEquipmentFile(sizes, true, kActorWeaponColour));
    writeDataFile(root, equipmentPath(kOffHandFileNames[0][0]), actorEquipmentFile(sizes, false, kActorOffHandColour));
    for (int n = 0; n < kCarpets; ++n) writeDataFile(root, carpetPath(n), actorCarpetFile(sizes));
    // Palette files store RGB565.
    Bytes drake(kPaletteBytes, 0);
    // Byte 2 is where entry 1 begins, at two bytes per entry.
    writeU16LE(&drake[2], rgb555To565(kActorRedDrakeColour));
    writeDataFile(root, kRedDrakePath, drake);
    writeDataFile(root, kAuraPath, actorCompanionFile(sizes, kActorAuraColour));
    writeDataFile(root, miniPetPath(), actorCompanionFile(sizes, kActorMiniPetColour));
}

int loadActorSprites() {
    // Has to come first, as the next line already uses s_bodySprites[0].
    createHeroBodyObjects();
    int ok = s_bodySprites[0]->Load(installFile(kBodyPath).c_str(), 1, nullptr, nullptr);
    loadEquipmentSprites();
    // The equipment loader's outcome is read from the sprites themselves: each must have its
    // actions. The results are joined with a bitwise and, so one failure keeps ok at 0 while the
    // remaining files are still tried.
    ok &= s_weaponSprites[0][0] && s_weaponSprites[0][0]->m_pActions && s_offHandSprites[0][0].m_pActions;
    for (int n = 0; n < kCarpets; ++n) ok &= s_magicCarpetAnims[n].Load(installFile(carpetPath(n).c_str()).c_str(), 1);
    // Frees the palette of an earlier call, so loading again does not leak it.
    std::free(s_redDrakePalette);
    s_redDrakePalette = static_cast<uint16_t*>(std::malloc(kPaletteBytes));
    // Leaves at once, before the aura and mini pet are loaded, because the steps below need the
    // palette's contents.
    if (!s_redDrakePalette || !readExactFile(kRedDrakePath, s_redDrakePalette, kPaletteBytes)) return 0;
    // Turns the file's little-endian bytes into native values in place; the colour conversion
    // after it works on whole 16-bit numbers.
    for (int i = 0; i < kPaletteEntries; ++i) s_redDrakePalette[i] = readU16LE(reinterpret_cast<uint8_t*>(s_redDrakePalette + i));
    convertPalette565(s_redDrakePalette, kPaletteEntries);
    ok &= s_npcExtraAnims[0].Load(installFile(kAuraPath).c_str(), 1);
    ok &= s_miniPetAnims[0].Load(installFile(miniPetPath().c_str()).c_str(), 1);
    return ok ? 1 : 0;
}

}  // namespace testkit
