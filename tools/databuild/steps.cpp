// The one list of the demo data set's steps. A new kind of data file adds its step here.
#include "tools/databuild/steps.h"

#include <cstring>

namespace databuild {

// Declarations of the steps (each defined in a file of its own in this folder).
bool buildTextData(const BuildContext& ctx);
// The world map's tables (world_map_step.cpp).
bool buildWorldMap(const BuildContext& ctx);
bool buildInstallFiles(const BuildContext& ctx);
bool buildTitlePictures(const BuildContext& ctx);
bool buildGuideData(const BuildContext& ctx);
bool buildSprites(const BuildContext& ctx);
bool buildInterfacePictures(const BuildContext& ctx);
bool buildHudBarPictures(const BuildContext& ctx);  // the HUD bar's sets
bool buildSelectPictures(const BuildContext& ctx);
bool buildScenario(const BuildContext& ctx);
bool buildSkillTable(const BuildContext& ctx);
bool buildCombatData(const BuildContext& ctx);
bool buildSkillMoveEffects(const BuildContext& ctx);
bool buildHomingMissileEffects(const BuildContext& ctx);
bool buildCastStrikeEffects(const BuildContext& ctx);
bool buildMultiHitEffects(const BuildContext& ctx);
bool buildRangeBurstEffects(const BuildContext& ctx);
bool buildAreaEffects(const BuildContext& ctx);
// The placed traps' flat and standing effects (placed_trap_step.cpp).
bool buildPlacedTrapEffects(const BuildContext& ctx);
bool buildFireworks(const BuildContext& ctx);
bool buildMapMarkers(const BuildContext& ctx);
bool buildFieldListArt(const BuildContext& ctx);
bool buildGroundItems(const BuildContext& ctx);
bool buildTitleMusic(const BuildContext& ctx);
bool buildMapList(const BuildContext& ctx);
bool buildMaps(const BuildContext& ctx);
bool buildObjectImages(const BuildContext& ctx);
bool buildGroundAndWeather(const BuildContext& ctx);
bool buildLauncherPictures(const BuildContext& ctx);
bool buildHeroData(const BuildContext& ctx);
bool buildPigeonPostShop(const BuildContext& ctx);
// The duel rankings a fresh installation keeps (duel_ranking_step.cpp).
bool buildDuelRankings(const BuildContext& ctx);
bool buildCursors(const BuildContext& ctx);
bool buildTooltipFrames(const BuildContext& ctx);
bool buildTrapSkills(const BuildContext& ctx);
// The title, guild-skill and guild mark tables.
bool buildTitleTable(const BuildContext& ctx);
bool buildGuildSkills(const BuildContext& ctx);
// The mini-pets' voices (pet_tones_step.cpp).
bool buildPetTones(const BuildContext& ctx);
// The loot filter window's keyed texts (drop_clean_step.cpp).
bool buildDropCleanTexts(const BuildContext& ctx);
// The job data and job texts of character creation (create_step.cpp).
bool buildCreateData(const BuildContext& ctx);
// The status window's sprites, layouts, capa catalogue, presets and keyed texts (status_step.cpp).
bool buildStatusWindow(const BuildContext& ctx);
// The demo costumes' file, sprites and palettes (costume_step.cpp).
bool buildCostumes(const BuildContext& ctx);
// The demo boss event's scene: its pictures, chime and compiled script (boss_event_step.cpp).
bool buildBossEvent(const BuildContext& ctx);
// The inventory panel's own sets, the item icons and badges (inventory_art.cpp).
bool buildInventoryPictures(const BuildContext& ctx);
// The demo maps' minimap pictures (minimap_step.cpp).
bool buildMinimapPictures(const BuildContext& ctx);
// The mini-pet icons and the skill icons (skill_window_art.cpp).
bool buildSkillWindowPictures(const BuildContext& ctx);
// The party's name gauges and the leader's call (party_art.cpp).
bool buildPartyPictures(const BuildContext& ctx);
// The guild emblem's badge sets, shapes, patterns and palettes (guild_emblem_art.cpp).
bool buildGuildEmblemPictures(const BuildContext& ctx);
// The chapter scene's, book's and help window's pictures and the scene's sounds (chapter_book_art.cpp).
bool buildChapterBookPictures(const BuildContext& ctx);
// The creature icons of the name plates (plate_icons_step.cpp).
bool buildPlateIcons(const BuildContext& ctx);

const StepEntry* buildSteps(int* count) {
    static const StepEntry steps[] = {
        {"text data", buildTextData},
        {"install files", buildInstallFiles},
        {"title pictures", buildTitlePictures},
        {"guide data", buildGuideData},
        {"sprites", buildSprites},
        {"combat data", buildCombatData},
        {"skill move effects", buildSkillMoveEffects},
        {"homing missile effects", buildHomingMissileEffects},
        {"cast and strike effects", buildCastStrikeEffects},
        {"multi-hit effects", buildMultiHitEffects},
        {"range and burst effects", buildRangeBurstEffects},
        {"area effects", buildAreaEffects},
        {"placed trap effects", buildPlacedTrapEffects},
        {"fireworks", buildFireworks},
        {"map markers", buildMapMarkers},
        {"field list art", buildFieldListArt},
        {"ground items", buildGroundItems},  // loot sprites, the glint and the quest mark
        {"interface pictures", buildInterfacePictures},
        {"inventory pictures", buildInventoryPictures},  // the lock mark, drop-clean and carrot buttons, item icons, badges
        {"hud bar pictures", buildHudBarPictures},  // the HUD bar's sets
        {"tooltip frames", buildTooltipFrames},
        {"select pictures", buildSelectPictures},
        {"scenario", buildScenario},
        {"skill table", buildSkillTable},
        {"title music", buildTitleMusic},
        {"map list", buildMapList},
        {"maps", buildMaps},
        {"world map", buildWorldMap},  // the world map's areas and roads
        {"object images", buildObjectImages},
        {"ground and weather", buildGroundAndWeather},
        {"launcher pictures", buildLauncherPictures},
        {"hero data", buildHeroData},
        {"pigeon post shop", buildPigeonPostShop},
        {"duel rankings", buildDuelRankings},  // data/duelRanking.dat from sources/duel_ranking.txt
        {"trap skills", buildTrapSkills},
        {"title table", buildTitleTable},    // titles and guild skills
        {"guild skills", buildGuildSkills},
        {"cursors", buildCursors},
        {"pet tones", buildPetTones},
        {"drop-clean texts", buildDropCleanTexts},  // the loot filter window's wording
        {"create data", buildCreateData},  // job data and job texts of character creation
        {"status window", buildStatusWindow},  // the status window's sprites, layouts and catalogue
        {"costumes", buildCostumes},  // costume.dat with the costumes' bodies, parts and palettes
        {"boss event", buildBossEvent},    // the Sage's scene, compiled from its script
        {"minimap pictures", buildMinimapPictures},  // "<map file>.tga" beside both demo maps
        {"skill window pictures", buildSkillWindowPictures},  // the mini-pet icons and the skill icons
        {"party pictures", buildPartyPictures},  // "name_bar.sd" and "leaders_bell.ogg"
        {"guild emblem pictures", buildGuildEmblemPictures},  // badge sets, shapes, patterns, palettes
        {"chapter and book pictures", buildChapterBookPictures},  // chapter scene, book, help, sounds
        {"plate icons", buildPlateIcons},  // the name plates' class, boss and kind icons
        {nullptr, nullptr},
    };
    *count = int(sizeof steps / sizeof steps[0]) - 1;
    return steps;
}

bool runStep(const BuildContext& ctx, const char* name) {
    int count = 0;
    const StepEntry* steps = buildSteps(&count);
    for (int i = 0; i < count; ++i)
        if (std::strcmp(steps[i].name, name) == 0) return steps[i].run(ctx);
    return false;
}

}  // namespace databuild
