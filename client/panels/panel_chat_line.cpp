/*
 * Puts a suggested line into the chat edit box, opening the box first if needed.
 */
#include "client/panels/panel_chat_line.h"

#include <cstring>

#include "client/hud/chat_input.h"
#include "engine/ui/edit_box.h"

void putPanelChatLine(const char* line, int selectFrom, int selectTo) {
    if (!isChatInputOpen()) openChatInput(0, -1);
    setChatInputText(line);
    const int length = static_cast<int>(std::strlen(line));
    if (selectFrom < 0 || !s_chatEditMade) return;
    const int from = selectFrom > length ? length : selectFrom;
    // For a line of 5 bytes a `selectTo` of 9 becomes 5; any negative value becomes -1.
    const int to = selectTo < 0 ? -1 : (selectTo > length ? length : selectTo);
    s_chatEdit.SetSel(0, from, to);
}
