// The minimap's drawing: the map picture in its window, the strip with the hero's cell and
// the buttons, the marks of objects, actors and server points clipped to the map area, the
// hover labels, the quest filter box and the large view of the whole map.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/chest_list.h"
#include "client/field/field_map.h"
#include "client/field/map_list.h"
#include "client/field/open_panel.h"
#include "client/hud/minimap.h"
#include "client/hud/minimap_placement.h"
#include "client/hud/minimap_rules.h"
#include "client/hud/quest_markers.h"
#include "client/hud/quest_routes.h"
#include "client/state/config_record.h"
#include "client/state/game_mode_state.h"
#include "client/state/hero.h"
#include "client/state/login_session.h"
#include "client/state/party_record.h"
#include "engine/display/input_device.h"
#include "engine/render/image_blit.h"
#include "engine/render/primitives.h"
#include "engine/render/render_target.h"
#include "engine/sprite/animation.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/tooltip.h"
#include "platform/clock.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;
constexpr uint16_t kMarkedChest = 0x7FFF;
constexpr int kTextChestLabel = 1364;
constexpr int kTextLinkedDoorLabel = 1165;
constexpr int kMarkNameTable = 7;
constexpr int kOpaque = 32, kHalf = 16;
constexpr int kOpaqueEffect = 7, kAlphaEffect = 10;
constexpr int kPanelHelp = 29;

cTEXT* text() { return minimapText(); }

const MinimapState& state() { return s_field.minimapState; }

void smallCross(uint32_t colour, int x, int y) {
    const uint32_t p = minimapPixel(colour);
    drawLine(p, x - 2, y, x + 2, y);
    drawLine(p, x, y - 2, x, y + 2);
}

MinimapPlacement minimapPlacement() {
    const MinimapState& m = state();
    return {m.innerRect.x0, m.innerRect.y0, m.imageOffsetX, m.imageOffsetY, s_field.minimap->m_iWidth,
            s_field.minimap->m_iHeight};
}

void setClip(int x0, int y0, int x1, int y1) {
    const ClipRect whole = wholeTargetRect();
    s_renderTarget.clipLeft = std::max(x0, whole.left);
    s_renderTarget.clipTop = std::max(y0, whole.top);
    s_renderTarget.clipRight = std::min(x1, whole.right);
    s_renderTarget.clipBottom = std::min(y1, whole.bottom);
    if (cTEXT* t = text()) t->SetClip(s_renderTarget.clipLeft, s_renderTarget.clipTop, s_renderTarget.clipRight, s_renderTarget.clipBottom);
}

void resetClip() {
    const ClipRect whole = wholeTargetRect();
    s_renderTarget.clipLeft = whole.left;
    s_renderTarget.clipTop = whole.top;
    s_renderTarget.clipRight = whole.right;
    s_renderTarget.clipBottom = whole.bottom;
    if (cTEXT* t = text()) t->ResetClip();
}

// Objects marked hidden show only on servers of kind 1 or 2: the login reply carries no
// account kind to decide it by.
bool hiddenObjectsShown() { return s_serverKind12 != 0; }

int actorLabelEntry(const cACTOR& a) {
    const bool script = a.m_wKind == 1 || a.m_wKind > 2;
    return minimapLabelEntry(a.m_wKind, script, npcQuestState(a), heroQuestKindAt(a));
}

constexpr int kPartyMarkFrame = 294, kPartyMarkSlots = 8;
constexpr uint32_t kHiddenPlayerFlag = 0x4000;

}  // namespace

int minimapMarkOf(const cACTOR& a) {
    const bool script = a.m_wKind == 1 || a.m_wKind > 2;
    // No rule says when the hero can complete a quest at an actor, so state 21 is never given.
    return minimapActorMark(a.m_wKind, script, npcQuestState(a), heroQuestKindAt(a));
}

bool isMinimapMarkedActor(const cACTOR& a) {
    return a.m_wId != 0xffff && a.m_wState != kActorPlaceholder && &a != s_pPlayerActor;
}

bool isMinimapDoorShown(const MapObject& door) {
    if (s_field.selectedObject == door.slot) return true;
    return door.hasKeyItem() && s_hero.findLinkedItem(door.keyItem) != nullptr;
}

MinimapSpotBox minimapSpotLabelBox(cTEXT& t, int x, int y, const char* label) {
    MinimapSpotBox b;
    const int w = std::min(t.GetMaxLineWidth(label) + 2 * kSpotTextLeft, kSpotBoxMaxWidth);
    // The text keeps its 5 pixels from both sides of the box: a label wider than the box wraps
    // inside it rather than past its right edge.
    b.wrapWidth = std::max(w - 2 * kSpotTextLeft, 1);
    const int h = t.GetHeight(b.wrapWidth, label) + 2 * kSpotTextLeft;
    b.x0 = std::max(std::min(x - w / 2, s_screenWidth - kSpotScreenMargin - w), kSpotScreenMargin);
    b.x1 = b.x0 + w;
    b.y1 = y - kSpotAbove;
    b.y0 = b.y1 - h;
    if (b.y0 < kSpotTopMin) {
        b.y0 = kSpotTopMin;
        b.y1 = kSpotTopMin + h;
    }
    return b;
}

std::vector<MinimapSpotLabel> minimapObjectLabels(const MinimapPlacement& p, const MinimapRect& view) {
    std::vector<MinimapSpotLabel> labels;
    for (int i = 0; i < s_field.activeCount; ++i) {
        const MapObject& o = s_field.mapObjects[s_field.activeList[i]];
        if (o.slot == kNoMapObject || (o.hidden() && !hiddenObjectsShown())) continue;
        const int type = o.categoryDirection;
        if (type >= 56 && type <= 63) continue;
        const bool linkedDoor = o.kind == kMapObjectDoor && o.hasKeyItem() && s_hero.findLinkedItem(o.keyItem);
        if (o.kind != kMapObjectMarkedPlace && !linkedDoor) continue;
        const int cx = p.toX((o.left + o.right) / 2), cy = p.toY((o.top + o.bottom) / 2);
        if (!isShownNearPointer(cx, cy, view)) continue;
        if (linkedDoor) {
            const char* t = messageText(kTextLinkedDoorLabel);
            labels.push_back({cx, cy, t ? t : ""});
            continue;
        }
        const int map = portalDestinationMap(o);
        if (!mapHasName(map)) continue;
        const char* name = s_mapList[map].name;
        std::string label = std::strlen(name) > 6 ? name + 6 : "";
        // No field of the map gives its type, so the map counts as one of type 0: the level range
        // shows on every map, where maps of the types 4-9 would leave it out.
        if ((type < 8 || type > 63) && s_worldMapSearch.neighbourLevelRange) {
            int low = 0, high = 0;
            const int found = s_worldMapSearch.neighbourLevelRange(s_hero.m_mapNumber, label.c_str(), &low, &high);
            // Unreadable world-map tables end the labels of this frame.
            if (found < 0) return labels;
            if (found > 0) {
                char ranged[200];
                std::snprintf(ranged, sizeof ranged, "%s\nLv<c:LTGREEN>%d<n>~<c:LTGREEN>%d<n>", label.c_str(), low, high);
                label = ranged;
                appendPortalRouteLabel(label, map, portalAreaOfObject(o));
                labels.push_back({cx, cy, label});
                // A portal with its level range is the last label of the frame.
                return labels;
            }
        }
        appendPortalRouteLabel(label, map, portalAreaOfObject(o));
        labels.push_back({cx, cy, label});
    }
    return labels;
}

namespace {

// Map objects shown on the minimap (large: the large view's rules).
void drawMapObjects(const MinimapPlacement& p, bool large, int level) {
    // The large view draws its objects at its blend level, which only the alpha blitter
    // weighs; the minimap draws them opaque.
    const int effect = large ? kAlphaEffect : kOpaqueEffect;
    for (int i = 0; i < s_field.activeCount; ++i) {
        const MapObject& o = s_field.mapObjects[s_field.activeList[i]];
        if (o.slot == kNoMapObject) continue;
        if (o.hidden() && !hiddenObjectsShown()) continue;
        const int cx = p.toX((o.left + o.right) / 2), cy = p.toY((o.top + o.bottom) / 2);
        if (o.kind == kMapObjectDoor) {
            if (!isMinimapDoorShown(o)) continue;
            const int step = minimapAnimationStep(s_etcAnim, 6);
            if (large) s_etcAnim.Put(cx, cy, 6, 0, step, 100, 100, effect, level);
            else s_etcAnim.PutAction(cx, cy, 6, 0, step, 100, 100);
            continue;
        }
        if (o.kind != kMapObjectMarkedPlace) continue;
        const int type = o.categoryDirection;
        if (large && ((type >= 16 && type <= 23) || (type >= 48 && type <= 55))) continue;
        const int action = minimapPortalAction(type);
        if (action < 0) continue;
        const int step = minimapAnimationStep(s_etcAnim, action);
        if (action >= 8 && (large || action >= 9)) {
            const int scale = large && action == 11 ? 100 : 75;
            // A quarter smaller, moved by a third of the frame's size to stay on its spot.
            const int shiftX = scale == 75 ? s_etcAnim.getFrameWidth(action, 0, step) / 3 : 0;
            const int shiftY = scale == 75 ? s_etcAnim.getFrameHeight(action, 0, step) / 3 : 0;
            s_etcAnim.Put(cx - shiftX, cy - shiftY, action, 0, step, scale, scale, effect, level);
        } else {
            s_etcAnim.Put(cx, cy, action, 0, step, 100, 100, effect, level);
        }
    }
}

void drawActorMarks(const MinimapPlacement& p, int level, bool shadow) {
    const cActorManager& w = s_actorManager;
    for (int i = 0; i < w.m_activeCount; ++i) {
        const cACTOR& a = s_actors[w.m_activeList[i]];
        if (!isMinimapMarkedActor(a)) continue;
        const int mark = minimapMarkOf(a);
        if (!isMinimapMarkShown(mark, a.m_wKind)) continue;
        const int x = p.toX(a.m_iX), y = p.toY(a.m_iY);
        if (shadow) s_interface2Sprite.PutShadow(x + 1, y + 1, mark + 32, 100, 100, 16);
        s_interface2Sprite.Put(x, y, mark + 32, 100, 100, shadow ? 7 : 10, level);
    }
    // Players of the hero's party, by their slot in it, two pixels up; one who hides (flag
    // 0x4000) is not shown.
    for (int i = 0; i < w.m_activeCount; ++i) {
        const cACTOR& a = s_actors[w.m_activeList[i]];
        if (!isMinimapMarkedActor(a) || a.m_wKind != 0 || (a.m_dwFlags & kHiddenPlayerFlag)) continue;
        const PartyMember* member = findPartyMemberByActorId(a.m_wId);
        const uint16_t slot = member ? partySlotOf(*member) : kPartyNone;
        if (slot >= kPartyMarkSlots) continue;
        s_interfaceSprite.Put(p.toX(a.m_iX), p.toY(a.m_iY) - 2, kPartyMarkFrame + slot, 100, 100, shadow ? 7 : 10, level);
    }
    // The world-entry result names no field as the team display mode, so the minimap stays in
    // its normal mode: party members only.
}

// The small red crosses of the position list (0x121a).
void drawPositionCrosses(const MinimapPlacement& p) {
    const cActorManager& w = s_actorManager;
    for (int i = 0; i < w.m_pingCount && i < kPingPointCount; ++i) {
        const uint32_t v = w.m_pingPoints[i];
        smallCross(0x0000FF, p.toX(static_cast<int>(v & 0xFFFF)), p.toY(static_cast<int>((v >> 16) & 0x7FFF)));
    }
}

// The map point the field control marks (0x125c; -1 none), going back and forth through its
// ten frames: on the minimap at the point with a shadow, on the large view 50 pixels left of
// and 14 above it, struck twice, the second time a pixel further left and up.
void drawMarkedPoint(const MinimapPlacement& p, bool large) {
    const cActorManager& w = s_actorManager;
    if (w.m_minimapTarget[0] == -1 && w.m_minimapTarget[1] == -1) return;
    const int step = (s_frameCounter * 24 / 64) % 18;
    const int frame = step < 10 ? 56 + step : 56 + 19 - step;
    const int x = p.toX(w.m_minimapTarget[0]), y = p.toY(w.m_minimapTarget[1]);
    if (large) {
        s_interface2Sprite.Put(x - 50, y - 14, frame);
        s_interface2Sprite.Put(x - 51, y - 15, frame);
        return;
    }
    s_interface2Sprite.PutShadow(x + 1, y + 1, frame, 100, 100, 16);
    s_interface2Sprite.Put(x, y, frame);
}

void drawMarkedChest(const MinimapPlacement& p) {
    if (const ChestEntry* chest = s_arcaList.find(kMarkedChest)) {
        const int x = p.toX(chest->x), y = p.toY(chest->y);
        s_interface2Sprite.PutShadow(x + 1, y + 1, 81, 100, 100, 16);
        s_interface2Sprite.Put(x, y, 81);
    }
}

// The server's points: the position list, the marked point and the marked chest. No
// observation-mode crosses: the world-entry result names no bit for its observation flag, and
// no actor field is named as the rank value that picks who gets a cross.
void drawServerPoints(const MinimapPlacement& p, bool large) {
    drawPositionCrosses(p);
    drawMarkedPoint(p, large);
    drawMarkedChest(p);
}

void drawHero(const MinimapPlacement& p) {
    int32_t fx = 0, fy = 0;
    s_actorManager.getFocusPoint(&fx, &fy);
    const int x = p.toX(fx), y = p.toY(fy);
    smallCross(0x00FF00, x, y);
    s_etcAnim.PutAction(x, y, 1, 0, minimapAnimationStep(s_etcAnim, 1), 100, 100);
}

// An actor's label: a white text in a black framed box above it, kept inside the screen.
void labelBox(int x, int y, const char* label) {
    cTEXT* t = text();
    if (!t || !label || !label[0]) return;
    const int w = t->GetWidth(label) + 10;
    int cx = x;
    cx = std::min(cx, s_screenWidth - 4 - w / 2);
    cx = std::max(cx, w / 2);
    const int line = std::max(y - 17, 10);
    s_frameBox.DrawFrame({cx - w / 2, line - 5, cx + w / 2, line + 15}, static_cast<uint16_t>(minimapPixel(kBlack)),
                         kOpaque, 0, 0);
    t->PrintCenter(cx, line, kWhite, "%s", label);
}

void spotLabel(const MinimapSpotLabel& label) {
    cTEXT* t = text();
    if (!t || label.text.empty()) return;
    const MinimapSpotBox b = minimapSpotLabelBox(*t, label.x, label.y, label.text.c_str());
    s_frameBox.DrawFrame({b.x0, b.y0, b.x1, b.y1}, static_cast<uint16_t>(minimapPixel(kBlack)), kOpaque, 0, 0);
    t->PrintBox(b.x0 + kSpotTextLeft, b.y0 + kSpotTextTop, b.wrapWidth, b.y1 - b.y0, 0, kWhite, 0, "%s",
                label.text.c_str());
}

void hoverLabels(const MinimapPlacement& p, const MinimapRect& view) {
    const cActorManager& w = s_actorManager;
    for (int i = 0; i < w.m_activeCount; ++i) {
        const cACTOR& a = s_actors[w.m_activeList[i]];
        if (!isMinimapMarkedActor(a)) continue;
        const int x = p.toX(a.m_iX), y = p.toY(a.m_iY);
        if (!isShownNearPointer(x, y, view)) continue;
        const int e = actorLabelEntry(a);
        if (e < 3) continue;
        labelBox(x, y, tableText(kMarkNameTable, e));
    }
    if (const ChestEntry* chest = s_arcaList.find(kMarkedChest)) {
        const int x = p.toX(chest->x), y = p.toY(chest->y);
        if (isShownNearPointer(x, y, view))
            spotLabel({x, y, messageText(kTextChestLabel) ? messageText(kTextChestLabel) : ""});
    }
    for (const MinimapSpotLabel& label : minimapObjectLabels(p, view)) spotLabel(label);
}

void drawImage(const MinimapState& m) {
    const cTGA& img = *s_field.minimap;
    const bool over = m.innerRect.contains(s_mousePos.x, s_mousePos.y);
    bool half = false;
    switch (s_clientConfig.gameOptionChoice) {
        case 1: half = true; break;
        case 2: half = over ? false : true; break;
        case 3: half = over; break;
        default: break;
    }
    if (half) halfImageRect(m.innerRect.x0, m.innerRect.y0, m.viewWidth, m.viewHeight, img.m_pImage16, m.imageOffsetX, m.imageOffsetY);
    else putImageRect(m.innerRect.x0, m.innerRect.y0, m.viewWidth, m.viewHeight, img.m_pImage16, m.imageOffsetX, m.imageOffsetY);
    drawRectOutline(minimapPixel(kBlack), m.innerRect.x0 - 1, m.innerRect.y0 - 1, m.innerRect.x0 + m.viewWidth, m.innerRect.y0 + m.viewHeight, 1);
    // The green marks on the top and left borders: where the window lies on the picture.
    const uint32_t green = minimapPixel(0x00FF00);
    if (img.m_iWidth > m.viewWidth && img.m_iWidth > 0) {
        const int len = m.viewWidth * m.viewWidth / img.m_iWidth;
        const int x = m.innerRect.x0 + m.imageOffsetX * m.viewWidth / img.m_iWidth;
        drawLine(green, x, m.innerRect.y0 - 1, x + len, m.innerRect.y0 - 1);
    }
    if (img.m_iHeight > m.viewHeight && img.m_iHeight > 0) {
        const int len = m.viewHeight * m.viewHeight / img.m_iHeight;
        const int y = m.innerRect.y0 + m.imageOffsetY * m.viewHeight / img.m_iHeight;
        drawLine(green, m.innerRect.x0 - 1, y, m.innerRect.x0 - 1, y + len);
    }
}

void drawStrip(const MinimapState& m) {
    const MinimapRect& f = m.frameRect;
    s_frameBox.DrawFrame({f.x0, f.y0, f.x1, f.y0 + 19}, static_cast<uint16_t>(minimapPixel(kBlack)), kHalf, 0, 0);
    s_minimapSizeButtons.Draw();
    s_minimapPanelButtons.Draw();
    if (cTEXT* t = text(); t && s_pPlayerActor)
        t->Print(m.labelRect.x0, m.labelRect.y0, kWhite, "%d,%d", s_pPlayerActor->m_iX >> 6, s_pPlayerActor->m_iY >> 5);
}

void drawFilterBox(const MinimapState& m) {
    const MinimapRect& r = m.filterRect;
    s_frameBox.DrawFrame({r.x0, r.y0, r.x1, r.y1}, static_cast<uint16_t>(minimapPixel(kBlack)), kOpaque, 0, 0);
    s_minimapQuestFilter.Draw();
}

}  // namespace

void drawLargeMapView() {
    const MinimapState& m = state();
    if (!largeViewDrawn()) return;
    const cTGA& img = *s_field.minimap;
    const int x0 = m.largeX, y0 = m.largeY, x1 = x0 + m.largeWidth, y1 = y0 + m.largeHeight;
    drawRectOutline(minimapPixel(kBlack), x0 - 2, y0 - 2, x1 + 1, y1 + 1, 2);
    setClip(x0, y0, x1, y1);
    blendFillRect(minimapPixel(kBlack), x0, y0, x1 - 1, y1 - 1, 5);
    if (m.largeLevel >= kOpaque) putImageRect(x0, y0, m.largeWidth, m.largeHeight, img.m_pImage16, 0, 0);
    else cDRAW::PutImageAM(x0, y0, img.m_pImage16, m.largeLevel);
    const MinimapPlacement p{x0, y0, 0, 0, img.m_iWidth, img.m_iHeight};
    drawMapObjects(p, true, m.largeLevel);
    drawActorMarks(p, m.largeLevel, false);
    const MinimapRect view{x0, y0, x1 - 1, y1 - 1};
    drawQuestNpcMarkers(p, view);
    drawServerPoints(p, true);
    drawRouteMarkers(p, view);
    if (plat::tickCount() % 1200 < 1000 && s_pPlayerActor) {
        const int job = s_pPlayerActor->m_wJob;
        const int frame = job <= 15 ? job + 1 : job == 16 ? 58 : job == 17 ? 59 : 60;
        s_worldMapSprite.Put(p.toX(s_pPlayerActor->m_iX), p.toY(s_pPlayerActor->m_iY), frame);
    }
    resetClip();
}

void drawMinimap() {
    const MinimapState& m = state();
    // The help window is read beside the map: every other panel hides it.
    if ((s_currentPanel != kPanelNone && s_currentPanel != kPanelHelp) || !m.laidOut()) return;
    drawLargeMapView();
    drawTrackedQuestList();
    const bool usable = minimapPictureShown() != 0;
    if (usable) drawImage(m);
    drawStrip(m);
    if (usable) {
        const MinimapPlacement p = minimapPlacement();
        setClip(m.innerRect.x0, m.innerRect.y0, m.innerRect.x0 + m.viewWidth, m.innerRect.y0 + m.viewHeight);
        const MinimapRect view{m.innerRect.x0, m.innerRect.y0, m.innerRect.x0 + m.viewWidth - 1,
                               m.innerRect.y0 + m.viewHeight - 1};
        drawMapObjects(p, false, kOpaque);
        drawActorMarks(p, kOpaque, true);
        drawRouteMarkers(p, view);
        drawQuestNpcMarkers(p, view);
        drawServerPoints(p, false);
        drawHero(p);
        resetClip();
        if (!m.questFilterShown) hoverLabels(p, view);
    }
    if (m.questFilterShown) drawFilterBox(m);
}
