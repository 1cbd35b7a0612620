// Amounts in unit words, the music by name, the banners, the request lists and the cursor.
#include "client/app/scene_utils.h"

#include <cstring>

#include "client/field/field_map.h"
#include "engine/core/byte_order.h"
#include "engine/sound/music.h"
#include "engine/sound/sound.h"
#include "engine/sound/sound_fx.h"
#include "platform/audio.h"
#include "testkit/sound_writers.h"
#include "tests/client/app/front_end_fixture.h"

namespace {

using testkit::TestServer;

// The tests drive the client's global state directly (the request lists, the banners, the music,
// the field and the cursor), so the order of calls inside each test matters.
class SceneUtils : public frontend::FrontEndTest {
protected:
    void put(const std::string& relative, const testkit::Bytes& bytes) {
        dir.write(relative, std::string(bytes.begin(), bytes.end()));
    }
    // The unit words come from the message table: 970 gives the word for 100,000,000 and 971 the
    // word for 10,000. The short "H" and "T" added here are what the expected amounts below are
    // spelled with.
    std::vector<std::pair<int, std::string>> messages() const override {
        auto m = FrontEndTest::messages();
        m.push_back({970, "H"});
        m.push_back({971, "T"});
        return m;
    }
};

// An amount is split into a count of hundred-millions, a count of ten-thousands and a rest, and a
// part that is zero is left out without padding. So 123456789 gives 1, 2345 and 6789, while
// 100000005 gives just "1H 5".
TEST_F(SceneUtils, LargeAmountsAreWrittenWithTheirUnitWords) {
    struct Case {
        int64_t amount;
        const char* text;
    } cases[] = {
        {0, "0"},
        {9999, "9999"},
        {10000, "1T"},
        {12340000, "1234T"},
        {100000000, "1H"},
        {100000005, "1H 5"},
        {123456789, "1H 2345T 6789"},
        // 2^31 hundred-millions and more keep their digits.
        {214748364800000000, "2147483648H"},
        {922337203685477580, "9223372036H 8547T 7580"},
    };
    for (const Case& c : cases) EXPECT_STREQ(formatLargeAmount(c.amount), c.text) << c.amount;
}

TEST_F(SceneUtils, RequestListsSendOneFullFrameASecondWithEachIdOnce) {
    TestServer server;
    ASSERT_TRUE(connectTo(server));
    for (uint16_t id = 100; id < 132; ++id) EXPECT_EQ(addListAId(id), id - 100);
    // Adding a queued id returns the slot it already has, here 0 for id 100 and 31 for id 131. A
    // refused id also returns 0, so the return value alone can't tell a full list from slot 0; the
    // count of 32 does.
    EXPECT_EQ(addListAId(100), 0);   // already queued
    EXPECT_EQ(addListAId(131), 31);
    EXPECT_EQ(addListAId(500), 0);   // a 33rd id is refused
    EXPECT_EQ(s_requestListA.count, 32);
    EXPECT_EQ(addUniqueKey(7), 0);
    EXPECT_EQ(addUniqueKey(7), 0);
    EXPECT_EQ(addUniqueKey(8), 1);

    sendListARequest();
    sendListBRequest();
    EXPECT_EQ(s_requestListA.count, 0);
    addListAId(900);
    addUniqueKey(9);
    // The manual clock counts microseconds. At 999 ms after the first send both lists still hold
    // back and id 900 stays queued; the next 1,000 complete the second.
    plat::advanceManualClock(999'000);
    sendListARequest();
    sendListBRequest();
    EXPECT_EQ(s_requestListA.count, 1);
    plat::advanceManualClock(1'000);
    sendListARequest();
    ASSERT_TRUE(pumpUntil(server, [&] { return server.countOf(0x10B0) == 2 && server.countOf(0x10AD) == 1; }));
    EXPECT_EQ(s_requestListB.count, 1);  // list B's second is not up yet: it was sent with A's first

    // The frames arrive as list A, list B, list A, so the third from the end is the first list A
    // frame.
    const testkit::ReceivedFrame& first = server.received()[server.received().size() - 3];
    ASSERT_EQ(first.opcode, 0x10B0);
    // The frame has a fixed size: the id count is at offset 6 and 32 two-byte ids start at offset
    // 8, which makes 8 + 64 = 72 bytes however few ids are queued.
    ASSERT_EQ(first.plain.size(), 72u);
    EXPECT_EQ(readU16LE(first.plain.data() + 6), 32);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(readU16LE(first.plain.data() + 8 + 2 * i), 100 + i);
    const testkit::ReceivedFrame* b = server.lastOf(0x10AD);
    ASSERT_EQ(b->plain.size(), 72u);
    EXPECT_EQ(readU16LE(b->plain.data() + 6), 2);
    EXPECT_EQ(readU16LE(b->plain.data() + 8), 7);
    EXPECT_EQ(readU16LE(b->plain.data() + 10), 8);
    const testkit::ReceivedFrame* last = server.lastOf(0x10B0);
    EXPECT_EQ(readU16LE(last->plain.data() + 6), 1);
    EXPECT_EQ(readU16LE(last->plain.data() + 8), 900);
    // Slot 1 carried id 101 in the first frame. Zero here shows that unused slots don't repeat ids
    // from an earlier send.
    EXPECT_EQ(readU16LE(last->plain.data() + 10), 0);
}

TEST_F(SceneUtils, ABusyBannerKeepsItsTextAndALongTextIsCutOnACharacter) {
    EXPECT_EQ(startTitleBanner(s_mapTitleBanner, "Oldharbor", 40), 1);
    EXPECT_EQ(startTitleBanner(s_mapTitleBanner, "Grassland", 40), 0);
    EXPECT_STREQ(s_mapTitleBanner.text, "Oldharbor");
    // The limits turn a banner that never reaches the awaited state into a failed assertion
    // instead of an endless loop. The count runs on into the second loop, so 3000 covers both.
    int frames = 0;
    while (s_mapTitleBanner.state != kBannerHolding && frames < 1000) {
        updateBanner(s_mapTitleBanner);
        ++frames;
    }
    ASSERT_EQ(s_mapTitleBanner.state, kBannerHolding);
    EXPECT_EQ(s_mapTitleBanner.motion.m_iCurrent, 10);
    for (int i = 0; i < 128; ++i) updateBanner(s_mapTitleBanner);
    EXPECT_EQ(s_mapTitleBanner.state, kBannerSlidingOut);
    while (s_mapTitleBanner.state != kBannerIdle && frames < 3000) {
        updateBanner(s_mapTitleBanner);
        ++frames;
    }
    ASSERT_EQ(s_mapTitleBanner.state, kBannerIdle);
    // An idle banner rests one full screen width to the left, out of view.
    EXPECT_EQ(s_mapTitleBanner.motion.m_iCurrent, -s_screenWidth);

    // 62 ASCII bytes and a double-byte character: the character does not fit whole.
    std::string text(62, 'a');
    // Cutting by bytes alone could leave the lead byte 0x8a without its second byte, so the whole
    // character is dropped and 62 bytes remain.
    text += "\x8a\xc7" /* 管 */;
    EXPECT_EQ(startTitleBanner(s_secondBanner, text.c_str(), 0), 1);
    EXPECT_EQ(std::string(s_secondBanner.text), std::string(62, 'a'));
}

TEST_F(SceneUtils, MissingMusicLeavesTheTrackPlaying) {
    // The last argument 0 keeps an audio driver already set in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    plat::useManualMixing(true);
    ASSERT_EQ(s_sound.Init(0, 2, 44100, 16), 0);
    ASSERT_EQ(s_music.Init(window, &s_sound, 44100, 22050, 8800, 1), 0);
    const auto samples = testkit::sineSamples(44100, 2, 44100, 440.0, 4000);
    put("data/bgm/02 Oldharbor-Old City Oldharbor.ogg", testkit::encodeOggVorbis(samples, 2, 44100, 0.1f));
    EXPECT_EQ(playBgm("02 Oldharbor-Old City Oldharbor.ogg"), 1);
    EXPECT_TRUE(s_music.isPlaying());
    // A missing file returns 0 before anything is stopped, and both stored paths still name the
    // first track.
    EXPECT_EQ(playBgm("03 Grassland-Open Fields.ogg"), 0);
    EXPECT_TRUE(s_music.isPlaying());
    EXPECT_STREQ(s_music.m_currentPath, "data/bgm/02 Oldharbor-Old City Oldharbor.ogg");
    EXPECT_STREQ(s_musicPath, "data/bgm/02 Oldharbor-Old City Oldharbor.ogg");
    // Music off in the settings: a known track stops the music.
    s_clientConfig.musicOn = 0;
    EXPECT_EQ(playBgm(nullptr), 1);
    EXPECT_FALSE(s_music.isPlaying());
    // The music was set up on top of s_sound, so it is released first.
    resetMusic();
    resetSound();
    plat::resetAudio();
}

TEST_F(SceneUtils, AMapOwnMusicNumberTakesTheOldNumbering) {
    // Each entry pairs with the same position in numbers: 0 gives track 2 and 1 gives track 6,
    // while 8, 9 and 15 keep their value. 16 is out of range and gives -1.
    const int expected[] = {2, 6, 0, 4, 3, 5, 7, 1, 8, 9, 15, -1};
    const int numbers[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 15, 16};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(trackForMapMusicNumber(numbers[i]), expected[i]) << numbers[i];
}

TEST_F(SceneUtils, AMapTheMusicListDoesNotNameTakesItsOwnMusicNumber) {
    s_clientConfig.musicOn = 0;  // the choice is what is checked, not the sound
    put(std::string("data/bgm/") + kMusicNames[2], {1});
    put(std::string("data/bgm/") + kMusicNames[9], {1});
    // Table entries hold the track plus one, so zero means the map isn't listed and 10 means track
    // 9.
    std::memset(s_soundFx.m_musicTable, 0, sizeof s_soundFx.m_musicTable);
    s_soundFx.m_musicTable[4] = 10;  // the list names map 4: track 9

    s_field.musicNumber = 0;  // the old numbering: track 2
    EXPECT_EQ(playMapBgm(4, 1), 1);
    EXPECT_EQ(std::string(s_musicPath), std::string("data/bgm/") + kMusicNames[9]);
    EXPECT_EQ(playMapBgm(5, 1), 1);  // not in the list
    EXPECT_EQ(std::string(s_musicPath), std::string("data/bgm/") + kMusicNames[2]);
    s_field.musicNumber = 9;
    EXPECT_EQ(playMapBgm(4, 0), 1);  // not by map: the list is not asked
    EXPECT_EQ(std::string(s_musicPath), std::string("data/bgm/") + kMusicNames[9]);
    // A number past the table changes nothing.
    s_field.musicNumber = 16;
    // 16 translates to -1, so the call returns 0 and the path of the last choice stays.
    EXPECT_EQ(playMapBgm(5, 1), 0);
    EXPECT_EQ(std::string(s_musicPath), std::string("data/bgm/") + kMusicNames[9]);
    resetField();
}

TEST_F(SceneUtils, TheCursorIsSetOnlyWhenItChanges) {
    // A change returns the cursor that was replaced, and no change returns nullopt. The first call
    // expects nullopt because the arrow is already the current cursor at the start.
    EXPECT_EQ(setCursorOnce(plat::Cursor::Arrow), std::nullopt);
    EXPECT_EQ(setCursorOnce(plat::Cursor::Hand), plat::Cursor::Arrow);
    EXPECT_EQ(setCursorOnce(plat::Cursor::Hand), std::nullopt);
    EXPECT_EQ(s_currentCursor, plat::Cursor::Hand);
}

}  // namespace
