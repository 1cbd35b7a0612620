#pragma once
// Panel 40, the select list: a generic list at the right screen edge from which the player
// picks one row (or, in kind 0, gives out a limited number of points over the rows) and
// confirms with OK. The hero's item uses fill it (kinds 0-8); the server's 0x12e0 opens it as
// kind 9, one equipment item of the bag. Each kind decides what OK sends. Main thread only.
#include <cstdint>

#include "engine/ui/button_group.h"

constexpr int kSelectListMaxRows = 256;
constexpr int kSelectListCaptionSize = 128;
constexpr int kSelectListHoverOwner = 28;
constexpr int kSelectListEquipAnswer = 1127;
constexpr int kSelectListAllocationWords = 12;  // command 43's words: context, points, ten ids
constexpr int kSelectListAllocationIds = 10;

struct SelectListEntry {
    char caption[kSelectListCaptionSize];
    int32_t id;        // -1 = not pickable
    int32_t valueA;    // -1 none
    int32_t iconFlag;
    int32_t valueB;
    int32_t caller[3];
    int32_t selected;
    int32_t points;
};

struct SelectList {
    int rowCount = 0;
    int allocated = 0;
    int x = 0, y = 0;
    int kind = 0;
    int shortList = 0;
    int rowRect[4] = {};
    int contextValue = 0;  // kind 0: the limit; else sent with the choice
    int kind0Context = 0;  // kind 0: sent first
    int hoveredPickableRow = -1, hoveredRow = -1;
    SelectListEntry rows[kSelectListMaxRows] = {};
    cBUTTONGROUP m_raiseButtons, m_lowerButtons;
    int counted = 0, pickable = 0;
    char okCaption[64] = "ok";
    char counterFormat[256] = "";
    char title[256] = "";
};
extern SelectList s_selectList;

void initSelectListButtons();
void clearSelectList();
// Appends a row (caption cut at 128 bytes on a character boundary); false when 256 exist.
bool addSelectListRow(const char* caption, int id, int valueA, int iconFlag, int valueB, int c0 = 0, int c1 = 0,
                      int c2 = 0);
void setSelectListTexts(const char* okCaption, const char* counterFormat, const char* title);
// Toggles: when panel 40 is open it only closes it, through the close chain (a shown minimap
// view stays), and answers 0. 1 when the list opened; 0 also when the open panel refused.
int openSelectList(int kind, int counted, int pickable);
void closeSelectList();
void drawSelectList();
void updateSelectList();
int isSelectListOpen();
int getFirstSelectedRow();
// Kind 0's + and - on row `row` (false when refused: no point left, none to take).
bool raiseSelectListRow(int row);
bool lowerSelectListRow(int row);
// The hovered row's press: select it (deselect the others), or deselect all for -1.
void pickSelectListRow(int row);
// OK by kind; 1 when it sent a request or asked the kind-9 question.
int confirmSelectList();
// Command 43's twelve words of kind 0: context, points, one id per point (at most ten).
int buildSelectListAllocation(uint16_t words[kSelectListAllocationWords]);
// 0x12e0: the equipment of the bag as kind 9.
void openEquipmentSelection();
// The picture a row's tooltip shows beside its text: the bag item's icon where the tip
// describes the item (kinds 1, 4-7 and 9), else none.
const uint16_t* selectListTipPicture(const SelectListEntry& row);
// Answer 1127: command 60 with the first selected row's id, then that slot off the quick slots.
int sendEquipmentSelection();
void installSelectList();
void resetSelectList();
