/*
 * Turns game events into effect file names and hands them to s_sound. The names come from two
 * places: sound blocks, whose fixed-width fields getSoundName picks by kind, and s_monsterSounds,
 * indexed by monster. Play and the monster calls do nothing while m_on is 0. Init does not depend
 * on that switch: it renames old music files and loads m_musicTable. Paths are relative to the
 * start folder, so code that changes the folder has to go back.
 */
#include "engine/sound/sound_fx.h"

#include <cstring>
#include <string>

#include "engine/core/byte_order.h"
#include "engine/core/error_box.h"
#include "engine/core/file.h"
#include "engine/core/folders.h"
#include "engine/core/random.h"
#include "engine/core/strings.h"
#include "engine/core/text_log.h"
#include "engine/sound/sound.h"
#include "platform/fs.h"

cSOUNDFX s_soundFx;

namespace {

constexpr char kSoundFolder[] = "data/sound";
constexpr char kMonsterFolder[] = "data/sound/monster";

// The zeroed struct supplies the terminators, as the loops copy only the letters; a name must
// therefore be shorter than its array.
constexpr MonsterSound monster(const char* name, const char* deathName, uint32_t value) {
    MonsterSound m{};
    for (int i = 0; name[i]; ++i) m.name[i] = name[i];
    for (int i = 0; deathName[i]; ++i) m.deathName[i] = deathName[i];
    m.value = value;
    return m;
}
// For "Wolf" this joins literals into "Wolf" and "Wolf_die", so the argument has to be a string
// literal.
#define DV_MONSTER(n) monster(n, n "_die", 2)

void returnToStartFolder() {
    if (s_startDir[0]) plat::setCurrentFolder(s_startDir);
}

}  // namespace

// The position is the index PlayMonsterVoice and PlayMonsterDeath take, so inserting or sorting
// entries gives monsters other voices. The strings are parts of file names and must match the
// files: entry 3 leads to Zombie0.wav and Zombie_die.wav.
const MonsterSound s_monsterSounds[kMonsterSoundCount] = {
    DV_MONSTER("SkeletonAxe"),    DV_MONSTER("SkeletonSword"),  DV_MONSTER("SkeletonKnight"),
    DV_MONSTER("Zombie"),         DV_MONSTER("LivingDead"),     DV_MONSTER("Ghost"),
    DV_MONSTER("Mummy"),          DV_MONSTER("GhostArmor"),     DV_MONSTER("Vampire"),
    DV_MONSTER("Lich"),           DV_MONSTER("DarkElf"),        DV_MONSTER("Assassin"),
    DV_MONSTER("AggressiveNative"), DV_MONSTER("FallenWizard"), DV_MONSTER("TempleKnight"),
    DV_MONSTER("DarkPriest"),     DV_MONSTER("Conjuerer"),      DV_MONSTER("Giant"),
    DV_MONSTER("ElfKing"),        DV_MONSTER("Archmage"),       DV_MONSTER("DemiBeholder"),
    DV_MONSTER("Reptile"),        DV_MONSTER("CockFighter"),    DV_MONSTER("LizardWarrior"),
    DV_MONSTER("LizardRider"),    DV_MONSTER("RatFighter"),     DV_MONSTER("Demon"),
    DV_MONSTER("Ogre"),           DV_MONSTER("Bahomate"),       DV_MONSTER("RedDemon"),
    DV_MONSTER("TurtleDragon"),   DV_MONSTER("Spider"),         DV_MONSTER("Scorpion"),
    DV_MONSTER("JellyFish"),      DV_MONSTER("GiantWorm"),      DV_MONSTER("KingCrab"),
    DV_MONSTER("InsectSwarm"),    DV_MONSTER("Wolf"),           DV_MONSTER("BigMole"),
    DV_MONSTER("MadBear"),        DV_MONSTER("FireBogy"),       DV_MONSTER("TongueEye"),
    DV_MONSTER("Gargoyle"),       DV_MONSTER("MetalGolem"),     DV_MONSTER("Centaurs"),
    DV_MONSTER("MermanKnight"),   DV_MONSTER("TimberMan"),      DV_MONSTER("Salamander"),
    DV_MONSTER("DarkFire"),       monster("WhiteShadow", "WhiteShadow_die", 0),
};
#undef DV_MONSTER

const MusicRename s_musicRenames[] = {
    {"grassland.ogg", "03 Grassland-Open Fields.ogg"},
    {"Dungeon.ogg", "07 Dungeon-Deep Halls.ogg"},
    {"Theme.ogg", "01 Title-Legend of Dusk Vale.ogg"},
    {"Mountain Village.ogg", "05 Mountain Village-Hearth and Home.ogg"},
    {"Cave.ogg", "04 Cave-Into the Dark.ogg"},
    {"Mountain.ogg", "06 Mountain-High Ridges.ogg"},
    {"Mine.ogg", "08 Mine-Lantern Light.ogg"},
    {"Oldharbor.ogg", "02 Oldharbor-Old City Oldharbor.ogg"},
    {"rebel.ogg", "09 Rebel Camp-White Lament.ogg"},
    {"end", ""},
};

// The names are used as they stand, so the music folder must be current. The table ends at a null
// oldName or at "end" in any letter case; pairs placed after that are not reached.
void renameOldMusicFiles(const MusicRename* table) {
    for (const MusicRename* r = table; r->oldName && compareTextNoCase(r->oldName, "end") != 0; ++r) {
        // A move never replaces a file: once renamed, a later start finds nothing to do.
        if (!plat::fileExists(r->oldName) || plat::fileExists(r->newName)) continue;
        // A track left under its old name is not found by the maps that play it.
        if (!plat::renameFile(r->oldName, r->newName))
            writeLog("data/Bgm/%s cannot be renamed to \"%s\"", r->oldName, r->newName);
    }
}

int cSOUNDFX::Init() {
    // Only inside the music folder: the old names are common words that may exist elsewhere.
    if (plat::setCurrentFolder("data/Bgm")) renameOldMusicFiles(s_musicRenames);
    // data/bgm.dat below is looked up from the start folder, so the way back comes before the
    // open.
    returnToStartFolder();
    std::memset(m_musicTable, 0, sizeof m_musicTable);
    cFILE file;
    // A file that does not open leaves the zeroed table without a log line. Init answers 1 in
    // either case.
    if (file.Open("data/bgm.dat", "rb") == 1 && file.Read(m_musicTable, 1, sizeof m_musicTable) != 1) {
        // A short table would give maps the wrong tracks; no map gets music of its own then.
        std::memset(m_musicTable, 0, sizeof m_musicTable);
        writeLog("data/bgm.dat is shorter than %d bytes", kMusicTableSize);
    }
    return 1;
}

int cSOUNDFX::Play(const char* name) {
    if (!m_on || !name || !name[0]) return 0;
    // The name comes from a data file: it may only name a file below the sound folder.
    std::string path;
    if (!plat::joinInside(kSoundFolder, name, path)) return 0;
    const int played = s_sound.PlayFile(path.c_str(), -1, -1);
    returnToStartFolder();
    return played;
}

// Field `kind` starts at kind * kSoundNameSize. The result points to one static buffer that the
// next call overwrites, so copy a name to keep it. A null block or bad kind gives nullptr and an
// empty field an empty string; playKind ignores both.
const char* getSoundName(const uint8_t* soundBlock, int kind) {
    static char name[kSoundNameSize + 1];
    if (!soundBlock || kind < 0 || kind >= kSoundNameKinds) return nullptr;
    const char* field = reinterpret_cast<const char*>(soundBlock + kind * kSoundNameSize);
    // A field filled to its whole width has no terminator, so the length is capped one below the
    // width.
    const size_t length = strnlen(field, kSoundNameSize - 1);
    std::memcpy(name, field, length);
    name[length] = '\0';
    return name;
}

void cSOUNDFX::playKind(const uint8_t* soundBlock, int kind) {
    const char* name = getSoundName(soundBlock, kind);
    if (name && name[0]) Play(name);
}

// Two 16-bit little-endian kinds follow the name fields. This takes the first and PlaySelectedKind
// the one two bytes later; a number beyond the names plays nothing.
void cSOUNDFX::PlaySelectedKind2(const uint8_t* soundBlock) {
    if (soundBlock) playKind(soundBlock, readU16LE(soundBlock + kSoundNameKinds * kSoundNameSize));
}

void cSOUNDFX::PlaySelectedKind(const uint8_t* soundBlock) {
    if (soundBlock) playKind(soundBlock, readU16LE(soundBlock + kSoundNameKinds * kSoundNameSize + 2));
}

void cSOUNDFX::PlayMonsterVoice(int index) {
    if (!m_on || index < 0 || index >= kMonsterSoundCount) return;
    // Keeps monsters from calling out each time: a draw of 20 still plays, 21 does not.
    if (randomInt(100) > 20) return;
    const char* name = s_monsterSounds[index].name;
    std::string path = formatText("%s/%s%d.wav", kMonsterFolder, name, randomInt(2));
    // A monster may have a single recording: if Wolf1.wav is absent, Wolf0.wav is tried instead.
    if (!fileExists(path.c_str())) path = formatText("%s/%s0.wav", kMonsterFolder, name);
    s_sound.PlayFile(path.c_str(), -1, -1);
}

// Unlike the voice, a death has no draw and no second file to fall back on.
void cSOUNDFX::PlayMonsterDeath(int index) {
    if (!m_on || index < 0 || index >= kMonsterSoundCount) return;
    s_sound.PlayFile(formatText("%s/%s.wav", kMonsterFolder, s_monsterSounds[index].deathName), -1, -1);
}

// Leaves s_sound as it is; resetSound deals with the device.
void resetSoundFx() {
    s_soundFx.m_on = 0;
    std::memset(s_soundFx.m_musicTable, 0, sizeof s_soundFx.m_musicTable);
}
