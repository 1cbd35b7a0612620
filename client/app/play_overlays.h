#pragma once
// The overlays of the play frame: the parts drawn over everything else that take a press
// before what lies under them. One press, one action: a press that lands on an overlay is
// that overlay's alone, from the frame it goes down through the frame it is let go. Every
// other step of the frame (the pending target, the field's lists, the panels and the HUD, the
// minimap, the world and the other overlays) sees no mouse button meanwhile, so a pick, an
// answer or a close is never also a click, a walk or a pick on what lies under it.

#include "client/hud/click_tracker.h"

// The frame steps that see the mouse.
enum PlayStep : int {
    kStepTargetAction,
    kStepChatLine,
    kStepPopupMenu,
    kStepMessageBox,
    kStepKeys,
    kStepFieldLists,
    kStepNpcTalk,
    kStepPartyGauges,
    kStepPanels,  // the panels, the HUD bar and what the panels open over themselves
    kStepMinimap,
    kStepWorld,
};

struct PlayOverlay {
    const char* name;
    int step;             // the frame step that runs it
    int (*takesPress)();  // 1 when a press now would land on it
};

// Topmost first: the first one a press lands on takes it.
extern const PlayOverlay kPlayOverlays[];
extern const int kPlayOverlayCount;

// Once at the top of every play frame, before any step: a new press goes to the first overlay
// it lands on (or to none), and a hold whose release frame has passed ends.
void takeFramePress();
// The overlay (index into kPlayOverlays) holding this frame's press, -1 none.
int framePressOverlay();

// For the length of a step: the mouse buttons withheld while an overlay run by another step
// holds the press.
class PlayStepMouse {
public:
    explicit PlayStepMouse(int step) : buttons_(heldByAnother(step)) {}

private:
    static bool heldByAnother(int step);
    WithheldButtons buttons_;
};

// No overlay holds a press (the map reset and tests).
void resetPlayOverlays();
