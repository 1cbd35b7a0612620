// Typing into edit boxes on a real X display: each case starts its own Xvfb and runs the
// window in a child process (a fresh window system each), types through injected key and
// text events and reads the Shift-JIS text back.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/ui/edit_box.h"
#include "platform/clipboard.h"
#include "platform/input.h"
#include "testkit/ui_edit_session.h"
#include "xvfb_server.h"

namespace {

int g_failures = 0;

void check(bool ok, const char* what) {
    if (!ok) {
        ++g_failures;
        std::fprintf(stderr, "failed: %s\n", what);
    }
}

[[noreturn]] void typeIntoBoxes(const std::string& display) {
    setenv("DISPLAY", display.c_str(), 1);
    unsetenv("SDL_VIDEODRIVER");
    testkit::EditSession s;
    if (!s.ok()) {
        std::fprintf(stderr, "window, canvas or boxes failed\n");
        _exit(2);
    }
    s.type("abc");
    check(s.text(0) == "abc", "ASCII");
    s.type("\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x81\x8b\xe3\x81\xaa" /* 日本語かな */);
    check(s.text(0) == "abc\x93\xfa\x96\x7b\x8c\xea\x82\xa9\x82\xc8", "Japanese as Shift-JIS");

    s.group.Update(0, 0, 0, 1, 0);  // Tab
    check(s.group.m_iCurrent == 1 && s.group.Box(1)->HasFocus(), "Tab to the digits box");
    s.type("4x2");
    check(s.text(1) == "42", "digits only");

    s.group.Update(0, 0, 0, 1, 0);
    s.type("pw\xe6\x97\xa5");
    check(s.text(2) == "pw\x93\xfa" && s.group.Box(2)->DisplayText() == "***", "password masked");

    s.group.Update(0, 0, 0, 1, 0);
    check(s.group.m_iCurrent == 0, "Tab skips the last box");
    s.group.SetText(0, "");
    plat::setClipboardText("0123456789\x82\xa0\x82\xa2\x82\xa4\x82\xa6");
    s.key(0x2F, true);
    check(s.text(0) == "0123456789\x82\xa0\x82\xa2\x82\xa4", "paste cut at the 16-byte limit");
    std::fprintf(stderr, "%d checks failed\n", g_failures);
    _exit(g_failures == 0 ? 0 : 1);
}

TEST(X11EditBox, TypedTextArrivesAsShiftJisWithTheBoxesRules) {
    if (!x11test::onPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    x11test::XvfbServer server(640, 480);
    if (server.display().empty()) GTEST_SKIP() << "Xvfb did not start";
    EXPECT_EXIT(typeIntoBoxes(server.display()), ::testing::ExitedWithCode(0), "0 checks failed");
}

}  // namespace
