#pragma once
// The status window's character page (tab 0): what each text element prints, the stat
// buttons' codes and amounts, and the page's tooltips. Everything is read from the hero
// when asked, so server updates show at once. Main thread only.
#include <cstdint>
#include <string>

constexpr int kCharacterTextPositions = 44;
constexpr int kStatButtonCount = 7;
constexpr int kStatCellCount = 8;
constexpr int kCompanionKinds = 7;

// What the text element at `position` of the character layout prints; "" for none.
std::string characterPageText(int position);
// The experience in units of 10^8, 10^4 and 1.
std::string experienceText(uint32_t exp);
// The alignment marker's step 0..20 (frame 41 + step, 9 pixels a step).
int alignmentMarkerStep(int alignment);
// The stat code of stat button 0..6 for a job (job 3 has three pairs swapped); -1 outside.
int statButtonCode(int button, int job);
// 1000 with Left Alt, else 100 with Left Ctrl, else 10 with Left Shift, else 1.
int statPointAmount();

// The page's tooltips; "" when the tooltip shows nothing.
std::string statCellTip(int cell);
std::string upgradeTip();
std::string alignmentTip();
std::string battleRecordTip();
std::string counterTip();
std::string companionTip(int kind);

// Entry (kind, column) of the 7 x 7 companion value table, 0 when either is above 6.
int getCompanionTableValue(int kind, int column);
// The companion's minutes by the hero's level in hundreds.
int getCompanionMinutes(int level);
