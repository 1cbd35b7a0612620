#pragma once
// Writers of the game data tables' files, in every form the loaders accept: the item file
// (new keyed form with its framed tail, old table-scrambled form), the packed and raw skill
// files, the packed and old job files. They scramble with the program's own key material.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "client/data/skill_fields.h"

struct CharacterRecord;
struct FighterRecord;

namespace testkit {

using Bytes = std::vector<uint8_t>;

// ---- Item file ----
struct NewItemFile {
    uint32_t seed = 0x5EED1234;
    uint32_t gap = 0;             // bytes between the 84-byte header and the first record
    uint32_t recordSize = 534;    // R
    std::vector<Bytes> records;   // stored template records (resized to R)
    std::vector<std::string> descriptions;  // one per record (may be shorter)
    uint32_t prefixSize = 128;    // C
    std::vector<Bytes> prefixes;  // stored prefix records (resized to C); at least one
    std::vector<Bytes> listing;   // t1 records of 68 bytes; at least one
    std::vector<Bytes> pieces;    // d2 records of 210 bytes; at least one
    uint32_t setCount = 1;
    int endAdjust = 0;            // bytes added to (or taken from) the 3504-byte end block
};
Bytes writeNewItemFile(const NewItemFile& content);

struct OldItemFile {
    std::vector<Bytes> records;   // 426 bytes each
    std::vector<Bytes> prefixes;  // 160 bytes each (ItemOptionRecord form)
    std::vector<Bytes> listing;   // 68 bytes each (ItemListingEntry form)
    bool withSets = true;
    std::vector<Bytes> sets;      // 1938 bytes each, stored plain
    std::vector<Bytes> pieces;    // 210 bytes each
};
Bytes writeOldItemFile(const OldItemFile& content);

// ---- Skill files ----
// The packed record of `size` bytes whose expansion gives back `image` (2092 bytes), for an
// image whose flag words, x10 fields and status entries are in loaded form.
Bytes packSkillRecord(const Bytes& image, uint32_t size);
struct PackedSkillFile {
    uint32_t seed = 0x00C0FFEE;
    uint32_t modeWord = 3;
    uint32_t recordSize = 2700;
    std::vector<Bytes> records;   // packed records (resized to recordSize)
    int64_t countOverride = -1;   // written instead of records.size() when >= 0
    int64_t sizeOverride = -1;    // written instead of recordSize when >= 0
};
Bytes writePackedSkillFile(const PackedSkillFile& content);
struct RawSkillFile {
    uint32_t modeWord = 0;
    uint32_t recordCount = 0;
    std::vector<Bytes> records;   // up to 4096 images of 2092 bytes; the rest are zero
    std::vector<Bytes> extras;    // 44 bytes each
};
Bytes writeRawSkillFile(const RawSkillFile& content);
// A skill record image (loaded form) whose status entries act on the hero.
struct StatusEntryFields {
    int16_t code = -1;
    int16_t base = 0, step = 0;              // the value at a level (hundredths for the divided codes)
    int16_t base2 = 0, step2 = 0;            // the second value
    int32_t blockABase = 0, blockAStep = 0;  // code 128's pair
    int32_t duration = 0;                    // hundredths of a second; 0 the skill's default
    uint16_t kind = 0;
    int16_t cap = 30000;
    uint16_t condition = 0x40;               // bits 1-4 whom it reaches, bit 6 it acts on the hero
};
struct StatusSkillFields {
    int16_t id = 0;
    std::string name;
    uint16_t costBase = 1;     // skill points a level
    uint16_t useKind = 0;      // 0 right ability, 3 support
    uint32_t targetFlags = 0;  // bit 0 the other side, bit 1 the own side
    uint16_t mpBase = 0;       // hundredths
    uint16_t healFlags = 0;    // the word at 258: bit 0 a heal cleanses every status countdown
    uint16_t defaultSeconds = 0;
    std::vector<StatusEntryFields> entries;  // at most 10; the next one ends the list
};
Bytes writeStatusSkillImage(const StatusSkillFields& fields);
// A skill record image (loaded form) for the effect runtime and the record rules. The
// effect fields go to their shared places (client/data/skill_fields.h); effect sprites not
// given read "none" (0xffff) rather than effect 0.
struct SkillFieldValue {
    SkillField field;
    uint32_t value;
    int word = 0;
};
struct EffectSkillFields {
    int16_t id = 0;
    std::string name;
    uint16_t effectType = 0;
    uint16_t weapon = 0xffff;  // weapon requirement
    uint16_t useKind = 0;
    uint32_t castFlags = 1u << 1;
    uint32_t aimFlags = 0x00018000;
    int16_t mainBase = 10000, mainStep = 0;
    uint16_t bonusBase = 0, bonusStep = 0;
    int16_t pairA[2] = {0, 0}, pairB[2] = {0, 0}, pairC[2] = {0, 0};  // base, step
    uint16_t earlyEnd[2] = {0, 0};
    uint32_t statusBits = 0;
    uint16_t statusSprite = 0xffff;
    std::vector<SkillFieldValue> effect;
};
Bytes writeEffectSkillImage(const EffectSkillFields& fields);
// A skill record image (loaded form) as the skill tooltip reads it: the defaults of an
// undefined record, then the fields given. Words the named fields leave out are given by
// offset (s16/u16 by `width` 2, s32/u32 by 4).
struct SkillWordValue {
    int offset;
    int width;
    int32_t value;
};
struct TooltipStatusEntry {
    int16_t key = -1;
    int16_t base = 0, step = 0;    // the value at a level
    int16_t base2 = 0, step2 = 0;  // the second value
    int32_t words[9] = {};         // the s32 at 12, 16, 20, 24, 28, 32, 36, 40 and 48
    int16_t cap = 30000;
    uint16_t flags = 0;            // the word at 56
};
struct TooltipSkillFields {
    int16_t id = 0;
    std::string name;
    uint16_t effectType = 0;
    uint16_t kindRequirement = 0xffff;
    uint16_t costBase = 1;
    uint16_t useKind = 0;
    uint16_t elementFlags = 0;
    uint32_t castFlags = 0;          // the flags at 1680
    uint32_t aimFlags = 0x00018000;  // the flags at 1708 (weapon mode by default)
    std::vector<std::pair<int16_t, uint16_t>> required;  // skill id and level, at most 5
    std::vector<TooltipStatusEntry> entries;              // at most 10; the next one ends the list
    std::string description, secondText;
    std::vector<SkillWordValue> words;
};
Bytes writeTooltipSkillImage(const TooltipSkillFields& fields);

// ---- Job file ----
// A 344-byte record spread over a packed record of `size` bytes.
Bytes packJob2Record(const Bytes& record, uint32_t size);
struct PackedJob2File {
    uint32_t seed = 0x0BADF00D;
    uint32_t version = 5;
    uint32_t modeWord = 1;
    uint32_t magic = 0x70C515C2;
    uint32_t recordSize = 800;
    std::vector<Bytes> records;   // packed records (resized to recordSize)
    int64_t countOverride = -1;
};
Bytes writePackedJob2File(const PackedJob2File& content);
Bytes writeOldJob2File(const std::vector<Bytes>& records, bool withVersion);

// ---- Scenario project ----
struct BookEntryContent {
    uint16_t word0 = 0;
    uint16_t word4 = 0;
    uint16_t flags = 0;
    std::string text;
};
struct BookStepContent {
    std::string text;
    std::vector<BookEntryContent> entries;
};
struct BookContent {
    uint16_t flags = 0;
    std::string name;
    std::string text;
    std::vector<BookStepContent> steps;
};
struct ProjectFile {
    int version = 16;                 // 0..14 plain, 15..16 packed
    std::string versionText;          // overrides the table's text when set
    std::string title = "Demo Vale";
    uint32_t seed = 0x1357ACE0;
    std::vector<Bytes> questsA, questsB;  // 12772-byte blocks (plain layout)
    bool secretMarker = true;             // plain layout
    uint32_t secretRecordSize = 142;      // packed layout
    std::vector<Bytes> secretDungeons;    // 142 bytes each; packed needs at least one
    uint32_t chapterCount = 0;
    Bytes chapters;                        // 32 x 6212 bytes (zero-filled when shorter)
    std::vector<BookContent> books;
};
// In the packed layout the title is carried by body bytes 16..142, which are bytes 8..134
// of the first secret-dungeon record; the writer puts it there.
Bytes writeProjectFile(const ProjectFile& content);

// A quest block with name, six scripts and the 388-byte tail.
Bytes makeQuestBlock(const std::string& name, const std::array<std::string, 6>& scripts, const Bytes& tail388);

// ---- Language file ----
struct LanguageEntryContent {
    uint32_t index = 0;
    std::string text;
    std::string key;  // keyed groups only
};
struct LanguageGroupContent {
    uint32_t category = 0;
    bool keyed = false;
    std::vector<LanguageEntryContent> entries;
};
// A language file of one group list per element of `lists`, in the frame's first form with
// phase 0 (stored plain), or unframed when `framed` is false.
Bytes writeLanguageFile(const std::vector<std::vector<LanguageGroupContent>>& lists, bool framed = true,
                        uint32_t groupHeaderSize = 16);

// Writes `bytes` to root/relative (game path), making the folders.
void writeDataFile(const std::string& root, const std::string& relative, const Bytes& bytes);

// ---- Hero data ----
// "data/defaultJob.dat": row n (job n) at n x 4084, its first 2288 bytes the record.
Bytes writeDefaultJobFile(const std::vector<CharacterRecord>& rows);
// "data/fighterData.dat": the count (countOverride when >= 0), then 100 slots of 12 bytes.
Bytes writeFighterDataFile(const std::vector<FighterRecord>& records, int64_t countOverride = -1);

}  // namespace testkit
