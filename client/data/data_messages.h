#pragma once
// The data loaders name the texts of their error boxes by message-table number. The text
// tables install the source of those texts at start-up; until then a number stands for
// its text ("message 13"), so a box is never empty.
using DataMessageSource = const char* (*)(int number);

void setDataMessageSource(DataMessageSource source);
const char* dataMessageText(int number);
void resetDataMessageSource();
