// The character page drawn and fed: texts by position, job icon, alignment marker, stat
// buttons and their requests, tooltips and the companion badge.
#include <string>

#include "client/data/sprite_registry.h"
#include "client/hud/status_window.h"
#include "client/hud/status_window_character.h"
#include "client/net/agent.h"
#include "client/state/hero.h"
#include "engine/display/input_device.h"
#include "engine/sprite/animation.h"
#include "engine/sprite/image_set.h"
#include "engine/ui/text.h"
#include "engine/ui/tooltip.h"
#include "platform/clock.h"

namespace {

// Paints the character page and turns presses on its stat buttons into server requests. Drawing
// goes from the layout images up through the marker, texts, job icon and buttons to the tooltips,
// so later parts cover earlier ones. Drawing and hit testing find the buttons by the names below
// and both require free stat points, so a button that is not drawn cannot be hit.
// hoveredStatButton and statButtonPressed carry the input state over to the drawing.
constexpr const char* kStatButtons[kStatButtonCount] = {"Strength_Button", "Agility_Button",   "Health_Button",
                                                        "Luck_Button",     "Knowledge_Button", "Wisdom_Button",
                                                        "Charisma_Button"};
// Used for the hit area when the button's frame reports no size.
constexpr int kStatButtonWidth = 14, kStatButtonHeight = 15;
constexpr int kAlignmentFirstFrame = 41;
constexpr int kCompanionIconSize = 34;

struct Box {
    int l, t, r, b;  // inclusive
    bool holds(int x, int y) const { return x >= l && x <= r && y >= t && y <= b; }
};

bool mouseIn(const Box& box) { return box.holds(s_mousePos.x, s_mousePos.y); }
// An empty text is dropped by statusTooltip, so callers need not test for it.
void tipOver(const Box& box, const std::string& text) { statusTooltip(box.l, box.t, box.r, box.b, text.c_str()); }

// Four cells a row, 88 pixels apart, with rows 36 apart. Cell 5 is column 1 of row 1, so its
// corner is x + 106, y + 294.
Box statCell(const IntegratedStatusWindow& w, int i) {
    const int l = w.x + 18 + 88 * (i % 4), t = w.y + 258 + 36 * (i / 4);
    return {l, t, l + 72, t + 26};
}

void drawJobIcon(const IntegratedStatusWindow& w) {
    const int job = s_hero.m_job;
    // Keeps the index inside the icon array for a job without an icon.
    if (job >= kJobIconCount) return;
    cANM& icon = s_jobIconSprites[job];
    const cANM_ACTION* first = icon.action(0);
    if (!first || icon.m_iActionCount < 1) return;
    const int a = first->m_iSpeed, b = first->m_iSteps;
    // The step follows the clock in whole seconds: speed 2 with 5 steps at 7 seconds gives 14 % 5
    // = 4. The product is taken in 64 bits against overflow, and a speed or step count below 1
    // holds step 0, which also avoids a division by zero.
    const int step = a < 1 || b < 1 ? 0 : static_cast<int>(int64_t{a} * (plat::tickCount() / 1000) % b);
    icon.Put(w.x + 185, w.y + 66, 0, 0, step, 100, 100, 7, 32);
}

// The first area under the mouse ends the search, so at most one tip is requested per call.
void drawTooltips(const IntegratedStatusWindow& w) {
    const int x = w.x, y = w.y;
    if (mouseIn({x + 80, y + 88, x + 180, y + 102})) return tipOver({x + 78, y + 84, x + 178, y + 98}, upgradeTip());
    for (int i = 0; i < kStatCellCount; ++i) {
        const Box cell = statCell(w, i);
        if (!mouseIn(cell)) continue;
        return tipOver({cell.l, cell.t, cell.l + 78, cell.t + 28}, statCellTip(i));
    }
    if (const Box area{x + 58, y + 468, x + 310, y + 490}; mouseIn(area)) return tipOver(area, alignmentTip());
    if (const Box area{x + 202, y + 110, x + 358, y + 126}; mouseIn(area)) return tipOver(area, battleRecordTip());
    if (const Box area{x + 26, y + 110, x + 182, y + 126}; mouseIn(area)) return tipOver(area, counterTip());
}

}  // namespace

void IntegratedStatusWindow::drawCharacterPage() {
    cTEXT* text = statusText();
    const int ox = x, oy = y + kStatusPageTop;
    if (text) text->SuspendShadow(0);
    drawLayoutImages(characterLayout, ox, oy);
    const int step = alignmentMarkerStep(s_hero.m_alignment);
    // Step 10 uses frame 51 at x + 152. The check skips the marker when the sprite set has too few
    // frames.
    if (kAlignmentFirstFrame + step < uiSprites.m_iCount)
        uiSprites.Put(x + 62 + 9 * step, y + 468, kAlignmentFirstFrame + step, 100, 100, 7, 32, 0);
    for (int i = 0; i < characterLayout.textCount; ++i) {
        const UILayoutText& e = characterLayout.texts[i];
        // The position is unsigned, so this one comparison rejects everything outside 0 to 43.
        if (e.position >= static_cast<uint32_t>(kCharacterTextPositions)) continue;
        drawLayoutText(e, ox, oy, characterPageText(static_cast<int>(e.position)).c_str());
    }
    drawJobIcon(*this);
    if (s_hero.m_freeStatPoints) {
        for (int b = 0; b < kStatButtonCount; ++b) {
            const UILayoutButton* button = characterLayout.findButton(kStatButtons[b]);
            if (!button || button->children < 1) continue;
            const bool hovered = b == hoveredStatButton;
            const int state = hovered && statButtonPressed ? kLayoutStatePressed : hovered ? kLayoutStateHover : kLayoutStateNormal;
            drawButtonChild(button->child[0], ox, oy, state);
        }
    }
    // The shadow is resumed before the tooltips, so the suspension covers only the page's own
    // texts.
    if (text) text->ResumeShadow();
    drawTooltips(*this);
}

int IntegratedStatusWindow::hitTestStatButton(int mx, int my) const {
    if (!s_hero.m_freeStatPoints) return -1;
    for (int b = 0; b < kStatButtonCount; ++b) {
        const UILayoutButton* button = characterLayout.findButton(kStatButtons[b]);
        if (!button || button->children < 1) continue;
        const UILayoutButtonChild& c = button->child[0];
        const int l = x + c.x, t = y + kStatusPageTop + c.y;
        // Measured on the normal frame whatever state is shown, so the target does not change size
        // under the mouse. The right and bottom edges are exclusive, unlike those of Box.
        const int w = statusFrameWidth(c.frame(kLayoutStateNormal), kStatButtonWidth);
        const int h = statusFrameHeight(c.frame(kLayoutStateNormal), kStatButtonHeight);
        if (mx >= l && mx < l + w && my >= t && my < t + h) return b;
    }
    return -1;
}

// Expects hoveredStatButton to be up to date for this frame. Losing the free points or leaving the
// buttons clears the pressed state.
void IntegratedStatusWindow::updateStatButtons() {
    if (!s_hero.m_freeStatPoints) {
        hoveredStatButton = -1;
        statButtonPressed = 0;
        return;
    }
    if (hoveredStatButton < 0) {
        statButtonPressed = 0;
        return;
    }
    if (!s_leftPressed && !s_leftDown) return;
    // A held button spends points only from a press begun on that stat's button: one begun on
    // the world or elsewhere in the window and moved over it spends nothing.
    if (!s_leftPressed && hitTestStatButton(s_pressPos.x, s_pressPos.y) != hoveredStatButton) return;
    statButtonPressed = 1;
    const uint32_t now = plat::tickCount();
    // Limits separate clicks as well as a held button; exactly 500 ms is still too early. The
    // unsigned difference survives the clock's wrap: from 0xFFFFFF00 to 0x200 is 768 ms.
    if (now - s_lastStatPointSend <= kStatusStatRepeatMs) return;
    s_lastStatPointSend = now;
    // The amount is read at each send, so changing the modifier key while holding the button
    // changes the next request.
    s_agent.sendStatPointUse(static_cast<uint16_t>(statButtonCode(hoveredStatButton, s_hero.m_job)),
                             static_cast<uint16_t>(statPointAmount()));
}

void IntegratedStatusWindow::drawCompanionBadge() {
    if (tab != kStatusTabCharacter) return;
    const int k = s_hero.eventKind();
    // The icon set is read whole at start-up, so the image needs no fetch here.
    if (k != lastCompanionKind) lastCompanionKind = k;
    if (k == 0) return;
    const uint16_t* image = s_gggIcons.GetImage16(k - 1);
    // The image starts with its width and height as 16-bit words.
    const int w = image ? image[0] : kCompanionIconSize, h = image ? image[1] : kCompanionIconSize;
    // The icon is drawn at 50 percent, so half its width places the right edge at x + 355. A width
    // of 34 gives x + 338.
    const int left = x + 355 - w / 2, top = y + 65;
    s_gggIcons.PutScaled(k - 1, left, top, 50);
    if (!Box{left, top, x + 355, top + h / 2}.holds(s_mousePos.x, s_mousePos.y)) return;
    tipOver({left, top, x + 355, top + h / 2}, companionTip(k));
    if (image) s_frameBox.setImage(image);
}
