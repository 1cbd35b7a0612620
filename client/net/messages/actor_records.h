#pragma once
// The actor records the server packs into its messages, and the walks of the messages that
// carry them (entry lists 0x1179 and 0x123a, compact records 0x114e and 0x1215, position
// batches 0x1177, 0x117b and 0x112a), decoded into plain records. Values are kept as the
// record carries them; what an actor makes of them (HP x100, "none" values, job tables) is
// the actor table's business.
//
// Every decoder is given the bytes it may read and never reads past them. A list whose
// count runs past the end of its message ends at the last whole entry, with a log line.
//
// The world messages' handlers hand the records to the field, which fills the actor table
// (s_actors) from them.
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

constexpr uint32_t kCharacterActorRecordSize = 64;
constexpr uint32_t kCreatureActorRecordSize = 62;
constexpr uint32_t kCompactActorRecordSize = 40;   // character and creature
constexpr uint32_t kCompactShortRecordSize = 12;
constexpr uint32_t kActorNameField = 18;           // fixed name field of the full records
constexpr uint32_t kActorNameMax = 17;             // bytes of a kept name, terminator apart
// Packed entries: the fixed part before the name. A creature entry has 2 bytes after the
// name's terminator.
constexpr uint32_t kCharacterEntryHead = 46;
constexpr uint32_t kCreatureEntryHead = 44;
constexpr uint32_t kCreatureEntryTail = 2;
constexpr uint32_t kShortEntryHead = 10;
constexpr uint32_t kPositionEntrySize = 8;         // 0x1177 and 0x112a
constexpr uint32_t kPositionStateEntrySize = 16;   // 0x117b

// The bits of cACTOR::m_flags each record carries; `flags` below holds them at these
// positions so that the actor takes them with one mask.
constexpr uint32_t kCharacterRecordFlagMask = 0x4 | 0x20 | 0x4000 | 0xF0000;
constexpr uint32_t kCreatureRecordFlagMask = 0x20 | 0x80 | 0x8000;
constexpr uint32_t kShortRecordFlagMask = 0x10 | 0x8000;

// The two lowest bits of a record's first word: 0 character, 2 creature, 1 or 3 short.
inline uint32_t actorRecordType(uint32_t firstWord) { return firstWord & 3; }

// The full records: at offset 8 of 0x1122 and 0x112e (name in 18 fixed bytes), and packed
// in the entries of 0x1179 and 0x123a (name at its own length).
enum class ActorNameForm { Fixed, Packed };

struct CharacterActorRecord {
    uint16_t hpRatio = 0;       // 0..255 of the maximum
    uint16_t maxHp = 0;         // whole HP
    uint16_t side = 0;
    uint16_t pose = 0;          // pose value + 1, 0 none
    uint16_t updateFlag = 0;    // 0x123a: a record for the hero's own actor is read whole
    uint16_t weaponLook = 0;    // 15 none
    uint16_t wornValue = 0;     // 255 none
    uint16_t secondLook = 0;    // 15 none
    uint16_t thirdLook = 0;     // 3 none
    uint16_t wornSmallValue = 0;
    uint16_t id = 0;            // 0..2047
    uint16_t absorb = 0;        // whole HP
    uint16_t job = 0;
    uint16_t mount = 0;
    uint16_t privilege = 0;
    uint16_t restDirection = 0; // 0..7
    uint16_t scale = 0;         // tens of percent
    uint16_t level = 0;
    uint16_t wobbleKind = 0;
    uint16_t creatureGuise = 0;
    uint16_t auraKind = 0;
    uint16_t guildId = 0;       // above 4000 none
    uint16_t badgeLeft = 0;     // 24 and more none
    uint16_t badgeRight = 0;
    uint32_t flags = 0;         // within kCharacterRecordFlagMask
    uint16_t x = 0, y = 0;
    uint32_t statusWords[5] = {};
    uint16_t titleIcon = 0;
    char name[kActorNameMax + 1] = {};

    bool operator==(const CharacterActorRecord&) const = default;
};

struct CreatureActorRecord {
    uint16_t absorbShare = 0;   // per mille of the maximum HP
    uint16_t level = 0;
    uint16_t scale = 0;         // percent
    uint16_t side = 0;
    uint16_t direction = 0;     // 0..7
    uint16_t appearFlag = 0;
    uint16_t id = 0;
    uint16_t isSummon = 0;
    uint16_t ridden = 0;
    uint16_t ownerId = 0;
    uint16_t hpRatio = 0;       // 0..255 of the maximum
    uint32_t maxHp = 0;         // whole HP, 24 bits
    uint16_t jobAsSent = 0;     // creature kind
    uint32_t flags = 0;         // within kCreatureRecordFlagMask
    uint16_t x = 0, y = 0;
    uint16_t mapNpcSlot = 0;
    uint32_t statusWords[5] = {};
    char name[kActorNameMax + 1] = {};

    bool operator==(const CreatureActorRecord&) const = default;
};

// Only in the entry lists; its name is always packed.
struct ShortActorRecord {
    uint16_t type = 1;          // 1 or 3
    uint16_t kind = 0;
    uint16_t restDirection = 0;
    uint16_t id = 0;
    uint16_t side = 0;
    uint16_t scale = 0;         // percent
    uint16_t jobAsSent = 0;
    uint32_t flags = 0;         // within kShortRecordFlagMask
    uint16_t x = 0, y = 0;
    char name[kActorNameMax + 1] = {};

    bool operator==(const ShortActorRecord&) const = default;
};

struct CompactCharacterRecord {
    uint16_t restDirection = 0;
    uint16_t weaponLook = 0;
    uint16_t wornValue = 0;
    uint16_t secondLook = 0;
    uint16_t thirdLook = 0;
    uint16_t wornSmallValue = 0;
    uint16_t side = 0;
    uint16_t creatureGuise = 0;
    uint16_t id = 0;
    uint16_t scale = 0;         // tens of percent
    uint16_t privilege = 0;
    uint16_t pose = 0;          // pose value + 1, 0 none
    uint16_t dead = 0;
    uint16_t job = 0;
    uint16_t mount = 0;
    uint16_t wobbleKind = 0;
    uint16_t auraKind = 0;
    uint16_t badgeLeft = 0;
    uint16_t badgeRight = 0;
    uint32_t flags = 0;         // within kCharacterRecordFlagMask
    uint16_t x = 0, y = 0;
    uint32_t statusWords[5] = {};
    uint16_t titleIcon = 0;

    bool operator==(const CompactCharacterRecord&) const = default;
};

struct CompactCreatureRecord {
    uint16_t direction = 0;
    uint16_t id = 0;
    uint16_t scale = 0;         // percent
    uint16_t side = 0;
    uint16_t isSummon = 0;
    uint16_t ridden = 0;
    uint16_t dead = 0;
    uint16_t jobAsSent = 0;
    uint32_t flags = 0;         // within kCreatureRecordFlagMask
    uint16_t x = 0, y = 0;
    uint16_t mapNpcSlot = 0;
    uint32_t statusWords[5] = {};

    bool operator==(const CompactCreatureRecord&) const = default;
};

struct CompactShortRecord {
    uint16_t type = 1;          // 1 or 3
    uint16_t id = 0;
    uint16_t jobAsSent = 0;
    uint16_t restDirection = 0;
    uint32_t flags = 0;         // within kShortRecordFlagMask
    uint16_t kind = 0;
    uint16_t side = 0;
    uint16_t scale = 0;         // percent
    uint16_t x = 0, y = 0;

    bool operator==(const CompactShortRecord&) const = default;
};

// 0x1177: an actor moved.
struct PositionEntry {
    uint16_t id = 0;            // 0..2047
    uint16_t x = 0, y = 0;
    bool operator==(const PositionEntry&) const = default;
};
// 0x117b: moved with two status words.
struct PositionStateEntry {
    uint16_t id = 0;            // as sent; 2048 and more name no actor
    uint16_t x = 0, y = 0;
    uint32_t statusWords[2] = {};
    bool operator==(const PositionStateEntry&) const = default;
};
// 0x112a: a slot reserved until the actor's record is asked for.
struct PlaceholderEntry {
    uint16_t id = 0;            // 0..2047
    uint16_t side = 0;
    uint16_t mapNpcSlot = 0;
    uint16_t x = 0, y = 0;
    bool operator==(const PlaceholderEntry&) const = default;
};

using ActorEntry = std::variant<CharacterActorRecord, CreatureActorRecord, ShortActorRecord>;
using CompactActorRecord = std::variant<CompactCharacterRecord, CompactCreatureRecord, CompactShortRecord>;

// A list as a message carried it: the count it announced and the entries that lay whole
// inside the message (fewer when the message ended early).
template <class Entry>
struct DecodedList {
    uint32_t announced = 0;
    std::vector<Entry> entries;
};

// ---- Records: each gives the bytes it took, or 0 when it does not fit in `available`
// (out is then left as it was). ----
uint32_t decodeCharacterActorRecord(const uint8_t* p, uint32_t available, ActorNameForm form,
                                    CharacterActorRecord& out);
uint32_t decodeCreatureActorRecord(const uint8_t* p, uint32_t available, ActorNameForm form,
                                   CreatureActorRecord& out);
uint32_t decodeShortActorRecord(const uint8_t* p, uint32_t available, ShortActorRecord& out);
uint32_t decodeCompactCharacterRecord(const uint8_t* p, uint32_t available, CompactCharacterRecord& out);
uint32_t decodeCompactCreatureRecord(const uint8_t* p, uint32_t available, CompactCreatureRecord& out);
uint32_t decodeCompactShortRecord(const uint8_t* p, uint32_t available, CompactShortRecord& out);
// One packed entry of the entry lists, chosen by its type bits.
uint32_t decodeActorEntry(const uint8_t* p, uint32_t available, ActorEntry& out);
// One compact record, chosen by its type bits.
uint32_t decodeCompactActorRecord(const uint8_t* p, uint32_t available, CompactActorRecord& out);

// ---- Messages: each takes a whole frame as the receive queue hands it to a handler and
// reads no further than the length in its header. ----
DecodedList<ActorEntry> decodeActorEntryList(const uint8_t* frame);                // 0x1179
std::optional<ActorEntry> decodeActorEntryMessage(const uint8_t* frame);          // 0x123a
std::optional<CompactActorRecord> decodeCompactRecordMessage(const uint8_t* frame);  // 0x114e
DecodedList<CompactActorRecord> decodeCompactRecordList(const uint8_t* frame);     // 0x1215
DecodedList<PositionEntry> decodePositionBatch(const uint8_t* frame);             // 0x1177
DecodedList<PositionStateEntry> decodePositionStateBatch(const uint8_t* frame);   // 0x117b
DecodedList<PlaceholderEntry> decodePlaceholderBatch(const uint8_t* frame);       // 0x112a
