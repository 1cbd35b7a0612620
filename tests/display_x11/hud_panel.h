#pragma once
// A panel of the HUD's bar opened in a hand scene: the button's click as a hand gives it and
// the stage that waits for the panel and clicks again where the first click went astray.
#include "client/hud/hud_bar.h"
#include "tests/display_x11/hand_scene.h"

namespace x11test {

constexpr int kInventoryHudButton = kHudFirstPanelButton + 1;
constexpr int kSkillHudButton = kHudFirstPanelButton + 2;

// A point over the world, away from the HUD, the panels and the chat pane.
constexpr int kWorldX = 200, kWorldY = 150;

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
    // The click as a hand gives it, then the pointer off the bar, which holds the pointer
    // while it rests there.
    void click() {
        int x, y;
        if (!buttonPoint(s_hudButtons, button_, x, y)) return scene_.fail(noButton_);
        scene_.hand().moveTo(x, y).wait(3).click(x, y, 0, 3).wait(3).moveTo(kWorldX, kWorldY);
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

}  // namespace x11test
