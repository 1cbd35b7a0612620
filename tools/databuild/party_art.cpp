// The party's pictures and the leader's call, made in code.
#include "tools/databuild/party_art.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <string>

#include "testkit/data_writers.h"
#include "testkit/sound_writers.h"

namespace databuild {

namespace {

constexpr int kPanelWidth = 272, kBarHeight = 20;
constexpr int kBadgeWidth = 200, kBadgeHeight = 20, kIconRoom = 30;
constexpr int kGaugeWidth = 96, kGaugeHeight = 16;
constexpr int kRate = 22050;

void growTo(std::vector<Picture>& frames, size_t count) {
    if (frames.size() < count) frames.resize(count, Picture(1, 1, kTransparent));
}

uint16_t ink() { return rgb(240, 230, 200); }

// One of the seven health colours, from green (full) to red (low).
uint16_t healthColour(int step) { return rgb(60 + 30 * step, 200 - 22 * step, 60); }

// A job's small icon: a plate of its own tone with the job's number.
Picture jobIcon(int job) {
    char caption[4];
    std::snprintf(caption, sizeof caption, "%d", job);
    return plate(18, 14, 60 + (job * 37) % 160, 60 + (job * 71) % 160, 60 + (job * 113) % 160, caption, 1, ink());
}

// The leader's call: three bell strokes, each a few partials that ring out.
std::vector<int16_t> bell() {
    constexpr double kPi = 3.14159265358979323846;
    constexpr double kStroke = 0.45;  // seconds between strokes
    const double partials[][2] = {{1.0, 1.0}, {2.76, 0.5}, {5.40, 0.25}, {8.93, 0.12}};
    const int length = static_cast<int>(kRate * (3 * kStroke + 1.2));
    std::vector<int16_t> out(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i) {
        double v = 0;
        for (int s = 0; s < 3; ++s) {
            const double t = static_cast<double>(i) / kRate - s * kStroke;
            if (t < 0) continue;
            const double base = s == 2 ? 660.0 : 880.0;
            for (const auto& p : partials) v += p[1] * std::exp(-t * 3.0 * p[0]) * std::sin(2 * kPi * base * p[0] * t);
        }
        out[static_cast<size_t>(i)] = static_cast<int16_t>(std::lround(std::fmax(-1.0, std::fmin(1.0, v / 2.2)) * 12000));
    }
    return out;
}

}  // namespace

void addPartyWindowFrames(std::vector<Picture>& frames) {
    growTo(frames, 328);
    frames[14] = plate(kPanelWidth, kBarHeight, 70, 50, 90, "PARTY", 1, ink());
    for (int i = 0; i < 9; ++i) {
        char n[2] = {static_cast<char>('1' + i), 0};
        frames[283 + static_cast<size_t>(i)] = plate(10, 11, 110, 80, 40, n, 1, ink());
    }
    // The minimap's party members: a bright dot per party slot.
    for (int i = 0; i < 8; ++i) {
        Picture dot(5, 5, kTransparent);
        fillBox(dot, 1, 0, 3, 4, rgb(80 + 20 * i, 220, 255 - 20 * i));
        fillBox(dot, 0, 1, 4, 3, rgb(80 + 20 * i, 220, 255 - 20 * i));
        frames[294 + static_cast<size_t>(i)] = dot;
    }
    for (int s = 0; s < 7; ++s) {
        Picture bar(kBadgeWidth, kBadgeHeight, kTransparent);
        fillBox(bar, kIconRoom, 4, kBadgeWidth - 3, kBadgeHeight - 5, healthColour(6 - s));
        frames[316 + static_cast<size_t>(s)] = bar;
    }
    Picture badge(kBadgeWidth, kBadgeHeight, rgb(30, 26, 36));
    outlineBox(badge, 0, 0, kBadgeWidth - 1, kBadgeHeight - 1, rgb(150, 120, 70));
    frames[323] = badge;
    Picture elsewhere = plate(kBadgeWidth, kBadgeHeight, 60, 60, 70, "", 1, ink());
    frames[324] = elsewhere;
    frames[325] = Picture(kPanelWidth - 14, 2, rgb(150, 120, 70));
    frames[326] = Picture(kPanelWidth - 16, 44, rgb(60, 90, 160));
    Picture cover(kIconRoom - 4, kBadgeHeight, kTransparent);
    outlineBox(cover, 0, 0, kIconRoom - 5, kBadgeHeight - 1, rgb(210, 180, 110));
    frames[327] = cover;
}

void addPartyWindowFrames2(std::vector<Picture>& frames) {
    growTo(frames, 294);
    for (int job = 0; job <= 14; ++job) frames[118 + static_cast<size_t>(job)] = jobIcon(job);
    frames[205] = jobIcon(16);
    frames[206] = jobIcon(17);
    frames[293] = jobIcon(18);
    Picture off(12, 12, rgb(40, 36, 30));
    outlineBox(off, 0, 0, 11, 11, rgb(150, 120, 70));
    Picture on = off;
    fillBox(on, 3, 3, 8, 8, rgb(120, 230, 110));
    frames[134] = off;
    frames[135] = on;
}

bool buildPartyPictures(const BuildContext& ctx) {
    // The name gauges: 0 the left end, 1 the right end, 2 the middle the gauge stretches; the
    // bar frames come in threes (bar, its full-health cap, its light) from 3 (companions), 6
    // (members), 9 (summons), 12 (a member on another map) and 0 (away, drawn over the ends).
    std::vector<Picture> gauge(15, Picture(1, 1, kTransparent));
    gauge[0] = Picture(4, kGaugeHeight, rgb(20, 20, 24));
    gauge[1] = Picture(6, kGaugeHeight, rgb(20, 20, 24));
    gauge[2] = Picture(kGaugeWidth, kGaugeHeight, rgb(34, 32, 40));
    // companions, members, summons, another map
    const int tones[4][3] = {{200, 120, 60}, {70, 190, 80}, {90, 120, 210}, {110, 110, 150}};
    for (int k = 0; k < 4; ++k) {
        const int* t = tones[k];
        const size_t f = static_cast<size_t>(3 * (k + 1));
        gauge[f] = Picture(kGaugeWidth + 8, kGaugeHeight - 6, rgb(t[0] / 2, t[1] / 2, t[2] / 2));
        gauge[f + 1] = Picture(6, kGaugeHeight - 6, rgb(t[0], t[1], t[2]));
        gauge[f + 2] = Picture(kGaugeWidth + 8, 3, rgb(t[0], t[1], t[2]));
    }
    try {
        if (!writeSpriteSet(ctx.gameFolder + "/data/interface/game/name_bar.sd", gauge)) return false;
        testkit::writeDataFile(ctx.gameFolder, "data/sound/leaders_bell.ogg", testkit::encodeOggVorbis(bell(), 1, kRate, 0.2f));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "party: %s\n", e.what());
        return false;
    }
    return true;
}

}  // namespace databuild
