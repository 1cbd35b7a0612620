// The demo boss event: the Sage's scene (type 0). Its animations (the Sage rising, a ring of
// sparks), its title card and its chime are drawn and made here; its script is kept as text
// in the sources ("boss_sage.txt") and compiled by the client's own compiler into
// "data/event/bme_sage.dat", as the developer step does for the real scripts.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "client/effects/cutscene_player.h"
#include "engine/render/render_target.h"
#include "testkit/effect_anim_writers.h"
#include "testkit/rle_builder.h"
#include "testkit/sound_writers.h"
#include "tools/databuild/drawn_pictures.h"
#include "tools/databuild/effect_table_edit.h"
#include "tools/databuild/steps.h"

namespace databuild {

namespace {

constexpr int kSageFrames = 12, kSageWidth = 64, kSageHeight = 96;
constexpr int kSparkFrames = 8, kSparkSize = 96;
constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

// A frame anchored at its bottom centre, as the field's animations stand.
testkit::Bytes standingFrame(const Picture& p) {
    return testkit::buildRleFrame16(p.width, p.height, p.width / 2, p.height, p.pixels, kTransparent);
}

// The Sage rising out of the ground: a violet robe with a hood and a staff whose orb brightens.
Picture sageFrame(int frame) {
    Picture p(kSageWidth, kSageHeight, kTransparent);
    const int shown = kSageHeight * (frame + 1) / kSageFrames;  // how much has risen
    const int top = kSageHeight - shown;
    const uint16_t robe = rgb(110, 60, 170), hem = rgb(70, 30, 120), skin = rgb(230, 200, 170);
    for (int y = std::max(top, 24); y < kSageHeight; ++y) {
        const int half = 8 + (y - 24) * 14 / (kSageHeight - 24);
        for (int x = kSageWidth / 2 - half; x <= kSageWidth / 2 + half; ++x)
            p.set(x, y, y > kSageHeight - 6 ? hem : robe);
    }
    for (int y = std::max(top, 8); y < 26; ++y)
        for (int x = kSageWidth / 2 - 7; x <= kSageWidth / 2 + 7; ++x) p.set(x, y, y < 14 ? robe : skin);
    for (int y = std::max(top, 4); y < kSageHeight - 2; ++y) p.set(kSageWidth / 2 + 20, y, rgb(150, 110, 60));
    const int glow = 2 + frame / 3;
    for (int y = -glow; y <= glow; ++y)
        for (int x = -glow; x <= glow; ++x)
            if (x * x + y * y <= glow * glow && top <= 4 + y) p.set(kSageWidth / 2 + 20 + x, 4 + y, rgb(200, 240, 255));
    return p;
}

// A ring of sparks that widens and fades.
Picture sparkFrame(int frame) {
    Picture p(kSparkSize, kSparkSize, kTransparent);
    const double radius = 6 + frame * (kSparkSize / 2 - 10) / static_cast<double>(kSparkFrames - 1);
    const double fade = 1.0 - 0.6 * frame / (kSparkFrames - 1);
    const uint16_t colour = rgb(static_cast<int>(255 * fade), static_cast<int>(230 * fade), static_cast<int>(120 * fade));
    for (int i = 0; i < 16; ++i) {
        const double a = 2 * kPi * i / 16 + frame * 0.2;
        const int cx = kSparkSize / 2 + static_cast<int>(std::lround(radius * std::cos(a)));
        const int cy = kSparkSize / 2 + static_cast<int>(std::lround(radius * std::sin(a) / 2));
        for (int y = -2; y <= 2; ++y)
            for (int x = -2; x <= 2; ++x)
                if (x * x + y * y <= 4) p.set(cx + x, cy + y, colour);
    }
    return p;
}

testkit::Bytes animation(const std::vector<Picture>& frames, uint32_t speed) {
    testkit::EffectAnimLayout layout;
    testkit::EffectAnimAction action;
    action.steps = static_cast<int>(frames.size());
    action.speed = speed;
    layout.actions.push_back(action);
    std::vector<testkit::Bytes> drawn;
    for (const Picture& p : frames) drawn.push_back(standingFrame(p));
    layout.drawnFrames.push_back(drawn);
    return testkit::effectAnimFile(layout);
}

// The title card: a dark plate with the boss's name.
testkit::Bytes titleCard() {
    const Picture card = plate(300, 120, 40, 20, 70, "THE SAGE AWAKENS", 2, rgb(255, 230, 150));
    testkit::SmiSpec set;
    set.images.push_back({card.width, card.height, card.pixels, {}});
    return testkit::buildImageSetFile(set);
}

// A low chime that rises: three tones one after another.
testkit::Bytes chime() {
    std::vector<int16_t> samples;
    for (double hertz : {220.0, 330.0, 440.0}) {
        const std::vector<int16_t> tone = testkit::sineSamples(kRate / 4, 1, kRate, hertz, 0.3);
        samples.insert(samples.end(), tone.begin(), tone.end());
    }
    return testkit::pcm16Wav(samples, 1, kRate);
}

}  // namespace

bool buildBossEvent(const BuildContext& ctx) {
    try {
        std::vector<Picture> sage, sparks;
        for (int i = 0; i < kSageFrames; ++i) sage.push_back(sageFrame(i));
        for (int i = 0; i < kSparkFrames; ++i) sparks.push_back(sparkFrame(i));
        writeGameFile(ctx, "data/event/boss_sage.sad", animation(sage, 8));
        writeGameFile(ctx, "data/event/boss_sage_sparks.sad", animation(sparks, 16));
        writeGameFile(ctx, "data/event/boss_sage.smi", titleCard());
        writeGameFile(ctx, "data/sound/boss_sage.wav", chime());
        // The fade's colour names are pixels of the format the client runs.
        selectPixelFormat(PIXFMT_RGB555);
        initNamedColors();
        CutscenePlayer player;
        const std::string source = ctx.sourceFolder + "/boss_sage.txt";
        if (!player.compileScript(source.c_str(), 64)) {
            std::fprintf(stderr, "boss event: %s does not compile\n", source.c_str());
            return false;
        }
        const std::string target = ctx.gameFolder + "/data/event/bme_sage.dat";
        if (!player.save(target.c_str())) {
            std::fprintf(stderr, "boss event: cannot write %s\n", target.c_str());
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "boss event: %s\n", e.what());
        return false;
    }
}

}  // namespace databuild
