/*
 * Checks that decoding an enciphered animation container gives the same bytes, after a 64-byte
 * header, as writing the same animation as a plain file. Helpers build small frames and actions,
 * desc joins them into one animation, and the testkit writers turn it into both forms. Damaged
 * inputs come from changing a good container, either in its raw bytes or, through edited, under
 * the cipher. The last test reads the decoded image through the file object.
 */
#include "engine/core/cipher_container.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "engine/core/byte_order.h"
#include "engine/core/file.h"
#include "engine/core/key_material.h"
#include "engine/sprite/file_signatures.h"
#include "testkit/picture_writers.h"
#include "testkit/rle_builder.h"
#include "testkit/temp_dir.h"

using testkit::Bytes;
namespace f = container_field;

namespace {

// The pixels vary with seed, so frames differ from each other, and the final | 1 keeps every pixel
// nonzero. With seed 1 the first two are 97 and 110 | 1 = 111.
Bytes frame16(int w, int h, int ox, int oy, int seed) {
    std::vector<uint16_t> px(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint16_t>((seed * 97 + i * 13) & 0x7FFF) | 1;
    return testkit::buildRleFrame16(w, h, ox, oy, px);
}
Bytes frame8(int w, int h, int ox, int oy, int seed) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h);
    // Values stay in 1..200, so index 0 does not occur.
    for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>(1 + (seed + i) % 200);
    return testkit::buildRleFrame8(w, h, ox, oy, px);
}
Bytes mask(int w, int h, int ox, int oy) {
    return testkit::buildMaskFrame(w, h, ox, oy, std::vector<uint8_t>(static_cast<size_t>(w) * h, 1));
}

// Builds an action whose arrays have the sizes its counts demand: one flag per step, one frame and
// one value per direction and step, two offsets for each of those, and one number per direction.
// action(2, 8) thus has 16 frames and 32 offsets. Change the counts afterwards and the arrays no
// longer match them.
testkit::ActionSpec action(int steps, uint32_t directions) {
    testkit::ActionSpec a;
    a.steps = steps;
    a.directions = directions;
    a.kind = 4;
    a.stepFlags.assign(steps, 4);
    // Frame numbers cycle through 0, 1, 2 because desc makes three frames.
    for (uint32_t i = 0; i < directions * steps; ++i) a.frames.push_back(static_cast<uint16_t>(i % 3));
    a.stepValues.assign(directions * steps, 9);
    a.perDirection.assign(directions, -7);
    a.offsets.assign(2 * directions * steps, 3);
    return a;
}

// An animation whose plain file (version 1, no alpha layer, mirror layout 0) the container
// image must reproduce after its 64-byte header.
testkit::AnimationSpec desc(bool wide, bool shadow, bool layer) {
    testkit::AnimationSpec s;
    s.body.version = 1;
    s.body.bitsPerPixel = wide ? 16 : 8;
    if (!wide)
        for (int i = 0; i < 256; ++i) s.body.palette.push_back(static_cast<uint16_t>(i * 129));
    // Main frames are 4, 5 and 6 pixels wide, and shadows are 2, 3 and 4 high, so a mix-up of
    // frames shows in the result.
    for (int i = 0; i < 3; ++i) {
        s.body.frames.push_back(wide ? frame16(4 + i, 3, 1, 2, i) : frame8(4 + i, 3, 1, 2, i));
        if (shadow) s.body.shadowFrames.push_back(mask(5, 2 + i, 2, 1));
        if (layer) s.body.layerFrames.push_back(mask(3, 3, 0, 0));
    }
    s.body.shadow = shadow;
    s.body.layer = layer;
    s.block.valueA = 0x0203;  // bit 0 of byte 117 clear: the second table is the shadow
    for (int i = 0; i < 16; ++i) s.block.bytesB[i] = static_cast<uint8_t>(i * 3);
    // Negative values here and in anchorY, and values above 32767 in valueD and valueG, show
    // whether signs and full 16-bit ranges survive.
    s.block.rect[0] = -4;
    s.block.rect[1] = -9;
    s.block.rect[2] = 8;
    s.block.rect[3] = 1;
    s.block.valueC = 515;
    s.block.anchorX = 11;
    s.block.anchorY = -3;
    s.block.valueD = 40000;
    s.block.valueE = 5;
    s.block.valueF = 6;
    s.block.valueG = 0xFFEE;
    testkit::ActionSpec empty;
    empty.steps = 0;
    // The action without steps sits in the middle, so the one after it is found only if the empty
    // record is passed over by its right length.
    s.actions = {action(2, 8), empty, action(3, 1)};
    return s;
}

// Copies the result into a vector and frees the buffer, which the caller of decodeContainer owns.
// An empty result means the decoder refused the input, so tests check for that before they index
// the image.
Bytes decode(const Bytes& c) {
    size_t len = 0;
    uint8_t* out = decodeContainer(c.data(), c.size(), &len);
    if (!out) return {};
    Bytes image(out, out + len);
    std::free(out);
    return image;
}

// Deciphers a container in place, lets the caller change it, and enciphers it again.
Bytes edited(Bytes c, const std::function<void(Bytes&)>& edit, const testkit::ContainerOptions& o = {}) {
    // The limit is read from the raw bytes, before deciphering: the keystream covers only byte 28
    // up to the limit.
    const size_t limit = readU32LE(c.data() + f::limit);
    const int off = containerKeyOffset(o.keyWordA, o.keyWordB);
    // The same call deciphers and enciphers, so running it twice with the same offset restores the
    // bytes. The offset comes from the key words and the phase is 0, so this helper fits only
    // containers built that way; one with its own keyOffset or phase would be scrambled.
    applyContainerKeystream(c.data() + 28, limit - 28, off, 0);
    edit(c);
    applyContainerKeystream(c.data() + 28, limit - 28, off, 0);
    return c;
}

struct Shape {
    bool wide, shadow, layer;
    int version;
};

class ContainerRoundTrip : public ::testing::TestWithParam<Shape> {};

TEST_P(ContainerRoundTrip, ImageCarriesTheAnimationFileBody) {
    const Shape p = GetParam();
    const testkit::AnimationSpec s = desc(p.wide, p.shadow, p.layer);
    testkit::ContainerOptions o;
    o.version = p.version;
    o.byte58 = 0x5A;
    const Bytes image = decode(testkit::buildContainerFile(s, o));
    ASSERT_FALSE(image.empty());
    const Bytes plain = testkit::buildAnimationFile(s);
    // The first word of the image is its own total size.
    EXPECT_EQ(readU32LE(image.data()), image.size());
    EXPECT_EQ(matchPictureSignature(image.data(), kAnimationSignatureV1), 1);
    EXPECT_EQ(readU16LE(image.data() + 52), 0xFEFE);
    EXPECT_EQ(image[54], 3);
    EXPECT_EQ(readU16LE(image.data() + 56), 3);
    EXPECT_EQ(image[58], 0x5A);
    // 0x65 is 101, and it is expected for containers of version 101 and 102 alike.
    EXPECT_EQ(image[59], 0x65);
    EXPECT_EQ(image[60], 0);
    EXPECT_EQ(image[61], p.shadow ? 1 : 0);
    EXPECT_EQ(image[62], 0);
    EXPECT_EQ(image[63], p.wide ? 16 : 8);
    // Frames 4..6 x 3 at origin (1, 2): width max(2 * (6 - 1), 7 + 1 + 1) = 10, height
    // max(2 * 2, 5 + 2 + 1) = 8; shadows 5 wide at origin 2: max(6, 7 + 2 + 1) = 10.
    EXPECT_EQ(readU16LE(image.data() + 44), 10);
    EXPECT_EQ(readU16LE(image.data() + 46), 8);
    EXPECT_EQ(readU16LE(image.data() + 48), p.shadow ? 10 : 0);
    ASSERT_EQ(image.size(), plain.size());
    // Only the 64-byte headers may differ between the image and the plain file.
    EXPECT_TRUE(std::equal(image.begin() + 64, image.end(), plain.begin() + 64));
}

// Covers both depths and both versions, with both extra tables, with only one of them, and with
// none.
INSTANTIATE_TEST_SUITE_P(Shapes, ContainerRoundTrip,
                         ::testing::Values(Shape{true, true, true, 101}, Shape{true, true, true, 102},
                                           Shape{false, false, false, 101}, Shape{false, false, true, 102},
                                           Shape{true, true, false, 101}));

TEST(Container, FallbackSearchFindsOtherOffsetsAndPhases) {
    const testkit::AnimationSpec s = desc(true, true, true);
    const Bytes expected = decode(testkit::buildContainerFile(s));
    ASSERT_FALSE(expected.empty());
    testkit::ContainerOptions o;
    // Adding 100 modulo 326 gives an offset other than the one the key words lead to, so the
    // decoder has to search for it.
    o.keyOffset = (containerKeyOffset(o.keyWordA, o.keyWordB) + 100) % 326;
    EXPECT_EQ(decode(testkit::buildContainerFile(s, o)), expected);
    // Third from the end of the search range, now with a nonzero phase as well, so a search that
    // stops early or tries only phase 0 fails here.
    o.keyOffset = kContainerSearchFirst + kContainerSearchCount - 3;
    o.phase = 200;
    EXPECT_EQ(decode(testkit::buildContainerFile(s, o)), expected);
}

TEST(Container, ThreeTablesSwapShadowAndLayerOnTheChoiceBit) {
    const testkit::AnimationSpec s = desc(true, true, true);
    testkit::ContainerOptions o;
    const Bytes normal = decode(testkit::buildContainerFile(s, o));
    o.shadowIsLastTable = true;
    const Bytes swapped = decode(testkit::buildContainerFile(s, o));
    ASSERT_FALSE(normal.empty());
    ASSERT_EQ(swapped.size(), normal.size());
    EXPECT_EQ(readU16LE(swapped.data() + 48), readU16LE(normal.data() + 48));
    // Same layers either way (the writer put them where the bit says); value A carries the bit.
    testkit::AnimationSpec withBit = s;
    // Value A is stored low byte first, so 0x100 is bit 0 of its second byte: 0x0203 becomes
    // 0x0303.
    withBit.block.valueA |= 0x100;
    const Bytes plain = testkit::buildAnimationFile(withBit);
    EXPECT_TRUE(std::equal(swapped.begin() + 64, swapped.end(), plain.begin() + 64));

    // The same container with the bit flipped afterwards reads the tables the other way.
    const Bytes flipped = edited(testkit::buildContainerFile(s), [](Bytes& c) { c[f::shadowChoice] ^= 1; });
    const Bytes image = decode(flipped);
    ASSERT_FALSE(image.empty());
    // The real shadow frames would give 10 here, as in the round trip test, so 6 can only come
    // from the other table.
    EXPECT_EQ(readU16LE(image.data() + 48), 6);  // the layer frames (3 x 3 at 0, 0) became the shadow
}

TEST(Container, ActionLimitsAndEmptyRecords) {
    testkit::AnimationSpec s = desc(false, false, false);
    s.actions.clear();
    // Steps alternate between 1 and 2, so the records differ in length and a wrong stride shows
    // up.
    for (int i = 0; i < 300; ++i) s.actions.push_back(action(1 + i % 2, 1));
    s.actions[0].directions = 65;  // head only in the container, one zero word in the image
    s.actions[0].headOnly = true;
    testkit::ContainerOptions o;
    Bytes c = testkit::buildContainerFile(s, o);
    const Bytes image = decode(c);
    ASSERT_FALSE(image.empty());
    // The image keeps the first 255 of the 300 actions, the most that this one-byte count can
    // hold.
    EXPECT_EQ(image[54], 255);
    testkit::AnimationSpec first = s;
    first.actions.resize(255);
    testkit::ActionSpec zero;
    zero.steps = 0;
    first.actions[0] = zero;
    const Bytes plain = testkit::buildAnimationFile(first);
    ASSERT_EQ(image.size(), plain.size());
    EXPECT_TRUE(std::equal(image.begin() + 64, image.end(), plain.begin() + 64));
}

TEST(Container, NoFrameDataNeedsTablesEndingInZero) {
    testkit::AnimationSpec s = desc(false, false, false);
    s.body.frames = {Bytes(), Bytes()};
    const Bytes c = testkit::buildContainerFile(s);
    // The frame data lies between limit and end, so with two empty frames the two fields are
    // equal.
    EXPECT_EQ(readU32LE(c.data() + f::limit), readU32LE(c.data() + f::end));
    const Bytes image = decode(c);
    ASSERT_FALSE(image.empty());
    EXPECT_EQ(readU16LE(image.data() + 44), 0);
}

TEST(Container, HostileContainersFailWithoutReadingPastThem) {
    const testkit::AnimationSpec s = desc(true, true, true);
    const Bytes good = testkit::buildContainerFile(s);
    ASSERT_FALSE(decode(good).empty());
    std::vector<std::pair<std::string, Bytes>> bad;
    // The action records begin at byte 128, so 127 bytes cannot hold even the part before them.
    bad.push_back({"short", Bytes(good.begin(), good.begin() + 127)});
    for (size_t cut = 128; cut < good.size(); cut += 9) bad.push_back({"cut " + std::to_string(cut), Bytes(good.begin(), good.begin() + cut)});
    // Changes one word in the raw container, without going through the cipher.
    auto field = [&](const char* name, size_t at, uint32_t v) {
        Bytes c = good;
        writeU32LE(c.data() + at, v);
        bad.push_back({name, c});
    };
    field("magic", f::magic, 0x12344322);
    field("limit past size", f::limit, static_cast<uint32_t>(good.size() + 1));
    field("limit small", f::limit, 28);
    field("end before limit", f::end, readU32LE(good.data() + f::limit) - 1);
    field("end past size", f::end, static_cast<uint32_t>(good.size() + 4));
    // So near the top of 32 bits that adding 16 or more to it wraps round to a small number.
    field("anm start huge", f::anmStart, 0xFFFFFFF0);
    auto plainEdit = [&](const char* name, const std::function<void(Bytes&)>& e) { bad.push_back({name, edited(good, e)}); };
    plainEdit("bpp", [](Bytes& c) { writeU32LE(c.data() + f::bitsPerPixel, 24); });
    plainEdit("frames 0", [](Bytes& c) { writeU16LE(c.data() + f::frameCount, 0); });
    plainEdit("frames 4097", [](Bytes& c) { writeU16LE(c.data() + f::frameCount, 4097); });
    plainEdit("actions 4097", [](Bytes& c) { writeU16LE(c.data() + f::actionCount, 4097); });
    // 400 passes as a count, unlike 4097, but only three records are there, so reading must stop
    // at the limit.
    plainEdit("actions past limit", [](Bytes& c) { writeU16LE(c.data() + f::actionCount, 400); });
    plainEdit("steps 20001", [](Bytes& c) { writeU32LE(c.data() + 128, 20001); });
    plainEdit("flag 2", [](Bytes& c) { writeU32LE(c.data() + 128 + 4 + 20, 2); });
    // Below the refused 20001, yet the arrays for so many steps do not fit before the limit.
    plainEdit("steps huge", [](Bytes& c) { writeU32LE(c.data() + 128, 19999); });
    plainEdit("table not from 0", [&](Bytes& c) {
        const size_t limit = readU32LE(c.data() + f::limit);
        // Three tables end at the limit, each with 3 frames + 1 = 4 words, or 16 bytes. This is
        // the first word of the first table, which has to be 0.
        writeU32LE(c.data() + limit - 3 * 16, 1);
    });
    plainEdit("table backwards", [&](Bytes& c) {
        const size_t limit = readU32LE(c.data() + f::limit);
        // The second word of the same table now lies far above the third, so the first frame's end
        // passes the second's.
        writeU32LE(c.data() + limit - 3 * 16 + 4, 0xFFFFFFF0);
    });
    plainEdit("section too long", [&](Bytes& c) {
        const size_t limit = readU32LE(c.data() + f::limit);
        // The last word of the last table is that section's length. One more byte makes the
        // section run past the data.
        writeU32LE(c.data() + limit - 4, readU32LE(c.data() + limit - 4) + 1);
    });
    for (const auto& [name, bytes] : bad) {
        SCOPED_TRACE(name);
        // An exact-size heap copy so that any read past the input is caught.
        uint8_t* exact = static_cast<uint8_t*>(std::malloc(bytes.size()));
        std::copy(bytes.begin(), bytes.end(), exact);
        // An arbitrary mark: a refused container must leave the caller's length untouched.
        size_t len = 12345;
        uint8_t* out = decodeContainer(exact, bytes.size(), &len);
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(len, 12345u);
        // The input must stay as it was, so the decoder may not decipher in place.
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), exact));
        std::free(out);
        std::free(exact);
    }
    EXPECT_EQ(decodeContainer(nullptr, 500, nullptr), nullptr);
    EXPECT_EQ(isContainer(nullptr), 0);
    EXPECT_EQ(isContainer(good.data()), 1);
}

TEST(Container, FileObjectServesTheDecodedImage) {
    testkit::TempDir dir;
    const testkit::AnimationSpec s = desc(true, false, true);
    const Bytes c = testkit::buildContainerFile(s);
    testkit::writeFile(dir.file("c.sad"), c);
    cFILE file;
    ASSERT_EQ(file.Open(dir.file("c.sad").c_str(), "rb"), 1);
    const Bytes image = decode(c);
    // The size is that of the decoded image, not of the file on disk.
    EXPECT_EQ(file.size(), static_cast<long>(image.size()));
    Bytes read(image.size());
    ASSERT_EQ(file.Read(read.data(), read.size(), 1), 1);
    EXPECT_EQ(read, image);

    // 100 bytes that start with the magic: too short for the decoder, so the open fails.
    Bytes shortOne(c.begin(), c.begin() + 100);
    testkit::writeFile(dir.file("short.sad"), shortOne);
    cFILE other;
    EXPECT_EQ(other.Open(dir.file("short.sad").c_str(), "rb"), 0);
}

}  // namespace
