#pragma once
// Snow and rain: screen-space particles over the field that the camera's movement shifts,
// so that they stay fixed to the world while they fall. Fixed pools, no allocation: a dead
// particle is spawned again in place.
#include <cstdint>

class cSnow {
public:
    cSnow() = default;
    // Standing in for the table's destroy-and-free slot: the pools are members of the field
    // and are never freed one by one.
    virtual ~cSnow() = default;
    cSnow(const cSnow&) = default;
    cSnow& operator=(const cSnow&) = default;

    virtual void spawn(int screenWidth, int screenHeight);
    virtual void update();
    virtual void clear();

    int32_t cameraX = 0, cameraY = 0;  // viewX, viewY at the last update
    float x = 0, y = 0;
    int32_t rightBound = 0, endY = 0;
    float scale = 0;  // percent
    float driftX = 0, speedY = 0;
    int32_t alive = 0;

protected:
    void rememberCamera();
    // The camera's movement since the last update, as a screen shift (dx, dy).
    void cameraShift(int* dx, int* dy) const;
};

enum : uint16_t { kRainIdle = 0, kRainFalling = 1, kRainSplashing = 2 };
constexpr int kSplashFrames = 5;
constexpr int kRainTicksPerStep = 5;

class cRain : public cSnow {
public:
    void spawn(int screenWidth, int screenHeight) override;
    void update() override;
    void clear() override;

    uint16_t state = kRainIdle;
    uint16_t variant = 0;  // drop sprite 0 or 1
    int32_t splashFrame = 0;
    int32_t ticksPerStep = kRainTicksPerStep;
    int32_t tick = 0;
};

constexpr int kSnowCount = 50;
constexpr int kRainCount = 200;
enum : int { kWeatherNone = 0, kWeatherSnow = 1, kWeatherRain = 2 };

// The map's own weather from its header bits: 1 snow, 2 rain, anything else none.
int mapWeatherKind(uint16_t weatherBits);

// The two weather draws of the world draw, server's first. The map's runs only while the
// server imposes none; both need the player actor and a ready field. `playing` is the
// in-game scene's playing state, which the field cannot see.
void drawServerWeather(bool playing);
void drawMapWeather(bool playing);
// Every snowflake cleared (a map change).
void clearSnow();
