#pragma once
// The steps a hand scene takes through the client's panels and boxes: a button its group
// shows, the box's buttons and what the box asks, a panel the server opens, and the test's
// clock that the frames advance.
#include <cstdint>

#include "client/hud/hud_bar.h"
#include "client/panels/inventory_panel.h"
#include "client/panels/panel_manager.h"
#include "client/state/message_box.h"
#include "engine/ui/button_group.h"
#include "platform/clock.h"
#include "testkit/test_server.h"
#include "tests/display_x11/hand_scene.h"

namespace x11test {

// The middle of a button the group shows; false when it shows none by that id.
inline bool buttonCentre(cBUTTONGROUP& group, int id, int& x, int& y) {
    ButtonRect r{};
    if (!group.IsVisible(id) || !group.GetButtonRect(id, &r)) return false;
    x = (r.left + r.right) / 2;
    y = (r.top + r.bottom) / 2;
    return true;
}

// A button the group shows, clicked by the scene's hand; false when the group shows none by
// that id.
template <typename Stage>
bool clickButton(HandScene<Stage>& scene, cBUTTONGROUP& group, int id) {
    int x, y;
    if (!buttonCentre(group, id, x, y)) return false;
    scene.clickAt(x, y);
    return true;
}

// The open box asks with `answer` on its first button.
inline bool boxAsks(int answer) { return s_messageBox.m_bActive && s_messageBox.m_buttonIds[0] == answer; }

// The open box's button with this id, clicked; false when no box shows it.
template <typename Stage>
bool clickBoxButton(HandScene<Stage>& scene, int id) {
    return s_messageBox.m_bActive && clickButton(scene, s_messageBox.buttons, id);
}

// The yes of the box that asks with `answer`; false when no box asks it or its yes is not on
// the screen.
template <typename Stage>
bool answerYes(HandScene<Stage>& scene, int answer) {
    return boxAsks(answer) && clickBoxButton(scene, answer);
}

// A panel the server opens: true once it is the current panel and the hand has done all it
// was given; the scene fails when the stage has waited its answer frames for it.
template <typename Stage>
bool serverOpened(HandScene<Stage>& scene, int panel, const char* why) {
    if (s_currentPanel != panel) {
        scene.waitFor(why);
        return false;
    }
    return scene.hand().done();
}

// The HUD's inventory button, clicked until the inventory is open: the first click may only
// take the focus from the chat line. True once it is open and the hand has done all it was
// given; the scene fails after the third click that opened nothing.
struct HudInventory {
    int clicks = 0;

    template <typename Stage>
    bool open(HandScene<Stage>& scene) {
        if (!scene.hand().done()) return false;
        if (isInventoryOpen()) return true;
        if (clicks == 3) {
            scene.fail("the HUD button did not open the inventory");
        } else if (!clickButton(scene, s_hudButtons, kHudFirstPanelButton + 1)) {
            scene.fail("the HUD has no inventory button");
        }
        ++clicks;
        return false;
    }
};

// The client's clock for a scene (runHandScene's `prepare`): the frames advance the test's
// clock as they pace themselves, and nothing reads the machine's.
inline void useTestClock() { plat::useManualClock(1'000'000); }

// The demo world with no relay for the client to join: the scenes of the panels ask nothing of
// the relay and meet the game server alone, as the world they check was set up.
inline void withoutRelay(testkit::DemoWorld& world) { world.relayAddress.clear(); }

// Plays the scene in the world (`prepare` first in the client's child) and expects it to pass;
// once the child has ended, the server reads what the client sent before it closed (so a
// scene's last frames need not wait for its last request to be read), and the scene's
// pictures are listed.
template <typename Scene, typename Stage>
void playScene(Scene& t, RelayedWorld& w, HandScene<Stage>& scene, const char* name, const SceneScript& script,
               void (*prepare)() = nullptr) {
    EXPECT_EQ(t.play(w, script, prepare), 0);
    t.server.poll(10);
    expectPictures(name, scene.pictures.data(), static_cast<int>(scene.pictures.size()));
}

}  // namespace x11test
