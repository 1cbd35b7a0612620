#pragma once
// Panel 18, the guild timetable: for one time block of the day, ten slot rows on maps, each
// taken by up to two guilds. The player picks a block in the left column; a guild applies
// for a free place (answer 1075, 0x1085) or its master withdraws the guild's entry (answer
// 1078, 0x1087). The server opens the panel (0x11eb) and fills it (0x11ed, 0x11ec); the
// panel asks for a block's table (0x1084) and tells the server when it closes (0x1086). It
// has no shared close button: only its own button closes it. Main thread only.
#include <cstdint>

#include "client/net/messages/guild_messages.h"
#include "engine/ui/button_group.h"

class cDATETIME;

constexpr int kTimetableHoverOwner = 33;
constexpr int kTimetableNoBlock = 0xFFFF;
constexpr int kTimetableApplyAnswer = 1075;
constexpr int kTimetableWithdrawAnswer = 1078;
// Row button ids: k (apply for guild A's place), 100 + k (apply for guild B's place),
// 200 + k (withdraw), and the close button.
constexpr int kTimetableApplyA = 0, kTimetableApplyB = 100, kTimetableWithdraw = 200;
constexpr int kTimetableCloseButton = 1000;
constexpr uint16_t kTimetableAllRows = 0xFFFF;

struct GuildTimetable {
    TimetableRow rows[kTimetableRows];
    uint16_t titles[3] = {};
    cBUTTONGROUP rowButtons;
    int selectedBlock = 0;  // kept across openings
    int hoveredBlock = kTimetableNoBlock;
    int chosenRow = 0;
    uint16_t startHour = 0, startMinute = 0, blockLength = 0, blockCount = 0;
};
extern GuildTimetable s_guildTimetable;

// Minute of the day at which block `block` starts, and slot row `row` of it (rows 0 and 1
// share a time, each later pair 5 minutes on). Not reduced past midnight.
int timetableBlockMinute(int block);
int timetableSlotMinute(int block, int row);
// The minute value as shown: 1440 or more is reduced by 1440 once.
int timetableShownMinute(int minute);
// The date and time a slot row of the selected block stands for, on the date `today`: an
// hour of 24 or more moves the date on by one day.
cDATETIME timetableSlotDate(const cDATETIME& today, int row);

// Message 0x11eb: the four values stored; opens the panel unless it is open (the table of
// the selected block is then asked for).
void openGuildTimetable(uint16_t startHour, uint16_t startMinute, uint16_t blockLength, uint16_t blockCount);
// Message 0x11ed: the whole table of a block; a block other than the selected one asks for
// the selected one again.
void setGuildTimetable(uint16_t block, const uint16_t titles[3], const TimetableRow rows[kTimetableRows]);
// Message 0x11ec: one row of the selected block, or kTimetableAllRows to free every place.
// 0 (logged) for a row outside 0..9 that is not kTimetableAllRows; nothing is written then.
int setGuildTimetableRow(uint16_t block, uint16_t row, const TimetableRow& entry);
void closeGuildTimetable();
int isGuildTimetableOpen();
void drawGuildTimetable();
void updateGuildTimetable();
// Step 1 of the update: which row buttons show for the rows, the hall and the pending bit.
void showTimetableRowButtons();

// Answer 1075: the application for the chosen row of the selected block.
int sendGuildTimetableApply();

void installGuildTimetable();
// Every word back to start, the selected block 0 among them. The row buttons are built at each
// opening, so the way back to the next character runs it too.
void resetGuildTimetable();
