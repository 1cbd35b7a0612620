#pragma once
// Tab 1 of the status window: the titles the hero owns, as a grid of icons or a list of names
// with levels, their tooltips, the right-click actions of some titles, the view switch (kept
// in the game options) and a help text. The list is taken at the page's first draw and again
// at each opening of the window (`titlePageOpened`). Main thread only.
#include <cstdint>

#include "client/hud/click_tracker.h"

struct IntegratedStatusWindow;
struct UILayoutButton;
struct UILayoutRect;
struct UILayoutText;

constexpr int kTitlePageCapacity = 100;
constexpr int kTitleGridColumns = 10, kTitleListSlots = 20, kTitleListColumns = 2;
constexpr int kTitleIconCount = 42;
constexpr uint16_t kNoTitleIcon = 0xFFFF;
// Bits 9 and 10 of the options word: 01 the icon grid, 00 the name list.
constexpr int32_t kConfigTitleViewBits = 0x600, kConfigTitleIconGrid = 0x200;
constexpr int kTitleConfirmAnswer = 1104;
constexpr int kTitleMenuEntry = 66;

struct StatusTitlePage {
    int32_t titlesBuilt = 0;
    int32_t titleIconView = 0;
    int32_t titleScroll = 0;
    int32_t titleHelpShown = 0;
    int32_t titleCount = 0;
    int32_t titleIds[kTitlePageCapacity] = {};
    int32_t titleLevels[kTitlePageCapacity] = {};
    // The layout's elements, looked up once.
    const UILayoutRect* wholeArea = nullptr;
    const UILayoutButton* outputButton = nullptr;
    const UILayoutButton* tipButton = nullptr;
    const UILayoutText* helpText = nullptr;
    const UILayoutText* subTitleText = nullptr;
    const UILayoutRect* gridAreas[kTitlePageCapacity] = {};
    const UILayoutRect* listAreas[kTitleListSlots] = {};
    const UILayoutText* nameTexts[kTitleListSlots] = {};
    const UILayoutText* levelTexts[kTitleListSlots] = {};
    // The presses a release may click: the left on a button, the right on a title.
    ClickTracker leftClicks, rightClicks;
};
extern StatusTitlePage s_statusTitle;
// The title whose right-click action waits for its answer (box 1104 or menu entry 66); -1 none.
extern int s_titleActionId;
void resetStatusTitlePage();

// The frame of a title in the designation icons, or 0xFFFF when it has none.
uint16_t titleIconFrame(int titleId);

void buildTitlePage(IntegratedStatusWindow& window);
void drawTitlePage(IntegratedStatusWindow& window, int tab);
void updateTitlePage(IntegratedStatusWindow& window, int tab);
// Each opening of the window takes the hero's titles again (a built page only): a title earned
// since, or the titles of another character after a return to the character list, show at
// once; the scroll stays within the new list.
void titlePageOpened(IntegratedStatusWindow& window);
// The visible slot under the mouse, or -1.
int hitTestTitle(const IntegratedStatusWindow& window, int mouseX, int mouseY);
// The largest scroll of the current view, counted in titles.
int titleMaxScroll();

// Fills tab 1 of the window's page table.
void installStatusTitlePage();
