#pragma once
// The '@' commands typed into the chat line: the report capture, the operator's half-size
// view, guild storage, guild fee and notice, friend group names, party value and notice,
// mini-pet and companion names and the name query. Command words are message-table texts,
// compared without case.
//
// Main thread only.
#include <cstdint>

// 1 when the line was a command (carried out or refused); 0 lets it go out as chat.
int runChatCommand(const char* text);

// What an answered guild box sends (kept here until the box's answer arrives).
extern char s_pendingGuildNotice[256];
extern uint16_t s_pendingGuildFee;  // hundredths
// The guild-storage right command names the entry last chosen in the guild window's menu,
// and the group rename the group the friend window shows; those windows set these.
extern int s_panel25Choice;
extern int s_shownFriendGroup;
// Both choices back to the first entry and group: they name the last character's guild page
// and friend group, which a command typed without the menu would otherwise still act on.
void resetChatCommandChoices();

// Splits "word rest": the first blank-delimited word (at most size - 1 bytes) and the text
// after the blanks that follow it; null when there is no rest.
const char* splitChatWord(const char* text, char* word, int size);
// The number at the start of a text as the tokenizer reads it; 0 when none.
int32_t readChatNumber(const char** text);
