#pragma once
// What the HUD's text surfaces need in a test: the cell-face text objects, the second
// interface set with the banner bar and the boost icons, a message table whose texts the
// test sets, and a manual clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/hero/hero.h"
#include "client/net/messages/login_messages.h"
#include "client/state/boost_seconds.h"
#include "client/state/config_record.h"
#include "client/state/game_mode_state.h"
#include "engine/sprite/sprite.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_sprites.h"
#include "testkit/ui_surface.h"

namespace hudtest {

constexpr int kCapWidth = 6, kBarHeight = 50, kIconWidth = 30, kIconHeight = 16;
constexpr uint16_t kBarPixel = 0x7C1F, kIcon200Pixel = 0x03E0, kIcon400Pixel = 0x7C00;
constexpr int kMessageCount = 2200;

class HudTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::setHeadless(true);
        plat::useManualClock(5'000'000);
        // The surface first: sprite sets take the render target's pixel format as they load.
        surface = std::make_unique<testkit::UiSurface>(800, 120);
        testkit::useCellFontSlots();
        text.SetFont(0, 1);
        text.m_bShadow = 0;
        bold.SetFont(1, 1);
        bold.m_bShadow = 0;
        std::vector<testkit::SolidFrame> frames(90, testkit::SolidFrame{1, 1, 0});
        frames[85] = frames[87] = {kCapWidth, kBarHeight, kBarPixel};
        frames[86] = {1000, kBarHeight, kBarPixel};
        frames[88] = {kIconWidth, kIconHeight, kIcon200Pixel};
        frames[89] = {kIconWidth, kIconHeight, kIcon400Pixel};
        ASSERT_TRUE(testkit::loadSolidSprite(s_interface2Sprite, dir.file("interface2.sd"), frames));
        messages.assign(kMessageCount, nullptr);
        g_textTables[kMessageSlot] = messages.data();
        s_loadTextData.m_counts[kMessageSlot] = kMessageCount;
        resetHero();
        resetBoostSeconds();
        s_joinResult = JoinResult{};
        s_screenWidth = 800;
        s_screenHeight = 600;
        s_frameCounter = 0;
    }
    void TearDown() override {
        g_textTables[kMessageSlot] = nullptr;
        s_loadTextData.m_counts[kMessageSlot] = 0;
        g_textTables[1] = nullptr;
        s_loadTextData.m_counts[1] = 0;
        s_interface2Sprite.Release();
        resetHero();
        resetBoostSeconds();
        s_joinResult = JoinResult{};
        s_frameCounter = 0;
        plat::useSystemClock();
        surface.reset();
        testkit::resetUiState();
    }
    // Message n of the main table; the text must outlive the test.
    void setMessage(int n, const char* t) { messages[static_cast<size_t>(n)] = const_cast<char*>(t); }

    std::unique_ptr<testkit::UiSurface> surface;
    testkit::TempDir dir;
    cTEXT text, bold;
    std::vector<char*> messages;
};

}  // namespace hudtest
