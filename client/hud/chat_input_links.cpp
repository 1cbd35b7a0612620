#include "client/hud/chat_input_links.h"

#include "client/field/actor.h"
#include "client/field/form_panel_hooks.h"
#include "client/field/open_panel.h"
#include "client/hud/chat_history.h"
#include "client/hud/chat_pane.h"
#include "client/hud/drop_clean_window.h"
#include "client/net/agent.h"
#include "client/state/hud_flags.h"

namespace {
constexpr int kGuildFormPanel = 16, kTextFormPanel = 35;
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

int sendChatLine(const char* text, int tab, int shout) { return s_agent.sendChat(text, tab, shout); }

int sendWhisperLine(const char* name, const char* text) { return s_agent.sendWhisper(name, text); }

int startReportCapture() { return s_chatHistory.startReport(); }

// The field's party queries: the hero's own actor is a member of its party.
int heroInParty() { return s_pPlayerActor && isPartyMember(s_pPlayerActor->m_wId, nullptr); }
int heroLeadsParty() { return s_pPlayerActor && isPartyLeader(s_pPlayerActor->m_wId); }

int hudHidden() { return s_hudHidden; }

// The name form (panel 16) has its own edit box; the chat line stays shut while it is open.
int isGuildFormOpen() { return s_currentPanel == kGuildFormPanel ? 1 : 0; }

int isDropCleanOpen() { return isDropCleanWindowOpen(); }

// While the text form (panel 35) is open, Enter puts the line into its current field.
int panelTakesChatLine(const char* text) {
    if (s_currentPanel != kTextFormPanel || !s_formPanelHooks.commitTextFormField) return 0;
    s_formPanelHooks.commitTextFormField(text);
    return 1;
}
