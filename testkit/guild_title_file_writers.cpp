/*
 * Turns plain descriptions of guild skills, titles and emblem ranges into the bytes of three
 * fixed-size little-endian files. The two table writers start from a zeroed buffer, mark every
 * record undefined with 0xffff in its first word, then fill the records that are described, placed
 * by number and not by list order. The last function writes the three results below a game folder
 * with the default count words.
 */
#include "testkit/guild_title_file_writers.h"

#include <algorithm>
#include <cstring>

#include "engine/core/byte_order.h"
#include "testkit/data_writers.h"

namespace testkit {

namespace {

constexpr size_t kSkillRecord = 940, kSkills = 150;
constexpr size_t kTitleRecord = 2728, kTitles = 256, kTitleBonus = 404;

// Cuts the text to the field and adds no terminator; the zeroed buffer supplies it where the text
// is shorter or a spare byte follows the field.
void putText(uint8_t* at, size_t size, const std::string& text) {
    std::memcpy(at, text.data(), std::min(text.size(), size));
}

}  // namespace

Bytes writeGuildSkillFile(const std::vector<GuildSkillDesc>& skills, uint32_t count) {
    Bytes out(4 + kSkills * kSkillRecord, 0);
    writeU32LE(out.data(), count);
    for (size_t n = 0; n < kSkills; ++n) writeU16LE(out.data() + 4 + n * kSkillRecord, 0xffff);
    for (const GuildSkillDesc& s : skills) {
        // A number outside the table is dropped silently. Number 3 lands at 4 + 3 * 940 = 2824.
        if (s.number < 0 || static_cast<size_t>(s.number) >= kSkills) continue;
        uint8_t* r = out.data() + 4 + static_cast<size_t>(s.number) * kSkillRecord;
        writeU16LE(r, static_cast<uint16_t>(s.number));
        putText(r + 4, 31, s.name);
        for (size_t i = 0; i < 6; ++i) {
            // Six effect blocks of 100 bytes fill 36 to 635, right up to the prerequisites at 636.
            // Effects past the sixth are ignored.
            uint8_t* e = r + 36 + 100 * i;
            if (i >= s.effects.size()) {
                writeU16LE(e, 0xffff);
                continue;
            }
            writeU16LE(e, s.effects[i].kind);
            for (size_t c = 0; c < 4; ++c) writeU32LE(e + 4 + 4 * c, static_cast<uint32_t>(s.effects[i].v[c]));
        }
        for (size_t i = 0; i < 6; ++i) {
            const bool listed = i < s.prerequisites.size();
            // Skills and levels lie in two parallel arrays of six words, at 636 and 648, not as
            // pairs.
            writeU16LE(r + 636 + 2 * i, listed ? s.prerequisites[i].first : 0xffff);
            writeU16LE(r + 648 + 2 * i, listed ? s.prerequisites[i].second : 0);
        }
        writeU16LE(r + 660, s.levelRule);
        writeU16LE(r + 662, s.ruleSkillA);
        writeU16LE(r + 664, s.ruleSkillB);
        writeU16LE(r + 674, s.maxLevel);
        writeU16LE(r + 676, s.guildLevelOffset);
        writeU32LE(r + 680, static_cast<uint32_t>(s.gold));
        putText(r + 684, 255, s.description);
        writeU32LE(r + 936, s.flags);
    }
    return out;
}

Bytes writeTitleFile(const std::vector<TitleDesc>& titles, uint32_t count) {
    Bytes out(4 + kTitles * kTitleRecord, 0);
    writeU32LE(out.data(), count);
    for (size_t n = 0; n < kTitles; ++n) writeU16LE(out.data() + 4 + n * kTitleRecord, 0xffff);
    for (const TitleDesc& t : titles) {
        if (t.id < 0 || static_cast<size_t>(t.id) >= kTitles) continue;
        uint8_t* r = out.data() + 4 + static_cast<size_t>(t.id) * kTitleRecord;
        writeU16LE(r, static_cast<uint16_t>(t.id));
        writeU16LE(r + 2, t.rule);
        writeU16LE(r + 4, t.value);
        writeU32LE(r + 8, t.jobBits);
        putText(r + 16, 31, t.name);
        for (size_t i = 0; i < 6; ++i) {
            // A bonus is a 4-byte head and ten levels of ten i32, 404 bytes, so six of them end at
            // 2472 where the description starts.
            uint8_t* e = r + 48 + kTitleBonus * i;
            if (i >= t.bonuses.size()) {
                writeU16LE(e, 0xffff);
                continue;
            }
            writeU16LE(e, t.bonuses[i].kind);
            // Levels past the tenth are dropped, and those not given stay zero from the buffer.
            // The value at level index 2, place 5 goes to e + 4 + 80 + 20.
            for (size_t level = 0; level < std::min<size_t>(t.bonuses[i].levels.size(), 10); ++level)
                for (size_t k = 0; k < 10; ++k)
                    writeU32LE(e + 4 + 40 * level + 4 * k, static_cast<uint32_t>(t.bonuses[i].levels[level][k]));
        }
        putText(r + 2472, 253, t.description);
        writeU16LE(r + 2726, t.flags);
    }
    return out;
}

Bytes writeGuildMarkFile(const GuildMarkRanges& ranges) {
    Bytes out(112, 0);
    for (size_t t = 0; t < 7; ++t)
        for (size_t k = 0; k < 4; ++k) {
            // A kind takes 16 bytes, four ranges of two words. Kind 2, range 3 has its first at 32
            // + 12 = 44 and its last at 46.
            writeU16LE(out.data() + 16 * t + 4 * k, ranges[t][k].first);
            writeU16LE(out.data() + 16 * t + 4 * k + 2, ranges[t][k].second);
        }
    return out;
}

void writeGuildTitleFiles(const std::string& folder, const std::vector<GuildSkillDesc>& skills,
                          const std::vector<TitleDesc>& titles, const GuildMarkRanges& marks) {
    writeDataFile(folder, "data/guildSkill.dat", writeGuildSkillFile(skills));
    writeDataFile(folder, "data/title.dat", writeTitleFile(titles));
    writeDataFile(folder, "data/guildMarkInfo.dat", writeGuildMarkFile(marks));
}

}  // namespace testkit
