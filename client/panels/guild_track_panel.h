#pragma once
// Panel 22, the guild's eight level tracks beside the inventory: two lists of four, each with
// its level, points, points to the next level and a used/capacity counter. An item dragged
// from the bag onto a track row is offered to it after a question (answer 1108, general
// request 27). Opened and closed again by a unit event. Main thread only.
#include <cstdint>

constexpr int kGuildTrackRows = 8;
constexpr int kGuildTrackNoRow = -1;
constexpr int kAnswerGuildTrackOffer = 1108;
constexpr uint16_t kGuildTrackCommand = 27;

struct GuildTrackPanel {
    int x = 0, top = 0, right = 0, bottom = 0;
    int chosenRow = 0;                 // the row the offer is for (0..7)
    int hoveredRow = kGuildTrackNoRow;  // rows 0-3 list A, 4-7 list B
    uint16_t offeredSlot = 0xffff;      // the bag slot of the offered item
};
extern GuildTrackPanel s_guildTrackPanel;

// The track of a row: rows 0-3 are list A (tracks 0-3), rows 4-7 list B (tracks 4-7).
// Capacity: 10 x the level of (points - used) when that level is 10 or more, else 0; a used
// count above the points gives 0, not a wrapped difference.
int guildTrackCapacity(uint32_t points, uint16_t used);
// The row whose hit box holds the point, kGuildTrackNoRow when none (panel placed as open).
int guildTrackRowAt(int x, int y);
// The row's name (message 1607 + row, or 1613 + row - 4).
const char* guildTrackName(int row);

void openGuildTrackPanel();
void closeGuildTrackPanel();
int isGuildTrackPanelOpen();
void drawGuildTrackPanel();
void updateGuildTrackPanel();
// The inventory's drop onto panel 22: the bag slot being dragged.
void offerItemToTrack(uint16_t bagSlot);
// Answer 1108: general request 27 (chosen row, offered bag slot).
void sendGuildTrackOffer();

// Start-up: panel 22 in the panel manager and the unit event's opener.
void installGuildTrackPanel();
// Tests: the panel back to program start.
void resetGuildTrackPanel();
