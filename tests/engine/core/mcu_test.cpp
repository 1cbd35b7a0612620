/*
 * Checks cMCU, which serves memory from both ends of one block, front pieces growing up and rear
 * pieces growing down, each behind a 4-byte guard word. A request is raised to a multiple of 8
 * before the guard is added, and the offsets expected here rest on that sum. A child arena hands
 * out pieces of its root's block, from one side only. Refusals come back as null or 0 and show up
 * in s_errorCount and in the recorded message boxes.
 */
#include "engine/core/mcu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/core/byte_order.h"
#include "engine/core/error_box.h"
#include "platform/msgbox.h"
#include "testkit/temp_dir.h"

namespace {

class Arena : public ::testing::Test {
protected:
    void SetUp() override {
        // The error count, the recorded boxes and the loading file name are process-wide. The
        // tests compare exact counts, so whatever an earlier test left behind would break them.
        resetErrorBox();
        plat::setHeadless(true);
        plat::clearRecordedMessageBoxes();
        s_loadingFileName[0] = '\0';
    }
    testkit::TempDir dir;
    // Must stay declared after dir, whose path it needs when it is built. The failure log is
    // opened by a relative name, so this is what makes it land in dir.
    testkit::ScopedCurrentDir inDir{dir.path()};

    // Call it only once a box is expected: back() on an empty record is undefined.
    const plat::RecordedBox& lastBox() { return plat::recordedMessageBoxes().back(); }
};

TEST_F(Arena, FrontPiecesAreGuardedAndEightAligned) {
    cMCU m;
    ASSERT_EQ(m.init(1024, "front"), 1);
    ASSERT_EQ(reinterpret_cast<uintptr_t>(m.block()) % 8, 0u);
    uint8_t* a = static_cast<uint8_t*>(m.ALLOC(1));
    EXPECT_EQ(a, m.block() + 4);
    EXPECT_EQ(readU32LE(a - 4), kMcuGuardWord);
    // 1 is raised to 8, plus 4 for the guard word: 12.
    EXPECT_EQ(m.frontTop(), 12u);
    uint8_t* b = static_cast<uint8_t*>(m.ALLOC(1));
    EXPECT_EQ(b, m.block() + 16 + 4);  // 12 rounded up to 16
    EXPECT_EQ(readU32LE(b - 4), kMcuGuardWord);
}

TEST_F(Arena, RearPiecesComeFromTheEndAndCountInTheUsedSize) {
    cMCU m;
    ASSERT_EQ(m.init(1000, "rear"), 1);
    EXPECT_EQ(m.getUsedSize(), 0u);
    EXPECT_EQ(m.getFreeSize(), 1000u);
    m.ALLOC(10, 0);
    uint8_t* r = static_cast<uint8_t*>(m.ALLOC(10, 1));
    // 10 is raised to 16 and the guard makes it 20, so the piece starts 20 bytes before the end
    // and the caller's pointer lies 4 further on.
    EXPECT_EQ(r, m.block() + 1000 - 20 + 4);
    EXPECT_EQ(readU32LE(r - 4), kMcuGuardWord);
    EXPECT_EQ(m.getUsedSize(), 40u);
    EXPECT_EQ(m.getFreeSize(), 1000u - 40u);
}

TEST_F(Arena, SizeIsRaisedToAMultipleOfEightAndTheNameCut) {
    cMCU m;
    ASSERT_EQ(m.init(13, std::string(100, 'n').c_str()), 1);
    EXPECT_EQ(m.totalSize(), 16u);
    EXPECT_EQ(m.rearTop(), 16u);
    EXPECT_EQ(std::strlen(m.name()), 63u);
}

TEST_F(Arena, SixtyFourByteRootGrantsFiftySixRefusesSixtyAndLogsOnce) {
    std::strcpy(s_loadingFileName, "data\\anm\\x.anm");
    {
        cMCU m;
        ASSERT_EQ(m.init(64, "tiny"), 1);
        EXPECT_NE(m.ALLOC(56), nullptr);
        EXPECT_EQ(s_errorCount, 0);
    }
    cMCU m;
    ASSERT_EQ(m.init(64, "tiny"), 1);
    // 60 is raised to 64 and the guard makes it 68, the size the log line reports. The 56 above
    // needed no raising and took 60.
    EXPECT_EQ(m.ALLOC(60), nullptr);
    EXPECT_EQ(s_errorCount, 1);
    EXPECT_EQ(lastBox().caption, "Error in cMCU::ALLOC");
    EXPECT_EQ(lastBox().text, "Memory allocation Error(Front)!!");
    const std::string log = dir.read("mcu_debug.log");
    // rfind with position 0 matches only at the start of the log. The expected text stops at tick=
    // because the number after it changes from run to run.
    EXPECT_EQ(log.rfind("cMCU ALLOC Front FAIL: name=tiny size=68 fullSize=64 front=0 rear=64 tick=", 0), 0u) << log;
    EXPECT_NE(log.find(" file=data\\anm\\x.anm\n"), std::string::npos);
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1);
}

TEST_F(Arena, TheLastFreeByteCannotBeUsedOnEitherSide) {
    cMCU m;
    ASSERT_EQ(m.init(64, "edge"), 1);
    EXPECT_EQ(m.ALLOC(60, 1), nullptr);  // 64 == rear top: strict comparison refuses
    EXPECT_EQ(lastBox().text, "Memory allocation Error(Rear)!!");
    EXPECT_NE(dir.read("mcu_debug.log").find("cMCU ALLOC Rear FAIL: name=edge"), std::string::npos);
    EXPECT_NE(m.ALLOC(56, 1), nullptr);
}

TEST_F(Arena, FrontAndRearStacksNeverOverlap) {
    cMCU m;
    ASSERT_EQ(m.init(64, "meet"), 1);
    uint8_t* rear = static_cast<uint8_t*>(m.ALLOC(20, 1));  // 28 bytes from the end
    ASSERT_NE(rear, nullptr);
    EXPECT_EQ(m.ALLOC(32), nullptr);  // 36 more would run into the rear piece
    uint8_t* front = static_cast<uint8_t*>(m.ALLOC(24));
    ASSERT_NE(front, nullptr);
    // The rear piece took 24 + 4 = 28 bytes, so its guard word starts at 64 - 28 = 36. The front
    // piece ends at 4 + 24 = 28.
    EXPECT_LE(front + 24, rear - 4);
    EXPECT_LE(m.frontTop(), m.rearTop());
}

TEST_F(Arena, ChildrenDrawFromTheirParentsSideWhateverIsRearSays) {
    cMCU data;
    cMCU field;
    cMCU body;
    ASSERT_EQ(data.init(4096, "data"), 1);
    ASSERT_EQ(field.init(&data, "field", 0), 1);
    ASSERT_EQ(body.init(&data, "body", 1), 1);
    // The second argument asks for the rear, but field was set up with 0 and so takes from the
    // front; body below is the reverse case.
    uint8_t* f = static_cast<uint8_t*>(field.ALLOC(8, 1));
    uint8_t* b = static_cast<uint8_t*>(body.ALLOC(8, 0));
    EXPECT_EQ(f, data.block() + 4);
    EXPECT_EQ(b, data.block() + 4096 - 12 + 4);
    EXPECT_EQ(field.getUsedSize(), data.getUsedSize());
    EXPECT_EQ(body.getFreeSize(), data.getFreeSize());
}

TEST_F(Arena, ClearingAChildEmptiesTheWholeSideOfItsParent) {
    cMCU data;
    cMCU field;
    cMCU body;
    data.init(4096, "data");
    field.init(&data, "field", 0);
    body.init(&data, "body", 1);
    data.ALLOC(100, 0);
    field.ALLOC(100);
    data.ALLOC(100, 1);
    body.ALLOC(100);
    // A child keeps no record of which pieces are its own, so clearing it also drops the 100 bytes
    // that data took directly from the front. The rear pair stays, at 104 + 4 = 108 bytes each.
    field.clear();
    EXPECT_EQ(data.frontTop(), 0u);
    EXPECT_EQ(data.rearTop(), 4096u - 2 * 108u);
    body.clear();
    EXPECT_EQ(data.rearTop(), 4096u);
    EXPECT_EQ(data.getUsedSize(), 0u);
}

TEST_F(Arena, AChildOfAChildIsRefused) {
    cMCU root;
    cMCU child;
    cMCU grandchild;
    root.init(256, "root");
    ASSERT_EQ(child.init(&root, "child", 0), 1);
    // Only a root can be a parent. The refused arena is left without one, so it does not end up
    // half attached.
    EXPECT_EQ(grandchild.init(&child, "grand", 0), 0);
    EXPECT_EQ(grandchild.parent(), nullptr);
    EXPECT_EQ(lastBox().caption, "error in cMCU::init(cMCU *_lpMcu,char *name,BOOL _isRearStack)");
    EXPECT_EQ(lastBox().text, "grand's reference memory");
    EXPECT_EQ(s_errorCount, 1);
}

TEST_F(Arena, TemporaryBlockLocksTheFrontUntilFreed) {
    cMCU m;
    m.init(1024, "temp");
    void* t = m.TempAlloc(16);
    ASSERT_NE(t, nullptr);
    const int mark = m.tempMark();
    EXPECT_EQ(mark, static_cast<int>(m.frontTop()));
    EXPECT_EQ(m.ALLOC(8), nullptr);
    EXPECT_EQ(lastBox().text, "There are Exist Template Memory");
    EXPECT_NE(m.ALLOC(8, 1), nullptr);  // the rear still works
    EXPECT_EQ(m.TempAlloc(8), nullptr);
    EXPECT_EQ(lastBox().text, "There are Already Exist Template Memory");
    // TempFree returns the mark it gives up, and only then do front requests work again.
    EXPECT_EQ(m.TempFree(), mark);
    EXPECT_NE(m.ALLOC(8), nullptr);
    // Without a mark held, freeing changes nothing.
    const uint32_t front = m.frontTop();
    EXPECT_EQ(m.TempFree(), -1);
    EXPECT_EQ(m.frontTop(), front);
    cMCU child;
    child.init(&m, "child", 0);
    // No mark is held on m by now, so this refusal comes from being a child and not from the lock.
    EXPECT_EQ(child.TempAlloc(8), nullptr);
}

TEST_F(Arena, ReleasedOrNeverInitialisedArenasRefuseEveryRequest) {
    cMCU never;
    EXPECT_EQ(never.ALLOC(8), nullptr);
    EXPECT_EQ(never.ALLOC(8, 1), nullptr);
    cMCU data;
    cMCU child;
    data.init(512, "data");
    child.init(&data, "child", 1);
    data.release();
    EXPECT_EQ(data.block(), nullptr);
    EXPECT_EQ(data.ALLOC(8), nullptr);
    // The child was never released itself; it fails because its root no longer has a block.
    EXPECT_EQ(child.ALLOC(8), nullptr);
    EXPECT_EQ(s_errorCount, 4);
}

TEST_F(Arena, HugeRequestsFailInsteadOfWrapping) {
    cMCU m;
    m.init(256, "wrap");
    // Raised to a multiple of 8 in 32 bits, 0xFFFFFFFF becomes 0, and with the guard 4, which
    // would look like a tiny request that fits.
    EXPECT_EQ(m.ALLOC(0xFFFFFFFFu), nullptr);
    EXPECT_EQ(m.ALLOC(0xFFFFFFFFu, 1), nullptr);
    EXPECT_EQ(m.getUsedSize(), 0u);
}

TEST_F(Arena, GuardedReleaseKeepsArenaPiecesAndFreesHeapBlocks) {
    cMCU m;
    m.init(256, "owner");
    char* piece = static_cast<char*>(m.ALLOC(16));
    char* kept = piece;
    // The pointer is taken by reference and set to null even when the release is refused, which is
    // why kept holds a second copy.
    freeEngineBlock(piece);
    EXPECT_EQ(piece, nullptr);
    EXPECT_EQ(s_errorCount, 1);
    EXPECT_EQ(lastBox().caption, "Error Message");
    EXPECT_EQ(lastBox().text, "Error!! cMCU's Inheritor are destroy!!");
    std::memset(kept, 1, 16);  // still arena memory, still writable
    char* heap = static_cast<char*>(std::malloc(16));
    freeEngineBlock(heap);  // under the sanitizer a wrong free would be reported
    EXPECT_EQ(heap, nullptr);
    EXPECT_EQ(s_errorCount, 1);
    char* none = nullptr;
    freeEngineBlock(none);
    EXPECT_EQ(s_errorCount, 1);
}

TEST_F(Arena, TheClientsArenasInitialiseAtFullSizeWithoutTouchingTheirPages) {
    // These arenas are globals that the fixture does not reset, so the test has to end with
    // releaseClientArenas.
    ASSERT_EQ(initClientArenas(kStaticArenaSize, kDataArenaSize), 1);
    EXPECT_EQ(s_mcuStatic.getFreeSize(), 0x6A400000u);
    EXPECT_EQ(s_mcuData.totalSize(), 0x14000000u);
    EXPECT_EQ(s_mcuFieldImage.parent(), &s_mcuData);
    EXPECT_EQ(s_mcuBodyImage.parent(), &s_mcuData);
    uint8_t* body = static_cast<uint8_t*>(s_mcuBodyImage.ALLOC(4096));
    uint8_t* field = static_cast<uint8_t*>(s_mcuFieldImage.ALLOC(4096, 1));
    ASSERT_NE(body, nullptr);
    ASSERT_NE(field, nullptr);
    // 4096 is already a multiple of 8, so only the guard is added: 4100 bytes from the end.
    EXPECT_EQ(body, s_mcuData.block() + 0x14000000u - 4100 + 4);
    EXPECT_EQ(field, s_mcuData.block() + 4);
    body[4095] = 7;
    s_mcuData.ALLOC(100);
    // Clearing the root empties both sides at once, the pieces of the two image arenas included.
    s_mcuData.clear();  // a front-end mode begins
    EXPECT_EQ(s_mcuData.getUsedSize(), 0u);
    s_mcuStatic.ALLOC(64);
    s_mcuFieldImage.ALLOC(8);
    s_mcuBodyImage.ALLOC(8);
    clearMapArenas();
    EXPECT_EQ(s_mcuData.getUsedSize(), 0u);
    EXPECT_NE(s_mcuStatic.getUsedSize(), 0u);  // kept until shutdown
    releaseClientArenas();
    EXPECT_EQ(s_mcuStatic.block(), nullptr);
    EXPECT_EQ(s_mcuData.block(), nullptr);
    EXPECT_EQ(s_errorCount, 0);
}

}  // namespace
