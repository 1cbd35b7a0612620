// The interface animations, sprites and image sets of the registry, loaded in the order
// and with the failure rule of each.
#include <cstdio>
#include <string>

#include "client/data/registry_files.h"
#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "engine/core/file.h"
#include "engine/core/text_log.h"

// These objects sit outside the anonymous namespace and are not static, so they have external
// linkage despite the s_ prefix. The load tables below tie each slot to one file, for example slot
// 2 here to astro_bow.sad, so reordering a table changes what an index shows.
cANM s_npcExtraAnims[4];
// Slot i takes the file named by kMiniPetNames[i], so this array and that list must keep the same
// order and length.
cANM s_miniPetAnims[kMiniPetCount];
cANM s_duelBuffAnims[4];
cANM s_guildSkillBuffAnims[4];
cANM s_etcAnim, s_helpAnim, s_gateAnim, s_shopIconAnim, s_questNpcMarkAnim, s_jewelAnim, s_guideEffectAnim,
    s_itemTypeAnim, s_guildFlagAnim, s_guildMarkGlowAnim, s_magicalShieldAnim;
cANM s_rainAnims[3];
// Filled from slot 0 up to the first carpet that is missing or does not load; the slots after it
// stay unloaded while the group load still goes on.
cANM s_magicCarpetAnims[6];
cANM s_guildBattlePortalAnim, s_gameManagerEffectAnim;
cSPRITE s_nameBarSprite, s_bottomSprite, s_triggerGaugeSprite, s_popupBoxSprite, s_bookSprite,
    s_itemFieldShapeSprite, s_hitTextSprite, s_designationIconSprite;
cSMI s_itemIcons, s_skillIcons, s_guildSkillIcons, s_gggIcons, s_loadingImages, s_guildColorPartitionImages;
// Filled without gaps from slot 0; fewer than ten files is a normal case.
cSPRITE s_guildIconShapeSprites[10];
cSPRITE s_guildHallLevelSprite, s_guildIconOutlineSprite, s_guildIconBaseShapeSprite;
cSPRITE s_personalShopSprites[6];
cSPRITE s_monsterDiscernerSprite, s_worldMapSprite, s_arcaSprite, s_bannerSprite, s_miniPetIconSprite;
// These two are cSPRITEQ objects but are listed through cSPRITE pointers, so their table rows must
// set stream to true.
cSPRITEQ s_loadingSprite, s_mainQuestEndingSprite;
cSPRITE s_interfaceSprite, s_interface2Sprite, s_dropCleanSprite, s_itemLockSprite, s_interfaceJapanSprite;

namespace {

// Index of the message text that takes the file path as its single string argument.
constexpr int kMessageLoadFailed = 4;

// What a failed load does: end the registry load, end it after a log line, or nothing.
enum class OnFail { Stop, StopLogged, Skip };

// One animation to load. The path is relative to the install folder and only borrowed: loadAnim
// uses it during the call, so a caller may pass a local buffer.
struct AnimFile {
    cANM* target;
    const char* path;
    OnFail onFail;
};
// One sprite to load. The same borrowing of path holds here, and ownsPalette is handed unchanged
// to Load.
struct SpriteFile {
    cSPRITE* target;
    const char* path;
    int ownsPalette;
    OnFail onFail;
    bool stream;  // a cSPRITEQ: frames read when drawn
};
// There is no failure rule here because a failed image set ends the load in every case.
struct ImageSetFile {
    cSMI* target;
    const char* path;
    // Chooses iLoad instead of load.
    bool keepOpen;
};

// Turns a failed load into the value the loaders return: 1 lets the list go on, 0 ends it. Only
// StopLogged writes a line; Stop ends the load without one from here.
int fail(OnFail rule, const char* path) {
    if (rule == OnFail::Skip) return 1;
    if (rule == OnFail::StopLogged) {
        char text[1024];
        formatMessage(text, sizeof text, kMessageLoadFailed, "s", path);
        // The finished text goes through "%s" so that a percent sign in a path is not taken as a
        // format code.
        writeLog("%s", text);
    }
    return 0;
}

// Progress is published before the result is judged, so a file that fails still counts as one
// step.
int loadAnim(const AnimFile& f, cNUX* archive, cMCU* arena) {
    const int ok = f.target->Load(installFile(f.path).c_str(), 1, archive, arena);
    publishLoadProgress();
    return ok ? 1 : fail(f.onFail, f.path);
}

int loadSprite(const SpriteFile& f, cNUX* archive, cMCU* arena) {
    // An optional file that is absent returns before the progress step, so it does not count. One
    // that exists but fails to load does count, and then passes through the Skip rule in fail.
    if (f.onFail == OnFail::Skip && !gameFileExists(f.path)) return 1;
    const std::string path = installFile(f.path);
    // The cast selects cSPRITEQ's own Load. It is valid only when the target really is a cSPRITEQ,
    // which is what the stream flag promises.
    const int ok = f.stream ? static_cast<cSPRITEQ*>(f.target)->Load(path.c_str(), f.ownsPalette, archive, arena)
                            : f.target->Load(path.c_str(), f.ownsPalette, archive, arena);
    publishLoadProgress();
    return ok ? 1 : fail(f.onFail, f.path);
}

// The loader's result is returned as it is, so a zero stops loadAll at this file with no log line
// from here.
int loadImageSet(const ImageSetFile& f, cNUX* archive, cMCU* arena) {
    const std::string path = installFile(f.path);
    const int ok = f.keepOpen ? f.target->iLoad(path.c_str(), archive, arena) : f.target->load(path.c_str(), archive, arena);
    publishLoadProgress();
    return ok;
}

// Works through a table in its written order and stops at the first loader that returns 0. Targets
// loaded before that point stay loaded; nothing is rolled back here.
template <size_t N, class T, class Fn>
int loadAll(const T (&files)[N], Fn load, cNUX* archive, cMCU* arena) {
    for (const T& f : files)
        if (!load(f, archive, arena)) return 0;
    return 1;
}

// Loads the group in a fixed sequence: animations, sprites, image sets, then the designation icon.
// Each step returns 0 at once when a required file fails, so later targets are left untouched.
int loadFirstGroup(cNUX* archive, cMCU* arena) {
    static const AnimFile npcExtra[] = {
        {&s_npcExtraAnims[0], "data/npc/obitian.sad", OnFail::StopLogged},
        {&s_npcExtraAnims[1], "data/npc/dash_blade.sad", OnFail::StopLogged},
        {&s_npcExtraAnims[2], "data/npc/astro_bow.sad", OnFail::StopLogged},
        {&s_npcExtraAnims[3], "data/npc/cristal_water.sad", OnFail::StopLogged},
    };
    if (!loadAll(npcExtra, loadAnim, archive, arena)) return 0;
    // The joined path is a local string that outlives the loadAnim call using its c_str, but not
    // the loop pass.
    for (int i = 0; i < kMiniPetCount; ++i) {
        const std::string path = std::string("data/miniPet/") + kMiniPetNames[i];
        if (!loadAnim({&s_miniPetAnims[i], path.c_str(), OnFail::StopLogged}, archive, arena)) return 0;
    }
    static const AnimFile anims[] = {
        {&s_duelBuffAnims[0], "data/effects/duel_buff_fire.sad", OnFail::Stop},
        {&s_duelBuffAnims[1], "data/effects/duel_buff_water.sad", OnFail::Stop},
        {&s_duelBuffAnims[2], "data/effects/duel_buff_wind.sad", OnFail::Stop},
        {&s_duelBuffAnims[3], "data/effects/duel_buff_earth.sad", OnFail::Stop},
        {&s_guildSkillBuffAnims[0], "data/effects/GGG_skillbuff_active_fire.sad", OnFail::Stop},
        {&s_guildSkillBuffAnims[1], "data/effects/GGG_skillbuff_active_water.sad", OnFail::Stop},
        {&s_guildSkillBuffAnims[2], "data/effects/GGG_skillbuff_active_wind.sad", OnFail::Stop},
        {&s_guildSkillBuffAnims[3], "data/effects/GGG_skillbuff_active_earth.sad", OnFail::Stop},
        {&s_etcAnim, "data/interface/game/etc_anm.sad", OnFail::Stop},
        {&s_helpAnim, "data/interface/game/help.sad", OnFail::Stop},
        {&s_gateAnim, "data/interface/game/gateAnm.sad", OnFail::Stop},
        {&s_shopIconAnim, "data/interface/game/shopIcon.sad", OnFail::Stop},
        {&s_questNpcMarkAnim, "data/interface/game/questNpcMark.sad", OnFail::Stop},
        {&s_jewelAnim, "data/interface/game/jewel.sad", OnFail::Stop},
        {&s_guideEffectAnim, "data/interface/game/guide_effect.sad", OnFail::Stop},
        {&s_itemTypeAnim, "data/interface/game/itemType.sad", OnFail::Stop},
        {&s_guildFlagAnim, "data/interface/game/guild_flag.sad", OnFail::Stop},
        {&s_guildMarkGlowAnim, "data/interface/game/guild_mark_glow.sad", OnFail::Stop},
        {&s_magicalShieldAnim, "data/effects/magical_shield.sad", OnFail::Stop},
        {&s_rainAnims[0], "data/interface/game/effect_rain1.sad", OnFail::Stop},
        {&s_rainAnims[1], "data/interface/game/effect_rain2.sad", OnFail::Stop},
        {&s_rainAnims[2], "data/interface/game/effect_rain3.sad", OnFail::Stop},
    };
    if (!loadAll(anims, loadAnim, archive, arena)) return 0;
    // The magic carpets are numbered from 00; the first missing one ends the list.
    for (int i = 0; i < 6; ++i) {
        // The precision .2 pads the number to two digits, so i = 3 gives magic_carpet03.sad.
        char path[128];
        std::snprintf(path, sizeof path, "data/interface/game/magic_carpet%.2d.sad", i);
        // The end of the list is normal, not a load failure worth a log line.
        if (!gameFileExists(path)) break;
        // A carpet file that exists but does not load ends the list too, without failing the
        // group. Load is called directly, not through loadAnim, so carpets publish no progress.
        if (!s_magicCarpetAnims[i].Load(installFile(path).c_str(), 1, archive, arena)) break;
    }
    // Kept apart from the table above so that these two load after the carpets.
    static const AnimFile portals[] = {
        {&s_guildBattlePortalAnim, "data/interface/game/portal_guild_battle.sad", OnFail::Stop},
        {&s_gameManagerEffectAnim, "data/interface/game/effect_game_manager.sad", OnFail::Stop},
    };
    if (!loadAll(portals, loadAnim, archive, arena)) return 0;
    // The trigger gauge and the popup box are the optional entries; the game starts without their
    // files. The others end the load when they fail.
    static const SpriteFile sprites[] = {
        {&s_nameBarSprite, "data/interface/game/name_bar.sd", 1, OnFail::Stop, false},
        {&s_bottomSprite, "data/interface/game/bottom.sd", 1, OnFail::Stop, false},
        {&s_triggerGaugeSprite, "data/interface/game/TriggerGauge.sd", 1, OnFail::Skip, false},
        {&s_popupBoxSprite, "data/interface/popupBox.sd", 1, OnFail::Skip, false},
        {&s_bookSprite, "data/interface/game/book.sd", 1, OnFail::Stop, false},
        {&s_itemFieldShapeSprite, "data/misc/ItemFieldShape.sd", 1, OnFail::Stop, false},
        {&s_hitTextSprite, "data/interface/hitText.sd", 1, OnFail::Stop, false},
    };
    if (!loadAll(sprites, loadSprite, archive, arena)) return 0;
    // Only loading.smi is opened with keepOpen.
    static const ImageSetFile icons[] = {
        {&s_itemIcons, "data/misc/iconItem.smi", false},
        {&s_skillIcons, "data/misc/iconSkill.smi", false},
        {&s_guildSkillIcons, "data/misc/iconGuildSkill.smi", false},
        {&s_gggIcons, "data/misc/iconGGG.smi", false},
        {&s_loadingImages, "data/misc/loading.smi", true},
    };
    if (!loadAll(icons, loadImageSet, archive, arena)) return 0;
    // The last sprite's result is the result of the whole group.
    return loadSprite({&s_designationIconSprite, "data/interface/game/designation_icon.sd", 1, OnFail::Stop, false},
                      archive, arena);
}

// Runs the guild sprites, shop sprites, mixed sprites and one image set in that order, stopping at
// the first required file that fails.
int loadSecondGroup(cNUX* archive, cMCU* arena) {
    // Guild icon shapes: numbered from 00 while the file exists; an existing file that does
    // not load ends the registry load.
    for (int i = 0; i < 10; ++i) {
        char path[128];
        std::snprintf(path, sizeof path, "data/interface/game/guild_icon_shape%.2d.sd", i);
        // If even number 00 is absent the loop ends at once and the group carries on with no
        // shapes.
        if (!gameFileExists(path)) break;
        if (!loadSprite({&s_guildIconShapeSprites[i], path, 1, OnFail::Stop, false}, archive, arena)) return 0;
    }
    static const SpriteFile guild[] = {
        {&s_guildHallLevelSprite, "data/interface/game/guild_hall_level.sd", 0, OnFail::Stop, false},
        {&s_guildIconOutlineSprite, "data/interface/game/guild_icon_outline.sd", 0, OnFail::Stop, false},
        {&s_guildIconBaseShapeSprite, "data/interface/game/guild_icon_base_shape.sd", 0, OnFail::Stop, false},
    };
    if (!loadAll(guild, loadSprite, archive, arena)) return 0;
    // All six files, 00 to 05, are required: there is no existence test here, so a missing 02 ends
    // the load, unlike a missing guild icon shape.
    for (int i = 0; i < 6; ++i) {
        char path[128];
        std::snprintf(path, sizeof path, "data/interface/game/personal_shop_%.2d.sd", i);
        if (!loadSprite({&s_personalShopSprites[i], path, 1, OnFail::Stop, false}, archive, arena)) return 0;
    }
    // The last two rows set stream because their targets are cSPRITEQ objects; setting it on
    // another row would make the cast in loadSprite invalid.
    static const SpriteFile misc[] = {
        {&s_monsterDiscernerSprite, "data/interface/game/monsterDiscerner.sd", 0, OnFail::Stop, false},
        {&s_worldMapSprite, "data/interface/game/worldMap.sd", 0, OnFail::Stop, false},
        {&s_arcaSprite, "data/misc/arca.sd", 1, OnFail::Stop, false},
        {&s_bannerSprite, "data/misc/banner.sd", 1, OnFail::Stop, false},
        {&s_miniPetIconSprite, "data/interface/game/miniPetIcon.sd", 1, OnFail::Stop, false},
        {&s_loadingSprite, "data/interface/game/loading.sd", 0, OnFail::Stop, true},
        {&s_mainQuestEndingSprite, "data/interface/game/main_quest_ending.sd", 0, OnFail::Stop, true},
    };
    if (!loadAll(misc, loadSprite, archive, arena)) return 0;
    return loadImageSet({&s_guildColorPartitionImages, "data/interface/game/guild_icon_base_color_partition.smi", false},
                        archive, arena);
}

}  // namespace

// A group other than BeforePalettes runs the second list. Nonzero means that the chosen group
// loaded as far as its rules demand.
int loadInterfaceSprites(cNUX* archive, cMCU* arena, InterfaceGroup group) {
    return group == InterfaceGroup::BeforePalettes ? loadFirstGroup(archive, arena) : loadSecondGroup(archive, arena);
}

void releaseInterfaceSprites() {
    // The sprites the shutdown frees by name; the other interface objects go with the
    // process. resetSpriteRegistry does not touch them: a test that loads them into an arena
    // it gives back releases them itself.
    s_itemFieldShapeSprite.Release();
    s_nameBarSprite.Release();
    s_bottomSprite.Release();
    // This sprite and the popup box are optional, so Release can be called here on one that was
    // never loaded.
    s_triggerGaugeSprite.Release();
    s_popupBoxSprite.Release();
}
