/*
 * Loads and frees the weapon, off-hand and wing sprites named in fixed file tables. Weapon cells
 * hold pointers because some cells share the sprite of a neighbour, and a parallel flag table
 * records which cell created its object. Loading begins with a full release, then walks the rows
 * and columns upwards so that a shared cell finds its source already filled. Release deletes
 * through the owning cells and clears the rest.
 */
#include "client/data/equipment_sprites.h"

#include <cstring>
#include <new>
#include <string>

#include "client/data/registry_files.h"
#include "client/data/sprite_registry.h"
#include "platform/fs.h"

// A null cell has no weapon sprite. Several cells may hold the same pointer, so never delete
// through this table without checking s_weaponOwned. Pointers taken from here end with the next
// load or release.
cANM* s_weaponSprites[kEquipmentRows][kEquipmentColumns];
// These are objects, not pointers, so a cell without a file still exists as a cANM that was never
// loaded.
cANM s_offHandSprites[kEquipmentRows][kEquipmentColumns];
// Even indexes hold the _L files and odd ones the _R files: 2 and 3 are the pair of Cannoneer02.
cANM s_wingSprites[kWingSpriteCount];

// clang-format off
const char* const kWeaponFileNames[kEquipmentRows][kEquipmentNameSlots] = {
    {"knight - short sword.sad", "knight - long sword.sad", "knight - bastard sword.sad", "knight - broad sword.sad", "knight - Scimitar.sad", "knight - Falchion.sad", "knight - Sword Stick.sad", "knight - Cutlass.sad", "knight - Kris.sad", "knight - Cinquedea.sad", "knight - Hand Axe.sad", "end"},
    {"warrior - Two handed Sword.sad", "warrior - Zweihander.sad", "warrior - Bastard Sword.sad", "warrior - Flamberge.sad", "warrior - Executioner's Sword.sad", "warrior - Large Axe.sad", "warrior - Battle Axe.sad", "end"},
    {"wizard - Staff.sad", "wizard - Short Staff.sad", "wizard - Long Staff.sad", "wizard - Alpenstock.sad", "wizard - Magical Staff.sad", "end"},
    {"end"},
    {"priest - Club.sad", "priest - Mace.sad", "priest - Hammer.sad", "priest - War Hammer.sad", "priest - Morning Star.sad", "priest - Scepter.sad", "priest - Flail.sad", "end"},
    {"fallen angel - Copper Wing.sad", "end"},
    {"rogue - Dart.sad", "rogue - Dagger.sad", "rogue - Handed Dagger.sad", "rogue - Boomerang.sad", "rogue - Bola.sad", "rogue - Tomahawk.sad", "rogue - Chakram.sad", "end"},
    {"end"},
    {"lancer - Short Spear.sad", "lancer - Long Spear.sad", "lancer - Winged Spear.sad", "lancer - Pike.sad", "lancer - Lance.sad", "lancer - Trident.sad", "lancer - Fork.sad", "lancer - Halberd.sad", "lancer - Glaive.sad", "lancer - Javelin.sad", "end"},
    {"archer - Short Bow.sad", "archer - Long Bow.sad", "archer - Composite Bow.sad", "end"},
    {"tammer - Flute.sad", "tammer - Clarinet.sad", "tammer - Oboe.sad", "tammer - Recorder.sad", "tammer - Grass Harp.sad", "tammer - Bamboo Flute.sad", "end"},
    {"useSameWeapon", "useSameWeapon", "useSameWeapon", "useSameWeapon", "useSameWeapon", "useSameWeapon", "end"},
    {"princess - Sling.sad", "princess - Chained Sling.sad", "end"},
    {"magical girl - Rod.sad", "magical girl - Baton.sad", "magical girl - Wand.sad", "magical girl - Mike Rod.sad", "magical girl - Magical Rod.sad", "#05", "end"},
    {"end"},
    {"devil - Leather Whip.sad", "devil - Chained Whip.sad", "devil - Flame Whip.sad", "end"},
    {"SoulBringer - scythe.sad", "SoulBringer - Bird Scythe.sad", "SoulBringer - Crow Scythe.sad", "SoulBringer - Diamond Scythe.sad", "SoulBringer - Giant Scythe.sad", "SoulBringer - Hook Scythe.sad", "SoulBringer - Horse Slasher.sad", "SoulBringer - Mower.sad", "SoulBringer - Semicircle Scythe.sad", "SoulBringer - Sickle Spear.sad", "SoulBringer - Silver Scythe.sad", "SoulBringer - Steel Scythe.sad", "SoulBringer - Thick Scythe.sad", "end"},
    {"Champion - Hit Gloves.sad", "Champion - Blade Hit Gloves.sad", "Champion - Iron Hit Gloves.sad", "Champion - Circle Blade Hit Gloves.sad", "Champion - Spear Blade Hit Gloves.sad", "Champion - Snake Form Hit Gloves.sad", "Champion - Hawk Form Hit Gloves.sad", "Champion - Bear Form Hit Gloves.sad", "Champion - Puma Form Hit Gloves.sad", "Champion - Spiral Hit Claw.sad", "Champion - Silver-Plate Hit Gloves.sad", "Champion - Gold-Plate Hit Gloves.sad", "end"},
    {"Opticalist - Ancient Book.sad", "Opticalist - Thick Book.sad", "Opticalist - Thin Book.sad", "Opticalist - Heavenly Book.sad", "Opticalist - Tartarean Book.sad", "Opticalist - Under Seal Book.sad", "Opticalist - Huge Book.sad", "Opticalist - Archaic Parchment.sad", "Opticalist - Woodblock.sad", "Opticalist - Slate.sad", "end"},
    {"BeastMan - Short Twin Sword.sad", "BeastMan - Normal Twin Sword.sad", "BeastMan - Bending Twin Sword.sad", "#05", "BeastMan - Different Twin Sword.sad", "BeastMan - Double Edge Twin Sword.sad", "BeastMan - Spike Twin Sword.sad", "BeastMan - Guard Twin Sword.sad", "BeastMan - Flame Twin Sword.sad", "BeastMan - Ice Twin Sword.sad", "BeastMan - Black Twin Sword.sad", "BeastMan - Unicorn Twin Sword.sad", "BeastMan - Devil Twin Sword.sad", "end"},
    {"Maid - Long Broom.sad", "Maid - basic Broom.sad", "Maid - Witch's Broom.sad", "Maid - Broom for Ground Sweep.sad", "Maid - Broom by Braiden.sad", "Maid - Broom decorated Monkey Puppet.sad", "Maid - Feather Duster.sad", "Maid - Peacock's Tail shape Duster.sad", "Maid - Lace Duster.sad", "Maid - Rabbit's Tail shape Duster.sad", "Maid - Duster for Blanket dusting.sad", "Maid - Carnation's shape Mop.sad", "Maid - Mop made by Fabric.sad", "Maid - Palace's Pillar Shape Mop.sad", "Maid - Maid Skirt's Shape Mop.sad", "end"},
    {"DemonSorceress - Iron Dark Core.sad", "DemonSorceress - Ring Dark Core.sad", "DemonSorceress - Magical Dark Core.sad", "DemonSorceress - Old Dark Core.sad", "DemonSorceress - Golden Dark Core.sad", "DemonSorceress - Shining Dark Core.sad", "DemonSorceress - Twin Dark Core.sad", "DemonSorceress - Mystic Dark Core.sad", "DemonSorceress - Skull Dark Core.sad", "DemonSorceress - Burning Dark Core.sad", "DemonSorceress - Diamond Dark Core.sad", "DemonSorceress - Devil Dark Core.sad", "DemonSorceress - Chaos Dark Core.sad", "end"},
    {"Musketeer - Bladewear Musket.sad", "Musketeer - Cocoon Pistol.sad", "Musketeer - Conestoga Revolver.sad", "Musketeer - Cover Pistol.sad", "Musketeer - Dragon Musket.sad", "Musketeer - Horn Musket.sad", "Musketeer - Musket for Target practice.sad", "Musketeer - Regal Musket.sad", "Musketeer - Revolver for Traning.sad", "Musketeer - Sovereign Revolver.sad", "Musketeer - Square Revolver.sad", "Musketeer - Stray Revolver.sad", "Musketeer - Saw Blade Pistol.sad", "end"},
    {"Alchemist_mw01.sad", "Alchemist_mw02.sad", "Alchemist_mw03.sad", "Alchemist_mw04.sad", "Alchemist_mw05.sad", "Alchemist_mw06.sad", "Alchemist_mw07.sad", "Alchemist_mw08.sad", "Alchemist_mw09.sad", "Alchemist_mw10.sad", "Alchemist_mw11.sad", "Alchemist_mw12.sad", "Alchemist_mw13.sad", "Alchemist_mw14.sad", "Alchemist_mw15.sad", "Alchemist_mw16.sad", "end"},
    {"Captain_mw01.sad", "Captain_mw02.sad", "Captain_mw03.sad", "Captain_mw04.sad", "Captain_mw05.sad", "Captain_mw06.sad", "Captain_mw07.sad", "Captain_mw08.sad", "end"},
    {"Cannoneer - Training Cannon_F.sad", "Cannoneer - Hand Cannon_F.sad", "Cannoneer - Saker Cannon_B.sad", "Cannoneer - Carronade Cannon_B.sad", "Cannoneer - Falconet Cannon_F.sad", "Cannoneer - Culverin Cannon_B.sad", "Cannoneer - Twin Head Cannon_B.sad", "Cannoneer - Dragon Cannon_B.sad", "end"},
};

// Rows follow the weapon table, so row 0 here belongs to row 0 there. The slots after "end" are
// null pointers, and the loader compares names with strcmp, so a row needs its "end" right after
// the last name; a row with no files still needs one.
const char* const kOffHandFileNames[kEquipmentRows][kEquipmentNameSlots] = {
    {"knight - Buckler.sad", "knight - Large Shield.sad", "knight - Kite Shield.sad", "knight - Tower Shield.sad", "knight - Spiked Shield.sad", "knight - Main Gauche.sad", "end"},
    {"end"},
    {"end"},
    {"end"},
    {"priest - Buckler.sad", "priest - Large Shield.sad", "priest - Kite Shield.sad", "priest - Tower Shield.sad", "priest - Spiked Shield.sad", "priest - Main Gauche.sad", "end"},
    {"end"},
    {"end"},
    {"end"},
    {"end"},
    {"end"},
    {"end"},
    {"end"},
    {"end"},
    {"end"},
    {"end"},
    {"end"},
    {"end"},
    {"end"},
    {"end"},
    {"end"},
    {"end"},
    {"end"},
    {"end"},
    {"end"},
    {"end"},
    {"end"},
};

// clang-format on

const char* const kWingFileNames[kWingSpriteCount] = {
    "Cannoneer01_Wing_L.sad", "Cannoneer01_Wing_R.sad", "Cannoneer02_Wing_L.sad",
    "Cannoneer02_Wing_R.sad", "Cannoneer03_Wing_L.sad", "Cannoneer03_Wing_R.sad",
};

namespace {

// Whether the object at (row, column) was created for that cell (not shared from another).
bool s_weaponOwned[kEquipmentRows][kEquipmentColumns];

// The name is appended unchanged, so the spelling in the tables must match the file on disk,
// spaces included.
std::string equipmentFile(const char* name) { return installFile("data/equipment") + "\\" + name; }

}  // namespace

// True for the two markers that stand in a name slot without being files. "end" is not among them,
// and the name must not be null. A new marker needs a branch in loadEquipmentSprites as well, or
// it would be loaded as a file.
bool isSharedWeaponName(const char* name) {
    return std::strcmp(name, "useSameWeapon") == 0 || std::strcmp(name, "#05") == 0;
}

int loadEquipmentSprites() {
    // Frees what an earlier load created; otherwise the new pointers would overwrite the old ones
    // and leak them. It also leaves cells past "end" null. On the first call the static tables are
    // zero, so no weapon is deleted.
    releaseEquipmentSprites();
    // An old misspelt file of a release that is no longer shipped.
    plat::removeFile(plat::nativePath(equipmentFile("tammer - Recoder.sad")));
    // Rows must go upwards, because a row can take its sprites from the row before it.
    for (int row = 0; row < kEquipmentRows; ++row) {
        for (int col = 0; col < kEquipmentColumns; ++col) {
            const char* name = kWeaponFileNames[row][col];
            if (std::strcmp(name, "end") == 0) break;
            if (std::strcmp(name, "useSameWeapon") == 0) {
                // Same column, previous row: row 11 reuses the six instruments of row 10 this way.
                // If that cell is null, because its allocation failed, this one becomes null too.
                // Row 0 has no row before it and gets null.
                s_weaponSprites[row][col] = row > 0 ? s_weaponSprites[row - 1][col] : nullptr;
            } else if (std::strcmp(name, "#05") == 0) {
                // Same row, previous column: in row 13 column 5 repeats column 4, and in row 19
                // column 3 repeats column 2. The marker text plays no part in choosing the column.
                // The ownership flag stays false here and in the branch above, so the shared
                // object is deleted once.
                s_weaponSprites[row][col] = col > 0 ? s_weaponSprites[row][col - 1] : nullptr;
            } else {
                // The nothrow form gives null when memory runs out, so the cell stays empty and
                // unowned and loading goes on with the next name.
                cANM* anm = new (std::nothrow) cANM;
                s_weaponSprites[row][col] = anm;
                s_weaponOwned[row][col] = anm != nullptr;
                // A non-null cell shows that the object exists, not that its file was loaded.
                if (anm) anm->Load(equipmentFile(name).c_str(), 1);
            }
            // Progress is published once per weapon name, shared ones included, and once more
            // after the wings; the off-hand files do not report. A caller that scales a progress
            // bar has to count the same way.
            publishLoadProgress();
        }
        // A loop of its own is needed because the two tables end at different columns: row 0 has
        // 11 weapons but 6 off-hand files, and row 1 has 7 weapons and none.
        for (int col = 0; col < kEquipmentColumns; ++col) {
            const char* name = kOffHandFileNames[row][col];
            if (std::strcmp(name, "end") == 0) break;
            s_offHandSprites[row][col].Load(equipmentFile(name).c_str(), 1);
        }
    }
    for (int i = 0; i < kWingSpriteCount; ++i) s_wingSprites[i].Load(equipmentFile(kWingFileNames[i]).c_str(), 1);
    publishLoadProgress();
    // The result is 1 in every case, so it says nothing about single files.
    return 1;
}

// May be called repeatedly: the first pass clears flags and pointers, so a second one finds no
// weapon to delete.
void releaseEquipmentSprites() {
    for (int row = 0; row < kEquipmentRows; ++row)
        for (int col = 0; col < kEquipmentColumns; ++col) {
            // Only the creating cell deletes. Row 10 goes before row 11, so the shared cells of
            // row 11 briefly hold pointers to deleted objects; they are set to null without being
            // followed. Code added to this loop must not read through a cell that is not owned.
            if (s_weaponOwned[row][col]) delete s_weaponSprites[row][col];
            s_weaponOwned[row][col] = false;
            s_weaponSprites[row][col] = nullptr;
            // The off-hand and wing objects are static, so they are emptied rather than deleted
            // and can be loaded again.
            s_offHandSprites[row][col].Release();
        }
    for (cANM& w : s_wingSprites) w.Release();
}
