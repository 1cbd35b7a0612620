/*
 * Keeps two text pointers it never frees; each getter tests its own pointer at every call, so a
 * null one yields the HUD's text.
 */
#include "client/panels/panel_texts.h"

#include "client/hud/hud_bar_draw.h"

namespace {
cTEXT* s_panelMain = nullptr;
cTEXT* s_panelSecond = nullptr;
}  // namespace

void setUpPanelTexts(cTEXT* mainText, cTEXT* secondText) {
    s_panelMain = mainText;
    s_panelSecond = secondText;
}

cTEXT& panelMainText() { return s_panelMain ? *s_panelMain : hudText(); }

cTEXT& panelSecondText() { return s_panelSecond ? *s_panelSecond : hudText(); }
