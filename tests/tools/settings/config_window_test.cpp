// The dialog window clicked through with the mouse (SDL's dummy driver): the clicks reach
// the radio buttons, check boxes and push buttons, OK writes, Cancel and closing never do.
#include <gtest/gtest.h>

#include "engine/core/byte_order.h"
#include "engine/core/engine_flavour.h"
#include "engine/core/input_snapshot.h"
#include "launcher/framework/text_output.h"
#include "platform/clock.h"
#include "platform/font.h"
#include "platform/fs.h"
#include "platform/input.h"
#include "testkit/app_writers.h"
#include "testkit/temp_dir.h"
#include "tools/settings/config_window.h"

namespace {

using Bytes = std::vector<uint8_t>;

class ConfigWindow : public ::testing::Test {
protected:
    void SetUp() override {
        setEngineFlavour(EngineFlavour::Settings);
        plat::useManualClock();
        resetInputSnapshot();
        plat::resetInput();
    }
    void TearDown() override {
        dialog.close();
        fw::resetTextOutput();
        plat::resetFonts();
    }

    void clickAt(int x, int y) {
        plat::injectMouseMove(dialog.window(), x, y);
        dialog.step();
        plat::injectMouseButton(dialog.window(), 0, true);
        dialog.step();
        plat::injectMouseButton(dialog.window(), 0, false);
        dialog.step();
    }
    void click(int id) {
        int x, y, w, h;
        ASSERT_TRUE(ConfigDialogWindow::controlRect(id, x, y, w, h));
        clickAt(x + 3, y + h / 2);
    }
    Bytes file() {
        Bytes b;
        plat::readWholeFile(dir.file("config.cfg"), b);
        return b;
    }

    testkit::TempDir dir;
    ConfigDialogWindow dialog;
};

TEST_F(ConfigWindow, ClicksChangeTheChoicesAndOkWritesThem) {
    ASSERT_TRUE(dialog.open(dir.path()));
    click(kIdGraphicsMode1);
    click(kIdWindowMode);
    click(kIdSound);
    EXPECT_TRUE(dialog.state().isChecked(kIdGraphicsMode1));
    EXPECT_FALSE(dialog.state().isChecked(kIdGraphicsMode0));
    EXPECT_TRUE(dialog.state().isChecked(kIdWindowMode));
    EXPECT_FALSE(dialog.state().isChecked(kIdSound));
    EXPECT_TRUE(file().empty());
    click(kIdOk);
    EXPECT_EQ(dialog.result(), kConfigSaved);
    const Bytes b = file();
    ASSERT_EQ(b.size(), 134u);
    EXPECT_EQ(readU32LE(&b[4]), 4u);
    EXPECT_EQ(readU32LE(&b[62]), 0x40u);
    EXPECT_EQ(readU32LE(&b[102]), 0u);
    EXPECT_EQ(readU32LE(&b[106]), 1u);
    EXPECT_EQ(readU32LE(&b[122]), 1u);
}

TEST_F(ConfigWindow, CancelAndClosingLeaveTheFileByteForByte) {
    ClientConfig c;
    c.version = 5;
    c.graphicsChoice = 9;
    const Bytes original = testkit::writeConfigFile(c, {1, 2, 3});
    ASSERT_TRUE(plat::writeFileAtomically(dir.file("config.cfg"), original.data(), original.size()));
    for (int how = 0; how < 2; ++how) {
        ASSERT_TRUE(dialog.open(dir.path()));
        click(kIdGraphicsMode2);
        click(kIdExclusive);
        if (how == 0) click(kIdCancel);
        else plat::postMessage(dialog.window(), plat::kMsgClose, 0, 0), dialog.step();
        EXPECT_EQ(dialog.result(), kConfigCancelled);
        EXPECT_EQ(file(), original);
        dialog.close();
    }
}

}  // namespace
