// The hero rows of the world messages decoded byte for byte: every field at its offset and
// width, the level-up's stat order, the bit fields; a frame one byte short decodes nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/net/messages/hero_messages.h"
#include "engine/core/text_log.h"

namespace {

// A frame from hex bytes (spaces ignored); the length word is set from the byte count.
std::vector<uint8_t> hexFrame(const std::string& hex) {
    std::vector<uint8_t> f;
    for (size_t i = 0; i + 1 < hex.size();) {
        if (hex[i] == ' ') {
            ++i;
            continue;
        }
        f.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
        i += 2;
    }
    f[0] = static_cast<uint8_t>(f.size());
    f[1] = static_cast<uint8_t>(f.size() >> 8);
    return f;
}

std::vector<uint8_t> shortened(std::vector<uint8_t> f) {
    f.pop_back();
    f[0] = static_cast<uint8_t>(f.size());
    f[1] = static_cast<uint8_t>(f.size() >> 8);
    return f;
}

TEST(HeroMessages, LevelUpFieldsAndStatOrder) {
    // level 0x0102, exp 0x0a0b0c0d, points 0x11223344, stats as sent Str 1, Hea 2, Agi 3,
    // Kno 4, Wis 5, Cha 6, Luc -7, free 0x0809.
    const auto f = hexFrame("0000 4811 0000 0201 0d0c0b0a 44332211 0100 0200 0300 0400 0500 0600 f9ff 0908");
    ASSERT_EQ(f.size(), kHeroLevelUpLength);
    HeroLevelUp m{};
    ASSERT_TRUE(decodeHeroLevelUp(f.data(), m));
    EXPECT_EQ(m.level, 0x0102);
    EXPECT_EQ(m.exp, 0x0a0b0c0du);
    EXPECT_EQ(m.skillPoints, 0x11223344u);
    // Record order: Strength, Agility, Health, Wisdom, Knowledge, Charisma, Luck.
    const int16_t expected[7] = {1, 3, 2, 5, 4, 6, -7};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(m.stats[i], expected[i]) << i;
    EXPECT_EQ(m.freePoints, 0x0809);
}

TEST(HeroMessages, RowsDecodeEveryFieldAtItsOffset) {
    struct Row {
        const char* hex;
        std::string expected;  // the decoded record printed
        std::string (*decode)(const uint8_t*);
    };
    auto experience = [](const uint8_t* f) {
        HeroExperience m{};
        if (!decodeHeroExperience(f, m)) return std::string("short");
        return std::to_string(m.exp) + " " + std::to_string(m.skillPoints) + " " + std::to_string(m.level) + " " +
               std::to_string(m.kind);
    };
    auto revival = [](const uint8_t* f) {
        HeroRevival m{};
        if (!decodeHeroRevival(f, m)) return std::string("short");
        return std::to_string(m.kind) + " " + std::to_string(m.hpRatio) + " " + std::to_string(m.mp) + " " +
               std::to_string(m.action);
    };
    auto mpNotice = [](const uint8_t* f) {
        HeroMpNotice m{};
        if (!decodeHeroMpNotice(f, m)) return std::string("short");
        return std::to_string(m.code) + " " + std::to_string(m.mp);
    };
    auto skillMp = [](const uint8_t* f) {
        HeroSkillMp m{};
        if (!decodeHeroSkillMp(f, m)) return std::string("short");
        return std::to_string(m.mp) + " " + std::to_string(m.skill);
    };
    auto bonus = [](const uint8_t* f) {
        HeroTimedBonus m{};
        if (!decodeHeroTimedBonus(f, m)) return std::string("short");
        return std::to_string(m.value) + " " + std::to_string(m.seconds) + " " + std::to_string(m.announce) + " " +
               std::to_string(m.extended);
    };
    auto offer = [](const uint8_t* f) {
        HeroBonusOffer m{};
        if (!decodeHeroBonusOffer(f, m)) return std::string("short");
        return std::to_string(m.seconds) + " " + std::to_string(m.price);
    };
    auto weapon = [](const uint8_t* f) {
        HeroWeaponBlock m{};
        if (!decodeHeroWeaponBlock(f, m)) return std::string("short");
        return std::to_string(m.subCode) + " " + std::to_string(m.value);
    };
    auto counters = [](const uint8_t* f) {
        uint16_t c[3] = {};
        if (!decodeHeroEventCounters(f, c)) return std::string("short");
        return std::to_string(c[0]) + " " + std::to_string(c[1]) + " " + std::to_string(c[2]);
    };
    const Row rows[] = {
        // 0x1146: the u16 at 6 is not read; bits 0-13 level, bit 14 kind (bit 15 ignored).
        {"0000 4611 0000 0000 40e20100 0500 0bc0", "123456 5 11 1", experience},
        {"0000 4611 0000 ffff 01000000 0000 ff3f", "1 0 16383 0", experience},
        // 0x1157: kind, ratio, signed MP, action.
        {"0000 5711 0000 0000 ff00 9cff 0300", "0 255 -100 3", revival},
        {"0000 5b11 0000 0300 e803", "3 1000", mpNotice},
        {"0000 8711 0000 ceff 2c01", "-50 300", skillMp},
        // 0x1211: bits 0-13 seconds, bit 14 announce, bit 15 the extension notice.
        {"0000 1112 0000 0700 5881", "7 344 0 1", bonus},
        {"0000 1112 0000 0900 ff7f", "9 16383 1 0", bonus},
        {"0000 2512 0000 5802 40420f00", "600 1000000", offer},
        {"0000 ab11 0000 1100 0100", "17 1", weapon},
        {"0000 9112 0000 0100 0200 0300", "1 2 3", counters},
        // 0x1298 carries its counters at 12.
        {"0000 9812 0000 0900 0900 0900 0400 0500 0600", "4 5 6", counters},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.hex);
        const auto f = hexFrame(r.hex);
        EXPECT_EQ(r.decode(f.data()), r.expected);
        EXPECT_EQ(r.decode(shortened(f).data()), "short");
    }
}

TEST(HeroMessages, AShortFrameIsLoggedAndLeavesTheRecordAlone) {
    resetTextLogs();
    auto f = shortened(hexFrame("0000 4811 0000 0201 0d0c0b0a 44332211 0100 0200 0300 0400 0500 0600 f9ff 0908"));
    HeroLevelUp m{};
    m.level = 77;
    EXPECT_FALSE(decodeHeroLevelUp(f.data(), m));
    EXPECT_EQ(m.level, 77);
    bool logged = false;
    for (int i = 0; i < logRecordCount(); ++i)
        logged = logged || std::strstr(getLogRecord(i), "hero message 0x1148: frame of 31 bytes is shorter than 32");
    EXPECT_TRUE(logged);
}

}  // namespace
