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
    // The left button goes down at the first point and comes up at the last, the mouse
    // passing through every point between.
    void drag(std::initializer_list<std::pair<int, int>> points) {
        bool first = true;
        for (const auto& [x, y] : points) {
            plat::injectMouseMove(dialog.window(), x, y);
            dialog.step();
            if (first) plat::injectMouseButton(dialog.window(), 0, true), dialog.step();
            first = false;
        }
        plat::injectMouseButton(dialog.window(), 0, false);
        dialog.step();
    }
    static std::pair<int, int> inside(int id) {
        int x = 0, y = 0, w = 0, h = 0;
        EXPECT_TRUE(ConfigDialogWindow::controlRect(id, x, y, w, h));
        return {x + 3, y + h / 2};
    }
    void click(int id) {
        const auto [x, y] = inside(id);
        clickAt(x, y);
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

TEST_F(ConfigWindow, OnlyAPressAndReleaseOnTheSameControlChangesIt) {
    ASSERT_TRUE(dialog.open(dir.path()));
    ASSERT_FALSE(dialog.state().isChecked(kIdWindowMode));
    ASSERT_TRUE(dialog.state().isChecked(kIdGraphicsMode0));
    int x, y, w, h;
    ASSERT_TRUE(ConfigDialogWindow::controlRect(kIdWindowMode, x, y, w, h));
    const std::pair<int, int> beside = {x + w + 40, y + h / 2};  // no control there
    ASSERT_EQ(ConfigDialogWindow::toggleControlAt(beside.first, beside.second), -1);

    drag({beside, inside(kIdWindowMode)});            // pressed beside, released on it
    drag({inside(kIdSound), inside(kIdWindowMode)});  // pressed on another box
    drag({inside(kIdOk), inside(kIdGraphicsMode2)});  // pressed on OK, released on a radio button
    EXPECT_FALSE(dialog.state().isChecked(kIdWindowMode));
    EXPECT_TRUE(dialog.state().isChecked(kIdSound));
    EXPECT_TRUE(dialog.state().isChecked(kIdGraphicsMode0));
    EXPECT_FALSE(dialog.state().isChecked(kIdGraphicsMode2));
    EXPECT_EQ(dialog.result(), 0);

    // Pressed on it, out and back in before the release: a click.
    drag({inside(kIdWindowMode), beside, inside(kIdWindowMode)});
    EXPECT_TRUE(dialog.state().isChecked(kIdWindowMode));
    // Pressed on it, released beside: none.
    drag({inside(kIdGraphicsMode2), beside});
    EXPECT_TRUE(dialog.state().isChecked(kIdGraphicsMode0));
}

// The dialog's keys: Enter is the default button (OK, which writes), Escape is Cancel.
TEST_F(ConfigWindow, EnterIsTheDefaultButtonAndEscapeCancels) {
    const struct {
        int keyCode;  // DirectInput: Enter 0x1C, Escape 0x01
        int result;
    } keys[] = {{0x01, kConfigCancelled}, {0x1C, kConfigSaved}};
    for (const auto& k : keys) {
        ASSERT_TRUE(dialog.open(dir.path()));
        click(kIdWindowMode);
        plat::injectKey(k.keyCode, true);
        dialog.step();
        plat::injectKey(k.keyCode, false);
        dialog.step();
        EXPECT_EQ(dialog.result(), k.result) << "key " << k.keyCode;
        EXPECT_EQ(file().empty(), k.result == kConfigCancelled) << "key " << k.keyCode;
        dialog.close();
    }
    ASSERT_EQ(file().size(), 134u);
    EXPECT_EQ(readU32LE(&file()[62]), 0x40u);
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
