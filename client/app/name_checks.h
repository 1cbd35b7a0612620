#pragma once
// The local checks of the names the front-end modes send: the account of a login and the
// name of a new character. Both work byte-wise on Shift-JIS text.

// containsText (client/hud/forbidden_words.h) is the one substring test on character
// starts; the name checks below use it.
#include "client/hud/forbidden_words.h"

// 1 when the text may be sent as an account name: at least 4 bytes of a-z, A-Z, 0-9, '.',
// '@' and '_'.
int checkAccountName(const char* text);

// 1 when the text may be used as a new character name: at least 4 bytes, no "GM" in any
// letter case, not "EMPTY" or "dummy!!", no blank at either end, no full-width blank, no
// message-table text 869 or 870, and only double-byte characters, a-z, A-Z, 0-9 and '_'.
int checkCharacterName(const char* text);
