#pragma once
// The guild window's frames, geometry and the texts its pages and tooltips share between the
// input and the drawing. Panel floor only.
#include <cstddef>
#include <cstdint>

namespace guild_layout {

enum : int {
    kFrameBody = 7, kFrameTop = 15, kFrameTopGuild = 16, kFrameFoot = 9, kFrameInfo = 255,
    kFrameButton = 0, kFrameButtonHover = 1, kFrameButtonOff = 2,
    kFrameTab = 261, kFrameTabChecked = 267, kFrameTabIcon = 256, kFrameTabIconChecked = 262, kFrameTabIconHover = 268,
    kFrameSort = 189, kFrameSortChecked = 190,
    kFrameCommand = 184, kFrameCommandHover = 185, kFrameCommandPressed = 186, kFrameCommandOff = 183,
    kFrameRaise = 135, kFrameRaiseHover = 136, kFrameRaisePressed = 137, kFrameRaiseOff = 138,
    // s_interface2Sprite
    kFrameStatusFirst = 148, kFrameRankFirst = 189,
};

// The hall block: the two lease counters first (255: no lease), the hall's map at 2, its option
// byte (bit 0: open) at 4, two shown values at 6 and 7, and the hall's name text from 8.
constexpr int kNoLease = 255;
constexpr int kHallOptionAt = 4;
constexpr int kHallValuesAt = 6;
constexpr int kHallTextAt = 8;
constexpr int kHallTextSize = 32;

// Message n of the table, empty when the table has none.
const char* msg(int number);
int w7();
int h7();
int h15();
int topY();
int skillRowY(int row);
// The skill row's text ("name[Lv n]" or the bare name); returns the guild's level of it.
int skillRowText(int skill, char* out, size_t size);
int skillRowTextWidth(int skill);
int guildLeaseValue(int k);
const char* guildLeaseText();
const char* guildHallText();
// The hall's line: its lease, map and (while open) name (message 839, or 840 while open).
void guildHallLine(char* out, size_t size);
// The information page's two tooltips over the hall rows.
const char* guildHallLeaseTip();
const char* guildHallTip();

}  // namespace guild_layout
