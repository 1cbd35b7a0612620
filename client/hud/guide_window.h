#pragma once
// The guide window, panel 28: a full-screen window that recommends content by level. A
// serpentine grid of level bands (the player's band marked), for the chosen band four lists
// (hunting grounds, secret dungeons, quests, other content), and an information box for a
// chosen line from which the player asks the server to teleport there (0x10c9, at most once
// a second). The H key opens it; the play frame draws and updates it in place of the world.
// Its data is the guide table (s_guideTable). Main thread only.
#include <cstdint>

#include "engine/sprite/sprite.h"

class cTEXT;
struct GuideRecord;

constexpr int kGuidePanel = 28;
constexpr int kGuideLists = 4;
constexpr int kGuideTabs = 3;
constexpr int kGuideScrollBars = 5;
constexpr int kGuideWidth = 784, kGuideHeight = 494;
constexpr int kGuideCellWidth = 94, kGuideCellHeight = 87;
constexpr int kGuideBandsPerRow = 5;
constexpr uint32_t kGuideTeleportPauseMs = 1000;

struct GuideWindow {
    cSPRITE guideSprites, screenshotSprites;
    int spritesLoaded = 0;
    int band = 0, heroBand = 0, bandScroll = 0;
    int selectedList = -1;
    int listRow[kGuideLists] = {-1, -1, -1, -1};
    int listScroll[kGuideLists] = {};
    int tab = 0, x = 0, y = 0;
    int scrollBarsOn = 0;
    int thumbOffset[kGuideScrollBars] = {};
    int boxShown = 0, destinationSet = 0, boxPressed = -1, waitRelease = 0;
    int teleportSent = 0;
    uint32_t teleportTime = 0;
    int closeArmed = 0;
};
extern GuideWindow s_guideWindow;

// The text objects it prints with (start-up): the main one and the bold one.
void setUpGuideWindow(cTEXT* mainText, cTEXT* boldText);

void openGuideWindow();
void closeGuideWindow();
bool isGuideWindowOpen();
void drawGuideWindow();
void updateGuideWindow();

// Ids 1010 and 1131 stand for one of six maps by the entry's level (1250..1500).
int resolveGuideMapId(int map, int level);

// Layout rules, relative to the window's corner.
struct GuidePoint {
    int x, y;
};
// Cell of band i in the serpentine grid (rows of five, odd rows right to left).
GuidePoint guideBandCell(int i, int bandScroll);
int guideMaxBandScroll(int bandCount);
constexpr int kGuideListTops[kGuideLists] = {37, 177, 307, 397};
constexpr int kGuideListHeights[kGuideLists] = {108, 108, 86, 86};
// The five scroll bars, the band grid's first and then one per list beside it, as tall as
// the list: arrows of 13 x 13 at both ends of a 13-pixel-wide track.
constexpr int kGuideGridBarX = 483, kGuideGridBarTop = 35, kGuideGridBarHeight = 448;
constexpr int kGuideListBarX = 764;
constexpr int guideBarX(int bar) { return bar == 0 ? kGuideGridBarX : kGuideListBarX; }
constexpr int guideBarTop(int bar) { return bar == 0 ? kGuideGridBarTop : kGuideListTops[bar - 1]; }
constexpr int guideBarHeight(int bar) { return bar == 0 ? kGuideGridBarHeight : kGuideListHeights[bar - 1]; }
constexpr int kGuideBarArrow = 13;
int guideVisibleLines(int list);
// The number of entries of list i of a band record.
int guideListCount(const GuideRecord& record, int list);
// The text of line d of list i of band `band` as the window prints it (into out).
void guideListLine(const GuideRecord& record, int band, int list, int d, char* out, int size);
// The map and level a line's teleport asks for; 0 when the line has no map (list 2 without
// its map flag).
int guideLineTarget(const GuideRecord& record, int list, int d, int* map, int* level);

// Panel 28's close step and the guide among the open windows (start-up).
void installGuideWindowLinks();
void resetGuideWindow();
