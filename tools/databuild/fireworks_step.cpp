// The demo set's fireworks: a rising rocket (five colours of trail) and ten kinds of burst
// (three patterns each), appended to the effect table with the rocket's and the bursts'
// header slots filled and the bursts marked for the pool above the world (so the server can
// place one by itself); their launch, bang and crackle sounds made by code; and the sound
// table "data/fireCrackerSound.dat" that names them for the cue frames. Runs after the
// combat step, whose effect table it extends.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "client/data/sprite_registry.h"
#include "client/field/firework_show.h"
#include "client/field/sprite_effect_pool.h"
#include "engine/core/byte_order.h"
#include "platform/fs.h"
#include "testkit/effect_sprites.h"
#include "testkit/rle_builder.h"
#include "testkit/sound_writers.h"
#include "testkit/sprite_effect_writers.h"
#include "testkit/sprite_tree.h"
#include "tools/databuild/drawn_pictures.h"
#include "tools/databuild/effect_table_edit.h"
#include "tools/databuild/steps.h"

namespace databuild {

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;
constexpr int kBurstKinds = 10;
constexpr int kRocketFrames = 10, kBurstFrames = 12;
constexpr int kRocketWidth = 12, kRocketHeight = 90;
constexpr int kBurstSize = 96;
constexpr uint8_t kCue = 2;

struct Rgb {
    int r, g, b;
};
constexpr Rgb kTrailColours[5] = {{255, 220, 120}, {255, 160, 80}, {200, 220, 255}, {255, 240, 240}, {180, 255, 160}};
constexpr Rgb kBurstColours[kBurstKinds] = {{255, 80, 80},   {80, 200, 255}, {255, 220, 60},  {120, 255, 120},
                                            {255, 120, 255}, {255, 255, 255}, {255, 150, 40}, {160, 120, 255},
                                            {60, 255, 220},  {255, 200, 200}};

uint16_t shaded(Rgb c, double k) {
    k = std::clamp(k, 0.0, 1.0);
    return rgb(static_cast<int>(c.r * k), static_cast<int>(c.g * k), static_cast<int>(c.b * k));
}

void dot(Picture& p, int cx, int cy, int radius, uint16_t colour) {
    for (int y = -radius; y <= radius; ++y)
        for (int x = -radius; x <= radius; ++x)
            if (x * x + y * y <= radius * radius) p.set(cx + x, cy + y, colour);
}

// The rocket climbing its column: a bright head over a fading trail; the anchor is the
// column's foot.
Picture rocketFrame(int frame, Rgb trail) {
    Picture p(kRocketWidth, kRocketHeight, kTransparent);
    const int head = kRocketHeight - 6 - frame * (kRocketHeight - 12) / (kRocketFrames - 1);
    for (int y = head + 3; y < std::min(kRocketHeight, head + 40); ++y)
        p.set(kRocketWidth / 2, y, shaded(trail, 1.0 - (y - head) / 40.0));
    dot(p, kRocketWidth / 2, head, 2, rgb(255, 255, 230));
    return p;
}

// A ring of sparks growing and fading; `pattern` chooses how many and whether a second,
// inner ring follows.
Picture burstFrame(int frame, int pattern, Rgb colour) {
    Picture p(kBurstSize, kBurstSize, kTransparent);
    const int sparks = 8 + 4 * pattern;
    const double t = static_cast<double>(frame) / (kBurstFrames - 1);
    const double radius = 4 + t * (kBurstSize / 2 - 8);
    const double light = 1.0 - 0.7 * t;
    for (int s = 0; s < sparks; ++s) {
        const double a = 2 * kPi * s / sparks;
        const int x = kBurstSize / 2 + static_cast<int>(std::cos(a) * radius);
        const int y = kBurstSize / 2 + static_cast<int>(std::sin(a) * radius);
        dot(p, x, y, frame < 4 ? 2 : 1, shaded(colour, light));
        if (pattern == 2) {
            const int xi = kBurstSize / 2 + static_cast<int>(std::cos(a + kPi / sparks) * radius * 0.6);
            const int yi = kBurstSize / 2 + static_cast<int>(std::sin(a + kPi / sparks) * radius * 0.6);
            p.set(xi, yi, shaded({255, 255, 255}, light));
        }
    }
    if (frame < 2) dot(p, kBurstSize / 2, kBurstSize / 2, 4 - frame, rgb(255, 255, 240));
    return p;
}

// One action per list of pictures, cue flags on the given frames, anchored at (ox, oy).
testkit::Bytes animation(const std::vector<std::vector<Picture>>& actions, const std::vector<int>& cues, int ox, int oy,
                         uint32_t speed) {
    testkit::AnimationSpec desc;
    for (const std::vector<Picture>& frames : actions) {
        testkit::ActionSpec a;
        a.steps = static_cast<int32_t>(frames.size());
        a.directions = 1;
        a.speed = speed;
        for (size_t i = 0; i < frames.size(); ++i) {
            a.frames.push_back(static_cast<uint16_t>(desc.body.frames.size()));
            desc.body.frames.push_back(
                testkit::buildRleFrame16(frames[i].width, frames[i].height, ox, oy, frames[i].pixels, kTransparent));
            a.stepFlags.push_back(std::find(cues.begin(), cues.end(), static_cast<int>(i)) != cues.end() ? kCue : 0);
            a.stepValues.push_back(0);
        }
        desc.actions.push_back(a);
    }
    return testkit::buildAnimationFile(desc);
}

testkit::Bytes rocketFile() {
    std::vector<std::vector<Picture>> actions;
    for (const Rgb& trail : kTrailColours) {
        std::vector<Picture> frames;
        for (int f = 0; f < kRocketFrames; ++f) frames.push_back(rocketFrame(f, trail));
        actions.push_back(frames);
    }
    return animation(actions, {1}, kRocketWidth / 2, kRocketHeight - 1, 24);
}

testkit::Bytes burstFile(int kind) {
    std::vector<std::vector<Picture>> actions;
    for (int pattern = 0; pattern < 3; ++pattern) {
        std::vector<Picture> frames;
        for (int f = 0; f < kBurstFrames; ++f) frames.push_back(burstFrame(f, pattern, kBurstColours[kind]));
        actions.push_back(frames);
    }
    return animation(actions, {1, 6}, kBurstSize / 2, kBurstSize / 2, 20);
}

// Noise shaped by a decay over a low tone: a whoosh rising, a bang, a crackle of clicks.
std::vector<int16_t> shapedNoise(double seconds, double fromHz, double toHz, double noise, double decay,
                                 int clicks = 0) {
    const int n = static_cast<int>(seconds * kRate);
    std::vector<int16_t> out(static_cast<size_t>(n));
    uint32_t seed = 777;
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        phase += 2 * kPi * (fromHz + (toHz - fromHz) * t / seconds) / kRate;
        seed = seed * 1664525u + 1013904223u;
        const double white = static_cast<double>(seed >> 8) / 8388608.0 - 1.0;
        double envelope = std::min(1.0, t * 300) * std::exp(-t * decay);
        if (clicks) envelope *= (static_cast<int>(t * clicks * 7) % 3 == 0) ? 1.0 : 0.15;
        const double v = ((1 - noise) * std::sin(phase) + noise * white) * envelope * 0.6;
        out[static_cast<size_t>(i)] = static_cast<int16_t>(std::clamp(v, -1.0, 1.0) * 32000);
    }
    return out;
}

struct Sound {
    const char* name;
    std::vector<int16_t> samples;
};

std::vector<Sound> fireworkSounds() {
    return {
        {"firework_launch.wav", shapedNoise(0.7, 300, 1400, 0.7, 3)},
        {"firework_bang.wav", shapedNoise(0.8, 90, 40, 0.8, 6)},
        {"firework_crackle.wav", shapedNoise(0.9, 2000, 1500, 0.9, 3, 12)},
    };
}

// The rocket's cue is its first sound; a burst's cues follow it in the same count, so the
// bang and crackle stand in the columns after the first.
std::vector<testkit::FireworkSound> soundTable() {
    std::vector<testkit::FireworkSound> table;
    for (int action = 0; action < kFireworkSoundActions; ++action) {
        table.push_back({kFireworkRocketSoundKind, action, 0, "firework_launch.wav"});
        for (int kind = 0; kind < kBurstKinds; ++kind) {
            table.push_back({kind, action, 0, "firework_bang.wav"});
            table.push_back({kind, action, 1, "firework_bang.wav"});
            table.push_back({kind, action, 2, "firework_crackle.wav"});
        }
    }
    return table;
}

}  // namespace

bool buildFireworks(const BuildContext& ctx) {
    try {
        EffectTableEdit table(ctx);
        table.setSlot(kFireworkRocketSlot, table.add("firework_rocket.sad", rocketFile()));
        std::vector<uint16_t> bursts;
        for (int kind = 0; kind < kBurstKinds; ++kind) {
            char name[40];
            std::snprintf(name, sizeof name, "firework_burst_%02d.sad", kind + 1);
            // Firework kind k (1-10) bursts with slot +166 + 2k.
            bursts.push_back(table.add(name, burstFile(kind)));
            table.setSlot(kFireworkRocketSlot + 2 * (kind + 1), bursts.back());
        }
        testkit::Bytes bytes = table.bytes();
        // What the earlier steps left in the pool table stays; the bursts a server places go
        // above the world.
        for (uint16_t effect : bursts) bytes[4 + kEffectPoolTableOffset + effect] = 2;
        writeGameFile(ctx, "data/effect_data.dat", bytes);

        for (const Sound& s : fireworkSounds())
            writeGameFile(ctx, std::string("data/sound/") + s.name, testkit::pcm16Wav(s.samples, 1, kRate));
        writeGameFile(ctx, "data/fireCrackerSound.dat", testkit::fireCrackerSoundFile(soundTable()));
        return true;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fireworks: %s\n", e.what());
        return false;
    }
}

}  // namespace databuild
