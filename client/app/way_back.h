#pragma once
// The way back to the title: every return to the title (a lost connection, the server
// select, a refused entry) passes the title's entry, which calls this. What one login's play
// left waiting for an answer, a confirm or a click is forgotten there, so that the next login
// starts as the first did. Tables read at start-up and the hooks installed then stay.
void resetForNextLogin();
