// The game's effect layer: names of records and monsters become files under "data/sound",
// the music files of the older naming are renamed once, and the map-to-music table.
#include <cstring>

#include "engine/core/random.h"
#include "engine/core/text_log.h"
#include "platform/crt_random.h"
#include "sound_fixture.h"

namespace soundtest {
namespace {

constexpr int kRate = 44100;

class SoundFxTest : public SoundTest {
protected:
    testkit::Bytes blip_ = testkit::pcm16Wav(testkit::sineSamples(441, 1, kRate, 441, 8000), 1, kRate);

    int usedSlots() const {
        int n = 0;
        for (int i = 0; i < kSoundSlotCount; ++i) n += s_sound.m_slots[i] != 0;
        return n;
    }
};

TEST_F(SoundFxTest, OldMusicNamesAreRenamedOnceAtStart) {
    put("data/Bgm/Theme.ogg", {'t', '1'});
    put("data/Bgm/cave.ogg", {'c'});  // any letter case of the old name
    put("data/Bgm/Mine.ogg", {'o', 'l', 'd'});
    put("data/Bgm/08 Mine-Lantern Light.ogg", {'n', 'e', 'w'});  // already there: left alone
    put("Dungeon.ogg", {'x'});  // outside the music folder: not touched
    EXPECT_EQ(s_soundFx.Init(), 1);
    EXPECT_EQ(dir_.read("data/Bgm/01 Title-Legend of Dusk Vale.ogg"), "t1");
    EXPECT_EQ(dir_.read("data/Bgm/04 Cave-Into the Dark.ogg"), "c");
    EXPECT_FALSE(plat::fileExists(dir_.file("data/Bgm/Theme.ogg")));
    EXPECT_EQ(dir_.read("data/Bgm/08 Mine-Lantern Light.ogg"), "new");
    EXPECT_EQ(dir_.read("data/Bgm/Mine.ogg"), "old");
    EXPECT_TRUE(plat::fileExists(dir_.file("Dungeon.ogg")));
    EXPECT_EQ(plat::currentFolder(), std::string(s_startDir));

    // A second start finds the new names and renames nothing again.
    put("data/Bgm/Theme.ogg", {'t', '2'});
    EXPECT_EQ(s_soundFx.Init(), 1);
    EXPECT_EQ(dir_.read("data/Bgm/01 Title-Legend of Dusk Vale.ogg"), "t1");
    EXPECT_EQ(dir_.read("data/Bgm/Theme.ogg"), "t2");
}

// A rename the file system refuses (a folder holds the new name) leaves the track under its
// old name, which no map plays: the log says which.
TEST_F(SoundFxTest, RenameThatFailsIsLogged) {
    resetTextLogs();
    put("data/Bgm/Theme.ogg", {'t'});
    put("data/Bgm/01 Title-Legend of Dusk Vale.ogg/inside", {'x'});
    EXPECT_EQ(s_soundFx.Init(), 1);
    EXPECT_EQ(dir_.read("data/Bgm/Theme.ogg"), "t");
    ASSERT_EQ(logRecordCount(), 1);
    EXPECT_STREQ(getLogRecord(0), "data/Bgm/Theme.ogg cannot be renamed to \"01 Title-Legend of Dusk Vale.ogg\"");
    resetTextLogs();
}

TEST_F(SoundFxTest, RenamingStopsAtTheOldNameEnd) {
    put("a.ogg", {'a'});
    put("c.ogg", {'c'});
    const MusicRename table[] = {{"a.ogg", "b.ogg"}, {"END", ""}, {"c.ogg", "d.ogg"}, {"end", ""}};
    renameOldMusicFiles(table);
    EXPECT_TRUE(plat::fileExists(dir_.file("b.ogg")));
    EXPECT_TRUE(plat::fileExists(dir_.file("c.ogg")));
    EXPECT_FALSE(plat::fileExists(dir_.file("d.ogg")));
}

TEST_F(SoundFxTest, TheMusicTableComesFromBgmDat) {
    EXPECT_EQ(s_soundFx.Init(), 1);  // missing: no map has music
    for (uint8_t b : s_soundFx.m_musicTable) ASSERT_EQ(b, 0);

    testkit::Bytes table(kMusicTableSize);
    for (int m = 0; m < kMusicTableSize; ++m) table[m] = uint8_t(m % 17);
    put("data/bgm.dat", table);
    EXPECT_EQ(s_soundFx.Init(), 1);
    EXPECT_EQ(std::memcmp(s_soundFx.m_musicTable, table.data(), kMusicTableSize), 0);

    table.resize(100);  // too short to trust
    put("data/bgm.dat", table);
    EXPECT_EQ(s_soundFx.Init(), 1);
    for (uint8_t b : s_soundFx.m_musicTable) ASSERT_EQ(b, 0);
}

TEST_F(SoundFxTest, EffectsPlayFromTheSoundFolderOnlyWhenOn) {
    put("data/sound/hit.wav", blip_);
    EXPECT_EQ(s_soundFx.Play("hit.wav"), 0);  // effects off
    EXPECT_EQ(usedSlots(), 0);
    s_soundFx.m_on = 1;
    plat::setCurrentFolder(dir_.file("data"));
    EXPECT_EQ(s_soundFx.Play("hit.wav"), 0);  // resolved from the start folder only when current
    EXPECT_EQ(plat::currentFolder(), std::string(s_startDir));
    EXPECT_EQ(s_soundFx.Play("hit.wav"), 1);
    EXPECT_EQ(usedSlots(), 1);
    EXPECT_EQ(plat::currentFolder(), std::string(s_startDir));
    // Names come from data files: none may leave the sound folder.
    put("secret.wav", blip_);
    EXPECT_EQ(s_soundFx.Play("../../secret.wav"), 0);
    EXPECT_EQ(s_soundFx.Play("/etc/passwd"), 0);
    EXPECT_EQ(s_soundFx.Play(""), 0);
    EXPECT_EQ(usedSlots(), 1);
}

TEST_F(SoundFxTest, RecordSoundsPlayByKindAndBySelector) {
    put("data/sound/k0.wav", blip_);
    put("data/sound/k2.wav", blip_);
    put("data/sound/k5.wav", blip_);
    s_soundFx.m_on = 1;
    uint8_t block[kSoundBlockSize] = {};
    std::strcpy(reinterpret_cast<char*>(block + 0 * kSoundNameSize), "k0.wav");
    std::strcpy(reinterpret_cast<char*>(block + 2 * kSoundNameSize), "k2.wav");
    std::memset(block + 5 * kSoundNameSize, 'k', kSoundNameSize);  // no terminator: cut at 31
    block[6 * kSoundNameSize] = 2;      // first selector
    block[6 * kSoundNameSize + 2] = 9;  // second selector: no such kind

    EXPECT_STREQ(getSoundName(block, 2), "k2.wav");
    EXPECT_EQ(std::strlen(getSoundName(block, 5)), size_t(kSoundNameSize - 1));
    EXPECT_EQ(getSoundName(block, 6), nullptr);
    EXPECT_EQ(getSoundName(nullptr, 0), nullptr);

    s_soundFx.PlayKind1(block);  // empty name
    s_soundFx.PlayKind5(block);  // no such file
    s_soundFx.PlayKind0(nullptr);
    s_soundFx.PlaySelectedKind(block);
    EXPECT_EQ(usedSlots(), 0);
    s_soundFx.PlayKind0(block);
    EXPECT_EQ(usedSlots(), 1);
    s_soundFx.PlaySelectedKind2(block);
    EXPECT_EQ(usedSlots(), 2);
}

TEST_F(SoundFxTest, MonsterVoicesPlayTwentyOneTimesInAHundredAndFallBackToTheFirst) {
    const int wolf = 37;
    ASSERT_STREQ(s_monsterSounds[wolf].name, "Wolf");
    ASSERT_STREQ(s_monsterSounds[wolf].deathName, "Wolf_die");
    ASSERT_EQ(s_monsterSounds[kMonsterSoundCount - 1].value, 0u);
    put("data/sound/monster/Wolf0.wav", blip_);  // no Wolf1.wav
    put("data/sound/monster/Wolf_die.wav", blip_);

    // The same draws the player makes: one in 0..99, then 0 or 1 when it plays.
    plat::crtSrand(1234);
    int expected = 0;
    for (int i = 0; i < 400; ++i)
        if (randomInt(100) <= 20) {
            randomInt(2);
            ++expected;
        }
    ASSERT_GT(expected, 50);
    ASSERT_LT(expected, 120);

    s_soundFx.m_on = 1;
    plat::crtSrand(1234);
    int played = 0;
    for (int i = 0; i < 400; ++i) {
        s_sound.ReleaseSlot(0);
        s_soundFx.PlayMonsterVoice(wolf);
        played += s_sound.m_slots[0] != 0;
    }
    EXPECT_EQ(played, expected);

    s_sound.ReleaseSlot(0);
    s_soundFx.PlayMonsterDeath(wolf);
    EXPECT_NE(s_sound.m_slots[0], 0u);
    s_soundFx.PlayMonsterDeath(kMonsterSoundCount);  // outside the table: nothing
    s_soundFx.PlayMonsterVoice(-1);
    s_soundFx.m_on = 0;
    s_sound.ReleaseSlot(0);
    s_soundFx.PlayMonsterDeath(wolf);
    EXPECT_EQ(s_sound.m_slots[0], 0u);
}

}  // namespace
}  // namespace soundtest
