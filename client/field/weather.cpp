/*
 * Moves and draws the field's snow and rain in one step: each draw also advances its pool, so
 * speed counts per call, not per elapsed time. The server's and the map's draw share the pools in
 * s_field, and their conditions keep one pool from being advanced by both. A particle is spawned,
 * shifted against the camera on each update, and dies at its end point; rain then plays a splash
 * before it is spawned again.
 */
#include "client/field/weather.h"

#include <algorithm>
#include <cstring>

#include "client/data/sprite_registry.h"
#include "client/field/actor.h"
#include "client/field/field_map.h"
#include "client/field/view_globals.h"
#include "client/state/config_record.h"
#include "engine/core/random.h"
#include "engine/render/sprite_blit.h"

namespace {

constexpr int kFullAlpha = 32;

// The registry's three rain animations: a flake, the two drops (frames 0 and 1) and the
// five-frame splash.
cANM& flakeSprite() { return s_rainAnims[0]; }
cANM& dropSprite() { return s_rainAnims[1]; }
cANM& splashSprite() { return s_rainAnims[2]; }

void drawSnow(bool respawn) {
    for (cSnow& s : s_field.snow) {
        if (!s.alive) {
            if (!respawn) continue;
            s.spawn(s_screenWidth, s_screenHeight);
        }
        s.update();
        const int scale = static_cast<int>(s.scale);
        flakeSprite().PutFrame(static_cast<int>(s.x), static_cast<int>(s.y), 0, scale, scale, FX_OPAQUE, kFullAlpha);
    }
}

void drawRain() {
    for (cRain& r : s_field.rain) {
        // A landed drop already has alive at 0 while it splashes, so both tests are needed:
        // without the state test the splash would be cut off by a new spawn.
        if (r.state == kRainIdle && !r.alive) {
            r.spawn(s_screenWidth, s_screenHeight);
            r.state = kRainFalling;
        }
        if (r.state == kRainFalling) {
            r.update();
            dropSprite().PutFrame(static_cast<int>(r.x), static_cast<int>(r.y), r.variant, 100, 125, FX_OPAQUE,
                                  kFullAlpha);
        } else if (r.state == kRainSplashing) {
            r.update();
            splashSprite().PutFrame(static_cast<int>(r.x), static_cast<int>(r.y), r.splashFrame, 100, 100, FX_OPAQUE,
                                    kFullAlpha);
        }
    }
}

bool weatherShown(bool playing) { return playing && s_pPlayerActor && s_field.fieldReady == 1; }

// The origin of the screen the particles lie on: on the half-size view the world scrolls
// with the half-size origin, so that is the camera they follow.
int screenOriginX() { return s_halfScaleView ? s_field.viewHalfX : s_field.viewX; }
int screenOriginY() { return s_halfScaleView ? s_field.viewHalfY : s_field.viewY; }

}  // namespace

// ---- snow ----

void cSnow::rememberCamera() {
    cameraX = screenOriginX();
    cameraY = screenOriginY();
}

// Old origin minus new: a camera that moved 3 to the right gives dx = -3, which moves the particle
// 3 to the left on screen.
void cSnow::cameraShift(int* dx, int* dy) const {
    *dx = cameraX - screenOriginX();
    *dy = cameraY - screenOriginY();
}

void cSnow::spawn(int w, int h) {
    x = static_cast<float>(randomInt(w));
    y = static_cast<float>(randomInt(static_cast<int>(h * 0.75)));
    rememberCamera();
    rightBound = w;
    endY = static_cast<int32_t>(h * 0.25 + y + randomInt(50));
    alive = 1;
    scale = static_cast<float>(randomInt(50) + 50);
    driftX = std::max(0.1f, static_cast<float>(randomInt(10)) / 10);
    speedY = static_cast<float>(randomInt(5)) / 10 + 0.6f;
}

void cSnow::update() {
    int dx, dy;
    cameraShift(&dx, &dy);
    x += driftX + static_cast<float>(dx);
    y += speedY + static_cast<float>(dy);
    // The bounds shift with the particle, so scrolling changes neither the distance left to fall
    // nor that to the right bound.
    rightBound += dx;
    endY += dy;
    if (y > static_cast<float>(endY) || y < 0 || x > static_cast<float>(rightBound) || x < 0) alive = 0;
    // Must come after cameraShift, or the shift would always be zero; left out, the same movement
    // would be added again on the next update.
    rememberCamera();
}

void cSnow::clear() {
    cameraX = cameraY = 0;
    x = y = 0;
    rightBound = endY = 0;
    scale = driftX = speedY = 0;
    alive = 0;
}

// ---- rain ----

void cRain::spawn(int w, int h) {
    x = static_cast<float>(randomInt(static_cast<int>(w * 1.5)));
    const int a = randomInt(static_cast<int>(h * 0.5));
    y = static_cast<float>(-a);
    rememberCamera();
    rightBound = w;
    // Subtracting the same a makes the second random number the fall distance: with a = 200 and a
    // draw of 500 the drop goes from -200 to 300, and under a still camera passes it on the 51st
    // update.
    endY = randomInt(h) - a;
    alive = 1;
    driftX = -2.0f;
    speedY = 10.0f;
    variant = static_cast<uint16_t>(randomInt(2));
    ticksPerStep = kRainTicksPerStep;
}

void cRain::update() {
    int dx, dy;
    cameraShift(&dx, &dy);
    rightBound += dx;
    endY += dy;
    if (state == kRainFalling) {
        x += driftX + static_cast<float>(dx);
        y += speedY + static_cast<float>(dy);
        if (y > static_cast<float>(endY) || x < 0) {
            alive = 0;
            state = kRainSplashing;
        }
    } else if (state == kRainSplashing) {
        x += static_cast<float>(dx);
        y += static_cast<float>(dy);
        // The old tick is compared, so with 5 a frame lasts seven updates and the five frames 35.
        if (tick++ > ticksPerStep) {
            ++splashFrame;
            tick = 0;
        }
        // spawn leaves tick and splashFrame alone, so they are zeroed here for the next splash.
        if (splashFrame >= kSplashFrames) state = kRainIdle, tick = 0, splashFrame = 0;
    }
    rememberCamera();
}

void cRain::clear() {
    cSnow::clear();
    state = kRainIdle;
    variant = 0;
    splashFrame = 0;
    ticksPerStep = kRainTicksPerStep;
    tick = 0;
}

// ---- the draws ----

int mapWeatherKind(uint16_t weatherBits) {
    // The kind sits in bits 1 to 3: 0x05 gives 2, rain.
    const int kind = (weatherBits >> 1) & 7;
    return kind == kWeatherSnow || kind == kWeatherRain ? kind : kWeatherNone;
}

void drawServerWeather(bool playing) {
    if (!weatherShown(playing)) return;
    switch (s_field.serverWeather) {
        // With no weather from the server the flakes still falling finish their way and
        // none comes back: the snow thins out. A snowing map moves its own flakes in its
        // draw; moving them here too would make them fall twice as fast.
        case kWeatherNone:
            if (mapWeatherKind(s_field.weatherBits) != kWeatherSnow) drawSnow(false);
            break;
        case kWeatherSnow: drawSnow(true); break;
        case kWeatherRain: drawRain(); break;
        default: break;
    }
}

void drawMapWeather(bool playing) {
    // Any nonzero server value silences the map's weather, even one that drawServerWeather has no
    // case for.
    if (!weatherShown(playing) || s_field.serverWeather != 0) return;
    switch (mapWeatherKind(s_field.weatherBits)) {
        case kWeatherSnow: drawSnow(true); break;
        case kWeatherRain: drawRain(); break;
        default: break;
    }
}

void clearSnow() {
    for (cSnow& s : s_field.snow) s.clear();
}
