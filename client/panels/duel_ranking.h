#pragma once
// Panel 41, the duel ranking: a framed window with three tabs of ranking tables (two fixed
// rankings and the current duel event's, named by the server), 25 rows in view, scrolled by the
// shared scroll bar A. The rows come from the ranking image the server's answers keep in
// "data/duelRanking.dat" (client/field/duel_ranking.h); every opening and every tab change asks
// the server again for the shown tab and empties it until the answer is in. Main thread only.
#include <cstddef>
#include <cstdint>

#include "client/field/duel_ranking.h"

constexpr int kDuelRankingTitleSize = 64;
constexpr int kDuelRankingVisibleRows = 25;
constexpr int kDuelRankingFileBytes = 9656;
constexpr int kDuelRankingRowsAt = 56;  // file offset of tab 0's rows
constexpr int kDuelRankingCommand = 55;
constexpr int kDuelRankingCaptionSize = 40;  // what a button caption holds

// The window; mode 0 (the ranking table) is the only one the client uses.
struct DuelRanking {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int open = 0;
    int mode = 0;
    char title[kDuelRankingTitleSize] = {};
    int tab = 0;
};
extern DuelRanking s_duelRankingWindow;

// One row of a tab as the table shows it.
struct DuelRankingRow {
    char name[19] = {};  // terminated
    uint16_t job = 0;
    int32_t score = 0;
    uint16_t values[4] = {};
};

// The ranking file's image read into `out`: false (and `out` emptied) for fewer than 9656
// bytes. A tab whose count lies outside 0-100 reads as empty.
bool readDuelRankingFile(const uint8_t* data, size_t size, DuelRankingData& out);
DuelRankingRow duelRankingRow(int tab, int row);

// Toggles: when panel 41 is open it only closes it.
void openDuelRanking(int mode, const char* title, int x, int y, int width, int height);
// Tab 0, the file read (when it opens), the shown tab asked for, the scroll bar and the tabs.
void loadDuelRanking();
void closeDuelRanking();
int isDuelRankingOpen();
void drawDuelRanking();
void updateDuelRanking();
// A tab made current: its title, its rows emptied and asked for. 0 when it already was.
int selectDuelRankingTab(int tab);

void installDuelRanking();
void resetDuelRankingWindow();
