#pragma once
// The duel clock: the running duel's line (kind, value and the time since it started) kept
// up to date in the message box, and the countdown before a duel.
#include <cstdint>

constexpr int kDuelTimerNameSize = 64;
constexpr int kAnswerDuelBox = 1117;
constexpr int kDuelLineSize = 1024;

struct DuelTimer {
    char name[kDuelTimerNameSize] = {};
    int32_t value = 0;
    int32_t kind = 0;  // 0 a plain line; 5 a named duel; others a group duel of kind + 1 a side
    uint32_t startMs = 0;  // 0: the duel clock is not running
    int32_t boxOpen = 0;
    int32_t countdownLength = 0;  // seconds
    int32_t remaining = 0;        // seconds
    uint32_t countdownStartMs = 0;  // 0: no countdown
    char line[kDuelLineSize] = {};  // the last line shown
};

extern DuelTimer s_duelTimer;

void startCountdown(int seconds, uint32_t nowMs);
void setDuelScore(int kind, int value, uint32_t nowMs);
void setDuelName(const char* name);
// Every frame: the countdown and the duel line.
void updateDuel(uint32_t nowMs);
// The map change's next map: its file and the game server it is on (empty: this one). The
// in-game scene's next join loads the file, and the order to go on to the next world moves
// to that server.
constexpr int kPendingMapNameSize = 64;
constexpr int kPendingServerHostSize = 20;
extern char s_pendingMapName[kPendingMapNameSize];
extern char s_pendingServerHost[kPendingServerHostSize];
// Remembers both for the map change; a longer text is cut on a character boundary.
void setPendingMap(const char* serverHost, const char* fileName);
// The duel over: no clock, no countdown (the box stays as the player left it).
void stopDuel();
// The duel's clock and box as at start, and no server move pending: a move the last
// connection announced and never made would send the next login's first world change to
// that server. The map name stays: the join from the world entry writes it.
void resetDuelTimer();
