// The developer console: coloured lines on the console, plain lines to the debug output
// before it is opened.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/core/console.h"
#include "platform/font.h"
#include "platform/system_info.h"
#include "platform/window.h"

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
    traceDebug("trace %d", 6);  // the trace routine says nothing, even to the debug output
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

namespace {

std::string rowText(const cCONSOLEWINDOW& w, int row) {
    std::string s;
    for (int c = 0; c < cCONSOLEWINDOW::kColumns; ++c) s.push_back(w.CharAt(c, row));
    return s.substr(0, s.find_last_not_of(' ') + 1);
}

// Without a terminal the console opens a window of its own; its cells hold what a
// terminal would show.
TEST(Console, WithoutATerminalTheLinesGoToItsOwnWindow) {
    if (plat::hasTerminal()) GTEST_SKIP() << "standard error is a terminal here";
    cCONSOLE c;
    ASSERT_EQ(c.Open("Dusk Vale console", 1), 1);
    cCONSOLEWINDOW* w = c.GetWindow();
    ASSERT_TRUE(w && w->IsOpen());
    EXPECT_EQ(c.GetHandle(), nullptr);
    EXPECT_STREQ(c.GetTitle(), "Dusk Vale console");
    EXPECT_EQ(c.Open("again", 0), 0);

    c.Print(12, "red %s", "alert");
    c.Print(nullptr);
    c.WriteLine("plain");
    EXPECT_EQ(rowText(*w, 0), "red alert");
    EXPECT_EQ(w->AttributeAt(0, 0), 12);
    EXPECT_EQ(rowText(*w, 1), "");
    EXPECT_EQ(rowText(*w, 2), "plain");
    EXPECT_EQ(w->AttributeAt(0, 2), kConsoleDefaultAttribute);
    EXPECT_EQ(w->CursorRow(), 3);

    // A double-byte character at the last column moves whole to the next line.
    c.WriteLine((std::string(79, 'x') + "\x93\xfa" /* 日 */).c_str());
    EXPECT_EQ(rowText(*w, 3), std::string(79, 'x'));
    EXPECT_EQ(rowText(*w, 4), "\x93\xfa");

    // The close item is gone: a request to close leaves the window; hiding and showing work.
    plat::sendMessage(w->Window(), plat::kMsgClose, 0, 0);
    EXPECT_TRUE(plat::isWindow(w->Window()));
    c.Show(0);
    EXPECT_FALSE(plat::isWindowVisible(w->Window()));
    c.Show(5);
    EXPECT_TRUE(plat::isWindowVisible(w->Window()));

    // Past the last row the lines scroll up.
    for (int i = 0; i < 30; ++i) c.Print("line %d", i);
    EXPECT_EQ(rowText(*w, cCONSOLEWINDOW::kRows - 2), "line 29");
    EXPECT_EQ(rowText(*w, 0), "line 6");

    c.SetColour(0x1E, 0);
    c.Clear();
    EXPECT_EQ(rowText(*w, 0), "");
    EXPECT_EQ(w->AttributeAt(40, 10), 0x1E);
    EXPECT_EQ(w->CursorRow(), 0);
    const plat::WindowId id = w->Window();
    c.Close();
    EXPECT_FALSE(plat::isWindow(id));
    EXPECT_EQ(c.GetWindow(), nullptr);
    plat::resetFonts();
}

// Opened with the close item kept, the window closes when asked and the console stays quiet.
TEST(Console, AWindowWithItsCloseItemClosesWhenAsked) {
    if (plat::hasTerminal()) GTEST_SKIP() << "standard error is a terminal here";
    cCONSOLE c;
    ASSERT_EQ(c.Open(nullptr, 0), 1);
    plat::sendMessage(c.GetWindow()->Window(), plat::kMsgClose, 0, 0);
    EXPECT_FALSE(c.GetWindow()->IsOpen());
    c.Print("after");  // nowhere to show it, and no fault
    c.Close();
    plat::resetFonts();
}

}  // namespace
