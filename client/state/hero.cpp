/*
 * Holds the single hero object and converts its server-sent part between 2288 little-endian wire
 * bytes and typed fields. The constructor builds the empty state; later readRecord() replaces the
 * record part, while resetSession() restores the client's own connection state and assigns no
 * record field itself. computeRecordSum() goes back through writeRecord(), so reading and writing
 * have to agree on every offset. Many empty slots and absent ids are marked with nonzero values
 * such as 0xffff, so zeroing memory alone does not give an empty state.
 */
#include "client/state/hero.h"

#include <cstring>

#include "client/data/text_table.h"
#include "engine/core/byte_order.h"
#include "engine/core/strings.h"
#include "platform/clock.h"

// Constructed before main() runs, so nothing the constructor calls may rely on a global of another
// source file being constructed already.
CHero s_hero;
uint32_t s_itemTargetMode = 0;

namespace {

// Record offsets of the fields after the fixed stat block.
constexpr uint32_t kEquipAt = 92;
// The item arrays fit these offsets only with 27-byte items: 92 + 23 * 27 = 713, and 713 + 42 * 27
// = 1847. A change of item size or slot count moves everything behind them.
constexpr uint32_t kBagAt = 713;
constexpr uint32_t kAccountAt = 1847;
constexpr uint32_t kNameAt = 1867;
constexpr uint32_t kSkillsAt = 1914;
constexpr uint32_t kTitlesAt = 2122;
constexpr uint32_t kQuestsAt = 2224;
constexpr uint32_t kQuestCountersAt = 2248;
static_assert(kQuestCountersAt + 10 * 4 == kCharacterRecordSize);
// The extra 2 is the word at 2222 between titles and quests: 2122 + 100 + 2 = 2224.
static_assert(kTitlesAt + kHeroTitles * 2 + 2 == kQuestsAt);

// A fixed text field into a terminated buffer of the same size, cut on a character boundary.
template <size_t N>
void readName(char (&out)[N], const uint8_t* field) {
    // One byte longer than the field, so a name that fills all N bytes still ends in a NUL before
    // it is copied as text.
    char raw[N + 1];
    std::memcpy(raw, field, N);
    raw[N] = 0;
    copyTextDbcs(out, raw, N);
}

// Needs text terminated within N, since strlen() sets how much is copied. Zeroing the field first
// keeps bytes of a longer earlier name from staying behind the new one.
template <size_t N>
void writeName(uint8_t* field, const char (&text)[N]) {
    std::memset(field, 0, N);
    std::memcpy(field, text, std::strlen(text));
}

// Stops at the NUL or at size, whichever comes first. The cast makes bytes from 0x80 up, as in
// double-byte characters, count as 128 to 255 even where char is signed.
uint32_t sumBytesToNul(const char* text, size_t size) {
    uint32_t sum = 0;
    for (size_t i = 0; i < size && text[i]; ++i) sum += static_cast<uint8_t>(text[i]);
    return sum;
}

}  // namespace

// The zeroing has to come first, because it would wipe the empty marks written after it. It covers
// the record part only, so the rest of a CHero keeps its values.
void CharacterRecord::clearRecord() {
    std::memset(static_cast<void*>(this), 0, sizeof(CharacterRecord));
    for (ItemInstance& item : m_equip) item.clear();
    for (ItemInstance& item : m_bag) item.clear();
    for (SkillRef& skill : m_skills) skill = {0xffff, 0};
}

// Needs all 2288 bytes at p and does not check the length itself. Fields are read one at a time
// because the struct's memory layout differs from the wire: the third join value, for one, is 32
// bits here and 16 bits there.
void CharacterRecord::readRecord(const uint8_t* p) {
    m_level = readU32LE(p + 0);
    m_exp = readU32LE(p + 4);
    m_skillPoints = readU32LE(p + 8);
    m_hp = readI32LE(p + 12);
    m_baseHpBonus = readI32LE(p + 16);
    m_mp = readI32LE(p + 20);
    m_baseMpBonus = readI32LE(p + 24);
    m_hpPerHealth = readU16LE(p + 28);
    m_hpPerLevel = readU16LE(p + 30);
    for (int i = 0; i < kBaseStatCount; ++i) m_baseStats[i] = readI16LE(p + 32 + 2 * i);
    m_carriedWord = readI16LE(p + 46);
    m_baseAttackLow = readU16LE(p + 48);
    m_baseAttackHigh = readU16LE(p + 50);
    m_baseDefense = readU16LE(p + 52);
    m_alignment = readI16LE(p + 54);
    for (int i = 0; i < 6; ++i) m_baseResists[i] = readI16LE(p + 56 + 2 * i);
    for (int i = 0; i < 12; ++i) m_extraBaseValues[i] = readI16LE(p + 68 + 2 * i);
    for (int i = 0; i < kEquipSlots; ++i) std::memcpy(m_equip[i].b, p + kEquipAt + i * kItemInstanceSize, kItemInstanceSize);
    for (int i = 0; i < kBagSlots; ++i) std::memcpy(m_bag[i].b, p + kBagAt + i * kItemInstanceSize, kItemInstanceSize);
    readName(m_accountName, p + kAccountAt);
    readName(m_name, p + kNameAt);
    m_unused1885 = p[1885];
    m_job = readU16LE(p + 1886);
    m_gold = readU32LE(p + 1888);
    m_freeStatPoints = readU16LE(p + 1892);
    m_mapNumber = readU16LE(p + 1894);
    // The guild id follows at 1906, so the third join value has two bytes of its own.
    m_joinValues[0] = readU32LE(p + 1896);
    m_joinValues[1] = readU32LE(p + 1900);
    m_joinValues[2] = readU16LE(p + 1904);
    m_guildId = readU16LE(p + 1906);
    m_guildRank = readU16LE(p + 1908);
    m_bonusSkillPoints = readU16LE(p + 1910);
    m_optionBits = readU16LE(p + 1912);
    for (int i = 0; i < kHeroSkillSlots; ++i)
        m_skills[i] = {readU16LE(p + kSkillsAt + 4 * i), readU16LE(p + kSkillsAt + 4 * i + 2)};
    for (int i = 0; i < kHeroTitles; ++i) m_titles[i] = {p[kTitlesAt + 2 * i], p[kTitlesAt + 2 * i + 1]};
    m_unused2222 = readU16LE(p + 2222);
    for (int i = 0; i < 6; ++i) m_quests[i] = readU32LE(p + kQuestsAt + 4 * i);
    for (int i = 0; i < 10; ++i) m_questCounters[i] = readU32LE(p + kQuestCountersAt + 4 * i);
}

// The mirror of readRecord(): a changed offset or width has to change in both. It fills all 2288
// bytes, unused fields included, so the caller's buffer need not be cleared first.
void CharacterRecord::writeRecord(uint8_t* p) const {
    writeU32LE(p + 0, m_level);
    writeU32LE(p + 4, m_exp);
    writeU32LE(p + 8, m_skillPoints);
    writeI32LE(p + 12, m_hp);
    writeI32LE(p + 16, m_baseHpBonus);
    writeI32LE(p + 20, m_mp);
    writeI32LE(p + 24, m_baseMpBonus);
    writeU16LE(p + 28, m_hpPerHealth);
    writeU16LE(p + 30, m_hpPerLevel);
    for (int i = 0; i < kBaseStatCount; ++i) writeI16LE(p + 32 + 2 * i, m_baseStats[i]);
    writeI16LE(p + 46, m_carriedWord);
    writeU16LE(p + 48, m_baseAttackLow);
    writeU16LE(p + 50, m_baseAttackHigh);
    writeU16LE(p + 52, m_baseDefense);
    writeI16LE(p + 54, m_alignment);
    for (int i = 0; i < 6; ++i) writeI16LE(p + 56 + 2 * i, m_baseResists[i]);
    for (int i = 0; i < 12; ++i) writeI16LE(p + 68 + 2 * i, m_extraBaseValues[i]);
    for (int i = 0; i < kEquipSlots; ++i) std::memcpy(p + kEquipAt + i * kItemInstanceSize, m_equip[i].b, kItemInstanceSize);
    for (int i = 0; i < kBagSlots; ++i) std::memcpy(p + kBagAt + i * kItemInstanceSize, m_bag[i].b, kItemInstanceSize);
    writeName(p + kAccountAt, m_accountName);
    writeName(p + kNameAt, m_name);
    p[1885] = m_unused1885;
    writeU16LE(p + 1886, m_job);
    writeU32LE(p + 1888, m_gold);
    writeU16LE(p + 1892, m_freeStatPoints);
    writeU16LE(p + 1894, m_mapNumber);
    writeU32LE(p + 1896, m_joinValues[0]);
    writeU32LE(p + 1900, m_joinValues[1]);
    // Only the low 16 bits fit; a wider write would run into the guild id at 1906.
    writeU16LE(p + 1904, static_cast<uint16_t>(m_joinValues[2]));
    writeU16LE(p + 1906, m_guildId);
    writeU16LE(p + 1908, m_guildRank);
    writeU16LE(p + 1910, m_bonusSkillPoints);
    writeU16LE(p + 1912, m_optionBits);
    for (int i = 0; i < kHeroSkillSlots; ++i) {
        writeU16LE(p + kSkillsAt + 4 * i, m_skills[i].id);
        writeU16LE(p + kSkillsAt + 4 * i + 2, m_skills[i].level);
    }
    for (int i = 0; i < kHeroTitles; ++i) {
        p[kTitlesAt + 2 * i] = m_titles[i].id;
        p[kTitlesAt + 2 * i + 1] = m_titles[i].level;
    }
    writeU16LE(p + 2222, m_unused2222);
    for (int i = 0; i < 6; ++i) writeU32LE(p + kQuestsAt + 4 * i, m_quests[i]);
    for (int i = 0; i < 10; ++i) writeU32LE(p + kQuestCountersAt + 4 * i, m_questCounters[i]);
}

// The whole object is zeroed first, then the fields whose empty value is not zero get their marks;
// the other order would erase them.
CHero::CHero() {
    std::memset(static_cast<void*>(this), 0, sizeof(CHero));
    clearRecord();
    for (ItemInstance& item : m_extraBag) item.clear();
    m_itemEffectItem.clear();
    for (uint16_t& place : m_recordPlaces) place = 0xffff;
    // 0 would name the first pet record, so "none" is 16, one past the last index.
    m_activePet = kNoMiniPet;
    m_activePet2 = kNoMiniPet;
    // No pet set and no pet chosen in the tab until the recompute and the tab say so.
    m_petSetId = 0xffff;
    m_selectedMiniPet = -1;
    m_followFromEntry = m_followToEntry = m_followBagSlot = 0xffff;
    for (int32_t& slot : m_recentSlots) slot = -1;
    m_relayPartyId = 0xffff;  // no party
    m_leashActorId = 0xffff;  // carried by no actor (0 is an actor's id)
    setUpUserBlock();
}

void CHero::setUpUserBlock() { m_userData.init(); }

// No range check: the offset must be at most 98, since two bytes are read from the 100-byte block.
uint16_t CHero::joinU16(uint32_t at) const { return readU16LE(m_joinBlock + at); }
void CHero::setJoinU16(uint32_t at, uint16_t value) { writeU16LE(m_joinBlock + at, value); }

// Afterwards transformTime() gives 0. Only the join block changes here; no stat recompute is
// started, so that is left to the caller.
void CHero::endTransformation() {
    setJoinU16(kTransformTimeAt, 0);
    setJoinU16(kTransformLevelAt, 0);
    setJoinU16(kTransformValueAt, 0xffff);
    setJoinU16(kTransformSkillIdAt, 0xffff);
}

// Runs in two strengths: the part before `full` applies to each reset, the block inside it also
// drops what a world entry must keep. The clock is read once, so both tick fields start from the
// same moment.
void CHero::resetSession(int full) {
    const uint32_t now = plat::tickCount();
    m_actionLock = 0;
    m_companionTick = now;
    m_itemTarget = 0xffff;
    m_modTimedBonusA.clearTimed();
    m_modTimedBonusB.clearTimed();
    m_hpMpPercent = 0;
    m_hpMpPercentTime = 0;
    m_resetCounters[0] = m_resetCounters[1] = 0;
    m_resetValue = 0;
    m_hitCounter = 0;
    m_lastActionTick = 0;
    m_moveAwaitingAnswer = 0;
    m_moveRequestTick = 0;
    m_moveRequestMs = 0;
    m_formSwitchTick = 0;
    m_regenPercent = 100;
    m_itemTarget2 = 0xffff;
    m_moveFlag = 0;
    m_controlledUnit = 0xffff;
    m_trapValues = -1;
    for (int i = 0; i < 4; ++i) {
        m_recentSlots[i] = -1;
        m_recentSlotAges[i] = 0;
    }
    m_compareMode = 0;
    // Drops the door, chest and trap requests and sets the notice-seen bit, leaving the armed
    // approach alone: 0x670 becomes 0x618. Bits 0x600 go only in the full reset below, which makes
    // that 0x018.
    m_stateBits = static_cast<uint16_t>((m_stateBits & ~0xe0u) | 0x8u);
    m_summonStatSource = 0xffff;
    // Bits 8, 16-18 and 22-31 are kept; bit 0 is set and the rest cleared.
    m_pendingFlags = (m_pendingFlags & 0xffc70100u) | 1u;
    for (uint16_t& a : m_abilities) a = 0xffff;
    m_leashActorId = 0xffff;
    m_leaveState = 0xffff;
    for (uint32_t& m : m_resetMarks) m = 0xffff;
    nextQuickSlotTime = now;
    resetUnitSlots(full);
    if (full) {
        // The join block's flags and stat percentage are the server's for the session: the
        // join copies them and its world entry (this reset without `full`) keeps them; the
        // full reset, before the first join, starts them at no flags and the whole stat.
        writeU16LE(m_joinBlock + kJoinFlagsAt, 0);
        writeU16LE(m_joinBlock + kStatPercentAt, 100);
        // Assigning through the base reference replaces just the modifier part; the character
        // record and the hero's own fields are untouched.
        static_cast<ModifierBlock&>(*this) = ModifierBlock{};
        setUpUserBlock();
        // Bit 8 is among those the mask above keeps, so once set here it outlasts later resets
        // without `full`.
        m_pendingFlags |= 0x100u;
        m_statPenalty = 0;
        m_stateBits = static_cast<uint16_t>(m_stateBits & ~0x600u);
        // The record block is the character's: the next one asks for its own (battle
        // record, second balance), and an ask whose answer the connection lost asks again.
        std::memset(m_recordBlock, 0, sizeof m_recordBlock);
        std::memset(m_recordBlockText, 0, sizeof m_recordBlockText);
        m_recordTextIndex = 0;
        for (uint16_t& place : m_recordPlaces) place = 0xffff;
        m_objectActionFlags &= ~(kRecordBlockAsked | kRecordBlockArrived);
    }
    for (uint32_t& t : m_resetTimes) t = 0xffffffffu;
    m_pendingSkillSlot = 0xffff;
    m_pendingTargetActor = 0xffff;
}

// Field widths, signs and the choice of fields all shape the result, and the additions wrap at 32
// bits. HP, MP, items and the map number are left out, so changes to them do not alter the sum.
uint32_t CHero::computeRecordSum() const {
    uint32_t sum = m_level + m_exp + m_skillPoints;
    uint8_t record[kCharacterRecordSize];
    writeRecord(record);
    // These are the 32 words from m_hpPerHealth to the end of m_extraBaseValues. Each is taken as
    // signed, even where the field is unsigned: 0xffff subtracts 1, and 40000 counts as -25536.
    for (uint32_t at = 28; at <= 90; at += 2) sum += static_cast<uint32_t>(static_cast<int32_t>(readI16LE(record + at)));
    sum += sumBytesToNul(m_accountName, sizeof(m_accountName));
    sum += sumBytesToNul(m_name, sizeof(m_name));
    sum += m_bonusSkillPoints + static_cast<uint32_t>(extraBagRows()) + m_guildRank + m_guildId + m_freeStatPoints +
           m_job + m_gold;
    // Only the first 20 of the 50 bytes count here, while the two other quest tables count whole.
    for (int i = 0; i < 20; ++i) sum += m_questDone[i];
    for (uint8_t b : m_questDone2) sum += b;
    for (uint8_t b : m_questDone3) sum += b;
    sum += m_carriedValue + m_chapterProgress[0] + m_chapterProgress[1];
    for (const SkillRef& s : m_skills) sum += s.id + s.level;
    for (const TitleEntry& t : m_titles) sum += t.id + t.level;
    // Each packed part is added as its own number, not the word as a whole: 0x89 gives 1 + 0 + 1 +
    // 1 = 3. Bits 29-31 do not count.
    for (uint32_t q : m_quests)
        sum += (q & 1) + ((q >> 1) & 3) + ((q >> 3) & 0xf) + ((q >> 7) & 0x3ff) + ((q >> 17) & 0x7ff) + ((q >> 28) & 1);
    // The three counts of a word are added separately: 0x00403005 gives 5 + 3 + 1 = 9.
    for (uint32_t c : m_questCounters) sum += (c & 0xfff) + ((c >> 12) & 0x3ff) + (c >> 22);
    return sum;
}

// A null from the text table becomes an empty string, so callers can use the result as text
// without a null check.
const char* CHero::getJobName() const {
    const char* t = tableText(kJobNameSlot, m_job);
    return t ? t : "";
}
