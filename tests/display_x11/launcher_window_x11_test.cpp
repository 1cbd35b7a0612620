// The launcher framework's window on a real X display: a window whose client width is not
// a multiple of 4 runs a page on its idle tick; the page draws a sprite and shadowed
// Japanese text; a screenshot of the display must show them where they were drawn. The
// window's part of the screenshot is written as a PNG for a person to look at.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/engine_flavour.h"
#include "launcher/framework/dib_canvas.h"
#include "launcher/framework/draw.h"
#include "launcher/framework/sprite_set.h"
#include "launcher/framework/text_output.h"
#include "platform/clock.h"
#include "platform/presenter.h"
#include "testkit/picture_writers.h"
#include "testkit/png_writer.h"
#include "testkit/rle_builder.h"
#include "testkit/temp_dir.h"
#include "xvfb_server.h"

namespace {

// The test starts a virtual display, then a death-test child opens the framework's window on it,
// lets a page draw from the canvas's idle tick, and compares a screenshot with what was drawn.
// Pixels travel from spritePixel through a sprite file on disk to the screen, and the same
// function supplies the expected values. The child reports through its exit code and its last
// stderr line, and the parent requires both. The client width of 301 makes the canvas 304 columns
// wide, of which 301 are shown.
constexpr int kClientWidth = 301, kClientHeight = 120;
constexpr uint16_t kBackground = 0x0010;
constexpr int kSpriteX = 200, kSpriteY = 20, kSpriteW = 40, kSpriteH = 30;
constexpr int kTextX = 16, kTextY = 40;
constexpr const char* kText = "\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x83\x65\x83\x4c\x83\x58\x83\x67";  // 日本語のテキスト

uint16_t spritePixel(int x, int y) {
    // Four different RGB555 colours, so a flipped or shifted sprite cannot match. The right half
    // adds 1 and the lower half adds 2: pixel (25, 20) gives index 3, 0x7C1F.
    static const uint16_t quadrant[4] = {0x7C00, 0x03E0, 0x7FE0, 0x7C1F};
    return quadrant[(x >= kSpriteW / 2) + 2 * (y >= kSpriteH / 2)];
}

struct ShowcasePage : fw::cCommonFrame {
    int Init(plat::WindowId) override {
        // Draw does nothing until this state is set, so Init has to run before the first idle tick
        // that should paint.
        m_state = fw::kPageActive;
        return 1;
    }
    void Draw() override {
        if (m_state != fw::kPageActive) return;
        fw::cDRAW::FillRect(kBackground, 0, 0, 1000, 1000);
        sprite->Put(kSpriteX, kSpriteY, 0);
        // The colour has red in its low byte, while the screenshot has red in its high byte, so
        // this shadow is counted below as 0xFF0000.
        fw::setTextShadow(1, 0x0000FF);  // a red shadow, easy to find
        fw::putText(kTextX, kTextY, 0xFFFFFF, kText);
        fw::restoreTextShadow();
    }
    // Borrowed, not owned: runWindow sets it before the canvas gets the page, and the sprite must
    // outlive the drawing.
    fw::cSPRITE* sprite = nullptr;
};

intptr_t windowProc(plat::WindowId w, uint32_t msg, uintptr_t wp, intptr_t lp) {
    return plat::defaultWindowProc(w, msg, wp, lp);
}

// Every path ends in _exit, so no destructors run here. Code 2 means set-up failed, 3 no
// screenshot, 1 wrong pixels and 0 a pass.
[[noreturn]] void runWindow(const std::string& display, const std::string& folder, const std::string& pngPath) {
    // The environment must be settled before the window is created, or SDL could pick another
    // display or an inherited video driver.
    setenv("DISPLAY", display.c_str(), 1);
    unsetenv("SDL_VIDEODRIVER");
    setEngineFlavour(EngineFlavour::Legacy);
    fw::cDRAW::Init();
    fw::createUIFonts();

    std::vector<uint16_t> px;
    for (int y = 0; y < kSpriteH; ++y)
        for (int x = 0; x < kSpriteW; ++x) px.push_back(spritePixel(x, y));
    testkit::SpriteBody body;
    body.frames.push_back(testkit::buildRleFrame16(kSpriteW, kSpriteH, 0, 0, px));
    const std::string spritePath = folder + "/showcase.sd";
    testkit::writeFile(spritePath, testkit::buildSpriteFile(body));
    fw::cSPRITE sprite;
    if (!sprite.Load(spritePath.c_str())) {
        std::fprintf(stderr, "sprite set failed\n");
        _exit(2);
    }

    fw::cDIBCANVAS canvas;
    if (!canvas.Create(0, "StartgateShowcase", "Startgate", 0x80880000, 30, 20, kClientWidth, kClientHeight, 0, nullptr,
                       nullptr, nullptr, 5, windowProc) ||
        canvas.m_iWidth != 304) {
        std::fprintf(stderr, "window or canvas failed\n");
        _exit(2);
    }
    ShowcasePage page;
    page.sprite = &sprite;
    page.Init(canvas.m_hWnd);
    canvas.m_pPage = &page;
    for (int i = 0; i < 10; ++i) {
        plat::Message m;
        while (plat::peekMessage(m)) plat::dispatchMessage(m);
        canvas.Idle();
        plat::sleepMs(120);  // past the 100 ms between redraws
    }

    x11test::Screenshot shot;
    if (!x11test::takeScreenshot(display, folder + "/shot.ppm", shot)) {
        std::fprintf(stderr, "no screenshot\n");
        _exit(3);
    }
    const plat::Rect origin = plat::clientRectOnScreen(canvas.m_hWnd);
    // The window's part, for a person to look at.
    std::vector<uint16_t> view(static_cast<size_t>(kClientWidth) * kClientHeight);
    for (int y = 0; y < kClientHeight; ++y)
        for (int x = 0; x < kClientWidth; ++x) {
            const uint32_t c = shot.at(origin.left + x, origin.top + y);
            // Keeps the top five bits of each 8-bit channel: 0xFF0000 gives 31 in the red field,
            // 0x7C00.
            view[static_cast<size_t>(y) * kClientWidth + x] =
                static_cast<uint16_t>(((c >> 19) & 31) << 10 | ((c >> 11) & 31) << 5 | ((c >> 3) & 31));
        }
    // Written before the checks, so a failing run leaves its picture too.
    testkit::writePng16(pngPath, view.data(), kClientWidth, kClientHeight, kClientWidth, 1);
    std::fprintf(stderr, "screenshot of the window: %s\n", pngPath.c_str());

    int wrong = 0;
    auto expect = [&](int x, int y, uint16_t pixel) {
        const uint32_t got = shot.at(origin.left + x, origin.top + y), want = plat::xrgbFromRgb555(pixel);
        // The counter moves only on a mismatch; the first five are printed and the rest just
        // counted.
        if (got != want && wrong++ < 5) std::fprintf(stderr, "(%d,%d) = %06X, want %06X\n", x, y, got, want);
    };
    expect(4, 4, kBackground);
    expect(kClientWidth - 1, kClientHeight - 1, kBackground);  // the last shown column
    for (int y = 0; y < kSpriteH; ++y)
        for (int x = 0; x < kSpriteW; ++x) expect(kSpriteX + x, kSpriteY + y, spritePixel(x, y));
    // The text: white glyph cores and the red shadow beside them.
    int white = 0, red = 0;
    const int textWidth = fw::getTextWidth(kText);
    // One extra row and column take in the shadow at the text's edge.
    for (int y = kTextY; y <= kTextY + fw::s_text.lineHeight + 1; ++y)
        for (int x = kTextX; x <= kTextX + textWidth + 1; ++x) {
            const uint32_t c = shot.at(origin.left + x, origin.top + y);
            white += c == 0xFFFFFF;
            red += c == 0xFF0000;
        }
    // The text has eight double-byte characters, so 8 * 12 asks for at least 12 pixels each.
    if (textWidth < 8 * 12 || white < 40 || red < 20) {
        std::fprintf(stderr, "text: width %d, %d white and %d shadow pixels\n", textWidth, white, red);
        ++wrong;
    }
    std::fprintf(stderr, "%d checks failed\n", wrong);
    _exit(wrong == 0 ? 0 : 1);
}

TEST(X11LauncherWindow, PageDrawsSpritesAndShadowedJapaneseTextOnTheScreen) {
    if (!x11test::onPath("Xvfb") || !x11test::onPath("import")) GTEST_SKIP() << "Xvfb or ImageMagick import is not installed";
    x11test::XvfbServer server(640, 480);
    if (server.display().empty()) GTEST_SKIP() << "Xvfb did not start";
    testkit::TempDir dir;
    const std::string png = testkit::failurePngPath("screenshot");
    EXPECT_EXIT(runWindow(server.display(), dir.path(), png), ::testing::ExitedWithCode(0), "0 checks failed");
    std::printf("screenshot of the launcher window: %s\n", png.c_str());
}

}  // namespace
