#pragma once
// What the chat line asks of its neighbours: the chat pane's tab and whisper memory, the
// chat builders, the party, and the windows that hold the line back. One
// place, so that the rules in chat_input.cpp and chat_commands.cpp read as they run.
#include <cstdint>

int currentChatTab();
// Switches the pane to the tab (unhiding a hidden pane, or refreshing it).
void switchChatTab(int tab);
// The name of the last player who whispered to us, or null.
const char* lastWhisperFrom();
int sendChatLine(const char* text, int tab, int shout);
int sendWhisperLine(const char* name, const char* text);
// 1 when the REPORT capture started, 0 when it was running (and restarted).
int startReportCapture();

int heroInParty();
int heroLeadsParty();
int hudHidden();

// Windows that hold the line back or take it.
int isGuildFormOpen();
int isDropCleanOpen();
int panelTakesChatLine(const char* text);
