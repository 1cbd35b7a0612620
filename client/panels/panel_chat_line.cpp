#include "client/panels/panel_chat_line.h"

#include <cstring>

#include "client/hud/chat_input.h"
#include "engine/ui/edit_box.h"

void putPanelChatLine(const char* line, int selectFrom) {
    if (!isChatInputOpen()) openChatInput(0, -1);
    setChatInputText(line);
    const int length = static_cast<int>(std::strlen(line));
    if (selectFrom >= 0 && s_chatEditMade) s_chatEdit.SetSel(0, selectFrom > length ? length : selectFrom, -1);
}
