// The chat input as the item message's typing line: opened cleared with the item's preset
// text, all of it selected so the first key replaces it. Enter then hands the line to the
// hero's summary question (chat_input.cpp).
#include "client/hud/item_message_input.h"

#include "client/hero/item_use.h"
#include "client/hud/chat_input.h"

void installItemMessageInput() {
    s_itemUseHooks.openItemMessageInput = [](const char* preset) {
        openChatInput(1, -1);
        setChatInputText(preset);
        if (s_chatEditMade) s_chatEdit.SetSel(0, 0, -1);
    };
}
