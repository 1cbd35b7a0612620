#pragma once
// A press belongs to where it began. The left press held now began on one surface: the world,
// the open panel's rectangle or the HUD bar below the play field. A control starts a drag or
// takes a click only from a press that began on its own surface or cell; one begun on the world,
// a panel or the HUD and moved over another control starts nothing there. Every control that
// starts a drag from a held button asks one of these; a button group keeps its own pressed id,
// and the bag's and storages' cells take their source at the press itself. Main
// thread only.

enum class PressSurface { World, Panel, Hud };

// The surface under the point where the left press began (the engine's press position).
PressSurface pressSurface();
// 1 while the left button is held and its press began on `surface`.
int pressBeganOn(PressSurface surface);
// 1 while the left button is held and its press began inside the box (edges included): a
// control's own cell.
int pressBeganInside(int x0, int y0, int x1, int y1);
