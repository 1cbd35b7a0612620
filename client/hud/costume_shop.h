#pragma once
// The costume shop (panel 45): pick a job, see the costumes on sale for it with their
// series, preview one on an animated body with its palettes and buy it for GEM. The list
// and the purchases go through the game server. Main thread only.
#include <cstdint>

#include "client/hud/click_tracker.h"
#include "client/net/messages/costume_messages.h"

class cANM;

constexpr int kCostumeShopPanel = 45;
constexpr int kCostumePrice = 1000;
constexpr int kCostumeJobCount = 26;
constexpr int kCostumeShopRowHeight = 38;
constexpr int kCostumeJobMenuRowHeight = 16;
constexpr int kCostumePreviewScale = 180;
constexpr int kAnswerCostumeBuy = 1140;

struct ShopRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool contains(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

struct CostumeShop {
    int open = 0;
    int job = 0;
    int32_t balance = -1;                       // GEM; -1 not yet known
    uint16_t list[kCostumeShopListCapacity] = {};
    int length = 0, scroll = 0, selected = -1;
    int requestPending = 0, listPending = 0, referenceView = 0;
    int jobMenuOpen = 0, jobMenuWidth = 0;
    ClickTracker clicks;  // the press on a part that a release over it clicks
    // The preview.
    cANM* body = nullptr;                       // the costume cache's, never deleted here
    int costume = -1;
    int action = 2, direction = 4, directions = 0;
    int palette = 0, paletteCount = 0;
    int previewCentre = 0, previewCentreKnown = 0;
    // The layout.
    ShopRect window, close, jobBox, jobMenu, listBox, previewBox, buy, turnLeft, turnRight;
    ShopRect actionButtons[4];
};
extern CostumeShop s_costumeShop;

// The label of a costume record's series.
const char* costumeSeriesLabel(uint32_t series);
// The animation actions of the four preview buttons (stand, walk, run, attack).
extern const int kCostumePreviewActions[4];

void openCostumeShop();
void closeCostumeShop();
int isCostumeShopOpen();
// The P key: closes the open shop through the panel manager, else opens it.
void toggleCostumeShop();
void selectCostumeJob(int job);
void selectCostumeRow();
void onCostumeList(const CostumeListMessage& m);
void onCostumeBought(const CostumeBoughtMessage& m);
// The message box's answer 1140.
void buyCostume();
void updateCostumeShop();
// The update with its input given (the frame passes the input device's).
void updateCostumeShopInput(int mx, int my, int leftPressed, int leftDown, int wheel, int itemDragged);
void drawCostumeShop();

// The direction shown for an action of n directions: the current one when it is below n,
// else 4 when there are at least 5, else 0.
int costumeKeptDirection(int direction, int n);
// Rows that fit in the list box; the palette button i's rectangle.
int costumeShopVisibleRows();
ShopRect costumePaletteButton(int i);
// Whether the buy button takes a click now.
bool costumeBuyEnabled();

// 0x12a0 and 0x12a1 as frames.
void onCostumeListFrame(const uint8_t* frame);
void onCostumeBoughtFrame(const uint8_t* frame);

// Tests: the shop closed and empty.
void resetCostumeShop();
