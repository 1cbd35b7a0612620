// Snow and rain: particles spawned from the seeded random sequence, shifted by the camera
// so that they stay on the world, dying at their bounds; the drops' splash and return; and
// which weather the map's bits and the server's word draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "client/field/actor.h"
#include "client/field/field_map.h"
#include "client/field/view_globals.h"
#include "client/field/field_net_links.h"
#include "client/field/weather.h"
#include "client/net/net_services.h"
#include "engine/core/random.h"
#include "platform/crt_random.h"

namespace {

constexpr unsigned kSeed = 1234;

class Weather : public ::testing::Test {
protected:
    void SetUp() override {
        resetField();
        s_field.fieldReady = 1;
        s_pPlayerActor = &s_actors[1];
    }
    void TearDown() override {
        s_pPlayerActor = nullptr;
        resetField();
    }
    static int aliveFlakes() {
        return static_cast<int>(std::count_if(std::begin(s_field.snow), std::end(s_field.snow),
                                              [](const cSnow& s) { return s.alive != 0; }));
    }
    // Drops under way: some land in the update of the draw that spawns them.
    static int dropsUnderWay() { return kRainCount - dropsIn(kRainIdle); }
    static int dropsIn(uint16_t state) {
        return static_cast<int>(std::count_if(std::begin(s_field.rain), std::end(s_field.rain),
                                              [state](const cRain& r) { return r.state == state; }));
    }
};

TEST_F(Weather, FlakesAndDropsSpawnFromTheRandomSequence) {
    plat::crtSrand(kSeed);
    const int x = randomInt(800), y = randomInt(450), end = randomInt(50), scale = randomInt(50), drift = randomInt(10),
              speed = randomInt(5);
    s_field.viewX = 300;
    s_field.viewY = 90;
    plat::crtSrand(kSeed);
    cSnow flake;
    flake.spawn(800, 600);
    EXPECT_EQ(flake.x, static_cast<float>(x));
    EXPECT_EQ(flake.y, static_cast<float>(y));
    EXPECT_EQ(flake.endY, 150 + y + end);
    EXPECT_EQ(flake.rightBound, 800);
    EXPECT_EQ(flake.scale, static_cast<float>(scale + 50));
    EXPECT_FLOAT_EQ(flake.driftX, std::max(0.1f, drift / 10.0f));
    EXPECT_FLOAT_EQ(flake.speedY, speed / 10.0f + 0.6f);
    EXPECT_EQ(flake.cameraX, 300);
    EXPECT_EQ(flake.cameraY, 90);
    EXPECT_EQ(flake.alive, 1);

    plat::crtSrand(kSeed);
    const int rx = randomInt(1200), a = randomInt(300), ry = randomInt(600), variant = randomInt(2);
    plat::crtSrand(kSeed);
    cRain drop;
    drop.spawn(800, 600);
    EXPECT_EQ(drop.x, static_cast<float>(rx));
    EXPECT_EQ(drop.y, static_cast<float>(-a));
    EXPECT_EQ(drop.endY, ry - a);
    EXPECT_EQ(drop.variant, variant);
    EXPECT_EQ(drop.driftX, -2.0f);
    EXPECT_EQ(drop.speedY, 10.0f);
    EXPECT_EQ(drop.ticksPerStep, 5);
}

TEST_F(Weather, ParticlesStayOnTheWorldWhileTheCameraMoves) {
    plat::crtSrand(kSeed);
    std::vector<cSnow> flakes(20);
    std::vector<cRain> drops(20);
    for (cSnow& f : flakes) f.spawn(800, 600);
    for (cRain& d : drops) {
        d.spawn(800, 600);
        d.state = kRainFalling;
        d.x += 300;  // clear of the left edge for the step below
        d.endY = 5000;
    }
    std::vector<cSnow> before(flakes.begin(), flakes.end());
    std::vector<cRain> dropsBefore(drops.begin(), drops.end());
    s_field.viewX += 64;  // the camera moves right: everything moves 64 left on screen
    s_field.viewY -= 32;  // and up: everything moves 32 down
    for (cSnow& f : flakes) f.update();
    for (cRain& d : drops) d.update();
    for (size_t i = 0; i < flakes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(flakes[i].x, before[i].x + before[i].driftX - 64);
        EXPECT_FLOAT_EQ(flakes[i].y, before[i].y + before[i].speedY + 32);
        EXPECT_EQ(flakes[i].rightBound, 800 - 64);
        EXPECT_EQ(flakes[i].endY, before[i].endY + 32);
        EXPECT_EQ(flakes[i].cameraX, 64);
        EXPECT_FLOAT_EQ(drops[i].x, dropsBefore[i].x - 2 - 64);
        EXPECT_FLOAT_EQ(drops[i].y, dropsBefore[i].y + 10 + 32);
    }
    // A still camera moves nothing but the fall.
    const cSnow still = flakes[0];
    flakes[0].update();
    EXPECT_FLOAT_EQ(flakes[0].x, still.x + still.driftX);
}

// On the half-size view the world scrolls by the half-size origin: a camera step of 64 map
// pixels moves the ground 32 screen pixels, and the particles with it.
TEST_F(Weather, OnTheHalfSizeViewParticlesFollowTheHalfSizeOrigin) {
    s_halfScaleView = 1;
    s_field.viewX = 3000;
    s_field.viewHalfX = 1400;
    s_field.viewHalfY = 700;
    plat::crtSrand(kSeed);
    cSnow flake;
    flake.spawn(800, 600);
    const cSnow before = flake;
    s_field.viewX += 64;
    s_field.viewHalfX += 32;
    s_field.viewHalfY -= 16;
    flake.update();
    EXPECT_FLOAT_EQ(flake.x, before.x + before.driftX - 32);
    EXPECT_FLOAT_EQ(flake.y, before.y + before.speedY + 16);
    EXPECT_EQ(flake.rightBound, 800 - 32);
    s_halfScaleView = 0;
}

TEST_F(Weather, AFlakeDiesOutsideItsBounds) {
    struct Case {
        const char* what;
        float x, y;
        int rightBound, endY;
        int alive;
    };
    const Case cases[] = {
        {"inside", 100, 100, 800, 300, 1},     {"below its end", 100, 300, 800, 300, 0},
        {"above the top", 100, -2, 800, 300, 0}, {"past the right", 800, 100, 800, 300, 0},
        {"past the left", -1, 100, 800, 300, 0},
    };
    for (const Case& c : cases) {
        cSnow f;
        f.alive = 1;
        f.x = c.x;
        f.y = c.y;
        f.rightBound = c.rightBound;
        f.endY = c.endY;
        f.driftX = 0.5f;
        f.speedY = 0.6f;
        f.update();
        EXPECT_EQ(f.alive, c.alive) << c.what;
    }
}

TEST_F(Weather, ADropSplashesAFrameEverySevenUpdatesThenFallsAgain) {
    s_field.weatherBits = 4;
    drawMapWeather(true);
    ASSERT_EQ(dropsUnderWay(), kRainCount);
    cRain& d = s_field.rain[0];
    d.state = kRainFalling;
    d.x = 400;
    d.y = 100;
    d.endY = 105;
    d.update();  // lands
    EXPECT_EQ(d.state, kRainSplashing);
    EXPECT_EQ(d.alive, 0);
    std::vector<int> frames;
    for (int i = 0; i < 35 && d.state == kRainSplashing; ++i) {
        d.update();
        frames.push_back(d.splashFrame);
    }
    const std::vector<int> expected = {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2,
                                       3, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 0};
    EXPECT_EQ(frames, expected);
    EXPECT_EQ(d.state, kRainIdle);
    EXPECT_EQ(d.tick, 0);
    // Following the camera while it splashes.
    cRain s;
    s.state = kRainSplashing;
    s.x = 50;
    s_field.viewX += 10;
    s.cameraX = s_field.viewX - 10;
    s.update();
    EXPECT_EQ(s.x, 40.0f);
    // Spawned again on the next draw.
    drawMapWeather(true);
    EXPECT_NE(d.state, kRainIdle);
}

TEST_F(Weather, TheMapsBitsAndTheServersWordChooseTheWeather) {
    struct Case {
        uint16_t weatherBits, serverWeather;
        bool playing;
        int flakes, drops;
    };
    const Case cases[] = {
        {2, 0, true, kSnowCount, 0},  {4, 0, true, 0, kRainCount},  {6, 0, true, 0, 0},
        {0, 0, true, 0, 0},           {4, 1, true, kSnowCount, 0},  {0, 2, true, 0, kRainCount},
        {2, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "bits " << c.weatherBits << " server " << c.serverWeather);
        resetField();
        s_field.fieldReady = 1;
        s_field.weatherBits = c.weatherBits;
        s_field.serverWeather = c.serverWeather;
        plat::crtSrand(kSeed);
        drawServerWeather(c.playing);
        drawMapWeather(c.playing);
        EXPECT_EQ(aliveFlakes(), c.flakes);
        EXPECT_EQ(dropsUnderWay(), c.drops);
    }
    // Three bits from bit 1: bit 4 alone names nothing, and leaves snow as it is.
    EXPECT_EQ(mapWeatherKind(0x10), kWeatherNone);
    EXPECT_EQ(mapWeatherKind(0x10 | 2), kWeatherSnow);
}

TEST_F(Weather, WithoutServerWeatherTheSnowThinsOutAndFlakesMoveOncePerFrame) {
    s_field.serverWeather = 1;
    plat::crtSrand(kSeed);
    drawServerWeather(true);
    ASSERT_EQ(aliveFlakes(), kSnowCount);
    s_field.snow[3].alive = 0;
    s_field.serverWeather = 0;
    const cSnow before = s_field.snow[4];
    drawServerWeather(true);
    drawMapWeather(true);
    EXPECT_EQ(s_field.snow[3].alive, 0);  // not spawned again
    EXPECT_FLOAT_EQ(s_field.snow[4].y, before.y + before.speedY);

    // A snowing map: its own draw moves the flakes, the server's leaves them.
    s_field.weatherBits = 2;
    const cSnow again = s_field.snow[4];
    drawServerWeather(true);
    drawMapWeather(true);
    EXPECT_FLOAT_EQ(s_field.snow[4].y, again.y + again.speedY);
    EXPECT_EQ(s_field.snow[3].alive, 1);

    // No player actor, or a field not ready: nothing moves.
    const cSnow held = s_field.snow[4];
    s_pPlayerActor = nullptr;
    drawMapWeather(true);
    s_pPlayerActor = &s_actors[1];
    s_field.fieldReady = 0;
    drawMapWeather(true);
    EXPECT_EQ(s_field.snow[4].y, held.y);

    // The map-change message's link: the flakes go and the weather waits for the next map.
    s_field.fieldReady = 1;
    installFieldNetServices();
    s_netServices.clearSnow();
    resetNetServices();
    EXPECT_EQ(s_field.fieldReady, 0);
    EXPECT_EQ(aliveFlakes(), 0);
    EXPECT_EQ(s_field.snow[4].scale, 0.0f);
}

}  // namespace
