// The chapter scene's, the book's and the help window's pictures and the scene's sounds, drawn
// and made in code: "main_quest_image_japan.sad" (the page frame, each demo chapter's picture
// for its opening and its ending), "main_quest.sd" (emblem, page bands, chapter headers, the
// continue arrow), "main_quest_ending.sd" (the ending pictures), "book.sd" (the open book and
// its plates, ornaments and buttons), "help.sad" (the help window's illustration) and the
// three sounds in "data/sound".
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "testkit/data_writers.h"
#include "testkit/picture_writers.h"
#include "testkit/rle_builder.h"
#include "testkit/sound_writers.h"
#include "tools/databuild/drawn_pictures.h"
#include "tools/databuild/steps.h"

namespace databuild {

namespace {

constexpr int kChapters = 2;
constexpr int kRate = 22050;

testkit::Bytes frameAt(const Picture& p, int originX, int originY) {
    return testkit::buildRleFrame16(p.width, p.height, originX, originY, p.pixels, kTransparent);
}

uint16_t mix(int r0, int g0, int b0, int r1, int g1, int b1, double t) {
    return rgb(static_cast<int>(r0 + (r1 - r0) * t), static_cast<int>(g0 + (g1 - g0) * t),
               static_cast<int>(b0 + (b1 - b0) * t));
}

void disc(Picture& p, int cx, int cy, int r, uint16_t c) {
    for (int y = cy - r; y <= cy + r; ++y)
        for (int x = cx - r; x <= cx + r; ++x)
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) p.set(x, y, c);
}

// A landscape: a sky from top to horizon colour, a sun or moon, two hill lines, a river.
struct Scene {
    int sky[3], horizon[3], hill[3], water[3];
    int sunX, sunY, sunR;
    uint16_t sun;
    bool fire;
};

Picture landscape(const Scene& s) {
    Picture p(800, 600, 0);
    for (int y = 0; y < 600; ++y) {
        const double t = std::min(1.0, y / 380.0);
        const uint16_t c = mix(s.sky[0], s.sky[1], s.sky[2], s.horizon[0], s.horizon[1], s.horizon[2], t);
        for (int x = 0; x < 800; ++x) p.set(x, y, c);
    }
    disc(p, s.sunX, s.sunY, s.sunR, s.sun);
    for (int x = 0; x < 800; ++x) {
        const int far = 330 + static_cast<int>(30 * std::sin(x * 0.011) + 14 * std::sin(x * 0.037));
        const int near = 420 + static_cast<int>(22 * std::sin(x * 0.008 + 1.3) + 9 * std::sin(x * 0.05));
        for (int y = far; y < 600; ++y) p.set(x, y, rgb(s.hill[0] + 20, s.hill[1] + 20, s.hill[2] + 25));
        for (int y = near; y < 600; ++y) p.set(x, y, rgb(s.hill[0], s.hill[1], s.hill[2]));
        // The river crosses the near hills in a band.
        const int river = 500 + static_cast<int>(18 * std::sin(x * 0.006));
        for (int y = river; y < river + 26 && y < 600; ++y)
            p.set(x, y, rgb(s.water[0] + (x + y) % 12, s.water[1] + (x * 3 + y) % 10, s.water[2]));
    }
    // A boat on the river, and on the ending's pictures a fire on the hill.
    fillBox(p, 300, 492, 360, 500, rgb(40, 28, 20));
    fillBox(p, 328, 462, 331, 492, rgb(40, 28, 20));
    if (s.fire) {
        disc(p, 620, 318, 9, rgb(250, 170, 60));
        disc(p, 620, 314, 5, rgb(255, 230, 140));
    }
    return p;
}

testkit::ActionSpec action(std::vector<uint16_t> frames) {
    testkit::ActionSpec a;
    a.steps = static_cast<int32_t>(frames.size());
    a.directions = 1;
    a.stepFlags.assign(frames.size(), 0);
    a.stepValues.assign(frames.size(), 0);
    a.frames = std::move(frames);
    return a;
}

testkit::Bytes chapterImages() {
    testkit::AnimationSpec desc;
    // The page frame: a bevelled border around the picture.
    desc.body.frames.push_back(frameOf(frameBox(800, 600, 10, 120, 96, 64)));
    desc.actions.push_back(action({0, 0}));
    const Scene scenes[kChapters][2] = {
        {{{70, 40, 90}, {240, 140, 80}, {40, 50, 40}, {40, 60, 110}, 560, 300, 40, rgb(255, 200, 120), false},
         {{10, 14, 40}, {40, 50, 90}, {20, 28, 30}, {20, 30, 70}, 160, 110, 22, rgb(230, 230, 210), true}},
        {{{110, 110, 120}, {190, 180, 160}, {90, 100, 60}, {60, 80, 110}, 200, 160, 30, rgb(240, 240, 220), false},
         {{30, 30, 50}, {90, 80, 100}, {50, 56, 40}, {30, 40, 70}, 640, 120, 26, rgb(220, 220, 240), true}},
    };
    for (int c = 0; c < kChapters; ++c) {
        const uint16_t f = static_cast<uint16_t>(desc.body.frames.size());
        desc.body.frames.push_back(frameOf(landscape(scenes[c][0])));
        desc.body.frames.push_back(frameOf(landscape(scenes[c][1])));
        desc.actions.push_back(action({f, static_cast<uint16_t>(f + 1)}));
    }
    return testkit::buildAnimationFile(desc);
}

Picture emblem() {
    Picture p(160, 160, kTransparent);
    disc(p, 80, 80, 78, rgb(150, 110, 50));
    disc(p, 80, 80, 70, rgb(30, 26, 40));
    // A compass star.
    for (int i = 0; i < 70; ++i) {
        const int w = (70 - i) / 6;
        fillBox(p, 80 - w, 80 - i, 80 + w, 80 - i, rgb(230, 190, 110));
        fillBox(p, 80 - w, 80 + i, 80 + w, 80 + i, rgb(200, 160, 90));
        fillBox(p, 80 - i, 80 - w, 80 - i, 80 + w, rgb(200, 160, 90));
        fillBox(p, 80 + i, 80 - w, 80 + i, 80 + w, rgb(230, 190, 110));
    }
    return p;
}

Picture arrow(int brightness) {
    Picture p(32, 24, kTransparent);
    for (int y = 0; y < 16; ++y) fillBox(p, y, y + 4, 31 - y, y + 4, rgb(brightness, brightness * 4 / 5, 90));
    return p;
}

testkit::Bytes chapterSprites() {
    testkit::SpriteBody body;
    body.frames.push_back(frameAt(emblem(), 80, 80));
    // The page's top band (the title stands in it) and the gold rule under it.
    Picture band(800, 64, kTransparent);
    for (int y = 0; y < 64; ++y) fillBox(band, 0, y, 799, y, mix(20, 16, 30, 60, 46, 40, y / 63.0));
    body.frames.push_back(frameOf(band));
    Picture rule(800, 3, rgb(150, 120, 60));
    body.frames.push_back(frameAt(rule, 0, -64));
    // Each chapter's header: "CHAPTER n" at the band's right end.
    for (int c = 0; c < kChapters; ++c) {
        Picture header(200, 40, kTransparent);
        char text[16];
        std::snprintf(text, sizeof text, "CHAPTER %d", c + 1);
        drawText(header, text, 2, rgb(230, 200, 130));
        body.frames.push_back(frameAt(header, -580, -12));
    }
    while (body.frames.size() < 11) body.frames.push_back(frameOf(Picture(1, 1, kTransparent)));
    body.frames.push_back(frameOf(arrow(250)));
    body.frames.push_back(frameOf(arrow(170)));
    Picture overlay(32, 24, kTransparent);
    for (int y = 8; y < 16; ++y) fillBox(overlay, 12, y, 19, y, rgb(60, 50, 20));
    body.frames.push_back(frameOf(overlay));
    return testkit::buildSpriteFile(body);
}

testkit::Bytes endingPictures() {
    testkit::SpriteBody body;
    for (int i = 0; i < 2; ++i) {
        Scene s = {{20, 20, 40}, {120, 90, 110}, {30, 36, 30}, {30, 40, 80}, 100 + 500 * i, 120, 30,
                   rgb(240, 230, 200), i == 0};
        Picture whole = landscape(s);
        Picture p(480, 320, 0);
        for (int y = 0; y < 320; ++y)
            for (int x = 0; x < 480; ++x) p.set(x, y, whole.pixels[static_cast<size_t>(y + 200) * 800 + x + 160]);
        outlineBox(p, 0, 0, 479, 319, rgb(150, 120, 60));
        body.frames.push_back(frameAt(p, 240, 160));
    }
    return testkit::buildSpriteFile(body);
}

Picture button(char mark, int light) {
    Picture p(48, 32, rgb(70 + light, 50 + light, 30 + light));
    outlineBox(p, 0, 0, 47, 31, rgb(170, 140, 80));
    const char text[2] = {mark, 0};
    drawText(p, text, 3, rgb(240, 220, 170));
    return p;
}

testkit::Bytes bookSprites() {
    std::vector<testkit::Bytes> f(20);
    // 0: the open book: a leather cover, two cream pages, the spine.
    Picture book(800, 600, rgb(60, 36, 24));
    fillBox(book, 56, 36, 394, 564, rgb(236, 224, 196));
    fillBox(book, 406, 36, 744, 564, rgb(236, 224, 196));
    fillBox(book, 394, 36, 406, 564, rgb(170, 150, 120));
    outlineBox(book, 56, 36, 744, 564, rgb(120, 90, 60));
    f[0] = frameOf(book);
    // 1 and 2: the index's frames around the title and the chapter list; 4 the ornament.
    Picture titleFrame(330, 150, kTransparent);
    outlineBox(titleFrame, 0, 0, 329, 149, rgb(160, 120, 70));
    outlineBox(titleFrame, 4, 4, 325, 145, rgb(190, 150, 90));
    f[1] = frameAt(titleFrame, 0, -150);
    Picture listFrame(300, 4, rgb(160, 120, 70));
    f[2] = frameAt(listFrame, -20, -60);
    Picture ornament(160, 20, kTransparent);
    for (int x = 0; x < 160; ++x) ornament.set(x, 10, rgb(160, 120, 70));
    disc(ornament, 80, 10, 6, rgb(160, 120, 70));
    f[4] = frameOf(ornament);
    // 3: a page that cannot be read yet: a padlock.
    Picture sealed(296, 300, kTransparent);
    fillBox(sealed, 108, 140, 188, 220, rgb(90, 70, 50));
    for (int a = 0; a < 180; ++a) {
        const double r = a * 3.14159 / 180;
        disc(sealed, 148 + static_cast<int>(30 * std::cos(r)), 140 - static_cast<int>(30 * std::sin(r)), 4,
             rgb(90, 70, 50));
    }
    f[3] = frameOf(sealed);
    // 5 and 6: the page-number plates, centred on their point.
    Picture plate(48, 24, rgb(110, 80, 50));
    outlineBox(plate, 0, 0, 47, 23, rgb(190, 150, 90));
    f[5] = f[6] = frameAt(plate, 24, 12);
    // The buttons (normal, pressed) and their backings.
    f[7] = frameOf(button('B', 0));
    f[8] = frameOf(button('B', 40));
    f[10] = frameOf(button('X', 0));
    f[11] = frameOf(button('X', 40));
    f[13] = frameOf(button('P', 0));
    f[14] = frameOf(button('P', 40));
    f[16] = frameOf(button('N', 0));
    f[17] = frameOf(button('N', 40));
    f[9] = f[12] = f[15] = f[18] = frameOf(Picture(48, 32, rgb(20, 12, 8)));
    // 19: the diamond beside "INDEX", centred.
    Picture diamond(16, 16, kTransparent);
    for (int y = 0; y < 16; ++y) {
        const int w = y < 8 ? y : 15 - y;
        fillBox(diamond, 8 - w, y, 7 + w, y, rgb(160, 110, 60));
    }
    f[19] = frameAt(diamond, 8, 8);
    testkit::SpriteBody body;
    body.frames = f;
    return testkit::buildSpriteFile(body);
}

// The help window's illustration, standing in the screen's bottom-right corner.
testkit::Bytes helpAnimation() {
    Picture p(140, 150, kTransparent);
    // An open scroll with lines of writing.
    fillBox(p, 10, 20, 129, 139, rgb(236, 224, 196));
    fillBox(p, 0, 10, 139, 22, rgb(170, 130, 80));
    fillBox(p, 0, 138, 139, 149, rgb(170, 130, 80));
    for (int y = 36; y < 128; y += 12) fillBox(p, 24, y, 24 + 60 + (y * 7) % 30, y + 2, rgb(90, 70, 50));
    testkit::AnimationSpec desc;
    desc.body.frames.push_back(frameAt(p, -650, -440));
    desc.actions.push_back(action({0}));
    return testkit::buildAnimationFile(desc);
}

std::vector<int16_t> tones(const std::vector<double>& hertz, int noteMs, int amplitude) {
    std::vector<int16_t> out;
    for (double h : hertz) {
        const int frames = kRate * noteMs / 1000;
        std::vector<int16_t> t = testkit::sineSamples(frames, 1, kRate, h, amplitude);
        for (int i = 0; i < frames; ++i) t[i] = static_cast<int16_t>(t[i] * (frames - i) / frames);
        out.insert(out.end(), t.begin(), t.end());
    }
    return out;
}

}  // namespace

bool buildChapterBookPictures(const BuildContext& ctx) {
    try {
        const std::string& g = ctx.gameFolder;
        testkit::writeDataFile(g, "data/interface/game/main_quest_image_japan.sad", chapterImages());
        testkit::writeDataFile(g, "data/interface/game/main_quest.sd", chapterSprites());
        testkit::writeDataFile(g, "data/interface/game/main_quest_ending.sd", endingPictures());
        testkit::writeDataFile(g, "data/interface/game/book.sd", bookSprites());
        testkit::writeDataFile(g, "data/interface/game/help.sad", helpAnimation());
        // A low swell as the world darkens, a chime for the title, a falling line for the end.
        testkit::writeDataFile(g, "data/sound/Main start.wav", testkit::pcm16Wav(tones({110, 147, 196}, 500, 5000), 1, kRate));
        testkit::writeDataFile(g, "data/sound/main open0.wav", testkit::pcm16Wav(tones({784, 1047}, 300, 4000), 1, kRate));
        testkit::writeDataFile(g, "data/sound/main ending0.wav",
                               testkit::pcm16Wav(tones({392, 330, 262, 196}, 350, 4500), 1, kRate));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "chapter and book pictures: %s\n", e.what());
        return false;
    }
    return true;
}

}  // namespace databuild
