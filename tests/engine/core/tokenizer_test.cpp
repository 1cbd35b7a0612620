#include "engine/core/tokenizer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/engine_flavour.h"
#include "engine/core/error_box.h"
#include "engine/core/text_log.h"
#include "platform/msgbox.h"
#include "testkit/temp_dir.h"

namespace {

std::vector<std::string> allWords(CDecoder& d) {
    std::vector<std::string> out;
    for (int guard = 0; guard < 100; ++guard) {
        const std::string w = d.GetWord(0, CDecoder::kNoDelimiter);
        out.push_back(w);
        if (w == kSentinelEnd) break;
    }
    return out;
}

TEST(TokenizerWords, BracesSemicolonsAndCommentsBecomeSentinels) {
    CDecoder d;
    d.UploadText("a_1 {b;}", nullptr);
    EXPECT_EQ(allWords(d), (std::vector<std::string>{"a_1", kSentinelOpen, "b", kSentinelFinish, kSentinelClose,
                                                      kSentinelEnd}));

    d.UploadText("x / some, words here\ny", nullptr);
    EXPECT_EQ(allWords(d), (std::vector<std::string>{"x", "y", kSentinelEnd}));

    d.UploadText("x // comment that never ends", nullptr);
    EXPECT_EQ(allWords(d), (std::vector<std::string>{"x", kSentinelEnd}));

    // Punctuation separates; bytes 0x80-0xFF are part of words.
    d.UploadText("alpha.beta-(gamma) \x83\x5C\x83\x41z", nullptr);
    EXPECT_EQ(allWords(d),
              (std::vector<std::string>{"alpha", "beta", "gamma", "\x83\x5C\x83\x41z", kSentinelEnd}));
    // The bytes either side of the letter and digit runs separate too.
    d.UploadText("Az09_@Zz[q`r\x7Fs:t", nullptr);
    EXPECT_EQ(allWords(d), (std::vector<std::string>{"Az09_", "Zz", "q", "r", "s", "t", kSentinelEnd}));
}

TEST(TokenizerWords, QuoteSkippingAndDelimiterMode) {
    CDecoder d;
    d.UploadText("\"skip me\" word \"\" next", nullptr);
    EXPECT_STREQ(d.GetWord(1, CDecoder::kNoDelimiter), "word");
    EXPECT_STREQ(d.GetWord(1, CDecoder::kNoDelimiter), "next");
    EXPECT_STREQ(d.GetWord(1, CDecoder::kNoDelimiter), kSentinelEnd);

    d.UploadText("\"never closed", nullptr);
    EXPECT_STREQ(d.GetWord(1, CDecoder::kNoDelimiter), kSentinelEnd);

    // With a delimiter a word keeps blanks and punctuation, and stops before the delimiter.
    d.UploadText("two words, here|rest", nullptr);
    EXPECT_STREQ(d.GetWord(0, '|'), "two words, here");
    EXPECT_EQ(d.peekChar(), '|');
    EXPECT_STREQ(d.GetWord(0, 'r'), kSentinelValid);  // token char 'r' is the delimiter itself
}

TEST(TokenizerWords, EmptyTextAndClearedDecoderReadAsEnd) {
    CDecoder d;
    EXPECT_STREQ(d.GetWord(), kSentinelEnd);
    d.UploadText("", nullptr);
    EXPECT_EQ(d.length(), 1);
    EXPECT_STREQ(d.GetWord(), kSentinelEnd);

    d.UploadText("abc def", nullptr);
    d.Clear();
    EXPECT_EQ(d.length(), 8);  // the length survives Clear; the text does not
    EXPECT_STREQ(d.GetWord(), kSentinelEnd);
    EXPECT_EQ(d.GetStream(), std::string(kStreamNotFound));
    EXPECT_EQ(d.readUntil(','), nullptr);
    EXPECT_STREQ(d.GetTextUntil(','), kSentinelEnd);
    int end = 0;
    EXPECT_EQ(d.GetFieldText(&end), nullptr);
    EXPECT_EQ(end, 1);
    EXPECT_EQ(d.peekChar(), 0);
}

TEST(TokenizerNumbers, ReadsSignsRunsAndStatuses) {
    struct Case {
        const char* text;
        int stopAtSemicolon;
        int32_t value;
        int status;
    };
    const Case cases[] = {
        {" -12,", 0, -12, kNumberOk},
        {"{ 42 }", 0, 42, kNumberOk},
        {"{-5", 0, -5, kNumberOk},
        {"--5", 0, -5, kNumberOk},
        {"5-3", 0, 5, kNumberOk},
        {"abc", 0, kNoNumber, kNumberNone},
        {"; 7", 1, kNoNumber, kNumberSemicolon},
        {"; 7", 0, 7, kNumberOk},
        {"", 0, kNoNumber, kNumberNone},
        {"{ }", 0, kNoNumber, kNumberNone},
        {"123456789012345", 0, INT32_MAX, kNumberOk},   // 15 characters: read, clamped
        {"-12345678901234", 0, INT32_MIN, kNumberOk},
        {"1234567890123456", 0, kNoNumber, kNumberNone},  // 16 characters: too long
    };
    for (const auto& c : cases) {
        CDecoder d;
        d.UploadText(c.text, nullptr);
        int status = -1;
        EXPECT_EQ(d.GetNumber(&status, c.stopAtSemicolon), c.value) << c.text;
        EXPECT_EQ(status, c.status) << c.text;
    }
}

TEST(TokenizerNumbers, PositionAfterEachOutcome) {
    CDecoder d;
    d.UploadText("abc", nullptr);
    int status = 0;
    d.GetNumber(&status, 0);
    EXPECT_STREQ(d.GetWord(), "bc");  // the word's first character was consumed

    d.UploadText("; 7", nullptr);
    d.GetNumber(&status, 1);
    EXPECT_EQ(d.position(), 2);  // the semicolon and the character after it
    EXPECT_EQ(d.GetNumber(&status, 1), 7);

    d.UploadText("1234567890123456 9", nullptr);
    d.GetNumber(nullptr, 0);
    EXPECT_EQ(d.position(), 16);
    EXPECT_EQ(d.GetNumber(nullptr, 0), 9);

    d.UploadText(";", nullptr);  // semicolon at the very end: the position stays inside
    d.GetNumber(&status, 1);
    EXPECT_LE(d.position(), d.length());
}

TEST(TokenizerStreams, EscapesTabsAndContinuations) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"  \"a\tb\\nc\"", "a    b\nc"},
        {"\"\\tx\"", "tx"},
        {"\"ab\\\n  cd\"", "abcd"},
        {"/ \"not this\"\n\"this\"", "this"},
        {"\"\x83\x5C\x41\"", "\x83\x5C\x41"},  // 0x5C as a second byte is no backslash
        {"\"\x81\"\"", "\x81\""},              // nor is 0x22 a closing quote
        {"\"\"", kSentinelValid},
        {"no quote here", kStreamNotFound},
        {"\"ab\\", kSentinelClose},
    };
    for (const auto& c : cases) {
        CDecoder d;
        d.UploadText(c.text, nullptr);
        EXPECT_STREQ(d.GetStream(), c.expected) << c.text;
    }
}

TEST(TokenizerStreams, EndFlagAndDelimiterForms) {
    CDecoder d;
    d.UploadText("\"open to the end", nullptr);
    EXPECT_EQ(d.endFlag(), 0);
    EXPECT_STREQ(d.GetStream(), "open to the end");
    EXPECT_EQ(d.endFlag(), 1);

    // With a line-feed delimiter an escaped line feed ends the text too.
    d.UploadText("head\nfirst\\nsecond\nthird", nullptr);
    EXPECT_STREQ(d.GetStreamUntil('\n'), "first");
    EXPECT_STREQ(d.GetStreamUntil('\n'), "third");  // the opening search passes "second\n"
    d.UploadText("x\n\n", nullptr);
    EXPECT_STREQ(d.GetStreamUntil('\n'), kSentinelValid);
    d.UploadText("[a b]", nullptr);
    EXPECT_STREQ(d.GetStreamUntil('['), "a b]");

    d.UploadText("k1=v1;k2=v2", nullptr);
    EXPECT_STREQ(d.readUntil('='), "k1");
    EXPECT_STREQ(d.readUntil(';'), "v1");
    EXPECT_EQ(d.readUntil('k'), nullptr);  // delimiter first
    EXPECT_STREQ(d.readUntil(';'), "2=v2");
    EXPECT_EQ(d.endFlag(), 1);

    d.UploadText("ab|\x81|c|", nullptr);
    EXPECT_STREQ(d.GetTextUntil('|'), "ab");
    EXPECT_STREQ(d.GetTextUntil('|'), kSentinelValid);  // delimiter stays for the caller
    d.skip(1);
    EXPECT_STREQ(d.GetTextUntil('|'), "\x81|c");  // 0x7C after a lead byte belongs to it
    d.skip(1);
    EXPECT_STREQ(d.GetTextUntil('|'), "");  // only the terminator is left
    EXPECT_STREQ(d.GetTextUntil('|'), kSentinelEnd);
}

TEST(TokenizerFields, QuotedFieldsDoubledQuotesAndEmptyFields) {
    CDecoder d;
    d.UploadText("1,\"a,\"\"b\"\"\",,4", nullptr);
    int end = 0;
    EXPECT_STREQ(d.GetFieldText(&end), "1");
    EXPECT_STREQ(d.GetFieldText(&end), "a,\"b\"");
    EXPECT_EQ(end, 0);
    EXPECT_EQ(d.GetFieldText(&end), nullptr);
    EXPECT_EQ(end, 1);

    d.UploadText("a\r\nb,\nc\n\nd", nullptr);
    end = 0;
    EXPECT_STREQ(d.GetFieldText(&end), "a");
    EXPECT_STREQ(d.GetFieldText(&end), "b");  // comma before a line end counts once
    EXPECT_STREQ(d.GetFieldText(&end), "c");
    EXPECT_STREQ(d.GetFieldText(&end), "d");
    EXPECT_EQ(end, 0);

    // Characters after a closing quote are dropped; a lead byte keeps its second byte.
    d.UploadText("\"x\"yz,\x83,,w", nullptr);
    EXPECT_STREQ(d.GetFieldText(&end), "x");
    EXPECT_STREQ(d.GetFieldText(&end), "\x83,");
}

TEST(TokenizerFields, NumbersAndNumberLists) {
    CDecoder d;
    d.UploadText("-42,x,,1 2-3 abc 45", nullptr);
    int end = 0;
    EXPECT_EQ(d.GetFieldNumber(&end), -42);
    EXPECT_EQ(d.GetFieldNumber(&end), 0);
    EXPECT_EQ(end, 0);
    EXPECT_EQ(d.GetFieldNumber(&end), 0);
    EXPECT_EQ(end, 1);

    d.UploadText("10;20/30 -4,1234567890123 7,1 2 3 4 5 6", nullptr);
    end = 0;
    int32_t values[8] = {};
    ASSERT_EQ(d.GetFieldNumbers(values, &end), 4);
    EXPECT_EQ(values[0], 10);
    EXPECT_EQ(values[1], 20);
    EXPECT_EQ(values[2], 30);
    EXPECT_EQ(values[3], -4);
    // A run of more than nine characters is one number made of its first nine.
    ASSERT_EQ(d.GetFieldNumbers(values, &end), 2);
    EXPECT_EQ(values[0], 123456789);
    EXPECT_EQ(values[1], 7);
    // More numbers than the array holds: the rest are not stored.
    int32_t three[3] = {-1, -1, -1};
    EXPECT_EQ(d.GetFieldNumbers(three, &end), 3);
    EXPECT_EQ(three[2], 3);
    EXPECT_EQ(d.GetFieldNumbers(three, &end), 0);
    EXPECT_EQ(end, 1);
}

// A cell converts as the C library's atoi converts it: blanks, tabs and the like skipped, one
// sign taken. The cell is read exactly as GetFieldText reads it: same position, same end flag.
TEST(TokenizerFields, CellNumbersReadAsAtoi) {
    const std::vector<std::string> cells = {" 7",  "+7",    "\t7", " -12", "\v\f 9", "  +0012x", "-", "+",
                                            "+-3", "- 3",   "12abc", "\"  5\"", "x7", "\t\t-0", " \x83\x65"};
    std::string text;
    for (const std::string& c : cells) text += c + ",";
    CDecoder numbers, texts;
    numbers.UploadText(text.c_str(), nullptr);
    texts.UploadText(text.c_str(), nullptr);
    for (const std::string& c : cells) {
        SCOPED_TRACE("cell [" + c + "]");
        int endNumber = 0, endText = 0;
        const int32_t v = numbers.GetFieldNumber(&endNumber);
        const char* field = texts.GetFieldText(&endText);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(v, std::atoi(field));
        EXPECT_EQ(numbers.position(), texts.position());
        EXPECT_EQ(endNumber, 0);
    }
    const std::pair<const char*, int32_t> table[] = {{" 7", 7}, {"+7", 7}, {"\t7", 7}, {" -12", -12}};
    for (const auto& [cell, want] : table) {
        CDecoder d;
        d.UploadText(cell, nullptr);
        int end = 0;
        EXPECT_EQ(d.GetFieldNumber(&end), want) << cell;
        EXPECT_EQ(end, 0);
        EXPECT_EQ(d.GetFieldNumber(&end), 0);
        EXPECT_EQ(end, 1);
    }
}

TEST(TokenizerKeywords, TableThenSentinelsThenUnknown) {
    const KeywordEntry table[] = {{"IF", 5}, {"END", kCodeEnd}, {"AFTER", 9}};
    EXPECT_EQ(lookupKeyword(table, "IF"), 5);
    EXPECT_EQ(lookupKeyword(table, "END"), kCodeEnd);
    EXPECT_EQ(lookupKeyword(table, "AFTER"), kCodeUnknown);
    EXPECT_EQ(lookupKeyword(table, kSentinelOpen), kCodeOpen);
    EXPECT_EQ(lookupKeyword(table, kSentinelFinish), kCodeFinish);
    EXPECT_EQ(lookupKeyword(table, "if"), kCodeUnknown);
    EXPECT_EQ(lookupKeyword(nullptr, kSentinelValid), kCodeValid);
    EXPECT_EQ(lookupKeyword(nullptr, "IF"), kCodeUnknown);

    CDecoder d;
    d.UploadText("IF", table);
    EXPECT_EQ(d.lookupKeyword(d.GetWord()), 5);

    EXPECT_EQ(isDigitText("0123"), 1);
    EXPECT_EQ(isDigitText(""), 0);
    EXPECT_EQ(isDigitText("12a"), 0);
    EXPECT_EQ(isDigitText("-1"), 0);
}

TEST(TokenizerLimits, LongWordsAndTextsAreCutOnWholeCharacters) {
    CDecoder d;
    const std::string longWord(40, 'a');
    d.UploadText((longWord + " next").c_str(), nullptr);
    EXPECT_EQ(std::string(d.GetWord()), std::string(31, 'a'));
    EXPECT_STREQ(d.GetWord(), "next");  // the tail of the long word is not a word of its own

    // 30 characters and a double-byte character: the pair does not fit, nothing of it is kept.
    d.UploadText((std::string(30, 'b') + "\x83\x41" + "c").c_str(), nullptr);
    EXPECT_EQ(std::string(d.GetWord()), std::string(30, 'b'));
    EXPECT_STREQ(d.GetWord(), kSentinelEnd);

    const int limit = CDecoder::kStreamSize - 1;
    // Stream: the pair at the limit stays for the next read.
    d.UploadText(("\"" + std::string(limit - 1, 'x') + "\x83\x41" + "\"").c_str(), nullptr);
    std::string s = d.GetStream();
    EXPECT_EQ(s, std::string(limit - 1, 'x'));
    EXPECT_EQ(d.peekChar(), 0x83);
    // Stream: a tab that would need four bytes past the limit.
    d.UploadText(("\"" + std::string(limit - 2, 'x') + "\t\"").c_str(), nullptr);
    EXPECT_EQ(std::string(d.GetStream()).size(), size_t(limit - 2));
    // Stream without end: stops at the limit.
    d.UploadText(("\"" + std::string(limit + 500, 'y')).c_str(), nullptr);
    EXPECT_EQ(std::string(d.GetStream()).size(), size_t(limit));

    d.UploadText((std::string(limit - 1, 'r') + "\x83\x41;tail").c_str(), nullptr);
    EXPECT_EQ(std::string(d.readUntil(';')), std::string(limit - 1, 'r'));

    // Text runs and fields are read to their end; only what fits is kept.
    d.UploadText((std::string(limit - 1, 't') + "\x83\x41" + "tt|after").c_str(), nullptr);
    EXPECT_EQ(std::string(d.GetTextUntil('|')), std::string(limit - 1, 't'));
    EXPECT_EQ(d.peekChar(), '|');

    d.UploadText(("\"" + std::string(limit + 100, 'f') + "\",second").c_str(), nullptr);
    int end = 0;
    EXPECT_EQ(std::string(d.GetFieldText(&end)).size(), size_t(limit));
    EXPECT_STREQ(d.GetFieldText(&end), "second");
}

TEST(TokenizerLimits, PositionsAndLeadBytesAtTheEdgesStayInside) {
    CDecoder d;
    d.UploadText("ab", nullptr);
    d.skip(-100);
    EXPECT_EQ(d.position(), 0);
    EXPECT_STREQ(d.GetWord(), "ab");
    d.skip(1000000);
    EXPECT_EQ(d.position(), d.length());
    EXPECT_STREQ(d.GetWord(), kSentinelEnd);
    EXPECT_EQ(d.GetNumber(nullptr, 1), kNoNumber);

    // A lead byte as the very last readable byte: its pair partner is outside the text.
    const char tail[] = {'"', 'q', static_cast<char>(0x83)};
    testkit::TempDir dir;
    dir.write("tail.txt", std::string(tail, sizeof tail));
    ASSERT_EQ(d.Upload(dir.file("tail.txt").c_str(), nullptr), 1);
    EXPECT_STREQ(d.GetStream(), "q\x83");
    ASSERT_EQ(d.Upload(dir.file("tail.txt").c_str(), nullptr), 1);
    EXPECT_STREQ(d.readUntil('"'), nullptr);
    EXPECT_STREQ(d.GetWord(), "q\x83");
}

TEST(TokenizerUpload, ReadsFilesAndLogsMissingOnes) {
    testkit::TempDir dir;
    dir.write("script.txt", "begin { value 12 ; }\r\n");
    CDecoder d;
    ASSERT_EQ(d.Upload(dir.file("script.txt").c_str(), nullptr), 1);
    EXPECT_EQ(d.length(), 22);
    EXPECT_STREQ(d.GetWord(), "begin");
    EXPECT_STREQ(d.GetWord(), kSentinelOpen);
    EXPECT_STREQ(d.GetWord(), "value");
    EXPECT_EQ(d.GetNumber(nullptr, 0), 12);

    resetTextLogs();
    const int before = d.position();
    EXPECT_EQ(d.Upload(dir.file("missing.txt").c_str(), nullptr), 0);
    EXPECT_EQ(d.position(), before);  // the loaded text is still there
    EXPECT_STREQ(d.GetWord(), kSentinelFinish);
    ASSERT_EQ(logRecordCount(), 1);
    EXPECT_NE(std::string(getLogRecord(0)).find("Error in CDecoder::Upload - can not find '"), std::string::npos);
    resetTextLogs();
}

TEST(TokenizerFindWord, FindsOrReportsAndEndsAtTheEnd) {
    plat::setHeadless(true);
    plat::clearRecordedMessageBoxes();
    CDecoder d;
    d.UploadText("alpha { beta } gamma", nullptr);
    EXPECT_EQ(d.findWord("beta"), 1);
    EXPECT_STREQ(d.GetWord(), kSentinelClose);
    EXPECT_EQ(d.findWord("delta"), 0);
    EXPECT_EQ(d.position(), d.length());
    ASSERT_EQ(plat::recordedMessageBoxes().size(), 1u);
    EXPECT_NE(plat::recordedMessageBoxes()[0].text.find("can not find 'delta' word"), std::string::npos);
    plat::clearRecordedMessageBoxes();
    resetErrorBox();
}

TEST(TokenizerHelpers, SkipsAndPeeks) {
    CDecoder d;
    d.UploadText("  / c\n x{y}z;12", nullptr);
    EXPECT_EQ(d.peekNonBlank(), 'x');
    EXPECT_EQ(d.skipTokenChar(), 1);
    EXPECT_EQ(d.skipPastOpenBrace(), 1);
    EXPECT_EQ(d.peekChar(), 'y');
    EXPECT_EQ(d.skipPastCloseBrace(), 1);
    EXPECT_EQ(d.seekChar(';'), ';');
    EXPECT_EQ(d.skipToNumber(), 1);
    EXPECT_EQ(d.GetNumber(nullptr, 0), 12);
    EXPECT_EQ(d.skipPastSemicolon(), 0);
    EXPECT_EQ(d.skipToNumber(), 0);
    EXPECT_EQ(d.seekChar('q'), 0);
    EXPECT_EQ(d.skipTokenChar(), 0);
}

}  // namespace

// The launcher's older tokenizer: the same scanning, its own sentinels and rules.
class LegacyDecoderTest : public ::testing::Test {
protected:
    void SetUp() override {
        setEngineFlavour(EngineFlavour::Legacy);
        plat::setHeadless(true);
        plat::clearRecordedMessageBoxes();
        resetErrorBox();
        resetTextLogs();
    }
    void TearDown() override {
        plat::clearRecordedMessageBoxes();
        resetErrorBox();
        resetTextLogs();
        resetEngineFlavour();
    }
    static std::vector<std::string> words(cDECODER& d) {
        std::vector<std::string> out;
        for (int guard = 0; guard < 100; ++guard) {
            out.push_back(d.GetWord());
            if (out.back() == kLegacyEnd) break;
        }
        return out;
    }
};

TEST_F(LegacyDecoderTest, WordsUseTheOlderSentinelsAndPairEveryHighByte) {
    cDECODER d;
    d.UploadText("a_1 {b;} / note\n", nullptr);
    EXPECT_EQ(words(d), (std::vector<std::string>{"a_1", kLegacyBegin, "b", kLegacyFinish, kLegacyClose, kLegacyEnd}));
    EXPECT_STREQ(d.GetWord(), kLegacyEnd);  // and again at the end

    // 0xB1 is a single half-width character to the client; here it takes the blank after
    // it into the word, which then runs on.
    d.UploadText("\xB1 x.y", nullptr);
    EXPECT_EQ(words(d), (std::vector<std::string>{"\xB1 x", "y", kLegacyEnd}));
    CDecoder client;
    client.UploadText("\xB1 x.y", nullptr);
    EXPECT_STREQ(client.GetWord(), "\xB1");

    // A high byte as the last byte of a file keeps inside the text; long words are cut on
    // whole pairs.
    testkit::TempDir dir;
    dir.write("tail.txt", std::string("q\xF0", 2));
    ASSERT_EQ(d.Upload(dir.file("tail.txt").c_str(), nullptr), 1);
    EXPECT_STREQ(d.GetWord(), "q\xF0");
    EXPECT_STREQ(d.GetWord(), kLegacyEnd);
    d.UploadText((std::string(30, 'w') + "\xC0\xC1" + " next").c_str(), nullptr);
    EXPECT_EQ(std::string(d.GetWord()), std::string(30, 'w'));
    EXPECT_STREQ(d.GetWord(), "next");

    const KeywordEntry table[] = {{"RUN", 3}, {"END", kCodeEnd}};
    d.UploadText("RUN", table);
    EXPECT_EQ(d.lookupKeyword(d.GetWord()), 3);
    EXPECT_EQ(d.lookupKeyword(kLegacyBegin), kCodeOpen);
    EXPECT_EQ(d.lookupKeyword(kLegacyValid), kCodeValid);
    EXPECT_EQ(d.lookupKeyword(kSentinelOpen), kCodeUnknown);
}

TEST_F(LegacyDecoderTest, StreamsKnowNoEscapesNoPairsAndNoComments) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"  \"a\tb\\nc\"", "a    bnc"},          // backslash-n is no line feed
        {"\"ab\\\n  cd\"", "abcd"},              // a backslash still continues at the next word
        {"\"\x83\x5C\x41\"", "\x83\x41"},        // 0x5C after a lead byte is a backslash here
        {"\"\x81\"\"", "\x81"},                  // and 0x22 a closing quote
        {"/ \"in a comment\"\n\"after\"", "in a comment"},
        {"\"\"", kLegacyValid},
        {"no quote here", kStreamNotFound},
        {"\"ab\\", kLegacyClose},
    };
    for (const auto& c : cases) {
        cDECODER d;
        d.UploadText(c.text, nullptr);
        EXPECT_STREQ(d.GetStream(), c.expected) << c.text;
    }
    EXPECT_TRUE(plat::recordedMessageBoxes().empty());

    // The launcher steps over the quoted program path at the start of its command line.
    cDECODER d;
    d.UploadText("\"C:\\Games\\Dusk Vale\\Startgate.exe\" -portal acct", nullptr);
    EXPECT_STRNE(d.GetStream(), kStreamNotFound);
    EXPECT_STREQ(d.GetWord(), "portal");
    EXPECT_STREQ(d.GetWord(), "acct");
}

TEST_F(LegacyDecoderTest, StreamCutAtItsBufferAndOverflowAtTheEnd) {
    const int limit = cDECODER::kStreamSize - 1;
    cDECODER d;
    d.UploadText(("\"" + std::string(limit, 'x') + "\"").c_str(), nullptr);
    EXPECT_EQ(std::string(d.GetStream()), std::string(limit, 'x'));
    d.UploadText(("\"" + std::string(limit + 100, 'y') + "\" tail").c_str(), nullptr);
    EXPECT_EQ(std::string(d.GetStream()).size(), size_t(limit));
    d.UploadText(("\"" + std::string(limit - 2, 'z') + "\t\"").c_str(), nullptr);  // the tab does not fit
    EXPECT_EQ(std::string(d.GetStream()).size(), size_t(limit - 2));
    EXPECT_TRUE(plat::recordedMessageBoxes().empty());

    // A file that ends inside the string: the box, and what was read.
    testkit::TempDir dir;
    dir.write("open.txt", "title \"open to the end");
    ASSERT_EQ(d.Upload(dir.file("open.txt").c_str(), nullptr), 1);
    EXPECT_STREQ(d.GetStream(), "open to the end");
    EXPECT_EQ(d.endFlag(), 1);
    ASSERT_EQ(plat::recordedMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::recordedMessageBoxes()[0].text, "Error in cDECODER::GetStream()- overfolw");
    EXPECT_EQ(plat::recordedMessageBoxes()[0].caption, "Error Message!!");
    EXPECT_EQ(s_errorCount, 1);
}

TEST_F(LegacyDecoderTest, MissingFileOnlyReturnsZero) {
    testkit::TempDir dir;
    dir.write("a.txt", "alpha beta");
    cDECODER d;
    ASSERT_EQ(d.Upload(dir.file("a.txt").c_str(), nullptr), 1);
    EXPECT_EQ(d.length(), 10);
    EXPECT_STREQ(d.GetWord(), "alpha");
    EXPECT_EQ(d.Upload(dir.file("missing.txt").c_str(), nullptr), 0);
    EXPECT_EQ(d.Upload(nullptr, nullptr), 0);
    EXPECT_STREQ(d.GetWord(), "beta");  // the loaded text is untouched
    EXPECT_EQ(logRecordCount(), 0);
    EXPECT_TRUE(plat::recordedMessageBoxes().empty());

    d.Clear();
    EXPECT_STREQ(d.GetWord(), kLegacyEnd);
    EXPECT_STREQ(d.GetStream(), kStreamNotFound);
}
