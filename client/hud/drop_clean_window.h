#pragma once
// The drop-clean settings window (panel 44): choose a profile, a category, search
// templates, and tick which item templates are not displayed on the ground. Every change is
// written at once; the ground list notices it by file time. Main thread only.
#include <cstdint>

#include "client/hud/click_tracker.h"
#include "client/hud/drop_down_list.h"
#include "client/hud/drop_clean_profiles.h"
#include "engine/ui/edit_box.h"
#include "engine/ui/scroll_bar.h"
#include "engine/ui/tooltip.h"

constexpr int kDropCleanPanel = 44;
constexpr int kDropCleanSearchSize = 50;
constexpr int kDropCleanResultCapacity = 10;
constexpr int kDropCleanWindowWidth = 700, kDropCleanWindowHeight = 550;
constexpr int kDropCleanRowHeight = 20;
enum : int { kBulkListedOff = 0, kBulkListedOn = 1, kBulkAllOff = 2, kBulkAllOn = 3 };

struct DropCleanWindow {
    int32_t open = 0;
    int32_t x = 0, y = 0, width = kDropCleanWindowWidth, height = kDropCleanWindowHeight;
    DropDownList profileList, categoryList;
    cEDITBOX_GROUP searchBox, nameBox;
    int32_t searchBoxMade = 0, nameBoxMade = 0;
    cSCROLLBAR scrollBar;
    int32_t scrollBarMade = 0;
    CTooltip frameBox;
    int32_t frameBoxMade = 0;
    int32_t titleHeight = 17;
    int32_t savedChatX = 0, savedChatY = 0, chatMoved = 0;
    int32_t categoryFilter = -1;
    uint16_t rows[kDropCleanFlagCapacity] = {};
    int32_t rowCount = 0;
    char searchText[kDropCleanSearchSize] = "";
    char status[256] = "";
    int32_t statusCountdown = 0;
    uint16_t results[kDropCleanResultCapacity] = {};
    int32_t resultCount = 0, hoveredResult = -1, pressedResult = -1, resultsShown = 0;
    int32_t highlighted = -1;
    int32_t nameDialogOpen = 0;
    int32_t lastProfileSelection = -1, lastCategorySelection = -1;
    int32_t confirmation = -1;
    int32_t hoveredConfirmButton = -1, hoveredNameButton = -1;
    ClickTracker clicks;  // the press on a button or row that a release over it clicks
};

extern DropCleanWindow s_dropCleanWindow;
// Set while the window's search or name box takes the keyboard: the HUD keys and the chat
// line stand back.
extern int s_dropCleanFocus;

// The window and text objects the window's boxes and texts use (the start-up's main window
// and main text; the bold text of the bulk buttons' captions, its own bold slot when null).
void setUpDropCleanWindow(plat::WindowId parent, cTEXT* text, cTEXT* boldText);
void openDropCleanWindow();
void closeDropCleanWindow();
void drawDropCleanWindow();
void updateDropCleanWindow();
int isDropCleanWindowOpen();
// Start-up: the HUD bar's keyboard question and the world's cover question.
void installDropCleanHooks();

// Whether a template of this name is offered in the window.
int isListableItem(const char* name);
// The category list for the templates loaded now (headers only for groups that occur).
void buildCategoryList(DropDownList& list);
// The rows for the category filter (all types for -1), in template order.
void rebuildDropCleanRows();
// The rows the list shows at once for the window's height (at least 1).
int dropCleanVisibleRows();
// The status a change that "DC.dat" did not take shows (the change is undone): the keyed
// text SAVE_FAILED, or, since the game's own text file has no such key, a text of its own.
constexpr const char* kSaveFailedKey = "SAVE_FAILED";
constexpr const char* kSaveFailedText = "The list could not be saved; the change is undone.";
const char* saveFailedStatus();
// Bulk action 0..3 on the listed rows or all templates, saved at once; -1 outside 0..3; 0 when
// the file could not be written (the flags are as they were).
int applyBulkAction(int action);
// Inverts a template's flag and saves the profile; 0 for an index outside the table, and when
// the file could not be written (the flag is as it was).
int toggleTemplateFlag(int templateIndex);
// Up to 10 listable templates whose names contain the text (ASCII letters without case).
int searchTemplates(const char* text, uint16_t* out, int capacity);

// The templates the window covers (the loaded table, at most 16384), and a template's type
// and name.
int dropCleanTemplateCount();
int templateType(int index);
const char* templateNameAt(int index);
// The status line above the count, for `ticks` frames.
void showDropCleanStatus(const char* text, int ticks);

// Tests: closed, nothing listed.
void resetDropCleanWindow();
