#pragma once
// The system-message log: a few coloured lines at the top left that every part of the
// client reports to, the oldest ageing away a while after the latest arrived.
#include <cstdint>

#include "engine/ui/text.h"
#include "engine/ui/text_lines.h"
#include "platform/window.h"

constexpr int kSystemLogLines = 9;
constexpr int kSystemLogLineSize = 256;
constexpr int kSystemMessageSize = 512;  // a formatted message, terminator included
// Ticks of the in-game update: the oldest line goes this long after the latest message,
constexpr int kSystemLogFirstAge = 640;
// and one more line each this many ticks after that.
constexpr int kSystemLogNextAge = 192;

extern cTEXTLINES s_systemLog;
extern int s_systemLogAge;

// Map start: builds the log (9 lines of 256 bytes, line gap 2, at (5, 10)-(460, 1024)), drawn
// with the given text object, and makes the chat input box in the window with that text
// object (setUpChatInput; window 0 makes none).
void setUpSystemLog(plat::WindowId window, cTEXT* text);
// Formats printf-style (cut to 511 bytes on a character boundary) and appends the line in
// the colour (0xBBGGRR); the log drops its oldest line when full.
void printSystemMessage(uint32_t colour, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Once per in-game update tick.
void ageSystemLog();
// The lines on their backing box, when the log holds any.
void drawSystemLog();
// Puts printSystemMessage into s_netServices for the floors below.
void installSystemLog();
// Tests: an empty log without storage, the countdown at 0.
void resetSystemLog();
