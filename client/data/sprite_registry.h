#pragma once
// The sprite registry: every body, effect and interface picture the client keeps for the
// whole run. The loader thread fills it once, the map-loading thread refreshes the monster
// bodies of each map, the drawing code loads missing monster bodies on demand and only
// reads the rest. Files are found below the install folder (s_startDir); no loader here
// changes the current folder, so a loader thread leaves the main thread's state alone.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "client/data/body_names.h"
#include "engine/sprite/animation.h"
#include "engine/sprite/image_set.h"
#include "engine/sprite/sprite.h"

class cNUX;
class cMCU;

constexpr int kMaxEffectCount = 1433;
constexpr int kEffectHeaderSize = 2956;
constexpr int kEffectEntrySize = 98;
constexpr int kEffectFileHeadSize = 4 + kEffectHeaderSize;
constexpr int kEffectNameSize = 32;
constexpr int kEffectFileNameSize = 64;
constexpr int kMapBodyCapacity = 100;
constexpr int kPaletteEntries = 256;
constexpr int kPaletteBytes = 512;
constexpr int kEffectPaletteStride = 1280;
constexpr int kRebirthPaletteCount = 5;
static_assert(kEffectNameSize + kEffectFileNameSize + 2 == kEffectEntrySize);

enum : int { kEffectKindStream = 0, kEffectKindWhole = 1 };

// One entry of "data/effect_data.dat".
struct EffectEntry {
    char name[kEffectNameSize + 1];
    char fileName[kEffectFileNameSize + 1];
    uint16_t kind;
};

// The header and entries of "data/effect_data.dat" as read from a buffer. False, with a
// reason, when the count is negative or above the table, an entry leaves the buffer or an
// entry's kind is neither 0 nor 1.
struct EffectDataFile {
    uint8_t header[kEffectHeaderSize];
    int32_t count;
    EffectEntry entries[kMaxEffectCount];
};
bool parseEffectData(const uint8_t* data, size_t size, EffectDataFile& out, const char** reason);
// The u16 effect index slot at an even header offset (6..260, 2938..2954).
uint16_t effectIndexSlot(const uint8_t* header, int offset);

struct MapBody {
    int32_t body;
    int32_t variation;
};

class EffectSpriteTable {
public:
    int loadSprites(cNUX* archive, cMCU* arena);
    int convertSpriteFiles();
    int loadEffects(cNUX* archive, cMCU* arena);
    int loadMonsterAndNpcBodies(cNUX* archive, cMCU* arena);
    // Drawing by effect index; nothing for an index outside the table or a null entry.
    void draw(int effect, int x, int y, int action, int direction, int frame, int scaleX, int scaleY);
    void drawAnimated(int effect, int x, int y, int counter, int action, int direction, int scaleX, int scaleY);
    void drawShadow(int effect, int x, int y, int action, int direction, int frame, int scaleX, int scaleY);
    // With palette bankPalette of the effect palette bank (the sprite's own outside the bank);
    // blend 0xffff draws the plain action, another value with that blend at full alpha.
    void drawWithPalette(int effect, int x, int y, int bankPalette, int action, int direction, int frame, int scaleX,
                         int scaleY, int blend);
    // The effect object of index effect, or null outside the table.
    cANM_BASE* getSprite(int effect) const;
    int effectCount() const;
    void release();

    uint8_t m_header[kEffectHeaderSize] = {};
    uint16_t* m_paletteBank = nullptr;
    uint16_t m_paletteCount = 0;
    int32_t m_lowMemory = 0;
    int32_t m_mapBodyCount = 0;
    MapBody m_mapBodies[kMapBodyCapacity] = {};
};
extern EffectSpriteTable s_effectSpriteTable;

extern cANM_BASE* s_effectSprites[kMaxEffectCount];
extern uint8_t s_effectUnloadable[kMaxEffectCount];

// Body tables by body index.
extern cANM_BASE* s_bodySprites[kBodySlotCount];
extern cANM_BASE* s_bodyVariationSprites[kBodySlotCount][4];
extern cANM* s_bodyFallbackSprites[kBodySlotCount];
extern cANM* s_bodyFallbackVariationSprites[kBodySlotCount][4];
extern cANM_BASE* s_ownedBodySprites[kBodySlotCount];
extern cANMQ s_bigMonsterStreams[kMonsterBodyCount];
extern cANM s_bigMonsterSprites[kMonsterBodyCount];
extern cANM s_transformSprites[3];
extern cANM s_jobIconSprites[kJobIconCount];
extern cANM s_sageStoneAnim;

// Palettes.
extern uint16_t s_guildMarkPalette[512];
extern uint16_t s_guildMarkBaseColors[kPaletteEntries];
extern uint16_t s_guildMarkWorkPalette[kPaletteEntries];
extern uint16_t* s_redDrakePalette;
extern uint16_t* s_rebirthPalettes;      // 5 palettes
extern uint16_t* s_rebirthBallPalettes;  // 5 palettes

// Interface animations, sprites and image sets.
extern cANM s_npcExtraAnims[4];
extern cANM s_miniPetAnims[kMiniPetCount];
extern cANM s_duelBuffAnims[4];
extern cANM s_guildSkillBuffAnims[4];
extern cANM s_etcAnim, s_helpAnim, s_gateAnim, s_shopIconAnim, s_questNpcMarkAnim, s_jewelAnim, s_guideEffectAnim,
    s_itemTypeAnim, s_guildFlagAnim, s_guildMarkGlowAnim, s_magicalShieldAnim;
extern cANM s_rainAnims[3];
extern cANM s_magicCarpetAnims[6];
extern cANM s_guildBattlePortalAnim, s_gameManagerEffectAnim;
extern cSPRITE s_nameBarSprite, s_bottomSprite, s_triggerGaugeSprite, s_popupBoxSprite, s_bookSprite,
    s_itemFieldShapeSprite, s_hitTextSprite, s_designationIconSprite;
extern cSMI s_itemIcons, s_skillIcons, s_guildSkillIcons, s_gggIcons, s_loadingImages, s_guildColorPartitionImages;
extern cSPRITE s_guildIconShapeSprites[10];
extern cSPRITE s_guildHallLevelSprite, s_guildIconOutlineSprite, s_guildIconBaseShapeSprite;
extern cSPRITE s_personalShopSprites[6];
extern cSPRITE s_monsterDiscernerSprite, s_worldMapSprite, s_arcaSprite, s_bannerSprite, s_miniPetIconSprite;
extern cSPRITEQ s_loadingSprite, s_mainQuestEndingSprite;
// The interface sets the loading mode's thread fills (frames 293-302 of the first are the
// level digits 0-9).
extern cSPRITE s_interfaceSprite, s_interface2Sprite, s_dropCleanSprite, s_itemLockSprite, s_interfaceJapanSprite;

// Hero, summoned, transformation and operator bodies and the job icons.
int loadHeroBodies(cNUX* archive, cMCU* arena);
// The monster bodies m_mapBodies lists, into arena. Nonzero in every case.
int loadLocalBody(cNUX* archive, cMCU* arena);
void releaseFallbackBodies();
// 0 for body < 201, else 1: the body (and variation) loaded whole on the heap when missing.
int loadMonsterBody(int body, int variation);
cANM_BASE* getMonsterSprite(int body);
cANM_BASE* getMonsterVariationSprite(int body, int variation);

// The current map's number, which the preload names in its log from map 900 on; the
// map code points it at its lookup (null reads as map 0).
extern int (*s_currentMapNumber)();

// Path of a game-relative name below the install folder.
std::string installFile(const char* relative);
// A file below the install folder, whole; false when it does not open or a read fails (what
// a missing file means is the caller's to say).
bool readInstallFile(const char* relative, std::vector<uint8_t>& out);

// Static construction: the file-backed NPC and operator bodies and the transformation slots.
void constructSpriteRegistry();
// Tests: frees everything and puts every table back to its start (then constructs again).
void resetSpriteRegistry();
