#pragma once
// A game folder with the demo status window's layouts, catalogue and presets and a small
// sprite set whose frames have the sizes the demo layouts expect; the window's text object
// on a 800 x 600 surface; the manual clock; frames driven by the test's mouse.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "client/data/status_texts.h"
#include "client/data/text_table.h"
#include "client/field/open_panel.h"
#include "client/hero/hero.h"
#include "client/hud/hud_bar.h"
#include "client/hud/status_window.h"
#include "client/net/messages/login_messages.h"
#include "client/panels/panel_manager.h"
#include "client/state/config_record.h"
#include "engine/display/input_device.h"
#include "engine/ui/text.h"
#include "engine/ui/tooltip.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "testkit/layout_writers.h"
#include "testkit/picture_writers.h"
#include "testkit/rle_builder.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_surface.h"

namespace statustest {

constexpr uint16_t kInk = 0x7FFF, kKey = 0x7C1F;

class StatusWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::setHeadless(true);
        plat::useManualClock(10'000'000);
        surface = std::make_unique<testkit::UiSurface>(800, 600);
        testkit::useCellFontSlots();
        text.SetFont(0, 1);
        text.m_bShadow = 0;
        cwd = std::make_unique<testkit::ScopedCurrentDir>(dir.path());
        writeFiles();
        writeSprites();
        resetIntegratedStatus();
        resetPanelState();
        resetStatusTexts();
        resetInputDevice();
        resetHero();
        s_joinResult = JoinResult{};
        setUpIntegratedStatus(&text);
        // The window's step in the close chain, as the panel manager registers it at start-up.
        registerPanelClose(kStatusPanel, closeIntegratedStatus);
        s_screenWidth = 800;
        s_screenHeight = 600;
        messages.assign(4000, nullptr);
        g_textTables[kMessageSlot] = messages.data();
        s_loadTextData.m_counts[kMessageSlot] = static_cast<int>(messages.size());
        s_hudButtons.InitPlain(64, 2, 0);  // check boxes, as the HUD bar makes them
        s_hudButtons.AddTextItem("", kStatusHudButton, 529, 562, 20, 20, "");
        testkit::useBareFrameBox(&text);
    }
    void TearDown() override {
        resetPanelManager();
        resetIntegratedStatus();
        setUpIntegratedStatus(nullptr);
        resetPanelState();
        registerPanelClose(kStatusPanel, nullptr);
        resetStatusTexts();
        resetInputDevice();
        resetHero();
        s_joinResult = JoinResult{};
        s_hudButtons.Release();
        s_frameBox.Release();
        s_hudBarHooks = HudBarHooks{};
        g_textTables[kMessageSlot] = nullptr;
        s_loadTextData.m_counts[kMessageSlot] = 0;
        cwd.reset();
        plat::useSystemClock();
        surface.reset();
        testkit::resetUiState();
    }

    void writeFiles() { ASSERT_TRUE(testkit::writeDemoStatusFiles(dir.path())); }
    // The demo layouts' frames at their sizes; the rule line 50 wide with 40 pixels drawn.
    void writeSprites() {
        using namespace testkit;
        std::vector<std::pair<int, int>> sizes(kStatusFrameCount, {4, 4});
        for (int i = 0; i < 18; ++i) sizes[static_cast<size_t>(kStatusFirstTabFrame + i)] = {59, 20};
        sizes[kStatusCloseFrame] = sizes[kStatusCloseFrame + 1] = {18, 17};
        for (int i = 0; i < 3; ++i) sizes[static_cast<size_t>(kStatusPlusFrame + i)] = {14, 15};
        sizes[kStatusCellFrame] = {72, 26};
        sizes[kStatusHeaderFrame] = {345, 3};
        SpriteBody body;
        for (size_t f = 0; f < sizes.size(); ++f) {
            const auto [w, h] = sizes[f];
            std::vector<uint16_t> pixels(static_cast<size_t>(w) * h, kInk);
            if (f == kStatusThinLineFrame) {
                pixels.assign(50 * 2, kKey);
                for (int y = 0; y < 2; ++y)
                    for (int x = 0; x < 40; ++x) pixels[static_cast<size_t>(y * 50 + x)] = kInk;
                body.frames.push_back(buildRleFrame16(50, 2, 0, 0, pixels, kKey));
                continue;
            }
            body.frames.push_back(buildRleFrame16(w, h, 0, 0, pixels));
        }
        const std::string path = dir.file("data/interface/game/IntegratedUI.sd");
        dir.write("data/interface/game/.keep", "");
        writeFile(path, buildSpriteFile(body));
    }
    void setMessage(int n, const char* t) { messages[static_cast<size_t>(n)] = const_cast<char*>(t); }

    // One frame of the window with the pointer at (x, y) and the left button as given.
    void frame(int x, int y, int pressed = 0, int down = 0) {
        s_mousePos = {x, y};
        if (pressed) s_pressPos = {x, y};  // as the input device keeps the press's point
        s_leftPressed = pressed;
        s_leftDown = down;
        updateIntegratedStatus();
        s_leftPressed = 0;
    }
    void click(int x, int y) {
        frame(x, y, 1, 1);
        frame(x, y, 0, 0);
    }
    int hudButtonChecked(int id) { return s_hudButtons.IsChecked(id); }

    std::unique_ptr<testkit::UiSurface> surface;
    testkit::TempDir dir;
    std::unique_ptr<testkit::ScopedCurrentDir> cwd;
    cTEXT text;
    std::vector<char*> messages;
};

}  // namespace statustest
