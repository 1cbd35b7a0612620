/*
 * Keeps the system messages shown on screen and draws them over a backing box. Every message
 * passes through printSystemMessage, which formats it, adds a line to s_systemLog and restarts the
 * shared countdown s_systemLogAge. ageSystemLog runs that countdown and takes lines away one at a
 * time. setUpSystemLog has to build the log before messages can be shown, and installSystemLog
 * lets the network code print without including this header.
 */
#include "client/hud/system_log.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "client/field/field_messages.h"
#include "client/hud/boost_timers.h"
#include "client/hud/chat_input.h"
#include "client/net/messages/login_messages.h"
#include "client/net/net_services.h"
#include "engine/core/text_bytes.h"
#include "engine/ui/tooltip.h"

cTEXTLINES s_systemLog;
int s_systemLogAge = 0;

namespace {

constexpr TextRect kSystemLogRect = {5, 10, 460, 1024};
constexpr int kSystemLogLineGap = 2;
constexpr int kTimerOffset = 20;     // room for the boost timers' row
constexpr int kBackingLevel = 10;    // of 32
constexpr int kSolidLevel = 32;
constexpr int kBackingMargin = 8;
constexpr int kScoreOffset = 32;     // room for a field's battle scores
constexpr uint32_t kScoreFieldFlag = 1u << 0, kJoinFlag29 = 1u << 29;

// Server texts are shown as they stand, never used as a format.
void printNetLine(const char* text, uint32_t colour) { printSystemMessage(colour, "%s", text ? text : ""); }

// The log's vertical offset: a later rule overrides an earlier one.
int logOffset() {
    int offset = boostTimersShowing() ? kTimerOffset : 0;
    if ((s_joinResult.flags & kScoreFieldFlag) && s_battle.active) offset = kScoreOffset;
    if (s_joinResult.flags & kJoinFlag29) offset = kTimerOffset;
    if (s_battle.active) offset = 0;
    return offset;
}

}  // namespace

void setUpSystemLog(plat::WindowId window, cTEXT* text) {
    s_systemLog.Release();
    s_systemLog.InitSimple(kSystemLogRect, text, kSystemLogLines, kSystemLogLineSize);
    s_systemLog.SetLineGap(kSystemLogLineGap);
    setUpChatInput(window, text);
}

void printSystemMessage(uint32_t colour, const char* format, ...) {
    char line[kSystemMessageSize] = {};
    int n = 0;
    if (format) {
        va_list args;
        va_start(args, format);
        // The result is the length the whole text would have had, so 512 or more means it was cut.
        // A null format skips this and adds an empty line.
        n = std::vsnprintf(line, sizeof line, format, args);
        va_end(args);
    }
    // vsnprintf cuts by bytes; a double-byte character split at the end is left out whole.
    if (n >= static_cast<int>(sizeof line)) line[charBoundary(line, static_cast<int>(sizeof line) - 1)] = '\0';
    s_systemLog.AddLine(colour, line, 1);
    s_systemLogAge = kSystemLogFirstAge;
}

void ageSystemLog() {
    if (s_systemLogAge != 0) {
        --s_systemLogAge;
        return;
    }
    s_systemLogAge = kSystemLogNextAge;
    s_systemLog.RemoveOldest();
    // The removing tick counts as the first of the next wait: 192 drops to 191 here, so the next
    // line goes exactly 192 ticks later.
    --s_systemLogAge;
}

void drawSystemLog() {
    if (s_systemLog.m_iCount < 1 || !s_systemLog.m_pText) return;
    const int offset = logOffset();
    const TextRect r = kSystemLogRect;
    s_systemLog.SetTextOffset(0, offset);
    const int top = r.top + offset;
    const TextRect backing{r.left, top, r.left + s_systemLog.GetMaxWidth() + kBackingMargin,
                           top + s_systemLog.GetVisibleHeight()};
    s_frameBox.DrawFrame(backing, 0, s_battle.active ? kSolidLevel : kBackingLevel, 1, 0);
    s_systemLog.Draw();
    // The offset belongs to the shared log object, so it is put back to 0 after drawing.
    s_systemLog.SetTextOffset(0, 0);
}

void installSystemLog() { s_netServices.printSystemMessage = printNetLine; }

void resetSystemLog() {
    s_systemLog.Release();
    s_systemLogAge = 0;
}
