/*
 * Reads and writes the 52-byte pet record in place, builds such a record from an item, and turns a
 * pet's kind and tallies into names, sound names and bonus bytes. Level, kind, end date, points
 * and boosts are bit fields of the record's first two words, so a setter has to keep the
 * neighbouring bits. canLearnSkill and decodeFromItem look skills up through getSkillRecord and
 * find nothing until those records are loaded. Kind names start as the built-in ones and are
 * replaced by loadMiniPetNames. getName and miniPetSoundName return static buffers that their next
 * call overwrites.
 */
#include "client/hero/mini_pet.h"

#include <cstring>

#include "client/data/pet_skills.h"
#include "client/data/text_table.h"
#include "engine/core/text_bytes.h"
#include "engine/core/byte_order.h"
#include "engine/core/datetime.h"
#include "engine/core/strings.h"

namespace {

// Byte offsets in the record: the two words fill 0..7, the tallies 8..19, the name 20..29 and the
// eleven 16-bit skill words 30..51. findMiniPetSkill writes the 30 out as a number, so both must
// change together.
constexpr int kTallyAAt = 8, kTallyBAt = 12, kTallyCAt = 16, kNameAt = 20, kSkillWordsAt = 30;

// Until the message table is read the kinds carry their Korean names (code page 949).
constexpr const char* kDefaultPetNames[kMiniPetKinds] = {
    "\xba\xd2\xc0\xc7 \xbf\xb5",                  // fire spirit
    "\xb9\xb0\xc0\xc7 \xbf\xb5",                  // water spirit
    "\xb9\xd9\xb6\xf7\xc0\xc7 \xbf\xb5",          // wind spirit
    "\xb6\xa5\xc0\xc7 \xbf\xb5",                  // earth spirit
    "\xba\xfb\xc0\xc7 \xbf\xb5",                  // light spirit
    "\xbe\xee\xb5\xd2\xc0\xc7 \xbf\xb5",          // dark spirit
    "\xbb\xe7\xb6\xf3\xb8\xb8\xb4\xd9",           // salamander
    "\xbf\xee\xb5\xf0\xb3\xd7",                   // undine
    "\xbd\xc7\xc7\xc7\xb5\xe5",                   // sylphid
    "\xb3\xeb\xbf\xf2",                           // gnome
    "\xc0\xaa\xbf\xc0\xc0\xa7\xbd\xc0",           // will-o'-wisp
    "\xbc\xa8\xb5\xb5\xbf\xec",                   // shadow
    "\xc0\xcc\xc7\xc1\xb8\xae\xc6\xae",           // ifrit
    "\xc4\xcc\xc7\xc7",                           // kelpie
    "\xb0\xa1\xb7\xe7\xb4\xd9",                   // garuda
    "\xb0\xf1\xb7\xbd",                           // golem
    "\xc0\xaf\xb4\xcf\xc4\xdc",                   // unicorn
    "\xb3\xaa\xc0\xcc\xc6\xae\xb8\xde\xbe\xee",   // nightmare
    "\xc7\xcf\xbf\xc0\xb8\xb5",                   // haoring
    "\xb8\xae\xb9\xd9\xc0\xcc\xbe\xee\xbc\xb1",   // leviathan
    "\xc1\xf6\xc1\xee",                           // ziz
    "\xba\xa3\xc8\xf7\xb8\xf0\xbd\xba",           // behemoth
    "\xbc\xbc\xb6\xf3\xc7\xcb",                   // seraphim
    "\xb9\xd9\xbe\xcb",                           // baal
};

// Sound file stems per element; the event types without a stem stay silent.
constexpr const char* kSoundPrefixes[kMiniPetElements] = {"fyg", "wag", "wig", "eyg", "lyg", "dyg"};
constexpr const char* kSoundEndings[kMiniPetSoundsPerKind] = {"_in", "_ot", nullptr, nullptr, nullptr, nullptr, "_n1",
                                                              nullptr, nullptr, "_e1", "_e2", "_e3", "_lv", nullptr};

// Percent of one tally in the sum of three, 0 for a sum of 0.
int tallyPercent(int64_t tally, int64_t a, int64_t b, int64_t c) {
    // Summed in 64 bits, since three int32 tallies can exceed the int32 range.
    const int64_t sum = a + b + c;
    // The division drops the fraction, so tallies 1, 1, 1 give 33 each and the three percentages
    // need not add up to 100.
    return sum == 0 ? 0 : static_cast<int>(tally * 100 / sum);
}

// Prerequisite k of a skill record: {skill, level}; skill 0xffff ends the list.
uint16_t prerequisiteSkill(const SkillRecord& r, int k) { return r.u16(kSkillPrerequisitesAt + 4 * k); }
// Each prerequisite takes four bytes: the skill in the first two, the level it must have in the
// next two.
uint16_t prerequisiteLevel(const SkillRecord& r, int k) { return r.u16(kSkillPrerequisitesAt + 4 * k + 2); }

}  // namespace

uint32_t MiniPetRecord::word0() const { return readU32LE(b); }
uint32_t MiniPetRecord::word1() const { return readU32LE(b + 4); }
int32_t MiniPetRecord::tallyA() const { return readI32LE(b + kTallyAAt); }
int32_t MiniPetRecord::tallyB() const { return readI32LE(b + kTallyBAt); }
int32_t MiniPetRecord::tallyC() const { return readI32LE(b + kTallyCAt); }

uint16_t MiniPetRecord::skillWord(int i) const {
    // An index out of range reads as 0, the same as an empty word, so callers need no check of
    // their own.
    return i >= 0 && i < kMiniPetSkillWords ? readU16LE(b + kSkillWordsAt + 2 * i) : 0;
}

void MiniPetRecord::setWord0(uint32_t v) { writeU32LE(b, v); }
void MiniPetRecord::setWord1(uint32_t v) { writeU32LE(b + 4, v); }

void MiniPetRecord::setUnspentPoints(int points) {
    const uint32_t p = static_cast<uint32_t>(points < 0 ? 0 : points > 127 ? 127 : points);
    // Replaces bits 21..27 alone; the date below them and the boost bits above stay as they were.
    setWord1((word1() & ~(0x7fu << 21)) | (p << 21));
}

void MiniPetRecord::setTallies(int32_t a, int32_t bValue, int32_t c) {
    writeU32LE(b + kTallyAAt, static_cast<uint32_t>(a));
    writeU32LE(b + kTallyBAt, static_cast<uint32_t>(bValue));
    writeU32LE(b + kTallyCAt, static_cast<uint32_t>(c));
}

void MiniPetRecord::setSkillWord(int i, uint16_t word) {
    if (i >= 0 && i < kMiniPetSkillWords) writeU16LE(b + kSkillWordsAt + 2 * i, word);
}

void MiniPetRecord::setName(const char* name) {
    // Cleared first so that a shorter name leaves no tail of the old one. A null name just empties
    // the field, and a ten-byte name fills it without a terminator.
    std::memset(b + kNameAt, 0, kMiniPetNameBytes);
    if (name) std::memcpy(b + kNameAt, name, strnlen(name, kMiniPetNameBytes));
}

int MiniPetRecord::isExpired(const cDATETIME& now) const {
    const cDATETIME end(2000 + endYear(), endMonth(), endDay(), endHour(), endMinute(), 0);
    // Compares whole minutes and strictly: a pet that ends at 12:30 is still good at 12:30 and
    // expired at 12:31.
    return end.minutesSince(2000) < now.minutesSince(2000);
}

int MiniPetRecord::isExpired() const { return isExpired(cDATETIME()); }

const char* MiniPetRecord::getName() const {
    static char name[kMiniPetNameBytes + 1];
    std::memcpy(name, b + kNameAt, kMiniPetNameBytes);
    // The record holds no terminator after a full ten-byte name, and the strlen below needs one.
    name[kMiniPetNameBytes] = 0;
    // Ten bytes may end inside a double-byte character: the half character is dropped.
    name[charBoundary(name, static_cast<int>(std::strlen(name)))] = 0;
    return name;
}

int MiniPetRecord::tallyPercentA() const { return tallyPercent(tallyA(), tallyA(), tallyB(), tallyC()); }
int MiniPetRecord::tallyPercentB() const { return tallyPercent(tallyB(), tallyA(), tallyB(), tallyC()); }
int MiniPetRecord::tallyPercentC() const { return tallyPercent(tallyC(), tallyA(), tallyB(), tallyC()); }

int MiniPetRecord::dominantTally() const {
    const int32_t a = tallyA(), bValue = tallyB(), c = tallyC();
    if (a > bValue && a > c) return 1;
    if (bValue > a && bValue > c) return 2;
    if (c > a && c > bValue) return 3;
    return 0;
}

int MiniPetRecord::canLearnSkill(uint16_t word) const {
    const int number = petSkillNumber(word), level = petSkillLevel(word);
    // Level 5 is the top, so a word already there can't be raised.
    if (word == 0 || number == 0 || level >= 5) return 0;
    const SkillRecord* r = getSkillRecord(number);
    if (!r) return 0;
    // The next level costs its own number in points: going from level 2 to 3 takes 3.
    if (unspentPoints() < level + 1) return 0;
    for (int k = 0; k < kSkillPrerequisites; ++k) {
        const uint16_t need = prerequisiteSkill(*r, k);
        if (need == 0xffff) break;
        int found = 0;
        // Prerequisites are looked for among this pet's own words, and each one listed has to be
        // met; the first that is missing refuses the skill.
        for (int i = 0; i < kMiniPetSkillWords && !found; ++i) {
            const uint16_t w = skillWord(i);
            found = petSkillNumber(w) == need && petSkillLevel(w) >= prerequisiteLevel(*r, k);
        }
        if (!found) return 0;
    }
    return 1;
}

void MiniPetRecord::decodeFromItem(const ItemInstance& item) {
    // Whatever the item does not carry stays 0, among it the pet's name and both boost bits.
    std::memset(b, 0, sizeof b);
    const uint8_t* w = item.b;
    // The low 28 bits, level, kind and pet value, have the same layout in the item. The top four
    // are masked off because the record keeps the end month there, which is filled in from the
    // date word below.
    setWord0(readU32LE(w + 10) & 0x0fffffffu);
    setTallies(readI32LE(w + 0), readI32LE(w + 14), readI32LE(w + 18));
    // The item's date word holds the month in bits 7..10, the year in 11..15, the day in 16..20,
    // the hour in 21..25 and the minute in 26..31; the fields are moved to where endMonth, endYear
    // and the others read them.
    const uint32_t date = readU32LE(w + 22);
    setWord0(word0() | (((date >> 7) & 0xf) << 28));
    setWord1(((date >> 11) & 0x1f) | (((date >> 16) & 0x1f) << 5) | (((date >> 21) & 0x1f) << 10) |
             (((date >> 26) & 0x3f) << 15));

    // Read back from the record, so word0 has to be set before this point.
    const int petKind = kind(), element = petKind % kMiniPetElements;
    const uint32_t levelBits = readU32LE(w + 6);
    int filled = 0;
    int innate[kMiniPetSkillWords] = {};
    // The order of ids matters: the first matching skill takes word 0 and the first level field of
    // the item, the next one word 1, and so on. Skills of the pet's own kind and of its element
    // share this one sequence.
    for (int id = 0; id < kSkillCapacity && filled < kMiniPetSkillWords; ++id) {
        const SkillRecord* r = getSkillRecord(id);
        if (!r) continue;
        const uint32_t owner = petSkillKind(*r);
        if (owner != static_cast<uint32_t>(petKind) && owner != static_cast<uint32_t>(element)) continue;
        innate[filled] = isInnatePetSkill(*r);
        int skillLevel = innate[filled];
        // Words 0..9 take their levels from the item; an innate skill never drops below 1.
        if (filled < 10) {
            // Three bits per word: levelBits 0x1a gives word 0 level 2 and word 1 level 3. Ten
            // words use bits 0..29, and an eleventh would not fit in the 32.
            const int stored = static_cast<int>((levelBits >> (3 * filled)) & 7);
            if (stored > skillLevel) skillLevel = stored;
        }
        setSkillWord(filled, makePetSkillWord(id, skillLevel));
        ++filled;
    }

    // The item stores no points, so they are worked out: one for each level past the first, less
    // what the skills cost. A level 10 pet has 9; a skill at level 3 takes 1 + 2 + 3 = 6 of them,
    // or 5 if it is innate, as its first level is free.
    int points = level() - 1;
    if (points < 0) points = 0;
    for (int i = 0; i < filled; ++i) {
        const int skillLevel = petSkillLevel(skillWord(i));
        for (int k = 0; k < skillLevel; ++k) {
            if (k == 0 && innate[i]) continue;
            // A step the remaining points can't pay for is passed over, which keeps the count from
            // going below 0.
            if (points >= k + 1) points -= k + 1;
        }
    }
    setUnspentPoints(points);

    // Only a pet of level 100 or more with points left over goes on to the search for a next-form
    // skill.
    if (level() < 100 || points == 0) return;
    for (int i = 0; i < kMiniPetSkillWords; ++i) {
        const uint16_t w = skillWord(i);
        // A level below the points left means the next level can still be paid, so the points stay
        // available for that skill and no next form is given.
        if (petSkillNumber(w) != 0 && petSkillLevel(w) < 5 && petSkillLevel(w) < points) return;
    }
    for (int id = 0; id < kSkillCapacity; ++id) {
        const SkillRecord* r = getSkillRecord(id);
        // The record's value 0 must equal the points left exactly, and one of its values 1..3 must
        // be the pet's element. The :: reaches the free function, which the member petValue()
        // would otherwise hide.
        if (!r || petSkillKind(*r) != kPetKindNextForm || ::petValue(*r, 0) != points) continue;
        if (::petValue(*r, 1) != element && ::petValue(*r, 2) != element && ::petValue(*r, 3) != element) continue;
        setSkillWord(10, makePetSkillWord(id, 1));
        // The next form uses up the whole remainder.
        setUnspentPoints(0);
        return;
    }
}

char s_miniPetNames[kMiniPetKinds][kMiniPetNameSlot];

void resetMiniPetNames() {
    for (int k = 0; k < kMiniPetKinds; ++k) copyTextDbcs(s_miniPetNames[k], kDefaultPetNames[k], kMiniPetNameMax + 1);
}

void loadMiniPetNames() {
    for (int k = 0; k < kMiniPetKinds; ++k) {
        // Kind k takes text 1699 + k, so the 24 names are texts 1699..1722; a kind whose text is
        // absent keeps its built-in name.
        const char* text = messageText(kFirstMiniPetNameText + k);
        copyTextDbcs(s_miniPetNames[k], text ? text : kDefaultPetNames[k], kMiniPetNameMax + 1);
    }
}

namespace {
// The built-in names are there before anything asks for a name.
const bool kNamesReady = (resetMiniPetNames(), true);
}  // namespace

const char* miniPetKindName(int kind) {
    return kind >= 0 && kind < kMiniPetKinds ? s_miniPetNames[kind] : "";
}

const char* miniPetSoundName(int kind, int eventType) {
    // Kind 2 with event 10 is entry 38: 38 % 14 = 10 picks "_e2" and 38 / 14 = 2 picks "wig",
    // giving "wig_e2". The 84 entries cover kinds 0..5, so kind 6 and above get null.
    const int entry = kMiniPetSoundsPerKind * kind + eventType;
    if (kind < 0 || eventType < 0 || entry >= kMiniPetSoundCount) return nullptr;
    const char* ending = kSoundEndings[entry % kMiniPetSoundsPerKind];
    if (!ending) return nullptr;
    static char name[16];
    std::strcpy(name, kSoundPrefixes[entry / kMiniPetSoundsPerKind]);
    std::strcat(name, ending);
    return name;
}

void computePetBonusBytes(const MiniPetRecord& pet, uint8_t out[4]) {
    // Kinds 0..5 match no branch below and keep these zeros.
    out[0] = out[1] = out[2] = out[3] = 0;
    const int kind = pet.kind();
    if (kind >= 6 && kind < 12) {
        // Each group of six kinds looks at one tally only. Tallies 80, 10, 10 on kind 6 give 80
        // percent and so 20 in byte 3; on kind 12, which reads tally B, they give nothing.
        const int p = pet.tallyPercentA();
        out[3] = p >= 99 ? 50 : p > 79 ? 20 : p > 49 ? 10 : 0;
    } else if (kind >= 12 && kind < 18) {
        const int p = pet.tallyPercentB();
        out[2] = p >= 99 ? 10 : p > 79 ? 3 : p > 49 ? 1 : 0;
    } else if (kind >= 18 && kind < 24) {
        const int p = pet.tallyPercentC();
        // At most one of the two bytes is set. applyMiniPetBonuses adds byte 1 to the level of
        // each skill it handles, but byte 0 just to those with the set boost.
        if (p > 98) out[1] = 1;
        else if (p > 79) out[0] = 1;
    }
}
