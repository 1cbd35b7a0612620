// Text objects: mark-up, breaks, wrapping and justification on the cell face (every
// single-byte character 6 x 12, every double-byte one 12 x 12), and a real Japanese face
// drawing a marked-up Shift-JIS line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/core/text_bytes.h"
#include "engine/core/text_log.h"
#include "engine/ui/font_slots.h"
#include "engine/ui/text.h"
#include "platform/clock.h"
#include "platform/font.h"
#include "platform/text_encoding.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_surface.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kRed = 0x0000FF;  // COLORREF: R in the low byte

class TextTest : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::useCellFontSlots();
        text.SetFont(0, 1);
        text.m_bShadow = 0;
    }
    void TearDown() override { testkit::resetUiState(); }

    // Lines the layout makes of the text in a box of the width.
    std::vector<std::string> lines(const char* s, int width) {
        std::vector<std::string> out;
        const int len = static_cast<int>(std::strlen(s));
        const int tags = text.FindBreak(s, len) >= 0;
        char line[kMaxLineBytes + 1];
        for (int pos = 0; pos < len;) {
            int w = 0;
            const int next = text.NextLine(width, s, len, pos, line, &w, tags);
            if (!line[0] || next <= pos) break;
            out.emplace_back(line);
            pos = next;
        }
        return out;
    }

    testkit::UiSurface surface{320, 120};
    cTEXT text;
};

TEST_F(TextTest, CellFaceHasExactMetrics) {
    EXPECT_EQ(text.m_iFontHeight, 12);
    EXPECT_EQ(text.Pitch(), 14);
    EXPECT_EQ(text.GetWidth("abc"), 18);
    EXPECT_EQ(text.GetWidth("\x93\xfa\x96\x7b" /* 日本 */), 24);
}

TEST_F(TextTest, TagsAreMeasuredAsNothingAndMalformedTagsAsText) {
    struct Case {
        const char* text;
        int width;
    } cases[] = {
        {"<c:255,0,0>A", 6},      {"<c:255,,>A", 6},      {"<c:RED>A", 6},          {"<c:LTPINK>A", 6},
        {"<c:Red>A", 8 * 6},      {"<c:ABC>A", 8 * 6},    {"<c:256,0,0>A", 12 * 6}, {"<c:1234,0,0>A", 13 * 6},
        {"<b>A<b>", 6},           {"<x>A", 4 * 6},        {"<n>A", 6},              {"<l:-3>A<l>", 6},
        {"A<c:0,0,", 8 * 6},      {"a\r\nb", 12},         {"a|b", 18},
    };
    for (const Case& c : cases) EXPECT_EQ(text.GetWidth(c.text), c.width) << c.text;
    text.m_bBarBreaks = 1;
    EXPECT_EQ(text.GetWidth("a|b"), 12);
    text.m_bBarBreaks = 0;
    text.m_bColourOnly = 1;
    EXPECT_EQ(text.GetWidth("<b>A<c:RED>B"), 5 * 6);
}

TEST_F(TextTest, ColourTagsColourTheTextAndNReturnsToTheCallColour) {
    text.Print(0, 0, kWhite, "<c:255,0,0>A<n>B<c:255,,>C<c:GREEN>D");
    EXPECT_EQ(surface.count(0, 0, 6, 12, testkit::uiPixel(kRed)), 72);
    EXPECT_EQ(surface.count(6, 0, 12, 12, testkit::uiPixel(kWhite)), 72);
    EXPECT_EQ(surface.count(12, 0, 18, 12, testkit::uiPixel(kRed)), 72);
    EXPECT_EQ(surface.count(18, 0, 24, 12, testkit::uiPixel(0x00BC00)), 72);
    text.m_bColourTags = 0;
    surface.clear();
    text.Print(0, 0, kWhite, "<c:RED>A");
    EXPECT_EQ(surface.count(0, 0, 6, 12, testkit::uiPixel(kWhite)), 72);
    // The plain box prints its tags as text, and the mark-up is on again after it.
    text.m_bColourTags = 1;
    surface.clear();
    text.PrintClipPlain(0, 0, 200, 20, 0, kWhite, "<c:RED>A");
    EXPECT_EQ(surface.count(0, 0, 200, 12, testkit::uiPixel(kRed)), 0);
    EXPECT_EQ(surface.count(7 * 6, 0, 8 * 6, 12, testkit::uiPixel(kWhite)), 72) << "A after the tag's 7 characters";
    EXPECT_EQ(text.m_bMarkup, 1);
}

TEST_F(TextTest, ShadowAndInverse) {
    text.m_bShadow = 1;
    text.m_shadowColour = 0x808080;
    text.Print(0, 0, kWhite, "A");
    EXPECT_EQ(surface.at(7, 13), testkit::uiPixel(0x808080));
    EXPECT_EQ(surface.at(0, 0), testkit::uiPixel(kWhite));
    surface.clear();
    text.PrintInverse(0, 20, kRed, "A A");
    EXPECT_EQ(surface.at(2, 25), testkit::uiPixel(0xFFFF00));  // the glyph in the complement
    EXPECT_EQ(surface.at(8, 25), testkit::uiPixel(kRed));      // the space shows the box
    EXPECT_EQ(surface.at(1, 33), 0) << "no shadow in inverse mode";
}

TEST_F(TextTest, SingleLinePrintsConsumeBreaksAndBoxesBreakOnThem) {
    text.Print(0, 0, kWhite, "a\r\nb");
    EXPECT_EQ(surface.count(0, 0, 12, 12, testkit::uiPixel(kWhite)), 144);
    surface.clear();
    text.PrintClip(0, 0, 100, 100, 0, kWhite, "a\r\nb");
    EXPECT_EQ(surface.count(0, 0, 6, 12, testkit::uiPixel(kWhite)), 72);
    EXPECT_EQ(surface.count(6, 0, 12, 12, testkit::uiPixel(kWhite)), 0);
    EXPECT_EQ(surface.count(0, 14, 6, 26, testkit::uiPixel(kWhite)), 72);
    EXPECT_EQ(text.CountLines(100, "a\r\nb", 0), 2);
}

TEST_F(TextTest, ContinuationLinesDropLeadingSpacesAndWordsMoveWhole) {
    EXPECT_EQ(lines("abc de fgh", 30), (std::vector<std::string>{"abc", "de", "fgh"}));
    EXPECT_EQ(lines("  ab\n  cd", 100), (std::vector<std::string>{"  ab\n", "  cd"}));
    // A word longer than the line is broken where it stops fitting.
    EXPECT_EQ(lines("abcdefgh", 30), (std::vector<std::string>{"abcde", "fgh"}));
}

// Wrapping marked-up text. A tag right after a full line is applied on that line, so its
// font and spacing measure the line; a continuation line drops its leading spaces also when
// tags stand before them (the tags stay); an incomplete colour tag is text.
TEST_F(TextTest, MarkedUpLinesBreakWhereTheirTagsApply) {
    struct Line {
        std::string text;
        int width, next;
    };
    struct Case {
        const char* text;
        int boxWidth;
        std::vector<Line> lines;
        int height, count;
    } cases[] = {
        {"fiTYP<r>UEAWqET", 33, {{"fiTYP<r>", 30, 8}, {"UEAWq", 30, 13}, {"ET", 12, 15}}, 40, 3},
        // The size tag's 10 x 20 cells measure the rest; every line is 22 pixels apart.
        {"fiTYP<s:20>UEAWqET", 33, {{"fiTYP<s:20>", 30, 11}, {"UEA", 30, 14}, {"WqE", 30, 17}, {"T", 10, 18}}, 86, 4},
        {"abcde<l:10>fgh", 30, {{"abcde<l:10>", 30, 11}, {"fgh", 18, 14}}, 42, 2},
        // No line of tags alone: the tag is the last thing, which counts one more line.
        {"abcde<b>", 30, {{"abcde<b>", 30, 8}}, 12, 2},
        {"abcde<b>\nfg", 30, {{"abcde<b>\n", 30, 9}, {"fg", 12, 11}}, 26, 2},
        {"abcde  <l:12>  xy", 30, {{"abcde", 30, 5}, {"<l:12>xy", 12, 17}}, 36, 2},
        {"abcde  <c:RED> <b>  xy", 30, {{"abcde", 30, 5}, {"<c:RED><b>xy", 12, 22}}, 26, 2},
        // The first line and lines after a break keep their leading spaces.
        {"  ab\n  <b>  cd", 100, {{"  ab\n", 24, 5}, {"  <b>  cd", 36, 14}}, 26, 2},
        // Incomplete colour tags are letters like any other.
        {"ab<c:RE>cd", 100, {{"ab<c:RE>cd", 60, 10}}, 12, 1},
        {"abcde<c:,0,0>", 36, {{"abcde<", 36, 6}, {"c:,0,0", 36, 12}, {">", 6, 13}}, 40, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        cTEXT measured;
        measured.SetFont(0, 1);
        EXPECT_EQ(measured.GetHeight(c.boxWidth, c.text), c.height);
        EXPECT_EQ(measured.CountLines(c.boxWidth, c.text, 0), c.count);
        // Line by line as a box takes them: each line's tags carry over to the next.
        cTEXT t;
        t.SetFont(0, 1);
        const int len = static_cast<int>(std::strlen(c.text));
        const int tags = t.FindBreak(c.text, len) >= 0;
        std::vector<Line> got;
        char line[kMaxLineBytes + 1];
        for (int pos = 0; pos < len;) {
            int w = 0;
            const int next = t.NextLine(c.boxWidth, c.text, len, pos, line, &w, tags);
            if (!line[0] || next <= pos) break;
            got.push_back({line, w, next});
            t.DrawRun(0, 0, line, static_cast<int>(std::strlen(line)), tags, 0);
            pos = next;
        }
        EXPECT_EQ(got.size(), c.lines.size());
        for (size_t i = 0; i < std::min(got.size(), c.lines.size()); ++i) {
            EXPECT_EQ(got[i].text, c.lines[i].text) << i;
            EXPECT_EQ(got[i].width, c.lines[i].width) << i;
            EXPECT_EQ(got[i].next, c.lines[i].next) << i;
        }
    }
}

// Only complete tags end a run of text: colour values the grammar accepts, closed by '>'.
TEST_F(TextTest, FindBreakStopsOnlyAtCompleteTags) {
    struct Case {
        const char* text;
        int at;
    } cases[] = {
        {"ab<c:RED>cd", 2},    {"ab<c:255,,>", 2},  {"ab<c:1,2,3>", 2}, {"ab<c:RE>cd", -1},
        {"ab<c:,0,0>cd", -1},  {"ab<c:ABC>", -1},   {"ab<c:256,0,0>", -1}, {"ab<c:RED x", -1},
        {"ab<c:1,2,3,>", -1},  {"ab<c:", -1},       {"ab<n>", 2},       {"ab<b>", 2},
        {"ab<l:x", 2},         {"ab<s:12>", 2},     {"ab<x>\n", 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text.FindBreak(c.text, static_cast<int>(std::strlen(c.text))), c.at) << c.text;
}

TEST_F(TextTest, WrapNeverSplitsADoubleByteCharacter) {
    std::string s = "a";
    for (int i = 0; i < 10; ++i) s += "\x8a\xbf" /* 漢 */;
    for (int width : {13, 20, 30, 31, 47, 50}) {
        std::string joined;
        for (const std::string& l : lines(s.c_str(), width)) {
            EXPECT_FALSE(l.empty());
            joined += l;
            EXPECT_LE(text.GetWidth(l.c_str()), width) << width;
        }
        EXPECT_EQ(joined, s) << width;
    }
    // Fits never end on a lead byte, whatever the width.
    const std::string mixed = "A\x82\xa9" "b\x83\x4a" "cd\x88\x9f"; /* Aかbカcd亜 */
    for (int w = 0; w < 80; ++w) {
        const int n = text.measureFit(mixed.c_str(), static_cast<int>(mixed.size()), w);
        int i = 0;
        while (i < n) i += plat::isLeadByte(static_cast<unsigned char>(mixed[i])) ? 2 : 1;
        EXPECT_EQ(i, n) << w;
    }
}

TEST_F(TextTest, TheFitRunsInATracedScope) {
    // A mark pushed on a full mark stack empties the instant log first; the fit's scope pushes
    // one and pops it again, so the log and the stack are left empty.
    if (instantLogCapacity() == 0) setInstantLogSize(1024);
    resetInstantLog();
    for (int i = 0; i < kInstantLogMarkDepth; ++i) pushInstantLogMark();
    writeInstantLog("before the fit");
    EXPECT_EQ(text.measureFit("abc", 3, 100), 3);
    EXPECT_EQ(instantLogRecordCount(), 0);
    EXPECT_EQ(instantLogMarkDepth(), 0);
    resetInstantLog();
}

TEST_F(TextTest, JustifiedLineSpreadsTheSpareWidthOverItsGaps) {
    // "aa bb cc" is 48 pixels in a 55-pixel box: gaps of 4 and 3.
    text.PrintClip(0, 0, 55, 100, 0, kWhite, "aa bb cc dddddd");
    const uint16_t w = testkit::uiPixel(kWhite);
    EXPECT_EQ(surface.at(0, 5), w);
    EXPECT_EQ(surface.at(21, 5), 0);
    EXPECT_EQ(surface.at(22, 5), w);
    EXPECT_EQ(surface.at(42, 5), 0);
    EXPECT_EQ(surface.at(43, 5), w);
    EXPECT_EQ(surface.at(54, 5), w);
    // The last line is never justified.
    EXPECT_EQ(surface.count(36, 14, 55, 26, w), 0);
    // Nor is a line ended by a break.
    surface.clear();
    text.PrintClip(0, 0, 55, 100, 0, kWhite, "aa bb cc\nd");
    EXPECT_EQ(surface.at(18, 5), w);
}

TEST_F(TextTest, HeightsLinesAndTheBoxBottom) {
    EXPECT_EQ(text.GetHeight(100, ""), -2);
    EXPECT_EQ(text.GetHeight(100, "a"), 12);
    EXPECT_EQ(text.GetHeight(100, "a\nb"), 26);
    EXPECT_EQ(text.CountLines(30, "abc de fgh", 0), 3);
    EXPECT_EQ(text.CountLines(100, "ab\n", 0), 2) << "a break as the last thing counts one more line";
    // The second line would cross the bottom of a 20-pixel box.
    text.PrintClip(0, 0, 100, 20, 0, kWhite, "a\nb\nc");
    EXPECT_GT(surface.countNot(0, 0, 100, 12, 0), 0);
    EXPECT_EQ(surface.countNot(0, 12, 100, 120, 0), 0);
    // A first line of 1 starts drawing with the second line at the top.
    surface.clear();
    text.PrintClip(0, 0, 100, 100, 1, kWhite, "a\nbb");
    EXPECT_EQ(surface.count(0, 0, 12, 12, testkit::uiPixel(kWhite)), 144);
}

TEST_F(TextTest, BoldTagSwitchesSlotsAndDrawingStateIsRestored) {
    EXPECT_EQ(text.GetWidth("<b>AB"), 12);
    text.Print(0, 20, kWhite, "<b>A<b>B");
    // Slot 1 is 13 pixels high, 6 wide, drawn one pixel higher.
    EXPECT_EQ(surface.count(0, 19, 6, 32, testkit::uiPixel(kWhite)), 78);
    EXPECT_EQ(text.m_iSlot, 0);
    text.Print(0, 40, kWhite, "<b><l:9>X");
    EXPECT_EQ(text.m_iSlot, 0);
    EXPECT_EQ(text.m_iLineSpacing, 2);
}

TEST_F(TextTest, BalancedBoxSplitsAShortOverflowAtASpace) {
    // 10 characters in a 54-pixel box: 1 overflows; the first part is "abcde" (at least half).
    text.PrintBoxBalanced(0, 0, 54, 40, 0, kWhite, 0, "abcde fghi");
    EXPECT_EQ(surface.count(0, 0, 30, 12, testkit::uiPixel(kWhite)), 5 * 72);
    EXPECT_EQ(surface.count(30, 0, 60, 12, testkit::uiPixel(kWhite)), 0);
    EXPECT_EQ(surface.count(0, 14, 24, 26, testkit::uiPixel(kWhite)), 4 * 72);
}

TEST_F(TextTest, BlinkingTextHidesForTheOffTime) {
    plat::useManualClock(0);
    text.m_bBlink = 1;
    text.Print(0, 0, kWhite, "A");
    EXPECT_EQ(surface.countNot(0, 0, 50, 20, 0), 0);
    plat::advanceManualClock(250'000);
    text.Print(0, 0, kWhite, "A");
    EXPECT_GT(surface.countNot(0, 0, 50, 20, 0), 0);
    plat::useSystemClock();
}

TEST_F(TextTest, LongFormattedTextIsCutOnACharacterBoundary) {
    std::string big = "a";
    while (big.size() < 12000) big += "\x88\x9f";
    text.Print(0, 0, kWhite, "%s", big.c_str());
    const int n = static_cast<int>(std::strlen(s_printBuffer));
    EXPECT_LT(n, kPrintBufferSize);
    EXPECT_EQ(n % 2, 1) << "the lone first byte and whole pairs";
}

TEST_F(TextTest, FontSlotsAndReplaceText) {
    EXPECT_EQ(text.SetFont(3, 1), 0);
    EXPECT_EQ(text.SetFont(2, 1), 1);
    EXPECT_EQ(text.m_iFontHeight, 11);
    char buf[64];
    replaceText(buf, "x<B y<s:9>", "<b", "[b", 146);
    EXPECT_STREQ(buf, "x[b y<s:9>");
    std::strcpy(buf, "<s:12>");
    replaceText(buf, buf, "<s:", "[s:", 146);
    EXPECT_STREQ(buf, "[s:12>");
    replaceText(buf, "ab\x88\x9f", "zz", "y", 4);  // capacity 4: "ab" and no half character
    EXPECT_STREQ(buf, "ab");
}

TEST_F(TextTest, BitmapGlyphTablesLoadAndBadFilesKeepTheOldOnes) {
    testkit::TempDir dir;
    std::string file(4, '\0');
    std::string sig = "Tavrin's Pressed JOHAP font";
    sig.resize(40, '\0');
    file += sig;
    file += std::string("\0\0\0\0", 4);    // count 0
    file += std::string("\x03\0\0\0", 4);  // one offset: 3 bytes of glyph data
    file += "xyz";
    dir.write("johab.fnt", file);
    EXPECT_EQ(s_fontSlots[4].loadHangulFont(16, 16, dir.file("johab.fnt").c_str()), 1);
    ASSERT_NE(s_fontSlots[4].m_pJohabGlyphs, nullptr);
    EXPECT_EQ(std::memcmp(s_fontSlots[4].m_pJohabGlyphs, "xyz", 3), 0);
    std::string bad = file;
    bad.replace(4, 8, "Unknown!");
    dir.write("bad.fnt", bad);
    s_fontSlots[4].loadHangulFont(16, 16, dir.file("bad.fnt").c_str());
    EXPECT_NE(s_fontSlots[4].m_pJohabGlyphs, nullptr);

    // Both files into one slot: the answer is the second file's.
    std::string english = file;
    english.replace(4, 40, std::string("Tavrin's Pressed ENG font").append(15, '\0'));
    dir.write("eng.fnt", english);
    EXPECT_EQ(loadBitmapFonts(8, 16, dir.file("johab.fnt").c_str(), dir.file("eng.fnt").c_str(), 5), 1);
    EXPECT_NE(s_fontSlots[5].m_pJohabGlyphs, nullptr);
    ASSERT_NE(s_fontSlots[5].m_pEnglishGlyphs, nullptr);
    EXPECT_EQ(std::memcmp(s_fontSlots[5].m_pEnglishGlyphs, "xyz", 3), 0);
    EXPECT_EQ(loadBitmapFonts(8, 16, dir.file("eng.fnt").c_str(), dir.file("bad.fnt").c_str(), 6), 0);
    EXPECT_NE(s_fontSlots[6].m_pEnglishGlyphs, nullptr) << "the first file loaded all the same";
}

// Pixels of the rectangle whose strongest channel is the one asked (0 red, 1 green, 2
// blue; 3 = all three strong): glyph edges blend, so hues are counted, not exact values.
int countHue(const testkit::UiSurface& s, int left, int top, int right, int bottom, int hue) {
    int n = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const uint16_t p = s.at(x, y);
            const int c[3] = {(p >> 10) & 31, (p >> 5) & 31, p & 31};
            if (hue == 3) n += c[0] > 20 && c[1] > 20 && c[2] > 20;
            else n += c[hue] > 20 && c[(hue + 1) % 3] < 8 && c[(hue + 2) % 3] < 8;
        }
    }
    return n;
}

// A real face: the game's Japanese face name serves kanji, kana and ASCII through the
// installed IPA Gothic, with the mark-up's colours. The picture is written for a person.
TEST(TextRealFace, JapaneseMarkedUpLineRendersInItsColours) {
    testkit::UiSurface surface(360, 64);
    createFontSlot(0, 16, "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e" /* ＭＳ ゴシック */, 0, 400);
    createFontSlot(0, 17, "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e", 1, 700);
    ASSERT_NE(s_fontSlots[0].m_hFont, 0u);
    const std::string file = plat::fontFile(s_fontSlots[0].m_hFont);
    EXPECT_TRUE(file.find("ipag") != std::string::npos || file.find("japanese-gothic") != std::string::npos) << file;
    {
        cTEXT text;
        text.SetFont(0, 1);
        text.m_bShadow = 0;
        // <c:LTRED>日本語<n> abc <c:0,255,0>かなカナ<n>\n<b>Bold</b>
        text.PrintClip(4, 4, 350, 60, 0, 0xFFFFFF,
                       "<c:LTRED>\x93\xfa\x96\x7b\x8c\xea<n> abc <c:0,255,0>\x82\xa9\x82\xc8\x83\x4a\x83\x69<n>\n"
                       "<b>Bold<b> \xba\xc5" /* ｺﾅ */);
        const std::string png = surface.savePng("japanese-markup");
        std::printf("picture: %s\n", png.c_str());
        const int kanjiEnd = 4 + text.GetWidth("\x93\xfa\x96\x7b\x8c\xea");
        EXPECT_GT(countHue(surface, 4, 4, kanjiEnd, 22, 0), 60) << "kanji in red";
        const int greenStart = 4 + text.GetWidth("\x93\xfa\x96\x7b\x8c\xea abc ");
        EXPECT_GT(countHue(surface, greenStart, 4, 350, 22, 1), 60) << "kana in green";
        EXPECT_GT(countHue(surface, kanjiEnd, 4, greenStart, 22, 3), 15) << "ASCII in white";
        EXPECT_EQ(countHue(surface, kanjiEnd, 4, greenStart, 22, 0), 0);
        EXPECT_EQ(countHue(surface, 4, 4, kanjiEnd, 22, 1), 0);
        EXPECT_GT(countHue(surface, 4, 22, 120, 40, 3), 20) << "second line after the break";
        EXPECT_EQ(surface.countNot(0, 44, 360, 64, 0), 0);
        // Bold draws heavier strokes than the regular slot.
        const int boldInk = surface.countNot(4, 21, 4 + text.GetWidth("<b>Bold"), 40, 0);
        surface.clear();
        text.Print(4, 22, 0xFFFFFF, "Bold");
        EXPECT_GT(boldInk, surface.countNot(4, 21, 4 + text.GetWidth("Bold"), 40, 0));
    }
    testkit::resetUiState();
}

}  // namespace
