/*
 * Turns body numbers into file names and, for monsters, into the way their files are loaded. One
 * running name index covers heroes, monsters and NPCs; bodyFileName picks the table by range and
 * subtracts that table's first index. monsterLoadMode takes a body number instead and searches two
 * short lists, with per-map loading for whatever neither holds. The tables are constant and
 * positional: an entry's place is its number, so the order is as much data as the names are. The
 * icon and pet names stand apart as plain exported arrays.
 */
#include "client/data/body_names.h"

namespace {

// Three entries a hero, so entry s is body slot s and name index s + 121: entry 24, Lancer01, is
// index 145. The text "null" keeps the place of a body without a file; it is a real string and not
// a null pointer, so loadHeroBodies has to compare the text to pass over it. Closing up such a
// place would move every later hero to another slot. The names carry no extension because
// loadHeroBodies adds ".sad" and loadHeroPalettes ".plt" to the same stem.
const char* const kHeroNames[78] = {
    "Knight01", "Knight02", "Knight03", "Warrior01", "Warrior02", "Warrior03", "Wizard01", "Wizard02", "Wizard03",
    "Werewolf01", "Werewolf02", "Werewolf03", "Priest01", "Priest02", "Priest03", "FallenAngel01", "FallenAngel02",
    "FallenAngel03", "Rogue01", "Rogue02", "Rogue03", "null", "null", "null", "Lancer01", "Lancer02", "Lancer03",
    "Archer01", "Archer02", "Archer03", "BeastTamer01", "null", "BeastTamer03", "null", "null", "null",
    "Princess01", "Princess02", "Princess03", "MagicalGirl01", "MagicalGirl02", "MagicalGirl03", "NecroMancer01",
    "NecroMancer02", "NecroMancer03", "Devil01", "Devil02", "Devil03", "SoulBringer01", "SoulBringer02",
    "SoulBringer03", "Champion01", "Champion02", "Champion03", "Opticalist01", "Opticalist02", "Opticalist03",
    "BeastMan01", "BeastMan02", "BeastMan03", "Maid01", "Maid02", "Maid03", "DemonSorceress01", "DemonSorceress02",
    "DemonSorceress03", "Musketeer01", "Musketeer02", "Musketeer03", "Alchemist01", "Alchemist02", "Alchemist03",
    "Captain01", "Captain02", "Captain03", "Cannoneer01", "Cannoneer02", "Cannoneer03",
};

// Entry i is body i + 201: entry 51, sage.sad, is body 252, the number loadLocalBody tests for.
// The table is full, since its 299 entries reach body 499, the last one below kBodySlotCount, and
// index 500 is already an end mark. Inserting or removing a name would shift the later bodies away
// from their numbers in the load-mode lists. A list shorter than the declared size would still
// compile and leave null pointers at its tail.
const char* const kMonsterNames[299] = {
    "SkeletonAxe.sad", "SkeletonSword.sad", "SkeletonKnight.sad", "Zombie.sad", "LivingDead.sad", "Ghost.sad",
    "Mummy.sad", "GhostArmor.sad", "Vampire.sad", "Lich.sad", "DarkElf.sad", "Assassin.sad", "AggressiveNative.sad",
    "FallenWizard.sad", "TempleKnight.sad", "DarkPriest.sad", "Conjuerer.sad", "Giant.sad", "ElfKing.sad",
    "Archmage.sad", "DemiBeholder.sad", "Reptile.sad", "CockFighter.sad", "LizardWarrior.sad", "LizardRider.sad",
    "RatFighter.sad", "Demon.sad", "Ogre.sad", "Bahomate.sad", "RedDemon.sad", "TurtleDragon.sad", "Spider.sad",
    "Scorpion.sad", "JellyFish.sad", "GiantWorm.sad", "KingCrab.sad", "InsectSwarm.sad", "Wolf.sad", "BigMole.sad",
    "MadBear.sad", "FireBogy.sad", "TongueEye.sad", "Gargoyle.sad", "MetalGolem.sad", "Centaurs.sad",
    "MermanKnight.sad", "TimberMan.sad", "Salamander.sad", "DarkFire.sad", "WhiteShadow.sad", "SkeletonSanta.sad",
    "sage.sad", "sage_master.sad", "tiamath_left_feeler.sad", "tiamath.sad", "tiamath_right_feeler.sad",
    "water_dragon.sad", "arch_devil.sad", "draco_lich.sad", "draco_lich_orb.sad", "Giant_Skull.sad",
    "Undead_Magician.sad", "Bone_Chimera.sad", "High_Elf.sad", "Gangster.sad", "Sikhs.sad", "Escapee.sad",
    "Mad_Demon.sad", "God_of_Death.sad", "Succubus.sad", "Mantis_Warrior.sad", "Pumpkin_Head.sad",
    "Monkey_King.sad", "Giant_Frog.sad", "Tongue_Monster.sad", "Dark_Buffalo.sad", "Unicorn.sad", "Apostles.sad",
    "Cherubim.sad", "guild_crest.sad", "shield_craft.sad", "elemantal_post.sad", "ether_shell.sad",
    "hollow_knight.sad", "guild_flag.sad", "Scarecrow.sad", "operator_man.sad", "operator_woman.sad",
    "Valkyrie.sad", "Dragoat.sad", "Giant Skeleton King.sad", "Giant Kerberos.sad", "Creature_TimeSeullrat.sad",
    "Creature_Teuruik.sad", "Creature_Griffon.sad", "Creature_Incubus.sad", "Creature_Leopold.sad",
    "Creature_Witchhwonteu.sad", "Creature_Valkyrie.sad", "Creature_Abyss.sad", "Creature_Lagerberg.sad",
    "Soldier_eript.sad", "Royal_eript.sad", "MutatedDevil_1.sad", "Cocoon.sad", "MutatedDevil_2.sad",
    "Giant_Infected.sad", "Barbaros_2.sad", "Gapp.sad", "MutatedDevil_3.sad", "Astarte.sad", "Nychia.sad",
    "Jonas_Fight.sad", "Barbaros.sad", "Scarecrow_Halloween.sad", "Falcon.sad", "Falcon_jr.sad",
    "Darline_Undead.sad", "Forest_Imp_FeatherHat.sad", "Forest_Imp_HornHat.sad", "Forest_Imp_LeafHat.sad",
    "Forest_shaman.sad", "Forest_guardian.sad", "Banshee.sad", "Connector.sad", "Raku.sad", "Hector.sad",
    "Test_Failure.sad", "Harmington_Slime.sad", "Harmington_Slime_Small.sad", "Gerio_Devil.sad",
    "Gerio_Original.sad", "Tainted_Golem.sad", "Tainted_Golem_Mini.sad", "Gerio_Original_Effect.sad", "Zephyr.sad",
    "ThunderTiger.sad", "wood_Fairy01.sad", "wood_Fairy02.sad", "Jaguar_01.sad", "Jaguar_02.sad", "Jaguar_03.sad",
    "Aridne.sad", "Smilodon01.sad", "Smilodon02.sad", "Woods_Guardian_01.sad", "Woods_Guardian_02.sad",
    "Woods_Guardian_03.sad", "Aridne_baby.sad", "Track_Ishmelga.sad", "Ballack_1.sad", "NPC_Poun_210209.sad",
    "Transring_Deline.sad", "Transring_Darline.sad", "NPC_Lennie.sad", "NPC_Known.sad", "NPC_EinerGarfield.sad",
    "NPC_Shultz.sad", "NPC_JohnMalcolm.sad", "NPC_Lynwood.sad", "NPC_Avnel.sad", "NPC_Miller.sad",
    "Wood_fairy03.sad", "Wood_fairy04.sad", "Forest_guardian_night.sad", "Smilodon03.sad",
    "Forest_Shaman_night.sad", "NPC_Solabi.sad", "NPC_Lunaby.sad", "Deepwood_dragon.sad", "Deepwood_dragon_PH2.sad",
    "Oberon.sad", "DistinguisherTiren.sad", "Caterpollar_Rebito.sad", "GrimReaper.sad", "NPC_Maestro_Shana.sad",
    "NPC_Maestro_Shery.sad", "AncientStone_01.sad", "AncientStone_02.sad", "NPC_Maestro_Tunga.sad",
    "NPC_Maestro_Tanpo.sad", "Golden_Rebito_800.sad", "Swamp_Crocodile.sad", "Swamp_Fanatic.sad",
    "Swamp_NightRider.sad", "Swamp_Slime.sad", "Swamp_Snake.sad", "Swamp_Ray.sad", "Lowmarsh_O_Nagh_Cynu.sad",
    "Golden_Rebito2_800.sad", "NPC_Darline_20th.sad", "NPC_Deline_20th.sad", "MoHD.sad", "MoHD_Cracked.sad",
    "NPC_SelviaBoss.sad", "NPC_LennieBoss.sad", "subjugation_elite_Sliame.sad", "Suzar-angkil_elite_Boss.sad",
    "SwampSpecter.sad", "Grail_Standard.sad", "SwampFinger_1.sad", "Grail_Agony.sad", "NPC_NativeMan.sad",
    "NPC_NativeWoman.sad", "Portadeteka.sad", "NPC_Dante.sad", "NPC_Zhail.sad", "NPC_Bandarakha.sad",
    "Grail_Saltation.sad", "Hashram.sad", "Revenant.sad", "Giant_Infected_N.sad", "NPC_Parmiseh.sad",
    "NPC_Punity.sad", "UR_Barrier.sad", "Wandering_Subject.sad", "Proto_Vessel.sad", "Warrior_Ghost.sad",
    "Lancer_Ghost.sad", "Wizard_Ghost.sad", "Cannoneer_Turret.sad", "CH_Beastman.sad", "CH_Devil.sad",
    "CH_Fallenangel.sad", "CH_Lancer.sad", "CH_Monk.sad", "CH_Musketeer.sad", "CH_Warrior.sad", "CH_Wizard.sad",
    "MoltenSteel_Warden.sad", "Night_Marauder.sad", "ShadowSpirit.sad", "Authority_Architect_01.sad",
    "Authority_Architect_02.sad", "Authority_Architect_03.sad", "Hyperion.sad", "NPC_Trapmauser.sad",
    "Nagi_Runestone.sad", "Hyperion_act6_Sun.sad", "Talos.sad", "Talos_shard.sad", "NPC_mirror_field_mover.sad",
    "Tanumaki.sad", "Tanumaki_BigNPC.sad", "CyclopsWave.sad", "BetaSubject-01.sad", "AbandonedSludge.sad",
    "AbandonedDrex.sad", "ByproductDepravity.sad", "Venom_Vessel.sad", "Lesser_vessel.sad", "Gamma_subject.sad",
    "Ershuka_Blackhole.sad", "Ershuka_1p.sad", "Ershuka_2p.sad", "Desolation_Pilgrim.sad", "Aster_Servant.sad",
    "Entropic_Servant.sad", "Garion.sad", "NPC_Attendee_M1.sad", "NPC_Attendee_M2.sad", "NPC_Attendee_F1.sad",
    "NPC_Attendee_F2.sad", "NPC_Discordia_1.sad", "NPC_Discordia_2.sad", "NPC_Erishias.sad", "scarecrow_talos.sad",
    "Nuckelon.sad", "Ball_Lightning.sad", "wood_bridge01.sad", "wood_bridge02.sad", "wood_bridge03.sad",
    "wood_bridge04.sad", "wood_bridge05.sad", "wood_bridge06.sad", "floor01.sad", "floor02.sad", "floor03.sad",
    "floor04.sad", "floor05.sad", "floor06.sad", "floor07.sad", "floor08.sad", "underrock01.sad", "underrock02.sad",
    "underrock03.sad", "box_01.sad", "box_02.sad", "box_03.sad", "oak_barrel01.sad", "oak_barrel02.sad",
    "oak_barrel03.sad", "Black_Dealer.sad", "Nuckelon_Block.sad", "Nuckelon01.sad", "NPC_Inarhis.sad",
    "Npc_Inarhis_Fox.sad", "NPC_Inarhis_Expo.sad", "Npc_Inarhis_Fox_Expo.sad",
};

// Entry i is NPC body i + 101 and name index i + 501, so MAN1.sad is body 101 and index 501.
// Entries 59 to 61, fat_girl, frog and rabbit, are bodies 160 to 162, the slots that the sprite
// registry points at its transform sprites; moving them would part the two.
const char* const kNpcNames[100] = {
    "MAN1.sad", "MAN2.sad", "WOMAN1.sad", "WOMAN2.sad", "YOUNG_MAN1.sad", "YOUNG_MAN2.sad", "LADY1.sad",
    "LADY2.sad", "GRAND_FATHER.sad", "GRAND_MOTHER.sad", "BOY1.sad", "BOY2.sad", "GIRL1.sad", "GIRL2.sad",
    "NOBLE_MAN1.sad", "NOBLE_MAN2.sad", "NOBLE_WOMAN1.sad", "NOBLE_WOMAN2.sad", "NOBLE_BOY.sad", "NOBLE_GIRL.sad",
    "GYPSY_MAN1.sad", "GYPSY_MAN2.sad", "GYPSY_WOMAN1.sad", "GYPSY_WOMAN2.sad", "GYPSY_BOY1.sad", "GYPSY_BOY2.sad",
    "GYPSY_GIRL1.sad", "GYPSY_GIRL2.sad", "FARMER1.sad", "FARMER2.sad", "WOODCUTTER1.sad", "WOODCUTTER2.sad",
    "MINER.sad", "SAILER.sad", "HALBERD_MAN.sad", "TEMPLE_KNIGHT_M.sad", "TEMPLE_KNIGHT_F.sad", "BISHOP.sad",
    "PRIEST.sad", "NUN.sad", "MERCENARY_SOLDIER_M.sad", "MERCENARY_SOLDIER_F.sad", "BAGGER.sad", "DANCING_GIRL.sad",
    "INSTRUCTOR_M.sad", "INSTRUCTOR_F.sad", "CADET1.sad", "CADET2.sad", "WIZARD.sad", "MAGICIAN_M.sad",
    "MAGICIAN_F.sad", "SHOPKEEPER_WEAPON.sad", "GROCER_M.sad", "GROCER_F.sad", "PITCHMAN_M.sad", "PITCHMAN_F.sad",
    "PITCHMAN_GRAND_FATHER.sad", "PITCHMAN_GRAND_MOTHER.sad", "ANGEL.sad", "fat_girl.sad", "frog.sad", "rabbit.sad",
    "Collab1_NPC_Leader_161121.sad", "Collab1_NPC_Narrator_161121.sad", "Collab1_NPC_reader_161213.sad",
    "Collab1_NPC_Maid_161213.sad", "Collab1_NPC_Smiler_161213.sad", "Collab2_NPC_Gardener.sad",
    "Collab2_NPC_Knight.sad", "Rosewelt.sad", "Kertol.sad", "lker.sad", "Belita.sad", "Estelle.sad", "Jonas.sad",
    "Hunin.sad", "Amille.sad", "Amille_Fight.sad", "Mint.sad", "Poreda.sad", "Darline.sad", "Deline.sad",
    "Darline_Hunter_Hair.sad", "Darline_Hunter_Hood.sad", "Darline_SD.sad", "Deline_SD.sad", "Deline_Halloween.sad",
    "Darline_Halloween.sad", "Darline_Newyear.sad", "Deline_Newyear.sad", "NPC_GentlemanJessy.sad",
    "NPC_GentlemanJessyNoArm.sad", "NPC_Harmington.sad", "NPC_GentlemanJessy_sit.sad",
    "NPC_GentlemanJessy_Intro.sad", "NPC_GentlemanJessy_dead.sad", "NPC_Leyan.sad", "NPC_Hidenell.sad",
    "NPC_Kaylyn.sad", "NPC_Haze.sad",
};

// Monsters loaded once at start and kept from map to map. loadLocalBody passes over a map entry
// with one of these numbers altogether, so the variation in that entry is not loaded there either.
constexpr int kWholeBodies[] = {201, 202, 204, 205, 207, 211, 212, 213, 214, 215, 217, 222, 223,
                                224, 226, 232, 233, 234, 235, 236, 238, 241, 243, 250, 251};
// Monsters that get a stream at start and a whole copy only for a map that lists them. The two
// lists share no number; a number entered in both would count as whole, because monsterLoadMode
// searches that list first.
constexpr int kBigBodies[] = {203, 208, 209, 218, 219, 228, 229, 231, 240, 244, 245, 246, 249, 261, 262, 263,
                              264, 265, 266, 267, 268, 269, 270, 271, 272, 273, 274, 275, 276, 277, 278, 279};

}  // namespace

// In the order of the hero table, one icon for each group of three bodies: hero slot 24, Lancer01,
// belongs to icon 24 / 3 = 8. The places for fighter and summoner match the groups whose three
// names are all "null". The header's extern declaration has to be seen before this line, since a
// const array at namespace scope would otherwise be private to this source.
const char* const kJobIconNames[kJobIconCount] = {
    "job_icon_knight.sad",      "job_icon_warrior.sad",    "job_icon_wizard.sad",
    "job_icon_werewolf.sad",    "job_icon_priest.sad",     "job_icon_fallen_angel.sad",
    "job_icon_rogue.sad",       "job_icon_fighter.sad",    "job_icon_lancer.sad",
    "job_icon_archer.sad",      "job_icon_tamer.sad",      "job_icon_summoner.sad",
    "job_icon_princess.sad",    "job_icon_magical_girl.sad", "job_icon_necromancer.sad",
    "job_icon_devil.sad",       "job_icon_soul.sad",       "job_icon_champion.sad",
    "job_icon_opticalist.sad",  "job_icon_beast_man.sad",  "job_icon_maid.sad",
    "job_icon_demon_sorceress.sad", "job_icon_musketeer.sad", "job_icon_alchemist.sad",
    "job_icon_captain.sad",     "job_icon_cannoneer.sad",
};

// Positional like the other tables, with indices 0 to 23. The strings are file names, so their
// spelling has to stay that of the files.
const char* const kMiniPetNames[kMiniPetCount] = {
    "SpritOfFire.sad", "SpritOfWater.sad", "SpritOfWind.sad", "SpritOfEarth.sad", "SpritOfLight.sad",
    "SpritOfDark.sad", "Salamander.sad",   "Undine.sad",      "Silf.sad",         "Nom.sad",
    "Wisp.sad",        "Shadow.sad",       "Hwa.sad",         "Soo.sad",          "Poong.sad",
    "Ji.sad",          "Vit.sad",          "Am.sad",          "Haoring.sad",      "Mioring.sad",
    "Sooring.sad",     "Daoring.sad",      "Chaoring.sad",    "Goring.sad",
};

// Checks the ranges one after another; they do not overlap, so the order of the tests does not
// matter. The result points to a string constant that lives as long as the program and must not be
// freed.
const char* bodyFileName(int n) {
    // Covers 121 to 198. The result can be the text "null", which is a different answer from the
    // null pointer at the end of the function.
    if (n >= kHeroNameBase && n < kHeroNameBase + kHeroBodyCount) return kHeroNames[n - kHeroNameBase];
    // Covers 201 to 499, where name index and body number are the same, so callers pass a
    // monster's body number unchanged.
    if (n >= kFirstMonsterBody && n < kFirstMonsterBody + kMonsterBodyCount) return kMonsterNames[n - kFirstMonsterBody];
    // Both offsets come off at once: index 560 gives 560 - 400 - 101 = 59, fat_girl.sad. Callers
    // holding an NPC body number must add kNpcNameBase first; body 160 passed as it is would land
    // in the hero range and give entry 39, MagicalGirl01.
    const int npc = n - kNpcNameBase - kFirstNpcBody;
    // The lower bound is needed because npc is negative for every index below 501.
    if (npc >= 0 && npc < kNpcBodyCount) return kNpcNames[npc];
    // These three indices follow directly on the last hero, monster and NPC name, so a loop that
    // runs on past its list meets the mark before it reaches the next table.
    if (n == 199 || n == 500 || n == 601) return "end";
    // Reached by indices 0 to 120, by 200 and by anything negative or above 601. Building a
    // std::string from this null pointer is not allowed, so callers that can leave the ranges have
    // to test for it.
    return nullptr;
}

// Takes a body number and does no range check. An NPC or hero number also gives kLoadPerMap, so
// the answer does not show that the body is a monster; loadLocalBody checks the range before it
// asks.
int monsterLoadMode(int body) {
    for (int b : kWholeBodies)
        if (b == body) return kLoadWhole;
    for (int b : kBigBodies)
        if (b == body) return kLoadBig;
    // The default for a monster in neither list, for example 206 or 252. Body 252 has to stay out
    // of both lists, because loadLocalBody loads the sage stone only on the per-map path.
    return kLoadPerMap;
}
