/*
 * Checks the text helpers: formatting into a shared buffer, the owning string class, double-byte
 * aware copying and extension changes, decimal parsing and a line buffer saved to a file. Much of
 * it concerns limits, such as results cut at 1023 characters and calls that refuse to overfill a
 * destination. Pointers from the shared formatter stay valid but their text changes with the next
 * call, so texts are compared before formatting again.
 */
#include "engine/core/strings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/core/error_box.h"
#include "platform/fs.h"
#include "testkit/temp_dir.h"

namespace {

TEST(FormatText, FormatsIntoOneSharedBufferAndCutsLongTexts) {
    const char* a = formatText("%s\\%d", "data", 7);
    EXPECT_STREQ(a, "data\\7");
    EXPECT_EQ(formatText("x"), a);  // the same buffer every time
    EXPECT_EQ(std::strlen(formatText("%s", std::string(4000, 'q').c_str())), 1023u);
    // A result fed back into the next call is read before it is overwritten.
    formatText("%s", "inner");
    EXPECT_STREQ(formatText("[%s]", formatText("%s", "inner")), "[inner]");
}

TEST(CString, SetAppendPrependAndClear) {
    cSTRING s;
    EXPECT_EQ(s.text(), nullptr);
    s.set("%d-%s", 12, "ab");
    EXPECT_STREQ(s.text(), "12-ab");
    EXPECT_EQ(s.length(), 5);
    EXPECT_STREQ(s.appendf("+%c", 'z'), "12-ab+z");
    EXPECT_STREQ(s.prependf("<%s>", "p"), "<p>12-ab+z");
    EXPECT_EQ(s.length(), 10);
    const char* before = s.text();
    // The pointer itself is compared, so an append that adds nothing must keep the present buffer
    // as well as the text.
    EXPECT_EQ(s.appendf("%s", ""), before);  // empty result: unchanged
    EXPECT_EQ(s.appendf(nullptr), before);
    EXPECT_EQ(s.prependf(nullptr), before);
    EXPECT_EQ(s.length(), 10);
    s.clear();
    EXPECT_EQ(s.text(), nullptr);
    EXPECT_EQ(s.length(), 0);
    EXPECT_STREQ(s.appendf("%s", "fresh"), "fresh");
}

TEST(CString, TextConstructorTakesTextAsItStands) {
    // The constructor does not format, so a percent sign in the text needs no argument. Only set
    // and the two functions ending in f expand conversions.
    cSTRING s("100%s");
    EXPECT_STREQ(s.text(), "100%s");
    cSTRING big;
    big.set("%s", std::string(3000, 'b').c_str());
    EXPECT_EQ(big.length(), 1023);
}

TEST(CString, AssignAndConcatReturnNewStrings) {
    cSTRING a("left");
    cSTRING b("right");
    // The call changes a and also returns a separate string with its own buffer. The caller owns
    // that string and has to delete it, as is done at the end.
    cSTRING* copy = a.assign(b);
    EXPECT_STREQ(a.text(), "right");
    EXPECT_STREQ(copy->text(), "right");
    EXPECT_NE(copy->text(), a.text());
    cSTRING* joined = a.concat(b);
    EXPECT_STREQ(a.text(), "rightright");
    EXPECT_STREQ(joined->text(), "rightright");
    delete copy;
    delete joined;
}

TEST(CopyTextDbcs, NeverSplitsADoubleByteCharacter) {
    // The third argument is the destination's size: at most size - 1 bytes and a terminator.
    struct Case {
        const char* source;
        size_t size;
        const char* expected;
    };
    const Case cases[] = {
        {"abcd", 4, "abc"},
        {"ab\x82\xa0z", 4, "ab"},  // the trail byte would take the terminator's place
        {"ab\x82\xa0z", 5, "ab\x82\xa0"},
        {"\x82\xa0\x82\xa1", 5, "\x82\xa0\x82\xa1"},
        {"ab", 11, "ab"},
        {"ab\x82", 11, "ab"},  // a lead byte without its trail byte is left out
        {"abc", 1, ""},
        // A half-width katakana (0xA1-0xDF) is one character of its own, never a lead byte.
        {"\xb1\x82\xa0", 3, "\xb1"},
        {"\xb1\xb2\x82\xa0", 3, "\xb1\xb2"},
    };
    for (const Case& c : cases) {
        char out[16];
        // Filling the buffer first makes a stray write visible: the byte at index size must still
        // be X afterwards. The largest size used is 11, which stays inside the 16 bytes.
        std::memset(out, 'X', sizeof out);
        // The return value counts bytes without the terminator, so a double-byte character counts
        // as two.
        EXPECT_EQ(copyTextDbcs(out, c.source, c.size), static_cast<int>(std::strlen(c.expected))) << c.source;
        EXPECT_STREQ(out, c.expected) << c.source << " / " << c.size;
        EXPECT_EQ(out[c.size], 'X') << "nothing written past the destination's size";
    }
}

TEST(TextHelpers, CaseCopiesChangeOnlyAsciiLetters) {
    EXPECT_STREQ(toLowerAscii("AbC-\xC0\xDA 1Z"), "abc-\xC0\xDA 1z");
    EXPECT_STREQ(toUpperAscii("abc-z"), "ABC-Z");
    EXPECT_EQ(std::strlen(toLowerAscii(std::string(5000, 'A').c_str())), 1023u);
    EXPECT_EQ(textEquals("a", "a"), 1);
    EXPECT_EQ(textEquals("a", "A"), 0);
    // Only the sign of the result is relied on, not its size.
    EXPECT_EQ(compareTextNoCase("abc", "ABD") < 0, true);
    EXPECT_EQ(compareTextNoCase("B", "a") > 0, true);
    EXPECT_EQ(compareTextNoCase("Same", "sAME"), 0);
}

TEST(SetFileExtension, ReplacesOrAppendsWithinTheBuffer) {
    struct Case {
        const char* path;
        const char* ext;
        const char* expected;
        int length;
    };
    const Case cases[] = {
        {"a.b.c", "txt", "a.b.txt", 7},
        {"noext", "bmp", "noext.bmp", 9},
        {"data.v2\\file", "dat", "data.v2\\file.dat", 16},
        {"trail.", "x", "trail.x", 7},
        {"", "txt", "", 0},
        // A double-byte character whose second byte is 0x5C is no separator, before the dot
        // or after it; a 0x2E second byte is no dot either.
        {"x.\x95\x5C", "txt", "x.txt", 5},
        {"dir\\\x95\x5C.bin", "sd", "dir\\\x95\x5C.sd", 9},
        {"\x95\x5C\x82\x2E", "sd", "\x95\x5C\x82\x2E.sd", 7},
        {"\x95\x5C" "dir\\a.b", "c", "\x95\x5C" "dir\\a.c", 9},
    };
    for (const Case& c : cases) {
        char buf[64];
        std::strcpy(buf, c.path);
        EXPECT_EQ(setFileExtension(buf, c.ext), c.length) << c.path;
        EXPECT_STREQ(buf, c.expected);
    }
    char small[8] = "abc.d";
    // The new name would need 3 + 1 + 6 characters and a terminator, 11 bytes in a buffer of 8.
    // The call returns -1 and leaves the old name whole.
    EXPECT_EQ(setFileExtension(small, "longer"), -1);
    EXPECT_STREQ(small, "abc.d");
    // This name takes 6 characters and a terminator, 7 bytes, so it fits.
    EXPECT_EQ(setFileExtension(small, "ok"), 6);
    EXPECT_STREQ(small, "abc.ok");
}

TEST(ParseFixedDecimal, ScalesAndCaps) {
    struct Case {
        const char* text;
        int cap;
        int places;
        int expected;
    };
    // The result is the number times ten to the power of places, so 12.5 with two places is 1250.
    // The cap applies to the unscaled value: 100.5 with cap 100 gives 10000. Surplus decimals are
    // dropped without rounding, and reading ends at a second dot or another character, so 1.2.3
    // gives 120 and -5 gives 0.
    const Case cases[] = {
        {"12.5", 100, 2, 1250}, {"7", 100, 2, 700},        {"100.5", 100, 2, 10000},
        {"250", 100, 2, 10000}, {"3.14159", 100, 2, 314},  {"0.05", 100, 2, 5},
        {"1.2.3", 100, 2, 120}, {"12abc", 100, 2, 1200},   {"", 100, 2, 0},
        {"-5", 100, 2, 0},      {"99999999999", 100, 2, 10000}, {"5.5", 100, 0, 5},
        {"12345678901", 2000000000, 0, 1234567890},  // reading stops after ten digits
    };
    for (const Case& c : cases) EXPECT_EQ(parseFixedDecimal(c.text, c.cap, c.places), c.expected) << c.text;
    EXPECT_EQ(parseFixedDecimal(nullptr, 100, 2), 0);
}

TEST(LineBufferTest, LinesFitWithTheirLineEndAndTerminator) {
    testkit::TempDir dir;
    // The buffer is saved under a name relative to s_startDir, so this has to point into the
    // temporary directory before save is called.
    std::snprintf(s_startDir, sizeof s_startDir, "%s", plat::toGamePath(dir.path()).c_str());
    LineBuffer lines;
    EXPECT_EQ(lines.add("x"), 0);  // not initialised
    ASSERT_EQ(lines.init(10), 1);
    EXPECT_EQ(lines.add("abcd"), 1);   // 4 + 2 + 1 = 7 <= 10
    EXPECT_EQ(lines.add("ab"), 0);     // 6 + 2 + 2 + 1 = 11 > 10
    // The refused line left the used count at 6, so this shorter one still fits and fills the
    // buffer exactly.
    EXPECT_EQ(lines.addf("%d", 1), 1); // 6 + 1 + 2 + 1 = 10
    EXPECT_STREQ(lines.text(), "abcd\r\n1\r\n");
    EXPECT_EQ(lines.save("lines.txt", 1), 1);
    EXPECT_EQ(dir.read("lines.txt"), "abcd\r\n1\r\n");
    // This save also empties the buffer, so the line refused earlier is accepted next.
    EXPECT_EQ(lines.used(), 0);
    EXPECT_EQ(lines.add("ab"), 1);
    // The start directory is global, and the temporary one is gone after this test.
    s_startDir[0] = '\0';
}

}  // namespace
