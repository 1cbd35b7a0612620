/*
 * Builds animation files from small specs, loads them through cANM and cANMQ, and compares what
 * they draw with known frames. A spec lists actions, and an action maps direction and step to a
 * frame number; a direction table picks the row and whether it is mirrored. cANM can mirror rows,
 * while cANMQ draws frame by frame without mirroring. The draw calls name no canvas: they land on
 * the one constructed last, so a reference picture must be drawn before the next canvas is built.
 * Damaged files and out-of-range requests must be refused or draw nothing.
 */
#include "engine/sprite/animation.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <climits>
#include <csignal>
#include <functional>

#include "engine/core/byte_order.h"
#include "engine/core/nux.h"
#include "engine/render/sprite_blit.h"
#include "engine/sprite/file_signatures.h"
#include "testkit/nux_writer.h"
#include "testkit/temp_dir.h"
#include "tests/engine/sprite/picture_fixtures.h"

using namespace picturetest;
using testkit::Bytes;

namespace {

constexpr int kFrames = 12;

// The two sizes cycle with periods 4 and 3, so the pair repeats only after 12 frames. No two
// frames of the set share it, and a wrong frame shows up in the size queries as well as in the
// pixels.
std::vector<FramePic> animationPics(bool wide) {
    std::vector<FramePic> pics;
    for (int i = 0; i < kFrames; ++i)
        pics.push_back(wide ? framePic16(3 + i % 4, 2 + i % 3, 1, 1 + i % 2, i + 1)
                            : framePic8(3 + i % 4, 2 + i % 3, 1, 1 + i % 2, i + 1));
    return pics;
}

// Numbers the frames row by row: direction r at step t gets firstFrame + r * steps + t, so grid(4,
// 8, 2, 0) has frame 7 for direction 3 at step 1. There is one flag for each step, but one value
// for each direction and step.
testkit::ActionSpec grid(uint32_t kind, uint32_t directions, int steps, int firstFrame) {
    testkit::ActionSpec a;
    a.kind = kind;
    a.directions = directions;
    a.steps = steps;
    a.stepFlags.assign(steps, 0);
    for (uint32_t r = 0; r < directions; ++r)
        for (int t = 0; t < steps; ++t) a.frames.push_back(static_cast<uint16_t>(firstFrame + r * steps + t));
    a.stepValues.assign(directions * steps, 0);
    return a;
}

// Action 0: eight directions in five rows (layout 1 mirrors 5..7); action 1: three steps
// with offsets; action 2: no steps; action 3: two steps linked to action 1.
testkit::AnimationSpec animationSpec(bool wide, int version) {
    testkit::AnimationSpec desc;
    desc.body = bodyOf(animationPics(wide), wide, true, false, version);
    desc.mirrorLayout = 1;
    desc.block.anchorX = 2;
    desc.block.anchorY = 3;
    desc.block.rect[0] = 5;  // stored left > right: normalised on load
    desc.block.rect[2] = -5;
    desc.block.valueA = 0x1234;
    desc.block.valueF = 77;
    // Rows 5..7 exist for layout 0 only; layout 1 mirrors rows 3..1 there.
    testkit::ActionSpec a0 = grid(4, 8, 2, 0);
    // Entries 10 to 15 are rows 5 to 7 with two steps each. The grid numbered them 10 to 15, past
    // the last of the 12 frames, so they all get frame 11. A test that sees frame 11 in these
    // directions knows that the stored row was used.
    for (int i = 10; i < 16; ++i) a0.frames[i] = 11;
    a0.stepFlags = {4, 8};
    testkit::ActionSpec a1 = grid(0, 1, 3, 10);
    a1.frames = {10, 11, 9};
    // One x, y pair for each step: (4, -2), (0, 0) and (-6, 1). Drawing subtracts them from the
    // position.
    a1.offsets = {4, -2, 0, 0, -6, 1};
    a1.effect = 7;
    testkit::ActionSpec a2;
    // An action without steps is legal in a file: it loads, but has no frame to show or measure.
    a2.steps = 0;
    testkit::ActionSpec a3 = grid(0, 1, 2, 4);
    a3.linked = 1;
    desc.actions = {a0, a1, a2, a3};
    return desc;
}

// The ways a file reaches Load: on its own, as an entry of a NUX archive, or in the container
// form.
enum class Source { Plain, Archive, Container };

class AnimationTest : public PictureTest {};
// The parameters are the file version, whether the frames are 16-bit, and the source.
class AnimationLoad : public PictureTest, public ::testing::WithParamInterface<std::tuple<int, bool, Source>> {};

// Writes the spec in the form the source needs and returns Load's result, or 0 if the archive does
// not open. The archive belongs to the caller, so it outlives this call and is still there while
// the animation is in use.
template <class Anm>
int loadFrom(Anm& anm, const testkit::TempDir& dir, const testkit::AnimationSpec& desc, Source source,
             cNUX& archive) {
    if (source == Source::Container) {
        testkit::writeFile(dir.file("anm.sad"), testkit::buildContainerFile(desc));
        return anm.Load(dir.file("anm.sad").c_str(), 1);
    }
    const Bytes file = testkit::buildAnimationFile(desc);
    if (source == Source::Plain) {
        testkit::writeFile(dir.file("anm.sad"), file);
        return anm.Load(dir.file("anm.sad").c_str(), 1);
    }
    // The animation is the second entry and is asked for in capitals below, so the lookup has to
    // search by name and ignore case.
    const testkit::NuxFixture nux =
        testkit::buildNuxArchive({{"a.bin", "aaaa"}, {"Hero.sad", std::string(file.begin(), file.end())}});
    dir.write("anm.nux", nux.bytes);
    if (!archive.OpenArchive(dir.file("anm.nux").c_str())) return 0;
    return anm.Load("HERO.SAD", 1, &archive);
}

// Where the test expects (action 0, direction, step) to come from.
struct Expect {
    int frame;
    bool mirror;
};
// The reference for mirror layout 1: directions 5, 6 and 7 reuse rows 3, 2 and 1 turned over.
// Direction 6 at step 1 is row 2, so frame 2 * 2 + 1 = 5, mirrored.
Expect expectedFor(int direction, int step) {
    const int rows[8] = {0, 1, 2, 3, 4, 3, 2, 1};
    return {rows[direction] * 2 + step, direction >= 5};
}

TEST_P(AnimationLoad, PlaysEveryDirectionAndStepWithMirroredDirections) {
    const auto [version, wide, source] = GetParam();
    const testkit::AnimationSpec desc = animationSpec(wide, version);
    const auto pics = animationPics(wide);
    const std::vector<uint16_t> pal = palette555();
    testkit::TempDir dir;
    const BoxWatch boxes;
    // Each animation gets its own archive. Both are declared before the animations and so are
    // destroyed after them.
    cNUX archive, archiveQ;
    cANM anm;
    ASSERT_EQ(loadFrom(anm, dir, desc, source, archive), 1);
    cANMQ anmQ;
    ASSERT_EQ(loadFrom(anmQ, dir, desc, source, archiveQ), 1);
    EXPECT_EQ(anm.m_iActionCount, 4);
    EXPECT_EQ(anm.m_iAnchorY, 3);
    // The file stores 5 on the left and -5 on the right, and loading swaps them.
    EXPECT_EQ(anm.m_rect[0], -5);
    EXPECT_EQ(anm.m_rect[2], 5);
    EXPECT_EQ(anm.m_valueA, 0x1234u);
    EXPECT_EQ(anm.m_valueF, 77);
    EXPECT_EQ(anm.m_pActions[2].m_iSteps, 0);
    EXPECT_EQ(anm.m_pActions[3].m_linked, 1u);

    for (int direction = 0; direction < 8; ++direction)
        for (int step = 0; step < 2; ++step) {
            SCOPED_TRACE("direction " + std::to_string(direction) + " step " + std::to_string(step));
            // A container's image always says mirror layout 0: rows 5..7 are drawn as stored.
            const Expect e = source == Source::Container ? Expect{direction < 5 ? direction * 2 + step : 11, false}
                                                         : expectedFor(direction, step);
            rendertest::Canvas c(48, 40, PIXFMT_RGB555);
            anm.Put(24, 20, 0, direction, step, 100, 100, FX_OPAQUE, 32);
            // The anchor (2, 3) is subtracted from the point (24, 20), which puts the frame at
            // (22, 17).
            expectDrawn(c, pics[e.frame], 22, 17, e.mirror, wide ? nullptr : &pal);
            // The size queries use the stored row in either layout. Direction 6 is therefore
            // measured from frame 11, even where layout 1 draws it from row 2.
            EXPECT_EQ(anm.getFrameWidth(0, direction, step), pics[direction < 5 ? direction * 2 + step : 11].w);
            EXPECT_EQ(anmQ.getFrameHeight(0, direction, step), pics[direction < 5 ? direction * 2 + step : 11].h);
            // The frame-by-frame set draws the row without mirroring.
            rendertest::Canvas q(48, 40, PIXFMT_RGB555);
            anmQ.Put(24, 20, 0, direction, step, 100, 100, FX_OPAQUE, 32);
            expectDrawn(q, pics[e.frame], 22, 17, false, wide ? nullptr : &pal);
        }
    EXPECT_EQ(boxes.added(), 0);
}

// Two versions, two depths and three sources give 12 runs.
INSTANTIATE_TEST_SUITE_P(VersionsDepthsSources, AnimationLoad,
                         ::testing::Combine(::testing::Values(1, 2), ::testing::Bool(),
                                            ::testing::Values(Source::Plain, Source::Archive, Source::Container)));

// The kind sets how many directions count. In layout 1, kinds 3, 4 and 5 with 4, 8 and 16
// directions mirror the second half onto row count - direction, so kind 5 takes direction 9 from
// row 16 - 9 = 7. Kind 1 uses row 1 for both directions there and mirrors the second. A direction
// past the kind's count, or a kind the table does not have, falls back to row 0 unmirrored.
TEST(DirectionTable, LayoutsAndMirrors) {
    struct Case {
        int layout, kind, direction, row, mirror;
    } cases[] = {
        {0, 0, 5, 0, 0},  {0, 1, 0, 1, 0},  {0, 1, 1, 0, 0},  {0, 2, 1, 1, 0},  {0, 3, 3, 3, 0},
        {0, 3, 4, 0, 0},  {0, 7, 63, 63, 0}, {0, 8, 3, 0, 0},  {1, 1, 0, 1, 0},  {1, 1, 1, 1, 11},
        {1, 3, 3, 1, 11}, {1, 4, 6, 2, 11}, {1, 4, 4, 4, 0},  {1, 5, 9, 7, 11}, {1, 5, 15, 1, 11},
        {1, 5, 8, 8, 0},  {1, 6, 12, 12, 0}, {1, 9, 2, 0, 0},  {0, 10, 0, 0, 0}, {1, 4, 64, 0, 0},
    };
    for (const Case& c : cases) {
        const DirectionFrame d = lookupDirection(c.layout, c.kind, c.direction);
        EXPECT_EQ(d.row, c.row) << c.layout << "/" << c.kind << "/" << c.direction;
        EXPECT_EQ(d.mirror, c.mirror) << c.layout << "/" << c.kind << "/" << c.direction;
    }
}

TEST_F(AnimationTest, PutActionDrawsTheLinkedActionAtItsOwnStep) {
    testkit::TempDir dir;
    const testkit::AnimationSpec desc = animationSpec(true, 2);
    testkit::writeFile(dir.file("a.sad"), testkit::buildAnimationFile(desc));
    cANM anm;
    ASSERT_EQ(anm.Load(dir.file("a.sad").c_str(), 1), 1);
    const auto pics = animationPics(true);

    // Action 3 (2 steps) at step 7 is out of range; at step 1 it links action 1 at step 1.
    {
        rendertest::Canvas c(48, 40, PIXFMT_RGB555);
        // The main action's step is not wrapped. Past its end nothing is drawn, and the linked
        // action is dropped with it.
        anm.PutAction(24, 20, 3, 0, 7, 100, 100);
        EXPECT_EQ(countNonZero(c), 0);
    }
    {
        rendertest::Canvas c(48, 40, PIXFMT_RGB555);
        // The reference is put together by hand: action 3 alone through Put, which does not follow
        // the link, then action 1 over it. It is copied out before the next canvas takes over the
        // drawing.
        anm.Put(24, 20, 3, 0, 1, 100, 100, FX_OPAQUE, 32);
        anm.PutAction(24, 20, 1, 0, 1, 100, 100);
        const std::vector<uint16_t> both = c.snapshot();
        rendertest::Canvas d(48, 40, PIXFMT_RGB555);
        anm.PutAction(24, 20, 3, 0, 1, 100, 100);
        EXPECT_EQ(d.snapshot(), both);
    }
    // Step offsets of action 1 step 0 are (4, -2): unscaled in PutAction, scaled in Put.
    {
        rendertest::Canvas c(48, 40, PIXFMT_RGB555);
        anm.PutAction(24, 20, 1, 0, 0, 100, 100);
        // The x position is 24 - 2 - 4 = 18 and the y position 20 - 3 + 2 = 19: anchor and step
        // offset are both subtracted.
        expectDrawn(c, pics[10], 24 - 2 - 4, 20 - 3 + 2);
    }
    {
        rendertest::Canvas c(48, 40, PIXFMT_RGB555);
        anm.Put(24, 20, 1, 0, 2, 100, 100, FX_OPAQUE, 32);  // offset (-6, 1)
        expectDrawn(c, pics[9], 24 - 2 + 6, 20 - 3 - 1);
    }
    FrameRect r{};
    ASSERT_EQ(anm.GetFrameRect(1, 0, 0, &r, 100), 1);
    // The rectangle is relative to the draw point, so the left edge is the negated sum of the
    // frame's own offset, the anchor 2 and the step offset 4.
    EXPECT_EQ(r.left, -pics[10].ox - 2 - 4);
    EXPECT_EQ(anm.GetFrameRect(2, 0, 0, &r, 100), 0);  // no steps
}

// An eight-step action linked to a three-step one: at step 7 the linked action shows its
// step 1 (7 mod 3), in memory and frame by frame.
TEST_F(AnimationTest, LinkedActionWrapsAtItsOwnStepCount) {
    testkit::AnimationSpec desc;
    desc.body = bodyOf(animationPics(true), true, true, false, 2);
    desc.block.anchorX = 2;
    desc.block.anchorY = 3;
    testkit::ActionSpec main = grid(0, 1, 8, 0);  // frames 0..7
    main.linked = 1;
    desc.actions = {main, grid(0, 1, 3, 8)};  // frames 8, 9, 10
    testkit::TempDir dir;
    testkit::writeFile(dir.file("a.sad"), testkit::buildAnimationFile(desc));
    cANM anm;
    ASSERT_EQ(anm.Load(dir.file("a.sad").c_str(), 1), 1);
    cANMQ q;
    ASSERT_EQ(q.Load(dir.file("a.sad").c_str(), 1), 1);
    // Linked frames start at 8, so the wrapped steps are 7 % 3 = 1 for frame 9, 5 % 3 = 2 for
    // frame 10 and 3 % 3 = 0 for frame 8.
    for (const auto& [step, linkedFrame] : {std::pair{7, 9}, std::pair{5, 10}, std::pair{3, 8}}) {
        SCOPED_TRACE("step " + std::to_string(step));
        rendertest::Canvas want(48, 40, PIXFMT_RGB555);
        // The sprite knows nothing of the animation's anchor, so the reference passes the point
        // already reduced to (22, 17). The main frame goes first, because the linked one has to
        // cover it.
        anm.m_sprite.Put(22, 17, step, 100, 100, FX_OPAQUE, 32, 0);
        anm.m_sprite.Put(22, 17, linkedFrame, 100, 100, FX_OPAQUE, 32, 0);
        const std::vector<uint16_t> expected = want.snapshot();
        rendertest::Canvas c(48, 40, PIXFMT_RGB555);
        anm.PutAction(24, 20, 0, 0, step, 100, 100);
        EXPECT_EQ(c.snapshot(), expected);
        rendertest::Canvas cq(48, 40, PIXFMT_RGB555);
        // The frame-by-frame set is held to the same picture, which was drawn from the sprite in
        // memory.
        q.PutAction(24, 20, 0, 0, step, 100, 100);
        EXPECT_EQ(cq.snapshot(), expected);
    }
}

// Action 0 (kind 4, eight rows) links to action 1 (kind 0: one row for every direction);
// action 2 (kind 3, four rows) and action 3 (kind 5, only three of its sixteen rows stored).
testkit::AnimationSpec linkedSpec(bool wide, int layout) {
    testkit::AnimationSpec desc;
    desc.body = bodyOf(animationPics(wide), wide, true, true, 2);
    desc.mirrorLayout = layout;
    desc.block.anchorX = 2;
    desc.block.anchorY = 3;
    testkit::ActionSpec a0 = grid(4, 8, 1, 0);
    a0.linked = 1;
    // Action 0 uses frames 0 to 7, action 1 frames 9 and 10, action 2 frames 4 to 7 and action 3
    // frames 8 to 10. Where two actions share a frame number, the action asked for still tells
    // them apart.
    desc.actions = {a0, grid(0, 1, 2, 9), grid(3, 4, 1, 4), grid(5, 3, 1, 8)};
    return desc;
}

// The parameters are whether the frames are 16-bit and the mirror layout.
class LinkedActions : public PictureTest, public ::testing::WithParamInterface<std::tuple<bool, int>> {};

TEST_P(LinkedActions, OneDirectionKindsDrawForEveryDirection) {
    const auto [wide, layout] = GetParam();
    testkit::TempDir dir;
    testkit::writeFile(dir.file("a.sad"), testkit::buildAnimationFile(linkedSpec(wide, layout)));
    cANM anm;
    ASSERT_EQ(anm.Load(dir.file("a.sad").c_str(), 1), 1);
    cANMQ q;
    ASSERT_EQ(q.Load(dir.file("a.sad").c_str(), 1), 1);
    const auto pics = animationPics(wide);
    const std::vector<uint16_t> pal = palette555();
    // Only the 8-bit frames need a palette to work out the expected colours.
    const std::vector<uint16_t>* palette = wide ? nullptr : &pal;
    for (int direction = 0; direction < 8; ++direction)
        for (int step = 0; step < 3; ++step) {
            SCOPED_TRACE("direction " + std::to_string(direction) + " step " + std::to_string(step));
            const bool mirrored = layout == 1 && direction >= 5;
            // The mirrored directions 5, 6 and 7 fall on rows 3, 2 and 1.
            const int row = mirrored ? 8 - direction : direction;
            const int linkedFrame = 9 + step % 2;
            // The main frame, then the linked one over it at the same point.
            rendertest::Canvas want(48, 40, PIXFMT_RGB555);
            // Action 0 has a single step, so at steps 1 and 2 the reference stays blank. The
            // linked action has a step 1 of its own, but it is not drawn once the main step is
            // refused.
            if (step == 0) {
                anm.m_sprite.Put(22, 17, row, 100, 100, FX_OPAQUE, 32, mirrored ? BLIT_MIRRORED : 0);
                // The linked action has one row for every direction and is never mirrored, even
                // where the main frame under it is.
                anm.m_sprite.Put(22, 17, linkedFrame, 100, 100, FX_OPAQUE, 32, 0);
            }
            const std::vector<uint16_t> expected = want.snapshot();
            rendertest::Canvas c(48, 40, PIXFMT_RGB555);
            anm.PutAction(24, 20, 0, direction, step, 100, 100);
            EXPECT_EQ(c.snapshot(), expected);
            rendertest::Canvas cq(48, 40, PIXFMT_RGB555);
            q.PutAction(24, 20, 0, direction, step, 100, 100);
            if (step == 0) {
                // The frame-by-frame set needs its own reference, since for directions 5 to 7 in
                // layout 1 the first one holds the main frame mirrored.
                rendertest::Canvas wq(48, 40, PIXFMT_RGB555);
                anm.m_sprite.Put(22, 17, row, 100, 100, FX_OPAQUE, 32, 0);  // no mirror frame by frame
                anm.m_sprite.Put(22, 17, linkedFrame, 100, 100, FX_OPAQUE, 32, 0);
                EXPECT_EQ(cq.snapshot(), wq.snapshot());
            } else {
                EXPECT_EQ(countNonZero(cq), 0);  // step past action 0's one step
            }
            // The frame queries of the one-direction action take row 0 at any direction.
            if (step < 2) {
                // Action 1 has two steps, frames 9 and 10, so the queries stop before step 2.
                EXPECT_EQ(anm.getFrameWidth(1, direction, step), pics[9 + step].w);
                EXPECT_EQ(q.getFrameHeight(1, direction, step), pics[9 + step].h);
            }
        }
    // Kind 3 covers directions 0..3; beyond them the table gives row 0 to the paths without
    // a direction bound: the frame queries and the frame-by-frame alpha draw.
    for (const int direction : {4, 6, 63, 200}) {
        EXPECT_EQ(anm.getFrameWidth(2, direction, 0), pics[4].w);
        rendertest::Canvas c(48, 40, PIXFMT_RGB555);
        // An alpha of 32 is full strength, so the result can be compared with frame 4 as it is
        // stored.
        q.PutAlpha(24, 20, 2, direction, 0, 100, 100, 32);
        expectDrawn(c, pics[4], 22, 17, false, palette);
    }
    // Kind 5 asks for rows its three stored rows do not hold: nothing is drawn.
    rendertest::Canvas none(48, 40, PIXFMT_RGB555);
    // Rows 0 to 2 are stored. Layout 0 asks for rows 3, 6, 8 and 10, and layout 1 for 3, 6, 8 and
    // 16 - 10 = 6, so each lookup lands past the stored grid in both.
    for (const int direction : {3, 6, 8, 10}) {
        anm.Put(24, 20, 3, direction, 0, 100, 100, FX_OPAQUE, 32);
        anm.PutAction(24, 20, 3, direction, 0, 100, 100);
        anm.PutShadow(24, 20, 3, direction, 0, 100, 100, 8);
        q.Put(24, 20, 3, direction, 0, 100, 100, FX_OPAQUE, 32);
        EXPECT_EQ(anm.getFrameWidth(3, direction, 0), 0);
    }
    anm.Put(24, 20, 1, -1, 0, 100, 100, FX_OPAQUE, 32);  // negative directions stay refused
    // One canvas collects all the refused draws above, so a single stray pixel from any of them
    // fails here.
    EXPECT_EQ(countNonZero(none), 0);
}

// Each main draw refuses a direction not below the action's own count (action 1 stores one
// direction, action 2 four) and draws at a direction inside it.
TEST_P(LinkedActions, MainDrawsKeepTheActionsDirectionCount) {
    const auto [wide, layout] = GetParam();
    testkit::TempDir dir;
    testkit::writeFile(dir.file("a.sad"), testkit::buildAnimationFile(linkedSpec(wide, layout)));
    cANM anm;
    ASSERT_EQ(anm.Load(dir.file("a.sad").c_str(), 1), 1);
    cANMQ q;
    ASSERT_EQ(q.Load(dir.file("a.sad").c_str(), 1), 1);
    using Draw = std::function<void(int action, int direction)>;
    // Point, step and scale are fixed in each entry, so only action and direction vary. The
    // lambdas refer to anm and q, which must outlive this table.
    const std::pair<const char*, Draw> draws[] = {
        {"Put", [&](int a, int d) { anm.Put(24, 20, a, d, 0, 100, 100, FX_OPAQUE, 32); }},
        {"PutAlpha", [&](int a, int d) { anm.PutAlpha(24, 20, a, d, 0, 100, 100, 20); }},
        {"PutShadow", [&](int a, int d) { anm.PutShadow(24, 20, a, d, 0, 100, 100, 8); }},
        {"PutLayer", [&](int a, int d) { anm.PutLayer(24, 20, a, d, 0, 0x7C00, 100, 100, FX_OPAQUE, 32); }},
        {"PutAction", [&](int a, int d) { anm.PutAction(24, 20, a, d, 0, 100, 100); }},
        {"PutTrail", [&](int a, int d) { anm.PutTrail(24, 20, a, d, 0, 2, 4, 1, 3, 32, 0, 100, 0); }},
        {"Q Put", [&](int a, int d) { q.Put(24, 20, a, d, 0, 100, 100, FX_OPAQUE, 32); }},
        {"Q PutShadow", [&](int a, int d) { q.PutShadow(24, 20, a, d, 0, 100, 100, 8); }},
        {"Q PutAction", [&](int a, int d) { q.PutAction(24, 20, a, d, 0, 100, 100); }},
    };
    for (const auto& [name, draw] : draws) {
        SCOPED_TRACE(name);
        // A white ground, so that the shadow shows too.
        const auto changed = [](const rendertest::Canvas& c) {
            // Counts the pixels that are no longer white; in RGB555 white is 0x7FFF, all 15 colour
            // bits set.
            int n = 0;
            for (int y = 0; y < c.height(); ++y)
                for (int x = 0; x < c.width(); ++x) n += c.at(x, y) != 0x7FFF;
            return n;
        };
        // Each entry holds an action, its last valid direction and the first invalid one: 0 and 1
        // for the single direction of action 1, 3 and 4 for the four of action 2.
        for (const auto& [action, inside, outside] : {std::tuple{1, 0, 1}, std::tuple{2, 3, 4}}) {
            rendertest::Canvas c(48, 40, PIXFMT_RGB555, 0x7FFF);
            draw(action, inside);
            // Shows that the call draws at all. Without this, a blank canvas for the directions
            // outside would prove nothing.
            EXPECT_GT(changed(c), 0) << "action " << action;
            rendertest::Canvas none(48, 40, PIXFMT_RGB555, 0x7FFF);
            // 63 and 64 are the last direction the table can hold and the first beyond it. The
            // table answers row 0 for them here, so only the action's own count can stop the draw.
            for (const int direction : {outside, outside + 1, 63, 64}) draw(action, direction);
            EXPECT_EQ(changed(none), 0) << "action " << action;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(DepthsAndLayouts, LinkedActions, ::testing::Combine(::testing::Bool(), ::testing::Values(0, 1)));

TEST_F(AnimationTest, DisplayMeasureWithoutALinkIsTheSpriteValuePlusAnchorY) {
    testkit::TempDir dir;
    const testkit::AnimationSpec desc = animationSpec(true, 2);
    testkit::writeFile(dir.file("a.sad"), testkit::buildAnimationFile(desc));
    cANM anm;
    ASSERT_EQ(anm.Load(dir.file("a.sad").c_str(), 1), 1);
    const FramePic f0 = animationPics(true)[0];
    // The measure comes from frame 0: its height less its own offset, plus the anchor of 3 from
    // the spec.
    EXPECT_EQ(anm.m_sprite.m_iDisplayMeasure, f0.h - f0.oy + 3);
}

TEST_F(AnimationTest, BitsPerPixelOneMeansEightBitInAnimations) {
    testkit::AnimationSpec desc = animationSpec(false, 2);
    // Only the header's depth changes. The body still holds 8-bit frames, so a loader that took
    // the 1 literally would misread them.
    desc.headerBitsPerPixel = 1;
    testkit::TempDir dir;
    testkit::writeFile(dir.file("a.sad"), testkit::buildAnimationFile(desc));
    cANM anm;
    ASSERT_EQ(anm.Load(dir.file("a.sad").c_str(), 1), 1);
    EXPECT_EQ(anm.m_sprite.m_iKind, 44);
}

TEST_F(AnimationTest, UpgradeFileWritesTheVersionTwoHeaderWithComputedBoxes) {
    testkit::TempDir dir;
    testkit::writeFile(dir.file("old.sad"), testkit::buildAnimationFile(animationSpec(true, 1)));
    cANM v1;
    ASSERT_EQ(v1.Load(dir.file("old.sad").c_str(), 1), 1);
    // Loading a version 1 file already works out the box width. It is kept as the value that the
    // upgraded header has to carry.
    const int box = v1.m_sprite.m_iBoxWidth;
    ASSERT_TRUE(cANM::UpgradeFile(dir.file("old.sad").c_str()));
    const Bytes after = testkit::readFile(dir.file("old.sad"));
    EXPECT_EQ(matchPictureSignature(after.data(), kAnimationSignatureV2), 1);
    // The upgrade works in place: the same path now starts with the version 2 signature, and the
    // box width sits at byte 44 as a 16-bit value with its low byte first.
    EXPECT_EQ(readU16LE(after.data() + 44), box);
    cANM v2;
    ASSERT_EQ(v2.Load(dir.file("old.sad").c_str(), 1), 1);
    EXPECT_EQ(v2.m_sprite.m_iBoxWidth, box);
    EXPECT_FALSE(cANM::UpgradeFile(dir.file("missing.sad").c_str()));
}

// A header the disk does not take is no upgrade: with the file size limit below the header,
// the write fails and the upgrade says so; the file still loads as the version-1 file it is.
TEST_F(AnimationTest, UpgradeFileReportsAHeaderItCouldNotWrite) {
    testkit::TempDir dir;
    testkit::writeFile(dir.file("old.sad"), testkit::buildAnimationFile(animationSpec(true, 1)));
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    // Only the soft limit drops to 32 bytes. The hard limit stays as it was, so the process may
    // raise the soft one again afterwards.
    const rlimit small{32, before.rlim_max};
    // Writing past the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write returns an error that UpgradeFile can report.
    void (*const previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked only after the limit is back, because the limit holds for the
    // whole process and would also hit a test report written to a file.
    const bool upgraded = cANM::UpgradeFile(dir.file("old.sad").c_str());
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(upgraded);
    const Bytes after = testkit::readFile(dir.file("old.sad"));
    EXPECT_EQ(matchPictureSignature(after.data(), kAnimationSignatureV2), 0);
    cANM v1;
    EXPECT_EQ(v1.Load(dir.file("old.sad").c_str(), 1), 1);
}

TEST_F(AnimationTest, HostileActionTablesAreRefused) {
    const testkit::AnimationSpec desc = animationSpec(true, 2);
    const Bytes good = testkit::buildAnimationFile(desc);
    // The action records are the last part of the file, so their start is the file size less the
    // sum of their encoded sizes.
    const size_t actionsAt = good.size() - [&] {
        size_t n = 0;
        for (const auto& a : desc.actions) n += testkit::encodeActionRecord(a).size();
        return n;
    }();
    std::vector<std::pair<std::string, Bytes>> bad;
    // Cuts every 5 bytes, from 70 bytes before the records up to the end, so the file stops short
    // both ahead of the action table and inside it.
    for (size_t cut = actionsAt - 70; cut < good.size(); cut += 5) bad.push_back({"cut " + std::to_string(cut), Bytes(good.begin(), good.begin() + cut)});
    {
        Bytes f = good;
        f[54] = 200;  // more actions than records
        bad.push_back({"count", f});
    }
    {
        Bytes f = good;
        // In a record the step count comes first and the direction count 8 bytes later. Each edit
        // raises one of them far beyond the data that follows.
        writeU32LE(f.data() + actionsAt + 8, 0x40000000);  // directions of action 0
        bad.push_back({"directions", f});
    }
    {
        Bytes f = good;
        writeU32LE(f.data() + actionsAt, 0x7FFFFFFF);  // steps of action 0
        bad.push_back({"steps", f});
    }
    testkit::TempDir dir;
    for (const auto& [name, bytes] : bad) {
        SCOPED_TRACE(name);
        testkit::writeFile(dir.file("bad.sad"), bytes);
        // Built anew for each file, so that one box is expected for the first load whatever the
        // earlier files did.
        const BoxWatch boxes;
        cANM anm;
        EXPECT_EQ(anm.Load(dir.file("bad.sad").c_str(), 1), 0);
        EXPECT_EQ(boxes.added(), 1);
        EXPECT_NE(boxes.lastText().find("Error in cANM::Load - header not match!!"), std::string::npos);
        cANMQ q;
        EXPECT_EQ(q.Load(dir.file("bad.sad").c_str(), 1), 0);
        EXPECT_NE(boxes.lastText().find("Error in cANMQ::Load - header not match!!"), std::string::npos);
        rendertest::Canvas c(32, 32, PIXFMT_RGB555);
        // The spec has actions 0 to 3 and 4 is past them. After a refused load none may draw, so
        // an action table left half filled would show up here.
        for (int a = 0; a < 5; ++a) {
            anm.Put(16, 16, a, 0, 0, 100, 100, FX_OPAQUE, 32);
            anm.PutAction(16, 16, a, 0, 0, 100, 100);
            q.PutAction(16, 16, a, 0, 0, 100, 100);
        }
        EXPECT_EQ(countNonZero(c), 0);
    }
}

TEST_F(AnimationTest, FramesAndRowsOutsideTheSetDrawNothing) {
    testkit::AnimationSpec desc = animationSpec(true, 2);
    // Frame 200 does not exist in a set of 12. The file still loads: this value and the ones below
    // are checked when drawing, not when loading.
    desc.actions[1].frames = {200, 11, 9};           // frame past the count
    desc.actions[0].kind = 1;                         // layout 1 kind 1 asks for row 1...
    desc.actions[0].directions = 1;                   // ...of a one-row grid
    // The frames and values are cut to one row of two steps, so the arrays agree with the new
    // direction count and the file itself stays well formed.
    desc.actions[0].frames = {0, 1};
    desc.actions[0].stepValues = {0, 0};
    desc.actions[1].effect = 40;                      // no such effect
    testkit::TempDir dir;
    testkit::writeFile(dir.file("a.sad"), testkit::buildAnimationFile(desc));
    cANM anm;
    ASSERT_EQ(anm.Load(dir.file("a.sad").c_str(), 1), 1);
    rendertest::Canvas c(32, 32, PIXFMT_RGB555);
    anm.Put(16, 16, 1, 0, 0, 100, 100, FX_OPAQUE, 32);
    anm.Put(16, 16, 0, 0, 0, 100, 100, FX_OPAQUE, 32);  // direction 0 of layout 1 kind 1 is row 1
    // Step 1 shows frame 11, which exists, so here it is the unknown effect that keeps the action
    // from drawing.
    anm.PutAction(16, 16, 1, 0, 1, 100, 100);
    EXPECT_EQ(anm.getFrameWidth(1, 0, 0), 0);
    EXPECT_EQ(countNonZero(c), 0);
    EXPECT_TRUE(c.guardIntact());
}

// Drawing a frame by number subtracts the file's anchor from the position: anchors at the
// ends of int must neither overflow nor draw, from a plain file or a container.
TEST_F(AnimationTest, FrameByNumberWithAnchorsAtTheEndsOfInt) {
    testkit::TempDir dir;
    for (const bool container : {false, true})
        for (const int32_t anchor : {INT32_MIN, INT32_MAX}) {
            SCOPED_TRACE(std::to_string(anchor) + (container ? " container" : " plain"));
            testkit::AnimationSpec desc = animationSpec(true, 2);
            desc.block.anchorX = anchor;
            desc.block.anchorY = anchor;
            testkit::writeFile(dir.file("a.sad"),
                               container ? testkit::buildContainerFile(desc) : testkit::buildAnimationFile(desc));
            cANMQ q;
            ASSERT_EQ(q.Load(dir.file("a.sad").c_str(), 1), 1);
            rendertest::Canvas c(32, 32, PIXFMT_RGB555);
            // The points reach overflow from both sides in 32 bits: 0 or 16 minus INT32_MIN lies
            // above the largest int, and -5 minus INT32_MAX lies below the smallest.
            for (const int at : {-5, 0, 16}) q.PutFrame(at, at, 0, 100, 100, FX_OPAQUE, 32);
            EXPECT_EQ(countNonZero(c), 0);
            EXPECT_TRUE(c.guardIntact());
        }
}

// Step and direction counts whose size sum wraps 64 bits to a few bytes: the action is
// refused as damaged before anything is allocated for it.
TEST_F(AnimationTest, ActionCountsWhoseSizeWrapsAreRefused) {
    testkit::AnimationSpec desc;
    desc.body.bitsPerPixel = 16;
    testkit::ActionSpec a;
    // The product of the two counts is about 2.64e18 and still fits in 64 bits. Seven times that
    // reaches 2 to the power 64, about 1.84e19, so the sum wraps only once the byte sizes are
    // multiplied in.
    a.steps = 1287831049;
    a.directions = 2046269310;
    a.perDirection = {0};
    a.offsets = {0};
    a.headOnly = true;
    desc.actions = {a};
    Bytes file = testkit::buildAnimationFile(desc);
    // With these bytes present, a loader using the wrapped sum would not run out of data, so the
    // refusal has to come from checking the counts.
    file.insert(file.end(), 3, 0);  // the 3 bytes the wrapped sum asks for
    testkit::TempDir dir;
    testkit::writeFile(dir.file("wrap.sad"), file);
    const BoxWatch boxes;
    cANM anm;
    EXPECT_EQ(anm.Load(dir.file("wrap.sad").c_str(), 1), 0);
    EXPECT_EQ(boxes.added(), 1);
    EXPECT_NE(boxes.lastText().find("Error in cANM::Load - header not match!!"), std::string::npos);
    cANMQ q;
    EXPECT_EQ(q.Load(dir.file("wrap.sad").c_str(), 1), 0);
    // The count runs on from the one above, so 2 means that the second load added one box of its
    // own.
    EXPECT_EQ(boxes.added(), 2);
}

TEST_F(AnimationTest, MissingFileIsLoggedAndWrongSignatureBoxed) {
    testkit::TempDir dir;
    const BoxWatch boxes;
    cANM anm;
    EXPECT_EQ(anm.Load(dir.file("none.sad").c_str(), 1), 0);
    // An absent file makes Load answer 0 without a box, unlike a file that is there but cannot be
    // used.
    EXPECT_EQ(boxes.added(), 0);
    // A well-formed sprite file with the same frames: only its kind is wrong, so the refusal comes
    // from the signature. The object that failed before is used again.
    testkit::writeFile(dir.file("s.sd"), testkit::buildSpriteFile(bodyOf(animationPics(true), true)));
    EXPECT_EQ(anm.Load(dir.file("s.sd").c_str(), 1), 0);
    EXPECT_EQ(boxes.added(), 1);
    EXPECT_NE(boxes.lastText().find("Error in cANM::Load - header not match!!"), std::string::npos);
}

}  // namespace
