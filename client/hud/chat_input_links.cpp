#include "client/hud/chat_input_links.h"

#include "client/data/text_table.h"
#include "client/field/actor.h"
#include "client/hud/chat_history.h"
#include "client/hud/chat_pane.h"
#include "client/hud/drop_clean_window.h"
#include "client/hud/forbidden_words.h"
#include "client/net/agent.h"
#include "client/state/hud_flags.h"

namespace {
constexpr uint32_t kRed = 0x0000FF;  // COLORREF
}

int currentChatTab() { return s_chatMode; }

void switchChatTab(int tab) {
    // The line's tab is known good here, so a hidden pane is shown and a shown one refreshed.
    if (tab == s_chatMode && !isChatPaneHidden()) {
        refreshChatView();
        return;
    }
    setChatMode(tab);
}

const char* lastWhisperFrom() { return s_lastWhisperFrom; }

int lineHasForbiddenWord(const char* text) {
    return containsForbiddenWord(text, g_textTables[kForbiddenWordSlot], s_loadTextData.m_counts[kForbiddenWordSlot]);
}

void addRedPaneLine(const char* text) { addChatLine(kRed, text, nullptr); }

int sendChatLine(const char* text, int tab, int shout) { return s_agent.sendChat(text, tab, shout); }

int sendWhisperLine(const char* name, const char* text) { return s_agent.sendWhisper(name, text); }

int startReportCapture() { return s_chatHistory.startReport(); }

// The field's party queries: the hero's own actor is a member of its party.
int heroInParty() { return s_pPlayerActor && isPartyMember(s_pPlayerActor->m_wId, nullptr); }
int heroLeadsParty() { return s_pPlayerActor && isPartyLeader(s_pPlayerActor->m_wId); }

int hudHidden() { return s_hudHidden; }

int isGuildFormOpen() {
    // not built yet: the guild-creation form (panel 16, panels)
    return 0;
}

int isDropCleanOpen() { return isDropCleanWindowOpen(); }

int panelTakesChatLine(const char* text) {
    (void)text;
    // not built yet: panel 35's text handler (panels)
    return 0;
}
