#pragma once
// The integrated character status window (panel 2): a 367 x 600 window at the right edge of
// the screen with six tabs. Tab 0 is the character page, 1 the title page, 2 to 5 the
// detail pages. The window owns its sprites, its four layouts, the capa catalogue and the
// stat order presets; the pages draw into it through the layout drawing rules below.
// Main thread only.
#include <cstdint>

#include "client/hud/click_tracker.h"
#include "client/hud/interface_layout.h"
#include "engine/display/d3d9_ui.h"
#include "engine/sprite/sprite.h"

class cTEXT;

constexpr int kStatusPanel = 2;
constexpr int kStatusHudButton = 25;
constexpr int kStatusWidth = 367, kStatusHeight = 600;
constexpr int kStatusTabCount = 6;
// The pages' layouts sit below the tab strip.
constexpr int kStatusPageTop = 48;
constexpr uint32_t kStatusStatRepeatMs = 500;

constexpr const char* kStatusSpritePath = "data/interface/game/IntegratedUI.sd";
constexpr const char* kStatusInterfaceSpritePath = "data/interface/game/interface.sd";

enum : int { kStatusTabCharacter = 0, kStatusTabTitle = 1, kStatusTabFirstDetail = 2, kStatusTabLastDetail = 5 };

struct IntegratedStatusWindow {
    cSPRITE uiSprites;
    cSPRITE interfaceSprites;
    cD3D9UI compositor;
    int32_t compositorReady = 0;
    int32_t spritesLoaded = 0, open = 0, tab = 0, x = 0, y = 0;
    UILayout frameLayout, characterLayout, titleLayout, detailLayout;
    int32_t hoveredTab = -1, closeHovered = 0, hoveredStatButton = -1, statButtonPressed = 0;
    // The press on a tab (0..5) or the close button (kClosePart) that a release may click.
    static constexpr int kClosePart = kStatusTabCount;
    ClickTracker frameClicks;
    CapaTable capaTable;
    StatOrderPresets orderPresets;
    int32_t lastCompanionKind = 0;

    void openWindow();
    void close();
    void draw();
    void update();
    int isOpen() const { return open; }

    // The character page (tab 0).
    void drawCharacterPage();
    int hitTestStatButton(int mouseX, int mouseY) const;
    void drawCompanionBadge();
    void updateStatButtons();

    // Hit tests of the frame, from the window corner.
    int hitTestTab(int mouseX, int mouseY) const;
    int hitTestClose(int mouseX, int mouseY) const;
};

extern IntegratedStatusWindow s_integratedStatus;
// Multimedia-timer milliseconds of the last stat point request.
extern uint32_t s_lastStatPointSend;

// The window's text object (the start-up's main text).
void setUpIntegratedStatus(cTEXT* text);
// Toggles the window: closes it when open, otherwise opens it.
void openIntegratedStatus();
void closeIntegratedStatus();
// Resets the renderer's clip to the whole back buffer, then draws.
void drawIntegratedStatus();
void updateIntegratedStatus();
int isIntegratedStatusOpen();
void resetIntegratedStatus();

// ---- The pages of tabs 1 to 5 ----
// The frame calls a page through this table; a page's own file fills its entry at start-up
// (`setStatusPage`). A tab without a page draws and does nothing.
struct StatusPage {
    // Draws the page of tab `tab` of the open window (s_integratedStatus; origin x, y + 48).
    void (*draw)(IntegratedStatusWindow& window, int tab) = nullptr;
    // The page's input of this frame while tab `tab` is shown; called after the frame's
    // own tab and close handling.
    void (*update)(IntegratedStatusWindow& window, int tab) = nullptr;
    // Each opening of the window (tab back to 0), for the page's own state.
    void (*opened)(IntegratedStatusWindow& window) = nullptr;
};
// Tabs 1..5; other numbers are ignored. Tab 0 is the character page, built in.
void setStatusPage(int tab, const StatusPage& page);
const StatusPage& statusPage(int tab);

// ---- The layout drawing rules the pages share ----
// An image of `layout` at (ox + x, oy + y): the frame `sprite` of uiSprites scaled by w and h
// percent, opaque; with thinCheck, a thin gradient frame is drawn by the fade draw instead.
void drawLayoutImage(const UILayoutImage& image, int ox, int oy, bool thinCheck);
// Every image of a layout in section order (the pages), with the thin-frame check.
void drawLayoutImages(const UILayout& layout, int ox, int oy);
// A text element at origin (ox, oy) with `text` (its own default text when null): colour
// and alignment as stored; colour 0 draws it outlined in the pale gold.
void drawLayoutText(const UILayoutText& element, int ox, int oy, const char* text);
// A button child's frame of state `state` at (ox + child.x, oy + child.y), at 100 %.
void drawButtonChild(const UILayoutButtonChild& child, int ox, int oy, int state);
// The size of a uiSprites frame, or the fallback for a frame without a size.
int statusFrameWidth(uint32_t frame, int fallback);
int statusFrameHeight(uint32_t frame, int fallback);
// Whether frame `frame` of uiSprites is a thin gradient frame (1-4 lines, 1-400 wide, one line
// shorter than its width - 2).
bool isThinGradientFrame(uint32_t frame);
// Shows a framed white tooltip over (l, t)-(r, b) on the shared frame box.
void statusTooltip(int l, int t, int r, int b, const char* text);
// The window's text object (null before set-up).
cTEXT* statusText();
// Decimal with a comma every three digits from the right, a leading minus kept.
const char* groupedNumber(int64_t value, char* out, int size);
