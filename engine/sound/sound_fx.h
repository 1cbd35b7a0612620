#pragma once
// The game's side of the sound effects: names of game records and monsters become files
// under "data/sound", played when sound effects are on. At start it also gives music files
// of the older naming their current names and loads the map-to-music table.
#include <cstdint>

constexpr int kMusicTableSize = 2048;  // one byte per map number: 0 none, else 1 + track index
constexpr int kMonsterSoundCount = 50;
constexpr int kMonsterSoundNameSize = 64;
// A record's sound block: six 32-byte names, then two u16 words that select a kind.
constexpr int kSoundNameSize = 32;
constexpr int kSoundNameKinds = 6;
constexpr int kSoundBlockSize = kSoundNameKinds * kSoundNameSize + 4;

struct MonsterSound {
    char name[kMonsterSoundNameSize];
    char deathName[kMonsterSoundNameSize];
    uint32_t value;
};
extern const MonsterSound s_monsterSounds[kMonsterSoundCount];

// One pair of the music renaming table; the table ends at the old name "end".
struct MusicRename {
    const char* oldName;
    const char* newName;
};
extern const MusicRename s_musicRenames[];

class cSOUNDFX {
public:
    int Init();
    // Plays "data/sound/<name>" once, then makes the start folder current again.
    int Play(const char* name);
    void PlayKind0(const uint8_t* soundBlock) { playKind(soundBlock, 0); }
    void PlayKind1(const uint8_t* soundBlock) { playKind(soundBlock, 1); }
    void PlayKind2(const uint8_t* soundBlock) { playKind(soundBlock, 2); }
    void PlayKind3(const uint8_t* soundBlock) { playKind(soundBlock, 3); }
    void PlayKind4(const uint8_t* soundBlock) { playKind(soundBlock, 4); }
    void PlayKind5(const uint8_t* soundBlock) { playKind(soundBlock, 5); }
    // The kind named by the block's first / second selector word.
    void PlaySelectedKind2(const uint8_t* soundBlock);
    void PlaySelectedKind(const uint8_t* soundBlock);
    // Now and then (21 times in 100) one of the monster's two voices.
    void PlayMonsterVoice(int index);
    void PlayMonsterDeath(int index);

    int m_on = 0;  // sound effects on
    uint8_t m_musicTable[kMusicTableSize] = {};

private:
    void playKind(const uint8_t* soundBlock, int kind);
};

extern cSOUNDFX s_soundFx;

// The kind-th name of a record's sound block (at most 31 characters, in a shared buffer),
// or null for a kind outside 0..5 or no block.
const char* getSoundName(const uint8_t* soundBlock, int kind);
// Renames old to new for each pair in the current folder, up to the old name "end". A
// missing old file, or a new name that is already taken, is left as it is.
void renameOldMusicFiles(const MusicRename* table);

// Tests.
void resetSoundFx();
