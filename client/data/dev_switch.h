#pragma once
// The developer-machine switch ("isDevPC" of the game's registry key): the start-up reads it;
// character creation and the skill file's chooser ask it.

extern int s_isDevPC;
