#include "client/field/duel_timer.h"

#include <cstdio>
#include <cstring>

#include "client/field/field_messages.h"
#include "client/state/message_box.h"
#include "engine/core/text_bytes.h"

DuelTimer s_duelTimer;
char s_pendingMapName[kPendingMapNameSize];
char s_pendingServerHost[kPendingServerHostSize];

namespace {
constexpr int kDuelBoxTop = 140;  // the box's text area, pixels from the top of the screen
}

void startCountdown(int seconds, uint32_t nowMs) {
    // 0 means "no countdown", so a start at tick 0 is taken as 1.
    s_duelTimer.countdownStartMs = nowMs ? nowMs : 1;
    s_duelTimer.countdownLength = s_duelTimer.remaining = seconds;
}

void setDuelScore(int kind, int value, uint32_t nowMs) {
    s_duelTimer.kind = kind;
    s_duelTimer.value = value;
    if (!s_duelTimer.startMs) s_duelTimer.startMs = nowMs ? nowMs : 1;
}

void setDuelName(const char* name) { copyTextDbcs(s_duelTimer.name, name, sizeof s_duelTimer.name); }

void updateDuel(uint32_t nowMs) {
    DuelTimer& d = s_duelTimer;
    if (d.countdownStartMs) {
        const int elapsed = static_cast<int>((nowMs - d.countdownStartMs) / 1000);
        d.remaining = d.countdownLength - elapsed;
        if (elapsed >= d.countdownLength) {
            d.remaining = 0;
            d.countdownStartMs = 0;
        }
    }
    if (!d.startMs) return;
    const int seconds = static_cast<int>((nowMs - d.startMs) / 1000);
    const int minutes = seconds / 60, rest = seconds % 60;
    if (d.kind == 0) {
        copyTextDbcs(d.line, fieldText(1957, "ddd", d.value, minutes, rest), sizeof d.line);
    } else {
        char title[kDuelTimerNameSize + 24];
        if (d.kind == 5) copyTextDbcs(title, d.name, sizeof title);
        else std::snprintf(title, sizeof title, "%d vs %d", d.kind + 1, d.kind + 1);
        std::snprintf(d.line, sizeof d.line, "%s", fieldText(1912, "sddd", title, d.value, minutes, rest));
    }
    if (!d.boxOpen) {
        d.boxOpen = 1;
        openWaitBox(fieldText(1913), d.line, kAnswerDuelBox);
        // The timer's box stands higher than a question: its text area starts 140 pixels
        // from the top.
        const int height = s_messageBox.rect.bottom - s_messageBox.rect.top;
        s_messageBox.rect.top = kDuelBoxTop;
        s_messageBox.rect.bottom = kDuelBoxTop + height;
        s_messageBox.resize(0, height);
    } else if (s_messageBox.m_bActive && s_messageBox.m_buttonIds[0] == kAnswerDuelBox) {
        // Only the duel's own box takes the line: a box that took its place (an invitation,
        // a question) keeps its text, and a duel box the player closed stays closed.
        copyTextDbcs(s_messageBox.m_text, d.line, sizeof s_messageBox.m_text);
    }
}

void setPendingMap(const char* serverHost, const char* fileName) {
    // Whole: a shorter host leaves no tail of the last one behind its end.
    std::memset(s_pendingServerHost, 0, sizeof s_pendingServerHost);
    copyTextDbcs(s_pendingServerHost, serverHost, sizeof s_pendingServerHost);
    copyTextDbcs(s_pendingMapName, fileName, sizeof s_pendingMapName);
}

void stopDuel() {
    s_duelTimer.startMs = 0;
    s_duelTimer.countdownStartMs = 0;
    s_duelTimer.boxOpen = 0;
}

void resetDuelTimer() {
    s_duelTimer = DuelTimer{};
    std::memset(s_pendingServerHost, 0, sizeof s_pendingServerHost);
}
