/*
 * Checks that writing one value to a profile file changes only that entry, and that input which
 * would damage the file is refused with the file untouched.
 */
#include <gtest/gtest.h>

#include "platform/profile_reader.h"
#include "platform/profile_writer.h"
#include "testkit/temp_dir.h"

namespace {

// Returns a marker for a missing entry, so that it differs from an empty value.
std::string readValue(const std::string& path, const char* section, const char* key) {
    char out[64];
    plat::readProfileString(path, section, key, "<none>", out, sizeof out);
    return out;
}

}  // namespace

TEST(ProfileWriter, ReplacesAddsAndKeepsEverythingElse) {
    struct Case { const char* before; const char* section; const char* key; const char* after; };
    // A new key goes at the end of its section, before the blank line that closes it. The section
    // keeps its spelling, the key takes the caller's, and all line ends become CRLF.
    const Case cases[] = {
        {"", "Version", "Value", "[Version]\r\nValue=103\r\n"},
        {"[version]\r\nvalue=100\r\n", "Version", "Value", "[version]\r\nValue=103\r\n"},
        {"; kept\n[Other]\nValue=1\n\n[VERSION]\nA=2\n\n[Last]\nB=3\n", "Version", "Value",
         "; kept\r\n[Other]\r\nValue=1\r\n\r\n[VERSION]\r\nA=2\r\nValue=103\r\n\r\n[Last]\r\nB=3\r\n"},
        {"[Other]\r\nX=1\r\n", "Version", "Value", "[Other]\r\nX=1\r\n[Version]\r\nValue=103\r\n"},
        {"[Version]\r\n  VALUE = 7 \r\nZ=1\r\n", "Version", "Value", "[Version]\r\nValue=103\r\nZ=1\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        testkit::TempDir dir;
        if (*c.before) dir.write("version.ini", c.before);
        ASSERT_TRUE(plat::writeProfileString(dir.file("version.ini"), c.section, c.key, "103"));
        EXPECT_EQ(dir.read("version.ini"), c.after);
        // Asks in other capitals, since reading must ignore case too.
        EXPECT_EQ(readValue(dir.file("version.ini"), "VERSION", "value"), "103");
    }
}

TEST(ProfileWriter, RefusesValuesThatWouldBreakTheFile) {
    testkit::TempDir dir;
    dir.write("a.ini", "[S]\r\nK=1\r\n");
    // The line break would start a section of its own, and an equals sign in a key would move the
    // point where key and value are split.
    EXPECT_FALSE(plat::writeProfileString(dir.file("a.ini"), "S", "K", "2\r\n[T]"));
    EXPECT_FALSE(plat::writeProfileString(dir.file("a.ini"), "S", "K=", "2"));
    EXPECT_FALSE(plat::writeProfileString(dir.file("a.ini"), "", "K", "2"));
    EXPECT_EQ(dir.read("a.ini"), "[S]\r\nK=1\r\n");
}
