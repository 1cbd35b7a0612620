#pragma once
// The inventory in a hand scene: opening it (or another panel) from the HUD's bar, the
// button's click as a hand gives it and the stage that waits for the panel and clicks again
// where the first click went astray; where the open inventory shows its bag's cells; and the
// count popup a drop of a stack or of gold asks.
#include <cstdint>

#include "client/hud/count_popup.h"
#include "client/hud/hud_bar.h"
#include "client/panels/inventory_items.h"
#include "client/panels/inventory_panel.h"
#include "client/state/hero.h"
#include "engine/ui/button_group.h"
#include "platform/input.h"
#include "testkit/frame_driver.h"
#include "tests/display_x11/hand_scene.h"

namespace x11test {

constexpr int kInventoryHudButton = kHudFirstPanelButton + 1;
constexpr int kSkillHudButton = kHudFirstPanelButton + 2;

// A point over the world, away from the HUD, the panels and the chat pane.
constexpr int kWorldX = 200, kWorldY = 150;

// Clicks the HUD's button `id`, then moves off the bar, which holds the pointer while it
// rests there; false when the HUD shows no such button.
inline bool clickHudButton(testkit::FrameDriver& hand, int id) {
    ButtonRect r{};
    if (!s_hudButtons.IsVisible(id) || !s_hudButtons.GetButtonRect(id, &r)) return false;
    const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    hand.moveTo(x, y).wait(3).click(x, y, 0, 3).wait(6).moveTo(kWorldX, kWorldY).wait(2);
    return true;
}

// A panel opened with its HUD button, as one stage of a scene: `opened()` runs on each frame
// of the stage and answers true once the panel is open and the hand has done all it was
// given. The stage waits `settleFrames` before the first click (the field takes the first
// frames after entering); the first click may only take the focus from the chat line, so
// the button is clicked up to twice more before the scene fails.
template <typename Stage>
class HudPanelOpening {
public:
    HudPanelOpening(HandScene<Stage>& scene, int button, int (*isOpen)(), const char* noButton, const char* notOpened,
                    int settleFrames = 0)
        : scene_(scene), isOpen_(isOpen), noButton_(noButton), notOpened_(notOpened), button_(button),
          settleFrames_(settleFrames) {}

    bool opened() {
        if (clicks_ == 0) {
            if (scene_.frames >= settleFrames_) click();
            return false;
        }
        if (scene_.frames - clickedAt_ < 6 || !scene_.hand().done()) return false;
        if (isOpen_()) return true;
        if (clicks_ < 3) click();
        else scene_.fail(notOpened_);
        return false;
    }

private:
    void click() {
        if (!clickHudButton(scene_.hand(), button_)) return scene_.fail(noButton_);
        ++clicks_;
        clickedAt_ = scene_.frames;
    }

    HandScene<Stage>& scene_;
    int (*isOpen_)();
    const char* noButton_;
    const char* notOpened_;
    int button_;
    int settleFrames_;
    int clicks_ = 0;
    int clickedAt_ = 0;
};

// The count popup of `kind` asks how many: the hand takes the count it offers with Enter.
// False, and the scene failed with `why`, when no such popup is open.
template <typename Stage>
bool acceptCount(HandScene<Stage>& scene, int kind, const char* why) {
    if (!s_countPopup.isOpen() || s_countPopup.m_iKind != kind) {
        scene.fail(why);
        return false;
    }
    scene.hand().key(plat::kKeyReturn, 0, 2).wait(4);
    return true;
}

// Bag cell `slot` of the open inventory on the screen.
inline ItemRect bagCell(int slot) {
    int ox, oy;
    inventoryItemsOrigin(ox, oy);
    return bagCellRect(ox, oy, slot);
}

// The first bag cell holding an item of this template; -1 when none does.
inline int bagCellOf(uint16_t templateIndex) {
    for (int c = 0; c < inventoryBagSize(); ++c)
        if (const ItemInstance* i = s_hero.getItem(c, 1, 0); i && i->templateIndex() == templateIndex) return c;
    return -1;
}

}  // namespace x11test
