// The minimap's state, layout, per-frame update and hit test. The drawing is in
// minimap_draw.cpp, the size, mark and arrow rules in minimap_rules.cpp.
#include "client/hud/minimap.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/actor_manager.h"
#include "client/field/field_map.h"
#include "client/field/hover_state.h"
#include "client/hud/click_tracker.h"
#include "client/field/map_list.h"
#include "client/field/open_panel.h"
#include "client/hud/hud_bar.h"
#include "client/hud/minimap_rules.h"
#include "client/hud/quest_routes.h"
#include "client/hud/tracked_quests.h"
#include "client/net/messages/login_messages.h"
#include "client/net/net_services.h"
#include "client/state/config_record.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "engine/core/text_bytes.h"
#include "engine/display/input_device.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/tooltip.h"

cBUTTONGROUP s_minimapSizeButtons;
cBUTTONGROUP s_minimapPanelButtons;
cBUTTONGROUP s_minimapQuestFilter;

namespace {

constexpr int kStripHeight = 20;
constexpr int kBorder = 3;              // the frame box's border around the map area
constexpr int kStripMinLeft = 180;      // the strip reaches at least this far from the right edge
constexpr int kButtonWidth = 16;        // when the button frame is missing
constexpr int kFilterBoxWidth = 130;
constexpr int kCarryHoldFrames = 20;
constexpr int kLargeViewLevel = 20, kOpaque = 32;
constexpr int kLargeViewEdge = 2;
// The tracked-quest rows when frame 17 is missing.
constexpr int kQuestRowWidth = 150, kQuestRowHeight = 16;

cTEXT* s_text = nullptr;

MinimapState& state() { return s_field.minimapState; }

// An open panel hides the minimap: its strip, map and tracked-quest rows then neither take
// the mouse nor keep it from the world under them. The rule: "with no panel open, the
// minimap's rectangle".
bool panelHidesMinimap() { return s_currentPanel != kPanelNone; }
// The minimap's rectangles are the mouse's: laid out, and no panel hides them.
bool minimapInReach() { return !panelHidesMinimap() && state().laidOut(); }

// The left button went down on the map area and stays down (minimapWalkTarget).
int s_walkHeld = 0;

int buttonWidth() {
    const int w = s_interfaceSprite.getFrameWidth(171);
    return w > 0 ? w : kButtonWidth;
}

// The strip's eight buttons from left to right, right-aligned in the strip.
struct StripButton {
    cBUTTONGROUP* group;
    int id;
};
constexpr int kStripButtons = 8;
const StripButton* stripOrder() {
    static const StripButton kOrder[kStripButtons] = {
        {&s_minimapPanelButtons, kMinimapLargeView}, {&s_minimapPanelButtons, kMinimapQuestList},
        {&s_minimapSizeButtons, kMinimapWorldMap},   {&s_minimapPanelButtons, kMinimapQuestFilter},
        {&s_minimapSizeButtons, kMinimapMapName},    {&s_minimapSizeButtons, kMinimapGrow},
        {&s_minimapSizeButtons, kMinimapShrink},     {&s_minimapSizeButtons, kMinimapCollapse},
    };
    return kOrder;
}

// A button whose pictures the sprite set lacks would get the sprite's "nowhere" rectangle,
// which a later move turns into one reaching far over the world; it keeps one strip cell.
void addButton(cBUTTONGROUP& g, const char* caption, int id, int y, int normal, int hover, int pressed, int checked,
               int width, int height) {
    g.AddButton(caption, id, 0, y, normal, hover, pressed, checked, 0xFFFF, nullptr);
    if (!g.m_pSprite || g.m_pSprite->getFrameWidth(normal) <= 0) g.SetLastRect(0, y, width - 1, height - 1);
}

void buildButtonGroups() {
    cBUTTONGROUP& s = s_minimapSizeButtons;
    s.Init(&s_interfaceSprite, 5, 2, 0, 0);
    const int cell = kButtonWidth;
    addButton(s, "", kMinimapGrow, 0, 171, 172, 173, -1, cell, cell);
    addButton(s, "", kMinimapShrink, 0, 174, 175, 176, -1, cell, cell);
    addButton(s, "", kMinimapCollapse, 0, 165, 166, 167, -1, cell, cell);
    addButton(s, "", kMinimapMapName, 0, 177, 178, 179, -1, cell, cell);
    addButton(s, "", kMinimapWorldMap, 0, 180, 181, 182, -1, cell, cell);
    cBUTTONGROUP& p = s_minimapPanelButtons;
    p.Init(&s_interface2Sprite, 3, 2, 0, 0);
    addButton(p, "", kMinimapQuestList, 0, 286, 288, 287, -1, cell, cell);
    addButton(p, "", kMinimapLargeView, 0, 289, 291, 290, -1, cell, cell);
    addButton(p, "", kMinimapQuestFilter, 0, 294, 296, 295, -1, cell, cell);
    cBUTTONGROUP& f = s_minimapQuestFilter;
    f.Init(&s_interfaceSprite, 3, 2, 0, 0);
    static const char* const kCaptions[3] = {"Quest NPC", "Quest FIELD", "Quest MONSTER"};
    const int step = std::max(s_interfaceSprite.getFrameHeight(187), 0) + 1;
    for (int i = 0; i < 3; ++i) addButton(f, kCaptions[i], i, step * i, 187, 187, 187, 188, kFilterBoxWidth - 12, step);
    for (int i = 0; i < 3; ++i) f.SetCheck(i, 1);
}

// Pressed looks of the panel buttons follow what they opened.
void showPanelButtonStates() {
    const MinimapState& m = state();
    s_minimapPanelButtons.SetFrames(kMinimapLargeView, m.largeViewShown ? 290 : 289, 291, 290, -1, 0xFFFF);
    s_minimapPanelButtons.SetFrames(kMinimapQuestFilter, m.questFilterShown ? 295 : 294, 296, 295, -1, 0xFFFF);
    s_minimapPanelButtons.SetFrames(kMinimapQuestList, s_trackedQuests.questListShown ? 287 : 286, 288, 287, -1, 0xFFFF);
    const bool collapsed = minimapSizeValue() >= kMinimapCollapsed;
    s_minimapSizeButtons.SetFrames(kMinimapCollapse, collapsed ? 168 : 165, collapsed ? 169 : 166, collapsed ? 170 : 167,
                                   -1, 0xFFFF);
}

void setSizeValue(int v) { s_clientConfig.minimapMode = v; }

// A size change is laid out at once, whatever holds the mouse this frame. Before the first
// layout after a map reset it waits for that layout, the one that also centres the large view.
void changeSize(int v) {
    if (v == minimapSizeValue()) return;
    setSizeValue(v);
    if (state().laidOut()) layoutMinimap();
}

void focusInImage(int* fx, int* fy) {
    int32_t x = 0, y = 0;
    s_actorManager.getFocusPoint(&x, &y);
    const cTGA& img = *s_field.minimap;
    *fx = s_field.pixelWidth > 0 ? static_cast<int>(static_cast<long long>(x) * img.m_iWidth / s_field.pixelWidth) : 0;
    *fy = s_field.pixelHeight > 0 ? static_cast<int>(static_cast<long long>(y) * img.m_iHeight / s_field.pixelHeight) : 0;
}

void recomputeView() {
    MinimapState& m = state();
    if (!s_field.hasMinimapImage() || !m.laidOut()) {
        m.viewWidth = m.viewHeight = m.imageOffsetX = m.imageOffsetY = 0;
        return;
    }
    int fx = 0, fy = 0;
    focusInImage(&fx, &fy);
    const MinimapView v = computeMinimapView(m.innerRect.width() + 1, m.innerRect.height() + 1, s_field.minimap->m_iWidth,
                                             s_field.minimap->m_iHeight, fx, fy);
    m.viewWidth = v.width;
    m.viewHeight = v.height;
    m.imageOffsetX = v.offsetX;
    m.imageOffsetY = v.offsetY;
}

void applyAllowedSizes() {
    MinimapState& m = state();
    const int requirement = minimapRequirement();
    m.allowedSizes = allowedMinimapSizes(requirement, minimapAccessLevel());
    m.accessAllowed = minimapAccessLevel() >= requirement ? 1 : 0;
    if (!minimapSizesLimited(requirement)) return;
    const int v = minimapSizeValue();
    const int clamped = clampMinimapSize(v, m.allowedSizes);
    if (clamped != v) changeSize(clamped);
}

void showLockedTooltip() {
    const MinimapState& m = state();
    if (m.accessAllowed || !m.laidOut()) return;
    const MinimapRect& a = m.innerRect;
    if (s_mousePos.x < a.x0 || s_mousePos.x > a.x1 || s_mousePos.y < a.y0 || s_mousePos.y >= a.y0 + kStripHeight) return;
    char text[256];
    formatMessage(text, sizeof text, kTextMinimapLocked, "d", minimapRequirement());
    const TextRect anchor{a.x0, a.y0, a.x1, a.y0 + kStripHeight};
    s_frameBox.popupTip(&anchor, -1, -1, s_text, 0xFFFFFF, text, 1, -1);
}

void placeLargeView() {
    MinimapState& m = state();
    if (!s_field.hasMinimapImage()) return;
    m.largeWidth = s_field.minimap->m_iWidth;
    m.largeHeight = s_field.minimap->m_iHeight;
    m.largeX = (s_screenWidth - m.largeWidth) / 2;
    m.largeY = (s_screenHeight - m.largeHeight) / 2;
}

void runCommand(int command) {
    MinimapState& m = state();
    const int v = minimapSizeValue();
    switch (command) {
        case kMinimapGrow: {
            int refused = 0;
            changeSize(growMinimapSize(v, m.allowedSizes, &refused));
            if (refused) {
                const char* t = messageText(kTextMinimapTooLarge);
                openNoticeBox("", t ? t : "", -1);
            }
            break;
        }
        case kMinimapShrink: changeSize(shrinkMinimapSize(v, m.allowedSizes)); break;
        case kMinimapCollapse:
            changeSize(v >= kMinimapCollapsed ? expandMinimapSize(v, m.allowedSizes) : v + kMinimapCollapsed);
            break;
        case kMinimapMapName: {
            char title[128];  // the longer of the hall line and the map name
            if (s_guildHallFlag) std::snprintf(title, sizeof title, "Guild Hall : %s", s_guildHallName);
            else copyTextDbcs(title, s_field.name, sizeof title);
            if (s_netServices.startTitleBanner) s_netServices.startTitleBanner(title, 5);
            break;
        }
        case kMinimapWorldMap:
            if (s_panelHooks.openWorldMap) s_panelHooks.openWorldMap(0, -1);
            break;
        case kMinimapCommandSmallest: changeSize(clampMinimapSize(0, m.allowedSizes)); break;
        case kMinimapCommandLargest: changeSize(clampMinimapSize(5, m.allowedSizes)); break;
        default: break;
    }
}

void runPanelButton(int id) {
    MinimapState& m = state();
    if (id == kMinimapLargeView) m.largeViewShown = !m.largeViewShown;
    else if (id == kMinimapQuestFilter) m.questFilterShown = !m.questFilterShown;
    else if (id == kMinimapQuestList) s_trackedQuests.questListShown = !s_trackedQuests.questListShown;
}

// Right button held on the large view for 20 frames picks it up; the next press puts it
// down inside the screen and above the HUD bar. True while the right button is the view's:
// held on the view, or the press that puts it down. Only a view that is drawn is carried.
bool carryLargeView() {
    MinimapState& m = state();
    if (!largeViewDrawn()) {
        // A view hidden (its key, Escape, its button, a panel) ends its carry and its hold
        // where it lies: shown again it does not come back stuck to the pointer.
        if (m.largeCarried) m.largeLevel = kLargeViewLevel;
        m.largeCarried = 0;
        m.largeHold = 0;
        return false;
    }
    const int mx = s_mousePos.x, my = s_mousePos.y;
    if (m.largeCarried) {
        m.largeX = mx - m.grabX;
        m.largeY = my - m.grabY;
        if (s_rightPressed) {
            m.largeCarried = 0;
            m.largeLevel = kLargeViewLevel;
            const int bar = std::max(s_hudSprites.getFrameHeight(0), 0);
            m.largeX = std::clamp(m.largeX, kLargeViewEdge, std::max(s_screenWidth - m.largeWidth, kLargeViewEdge));
            m.largeY = std::clamp(m.largeY, kLargeViewEdge,
                                  std::max(s_screenHeight - bar - m.largeHeight, kLargeViewEdge));
            return true;
        }
        return false;
    }
    const bool over = mx >= m.largeX && mx < m.largeX + m.largeWidth && my >= m.largeY && my < m.largeY + m.largeHeight;
    // The hold counts from a right press begun on the view; one begun on the world and moved
    // over it picks nothing up.
    if (s_rightPressed) m.largePressOnView = over ? 1 : 0;
    else if (!s_rightDown) m.largePressOnView = 0;
    if (!over || !s_rightDown || !m.largePressOnView) {
        m.largeHold = 0;
        return false;
    }
    if (++m.largeHold < kCarryHoldFrames) return true;
    m.largeHold = 0;
    m.largeCarried = 1;
    m.largeLevel = kOpaque;
    m.largeX += 3;
    m.largeY += 3;
    m.grabX = mx - m.largeX;
    m.grabY = my - m.largeY;
    return true;
}

// The list hangs left of the frame when the map has a picture (header at the top of the
// screen), else under the frame, right-aligned with it; rows as large as frame 17.
void placeQuestRows() {
    const MinimapState& m = state();
    TrackedQuestState& t = s_trackedQuests;
    // Without frame 17 (a set that lacks it) the rows keep a size of their own.
    const int w = s_interfaceSprite.getFrameWidth(17) > 0 ? s_interfaceSprite.getFrameWidth(17) : kQuestRowWidth;
    const int h = s_interfaceSprite.getFrameHeight(17) > 0 ? s_interfaceSprite.getFrameHeight(17) : kQuestRowHeight;
    const int headerH = std::max(s_interfaceSprite.getFrameHeight(27), h);
    int right = m.frameRect.x1, top = m.frameRect.y1 + 2;
    if (s_field.hasMinimapImage()) {
        right = m.frameRect.x0 - 10;
        top = 0;
    }
    t.header = {right - w + 1, top, right, top + headerH - 1};
    for (int i = 0; i <= kTrackedQuestRows; ++i) {
        const int y = top + headerH + i * h;
        t.rows[i] = {right - w + 1, y, right, y + h - 1};
    }
}

bool inRow(const QuestRowRect& r, int x, int y) { return x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1; }

// The press on a row or the header that a release over it clicks (the header is part
// kTrackedQuestRows + 1).
ClickTracker s_questRowClicks;

// The row under the pointer is hovered and a click selects it; a click on the header closes
// the list.
void updateQuestRows() {
    TrackedQuestState& t = s_trackedQuests;
    const int x = s_mousePos.x, y = s_mousePos.y;
    constexpr int kHeaderPart = kTrackedQuestRows + 1;
    t.hoveredRow = kNoTrackedQuest;
    // Without a tracked quest the rows are not drawn: none is hovered or clicked.
    for (int i = 0; i <= kTrackedQuestRows && anyQuestTracked(); ++i)
        if (inRow(t.rows[i], x, y)) t.hoveredRow = i;
    const bool onHeader = inRow(t.header, x, y);
    t.listHeaderState = onHeader ? (s_leftDown ? 2 : 1) : 0;
    const int part = onHeader ? kHeaderPart : t.hoveredRow == kNoTrackedQuest ? -1 : t.hoveredRow;
    const int clicked = s_questRowClicks.update(part, s_leftPressed, s_leftDown);
    if (clicked == kHeaderPart) t.questListShown = 0;
    else if (clicked >= 0) t.selectedRow = clicked;
}

}  // namespace

int questRowsCoverPoint(int x, int y) {
    const TrackedQuestState& t = s_trackedQuests;
    if (!t.questListShown || !minimapInReach()) return 0;
    if (inRow(t.header, x, y)) return 1;
    // Without a tracked quest the list is its small box at the header: the ground and the
    // actors where its rows would stand are the world's.
    if (!anyQuestTracked()) return 0;
    for (const QuestRowRect& r : t.rows)
        if (inRow(r, x, y)) return 1;
    return 0;
}

void setUpMinimap(cTEXT* text) { s_text = text; }

cTEXT* minimapText() { return s_text; }

int minimapSizeValue() { return s_clientConfig.minimapMode; }

int minimapPictureShown() {
    return minimapSizeValue() < kMinimapCollapsed && state().accessAllowed && s_field.hasMinimapImage() ? 1 : 0;
}

int largeViewDrawn() {
    const MinimapState& m = state();
    return m.largeViewShown && m.accessAllowed && s_field.hasMinimapImage() ? 1 : 0;
}

int minimapRequirement() { return static_cast<int>((s_joinResult.flags >> 3) & 0xF); }

int minimapAccessLevel() { return s_hero.getTitleLevel(kMinimapAccessTitle); }

void resetMinimapState() {
    s_field.minimapState = MinimapState{};
    s_walkHeld = 0;
    s_questRowClicks.forget();
    s_portalAreas.clear();
}

void resetMinimap() {
    MinimapState& m = state();
    const int keepCommand = kMinimapCommandNone;
    m = MinimapState{};
    m.minimapCommand = keepCommand;
    if (minimapSizeValue() >= kMinimapSizeCount || minimapSizeValue() < 0) setSizeValue(0);
    s_walkHeld = 0;
    s_questRowClicks.forget();
    resetTrackedQuests();
    s_portalAreas.clear();
    buildButtonGroups();
}

void layoutMinimap() {
    MinimapState& m = state();
    const int v = minimapSizeValue();
    const bool collapsed = v >= kMinimapCollapsed;
    const MinimapSize size = minimapAreaSize(v);
    int w = size.width, h = collapsed ? 0 : size.height;
    if (s_field.hasMinimapImage()) {
        w = std::min(w, s_field.minimap->m_iWidth);
        h = std::min(h, s_field.minimap->m_iHeight);
    }
    w = std::min(w, std::max(s_screenWidth - 2 * kBorder, 1));
    h = std::min(h, std::max(s_screenHeight - kStripHeight - 2 * kBorder, 0));
    const int sw = s_screenWidth;
    m.minimapRect = {sw - w - kBorder, kStripHeight + kBorder, sw - kBorder - 1, kStripHeight + kBorder + h - 1};
    m.innerRect = m.minimapRect;
    const int frameLeft = std::min(m.minimapRect.x0 - kBorder, sw - kStripMinLeft);
    m.frameRect = {std::max(frameLeft, 0), 0, sw - 1, h > 0 ? m.minimapRect.y1 + kBorder : kStripHeight - 1};
    m.labelRect = {m.frameRect.x0 + 4, 3, m.frameRect.x1, kStripHeight - 2};
    const int bw = buttonWidth();
    const StripButton* order = stripOrder();
    for (int i = 0; i < kStripButtons; ++i) {
        const int x = sw - 2 - (kStripButtons - i) * bw;
        order[i].group->SetButtonPos(order[i].id, x, 2);
    }
    // The filter box hangs under the frame's right edge.
    const int step = std::max(s_interfaceSprite.getFrameHeight(187), 0) + 1;
    m.filterRect = {sw - kFilterBoxWidth, m.frameRect.y1 + 2, sw - 1, m.frameRect.y1 + 2 + 3 * step + 8};
    for (int i = 0; i < 3; ++i) s_minimapQuestFilter.SetButtonPos(i, m.filterRect.x0 + 6, m.filterRect.y0 + 4 + step * i);
    placeQuestRows();
    refreshTrackedQuests();
    buildQuestRoutes(s_field);
    listPortalAreas();
    recomputeView();
    showPanelButtonStates();
}

void updateMinimap() {
    MinimapState& m = state();
    // A key's command is the frame's it was pressed in, whatever holds the mouse; while a
    // panel is open it is dropped, or it would act by itself once the panel closes.
    const int command = m.minimapCommand;
    m.minimapCommand = kMinimapCommandNone;
    if (panelHidesMinimap()) return;
    recomputeView();
    applyAllowedSizes();
    showLockedTooltip();
    if (!m.laidOut()) {
        layoutMinimap();
        placeLargeView();
    }
    if (command == kMinimapQuestList || command == kMinimapLargeView || command == kMinimapQuestFilter)
        runPanelButton(command);
    else if (command != kMinimapCommandNone) runCommand(command);
    // The strip's buttons show what a key or Escape opened or hid, whatever holds the mouse.
    showPanelButtonStates();
    // M opens the world map: the minimap waits behind it from here.
    if (panelHidesMinimap()) return;
    // A press the message box or the popup menu takes is no click on a toggle under it, and
    // the owner word stays theirs.
    if (m.questFilterShown && !overlayHoldsMouse()) {
        s_minimapQuestFilter.Process(s_mousePos.x, s_mousePos.y, nullptr, s_leftPressed, s_leftDown, 1);
        if (m.filterRect.contains(s_mousePos.x, s_mousePos.y)) {
            s_hoverOwner = kHoverQuestFilter;
            return;
        }
    }
    releaseHoverOwner(kHoverQuestFilter);
    if (s_hoverOwner != kHoverNone && s_hoverOwner != kHoverMinimapButtons) return;

    const int panelId = s_minimapPanelButtons.Process(s_mousePos.x, s_mousePos.y, nullptr, s_leftPressed, s_leftDown, 0);
    const int sizeId = s_minimapSizeButtons.Process(s_mousePos.x, s_mousePos.y, nullptr, s_leftPressed, s_leftDown, 0);
    if (command == kMinimapCommandNone && panelId >= 0) runPanelButton(panelId);
    if (sizeId >= 0) runCommand(sizeId);
    const bool held = s_leftDown && (s_minimapPanelButtons.HitTest(s_mousePos.x, s_mousePos.y) >= 0 ||
                                     s_minimapSizeButtons.HitTest(s_mousePos.x, s_mousePos.y) >= 0);
    showPanelButtonStates();
    bool viewHeld = false;
    if (s_trackedQuests.questListShown) updateQuestRows();
    else viewHeld = carryLargeView();
    // The minimap holds the mouse while one of its buttons is held, and while the right
    // button moves the large view: those presses are no ability at the ground under it.
    s_hoverOwner = held || viewHeld ? kHoverMinimapButtons : kHoverNone;
}

int hitTestMinimap(int* mapX, int* mapY) {
    const MinimapState& m = state();
    if (!minimapInReach() || !minimapPictureShown()) return 0;
    if (!m.innerRect.contains(s_mousePos.x, s_mousePos.y)) return 0;
    const MinimapView v{m.viewWidth, m.viewHeight, m.imageOffsetX, m.imageOffsetY};
    minimapViewToMap(s_mousePos.x, s_mousePos.y, m.innerRect.x0, m.innerRect.y0, v, s_field.minimap->m_iWidth,
                     s_field.minimap->m_iHeight, s_field.pixelWidth, s_field.pixelHeight, mapX, mapY);
    return 1;
}

int minimapWalkTarget(int* mapX, int* mapY) {
    if (s_leftPressed) s_walkHeld = hitTestMinimap(nullptr, nullptr);
    else if (!s_leftDown) s_walkHeld = 0;
    return s_walkHeld && hitTestMinimap(mapX, mapY);
}

int minimapCoversScreenPoint(int x, int y) {
    const MinimapState& m = state();
    if (!minimapInReach()) return 0;
    if (m.frameRect.contains(x, y)) return 1;
    if (m.questFilterShown && m.filterRect.contains(x, y)) return 1;
    return questRowsCoverPoint(x, y);
}

void listPortalAreas() {
    s_portalAreas.clear();
    // The route markers compare these areas with the routes' next areas: both come from a
    // freshly read search, and a failed read leaves every portal without an area.
    const bool search = s_worldMapSearch.resetSearch && s_worldMapSearch.findArea && s_worldMapSearch.resetSearch();
    for (int i = 0; i < s_field.activeCount; ++i) {
        const MapObject& o = s_field.mapObjects[s_field.activeList[i]];
        if (o.slot == kNoMapObject || o.kind != kMapObjectMarkedPlace || !isMinimapPortalType(o.categoryDirection)) continue;
        const int map = portalDestinationMap(o);
        s_portalAreas.push_back(map < 0 || !search ? -1 : s_worldMapSearch.findArea(map));
    }
}

int portalAreaCount() { return static_cast<int>(s_portalAreas.size()); }

int portalArea(int i) { return i >= 0 && i < portalAreaCount() ? s_portalAreas[static_cast<size_t>(i)] : -1; }

int hideMinimapView() {
    MinimapState& m = state();
    // One view per call, in this order, so Escape peels them off one by one before any panel.
    if (m.questFilterShown) { m.questFilterShown = 0; return 1; }
    if (s_trackedQuests.questListShown) { s_trackedQuests.questListShown = 0; return 1; }
    if (m.largeViewShown) { m.largeViewShown = 0; return 1; }
    return 0;
}

void installMinimapHooks() {
    s_minimapHooks.hitTest = hitTestMinimap;
    s_minimapHooks.coversPoint = minimapCoversScreenPoint;
    s_minimapHooks.questListCoversPoint = questRowsCoverPoint;
}
