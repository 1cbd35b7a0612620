// Text output: the line breaker, mark-up colours, shadows, the box of lines, the word and
// final-consonant helpers.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "launcher/framework/text_output.h"
#include "platform/font.h"
#include "tests/launcher/framework/framework_fixture.h"

using namespace fw;

namespace {

class TextTest : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        useTarget(96, 48);
        surface.pixels = pixels.data();
        surface.width = surface.pitch = width;
        surface.height = height;
        surface.clipRight = width;
        surface.clipBottom = height;
        surface.pixelFormat = 1;
    }
    void TearDown() override {
        resetTextOutput();
        plat::resetFonts();
        FrameworkTest::TearDown();
    }
    // Fixed cells: every single-byte character a solid block of cellWidth x height.
    void fixedFont(int cellWidth, int height) {
        setTextDC(&surface);
        createTextFont(cellWidth, height, plat::kFixedCellFace, 400);
        setTextDC(&surface);
    }
    std::vector<std::string> lines(int w, const std::string& text) {
        std::vector<std::string> out;
        for (int n = 0;; ++n) {
            const char* line = getTextLine(w, n, text.c_str());
            if (!line) break;
            out.emplace_back(line);
        }
        EXPECT_EQ(static_cast<int>(out.size()), countTextLines(w, text.c_str()));
        return out;
    }
    plat::GlyphTarget surface;
};

using Lines = std::vector<std::string>;

}  // namespace

TEST_F(TextTest, UIFontsBreakOnlyAtLineBreaks) {
    createUIFonts();
    EXPECT_EQ(s_text.charWidth, 0);
    EXPECT_EQ(lines(5, "a long line without breaks"), Lines{"a long line without breaks"});
    EXPECT_EQ(lines(5, "abc\r\ndef"), (Lines{"abc", "def"}));
    EXPECT_EQ(lines(5, "abc\r\ndef\r\n"), (Lines{"abc", "def", ""}));
    EXPECT_EQ(lines(5, "abc\n\rdef"), (Lines{"abc", " ", "def"}));
    EXPECT_EQ(lines(5, "a\r\n\r\nb"), (Lines{"a", " ", "b"}));
    EXPECT_EQ(countTextLines(5, ""), 1);
}

TEST_F(TextTest, FixedWidthBreakingSkipsBlanksAndMovesWholeCharacters) {
    s_text.charWidth = 8;
    const struct {
        std::string text;
        Lines out;
    } cases[] = {
        {"abcd", {"ab", "cd"}},
        {"ab  cd", {"ab", "cd"}},
        {"a\x82\xa0\x82\xa2", {"a", "\x82\xa0", "\x82\xa2"}},  // あい: two-byte characters move whole
        {"\xb1\xb2\xb3", {"\xb1\xb2", "\xb3"}},                  // half-width katakana are one byte
        {"a\x01" "bcd\x02", {"a\x01" "b", "cd\x02"}},            // mark-up takes no room and stays
    };
    for (const auto& c : cases) EXPECT_EQ(lines(20, c.text), c.out) << c.text;
    // A box narrower than one character still ends: one character a line.
    EXPECT_EQ(lines(3, "abc"), (Lines{"a", "b", "c"}));
}

TEST_F(TextTest, LinesNeverEndInsideADoubleByteCharacter) {
    std::mt19937 rng(7);
    const uint8_t alphabet[] = {'a', ' ', '\r', '\n', 1, 2, 0x82, 0xa0, 0xb1, 0xe0, 0x40, 0x9f};
    for (int round = 0; round < 400; ++round) {
        std::string text;
        const int n = static_cast<int>(rng() % 60);
        for (int i = 0; i < n; ++i) text += static_cast<char>(alphabet[rng() % sizeof alphabet]);
        text += 'a';  // no lead byte without its trail byte at the end
        s_text.charWidth = static_cast<int>(rng() % 10);
        const int w = static_cast<int>(rng() % 50);
        size_t kept = 0;
        for (const std::string& line : lines(w, text)) {
            for (size_t i = 0; i < line.size(); ++i) {
                if (isLeadByte(static_cast<uint8_t>(line[i]))) {
                    ASSERT_LT(i + 1, line.size()) << "split character in line of " << text;
                    ++i;
                }
            }
            if (line != " ") kept += line.size();
        }
        EXPECT_LE(kept, text.size());
    }
}

TEST_F(TextTest, BoxShowsTheLinesThatFitAndMarkUpSwitchesColours) {
    fixedFont(7, 14);
    ASSERT_EQ(s_text.lineHeight, 14);
    setTextShadow(0, 0);
    const uint32_t red = 0x0000FF;
    drawTextLines(0, 0, 90, 47, red, "AB\x01" "CD\x02" "EF\r\nxx\r\nyy", 0);
    const uint16_t r = textPixel(red), g = textPixel(0x00FF00);
    EXPECT_EQ(at(3, 5), r);
    EXPECT_EQ(at(10, 5), r);
    EXPECT_EQ(at(17, 5), g);
    EXPECT_EQ(at(24, 5), g);
    EXPECT_EQ(at(31, 5), r);
    EXPECT_EQ(at(3, 16 + 5), r);   // second line at line height + 2
    EXPECT_EQ(at(3, 32 + 5), 0);   // 47 / 16 = 2 lines only
}

// Cells of 6 x 12; a space takes its room and draws nothing, so an opaque background
// shows there.
TEST_F(TextTest, CentredOpaqueAndSelectedTextsAndListsOfTexts) {
    fixedFont(6, 12);
    setTextShadow(0, 0);
    const uint32_t red = 0x0000FF, green = 0x00FF00, blue = 0xFF0000;
    const uint16_t r = textPixel(red), g = textPixel(green), b = textPixel(blue);
    putTextCentred(30, 0, red, "abc");  // 18 wide: from 21
    EXPECT_EQ(at(20, 5), 0);
    EXPECT_EQ(at(21, 5), r);
    EXPECT_EQ(at(38, 5), r);
    EXPECT_EQ(at(39, 5), 0);
    putTextOpaqueCentred(30, 14, blue, green, "a b");
    EXPECT_EQ(at(20, 19), 0);
    EXPECT_EQ(at(21, 19), g);
    EXPECT_EQ(at(29, 19), b);
    EXPECT_EQ(at(33, 19), g);
    // The selection (indexes 1 to 2) again on the text's colour, in its own.
    putTextSelection(0, 30, 1, 2, red, green, "abcd");
    EXPECT_EQ(at(3, 35), r);
    EXPECT_EQ(at(9, 35), g);
    EXPECT_EQ(at(15, 35), g);
    EXPECT_EQ(at(21, 35), r);

    // A list ends at its first empty text after the first, which counts even when empty.
    const char* const emptyFirst[] = {"", "ab", "", "never"};
    EXPECT_EQ(countTextLinesList(12, emptyFirst), 2);
    const char* const texts[] = {"abcd", "e", "", "never"};
    EXPECT_EQ(countTextLinesList(12, texts), 3);
    useTarget(96, 48);
    surface.pixels = pixels.data();
    drawTextLinesList(0, 0, 12, 47, red, texts, 1);  // "cd", then "e" of the next text
    EXPECT_EQ(at(3, 5), r);
    EXPECT_EQ(at(9, 5), r);
    EXPECT_EQ(at(3, 14 + 5), r);
    EXPECT_EQ(at(9, 14 + 5), 0);
    EXPECT_EQ(at(3, 28 + 5), 0);
}

TEST_F(TextTest, ShadowLiesOnePixelDownAndRightAndRestoresItsPair) {
    fixedFont(6, 12);
    setTextShadow(1, 0x00FF00);
    putText(2, 2, 0xFFFFFF, "a");
    EXPECT_EQ(at(2, 2), 0x7FFF);
    EXPECT_EQ(at(2 + 6, 2 + 12), textPixel(0x00FF00));
    setTextShadow(0, 0x0000FF);
    setTextShadow(1, 0xFF0000);
    EXPECT_EQ(s_text.previousShadowOn, 0);
    EXPECT_EQ(s_text.previousShadowColour, 0x0000FFu);
    restoreTextShadow();
    EXPECT_EQ(s_text.shadowOn, 0);
    EXPECT_EQ(getTextWidth("abc"), 18);
}

TEST_F(TextTest, WordStartBackCountsAnAsciiWordBeforeTheIndex) {
    EXPECT_EQ(wordStartBack("xx  hello", 8), 4);
    EXPECT_EQ(wordStartBack("xx  hello", 4), 0);   // the byte before is a blank
    EXPECT_EQ(wordStartBack("hello", 4), 0);       // the word reaches the start
    EXPECT_EQ(wordStartBack("\x82\xa0" "ab", 3), 0);  // a lead byte two before
    EXPECT_EQ(wordStartBack("a b!", 3), 0);
}

TEST_F(TextTest, FinalConsonantComesFromTheJohabTable) {
    EXPECT_EQ(wansungJohabCode(0), 0x8861);      // 가
    EXPECT_EQ(wansungJohabCode(1), 0x8862);      // 각
    EXPECT_EQ(wansungJohabCode(kWansungHangulCount - 1), 0xD3B7);  // 힝
    const uint8_t ga[] = {0xB0, 0xA1}, gak[] = {0xB0, 0xA2}, hing[] = {0xC8, 0xFE}, latin[] = {'a', 'b'};
    EXPECT_EQ(finalConsonantIndex(ga), 0);
    EXPECT_EQ(finalConsonantIndex(gak), 1);
    EXPECT_EQ(finalConsonantIndex(hing), 21);
    EXPECT_EQ(finalConsonantIndex(latin), 0);
    for (int n = 0; n < kWansungHangulCount; ++n) ASSERT_NE(wansungJohabCode(n) & 0x8000, 0) << n;
}
