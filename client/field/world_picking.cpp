// What lies under the mouse: who holds the mouse before the world, the actor under the
// cursor (and a corpse when no living actor is), and the hover report that tells the server
// which actor the player looks at.
#include <cstdint>

#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/actor_overlays.h"
#include "client/field/field_map.h"
#include "client/field/field_messages.h"
#include "client/field/field_object_list.h"
#include "client/field/map_markers.h"
#include "client/field/open_panel.h"
#include "client/field/hero_hooks.h"
#include "client/field/hover_state.h"
#include "client/field/hud_cover_hooks.h"
#include "client/field/view_globals.h"
#include "client/net/agent.h"
#include "client/state/game_mode_state.h"
#include "client/state/hero.h"
#include "client/state/world_input.h"
#include "engine/display/input_device.h"
#include "engine/sprite/animation.h"

namespace {

constexpr uint32_t kHoverReportFrames = 128;
constexpr uint32_t kPickBlockStatus3 = 0x1e00;
constexpr uint32_t kPickBlockStatus4 = 0x2000;
constexpr uint32_t kFlagNotPickedDead = 0x20;
constexpr uint32_t kTargetNoFilter = 0x8, kTargetSelf = 0x10, kTargetNotOwnSide = 0x200;

bool keepsCorpse(const cACTOR& a) { return (a.m_wKind == 2 && a.m_wSummonLike) || a.isSummonedKind(); }

// A dead creature without a kept corpse, or one flagged so, is not picked as a corpse.
bool isUnpickableDead(const cACTOR& a) {
    return (a.m_wKind == 2 && !a.m_wSummonLike && !a.isSummonedKind()) || (a.m_dwFlags & kFlagNotPickedDead);
}

// The actor's current frame as a map rectangle; false when its set has no such frame. The
// frame is drawn at its height percentage on the screen; on the half-size view a screen
// pixel is two map pixels, so the rectangle is doubled back, as the living body's is.
bool currentFrameRect(cACTOR& a, FrameRect* out) {
    cANM_BASE* set = a.getAnimationSet();
    const int scale = a.m_wHeightPct * (s_halfScaleView ? 2 : 1);
    int ok = 0;
    if (auto* anm = dynamic_cast<cANM*>(set))
        ok = anm->GetFrameRect(a.m_iAction, a.m_iDirection, a.m_iFrame, out, scale);
    else if (auto* anmq = dynamic_cast<cANMQ*>(set))
        ok = anmq->GetFrameRect(a.m_iAction, a.m_iDirection, a.m_iFrame, out, scale);
    // A frame without a rectangle is not picked. A second, flipped lookup would come here,
    // but the animation keeps only the one rectangle lookup (its rows and mirroring follow
    // the set's mirror layout), and which row or rectangle a flipped one gives is not known.
    if (!ok) return false;
    out->left += a.m_iX;
    out->right += a.m_iX;
    out->top += a.m_iY;
    out->bottom += a.m_iY;
    return true;
}

}  // namespace

void cActorManager::updateHoverAndClicks() {
    // The tracked-quest list beside the minimap takes a press of the left button before the
    // world; the pointer alone passes through it.
    if ((s_leftPressed || s_leftDown) && questListCoversPoint(s_mousePos.x, s_mousePos.y)) return;
    // The carrot shop takes the mouse over its window, and anywhere while its scroll bar is
    // dragged, before the world.
    if (s_currentPanel == kCarrotShopPanel &&
        (isPointInPanel(s_mousePos.x, s_mousePos.y) || (s_panelHooks.carrotShopDragging && s_panelHooks.carrotShopDragging())))
        return;
    // The drop-clean window covers the world: nothing under it is hovered or clicked.
    if (s_hudCoverHooks.dropCleanWindowOpen && s_hudCoverHooks.dropCleanWindowOpen()) return;
    // The world input's block is the only input lock: the actor record keeps none.
    // A press on the HUD bar is the bar's: the world takes no hover and no click this frame.
    // The pointer merely resting there blocks nothing; the walk's continuation and its stop
    // still run, and every picker and click below waits for its own owner word.
    if (s_hoverOwner == kHoverHudBar && (s_leftPressed || s_leftDown)) return;
    if (s_panActive) return;
    if (!isAnyWindowOpen() && !s_observerView) {
        pickHoveredActor();
        pickHoveredCorpse();
        handleWorldClicks();
    }
    if (s_field.hoverLock == kNoMapObject) {
        int blocked = isAnyWindowOpen();
        s_heroHooks.finishMove();
        // A press on the open panel is the panel's, not a walk.
        if (isPointInPanel(s_mousePos.x, s_mousePos.y)) blocked = 1;
        // The party window's application list lies outside the panel's rectangle.
        if (s_panelHooks.mouseOverPartyWindow && s_panelHooks.mouseOverPartyWindow()) blocked = 1;
        if (s_hoveredActor != 0xffff || s_fieldObjects.selectedFieldObject != 0xffff ||
            s_mapMarkers.hovered != 0xffff)
            blocked = 1;
        // Over the minimap (an empty input box) the press is the minimap's own walk: the
        // ground hidden under it is no walk target.
        if (!isMouseInBox(m_inputBox)) blocked = 1;
        s_heroHooks.updateMouseMove(blocked, s_leftDown);
    }
    if (s_hoveredMapObject == kNoMapObject && s_field.hoverObject != kNoMapObject)
        s_field.hoverObject = s_field.hoverLock = kNoMapObject;
}

void cActorManager::pickHoveredActor() {
    if (!hoverOwnerAllows(kHoverPanelPick)) return;
    s_hoveredActor = 0xffff;
    cACTOR* player = s_pPlayerActor;
    if (isAnythingHovered() || isCtrlHeld() || !player) return;
    if ((player->m_dwStatus[3] & kPickBlockStatus3) || (player->m_dwStatus[4] & kPickBlockStatus4)) return;
    // The minimap's rectangles and the open panel's rectangle keep the mouse from the actors.
    if (isFieldCoveredAt(s_mousePos.x, s_mousePos.y)) return;
    // Of the chat pane only its edge strips: a creature behind its text is hovered.
    if (chatPaneEdgeCoversPoint(s_mousePos.x, s_mousePos.y)) return;

    int taken = 0xffff;
    for (int i = 0; i < m_activeCount; ++i) {
        cACTOR& a = s_actors[m_activeList[i]];
        if (a.m_wId == 0xffff || a.m_wState == kActorPlaceholder) continue;
        // A fading actor of the hero's side is passed over, by the one test the draw fades
        // it by: a unit read into a free slot keeps the resting 0, and is drawn and picked.
        if (a.m_wSide == s_hero.m_side && isVanishing(a.m_wVanishTimer)) continue;
        if (!a.isPointOnBody(s_worldMouseX, s_worldMouseY)) continue;
        if (a.isDead() && (isUnpickableDead(a) || (s_battle.active && taken != 0xffff))) continue;
        taken = a.m_wId;
        if (&a == player) {
            if (a.m_wTransformSkill != 0xffff) break;
            continue;
        }
        // Creatures and NPCs stand in front of characters, summons and the player: the
        // first of them ends the walk.
        if (s_battle.active && a.m_wSide != s_hero.m_side) break;
        if (keepsCorpse(a)) continue;
        if (a.m_wKind != 0 && !(a.m_wMotion >= 280 && a.m_wMotion <= 285)) break;
    }
    s_hoveredActor = static_cast<uint16_t>(taken);

    if (s_itemTargetMode && !(s_itemTargetMode & kTargetNoFilter) && s_hoveredActor != 0xffff) {
        const cACTOR* a = getLiveActor(s_hoveredActor);
        if (!a || (a == player && !(s_itemTargetMode & kTargetSelf)) || a->m_wKind != 0 ||
            ((s_itemTargetMode & kTargetNotOwnSide) && !a->isDead() && a->m_wSide == s_hero.m_side))
            s_hoveredActor = 0xffff;
    }

    if (s_hoveredActor != 0xffff && s_hoveredActor != player->m_wId &&
        static_cast<uint64_t>(static_cast<uint32_t>(s_frameCounter)) >=
            static_cast<uint64_t>(m_lastHoverReport) + kHoverReportFrames) {
        m_lastHoverReport = static_cast<uint32_t>(s_frameCounter);
        s_agent.requestActorState(s_hoveredActor);
    }
}

void cActorManager::pickHoveredCorpse() {
    if (!hoverOwnerAllows(kHoverPanelPick) || isAnythingHovered() || !isMouseInBox(m_inputBox)) return;
    for (int i = 0; i < m_activeCount; ++i) {
        cACTOR& a = s_actors[m_activeList[i]];
        if (a.m_wId == 0xffff || !a.isDead() || isUnpickableDead(a)) continue;
        FrameRect r;
        if (!currentFrameRect(a, &r)) continue;
        if (s_worldMouseX < r.left || s_worldMouseX > r.right || s_worldMouseY < r.top || s_worldMouseY > r.bottom)
            continue;
        s_hoveredActor = a.m_wId;
        if (&a != s_pPlayerActor) break;
    }
}
