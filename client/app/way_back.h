#pragma once
// The way back: whatever belongs to one character or one login is made fresh before the next
// begins. Each owner has one reset that puts its words back as the start-up left them, and
// these two call them all, so that no word passes on for want of being named in a list.
// Kept on purpose, as the run's and not the character's: the settings (s_clientConfig), the
// remembered account and server, the tables read at start-up, the hooks installed then, and
// the loaded sprites and layouts.

// What one character's play left, forgotten before the next character is chosen.
void resetForNextCharacter();

// The title's entry calls this. Every road out of the play passes it: a lost connection, the
// leave, a refused entry, the server select; character select is reached from the play only
// through the title's login. The character's words and the login's.
void resetForNextLogin();
