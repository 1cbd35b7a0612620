// The firework show on the frame count: a rocket rises through its action, waits 64 frames
// and bursts at its target, each cue frame playing the next sound of the table (the rocket's
// row, then the burst kind's), newest first and freed at the end; the sound table file; the
// launch allowance sending its requests over a real connection and ending with its timer.
#include "client/field/firework_show.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "client/data/sprite_registry.h"
#include "client/field/field_map.h"
#include "client/field/view_globals.h"
#include "engine/core/byte_order.h"
#include "engine/core/error_box.h"
#include "platform/crt_random.h"
#include "platform/fs.h"
#include "testkit/sprite_effect_writers.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_surface.h"
#include "tests/client/net/net_fixture.h"

namespace {

constexpr uint16_t kRocket = 10;  // five actions of 3 frames, cue on frame 1
constexpr uint16_t kBurst = 12;   // kind 2's burst: three actions of 2 frames, cue on frame 1
constexpr uint16_t kColour = 0x03e0;

std::vector<std::string> g_played;
void recordSound(const char* name) { g_played.push_back(name); }

std::string name(int kind, int action, int column) {
    char text[40];
    std::snprintf(text, sizeof text, "k%da%dc%d.wav", kind, action, column);
    return text;
}

// Every name of the table, each telling its own place.
std::vector<testkit::FireworkSound> everySound() {
    std::vector<testkit::FireworkSound> sounds;
    for (int k = 0; k < kFireworkSoundKinds; ++k)
        for (int a = 0; a < kFireworkSoundActions; ++a)
            for (int c = 0; c < kFireworkSoundColumns; ++c) sounds.push_back({k, a, c, name(k, a, c)});
    return sounds;
}

class Fireworks : public ::testing::Test {
protected:
    void SetUp() override {
        resetAll();
        std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
        std::vector<testkit::EffectActionShape> rocket(5, {3, 64, 1, {1}});
        ASSERT_TRUE(testkit::installEffectSprite(dir.path(), kRocket, testkit::shapedEffectAnimation(rocket, kColour)));
        std::vector<testkit::EffectActionShape> burst(3, {2, 64, 1, {1}});
        ASSERT_TRUE(testkit::installEffectSprite(dir.path(), kBurst, testkit::shapedEffectAnimation(burst, kColour)));
        writeU16LE(s_effectSpriteTable.m_header + kFireworkRocketSlot, kRocket);
        writeU16LE(s_effectSpriteTable.m_header + kFireworkRocketSlot + 4, kBurst);
        writeTable(testkit::fireCrackerSoundFile(everySound()));
        ASSERT_EQ(s_fireworkShow.load(), 1);
        s_fireworkShow.m_playSound = recordSound;
        g_played.clear();
    }
    void TearDown() override { resetAll(); }
    static void resetAll() {
        resetSpriteRegistry();
        s_fireworkShow.reset();
        s_fireworkShow.clearSoundTable();
        s_fireworkShow.m_playSound = nullptr;
    }
    void writeTable(const testkit::Bytes& bytes) {
        dir.write("data/fireCrackerSound.dat", std::string(bytes.begin(), bytes.end()));
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) s_fireworkShow.update(0, 0, 0, 0, 0, 0);
    }
    testkit::UiSurface surface{320, 240};
    testkit::TempDir dir;
};

TEST_F(Fireworks, ARocketRisesWaitsAndBurstsAtItsTargetPlayingTheCuesOfItsRows) {
    plat::crtSrand(3);
    ASSERT_EQ(s_fireworkShow.add(100, 200, 300, 60, 2), 1);
    ASSERT_EQ(s_fireworkShow.count(), 1);
    const Firework& f = *s_fireworkShow.at(0);
    EXPECT_EQ(f.state, kFireworkRising);
    EXPECT_EQ(f.effect, kRocket);
    EXPECT_LT(f.action, 5);
    EXPECT_EQ(f.frame, 0);
    EXPECT_EQ(f.endFrame, 3);
    EXPECT_EQ(f.burstKind, 1);
    EXPECT_EQ(f.burstEffect, kBurst);
    const int rocketAction = f.action;

    frames(2);  // frame 1 is the cue
    // A rocket's action beyond the table's three rows plays nothing, but its cue still counts.
    const std::vector<std::string> rising =
        rocketAction < kFireworkSoundActions ? std::vector<std::string>{name(10, rocketAction, 0)}
                                             : std::vector<std::string>{};
    EXPECT_EQ(g_played, rising);
    EXPECT_EQ(f.soundsPlayed, 1);
    frames(2);
    EXPECT_EQ(f.state, kFireworkWaiting);
    EXPECT_EQ(f.wait, kFireworkWaitTicks);
    frames(kFireworkWaitTicks - 1);
    EXPECT_EQ(f.state, kFireworkWaiting);
    frames(1);
    EXPECT_EQ(f.state, kFireworkBursting);
    EXPECT_EQ(f.effect, kBurst);
    EXPECT_LT(f.action, 3);
    EXPECT_EQ(f.x, 300);
    EXPECT_EQ(f.y, 60);
    const int burstAction = f.action;
    frames(2);
    // The burst's cue takes the next column of its kind's row.
    std::vector<std::string> all = rising;
    all.push_back(name(1, burstAction, 1));
    EXPECT_EQ(g_played, all);
    frames(1);
    EXPECT_EQ(s_fireworkShow.count(), 0);
    EXPECT_EQ(s_fireworkShow.at(0), nullptr);
}

TEST_F(Fireworks, KindsChooseTheirBurstAndTheFullListRefuses) {
    struct Case {
        int kind;
        uint16_t burstKind;
        uint16_t burstEffect;
    };
    const Case cases[] = {{0, 0, 0x0b0b}, {1, 0, 0x0b0b}, {2, 1, kBurst}, {11, 10, 0x1414},
                          {5000, 4999, 0xffff}, {-3, 0, 0x0b0b}};
    writeU16LE(s_effectSpriteTable.m_header + kFireworkRocketSlot + 2, 0x0b0b);
    writeU16LE(s_effectSpriteTable.m_header + kFireworkRocketSlot + 22, 0x1414);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        s_fireworkShow.reset();
        ASSERT_EQ(s_fireworkShow.add(0, 0, 0, 0, c.kind), 1);
        EXPECT_EQ(s_fireworkShow.at(0)->burstKind, c.burstKind);
        EXPECT_EQ(s_fireworkShow.at(0)->burstEffect, c.burstEffect);
    }
    // A kind past the table's rows bursts without sounds and ends like any other.
    frames(4 + kFireworkWaitTicks + 3);
    EXPECT_EQ(s_fireworkShow.count(), 0);

    for (int i = 0; i < kFireworkCapacity; ++i) ASSERT_EQ(s_fireworkShow.add(i, 0, 0, 0, 1), 1);
    EXPECT_EQ(s_fireworkShow.add(0, 0, 0, 0, 1), 0);
    // Newest first, and a freed place goes to the next one.
    frames(4 + kFireworkWaitTicks + 3);
    EXPECT_EQ(s_fireworkShow.count(), 0);
    ASSERT_EQ(s_fireworkShow.add(0, 0, 0, 0, 1), 1);
    EXPECT_EQ(s_fireworkShow.at(0)->id, 0);
}

TEST_F(Fireworks, OnlyFireworksThatAreNotWaitingAreDrawnAtTheViewAtFullSize) {
    setFieldSize(40, 40);
    s_field.setViewOrigin(50, 50);
    s_fireworkShow.add(100, 150, 200, 100, 2);
    s_fireworkShow.draw();
    EXPECT_EQ(surface.count(46, 92, 54, 100, kColour), 64);
    EXPECT_EQ(surface.countNot(0, 0, 320, 240, 0), 64);
    frames(4);
    surface.clear();
    s_fireworkShow.draw();
    EXPECT_EQ(surface.countNot(0, 0, 320, 240, 0), 0);
    frames(kFireworkWaitTicks);
    s_fireworkShow.draw();
    EXPECT_EQ(surface.count(146, 42, 154, 50, kColour), 64);
    if (HasFailure()) surface.savePng("fireworks");
    resetField();
}

// On the half-size view a firework stands where its map point is drawn, halved with the
// images, far from the map's corner too.
TEST_F(Fireworks, OnTheHalfSizeViewAFireworkIsDrawnAtItsMapPointAtHalfSize) {
    setFieldSize(200, 200);
    s_field.setViewOrigin(5000, 3000);
    s_field.viewHalfX = 2000;
    s_field.viewHalfY = 1000;
    s_halfScaleView = 1;
    s_imageScale = 50;
    s_fireworkShow.add(4200, 2150, 200, 100, 2);
    s_fireworkShow.draw();
    // The 8 x 8 frame, anchored at its bottom centre, drawn 4 x 4 at (100, 75).
    EXPECT_EQ(surface.count(98, 71, 102, 75, kColour), 16);
    EXPECT_EQ(surface.countNot(0, 0, 320, 240, 0), 16);
    if (HasFailure()) surface.savePng("fireworks_half");
    s_halfScaleView = 0;
    s_imageScale = 100;
    resetField();
}

TEST_F(Fireworks, TheSoundTableIsReadWholeOrNotAtAllAndItsNamesAreTerminated) {
    EXPECT_STREQ(s_fireworkShow.soundName(4, 2, 9), name(4, 2, 9).c_str());
    EXPECT_EQ(s_fireworkShow.soundName(11, 0, 0), nullptr);
    EXPECT_EQ(s_fireworkShow.soundName(0, 3, 0), nullptr);
    EXPECT_EQ(s_fireworkShow.soundName(0, 0, 10), nullptr);
    EXPECT_EQ(s_fireworkShow.soundName(-1, 0, 0), nullptr);

    // A name that fills its field is cut to 31 bytes, not run into the next one.
    writeTable(testkit::fireCrackerSoundFile({{0, 0, 0, std::string(32, 'x')}, {0, 0, 1, "next.wav"}}));
    ASSERT_EQ(s_fireworkShow.load(), 1);
    EXPECT_EQ(std::string(s_fireworkShow.soundName(0, 0, 0)), std::string(31, 'x'));
    EXPECT_EQ(s_fireworkShow.soundName(0, 1, 0), nullptr);

    testkit::Bytes shortTable = testkit::fireCrackerSoundFile(everySound());
    shortTable.pop_back();
    writeTable(shortTable);
    EXPECT_EQ(s_fireworkShow.load(), 0);
    EXPECT_EQ(s_fireworkShow.soundName(0, 0, 1), nullptr);
    ASSERT_TRUE(plat::removeFile(plat::nativePath(dir.path() + "/data/fireCrackerSound.dat")));
    EXPECT_EQ(s_fireworkShow.load(), 0);
}

class FireworkLaunch : public nettest::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        s_fireworkShow.reset();
    }
    void TearDown() override {
        s_fireworkShow.reset();
        NetTest::TearDown();
    }
    std::vector<uint16_t> lastLaunch(testkit::TestServer& server) {
        const testkit::ReceivedFrame* f = server.lastOf(0x10bf);
        if (!f) return {};
        std::vector<uint16_t> words;
        for (int at = 6; at < 20; at += 2) words.push_back(readU16LE(f->plain.data() + at));
        return words;
    }
};

TEST_F(FireworkLaunch, SpaceSendsALaunchWhileTheAllowanceLastsAndItsTimerStartsWithTheFirst) {
    testkit::TestServer server;
    ASSERT_TRUE(connectTo(server));
    EXPECT_EQ(s_fireworkShow.canLaunch(), 0);
    s_fireworkShow.update(1, 10, 20, 30, 40, 0);
    s_fireworkShow.setLauncher(77, 5, 2);
    EXPECT_EQ(s_fireworkShow.canLaunch(), 1);
    // The timer waits for the first launch.
    s_fireworkShow.update(0, 0, 0, 0, 0, 1);
    EXPECT_EQ(s_fireworkShow.launcher().timerRunning, 0);
    s_fireworkShow.update(1, 10, 20, 30, 40, 0);
    ASSERT_TRUE(pumpUntil(server, [&] { return server.countOf(0x10bf) == 1; }));
    EXPECT_EQ(lastLaunch(server), (std::vector<uint16_t>{3, 77, 10, 20, 30, 40, 0}));
    EXPECT_EQ(s_fireworkShow.launcher().secondsLeft, 2);
    s_fireworkShow.update(0, 0, 0, 0, 0, 1);
    s_fireworkShow.update(1, 11, 21, 31, 41, 0);
    ASSERT_TRUE(pumpUntil(server, [&] { return server.countOf(0x10bf) == 2; }));
    EXPECT_EQ(lastLaunch(server), (std::vector<uint16_t>{3, 77, 11, 21, 31, 41, 0}));
    EXPECT_EQ(s_fireworkShow.canLaunch(), 0);
    s_fireworkShow.update(1, 10, 20, 30, 40, 0);

    // Three launches for three seconds: the timer's end takes the two not used.
    s_fireworkShow.setLauncher(78, 0, 3);
    s_fireworkShow.update(1, 1, 2, 3, 4, 0);
    for (int s = 0; s < 2; ++s) s_fireworkShow.update(0, 0, 0, 0, 0, 1);
    EXPECT_EQ(s_fireworkShow.canLaunch(), 1);
    s_fireworkShow.update(0, 0, 0, 0, 0, 1);
    EXPECT_EQ(s_fireworkShow.canLaunch(), 0);
    ASSERT_TRUE(pumpUntil(server, [&] { return server.countOf(0x10bf) == 3; }));
    pumpRounds(server, 20);
    EXPECT_EQ(server.countOf(0x10bf), 3);

    s_fireworkShow.setLauncher(79, 0, 4);
    s_fireworkShow.clearLauncher();
    EXPECT_EQ(s_fireworkShow.canLaunch(), 0);
}

}  // namespace
