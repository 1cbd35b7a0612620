/*
 * Lays out the hero's character record, the default-job file, status entries and small server
 * frames byte by byte, and adds up the record sum of a character data frame. The record is built
 * from the inside out: items are first written empty, then filled, and the default-job rows reuse
 * the same record writer that takes any HeroData. Frames have their fields from offset 6 on,
 * either as a run of 16-bit words or placed one by one where a 32-bit field needs its own offset.
 * The sum reads the same record offsets back, so a field moved in the writer must move there too.
 */
#include "testkit/hero_writers.h"

#include <cstring>

#include "engine/core/byte_order.h"
#include "testkit/word_frames.h"

namespace testkit {

namespace {

// A text shorter than the field is padded with zeros; one as long as the field or longer is cut to
// size and has no NUL after it. Readers must therefore stop at the field's end as well, as
// sumToNul does.
void putText(uint8_t* at, size_t size, const std::string& text) {
    std::memset(at, 0, size);
    std::memcpy(at, text.data(), text.size() < size ? text.size() : size);
}

uint32_t sumToNul(const uint8_t* text, size_t size) {
    uint32_t sum = 0;
    for (size_t i = 0; i < size && text[i]; ++i) sum += text[i];
    return sum;
}

}  // namespace

// An item takes 27 bytes, the stride of both item tables in the character record. Zeros alone
// would not mean empty: the template index at 4 and the three option words at 10, 14 and 18 must
// be all ones.
void writeEmptyItem(uint8_t* p) {
    std::memset(p, 0, 27);
    writeU16LE(p + 4, 0xffff);
    for (int i = 0; i < 3; ++i) writeU32LE(p + 10 + 4 * i, 0xffffffffu);
    writeU32LE(p + 22, 60);
}

// Starts from the empty form so that the option words stay unset. The first word is made from the
// template index, so template 5 gives 0x1005, and two items of one template share that value.
void writeItem(uint8_t* p, uint16_t templateIndex) {
    writeEmptyItem(p);
    writeU32LE(p, 0x1000u + templateIndex);
    writeU16LE(p + 4, templateIndex);
    p[6] = 1;
}

// The tables follow each other closely: 23 items from 92 end at 713, where the 42 bag items begin,
// and these end at 1847, where the account name begins. Changing a count or the 27-byte stride
// would run one table into the next.
void writeCharacterRecord(uint8_t* r, const HeroData& h) {
    std::memset(r, 0, kCharacterRecordBytes);
    writeU32LE(r + 0, h.level);
    writeU32LE(r + 4, h.exp);
    writeU32LE(r + 8, h.skillPoints);
    writeU32LE(r + 12, static_cast<uint32_t>(h.hp));
    writeU32LE(r + 20, static_cast<uint32_t>(h.mp));
    writeU16LE(r + 28, h.hpPerHealth);
    writeU16LE(r + 30, h.hpPerLevel);
    for (int i = 0; i < 7; ++i) writeU16LE(r + 32 + 2 * i, static_cast<uint16_t>(h.stats[i]));
    for (int i = 0; i < 23; ++i) writeEmptyItem(r + 92 + 27 * i);
    // The weapon goes into the first of the 23 slots; 0xffff leaves that slot empty.
    if (h.weapon != 0xffff) writeItem(r + 92, h.weapon);
    for (int i = 0; i < 42; ++i) writeEmptyItem(r + 713 + 27 * i);
    for (const BagItem& item : h.bag) {
        // A slot outside the bag is dropped, since its offset would fall in the neighbouring
        // fields. When two items name the same slot, the later one replaces the earlier.
        if (item.slot < 0 || item.slot >= 42) continue;
        uint8_t* p = r + 713 + 27 * item.slot;
        writeItem(p, item.templateIndex);
        writeU32LE(p + 10, item.firstOption);
    }
    putText(r + 1847, 20, h.account);
    putText(r + 1867, 18, h.name);
    writeU16LE(r + 1886, h.job);
    writeU32LE(r + 1888, h.gold);
    writeU16LE(r + 1892, h.freeStatPoints);
    writeU16LE(r + 1894, h.mapNumber);
    writeU16LE(r + 1906, h.guildId);
    writeU16LE(r + 1908, h.guildRank);
    // Each skill slot is an id and a level of two bytes each. Only the id is set to 0xffff here;
    // the level stays 0 from the clearing above.
    for (int i = 0; i < 52; ++i) writeU16LE(r + 1914 + 4 * i, 0xffff);
    for (const auto& [slot, id] : h.skills) {
        if (slot < 0 || slot >= 52) continue;
        writeU16LE(r + 1914 + 4 * slot, id);
        writeU16LE(r + 1914 + 4 * slot + 2, 1);
    }
    // 255 in the first byte of a pair marks it as unused. The titles then fill pairs from the
    // front, and those past the fiftieth are ignored.
    for (int i = 0; i < 50; ++i) r[2122 + 2 * i] = 255;
    for (size_t i = 0; i < h.titles.size() && i < 50; ++i) {
        r[2122 + 2 * i] = h.titles[i].first;
        r[2123 + 2 * i] = h.titles[i].second;
    }
}

// For job 8 the favoured stat is index 1 (8 % 7), which becomes 4 + 6 + 9 % 3 = 10, while index 0
// becomes 4 + 0 + 8 % 3 = 6.
DefaultJobRow demoDefaultJobRow(int job) {
    DefaultJobRow row;
    row.mp = 2000 + 100 * job;
    // Each job leans on one stat of the seven, by turns.
    for (int i = 0; i < 7; ++i) row.stats[i] = static_cast<int16_t>(4 + (i == job % 7 ? 6 : 0) + (job + i) % 3);
    // Two ids per job keep the jobs' skills apart: job 3 gets 106 and 107, job 4 starts at 108.
    row.skills = {{0, static_cast<uint16_t>(100 + 2 * job)}, {1, static_cast<uint16_t>(101 + 2 * job)}};
    return row;
}

std::vector<DefaultJobRow> demoDefaultJobRows() {
    std::vector<DefaultJobRow> rows;
    for (int job = 0; job < kDefaultJobRows; ++job) rows.push_back(demoDefaultJobRow(job));
    return rows;
}

// The string starts as zeros, and the record fills only the first 2288 bytes of each 4084-byte
// row, so the other 1796 stay zero.
std::string defaultJobFile(const std::vector<DefaultJobRow>& rows) {
    std::string file(rows.size() * kDefaultJobRowBytes, '\0');
    for (size_t job = 0; job < rows.size(); ++job) {
        HeroData h;
        h.level = 1;
        h.hp = 0;
        h.mp = rows[job].mp;
        // The length comes from HeroData's array, so the row's stats must stay at least as large
        // and of the same element type.
        std::memcpy(h.stats, rows[job].stats, sizeof h.stats);
        h.job = static_cast<uint16_t>(job);
        h.mapNumber = 0;
        h.skills = rows[job].skills;
        writeCharacterRecord(reinterpret_cast<uint8_t*>(file.data()) + job * kDefaultJobRowBytes, h);
    }
    return file;
}

void writeStatusEntry(uint8_t* entry, const StatusEntry& e) {
    std::memset(entry, 0, 64);
    writeI16LE(entry + 0, e.code);
    writeI16LE(entry + 2, e.base);
    writeI16LE(entry + 4, e.perLevel);
    writeI16LE(entry + 6, e.base2);
    writeI16LE(entry + 8, e.perLevel2);
    writeI32LE(entry + 44, e.duration);
    writeU16LE(entry + 48, e.kind);
    writeI16LE(entry + 52, e.cap);
    writeU16LE(entry + 56, e.condition);
}

Frame makeLevelUp(const LevelUpMessage& m) {
    // Record order (Str, Agi, Hea, Wis, Kno, Cha, Luc) into the message's (Str, Hea, Agi,
    // Kno, Wis, Cha, Luc).
    constexpr int kSent[7] = {0, 2, 1, 4, 3, 5, 6};
    Frame f = makeFrame(0x1148, 32);
    writeU16LE(f.data() + 6, m.level);
    writeU32LE(f.data() + 8, m.exp);
    writeU32LE(f.data() + 12, m.skillPoints);
    // Position 1 of the message, at offset 18, takes stats[2] (Health), and position 3, at 22,
    // takes stats[4] (Knowledge).
    for (int i = 0; i < 7; ++i) writeU16LE(f.data() + 16 + 2 * i, static_cast<uint16_t>(m.stats[kSent[i]]));
    writeU16LE(f.data() + 30, m.freePoints);
    return f;
}

Frame makeBaseStat(uint16_t index, int16_t value, uint16_t freePoints) {
    return makeWordsFrame(0x1149, {index, static_cast<uint16_t>(value), freePoints});
}

Frame makeResetResult(uint16_t subCode) { return makeWordsFrame(0x1223, {subCode}); }

Frame makeExperience(uint32_t exp, uint16_t skillPoints, uint16_t level, bool kind) {
    Frame f = makeFrame(0x1146, 16);
    writeU32LE(f.data() + 8, exp);
    writeU16LE(f.data() + 12, skillPoints);
    // Level 300 with kind set gives 0x412c; a level above 16383 loses its upper bits rather than
    // spilling into the kind bit.
    writeU16LE(f.data() + 14, static_cast<uint16_t>((level & 0x3fff) | (kind ? 0x4000 : 0)));
    return f;
}

Frame makeRevival(uint16_t kind, uint16_t hpRatio, int16_t mp, uint16_t action) {
    return makeWordsFrame(0x1157, {kind, hpRatio, static_cast<uint16_t>(mp), action});
}

Frame makeMpNotice(uint16_t code, uint16_t mp) { return makeWordsFrame(0x115b, {code, mp}); }
Frame makeSkillMp(int16_t mp, uint16_t skill) { return makeWordsFrame(0x1187, {static_cast<uint16_t>(mp), skill}); }

Frame makeSkillLevel(uint16_t slot, uint16_t level, uint32_t skillPoints) {
    Frame f = makeFrame(0x114b, 16);
    writeU16LE(f.data() + 6, slot);
    writeU16LE(f.data() + 8, level);
    writeU32LE(f.data() + 12, skillPoints);
    return f;
}

Frame makeTimedBonus(uint16_t value, uint16_t seconds, bool announce, bool extended) {
    // The seconds have 14 bits, so 16383 is the longest time that fits. 90 seconds with both flags
    // gives 0xc05a.
    const uint16_t word = static_cast<uint16_t>((seconds & 0x3fff) | (announce ? 0x4000 : 0) | (extended ? 0x8000 : 0));
    return makeWordsFrame(0x1211, {value, word});
}

Frame makeBonusOffer(uint16_t seconds, uint32_t price) {
    Frame f = makeFrame(0x1225, 12);
    writeU16LE(f.data() + 6, seconds);
    writeU32LE(f.data() + 8, price);
    return f;
}

Frame makeWeaponBlock(uint16_t subCode, uint16_t value) { return makeWordsFrame(0x11ab, {subCode, value}); }
Frame makePackedParts(uint16_t value) { return makeWordsFrame(0x122f, {value}); }

Frame makeEventCounters(uint16_t opcode, uint16_t a, uint16_t b, uint16_t c) {
    // The three zero words push the counters from offset 6 to offset 12; any other opcode gets the
    // short form.
    if (opcode == 0x1298) return makeWordsFrame(opcode, {0, 0, 0, a, b, c});
    return makeWordsFrame(opcode, {a, b, c});
}

Frame makeEventCountersCleared() { return makeFrame(0x1294, 6); }
Frame makeEventKind(uint16_t kind) { return makeWordsFrame(0x1295, {kind}); }
Frame makeEventEnd() { return makeFrame(0x1296, 6); }

// A frame that is too short gives 0 instead of being read past its end. The record starts 8 bytes
// into the frame, so r counts from the record and d from the frame. HP, MP, the map number and the
// item tables are not part of the sum.
uint32_t characterDataRecordSum(const Frame& characterData) {
    if (characterData.size() < kCharacterDataLength) return 0;
    const uint8_t* d = characterData.data();
    const uint8_t* r = d + 8;
    uint32_t sum = readU32LE(r) + readU32LE(r + 4) + readU32LE(r + 8);
    // These 32 words are signed: a value of -1 takes one off the sum, which wraps modulo 2^32,
    // instead of adding 65535.
    for (int at = 28; at <= 90; at += 2) sum += static_cast<uint32_t>(static_cast<int32_t>(readI16LE(r + at)));
    sum += sumToNul(r + 1847, 20) + sumToNul(r + 1867, 18);
    // Bonus skill points, extra-bag rows, guild rank and id, free points, job, gold.
    sum += readU16LE(r + 1910) + ((readU16LE(d + 2296) & 0x3fu)) + readU16LE(r + 1908) + readU16LE(r + 1906) +
           readU16LE(r + 1892) + readU16LE(r + 1886) + readU32LE(r + 1888);
    // The quest bitmaps: the main table's first 20 bytes, the second and third tables.
    for (int i = 0; i < 20; ++i) sum += d[2298 + i];
    for (int i = 0; i < 50; ++i) sum += d[2348 + i] + d[2398 + i];
    sum += readU16LE(d + 3736) + readU16LE(d + 3750) + readU16LE(d + 3752);
    // Both halves of a slot count, so an empty slot adds 65535 and a level 1 skill adds its id
    // plus 1.
    for (int i = 0; i < 52; ++i) sum += readU16LE(r + 1914 + 4 * i) + readU16LE(r + 1916 + 4 * i);
    for (int i = 0; i < 100; ++i) sum += r[2122 + i];
    for (int i = 0; i < 6; ++i) {
        const uint32_t q = readU32LE(r + 2224 + 4 * i);
        // The packed fields are added one by one, not as a whole word: 0x89 gives 1 + 0 + 1 + 1 =
        // 3. Bits 29 to 31 are left out.
        sum += (q & 1) + ((q >> 1) & 3) + ((q >> 3) & 0xf) + ((q >> 7) & 0x3ff) + ((q >> 17) & 0x7ff) + ((q >> 28) & 1);
    }
    for (int i = 0; i < 10; ++i) {
        const uint32_t c = readU32LE(r + 2248 + 4 * i);
        // Fields of 12, 10 and 10 bits: 0x00401002 gives 2 + 1 + 1 = 4.
        sum += (c & 0xfff) + ((c >> 12) & 0x3ff) + (c >> 22);
    }
    return sum;
}

}  // namespace testkit
