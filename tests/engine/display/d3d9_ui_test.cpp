/*
 * Checks an off-screen Direct3D 9 drawing object from set-up through drawing to release. Init
 * makes a hidden window, a device, a texture and a system surface and writes its result to a log
 * file, which the tests compare as a whole. Draw then blends a 32-bit image onto the global 16-bit
 * render target, so a target and a pixel format must be set first.
 */
#include <fstream>
#include <sstream>

#include "display_fixture.h"
#include "engine/display/d3d9_ui.h"
#include "testkit/temp_dir.h"

namespace displaytest {
namespace {

class D3D9UITest : public DisplayTest {
protected:
    std::string log() const {
        std::ifstream f(dir_.file("d3d9ui.log"), std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    testkit::TempDir dir_;
    // cd_ is built from dir_, so dir_ must be declared first. Destruction runs in reverse, which
    // ends cd_ while the directory object still exists.
    testkit::ScopedCurrentDir cd_{dir_.path()};
};

TEST_F(D3D9UITest, SetUpLogsReadyAndReleaseUndoesIt) {
    cD3D9UI ui;
    ASSERT_EQ(ui.Init(1024, 1024), 1);
    EXPECT_EQ(ui.m_bReady, 1);
    EXPECT_EQ(ui.m_pTexture->width, 1024);
    EXPECT_EQ(ui.m_pSysSurface->pixels.size(), 1024u * 1024u);
    EXPECT_TRUE(plat::isWindow(ui.m_hWnd));
    EXPECT_FALSE(plat::isWindowVisible(ui.m_hWnd));
    EXPECT_EQ(log(), "cD3D9UI ready hr=0x00000000\n");

    const plat::WindowId hidden = ui.m_hWnd;
    EXPECT_EQ(ui.Release(), 1);
    EXPECT_EQ(ui.m_bReady, 0);
    EXPECT_FALSE(plat::isWindow(hidden));
    EXPECT_EQ(ui.Release(), 0) << "no window left";

    // The same object can be set up again after Release. A size of 0 falls back to 512, and the
    // log is appended to rather than replaced.
    ASSERT_EQ(ui.Init(0, 0), 1);
    EXPECT_EQ(ui.m_iWidth, 512);
    EXPECT_EQ(ui.m_iHeight, 512);
    EXPECT_EQ(log(), "cD3D9UI ready hr=0x00000000\ncD3D9UI ready hr=0x00000000\n");
}

TEST_F(D3D9UITest, OversizedTargetsFailWithALogLineAndLeaveNothingBehind) {
    cD3D9UI ui;
    EXPECT_EQ(ui.Init(1 << 20, 64), 0);
    EXPECT_EQ(log(), "CreateTexture RT failed hr=0x8876086C\n");
    EXPECT_EQ(ui.m_bReady, 0);
    EXPECT_EQ(ui.m_hWnd, 0u);
    EXPECT_EQ(ui.m_pDevice, nullptr);
    EXPECT_EQ(ui.m_pTexture, nullptr);
}

TEST_F(D3D9UITest, DrawBlendsOverTheRenderTargetInsideItsBounds) {
    selectPixelFormat(PIXFMT_RGB555);
    std::vector<uint16_t> target(8 * 4, 0x7FFF);
    setRenderTarget(target.data(), 8, 4);
    cD3D9UI ui;
    ASSERT_EQ(ui.Init(16, 16), 1);
    const uint32_t image[2 * 2] = {
        0xFFFF0000,  // opaque red
        0x00000000,  // transparent: leaves the white
        0x80400000,  // half alpha, premultiplied dark red over white
        0xFF0000FF,
    };
    // Of the four pixels only the first lies inside the 8 by 4 target, at index 3 * 8 + 7 = 31,
    // the last element.
    EXPECT_EQ(ui.Draw(7, 3, 2, 2, image), 1) << "partly outside: the rest is skipped";
    EXPECT_EQ(target[3 * 8 + 7], packRGB16(255, 0, 0));
    EXPECT_EQ(ui.Draw(0, 0, 2, 2, image), 1);
    EXPECT_EQ(target[0], packRGB16(255, 0, 0));
    EXPECT_EQ(target[1], 0x7FFF);
    // Alpha 0x80 is 128, which leaves 255 - 128 = 127 parts of the white. Red becomes 64 + 127 =
    // 191, green and blue 127.
    EXPECT_EQ(target[8], packRGB16(0x40 + 255 * 127 / 255, 127, 127));
    EXPECT_EQ(target[9], packRGB16(0, 0, 255));

    EXPECT_EQ(ui.Draw(0, 0, 17, 1, image), 0) << "wider than the target";
    EXPECT_EQ(ui.Draw(0, 0, 0, 1, image), 0);
    EXPECT_EQ(ui.Draw(0, 0, 1, 1, nullptr), 0);
    setRenderTarget(nullptr, 0, 0);
    EXPECT_EQ(ui.Draw(0, 0, 1, 1, image), 0);
}

TEST(PackRGB16, ClampsAndPacksForEachFormat) {
    selectPixelFormat(PIXFMT_RGB555);
    // 300 is held at 255 and packs to 31, and -4 is held at 0 instead of spilling into other
    // channels.
    EXPECT_EQ(packRGB16(300, -4, 255), (31 << 10) | 31);
    selectPixelFormat(PIXFMT_RGB565);
    EXPECT_EQ(packRGB16(255, 255, 0), (31 << 11) | (63 << 5));
    selectPixelFormat(PIXFMT_BGR565);
    EXPECT_EQ(packRGB16(255, 0, 0), 31);
    resetRenderer();
}

}  // namespace
}  // namespace displaytest
