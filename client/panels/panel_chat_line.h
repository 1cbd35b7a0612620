#pragma once
// The chat box opened (when it is not) with a line a panel or a menu suggests, the part from
// `selectFrom` on selected, so that what the player types replaces it; a negative
// `selectFrom` selects nothing.
void putPanelChatLine(const char* line, int selectFrom);
