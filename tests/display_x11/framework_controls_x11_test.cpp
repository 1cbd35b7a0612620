// The launcher framework's controls on a real X display: a toolbar, a list view with icons,
// grid lines and a selected row, a tree view with pictures, lines and a selected item, and
// a status bar, over a page; a screenshot of the display must show them where they were
// drawn. The window's part of the screenshot is written as a PNG for a person to look at.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/engine_flavour.h"
#include "launcher/framework/control_look.h"
#include "launcher/framework/dib_canvas.h"
#include "launcher/framework/draw.h"
#include "launcher/framework/list_view.h"
#include "launcher/framework/resources.h"
#include "launcher/framework/toolbar.h"
#include "launcher/framework/tree_view.h"
#include "platform/clock.h"
#include "platform/presenter.h"
#include "testkit/png_writer.h"
#include "testkit/temp_dir.h"
#include "xvfb_server.h"

namespace {

// Builds a window with the four controls in a child process, fills them, lets them draw over a
// plain page and compares single pixels of a screenshot with the colours expected there. Pictures
// are registered first, because the controls look them up by name or number; then come the
// contents, the selections and the focus, and last a few rounds of messages and redraws before the
// screenshot. Test pictures are flat squares of strong colours, so one pixel tells which picture
// was drawn. The child's exit code tells the parent the result: 0 passed, 1 wrong pixels, 2 setup
// failed, 3 no screenshot.
constexpr int kClientWidth = 480, kClientHeight = 300;
constexpr uint16_t kBackground = 0x0010;
constexpr int kListX = 10, kListY = 40, kListW = 260, kListH = 200;
constexpr int kTreeX = 280, kTreeY = 40, kTreeW = 190, kTreeH = 200;

// The border of the given width keeps the colour but is marked as not opaque: with size 16 and
// frame 2 only pixels 2 to 13 each way are opaque. Checks therefore aim at the middle of a
// picture.
fw::Picture square(int size, uint16_t colour, int frame) {
    fw::Picture p;
    p.width = p.height = size;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            p.pixels.push_back(colour);
            p.opaque.push_back(x >= frame && y >= frame && x < size - frame && y < size - frame);
        }
    return p;
}

struct ShowcasePage : fw::cCommonFrame {
    int Init(plat::WindowId) override {
        m_state = fw::kPageActive;
        return 1;
    }
    // Larger than the 480 x 300 client area, so the page colour reaches every gap between the
    // controls.
    void Draw() override { fw::cDRAW::FillRect(kBackground, 0, 0, 1000, 1000); }
};

intptr_t windowProc(plat::WindowId w, uint32_t msg, uintptr_t wp, intptr_t lp) {
    return plat::defaultWindowProc(w, msg, wp, lp);
}

// Takes a look colour through 15-bit pixels and back to 32 bits, so the expected value has lost
// the same low bits as the drawn one and can be compared for equality.
uint32_t shown(uint32_t rgb) {
    plat::GlyphTarget t;
    t.pixelFormat = 1;
    return plat::xrgbFromRgb555(fw::look::pixel(t, rgb));
}

[[noreturn]] void runWindow(const std::string& display, const std::string& folder, const std::string& pngPath) {
    setenv("DISPLAY", display.c_str(), 1);
    unsetenv("SDL_VIDEODRIVER");
    setEngineFlavour(EngineFlavour::Legacy);
    fw::cDRAW::Init();

    fw::cDIBCANVAS canvas;
    if (!canvas.Create(0, "StartgateControls", "Startgate", 0x80880000, 30, 20, kClientWidth, kClientHeight, 0, nullptr,
                       nullptr, nullptr, 5, windowProc)) {
        std::fprintf(stderr, "window failed\n");
        _exit(2);
    }
    const plat::WindowId window = canvas.m_hWnd;

    // The program's resources: a red and a green icon, a strip of three toolbar pictures.
    fw::addIconResource("ICON_RED", square(32, 0x7C00, 4));
    fw::addIconResource("ICON_GREEN", square(32, 0x03E0, 4));
    fw::Picture strip;
    strip.width = 48;
    strip.height = 15;
    // Three pictures side by side, each 16 wide: red for x 0 to 15, blue for 16 to 31, yellow for
    // 32 to 47.
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 48; ++x) strip.pixels.push_back(x < 16 ? 0x7C00 : x < 32 ? 0x001F : 0x7FE0);
    fw::addBitmapResource(1, strip);

    fw::cWNDTOOLBAR toolbar;
    // The first number picks the picture from the strip. The separator counts as an item, so the
    // checked button with the yellow picture is item 3 in the rectangle lookups below.
    const fw::TBBUTTON buttons[] = {{0, 1, fw::kToolEnabled, fw::kToolButton, 0, 0},
                                    {1, 2, fw::kToolEnabled, fw::kToolButton, 0, 0},
                                    {0, 0, 0, fw::kToolSeparator, 0, 0},
                                    {2, 3, fw::kToolEnabled | fw::kToolChecked, fw::kToolCheck, 0, 0}};
    fw::cWNDLISTVIEW list;
    fw::cWNDTREEVIEW tree;
    fw::cWND status;
    if (!toolbar.CreateToolbar(window, nullptr, 9, 1, 3, buttons, 4) ||
        !list.CreateListView(window, nullptr, 5, kListX, kListY, kListW, kListH,
                             fw::kListViewGridLines | fw::kListViewFullRowSelect) ||
        !status.CreateStatusBar(window, nullptr, 7)) {
        std::fprintf(stderr, "controls failed\n");
        _exit(2);
    }
    const int red = list.AddIcon(nullptr, "ICON_RED"), green = list.AddIcon(nullptr, "ICON_GREEN");
    list.InsertColumn(0, 120, "Name");
    list.InsertColumn(1, 60, "Size");
    list.InsertColumn(2, 60, "Kind");
    const char* names[] = {"data.pak", "music.ogg", "readme.txt", "launcher.exe"};
    for (int i = 0; i < 4; ++i) {
        // Odd rows get the green icon, so the selected second row can be told from the red first
        // one.
        list.InsertItem(i, names[i], i % 2 ? green : red);
        list.SetSubItemText(i, 1, "1024");
        list.SetSubItemText(i, 2, i % 2 ? "sound" : "file");
    }
    const fw::ImageListId images = fw::createImageList(16, 16, true);
    fw::addToImageList(images, square(16, 0x7FE0, 2));  // yellow folders
    fw::addToImageList(images, square(16, 0x03FF, 2));  // cyan when selected
    if (!tree.CreateTreeView(window, nullptr, 0, kTreeX, kTreeY, kTreeW, kTreeH, images)) {
        std::fprintf(stderr, "tree failed\n");
        _exit(2);
    }
    // The two numbers are the pictures for the normal and the selected state: 0 is yellow, 1 is
    // cyan.
    const fw::TreeItemId data = tree.InsertRoot("Data", 0, 1);
    const fw::TreeItemId maps = tree.InsertChild(data, "Maps", 0, 1);
    tree.InsertChild(maps, "oldharbor.map", 0, 1);
    const fw::TreeItemId sounds = tree.InsertChild(data, "Sounds", 0, 1);
    tree.InsertRoot("Tools", 0, 1);
    // Only Data is opened, so Maps keeps its child hidden and the rows shown are Data, Maps,
    // Sounds, Tools. The checks below count on Sounds being row 2 from zero.
    tree.Expand(data);
    tree.Select(sounds);
    plat::setFocusWindow(tree.m_hWnd);
    // The first part ends at x 200 and -1 gives the second the rest of the bar, as in Win32.
    const int parts[] = {200, -1};
    fw::ctl::setStatusParts(status.m_hWnd, 2, parts);
    fw::ctl::setStatusText(status.m_hWnd, 0, "4 files");
    fw::ctl::setStatusText(status.m_hWnd, 1, "ready");
    // The list's second row selected, as a click selects it.
    const int listRow = fw::listViewRowTop(list.m_hWnd, 1) + 4;
    // The mouse is fed in the window's coordinates, hence the list's own position is added. Past
    // the border of 3, x 200 lies in the third column, so the click relies on full row selection.
    fw::feedControlMouse(window, kListX + 200, kListY + listRow, false);
    fw::feedControlMouse(window, kListX + 200, kListY + listRow, true);
    fw::feedControlMouse(window, kListX + 200, kListY + listRow, false);
    // The click may have moved the focus to the list. The checks need it on the tree: its
    // selection must show in the highlight colour, the list's in the plain face colour.
    plat::setFocusWindow(tree.m_hWnd);

    ShowcasePage page;
    page.Init(window);
    canvas.m_pPage = &page;
    // Five rounds with a pause of 100 ms give the X server about half a second to show the window
    // before the screenshot.
    for (int i = 0; i < 5; ++i) {
        plat::Message m;
        while (plat::peekMessage(m)) plat::dispatchMessage(m);
        canvas.Redraw();
        plat::sleepMs(100);
    }

    x11test::Screenshot shot;
    if (!x11test::takeScreenshot(display, folder + "/shot.ppm", shot)) {
        std::fprintf(stderr, "no screenshot\n");
        _exit(3);
    }
    // Checks are relative to where the window really stands, not to the 30, 20 asked for.
    const plat::Rect origin = plat::clientRectOnScreen(window);
    std::vector<uint16_t> view(static_cast<size_t>(kClientWidth) * kClientHeight);
    for (int y = 0; y < kClientHeight; ++y)
        for (int x = 0; x < kClientWidth; ++x) {
            const uint32_t c = shot.at(origin.left + x, origin.top + y);
            // Keeps the top five bits of each channel: FF0000 becomes 31 << 10 = 0x7C00.
            view[static_cast<size_t>(y) * kClientWidth + x] =
                static_cast<uint16_t>(((c >> 19) & 31) << 10 | ((c >> 11) & 31) << 5 | ((c >> 3) & 31));
        }
    // Written before the checks, so a failing run leaves its picture too.
    testkit::writePng16(pngPath, view.data(), kClientWidth, kClientHeight, kClientWidth, 1);
    std::fprintf(stderr, "screenshot of the window: %s\n", pngPath.c_str());

    int wrong = 0;
    auto expect = [&](const char* what, int x, int y, uint32_t want) {
        const uint32_t got = shot.at(origin.left + x, origin.top + y);
        // The count rises for each wrong pixel, but only the first 20 are printed.
        if (got != want && wrong++ < 20) std::fprintf(stderr, "%s (%d,%d) = %06X, want %06X\n", what, x, y, got, want);
    };
    // The page shows between the controls.
    expect("page", kListX + kListW + 4, kListY + 50, plat::xrgbFromRgb555(kBackground));
    // The toolbar: its red first picture, the checked button's yellow one pushed in.
    fw::RECT b0{}, b3{};
    fw::toolbarItemRect(toolbar.m_hWnd, 0, &b0);
    fw::toolbarItemRect(toolbar.m_hWnd, 3, &b3);
    expect("toolbar picture", (b0.left + b0.right) / 2, (b0.top + b0.bottom) / 2, plat::xrgbFromRgb555(0x7C00));
    // One pixel right and down of the middle, as a pushed-in picture is shifted.
    expect("checked picture", (b3.left + b3.right) / 2 + 1, (b3.top + b3.bottom) / 2 + 1, plat::xrgbFromRgb555(0x7FE0));
    expect("checked edge", b3.left, b3.top, shown(fw::look::kShadow));
    // The list view: border, header, icons, the selected row, grid lines.
    const int inner = 3, header = fw::listViewHeaderHeight(list.m_hWnd), row = fw::listViewRowHeight(list.m_hWnd);
    expect("list border", kListX, kListY + 60, shown(fw::look::kWindowText));
    expect("header", kListX + inner + 60, kListY + inner + 2, shown(fw::look::kFace));
    expect("header edge", kListX + inner, kListY + inner + 2, shown(fw::look::kHighlight));
    const int rows = kListY + inner + header;
    // A margin of 2 and half of a 16 pixel icon lead to its middle.
    expect("red icon", kListX + inner + 2 + 8, rows + row / 2, plat::xrgbFromRgb555(0x7C00));
    expect("selected row, the focus elsewhere", kListX + inner + 200, rows + row + 2, shown(fw::look::kFace));
    expect("green icon on the selection", kListX + inner + 2 + 8, rows + row + row / 2, plat::xrgbFromRgb555(0x03E0));
    // The grid line is the last pixel line of a row, here the third; the next check takes the last
    // pixel of the 120 wide first column.
    expect("grid", kListX + inner + 200, rows + 3 * row - 1, shown(fw::look::kGridLine));
    expect("grid column", kListX + inner + 119, rows + 3 * row + 5, shown(fw::look::kGridLine));
    // Four items fill rows 0 to 3, so row 5 is bare ground.
    expect("empty row", kListX + inner + 50, rows + 5 * row + 5, shown(fw::look::kWindow));
    // The tree view: Data's picture, the line to its children, Sounds selected (cyan picture,
    // its text on the highlight).
    const int th = fw::treeRowHeight(tree.m_hWnd), tin = kTreeX + 3, ttop = kTreeY + 3;
    expect("tree picture", tin + 2 + 8, ttop + th / 2, plat::xrgbFromRgb555(0x7FE0));
    expect("tree line", tin + 10, ttop + th, shown(fw::look::kShadow));
    // A child stands 19 pixels further in than its parent, so the middle of its picture is at 2 +
    // 19 + 8 = 29 from the tree's inner edge.
    expect("selected picture", tin + 2 + 19 + 8, ttop + 2 * th + th / 2, plat::xrgbFromRgb555(0x03FF));
    expect("selected text", tin + 2 + 19 + 16 + 2, ttop + 2 * th + 1, shown(fw::look::kSelection));
    expect("tree ground", tin + 150, ttop + 10 * th, shown(fw::look::kWindow));
    // The status bar along the bottom: its two sunken parts.
    expect("status part", 0, kClientHeight - 10, shown(fw::look::kShadow));
    // The pixel at 199 lies between the parts, just before the second one's sunken edge at 200.
    expect("status gap", 199, kClientHeight - 10, shown(fw::look::kFace));
    expect("second part", 200, kClientHeight - 10, shown(fw::look::kShadow));
    std::fprintf(stderr, "%d checks failed\n", wrong);
    _exit(wrong == 0 ? 0 : 1);
}

TEST(X11FrameworkControls, ToolbarListViewTreeViewAndStatusBarOnTheScreen) {
    if (!x11test::onPath("Xvfb") || !x11test::onPath("import")) GTEST_SKIP() << "Xvfb or ImageMagick import is not installed";
    x11test::XvfbServer server(640, 480);
    if (server.display().empty()) GTEST_SKIP() << "Xvfb did not start";
    testkit::TempDir dir;
    const std::string png = testkit::failurePngPath("screenshot");
    EXPECT_EXIT(runWindow(server.display(), dir.path(), png), ::testing::ExitedWithCode(0), "0 checks failed");
    std::printf("screenshot of the framework's controls: %s\n", png.c_str());
}

}  // namespace
