// The developer console: coloured lines on the console, plain lines to the debug output
// before it is opened.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/core/console.h"

namespace {

std::string contents(FILE* f) {
    std::fflush(f);
    std::rewind(f);
    std::string s;
    char buf[256];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    return s;
}

TEST(Console, DebugOutputUntilOpenedThenColouredLines) {
    FILE* con = std::tmpfile();
    FILE* dbg = std::tmpfile();
    ASSERT_TRUE(con && dbg);
    cCONSOLE c;
    c.SetStreams(con, dbg);
    c.Print(12, "hp %d", 5);
    c.Print(nullptr);
    EXPECT_EQ(contents(dbg), "hp 5\n\n");
    EXPECT_EQ(c.SetTitle("x"), 0) << "no title in debug-output mode";

    EXPECT_EQ(c.Open("Dusk Vale", 1), 1);
    EXPECT_EQ(c.Open("again", 0), 0);
    EXPECT_STREQ(c.GetTitle(), "Dusk Vale");
    c.Print(12, "red %s", "alert");  // bright red on black
    c.Print(0, "plain");
    const std::string out = contents(con);
    EXPECT_NE(out.find("\033[0;91;40mred alert\033[0;37;40m\n"), std::string::npos) << out;
    EXPECT_NE(out.find("plain\033[0;37;40m\n"), std::string::npos);
    c.SetColour(0x1E, 0);  // yellow on blue becomes the default
    c.WriteLine("y");
    EXPECT_NE(contents(con).find("\033[0;93;44my"), std::string::npos);
    c.Close();
    c.m_bDebugOutput = 0;
    c.Print(7, "lost");  // neither open nor in debug-output mode: quietly nothing
    EXPECT_EQ(contents(con).find("lost"), std::string::npos);
    std::fclose(con);
    std::fclose(dbg);
}

}  // namespace
