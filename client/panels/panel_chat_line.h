#pragma once
// The chat box opened (when it is not) with a line a panel or a menu suggests, the part from
// `selectFrom` up to `selectTo` (-1: the end) selected, so that what the player types replaces
// it; a negative `selectFrom` selects nothing.
void putPanelChatLine(const char* line, int selectFrom, int selectTo = -1);
