/*
 * Checks how cOBJ_ANM loads and draws an object whose frame 0 is overlaid by a frame picked from
 * the animation tick. Each test builds a file from a spec, writes it to a temporary directory and
 * loads it. The tests of accepted files compare fields, overlay frames and pixels with that spec,
 * while the last test damages the bytes and expects a 0 result, a message box and an empty canvas.
 * The tick and the drawing target are global, so the order of setting the tick, making a canvas
 * and drawing matters.
 */
#include "engine/sprite/object_image.h"

#include <gtest/gtest.h>

#include "engine/core/byte_order.h"
#include "engine/render/sprite_blit.h"
#include "testkit/temp_dir.h"
#include "tests/engine/sprite/picture_fixtures.h"

using namespace picturetest;
using testkit::Bytes;

namespace {

class ObjectImageTest : public PictureTest {
protected:
    // The tick is global and one test sets it to 4; left there, it would change the overlay frame
    // of later tests.
    void TearDown() override { s_animationTick = 0; }
};

// Widths grow from 4 and seeds from 1, so no two frames share a size and a wrong frame shows up in
// the pixels.
std::vector<FramePic> objectPics(int frames) {
    std::vector<FramePic> pics;
    for (int i = 0; i < frames; ++i) pics.push_back(framePic8(4 + i, 3, 2, 2, i + 1));
    return pics;
}

testkit::ObjectSpec objectSpec(int frames, uint32_t mode, uint32_t speed) {
    testkit::ObjectSpec o;
    o.body = bodyOf(objectPics(frames), false, true, false, 2);
    o.mode = mode;
    o.speed = speed;
    o.objectValue = 0xABCD;
    testkit::ObjectLayerSpec l;
    l.level = FX_OPAQUE;
    l.values = {1, 2};
    l.shorts = {3, 4};
    o.layers = {l, testkit::ObjectLayerSpec{}};
    return o;
}

TEST_F(ObjectImageTest, OverlayFollowsTheAnimationTick) {
    testkit::TempDir dir;
    testkit::writeFile(dir.file("o.obj"), testkit::buildObjectFile(objectSpec(5, 1, 16)));
    cOBJ_ANM obj;
    ASSERT_EQ(obj.Load(dir.file("o.obj").c_str(), 1), 1);
    EXPECT_EQ(obj.m_speed, 16);
    // Frames 1 to 4 share the 16 ticks, four each: tick 15 gives 1 + 15 / 4 = 4, and tick 16 wraps
    // round to frame 1.
    const int expected[][2] = {{0, 1}, {3, 1}, {4, 2}, {15, 4}, {16, 1}};
    for (const auto& e : expected) EXPECT_EQ(obj.overlayFrame(e[0]), e[1]) << "tick " << e[0];

    const auto pics = objectPics(5);
    const std::vector<uint16_t> pal = palette555();
    s_animationTick = 4;
    // Put names no target and draws on the canvas made last, so this one must be drawn on before
    // the next is made.
    rendertest::Canvas c(32, 24, PIXFMT_RGB555);
    obj.Put(10, 10);
    // Frame 2 is drawn over frame 0; where frame 2 has a pixel it wins.
    rendertest::Canvas only(32, 24, PIXFMT_RGB555);
    obj.PutFrame(2, 10, 10);
    expectDrawn(only, pics[2], 10, 10, false, &pal);
    // Only pixels that frame 2 sets are compared, because through its holes c still shows frame 0.
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 32; ++x)
            if (only.at(x, y)) {
                EXPECT_EQ(c.at(x, y), only.at(x, y));
            }
    EXPECT_EQ(obj.m_pLayers[0].values[1], 2u);
    EXPECT_EQ(obj.m_pLayers[1].level, 7);
    EXPECT_EQ(obj.m_objectValue, 0xABCDu);
}

TEST_F(ObjectImageTest, SpeedOutsideItsRangeAnimatesAtEight) {
    testkit::TempDir dir;
    testkit::writeFile(dir.file("o.obj"), testkit::buildObjectFile(objectSpec(3, 3, 40)));
    cOBJ_ANM obj;
    // A speed of 40 does not make the load fail; it is replaced by 8, whereas the 16 used above is
    // kept.
    ASSERT_EQ(obj.Load(dir.file("o.obj").c_str(), 1), 1);
    EXPECT_EQ(obj.m_speed, 8);
}

TEST_F(ObjectImageTest, InformationBlockOfModeTwo) {
    testkit::ObjectSpec desc = objectSpec(2, 2, 10);
    // The zero inside the block shows that its length is counted: read as a string it would end
    // after three bytes, not six.
    desc.info = {'m', 'a', 'p', 0, 1, 2};
    desc.block2 = {9, 9, 9};
    desc.building = true;
    testkit::TempDir dir;
    testkit::writeFile(dir.file("b.obj"), testkit::buildObjectFile(desc));
    cOBJ_ANM obj;
    ASSERT_EQ(obj.Load(dir.file("b.obj").c_str(), 1), 1);
    ASSERT_EQ(obj.m_infoSize, desc.info.size());
    EXPECT_TRUE(std::equal(desc.info.begin(), desc.info.end(), obj.m_pInfo));
    uint8_t buf[16] = {};
    EXPECT_EQ(readObjectInfoBlock(dir.file("b.obj").c_str(), buf, sizeof buf), 6);
    EXPECT_EQ(buf[2], 'p');
    EXPECT_EQ(readObjectInfoBlock(dir.file("b.obj").c_str(), buf, 5), 0);  // does not fit the buffer
}

TEST_F(ObjectImageTest, RefusalsShowTheirTexts) {
    testkit::TempDir dir;
    struct Case {
        std::string name;
        Bytes bytes;
        std::string text;
    };
    std::vector<Case> cases;
    {
        testkit::ObjectSpec o = objectSpec(3, 1, 8);
        o.headerBitsPerPixel = 16;
        cases.push_back({"bpp", testkit::buildObjectFile(o), "Error in cOBJ_ANM::Load - object bpp not 8"});
    }
    cases.push_back({"sprite file", testkit::buildSpriteFile(bodyOf(objectPics(2), false)),
                     "Error in cOBJ_ANM::Load - header not match!!"});
    const Bytes good = testkit::buildObjectFile(objectSpec(3, 2, 8));
    // The bound leaves out the full length, which would load and so break the expectation of a
    // refusal.
    for (size_t cut = 64; cut < good.size(); cut += 11)
        cases.push_back({"cut " + std::to_string(cut), Bytes(good.begin(), good.begin() + cut),
                         "Error in cOBJ_ANM::Load - header not match!!"});
    {
        Bytes f = good;
        f[54] = 250;  // layer records past the file
        cases.push_back({"layers", f, "Error in cOBJ_ANM::Load - header not match!!"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::writeFile(dir.file("x.obj"), c.bytes);
        // Takes its counts when constructed, so it has to come before Load and be new for each
        // case for added() to be 1.
        const BoxWatch boxes;
        cOBJ_ANM obj;
        EXPECT_EQ(obj.Load(dir.file("x.obj").c_str(), 1), 0);
        EXPECT_EQ(boxes.added(), 1);
        EXPECT_NE(boxes.lastText().find(c.text), std::string::npos) << boxes.lastText();
        rendertest::Canvas canvas(16, 16, PIXFMT_RGB555);
        obj.Put(8, 8);
        obj.PutShadow(8, 8);
        EXPECT_EQ(countNonZero(canvas), 0);
    }
    const BoxWatch boxes;
    cOBJ_ANM obj;
    EXPECT_EQ(obj.Load(dir.file("missing.obj").c_str(), 1), 0);
    // The start and the reason are searched for separately, so the test does not depend on what
    // stands between them.
    EXPECT_NE(boxes.lastText().find("Error in cOBJ_ANM::Load"), std::string::npos);
    EXPECT_NE(boxes.lastText().find("file not found"), std::string::npos);
}

}  // namespace
