// The dialog window clicked through with the mouse (SDL's dummy driver): the clicks reach
// the radio buttons, check boxes and push buttons, OK writes, Cancel and closing never do.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>

#include "client/app/client_config.h"
#include "engine/core/byte_order.h"
#include "engine/core/error_box.h"
#include "engine/core/engine_flavour.h"
#include "engine/core/input_snapshot.h"
#include "launcher/framework/text_output.h"
#include "platform/clock.h"
#include "platform/font.h"
#include "platform/fs.h"
#include "platform/input.h"
#include "platform/msgbox.h"
#include "testkit/app_writers.h"
#include "testkit/file_modes.h"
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
        plat::clearRecordedMessageBoxes();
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

// What the player is told when "config.cfg" cannot be read or written: a box over the
// dialog naming the file and the reason. A save that failed keeps the dialog open and the
// old file as it was; the choices are still there for the next OK.
TEST_F(ConfigWindow, AFileThatCannotBeReadOrWrittenIsToldAndAFailedSaveKeepsTheDialog) {
    ClientConfig c;
    c.version = 5;
    c.graphicsChoice = 1;
    const Bytes original = testkit::writeConfigFile(c);
    const std::string path = dir.file("config.cfg");
    const std::string notSaved = "\nThe settings were not saved.";
    const struct {
        const char* name;
        void (*makeFailure)(const std::string& folder, const std::string& file);
        int readError, writeError;  // 0: no box
    } cases[] = {
        {"a read-only folder", [](const std::string& folder, const std::string&) { chmod(folder.c_str(), 0555); }, 0,
         EACCES},
        {"a file without read permission",
         [](const std::string&, const std::string& file) { chmod(file.c_str(), 0200); }, EACCES, 0},
        {"a folder in the file's place",
         [](const std::string&, const std::string& file) {
             unlink(file.c_str());
             mkdir(file.c_str(), 0755);
         },
         EISDIR, EISDIR},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        ASSERT_TRUE(plat::writeFileAtomically(path, original.data(), original.size()));
        k.makeFailure(dir.path(), path);
        plat::clearRecordedMessageBoxes();
        {
            testkit::ModesApply modes;
            ASSERT_TRUE(dialog.open(dir.path()));
            std::vector<plat::RecordedBox> boxes = plat::recordedMessageBoxes();
            if (k.readError) {
                ASSERT_EQ(boxes.size(), 1u);
                EXPECT_EQ(boxes[0].text, "cannot read " + path + " (error " + std::to_string(k.readError) + ": " +
                                             std::strerror(k.readError) +
                                             ")\nThe dialog shows the start values; OK replaces the file.");
            } else {
                EXPECT_TRUE(boxes.empty());
            }
            plat::clearRecordedMessageBoxes();
            click(kIdWindowMode);
            click(kIdOk);
            boxes = plat::recordedMessageBoxes();
            if (k.writeError) {
                ASSERT_EQ(boxes.size(), 1u);
                EXPECT_EQ(boxes[0].text, "cannot write " + path + " (error " + std::to_string(k.writeError) + ": " +
                                             std::strerror(k.writeError) + ")" + notSaved);
                EXPECT_EQ(boxes[0].caption, kConfigDialogCaption);
                EXPECT_EQ(boxes[0].codePage, 932);
                EXPECT_EQ(dialog.result(), 0) << "the dialog stays open";
                EXPECT_TRUE(dialog.step());
                EXPECT_TRUE(dialog.state().isChecked(kIdWindowMode));
            } else {
                EXPECT_TRUE(boxes.empty());
                EXPECT_EQ(dialog.result(), kConfigSaved);
            }
        }
        // As it was where the save failed; the player's choice where it was saved.
        chmod(dir.path().c_str(), 0755);
        chmod(path.c_str(), 0644);
        if (!k.writeError) {
            EXPECT_EQ(readU32LE(&file()[62]) & 0x40u, 0x40u);
        }
        if (k.writeError == EACCES) {
            EXPECT_EQ(file(), original);
            click(kIdOk);  // the folder writable again: the same choices are saved
            EXPECT_EQ(dialog.result(), kConfigSaved);
            EXPECT_EQ(readU32LE(&file()[62]) & 0x40u, 0x40u);
        }
        dialog.close();
        rmdir(path.c_str());
    }
}

// The client's load of a file Tunebench saved: Tunebench edits only its own fields, and
// the client's choices it never shows (the I key's question, game option 35) are what the
// player left them. A record older than the client's own still gets that option's default.
TEST_F(ConfigWindow, TheClientReadsBackTheOptionsTunebenchDoesNotShowAsThePlayerLeftThem) {
    const struct {
        const char* name;
        bool clientSaved;  // false: an old record, version 3
        bool askFirst;     // the option as the file holds it
        bool askAfter;     // as the client has it after Tunebench's save
    } cases[] = {
        {"the client's file, option off", true, false, false},
        {"the client's file, option on", true, true, true},
        {"an old record", false, false, true},
    };
    testkit::ScopedCurrentDir cd(dir.path());
    const std::string startDir = s_startDir;
    std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        resetClientConfig();
        if (k.clientSaved) {
            s_clientConfig.flags = k.askFirst ? (s_clientConfig.flags | kConfigAskInventory)
                                              : (s_clientConfig.flags & ~kConfigAskInventory);
            ASSERT_EQ(saveConfig(), 1);
        } else {
            ClientConfig old;
            old.version = 3;
            old.flags = k.askFirst ? kConfigAskInventory : 0;
            const Bytes b = testkit::writeConfigFile(old);
            ASSERT_TRUE(plat::writeFileAtomically(dir.file("config.cfg"), b.data(), b.size()));
        }
        ASSERT_TRUE(dialog.open(dir.path()));
        click(kIdLargeLayout);
        click(kIdOk);
        ASSERT_EQ(dialog.result(), kConfigSaved);
        dialog.close();

        resetClientConfig();
        ASSERT_EQ(loadConfig(), 1);
        EXPECT_EQ((s_clientConfig.flags & kConfigAskInventory) != 0, k.askAfter);
        EXPECT_NE(s_clientConfig.flags & kConfigLargeLayout, 0) << "the dialog's own choice";
    }
    resetClientConfig();
    std::snprintf(s_startDir, sizeof s_startDir, "%s", startDir.c_str());
}

}  // namespace
