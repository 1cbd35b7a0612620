#pragma once
// The front-end screens (title, character select, character create) slide their panels and
// buttons in and out with the screen's fade, by one reading of its level.

// The level the screen is shown at: the presenter's fade level (0 all fade colour .. 32 the
// whole picture) while a fade runs, 32 while none does (a level left without a fade is not
// drawn).
int slideFadeLevel();
// How far a panel stands from its place at that level: `distance` at 0, none at 32.
int slideOffset(int distance);
