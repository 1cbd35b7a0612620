#pragma once
// The data loaders name the texts of their error boxes by message-table number. The text
// tables install the source of those texts at start-up; until then a number stands for
// its text ("message 13"), so a box is never empty.
using DataMessageSource = const char* (*)(int number);

void setDataMessageSource(DataMessageSource source);
const char* dataMessageText(int number);
void resetDataMessageSource();

// Entry `entry` of text table slot `slot`; the text tables install the source. Without one
// (or for an entry the source does not have) the text is empty.
using DataTableTextSource = const char* (*)(int slot, int entry);
void setDataTableTextSource(DataTableTextSource source);
const char* dataTableText(int slot, int entry);
