// The guild emblem editor (panel 24) on loopback: which parts the unlock bits and the mark
// file's classes allow, the submit checks in their order, the cells under the mouse, the
// request the confirmation sends byte for byte with its pending bit, the colour drag, the
// result message while open and closed, and the closes that never reach it.
#include "client/panels/guild_emblem_panel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/hover_state.h"
#include "client/field/open_panel.h"
#include "client/hero/guild_links.h"
#include "client/hero/guild_skills.h"
#include "client/panels/panel_manager.h"
#include "client/state/config_record.h"
#include "client/state/guild_info.h"
#include "client/state/message_box.h"
#include "engine/core/byte_order.h"
#include "engine/display/input_device.h"
#include "engine/sprite/sprite.h"
#include "testkit/guild_message_writers.h"
#include "testkit/guild_title_file_writers.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_sprites.h"
#include "tests/client/hero/hero_net_fixture.h"
#include "tests/client/net/frame_delivery.h"

namespace {

// Badge frames: 0-49 free, 50-69 class 1, 70-84 class 2, 85-94 class 3, 95-99 never. Base
// shapes: 0-3 free, 4-5 class 1, 6-7 class 2, 8 class 3, 9 never. Patterns: 0-9 free,
// 10-19, 20-29, 30-35 classes 1-3, 36-39 never. The other tables hold nothing.
testkit::GuildMarkRanges markRanges() {
    // Each table holds four inclusive ranges in the order free, class 1, class 2, class 3. An
    // index that falls in none of them is the "never" case the tests probe.
    testkit::GuildMarkRanges r{};
    // A range whose first index is above its last contains nothing, so 0xFFFF to 0 marks an unused
    // class.
    for (auto& table : r) table = {{{0xFFFF, 0}, {0xFFFF, 0}, {0xFFFF, 0}, {0xFFFF, 0}}};
    r[kMarkTableBadge] = {{{0, 49}, {50, 69}, {70, 84}, {85, 94}}};
    // Class 3 is the single shape 8, because both ends of a range count.
    r[kMarkTableShape] = {{{0, 3}, {4, 5}, {6, 7}, {8, 8}}};
    r[kMarkTablePattern] = {{{0, 9}, {10, 19}, {20, 29}, {30, 35}}};
    return r;
}

// Each test gets its own mark table, message table and server connection. The mouse helpers write
// the global input state and then run one editor frame, so a test steps the editor by hand.
class EmblemTest : public herotest::HeroNetTest {
protected:
    void SetUp() override {
        HeroNetTest::SetUp();
        resetPanelManager();
        resetGuildEmblemPanel();
        resetGuildInfo();
        // The literal coordinates in clickOk and the tests depend on this 800 pixel width and the
        // playfield height of 516; change them together. The recurring 800 / 3 is integer division
        // and gives 266.
        s_screenWidth = 800;
        s_playfieldHeight = 516;
        // All 320 frames exist at one pixel, and only those given a size below have an extent that
        // matters to the layout.
        std::vector<testkit::SolidFrame> frames(320, {1, 1, 0x7FFF});
        frames[3] = frames[4] = frames[5] = {60, 20, 0x1234};
        for (int f = 280; f <= 282; ++f) frames[f] = {66, 17, 0x2345};
        ASSERT_EQ(testkit::loadSolidSprite(s_interfaceSprite, dir.file("interface.sd"), frames), 1);
        const std::vector<uint8_t> file = testkit::writeGuildMarkFile(markRanges());
        ASSERT_EQ(parseGuildMarkInfo(s_guildMarkTable, file.data(), file.size()), 1);
        messages.assign(1500, nullptr);
        // Eight texts are pushed, and a short string may keep its characters inside the string
        // object. Growing the vector would move them and leave the stored pointers dangling, so
        // the reserve must stay at least as large as the list.
        texts.reserve(16);  // the table points into the texts
        for (int n : {724, 735, 736, 737, 723, 885, 1494, 1495}) {
            texts.push_back("text " + std::to_string(n));
            messages[n] = texts.back().data();
        }
        // The global table borrows the fixture's vector, which must therefore not be resized while
        // it is installed.
        g_textTables[kMessageSlot] = messages.data();
        s_loadTextData.m_counts[kMessageSlot] = static_cast<int>(messages.size());
        installGuildServices();
        installGuildEmblemPanel();
        s_hoverOwner = kHoverNone;
        connect();
    }
    void TearDown() override {
        // The table pointer leads into a member of this fixture, so it is cleared before the
        // fixture is destroyed.
        g_textTables[kMessageSlot] = nullptr;
        s_loadTextData.m_counts[kMessageSlot] = 0;
        s_interfaceSprite.Release();
        resetGuildEmblemPanel();
        resetPanelManager();
        resetGuildServices();
        resetGuildInfo();
        HeroNetTest::TearDown();
    }
    void setUnlockBits(uint32_t bits) { writeU32LE(g_guild.m_emblem + 8, bits); }
    // Sets both the press edge and the held flag, and leaves them set after the frame. A test that
    // goes on to drag has to clear s_leftPressed itself.
    void press(int x, int y) {
        s_mousePos = {x, y};
        s_leftPressed = s_leftDown = 1;
        updateGuildEmblem();
    }
    // Let go over the place the press went down on: the click.
    void release() {
        // The mouse position is left alone, so the release lands wherever the last press or move
        // put it.
        s_leftPressed = s_leftDown = 0;
        updateGuildEmblem();
    }
    void clickOk() {
        // The button is centred between the panel's edges: (266 + 7 + 800 - 6) / 2 is 533, less 30
        // for half of a 60 pixel width is 503, and 5 more lands inside it.
        const int x = (800 / 3 + 7 + 800 - 6) / 2 - 30 + 5;
        press(x, 516 - 53 + 5);
        release();
    }
    bool pending() const { return (s_hero.m_pendingFlags & kPendingGuildRequest) != 0; }

    testkit::TempDir dir;
    std::vector<char*> messages;
    std::vector<std::string> texts;
};

// Bits 0x1, 0x2 and 0x4 open classes 1 to 3. A badge index is kind * 1000 + frame, and bit 0x08
// shifted left by the kind opens that whole kind: 4097 is kind 4, frame 97, opened by 0x80. Index
// 3094 passes by class alone, but 5000 fails with 0xFF although frame 0 is free, so kind 5 depends
// on its own bit.
TEST_F(EmblemTest, UnlockBitsAndClassesDecideWhichPartsMayBeUsed) {
    struct Case {
        const char* what;
        uint32_t bits;
        int part;  // 0 badge, 2 base shape, 3 pattern
        int index;
        bool unlocked;
    } cases[] = {
        {"free badge frame", 0, 0, 49, true},
        {"class 1 frame", 0, 0, 50, false},
        {"class 1 frame with bit 1", 0x1, 0, 50, true},
        {"class 2 frame with bit 1", 0x1, 0, 70, false},
        {"class 3 frame with bit 4", 0x4, 0, 3094, true},
        {"frame of no class", 0x7, 0, 95, false},
        {"kind 0 bit opens every frame", 0x08, 0, 99, true},
        {"kind 4 bit", 0x80, 0, 4097, true},
        {"kind 3 bit does not open kind 4", 0x40, 0, 4097, false},
        {"kind 5 free frame stays locked", 0x7 | 0xF8, 0, 5000, false},
        {"kind 5 bit", 0x100, 0, 5080, true},
        {"kind 7 bit", 0x400, 0, 7099, true},
        {"kind 6 needs its own bit", 0x400, 0, 6000, false},
        {"kind 8 never", 0x7FF, 0, 8000, false},
        {"free shape", 0, 2, 3, true},
        {"class 2 shape", 0x1, 2, 6, false},
        {"class 2 shape with bit 2", 0x2, 2, 7, true},
        {"shape of no class", 0x7, 2, 9, false},
        {"free pattern", 0, 3, 9, true},
        {"class 3 pattern", 0x3, 3, 30, false},
        {"class 3 pattern with bit 4", 0x4, 3, 35, true},
        {"pattern of no class", 0x7, 3, 36, false},
    };
    for (const Case& c : cases) {
        // Part 3 takes the last branch, as would any number other than 0 and 2.
        const bool got = c.part == 0   ? isEmblemBadgeUnlocked(c.bits, c.index)
                         : c.part == 2 ? isEmblemShapeUnlocked(c.bits, c.index)
                                       : isEmblemPatternUnlocked(c.bits, c.index);
        EXPECT_EQ(got, c.unlocked) << c.what;
    }
}

// The same record is tried with more rights or better parts, so each row gets past the previous
// refusal and meets the next check. In the last row 0x104 combines the kind 5 bit with class 3,
// which covers shape 8 and pattern 35.
TEST_F(EmblemTest, SubmitChecksRunInTheirOrder) {
    auto record = [](uint16_t badge, uint8_t shape, uint8_t pattern) {
        GuildEmblemRecord r;
        r.badge = badge;
        r.baseShape = shape;
        r.pattern = pattern;
        return r;
    };
    struct Case {
        GuildEmblemRecord r;
        uint32_t bits;
        // The number of the message shown, or 0 when the record may be sent.
        int refusal;
    } cases[] = {
        {record(kEmblemNoBadge, kEmblemNoShape, 0), 0x7FF, 724},
        {record(kEmblemNoBadge, 2, 0), 0, 0},          // only a base shape: no badge check
        {record(60, 9, 36), 0, 735},                   // the badge first
        {record(60, 9, 36), 0x1, 736},                 // then the base shape
        {record(60, 2, 36), 0x1, 737},                 // then the pattern
        {record(5000, kEmblemNoShape, 36), 0x100, 737},  // the pattern even without a shape
        {record(5000, 8, 35), 0x104, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(emblemSubmitRefusal(c.r, c.bits), c.refusal) << c.r.badge << "/" << int(c.r.baseShape);
}

// Two misses are told apart: a point outside the page's area, and one inside it that hits no cell.
// Badge cells span 30 pixels, 247 to 276, but columns step by 28 and rows by 34, so columns
// overlap slightly while rows leave a gap.
TEST_F(EmblemTest, CellsUnderTheMouse) {
    const int sx = 800 / 3;
    struct Case {
        // Cells count along the rows: ten badges a row, three palettes, two shapes, five patterns
        // and sixteen colours. Pattern column 4 of row 7 is 7 * 5 + 4 = 39. The second colour grid
        // continues at 256, so its row 2, column 3 is 291.
        int page, x, y, cell;
    } cases[] = {
        {kEmblemPageBadge, sx + 276, 111, 0},            // cell 0's bottom-right corner
        {kEmblemPageBadge, sx + 247, 82, 0},             // and its top-left
        {kEmblemPageBadge, sx + 276 + 28 * 9 - 5, 111 + 34 * 9 - 5, 99},  // cell 99 reaches past the area
        {kEmblemPageBadge, sx + 244, 100, kEmblemOutsideGrid},
        {kEmblemPageBadge, sx + 300, 75, kEmblemOutsideGrid},
        {kEmblemPageBadge, sx + 276, 112, kEmblemNoCell},  // between rows
        {kEmblemPageBadgePalette, sx + 332 + 85 * 2, 80 + 40 * 9, 29},
        {kEmblemPageBadgePalette, sx + 278, 85, kEmblemNoCell},  // between rows
        {kEmblemPageShape, sx + 350 + 96, 111 + 75 * 4, 9},
        {kEmblemPagePattern, sx + 306 + 55 * 4, 98 + 46 * 7, 39},
        {kEmblemPagePattern, sx + 306, 60, kEmblemOutsideGrid},  // cell 0's top lies above the area
        {kEmblemPageColours, sx + 259, 64, 0},
        {kEmblemPageColours, sx + 259 + 16 * 15 + 15, 64 + 11 * 15 + 10, 255},
        {kEmblemPageColours, sx + 259 + 16 * 3, 270 + 11 * 2, 256 + 2 * 16 + 3},
        {kEmblemPageColours, sx + 259, 250, kEmblemNoCell},
        {kEmblemPageOutline, sx + 332, 80, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(emblemCellAt(c.page, c.x, c.y), c.cell) << c.page << " " << c.x << "," << c.y;
}

TEST_F(EmblemTest, OpeningResetsTheRecordAndOkSendsItAfterTheChecksOnce) {
    // Set beforehand so that the check below proves the opening message clears it.
    s_hero.m_pendingFlags |= kPendingGuildRequest;
    nettest::deliverFrame(testkit::makeGuildEmblemOpen());
    ASSERT_TRUE(isGuildEmblemOpen());
    EXPECT_FALSE(pending());
    EXPECT_EQ(s_guildEmblemPanel.record.badge, kEmblemNoBadge);
    EXPECT_EQ(s_guildEmblemPanel.record.tail, 0xFFFFFFFFu);
    EXPECT_EQ(s_panelRect[0], 800 - 266 - 12);

    clickOk();
    ASSERT_EQ(s_messageBox.m_bActive, 1);
    EXPECT_STREQ(s_messageBox.m_text, "text 724");
    // Closed so that the next active box can only come from a later OK.
    s_messageBox.close();

    // Badge kind 2 (its button), frame 13 of it, then base shape 1 on page 2.
    const int sx = 800 / 3;
    press(sx + 389 + 5, 45);
    release();
    EXPECT_EQ(s_guildEmblemPanel.badgeKind, 2);
    // Column 3 of row 1 is frame 13, which with kind 2 is stored as 2 * 1000 + 13 = 2013. The
    // frame is in the free range, so no unlock bit is needed.
    press(sx + 276 + 28 * 3 - 5, 111 + 34 - 5);
    release();
    EXPECT_EQ(s_guildEmblemPanel.record.badge, 2013);
    press(sx + 12 + 100, 257 + 39 * 2 - 5);
    EXPECT_NE(s_guildEmblemPanel.page, kEmblemPageShape) << "a page takes the click, not the press";
    release();
    EXPECT_EQ(s_guildEmblemPanel.page, kEmblemPageShape);
    press(sx + 350 + 96 - 5, 111 - 5);
    release();
    EXPECT_EQ(s_guildEmblemPanel.record.baseShape, 1);
    // Two different values show in the sent bytes that the colours are not swapped.
    s_guildEmblemPanel.record.colour1 = 0x21;
    s_guildEmblemPanel.record.colour2 = 0x43;
    clickOk();
    ASSERT_EQ(s_messageBox.m_bActive, 1);
    EXPECT_STREQ(s_messageBox.m_text, "text 1495");
    EXPECT_EQ(s_messageBox.m_buttonIds[0], kEmblemSubmitAnswer);
    EXPECT_NE(s_messageBox.m_buttonIds[1], kEmblemSubmitAnswer) << "the second button only closes";
    s_messageBox.close();

    // The confirmation's answer is not clicked; the send is called directly.
    sendGuildEmblemRecord();
    EXPECT_TRUE(pending());
    EXPECT_TRUE(pumpUntil(server, [&] { return server.countOf(0x1088) >= 1; }));
    std::vector<uint8_t> got;
    for (const testkit::ReceivedFrame& f : server.received())
        if (f.opcode == 0x1088) got = f.plain;
    // Bytes 4 and 5 are zeroed to keep them out of the comparison.
    got[4] = got[5] = 0;
    // Numbers go low byte first: length 24, opcode 0x1088, then at byte 8 the badge 2013 as 0xDD
    // 0x07. The base shape is byte 11, the colours are bytes 13 and 14, and the tail set on
    // opening fills the last four.
    EXPECT_EQ(got, (std::vector<uint8_t>{24, 0, 0x88, 0x10, 0, 0, 0, 0, 0xDD, 0x07, 0, 1, 0, 0x21, 0x43, 0,
                                         0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
    // While the request is pending OK asks nothing.
    clickOk();
    // The box was closed before the send, so an inactive box means this OK raised no question.
    EXPECT_EQ(s_messageBox.m_bActive, 0);
}

TEST_F(EmblemTest, DraggingOverTheColourGridsPicksColoursAndOutsideChangesNothing) {
    openGuildEmblem();
    setGuildEmblemPage(kEmblemPageColours);
    const int sx = 800 / 3;
    press(sx + 259 + 2, 64 + 2);
    EXPECT_EQ(s_guildEmblemPanel.record.colour1, 0);
    // From here only the held flag is set, so the picks below come from dragging and not from a
    // new press.
    s_leftPressed = 0;
    for (int c = 1; c <= 5; ++c) {
        s_mousePos = {sx + 259 + 16 * c + 2, 64 + 11 * 3 + 2};
        updateGuildEmblem();
        EXPECT_EQ(s_guildEmblemPanel.record.colour1, 3 * 16 + c);
    }
    // The same drag crosses into the second grid, where row 15, column 7 sets colour2 to 247.
    s_mousePos = {sx + 259 + 16 * 7 + 2, 270 + 11 * 15 + 2};
    updateGuildEmblem();
    EXPECT_EQ(s_guildEmblemPanel.record.colour2, 15 * 16 + 7);
    release();
    // This point is left of both grids and between them in height, so colour1 keeps 53 and colour2
    // keeps 247.
    press(sx + 250, 258);
    release();
    EXPECT_EQ(s_guildEmblemPanel.record.colour1, 3 * 16 + 5);
    EXPECT_EQ(s_guildEmblemPanel.record.colour2, 15 * 16 + 7);
}

TEST_F(EmblemTest, TheResultClosesOrKeepsTheEditorAndNothingElseClosesIt) {
    openGuildEmblem();
    // The close call returns 1 although the editor stays open, so the return value does not tell
    // that a panel has closed.
    EXPECT_EQ(closeCurrentPanel(), 1);
    EXPECT_TRUE(isGuildEmblemOpen());

    GuildMarkResultRecord result;
    result.flags = 0x10;
    result.mark[0] = 0x05;
    // Both flags are raised first, so the checks after the delivery show that the result clears
    // them.
    s_hero.m_packedFlags |= 0x10000;
    s_hero.m_pendingFlags |= kPendingGuildRequest;
    lines.clear();
    nettest::deliverFrame(testkit::makeGuildMarkResult(result));
    EXPECT_TRUE(isGuildEmblemOpen());
    EXPECT_FALSE(pending());
    EXPECT_EQ(s_hero.m_packedFlags & 0x10000, 0u);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].first, "text 885");

    // With flag 0x10 the editor stayed open and the text came as a line; without it the editor
    // closes, the text comes in a message box and the mark becomes the guild's emblem.
    result.flags = 0;
    result.mark[0] = 0x06;
    lines.clear();
    nettest::deliverFrame(testkit::makeGuildMarkResult(result));
    EXPECT_FALSE(isGuildEmblemOpen());
    EXPECT_EQ(s_messageBox.m_bActive, 1);
    EXPECT_STREQ(s_messageBox.m_text, "text 723");
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(g_guild.m_emblem[0], 0x06);
}

}  // namespace
