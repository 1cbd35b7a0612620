// The status window's frame: opening and closing as panel 2, the tab strip, the close button
// and the tab tooltips; the pages are drawn and fed through their table.
#include "client/hud/status_window.h"

#include "client/data/language_table.h"
#include "client/data/status_texts.h"
#include "client/field/open_panel.h"
#include "client/hud/hud_bar.h"
#include "client/state/config_record.h"
#include "engine/display/input_device.h"
#include "engine/render/primitives.h"
#include "engine/render/render_target.h"
#include "engine/ui/text.h"

IntegratedStatusWindow s_integratedStatus;
uint32_t s_lastStatPointSend = 0;

namespace {

constexpr int kTabWidth = 59, kTabHeight = 20, kTabTipHeight = 23;
constexpr int kCloseWidth = 18, kCloseHeight = 17;
constexpr int kBodyLevel = 24;

// The built-in tab names (Shift-JIS), shown when the text data names no tab.
constexpr const char* kTabNames[kStatusTabCount] = {
    "\x8a\xee\x96\x7b\x8f\xee\x95\xf1" /* 基本情報 */, "\x8f\xcc\x8d\x86" /* 称号 */,
    "\x8d\x55\x8c\x82" /* 攻撃 */,                     "\x96\x68\x8c\xe4" /* 防御 */,
    "\x95\xe2\x8f\x95" /* 補助 */,                     "\x82\xbb\x82\xcc\x91\xbc" /* その他 */};

IntegratedStatusWindow& W() { return s_integratedStatus; }

// A strip with more children than there are tabs is cut to kStatusTabCount, so an index below the
// result fits kTabNames and the page table.
int tabChildren(const UILayoutButton* strip) {
    if (!strip) return 0;
    return strip->children < static_cast<uint32_t>(kStatusTabCount) ? static_cast<int>(strip->children) : kStatusTabCount;
}

// Loads what is missing; false when the window cannot open.
bool loadResources(IntegratedStatusWindow& w) {
    // spritesLoaded is set only when the main set loads, so a failed load is tried again at the
    // next opening.
    if (!w.spritesLoaded) {
        if (w.uiSprites.Load(kStatusSpritePath, 1)) {
            // A missing interface set only leaves the detail pages' scroll bar blank.
            w.interfaceSprites.Load(kStatusInterfaceSpritePath, 1);
            w.compositorReady = w.compositor.Init(1024, 1024) && w.compositor.m_pDevice ? 1 : 0;
            w.spritesLoaded = 1;
        }
    }
    // The first layout that fails stops the loads after it, except the detail layout, whose result
    // is not looked at. A failed title layout also skips the catalogue and the order, yet the
    // window can still open: the return asks only for the sprites, the frame and the character
    // layout. The next opening tries again what is not loaded.
    bool chain = true;
    if (chain && !w.frameLayout.loaded) chain = w.frameLayout.load(kFrameLayoutPath);
    if (chain && !w.characterLayout.loaded) chain = w.characterLayout.load(kCharacterLayoutPath);
    if (chain && !w.detailLayout.loaded) w.detailLayout.load(kDetailLayoutPath);
    if (chain && !w.titleLayout.loaded) chain = w.titleLayout.load(kTitleLayoutPath);
    if (chain) {
        if (w.capaTable.count < 1) w.capaTable.load(kCapaPath);
        if (!w.orderPresets.loaded) w.orderPresets.load(kStatOrderPath);
    }
    return w.uiSprites.m_pOffset && w.frameLayout.loaded && w.characterLayout.loaded;
}

// Drops a half-done press too, so a press from before an opening or a close cannot become a click
// afterwards.
void setInputIdle(IntegratedStatusWindow& w) {
    w.hoveredTab = -1;
    w.closeHovered = 0;
    w.hoveredStatButton = -1;
    w.statButtonPressed = 0;
    w.frameClicks.forget();
}

void drawTabTooltips(const IntegratedStatusWindow& w) {
    const UILayoutButton* strip = w.frameLayout.findButton("Button_SubTab");
    const int n = tabChildren(strip);
    for (int i = 0; i < n; ++i) {
        const UILayoutButtonChild& c = strip->child[i];
        const int l = w.x + c.x, t = w.y + c.y;
        const int r = l + statusFrameWidth(c.frame(kLayoutStateNormal), kTabWidth);
        const int b = t + statusFrameHeight(c.frame(kLayoutStateNormal), kTabTipHeight);
        // The right and bottom edges count as inside here, unlike in hitTestTab, so neighbouring
        // tabs can share a column; the return after the first match keeps it to one tooltip.
        if (s_mousePos.x < l || s_mousePos.x > r || s_mousePos.y < t || s_mousePos.y > b) continue;
        // The keys are 4096 apart: tab 0 asks for 4098, tab 1 for 8194.
        const char* name = s_languageTable.getKeyedText(kCategoryStatusTabs, (i + 1) * 4096 + 2);
        statusTooltip(l - 2, t - 4, r - 2, b - 4, name && *name ? name : kTabNames[i]);
        return;
    }
}

}  // namespace

void IntegratedStatusWindow::openWindow() {
    // Loading comes before the panel is claimed, so a failure leaves the current panel as it was.
    if (!loadResources(*this)) return;
    // Opened again while open, it stays and starts over on its first tab.
    if (s_currentPanel != kStatusPanel && !openPanel(kStatusPanel)) return;
    startPanelOpen();
    x = s_screenWidth - kStatusWidth;
    y = (s_screenHeight - kStatusHeight) / 2 + 17;
    tab = 0;
    open = 1;
    setInputIdle(*this);
    s_hudButtons.SetCheck(kStatusHudButton, 1);
    setPanelRect(x, y, x + kStatusWidth, y + kStatusHeight);
    if (s_panelHooks.resetListButtons) s_panelHooks.resetListButtons();
    // The pages are told whichever tab is shown, because a later tab switch calls no opened hook.
    // The loop starts at 1 since setStatusPage takes no tab 0.
    for (int t = 1; t < kStatusTabCount; ++t)
        if (statusPage(t).opened) statusPage(t).opened(*this);
}

void IntegratedStatusWindow::close() {
    // Keeps a call on a closed window from touching the panel state, the HUD button and the panel
    // rectangle.
    if (!open) return;
    open = 0;
    setInputIdle(*this);
    endPanel(kStatusPanel);
    s_hudButtons.SetCheck(kStatusHudButton, 0);
    if (s_panelHooks.resetListButtons) s_panelHooks.resetListButtons();
    setPanelRect(0, 0, 0, 0);
}

// The child's index is also the tab number that update stores. The right and bottom edges are
// exclusive, so tabs placed side by side do not share a pixel.
int IntegratedStatusWindow::hitTestTab(int mx, int my) const {
    const UILayoutButton* strip = frameLayout.findButton("Button_SubTab");
    const int n = tabChildren(strip);
    for (int i = 0; i < n; ++i) {
        const UILayoutButtonChild& c = strip->child[i];
        const int l = x + c.x, t = y + c.y;
        const int w = statusFrameWidth(c.frame(kLayoutStateNormal), kTabWidth);
        const int h = statusFrameHeight(c.frame(kLayoutStateNormal), kTabHeight);
        if (mx >= l && mx < l + w && my >= t && my < t + h) return i;
    }
    return -1;
}

// Tests the box that encloses both rectangles, in window coordinates: a button from x 340 to 358
// and an extra rect from 335 to 365 give 335 to 365, and a gap between the two would count as
// well. Without the button the answer is 0, even if the extra rect exists.
int IntegratedStatusWindow::hitTestClose(int mx, int my) const {
    const UILayoutButton* button = frameLayout.findButton("Button_Close");
    if (!button || button->children < 1) return 0;
    const UILayoutButtonChild& c = button->child[0];
    int l = c.x, t = c.y;
    int r = l + statusFrameWidth(c.frame(kLayoutStateNormal), kCloseWidth);
    int b = t + statusFrameHeight(c.frame(kLayoutStateNormal), kCloseHeight);
    // The character layout's rect 1 widens the target, measured from the window corner too.
    if (const UILayoutRect* extra = characterLayout.rectAt(1)) {
        if (extra->x < l) l = extra->x;
        if (extra->y < t) t = extra->y;
        if (extra->x + extra->w > r) r = extra->x + extra->w;
        if (extra->y + extra->h > b) b = extra->y + extra->h;
    }
    const int px = mx - x, py = my - y;
    return px >= l && px < r && py >= t && py < b ? 1 : 0;
}

void IntegratedStatusWindow::draw() {
    if (!open || !spritesLoaded) return;
    blendFillRect(0, x + 1, y + 19, x + 365, y + 500, kBodyLevel);
    // Drawn from the last to the first, so image 0 ends on top.
    for (int i = frameLayout.imageCount - 1; i >= 0; --i) drawLayoutImage(frameLayout.images[i], x, y, false);
    if (const UILayoutButton* strip = frameLayout.findButton("Button_SubTab")) {
        const int n = tabChildren(strip);
        for (int i = 0; i < n; ++i) {
            const int state = i == tab ? kLayoutStatePressed : i == hoveredTab ? kLayoutStateHover : kLayoutStateNormal;
            drawButtonChild(strip->child[i], x, y, state);
        }
    }
    if (const UILayoutButton* button = frameLayout.findButton("Button_Close"); button && button->children > 0)
        drawButtonChild(button->child[0], x, y, kLayoutStateNormal);
    if (tab == kStatusTabCharacter) drawCharacterPage();
    else if (const StatusPage& page = statusPage(tab); page.draw) page.draw(*this, tab);
    // Follows the page, so a tab's tooltip lies over the page's contents.
    drawTabTooltips(*this);
    drawCompanionBadge();
}

void IntegratedStatusWindow::update() {
    if (!open) return;
    // Another panel has become the current one, so the window closes before it handles input of
    // this frame.
    if (s_currentPanel != kStatusPanel) {
        close();
        return;
    }
    setPanelRect(x, y, x + kStatusWidth, y + kStatusHeight);
    const int mx = s_mousePos.x, my = s_mousePos.y;
    hoveredTab = hitTestTab(mx, my);
    closeHovered = hitTestClose(mx, my);
    hoveredStatButton = tab == kStatusTabCharacter ? hitTestStatButton(mx, my) : -1;
    // The close button and the tabs act on a click: the press and the release on the same one.
    const int clicked = frameClicks.update(closeHovered ? kClosePart : hoveredTab, s_leftPressed, s_leftDown);
    if (clicked == kClosePart) {
        // The window's own close button: the end every panel's close shares, through the chain.
        closePanel(kStatusPanel);
        return;
    }
    // Set before the pages are served, so the new tab's page gets its update in this same frame.
    if (clicked >= 0) tab = clicked;
    if (tab == kStatusTabCharacter) updateStatButtons();
    else if (const StatusPage& page = statusPage(tab); page.update) page.update(*this, tab);
    // Cleared after the page's turn, so updateStatButtons still finds the value in the frame of
    // the release.
    if (!s_leftDown) statButtonPressed = 0;
}

void openIntegratedStatus() {
    // Works as a toggle, and closes through the same closePanel call as the window's close button.
    if (W().open) closePanel(kStatusPanel);
    else W().openWindow();
}
void closeIntegratedStatus() { W().close(); }
void drawIntegratedStatus() {
    // The clip rectangle is opened to the whole target first, since narrower bounds left by
    // earlier drawing would cut the window.
    s_renderTarget.clipLeft = 0;
    s_renderTarget.clipTop = 0;
    s_renderTarget.clipRight = s_renderTarget.width;
    s_renderTarget.clipBottom = s_renderTarget.height;
    W().draw();
}
void updateIntegratedStatus() { W().update(); }
int isIntegratedStatusOpen() { return W().isOpen(); }

// Sets the fields directly and not through close, so the panel state, the HUD button and the panel
// rectangle are not touched. With spritesLoaded at 0, the next opening loads the sprites again.
void resetIntegratedStatus() {
    IntegratedStatusWindow& w = W();
    w.open = 0;
    w.tab = 0;
    w.x = w.y = 0;
    setInputIdle(w);
    w.lastCompanionKind = 0;
    w.uiSprites.Release();
    w.interfaceSprites.Release();
    w.compositor.Release();
    w.compositorReady = w.spritesLoaded = 0;
    w.frameLayout.release();
    w.characterLayout.release();
    w.titleLayout.release();
    w.detailLayout.release();
    w.capaTable.clear();
    w.orderPresets.clear();
    s_lastStatPointSend = 0;
}
