// Sweepaway's compiled-in sprite set: the nine pieces join into one sprite file that the
// uninstaller's sprite loader builds from memory, and a block that is no such file is
// refused.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/render_target.h"
#include "launcher/framework/draw.h"
#include "launcher/framework/sprite_set.h"
#include "tools/uninstaller/uninstall_pages.h"
#include "tools/uninstaller/uninstall_sprite_data.h"

namespace {

// Each 16-bit unit is written low byte first, so a unit of 0x1234 becomes the bytes 0x34, 0x12,
// whatever the byte order of the machine.
std::vector<uint8_t> joinedPieces() {
    std::vector<uint8_t> block;
    for (const UninstallSpritePiece& piece : kUninstallSpritePieces)
        for (size_t i = 0; i < piece.count; ++i) {
            block.push_back(static_cast<uint8_t>(piece.units[i]));
            block.push_back(static_cast<uint8_t>(piece.units[i] >> 8));
        }
    // Units always add bytes in pairs, so the length is set to the file's exact byte count here; a
    // spare last byte would otherwise make the size wrong.
    block.resize(kUninstallSpriteFileBytes);
    return block;
}

struct Size {
    uint16_t width, height;
    bool operator==(const Size&) const = default;
};

// The size starts at 0 by 0, so a frame for which GetFrameSize stores nothing compares equal to an
// empty one.
Size frameSize(const fw::cSPRITE& set, int frame) {
    Size s{0, 0};
    set.GetFrameSize(frame, &s.width, &s.height);
    return s;
}

}  // namespace

TEST(UninstallSprite, TheNinePiecesHoldTheEighteenPicturesOfThePages) {
    for (const UninstallSpritePiece& piece : kUninstallSpritePieces) {
        EXPECT_GT(piece.count, 0u);
        EXPECT_LE(piece.count, kUninstallSpritePieceUnits);
    }
    fw::cDRAW::Init();
    ASSERT_TRUE(loadUninstallSprite());
    EXPECT_EQ(s_uninstallSprite.m_iCount, kUninstallSpriteFrames);
    EXPECT_EQ(frameSize(s_uninstallSprite, 0), (Size{700, 530})) << "the window's size";
    for (int button = 1; button <= 6; ++button) EXPECT_EQ(frameSize(s_uninstallSprite, button), (Size{78, 26}));
    EXPECT_EQ(frameSize(s_uninstallSprite, kFrameField), (Size{460, 16}));
    EXPECT_EQ(frameSize(s_uninstallSprite, kFrameBarFill), frameSize(s_uninstallSprite, kFrameBarBack));
    // These indices lie within the set's count but carry no picture, and must read as empty.
    for (int unused : {7, 8, 9, 10, 11, 12, 13, 15}) EXPECT_EQ(frameSize(s_uninstallSprite, unused), (Size{0, 0}));
    // The sprite set is a global, so its frames are given back before another test runs.
    s_uninstallSprite.Release();
}

TEST(UninstallSprite, LoadFromMemoryKeepsItsOwnCopyAndRefusesWhatIsNoSuchSet) {
    fw::cDRAW::Init();
    fw::cSPRITE set;
    {
        std::vector<uint8_t> block = joinedPieces();
        ASSERT_EQ(set.LoadFromMemory(kUninstallSpriteFrames, block.data(), block.size()), 1);
    }  // the block is gone; the set still draws from its own copy
    EXPECT_EQ(frameSize(set, 0), (Size{700, 530}));
    // The target starts all zero, so a non-zero first pixel after Put shows that the frame was
    // really drawn.
    std::vector<uint16_t> target(700 * 530, 0);
    fw::cDRAW::SetTarget(target.data(), 700, 530);
    EXPECT_EQ(set.Put(0, 0, 0), 1);
    EXPECT_NE(target[0], 0);

    const std::vector<uint8_t> good = joinedPieces();
    std::vector<uint8_t> foreign = good;
    // XOR with a non-zero mask changes the byte whatever it held, while the length stays right.
    foreign[10] ^= 0x55;  // inside the signature
    const struct {
        const char* name;
        int frames;
        // A reference avoids copying the block, and the separate size lets a case announce fewer
        // bytes than the vector holds.
        const std::vector<uint8_t>& bytes;
        size_t size;
    } refused[] = {
        {"another frame count", kUninstallSpriteFrames - 1, good, good.size()},
        {"cut short", kUninstallSpriteFrames, good, good.size() - 100},
        {"shorter than a header", kUninstallSpriteFrames, good, 20},
        {"foreign header", kUninstallSpriteFrames, foreign, foreign.size()},
    };
    for (const auto& r : refused) {
        // A fresh set for each case keeps an earlier load from affecting the zero count and null
        // frame expected below.
        fw::cSPRITE other;
        EXPECT_EQ(other.LoadFromMemory(r.frames, r.bytes.data(), r.size), 0) << r.name;
        EXPECT_EQ(other.m_iCount, 0) << r.name;
        EXPECT_EQ(other.frameData(0), nullptr) << r.name;
    }
    // SetTarget was given memory of the local vector, which ends with this test, so the drawing
    // state is reset first.
    fw::resetDraw();
    resetRenderer();
}
