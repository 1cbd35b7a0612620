#pragma once
// The skill window (panel 3): the hero's 52 skill slots listed on the two pages of a job pair,
// as an icon grid or a text list. The player raises skills (one, ten or fifty levels a click,
// at most one request per 500 ms), pins active skills, drags a learned skill onto the HUD's
// ability and quick slots, and opens the requirement list beside the window with a right
// click. A skill dragged out of a HUD slot is dropped here as well, whether or not the window
// is open. Main thread only.
#include <cstdint>

#include "engine/ui/button_group.h"

struct SkillRef;

constexpr int kSkillWindowFrame = 8;
constexpr int kSkillViewButton = 1000;
constexpr uint16_t kNoSkillSlot = 0xFFFF;
// A skill dragged out of HUD drop target n is 1000 + n (the HUD's drop-target numbering).
constexpr int kSkillDragFromHud = 1000;
// s_hoverOwner values of the window: its buttons held, a skill dragged, its scroll bar held.
constexpr int kSkillButtonsHoverOwner = 9;
constexpr int kSkillDragHoverOwner = 18;
constexpr int kSkillScrollHoverOwner = 19;
// The raise request is held back this long after the last one.
constexpr uint32_t kSkillRaiseGapMs = 500;
// Icon grid: two columns, at most ten rows shown; text list: at most 25 rows.
constexpr int kSkillGridCells = 20;
constexpr int kSkillListRows = 25;

struct SkillWindow {
    int x = 0, y = 0;
    int w = 0, h = 0;
    cBUTTONGROUP m_pinButtons;
    cBUTTONGROUP m_pageTabs;
    int page = -1;               // the job whose skills are listed; -1 before the first open
    uint32_t lastRaiseTime = 0;  // tick count of the last raise request
};
extern SkillWindow s_skillWindow;
// The skill drag word (shared with the HUD, which starts drags out of its slots):
// kNoSkillSlot none, 0..51 a skill slot of this window, 1000 + n HUD drop target n.
extern uint16_t& s_draggedSkill;

// A slot is listed on a page when it holds a defined skill (id below 4096) the page's job
// may learn.
int isSkillListedOnPage(const SkillRef& ref, int job);
// The listed slots of the job in slot order; their count.
int collectListedSkillSlots(int job, uint16_t out[52]);
// 50 with Ctrl, else 10 with Shift, else 1.
int skillRaiseAmount(int ctrlDown, int shiftDown);
// The last raise time moves to now and 1 is returned when more than the gap has passed.
int takeSkillRaiseGap(uint32_t* lastRaiseTime, uint32_t now);

void openSkillWindow();
void closeSkillWindow();
void drawSkillWindow();
void updateSkillWindow();
int isSkillWindowOpen();
// Every map reset: the pin, tab and requirement raise groups made; the page forgotten.
void initSkillWindowButtons();
// The 52 raise and pin entries made again, all hidden.
void resetSkillButtons();
// Every frame before the clicks are read: the raise and pin buttons of the shown slots.
void placeSkillButtons();
void processSkillWindowButtons();
// The skill slot under the mouse (sets s_tooltipAnchor), kNoSkillSlot when none.
uint16_t hitTestSkillSlot();
// The hero's skill slot a drag source names (a window slot, or the skill of a HUD drop
// target); kNoSkillSlot when it names none.
uint16_t draggedSkillSlot(uint16_t dragged);
// Starts a drag over a learned slot or completes one on a HUD drop target.
void dropDraggedSkill();
// The skill of a drop source (a window slot or a HUD drop target) onto HUD target t
// (0..13): the centre notice of a refusal, or the ability or quick slot set. 1 when set.
int dropSkillOnHudTarget(uint16_t dragged, int target);

// Start-up: panel 3 registered with the panel manager.
void installSkillWindow();
// Tests: the window, its groups and the drag back to program start.
void resetSkillWindow();
