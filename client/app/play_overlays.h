#pragma once
// The overlays of the play frame: the parts drawn over everything else that take a press
// before what lies under them. One press, one action: a press that lands on an overlay is
// that overlay's alone, from the frame it goes down through the frame it is let go. Every
// other step of the frame (the pending target, the field's lists, the panels and the HUD, the
// minimap, the world and the other overlays) sees no mouse button meanwhile, so a pick, an
// answer or a close is never also a click, a walk or a pick on what lies under it. The keys
// the open popup menu takes are its own the same way: no other step sees them go down.

#include <cstdint>
#include <iterator>

#include "client/app/popup_menu.h"
#include "client/hud/click_tracker.h"

// The frame steps that see the mouse and the keys.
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
// it lands on (or to none), a hold whose release frame has passed ends, and the open menu
// takes its keys for the frame (unless the box, which closes it, is up).
void takeFramePress();
// The overlay (index into kPlayOverlays) holding this frame's press, -1 none.
int framePressOverlay();

// For the length of a step: the mouse buttons withheld while an overlay run by another step
// holds the press, and the popup menu's keys withheld from every step but the menu's while
// the menu was open at the frame's top.
class PlayStepInput {
public:
    explicit PlayStepInput(int step);
    ~PlayStepInput();
    PlayStepInput(const PlayStepInput&) = delete;
    PlayStepInput& operator=(const PlayStepInput&) = delete;

private:
    static bool heldByAnother(int step);
    WithheldButtons buttons_;
    bool keysWithheld_;
    uint8_t savedKeys_[std::size(kPopupMenuKeys)] = {};
};

// No overlay holds a press and the menu's keys are free (the map reset and tests).
void resetPlayOverlays();
