// The minimap's update against the mouse: its buttons keep to the strip even when the sprite
// sets lack their pictures, so a press on the world is the world's, and a press on a button
// acts on release.
#include <gtest/gtest.h>

#include "client/data/sprite_registry.h"
#include "client/field/field_map.h"
#include "client/field/hover_state.h"
#include "client/field/open_panel.h"
#include "client/hud/minimap.h"
#include "client/state/config_record.h"
#include "engine/display/input_device.h"
#include "client/hud/minimap_rules.h"

namespace {

class MinimapUpdateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // No picture of either sprite set: the demo's interface sets lack the panel buttons.
        s_interfaceSprite.Release();
        s_interface2Sprite.Release();
        s_screenWidth = 800;
        s_screenHeight = 600;
        s_clientConfig.minimapMode = 0;
        resetPanelState();
        resetButtonCapture();
        s_hoverOwner = kHoverNone;
        resetMinimap();
        layoutMinimap();
        mouse(0, 0, false, false);
    }
    void TearDown() override {
        mouse(0, 0, false, false);
        resetButtonCapture();
        s_hoverOwner = kHoverNone;
        resetMinimapState();
    }
    static void mouse(int x, int y, bool pressed, bool down) {
        s_mousePos.x = x;
        s_mousePos.y = y;
        s_leftPressed = pressed;
        s_leftDown = down;
    }
    // A press, a held frame and the release at one point, the minimap updated each frame;
    // the hover owner while the button was held.
    static int clickAt(int x, int y) {
        mouse(x, y, true, true);
        updateMinimap();
        mouse(x, y, false, true);
        updateMinimap();
        const int heldOwner = s_hoverOwner;
        mouse(x, y, false, false);
        updateMinimap();
        return heldOwner;
    }
};

TEST_F(MinimapUpdateTest, APressOnTheWorldStaysTheWorlds) {
    // Below the strip and the map area, at the right edge where the buttons sit.
    const MinimapState& m = s_field.minimapState;
    ASSERT_TRUE(m.laidOut());
    for (const int x : {s_screenWidth - 11, s_screenWidth - 60, s_screenWidth - 100}) {
        const int y = m.frameRect.y1 + 120;
        EXPECT_EQ(clickAt(x, y), kHoverNone) << x;
        EXPECT_EQ(s_hoverOwner, kHoverNone);
        EXPECT_EQ(s_buttonCapture, 0) << "the minimap kept the mouse from the other buttons";
        EXPECT_EQ(m.largeViewShown, 0);
        EXPECT_EQ(m.questFilterShown, 0);
        EXPECT_EQ(s_clientConfig.minimapMode, 0);
    }
}

TEST_F(MinimapUpdateTest, APressOnAButtonWithoutPictureActsInItsCell) {
    const MinimapState& m = s_field.minimapState;
    ButtonRect r{};
    ASSERT_TRUE(s_minimapPanelButtons.GetButtonRect(kMinimapLargeView, &r));
    EXPECT_TRUE(m.frameRect.contains(r.left, r.top) && m.frameRect.contains(r.right, r.bottom));
    EXPECT_EQ(clickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2), kHoverMinimapButtons);
    EXPECT_EQ(m.largeViewShown, 1);
    EXPECT_EQ(s_hoverOwner, kHoverNone);
    ASSERT_TRUE(s_minimapSizeButtons.GetButtonRect(kMinimapCollapse, &r));
    clickAt(r.left, r.bottom);
    EXPECT_EQ(s_clientConfig.minimapMode, kMinimapCollapsed);
}

}  // namespace
