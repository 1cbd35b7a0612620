#include "engine/sprite/sprite.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <thread>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#endif
#endif

#include "engine/core/byte_order.h"
#include "engine/core/file.h"
#include "engine/core/mcu.h"
#include "engine/core/nux.h"
#include "engine/render/sprite_blit.h"
#include "engine/sprite/animation.h"
#include "testkit/nux_writer.h"
#include "testkit/temp_dir.h"
#include "tests/engine/sprite/picture_fixtures.h"

using namespace picturetest;
using testkit::Bytes;

namespace {

const std::vector<FramePic> kPics16 = {framePic16(6, 5, 2, 4, 1), framePic16(9, 3, 0, 0, 2),
                                       framePic16(4, 7, -3, 10, 3)};
const std::vector<FramePic> kPics8 = {framePic8(6, 5, 2, 4, 1), framePic8(5, 4, 1, 1, 2)};

enum class Source { Plain, Archive };

class SpriteTest : public PictureTest {};
class SpriteLoad : public PictureTest, public ::testing::WithParamInterface<std::tuple<int, bool, Source>> {};

// Loads the file of the body from a plain file or an archive entry into the set.
template <class Set>
int loadFrom(Set& set, const testkit::TempDir& dir, const Bytes& file, Source source, cNUX& archive,
             cMCU* arena = nullptr) {
    if (source == Source::Plain) {
        testkit::writeFile(dir.file("pic.sd"), file);
        return set.Load(dir.file("pic.sd").c_str(), 1, nullptr, arena);
    }
    const testkit::NuxFixture nux = testkit::buildNuxArchive(
        {{"before.bin", std::string(37, 'x')}, {"Pic.sd", std::string(file.begin(), file.end())}, {"z.bin", "zz"}});
    dir.write("pics.nux", nux.bytes);
    if (!archive.OpenArchive(dir.file("pics.nux").c_str())) return 0;
    return set.Load("pic.sd", 1, &archive, arena);
}

TEST_P(SpriteLoad, WholeAndFrameByFrameDrawTheStoredPixels) {
    const auto [version, wide, source] = GetParam();
    const auto& pics = wide ? kPics16 : kPics8;
    const Bytes file = testkit::buildSpriteFile(bodyOf(pics, wide, true, true, version));
    const std::vector<uint16_t> pal = palette555();
    testkit::TempDir dir;
    const BoxWatch boxes;

    cNUX archive;
    cSPRITE whole;
    ASSERT_EQ(loadFrom(whole, dir, file, source, archive), 1);
    EXPECT_EQ(whole.m_iCount, static_cast<int>(pics.size()));
    EXPECT_EQ(whole.m_iKind, wide ? 0 : 44);
    if (version == 2) {
        EXPECT_EQ(whole.m_iBoxWidth, 40);
        EXPECT_EQ(whole.m_iBoxHeight, 30);
    } else {
        EXPECT_GT(whole.m_iBoxWidth, 0);  // computed from the frames
    }
    cNUX archiveQ;
    cSPRITEQ queued;
    ASSERT_EQ(loadFrom(queued, dir, file, source, archiveQ), 1);

    for (size_t i = 0; i < pics.size(); ++i) {
        const FramePic& p = pics[i];
        {
            rendertest::Canvas c(40, 32, PIXFMT_RGB555);
            whole.Put(20, 16, static_cast<int>(i));
            expectDrawn(c, p, 20, 16, false, wide ? nullptr : &pal);
        }
        {
            rendertest::Canvas c(40, 32, PIXFMT_RGB555);
            queued.Put(20, 16, static_cast<int>(i));
            expectDrawn(c, p, 20, 16, false, wide ? nullptr : &pal);
        }
        EXPECT_EQ(whole.getFrameWidth(static_cast<int>(i)), p.w);
        EXPECT_EQ(queued.getFrameHeight(static_cast<int>(i)), p.h);
    }
    EXPECT_EQ(boxes.added(), 0);
}

INSTANTIATE_TEST_SUITE_P(VersionsDepthsSources, SpriteLoad,
                         ::testing::Combine(::testing::Values(1, 2), ::testing::Bool(),
                                            ::testing::Values(Source::Plain, Source::Archive)));

TEST_F(SpriteTest, MirroredPutUsesTheMirroredMemberAndFlipsAroundTheAnchor) {
    testkit::TempDir dir;
    testkit::writeFile(dir.file("m.sd"), testkit::buildSpriteFile(bodyOf(kPics16, true)));
    cSPRITE s;
    ASSERT_EQ(s.Load(dir.file("m.sd").c_str(), 1), 1);
    rendertest::Canvas c(40, 32, PIXFMT_RGB555);
    s.Put(20, 16, 0, -100, 100, FX_OPAQUE, 32, 0);
    EXPECT_EQ(s_blitState.scaledOffset, 0);
    EXPECT_EQ(s_blitState.mirrorOffset, BLIT_MIRRORED);
    expectDrawn(c, kPics16[0], 20, 16, true);
}

// A frame that keeps one column or row on the target draws it, plain or mirrored; one step
// further it draws nothing. (kPics16[0]: 6 x 5, anchor (2, 4).)
TEST_F(SpriteTest, AFrameAtTheTargetsEdgesDrawsWhatItKeepsOnIt) {
    testkit::TempDir dir;
    testkit::writeFile(dir.file("e.sd"), testkit::buildSpriteFile(bodyOf(kPics16, true)));
    cSPRITE s;
    ASSERT_EQ(s.Load(dir.file("e.sd").c_str(), 1), 1);
    struct Case {
        const char* edge;
        bool mirror;
        int x, y;
        bool drawn;
    };
    const Case cases[] = {
        {"left", false, -3, 16, true},    {"left", false, -4, 16, false},  {"right", false, 41, 16, true},
        {"right", false, 42, 16, false},  {"top", false, 20, 0, true},     {"top", false, 20, -1, false},
        {"bottom", false, 20, 35, true},  {"bottom", false, 20, 36, false}, {"left", true, -2, 16, true},
        {"left", true, -3, 16, false},    {"right", true, 42, 16, true},   {"right", true, 43, 16, false},
        {"top", true, 20, 0, true},       {"bottom", true, 20, 36, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.edge << (k.mirror ? " mirrored" : "") << " at " << k.x << ", " << k.y);
        rendertest::Canvas c(40, 32, PIXFMT_RGB555);
        s.Put(k.x, k.y, 0, k.mirror ? -100 : 100, 100, FX_OPAQUE, 32, 0);
        if (k.drawn) {
            EXPECT_GT(countNonZero(c), 0);
            expectDrawn(c, kPics16[0], k.x, k.y, k.mirror);
        } else {
            EXPECT_EQ(countNonZero(c), 0);
        }
    }
}

TEST_F(SpriteTest, EightBitSetWithoutItsPaletteDrawsThroughTheCallersPalette) {
    testkit::TempDir dir;
    testkit::writeFile(dir.file("p.sd"), testkit::buildSpriteFile(bodyOf(kPics8, false)));
    cSPRITE s;
    ASSERT_EQ(s.Load(dir.file("p.sd").c_str(), 0), 1);
    EXPECT_EQ(s.m_pOwnPalette, nullptr);
    std::vector<uint16_t> mine(256);
    for (int i = 0; i < 256; ++i) mine[i] = static_cast<uint16_t>(0x7FFF - i);
    {
        rendertest::Canvas c(40, 32, PIXFMT_RGB555);
        s.Put(20, 16, 1);
        EXPECT_EQ(countNonZero(c), 0);  // no palette yet: nothing to draw with
    }
    s.SetPalette(mine.data());
    rendertest::Canvas c(40, 32, PIXFMT_RGB555);
    s.Put(20, 16, 1);
    expectDrawn(c, kPics8[1], 20, 16, false, &mine);
}

TEST_F(SpriteTest, ThePaletteReadsAloneAsTheSetKeepsItEntryByEntry) {
    testkit::TempDir dir;
    testkit::writeFile(dir.file("p.sd"), testkit::buildSpriteFile(bodyOf(kPics8, false)));
    cSPRITE s;
    ASSERT_EQ(s.Load(dir.file("p.sd").c_str(), 1), 1);
    ASSERT_NE(s.m_pOwnPalette, nullptr);
    std::vector<uint16_t> alone(256, 0xABCD);
    EXPECT_EQ(s.LoadPlt(alone.data(), dir.file("p.sd").c_str(), nullptr), 1);
    for (int n = 0; n < 256; ++n) ASSERT_EQ(alone[n], s.getPaletteEntry(n)) << n;
    EXPECT_NE(s.getPaletteEntry(1), s.getPaletteEntry(200));
    EXPECT_EQ(s.getPaletteEntry(256), 0);
    EXPECT_EQ(s.LoadPlt(alone.data(), dir.file("none.sd").c_str(), nullptr), 0);
    cSPRITE without;
    ASSERT_EQ(without.Load(dir.file("p.sd").c_str(), 0), 1);
    EXPECT_EQ(without.getPaletteEntry(1), 0) << "a set without its own palette has no entries";
}

TEST_F(SpriteTest, AlphaBlockPastTheStoredSizeIsSkippedAndLaterBlocksStillLoad) {
    testkit::SpriteBody b = bodyOf(kPics16, true, true, false);
    testkit::AlphaPicture ap{2, 2, 0, 0, {{10, 0x7C00}, {0, 0}, {31, 0x001F}, {5, 0x03E0}}};
    b.alphaFrames = {testkit::encodeAlphaFrame(ap), testkit::encodeAlphaFrame(ap), testkit::encodeAlphaFrame(ap)};
    const Bytes good = testkit::buildSpriteFile(b);
    testkit::TempDir dir;
    testkit::writeFile(dir.file("a.sd"), good);
    cSPRITE s;
    ASSERT_EQ(s.Load(dir.file("a.sd").c_str(), 1), 1);
    EXPECT_EQ(s.m_bAlphaLoaded, 1);

    // The flag stays set but no alpha block is written and the stored size is small:
    // the reader must go back and find the shadow block where the alpha block would be.
    testkit::SpriteBody noAlpha = bodyOf(kPics16, true, true, false);
    Bytes file = testkit::buildSpriteFile(noAlpha);
    file[52] = 1;
    writeU32LE(file.data(), 100);
    testkit::writeFile(dir.file("b.sd"), file);
    cSPRITE t;
    ASSERT_EQ(t.Load(dir.file("b.sd").c_str(), 1), 1);
    EXPECT_EQ(t.m_bAlphaLoaded, 0);
    ASSERT_NE(t.shadowFrame(2), nullptr);
    EXPECT_EQ(Bytes(t.shadowFrame(2), t.shadowFrame(2) + noAlpha.shadowFrames[2].size()), noAlpha.shadowFrames[2]);
}

TEST_F(SpriteTest, AlphaLayerBlendsOverTheFrameAtEffectSeven) {
    testkit::SpriteBody b = bodyOf({framePic16(2, 1, 0, 0, 9)}, true);
    testkit::AlphaPicture ap{2, 1, 0, 0, {{31, 0x7C00}, {16, 0x001F}}};
    b.alphaFrames = {testkit::encodeAlphaFrame(ap)};
    testkit::TempDir dir;
    testkit::writeFile(dir.file("a.sd"), testkit::buildSpriteFile(b));
    cSPRITE s;
    ASSERT_EQ(s.Load(dir.file("a.sd").c_str(), 1), 1);
    rendertest::Canvas c(8, 4, PIXFMT_RGB555);
    s.Put(1, 1, 0);
    // a = 31: round((100*31*31/32) + (100*d*1/32)) / 100 per channel.
    const uint16_t d0 = framePic16(2, 1, 0, 0, 9).pixels[0];
    const int r = ((100 * 31 * 31 / 32) + (100 * ((d0 >> 10) & 31) * 1 / 32) + 50) / 100;
    EXPECT_EQ((c.at(1, 1) >> 10) & 31, r);
    EXPECT_EQ(c.at(1, 1) & 31, ((100 * (d0 & 31) * 1 / 32) + 50) / 100);
}

// A frame-by-frame set walks over its alpha block: its frames are drawn as stored, and its
// shadows are found behind the block.
TEST_F(SpriteTest, QueuedSetDrawsWithoutItsAlphaLayerAndFindsTheShadowsBehindIt) {
    testkit::SpriteBody b = bodyOf(kPics16, true, true, false);
    testkit::AlphaPicture ap{2, 2, 0, 0, {{31, 0x7C00}, {16, 0x001F}, {31, 0x03E0}, {8, 0x7FFF}}};
    b.alphaFrames = {testkit::encodeAlphaFrame(ap), testkit::encodeAlphaFrame(ap), testkit::encodeAlphaFrame(ap)};
    testkit::TempDir dir;
    testkit::writeFile(dir.file("a.sd"), testkit::buildSpriteFile(b));
    cSPRITE whole;
    ASSERT_EQ(whole.Load(dir.file("a.sd").c_str(), 1), 1);
    ASSERT_EQ(whole.m_bAlphaLoaded, 1);
    cSPRITEQ queued;
    ASSERT_EQ(queued.Load(dir.file("a.sd").c_str(), 1), 1);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        {
            rendertest::Canvas c(40, 32, PIXFMT_RGB555);
            queued.Put(20, 16, i);
            expectDrawn(c, kPics16[i], 20, 16, false, nullptr);
        }
        std::vector<uint16_t> shadowPixels;
        {
            rendertest::Canvas shadow(40, 32, PIXFMT_RGB555, 0x7FFF);
            whole.PutShadow(20, 16, i, 100, 100, 16);
            shadowPixels = shadow.snapshot();
        }
        rendertest::Canvas again(40, 32, PIXFMT_RGB555, 0x7FFF);
        queued.PutShadow(20, 16, i, 100, 100, 16);
        EXPECT_EQ(again.snapshot(), shadowPixels);
    }
}

TEST_F(SpriteTest, LayerFlagOffStillConsumesTheLayerBlock) {
    testkit::SpriteBody b = bodyOf(kPics16, true, true, false);
    b.layerFrames = {maskOf(kPics16[0]), maskOf(kPics16[1]), maskOf(kPics16[2])};  // written, flag clear
    testkit::TempDir dir;
    testkit::writeFile(dir.file("l.sd"), testkit::buildSpriteFile(b));
    cSPRITE s;
    ASSERT_EQ(s.Load(dir.file("l.sd").c_str(), 1), 1);
    EXPECT_EQ(s.m_pLayerData, nullptr);
    EXPECT_NE(s.shadowFrame(0), nullptr);
}

TEST_F(SpriteTest, FrameQueriesOutsideTheSet) {
    testkit::TempDir dir;
    testkit::writeFile(dir.file("q.sd"), testkit::buildSpriteFile(bodyOf(kPics16, true)));
    cSPRITE s;
    ASSERT_EQ(s.Load(dir.file("q.sd").c_str(), 1), 1);
    FrameRect r{};
    EXPECT_EQ(s.GetFrameRect(3, &r, 100), 0);
    EXPECT_EQ(r.left, -100000);
    EXPECT_EQ(r.bottom, -90000);
    EXPECT_EQ(s.GetFrameRect(0, &r, 200), 1);
    EXPECT_EQ(r.left, -4);
    EXPECT_EQ(r.top, -8);
    EXPECT_EQ(r.right, 8);
    EXPECT_EQ(r.bottom, 2);
    EXPECT_EQ(s.getFrameWidth(-1), 0);
    EXPECT_EQ(s.getFrameWidth(3), 0);
    rendertest::Canvas c(16, 16, PIXFMT_RGB555);
    s.Put(8, 8, 3);
    s.Put(8, 8, -1);
    EXPECT_EQ(countNonZero(c), 0);
    EXPECT_TRUE(c.guardIntact());
}

// An 8-bit set drawn frame after frame is drawn from its frames with the palette applied ahead;
// what it draws must still follow the palette's contents (callers recolour one buffer in place)
// and the set's block: the map loader empties its arena and loads the next map's sets into it,
// so other frames come at the same addresses.
TEST_F(SpriteTest, RepeatedEightBitDrawsFollowThePaletteInPlaceAndTheReload) {
    cMCU arena;
    ASSERT_EQ(arena.init(1 << 20, "sprite test"), 1);
    testkit::TempDir dir;
    testkit::writeFile(dir.file("a.sd"), testkit::buildSpriteFile(bodyOf(kPics8, false)));
    const std::vector<FramePic> others = {framePic8(6, 5, 2, 4, 7), framePic8(5, 4, 1, 1, 8)};
    testkit::writeFile(dir.file("b.sd"), testkit::buildSpriteFile(bodyOf(others, false)));
    cSPRITE s;
    ASSERT_EQ(s.Load(dir.file("a.sd").c_str(), 0, nullptr, &arena), 1);
    const uint8_t* firstFrame = s.frameData(1);
    std::vector<uint16_t> mine(256);
    for (int i = 0; i < 256; ++i) mine[i] = static_cast<uint16_t>(0x7FFF - i);
    s.SetPalette(mine.data());
    // One canvas throughout: a new one starts the renderer over.
    rendertest::Canvas c(40, 32, PIXFMT_RGB555);
    auto drawsTwice = [&](const std::vector<FramePic>& pics, const char* what) {
        SCOPED_TRACE(what);
        for (int round = 0; round < 3; ++round)
            for (bool mirror : {false, true}) {
                for (int y = 0; y < c.height(); ++y)
                    for (int x = 0; x < c.width(); ++x) c.set(x, y, 0);
                s.Put(20, 16, 1, mirror ? -100 : 100, 100);
                expectDrawn(c, pics[1], 20, 16, mirror, &mine);
            }
    };
    drawsTwice(kPics8, "first palette");
    for (uint16_t& p : mine) p ^= 0x1234;
    drawsTwice(kPics8, "the same buffer recoloured");
    mine[kPics8[1].indices[0]] ^= 0x0421;  // one entry of the frame's, the rest left
    drawsTwice(kPics8, "one entry the frame shows recoloured");
    s.Release();
    arena.clear();
    ASSERT_EQ(s.Load(dir.file("b.sd").c_str(), 0, nullptr, &arena), 1);
    ASSERT_EQ(s.frameData(1), firstFrame);
    s.SetPalette(mine.data());
    drawsTwice(others, "reloaded");
}

// The map-loading thread releases and reloads sets while the main thread draws others. A set
// reloaded there at the same addresses, with the same palette buffer, must draw its new
// frames; the set left alone must go on drawing its own. A frame that shows many palette
// entries (compared as a whole palette) must follow one of them recoloured in place.
TEST_F(SpriteTest, RepeatedEightBitDrawsFollowAReloadOnAnotherThreadAndARecolour) {
    cMCU arenaA, arenaB;
    ASSERT_EQ(arenaA.init(1 << 20, "sprite test"), 1);
    ASSERT_EQ(arenaB.init(1 << 20, "sprite test"), 1);
    testkit::TempDir dir;
    const std::vector<FramePic> many = {framePic8(12, 10, 6, 5, 3)}, others = {framePic8(12, 10, 6, 5, 9)};
    testkit::writeFile(dir.file("a.sd"), testkit::buildSpriteFile(bodyOf(kPics8, false)));
    testkit::writeFile(dir.file("b.sd"), testkit::buildSpriteFile(bodyOf(many, false)));
    testkit::writeFile(dir.file("c.sd"), testkit::buildSpriteFile(bodyOf(others, false)));
    cSPRITE a, b;
    ASSERT_EQ(a.Load(dir.file("a.sd").c_str(), 0, nullptr, &arenaA), 1);
    ASSERT_EQ(b.Load(dir.file("b.sd").c_str(), 0, nullptr, &arenaB), 1);
    const uint8_t* bFrame = b.frameData(0);
    std::vector<uint16_t> mine(256);
    for (int i = 0; i < 256; ++i) mine[i] = static_cast<uint16_t>(0x1000 + i * 9);
    a.SetPalette(mine.data());
    b.SetPalette(mine.data());
    rendertest::Canvas c(40, 32, PIXFMT_RGB555);
    auto drawBoth = [&](const FramePic& bPic, const char* what) {
        SCOPED_TRACE(what);
        for (int round = 0; round < 3; ++round) {
            for (int y = 0; y < c.height(); ++y)
                for (int x = 0; x < c.width(); ++x) c.set(x, y, 0);
            a.Put(8, 8, 1);
            b.Put(24, 16, 0);
            expectDrawn(c, kPics8[1], 8, 8, false, &mine);
            expectDrawn(c, bPic, 24, 16, false, &mine);
        }
    };
    drawBoth(many[0], "first draws");
    mine[many[0].indices[0]] ^= 0x5294;  // an index the frame shows (its transparent 0 would change nothing)
    drawBoth(many[0], "an entry of the many recoloured");
    std::thread loader([&] {
        b.Release();
        arenaB.clear();
        b.Load(dir.file("c.sd").c_str(), 0, nullptr, &arenaB);
    });
    loader.join();
    ASSERT_EQ(b.frameData(0), bFrame);
    b.SetPalette(mine.data());
    drawBoth(others[0], "the other set reloaded on another thread");
}

// The converted frames' own evictions: a palette book that overflows drops its oldest
// palette's frames, and frames past the budget drop the least recently drawn. Every frame
// drawn after either must still be its own.
TEST_F(SpriteTest, RepeatedEightBitDrawsStayRightThroughTheCachesEvictions) {
    testkit::TempDir dir;
    std::vector<FramePic> big;
    for (int i = 0; i < 5; ++i) big.push_back(framePic8(600, 600, 300, 300, 4 + i));
    testkit::writeFile(dir.file("big.sd"), testkit::buildSpriteFile(bodyOf(big, false)));
    testkit::writeFile(dir.file("a.sd"), testkit::buildSpriteFile(bodyOf(kPics8, false)));
    cSPRITE s, small;
    ASSERT_EQ(s.Load(dir.file("big.sd").c_str(), 1), 1);
    ASSERT_EQ(small.Load(dir.file("a.sd").c_str(), 1), 1);
    std::vector<uint16_t> mine(256);
    for (int i = 0; i < 256; ++i) mine[i] = static_cast<uint16_t>(0x2400 + i * 7);
    s.SetPalette(mine.data());
    small.SetPalette(mine.data());
    rendertest::Canvas c(640, 640, PIXFMT_RGB555);
    auto clear = [&] {
        for (int y = 0; y < c.height(); ++y)
            for (int x = 0; x < c.width(); ++x) c.set(x, y, 0);
    };
    for (int pass = 0; pass < 2; ++pass)
        for (int f = 0; f < 5; ++f)
            for (int round = 0; round < 2; ++round) {
                SCOPED_TRACE("frame " + std::to_string(f) + ", pass " + std::to_string(pass));
                clear();
                s.Put(320, 320, f);
                expectDrawn(c, big[static_cast<size_t>(f)], 320, 320, false, &mine);
            }
    // 70 palettes, each drawn twice (kept and converted), then the first ones again.
    std::vector<std::vector<uint16_t>> palettes(70, mine);
    for (size_t p = 0; p < palettes.size(); ++p) palettes[p][kPics8[1].indices[0]] = static_cast<uint16_t>(p * 300);
    for (int pass = 0; pass < 2; ++pass)
        for (std::vector<uint16_t>& pal : palettes) {
            small.SetPalette(pal.data());
            for (int round = 0; round < 2; ++round) {
                clear();
                small.Put(8, 8, 1);
                expectDrawn(c, kPics8[1], 8, 8, false, &pal);
            }
        }
}

// Drawn again, an 8-bit set's frame is copied from its converted form run by run, short runs in
// a few vector moves: runs of every length the copy tells apart (one pixel, two to three, four
// to seven, eight to fifteen, each further sixteen up to 64, and longer) must land as the first
// draw, which read the palette, put them.
TEST_F(SpriteTest, RepeatedEightBitDrawsPutRunsOfEveryLengthWhole) {
    const int lengths[] = {1, 2, 3, 4, 7, 8, 9, 15, 16, 17, 31, 32, 33, 47, 48, 49, 63, 64, 65, 130};
    FramePic pic{136, static_cast<int>(std::size(lengths)), 60, 10, {}, {}};
    pic.indices.assign(static_cast<size_t>(pic.w) * pic.h, 0);
    for (int r = 0; r < pic.h; ++r) {
        const int start = r * 3 % (pic.w - lengths[r] + 1);
        for (int k = 0; k < lengths[r]; ++k)
            pic.indices[static_cast<size_t>(r * pic.w + start + k)] = static_cast<uint8_t>(1 + (r * 7 + k) % 250);
    }
    testkit::TempDir dir;
    testkit::writeFile(dir.file("r.sd"), testkit::buildSpriteFile(bodyOf({pic}, false)));
    cSPRITE s;
    ASSERT_EQ(s.Load(dir.file("r.sd").c_str(), 1), 1);
    std::vector<uint16_t> mine(256);
    for (int i = 0; i < 256; ++i) mine[i] = static_cast<uint16_t>(0x2000 + i * 5);
    s.SetPalette(mine.data());
    rendertest::Canvas c(150, 30, PIXFMT_RGB555);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("draw " + std::to_string(round));
        for (int y = 0; y < c.height(); ++y)
            for (int x = 0; x < c.width(); ++x) c.set(x, y, 0);
        s.Put(70, 14, 0);
        expectDrawn(c, pic, 70, 14, false, &mine);
    }
}

// A frame of many short runs is drawn, once its palette comes back, as a few segments per row
// that take the holes in: the holes must keep what lies under them, whether the frame lies
// inside the target or is cut by any of its edges.
TEST_F(SpriteTest, RepeatedOpaqueDrawsOfAFrameWithHolesKeepWhatLiesUnderTheHoles) {
    const std::vector<FramePic> pics = {framePic8(37, 9, 18, 8, 3)};
    testkit::TempDir dir;
    testkit::writeFile(dir.file("h.sd"), testkit::buildSpriteFile(bodyOf(pics, false)));
    cSPRITE s;
    ASSERT_EQ(s.Load(dir.file("h.sd").c_str(), 1), 1);
    std::vector<uint16_t> mine(256);
    for (int i = 0; i < 256; ++i) mine[i] = static_cast<uint16_t>(0x4000 + i * 3);
    s.SetPalette(mine.data());
    rendertest::Canvas c(48, 24, PIXFMT_RGB555);
    const uint16_t under = 0x1111;
    const struct {
        const char* where;
        int x, y;
    } places[] = {{"inside", 24, 14}, {"cut on the left", 10, 14}, {"cut on the right", 40, 14},
                  {"cut at the top", 24, 4},  {"cut at the bottom", 24, 28}};
    for (const auto& p : places)
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(std::string(p.where) + ", draw " + std::to_string(round));
            for (int y = 0; y < c.height(); ++y)
                for (int x = 0; x < c.width(); ++x) c.set(x, y, under);
            s.Put(p.x, p.y, 0);
            const FramePic& f = pics[0];
            int wrong = 0;
            for (int y = 0; y < c.height(); ++y)
                for (int x = 0; x < c.width(); ++x) {
                    const int col = x - (p.x - f.ox), row = y - (p.y - f.oy);
                    const uint8_t i = col >= 0 && col < f.w && row >= 0 && row < f.h ? f.indices[row * f.w + col] : 0;
                    wrong += c.at(x, y) != (i ? mine[i] : under);
                }
            EXPECT_EQ(wrong, 0);
        }
}

// A released set has no frames left to answer for.
TEST_F(SpriteTest, AReleasedOrFailedSetCountsNoFrames) {
    testkit::TempDir dir;
    testkit::writeFile(dir.file("r.sd"), testkit::buildSpriteFile(bodyOf(kPics8, false)));
    cSPRITE s;
    ASSERT_EQ(s.Load(dir.file("r.sd").c_str(), 1), 1);
    EXPECT_EQ(s.m_iCount, 2);
    s.Release();
    EXPECT_EQ(s.m_iCount, 0);
    ASSERT_EQ(s.Load(dir.file("r.sd").c_str(), 1), 1);
    EXPECT_EQ(s.m_iCount, 2);
    Bytes cut = testkit::buildSpriteFile(bodyOf(kPics8, false));
    cut.resize(cut.size() - 3);
    testkit::writeFile(dir.file("cut.sd"), cut);
    const BoxWatch boxes;
    EXPECT_EQ(s.Load(dir.file("cut.sd").c_str(), 1), 0);
    EXPECT_EQ(s.m_iCount, 0);
}

TEST(FrameTemp, GrowsToAtLeastFortyKilobytes) {
    releaseFrameTemp();
    ASSERT_EQ(growFrameTemp(100), 1);
    EXPECT_EQ(s_frameTempSize, 40960u);
    ASSERT_EQ(growFrameTemp(50000), 1);
    EXPECT_EQ(s_frameTempSize, 50000u);
    ASSERT_EQ(growFrameTemp(1000), 1);
    EXPECT_EQ(s_frameTempSize, 50000u);
    releaseFrameTemp();
}

TEST_F(SpriteTest, ArenaBlocksAreNotFreedByTheSet) {
    cMCU arena;
    ASSERT_EQ(arena.init(1 << 20, "sprite test"), 1);
    testkit::TempDir dir;
    testkit::writeFile(dir.file("a.sd"), testkit::buildSpriteFile(bodyOf(kPics16, true, true, true)));
    const BoxWatch boxes;
    {
        cSPRITE s;
        ASSERT_EQ(s.Load(dir.file("a.sd").c_str(), 1, nullptr, &arena), 1);
        EXPECT_TRUE(arena.ownsPiece(s.m_pData16));
        EXPECT_TRUE(arena.ownsPiece(s.m_pShadowData));
        rendertest::Canvas c(40, 32, PIXFMT_RGB555);
        s.Put(20, 16, 1);
        expectDrawn(c, kPics16[1], 20, 16);
    }
    EXPECT_EQ(boxes.added(), 0);  // the destructor skipped the arena blocks
    EXPECT_GT(arena.getUsedSize(), 0u);
}

// Reloading an 8-bit set that owned its palette, now without owning one, frees the old
// palette under the old ownership (a leak otherwise, which the leak checker reports).
TEST_F(SpriteTest, ReloadWithoutPaletteOwnershipFreesTheOwnedPalette) {
    testkit::TempDir dir;
    testkit::writeFile(dir.file("p.sd"), testkit::buildSpriteFile(bodyOf(kPics8, false)));
    {
        cSPRITE set;
        ASSERT_EQ(set.Load(dir.file("p.sd").c_str(), 1), 1);
        ASSERT_NE(set.m_pOwnPalette, nullptr);
        ASSERT_EQ(set.Load(dir.file("p.sd").c_str(), 0), 1);
        EXPECT_EQ(set.m_pOwnPalette, nullptr);
        EXPECT_EQ(set.m_bOwnPalette, 0);
    }
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
#endif
}

TEST_F(SpriteTest, MissingFileAndWrongSignatureShowTheirBoxes) {
    testkit::TempDir dir;
    const BoxWatch boxes;
    cSPRITE s;
    EXPECT_EQ(s.Load(dir.file("none.sd").c_str(), 1), 0);
    EXPECT_EQ(boxes.added(), 1);
    EXPECT_NE(boxes.lastText().find("Error in cSPRITE::Load - '"), std::string::npos) << boxes.lastText();
    EXPECT_NE(boxes.lastText().find("' file not found"), std::string::npos);

    Bytes file = testkit::buildSpriteFile(bodyOf(kPics16, true));
    file[5] ^= 1;
    testkit::writeFile(dir.file("sig.sd"), file);
    EXPECT_EQ(s.Load(dir.file("sig.sd").c_str(), 1), 0);
    EXPECT_EQ(boxes.added(), 2);
    EXPECT_NE(boxes.lastText().find("Error in cSPRITE::Load - header not match"), std::string::npos);
    cSPRITEQ q;
    EXPECT_EQ(q.Load(dir.file("sig.sd").c_str(), 1), 0);
    EXPECT_NE(boxes.lastText().find("file header not match"), std::string::npos) << boxes.lastText();
}

// Frame i starts at offset[i] and is measured by its own runs: three numbers over two stored
// frames (frame 2 at offset[0]), stored in either order, in every layer, whole and frame by
// frame, and inside animations.
class SharedFrames : public PictureTest, public ::testing::WithParamInterface<std::tuple<bool, bool>> {};

TEST_P(SharedFrames, NumbersShareStoredFramesInAnyOrder) {
    const auto [wide, reversed] = GetParam();
    const std::vector<FramePic> stored = wide ? std::vector<FramePic>{kPics16[0], kPics16[1]}
                                              : std::vector<FramePic>{kPics8[0], kPics8[1]};
    testkit::SpriteBody body = bodyOf(stored, wide, true, true);
    body.frameIndex = {0, 1, 0};
    if (reversed) body.storageOrder = {1, 0};
    const Bytes file = testkit::buildSpriteFile(body);
    const size_t table = wide ? 64 : 64 + 512;
    EXPECT_EQ(readU32LE(file.data() + table + 8), readU32LE(file.data() + table));  // frame 2 at offset[0]
    const std::vector<uint16_t> pal = palette555();
    testkit::TempDir dir;
    testkit::writeFile(dir.file("shared.sd"), file);
    const BoxWatch boxes;
    cSPRITE whole;
    ASSERT_EQ(whole.Load(dir.file("shared.sd").c_str(), 1), 1);
    cSPRITEQ queued;
    ASSERT_EQ(queued.Load(dir.file("shared.sd").c_str(), 1), 1);
    EXPECT_EQ(whole.m_iCount, 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        const FramePic& p = stored[body.frameIndex[i]];
        for (int kept = 0; kept < 2; ++kept) {
            rendertest::Canvas c(40, 32, PIXFMT_RGB555);
            if (kept)
                queued.Put(20, 16, i);
            else
                whole.Put(20, 16, i);
            expectDrawn(c, p, 20, 16, false, wide ? nullptr : &pal);
        }
        EXPECT_EQ(whole.getFrameWidth(i), p.w);
        EXPECT_EQ(queued.getFrameHeight(i), p.h);
        // The shadow and one-colour layers follow the same offsets.
        std::vector<uint16_t> shadowPixels;
        {
            rendertest::Canvas shadow(40, 32, PIXFMT_RGB555, 0x7FFF);  // shadows darken what is there
            whole.PutShadow(20, 16, i, 100, 100, 16);
            shadowPixels = shadow.snapshot();
        }
        rendertest::Canvas again(40, 32, PIXFMT_RGB555, 0x7FFF);
        queued.PutShadow(20, 16, i, 100, 100, 16);
        EXPECT_EQ(again.snapshot(), shadowPixels);
        EXPECT_NE(shadowPixels, std::vector<uint16_t>(shadowPixels.size(), 0x7FFF));
        rendertest::Canvas layer(40, 32, PIXFMT_RGB555);
        whole.PutLayer(20, 16, i, 0x7C00, 100, 100, FX_OPAQUE, 32, 0);
        EXPECT_GT(countNonZero(layer), 0);
    }
    // Loaded for a 565 screen, a stored frame that two numbers share is converted once.
    if (wide) {
        selectPixelFormat(PIXFMT_RGB565);
        initRenderer();
        testkit::writeFile(dir.file("plain.sd"), testkit::buildSpriteFile(bodyOf(stored, wide, true, true)));
        cSPRITE shared565, plain565;
        ASSERT_EQ(shared565.Load(dir.file("shared.sd").c_str(), 1), 1);
        ASSERT_EQ(plain565.Load(dir.file("plain.sd").c_str(), 1), 1);
        for (int i = 0; i < 3; ++i) {
            std::vector<uint16_t> want;
            {
                rendertest::Canvas c(40, 32, PIXFMT_RGB565);
                plain565.Put(20, 16, static_cast<int>(body.frameIndex[i]));
                want = c.snapshot();
            }
            rendertest::Canvas c(40, 32, PIXFMT_RGB565);
            shared565.Put(20, 16, i);
            EXPECT_EQ(c.snapshot(), want) << "frame " << i;
        }
        selectPixelFormat(PIXFMT_RGB555);
        initRenderer();
    }
    // An animation's sprite body reads the same way.
    testkit::AnimationSpec anim;
    anim.body = body;
    testkit::ActionSpec a;
    a.steps = 3;
    a.stepFlags = {0, 0, 0};
    a.frames = {0, 1, 2};
    a.stepValues = {0, 0, 0};
    anim.actions = {a};
    testkit::writeFile(dir.file("shared.sad"), testkit::buildAnimationFile(anim));
    cANM anm;
    ASSERT_EQ(anm.Load(dir.file("shared.sad").c_str(), 1), 1);
    cANMQ anmQ;
    ASSERT_EQ(anmQ.Load(dir.file("shared.sad").c_str(), 1), 1);
    for (int step = 0; step < 3; ++step) {
        {
            rendertest::Canvas c(40, 32, PIXFMT_RGB555);
            anm.Put(20, 16, 0, 0, step, 100, 100, FX_OPAQUE, 32);
            expectDrawn(c, stored[body.frameIndex[step]], 20, 16, false, wide ? nullptr : &pal);
        }
        rendertest::Canvas cq(40, 32, PIXFMT_RGB555);
        anmQ.Put(20, 16, 0, 0, step, 100, 100, FX_OPAQUE, 32);
        expectDrawn(cq, stored[body.frameIndex[step]], 20, 16, false, wide ? nullptr : &pal);
    }
    EXPECT_EQ(boxes.added(), 0);
}

INSTANTIATE_TEST_SUITE_P(DepthsAndOrders, SharedFrames, ::testing::Combine(::testing::Bool(), ::testing::Bool()));

// The frame-by-frame set finds a frame's size from its runs, also for frames larger than its
// first read, and keeps reading the right bytes on later draws.
TEST_F(SpriteTest, FrameByFrameMeasuresLargeSharedFrames) {
    std::vector<uint16_t> px(120 * 50);
    for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint16_t>(1 + i % 0x7FFE);
    const FramePic big{120, 50, 60, 25, px, {}};
    testkit::SpriteBody body = bodyOf({kPics16[0], big}, true, true, false);
    body.frameIndex = {1, 0, 1};
    body.storageOrder = {1, 0};
    testkit::TempDir dir;
    testkit::writeFile(dir.file("big.sd"), testkit::buildSpriteFile(body));
    cSPRITEQ q;
    ASSERT_EQ(q.Load(dir.file("big.sd").c_str(), 1), 1);
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 3; ++i) {
            rendertest::Canvas c(160, 80, PIXFMT_RGB555);
            q.Put(80, 40, i);
            expectDrawn(c, i == 1 ? kPics16[0] : big, 80, 40);
        }
}


// Every cut of a good file, and files whose counts and offsets point past their data, are
// refused with the damaged-header box and leave nothing drawable.
TEST_F(SpriteTest, TruncatedAndHostileFilesAreRefused) {
    testkit::TempDir dir;
    const Bytes good = testkit::buildSpriteFile(bodyOf(kPics16, true, true, true));
    const Bytes good8 = testkit::buildSpriteFile(bodyOf(kPics8, false, true, false));
    std::vector<std::pair<std::string, Bytes>> bad;
    for (size_t cut = 64; cut < good.size(); cut += 7) bad.push_back({"cut16 " + std::to_string(cut), Bytes(good.begin(), good.begin() + cut)});
    for (size_t cut = 64; cut < good8.size(); cut += 13) bad.push_back({"cut8 " + std::to_string(cut), Bytes(good8.begin(), good8.begin() + cut)});
    {
        Bytes f = good;
        writeU16LE(f.data() + 56, 60000);  // frame count far beyond the file
        bad.push_back({"count", f});
    }
    {
        Bytes f = good;
        writeU32LE(f.data() + 64 + 4 * 3, 0x7FFFFFF0);  // pixel block size past the file
        bad.push_back({"block size", f});
    }
    {
        Bytes f = good;
        const uint32_t block = readU32LE(f.data() + 64 + 4 * 3);
        writeU32LE(f.data() + 64 + 4 * 2, block - 3);  // frame 2's runs would cross the block's end
        bad.push_back({"frame past the block end", f});
    }
    {
        Bytes f = good;
        writeU32LE(f.data() + 64 + 4 * 1, 0xFFFF);  // frame 1 starts past the block
        bad.push_back({"start past the block", f});
    }
    {
        Bytes f = good;
        const size_t frame0 = 64 + 4 * 4;
        writeU16LE(f.data() + frame0, 1);  // runs now leave the frame's width
        bad.push_back({"run past width", f});
    }
    for (const auto& [name, bytes] : bad) {
        SCOPED_TRACE(name);
        testkit::writeFile(dir.file("bad.sd"), bytes);
        const BoxWatch boxes;
        cSPRITE s;
        EXPECT_EQ(s.Load(dir.file("bad.sd").c_str(), 1), 0);
        EXPECT_EQ(boxes.added(), 1);
        EXPECT_NE(boxes.lastText().find("Error in cSPRITE::Load - header not match"), std::string::npos);
        cSPRITEQ q;
        const int queued = q.Load(dir.file("bad.sd").c_str(), 1);
        rendertest::Canvas c(40, 32, PIXFMT_RGB555);
        for (int i = -1; i < 5; ++i) {
            s.Put(20, 16, i);
            if (queued) q.Put(20, 16, i);  // the index may be whole when only pixels are cut
        }
        EXPECT_TRUE(c.guardIntact());
    }
}

}  // namespace

namespace {

TEST_F(SpriteTest, TrailHitTestAndFormatAtLoad) {
    const FramePic dot{1, 1, 0, 0, {0x7FFF}, {}};
    testkit::TempDir dir;
    testkit::writeFile(dir.file("d.sd"), testkit::buildSpriteFile(bodyOf({dot, kPics16[0]}, true)));
    cSPRITE s;
    ASSERT_EQ(s.Load(dir.file("d.sd").c_str(), 1), 1);
    {
        rendertest::Canvas c(64, 4, PIXFMT_RGB555);
        s.PutTrail(5, 1, 0, 0, 100, 10, 0);
        EXPECT_EQ(countNonZero(c), 0);
        s.PutTrail(5, 1, 0, 0, 100, 10, 3);  // three copies ten pixels apart to the right
        EXPECT_EQ(c.row(1), ".....#.........#.........#......................................");
        s.PutTrail(5, 2, 0, 0, 15, 10, 9);   // the second step passes the distance
        EXPECT_EQ(c.row(2), ".....#.........#................................................");
    }
    // (x + y) % 3 == 2 are holes in the fixture pattern.
    EXPECT_EQ(s.HitTest(1, 10 - 2 + 0, 10 - 4 + 0, 10, 10), 1);
    EXPECT_EQ(s.HitTest(1, 10 - 2 + 40, 10, 10, 10), 0);
    EXPECT_EQ(s.HitTest(2, 10, 10, 10, 10), 0);

    // Loaded while the target is RGB565: the frames were converted once, at load.
    resetRenderer();
    selectPixelFormat(PIXFMT_RGB565);
    initRenderer();
    cSPRITE wide;
    ASSERT_EQ(wide.Load(dir.file("d.sd").c_str(), 1), 1);
    rendertest::Canvas c(4, 4, PIXFMT_RGB565);
    wide.Put(1, 1, 0);
    EXPECT_EQ(c.at(1, 1), 0xFFDF);  // white: green keeps its five bits in the upper part
}

}  // namespace
