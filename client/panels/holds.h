#pragma once
// Every hold ends with its owner. A hold is what a press leaves standing for the frames after
// it: a mouse-owner word, a grab, a drag, a carried item. Each belongs to a panel; when the
// panel ends, by whatever road (its own close, the close chain, a server's close, answer or
// completion, a map change, a lost connection, the next character), its holds end with it, and
// nothing a hold would send on its release goes out afterwards. Every road passes the panel's
// end in `client/field/open_panel.cpp` (the close chain, `endPanel`, the panel state's reset),
// which runs endPanelHolds through its hook; the way back runs endPlayHolds for the HUD's too.
// Main thread only.

struct HoldRow {
    const char* name;
    int (*held)();       // 1 while the hold stands
    int (*ownerOpen)();  // 1 while what it belongs to is still there to take its release
};

// The holds, one row each: a new hold gets its row here and falls into the checks.
const HoldRow* holdRows(int& count);

// A panel ended: every hold a panel owns ends, the item drag with it (whatever it was to land
// on goes with the panel), and nobody holds the mouse.
void endPanelHolds();
// The play ended for this character: the panels' holds and the HUD's (the skill drag, the
// selected slots and the quick slot's item drag).
void endPlayHolds();

// The name of the first hold standing without its owner, or null when every hold has one: the
// check a random play runs after each step.
const char* holdWithoutOwner();
