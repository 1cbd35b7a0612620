#pragma once
// The text objects the panels print with: the main one and the second one (the small font
// with a (1, 1) shadow), handed over once at start-up.
#include "engine/ui/text.h"

void setUpPanelTexts(cTEXT* mainText, cTEXT* secondText);
// The main text object; the HUD's text until start-up has handed one over (single panels
// drawn on their own).
cTEXT& panelMainText();
// The second text object; the HUD's text until start-up has handed one over.
cTEXT& panelSecondText();
