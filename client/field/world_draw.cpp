#include "client/field/world_draw.h"

#include <algorithm>

#include "client/field/actor.h"
#include "client/field/field_lists.h"
#include "client/field/field_map.h"
#include "client/field/ground_item_hooks.h"
#include "client/field/map_object_draw.h"
#include "client/field/map_object_effects.h"
#include "client/field/object_draw.h"
#include "client/field/sprite_effect_pool.h"
#include "client/field/view_globals.h"
#include "client/state/config_record.h"
#include "client/state/game_mode_state.h"
#include "client/state/hero.h"
#include "engine/core/text_log.h"

DrawEntry s_sortList[kSortListSize] = {{kSortSentinel, 0}};
void (*s_depthPassRecorder)(DepthPassPart part) = nullptr;

namespace {

int s_sortOverflowLogged = 0;

// Room for every actor: a collector fills this first, so that what does not fit in the sort
// list is known and counted instead of silently cut.
DrawEntry s_collectScratch[kActorCount];

// Copies a collector's entries behind the list's last one, as far as there is room.
int appendCollected(int count, int added) {
    const int room = kSortCapacity - count;
    const int taken = std::min(added, room);
    std::copy(s_collectScratch, s_collectScratch + taken, s_sortList + count);
    if (taken < added && !s_sortOverflowLogged) {
        s_sortOverflowLogged = 1;
        writeLog("depth sort: %d items in view, the list holds %d; the rest are not drawn", count + added,
                 kSortCapacity);
    }
    return count + taken;
}

// The cells of the depth pass around the view's cell, `margin` cells beyond what is visible.
CellRange cellRange(int viewCellX, int viewCellY, int visibleCols, int visibleRows, int margin) {
    CellRange r;
    r.firstRow = std::max(0, viewCellY - margin);
    r.lastRow = std::min(viewCellY + visibleRows + margin, s_field.height - 1);
    r.firstCol = std::max(0, viewCellX - margin);
    r.lastCol = std::min(viewCellX + visibleCols + margin, s_field.width - 1);
    return r;
}

void drawSortedItem(int32_t id) {
    if (id >= kSortPlacementBase && id < kSortActorBase) {
        drawPlacement(id - kSortPlacementBase);
        return;
    }
    if (id >= kSortActorBase && id < kSortGuardianBase) {
        cACTOR* a = getLiveActor(id - kSortActorBase);
        if (a) a->draw();
        return;
    }
    if (id >= kSortSpriteEffectBase && id < kSortTrapBase) {
        s_spriteEffectPools[1].drawEntry(id - kSortSpriteEffectBase);
        return;
    }
    drawFieldListItem(id);
}

void recordPart(DepthPassPart part) {
    if (s_depthPassRecorder) s_depthPassRecorder(part);
}

// Draws the sorted items due by `isDue`, starting at `next`; gives the first item not drawn.
template <class Due>
int drawDueItems(int next, int count, Due isDue) {
    if (next < count && isDue(s_sortList[next].key)) recordPart(DepthPassPart::kSorted);
    while (next < count && isDue(s_sortList[next].key)) drawSortedItem(s_sortList[next++].id);
    return next;
}

// The hero's two companions and two summons are redrawn over the scenery, where present.
void drawHeroUnitsSeeThrough() {
    for (int slot = 0; slot < kCompanionSlots; ++slot)
        if (cACTOR* a = s_hero.getCompanionActor(slot)) a->drawSeeThrough();
    for (int slot = 0; slot < kSummonSlots; ++slot)
        if (cACTOR* a = s_hero.getSummonActor(slot)) a->drawSeeThrough();
}

// After the rows: every sorted actor the scenery may cover is redrawn see-through, then its
// target marker goes on top, in the list's order.
void drawSortedActorsOver(int count) {
    for (int i = 0; i < count; ++i) {
        const int32_t id = s_sortList[i].id;
        if (id < kSortActorBase || id >= kSortGuardianBase) continue;
        cACTOR* a = getLiveActor(id - kSortActorBase);
        if (!a) continue;
        if (a->isHiddenFromPlayer()) a->drawSeeThrough();
        a->drawTargetMarker();
    }
}

}  // namespace

int buildSortList() {
    int count = 0;
    count = appendCollected(count, collectPlacements(s_collectScratch, kActorCount, s_worldViewRect));
    count = appendCollected(count, s_actorManager.collectDrawEntries(s_collectScratch, kActorCount, s_worldViewRect));
    count = appendCollected(count, collectFieldListsBeforeEffects(s_collectScratch, kActorCount, s_worldViewRect));
    count = appendCollected(count, s_spriteEffectPools[1].collectInView(s_collectScratch, kActorCount, s_worldViewRect));
    count = appendCollected(count, collectFieldListsAfterEffects(s_collectScratch, kActorCount, s_worldViewRect));
    std::sort(s_sortList, s_sortList + count, [](const DrawEntry& a, const DrawEntry& b) { return a.key < b.key; });
    s_sortList[count] = {kSortSentinel, 0};
    return count;
}

void drawDepthPass() {
    if (s_halfScaleView) {
        drawDepthPassHalf();
        return;
    }
    const int count = buildSortList();
    // The view's cell and the screen's cell counts, as the ground pass set them this frame.
    const CellRange cells = cellRange(s_field.viewCellX, s_field.viewCellY, s_field.visibleCols, s_field.visibleRows, 80);
    recordPart(DepthPassPart::kBuildings);
    drawFlatBuildings(cells);
    const bool idMode = s_field.objects.jpObjectIdMode != 0;
    if (idMode) drawAllBuildings(cells);
    int next = 0;
    for (int row = cells.firstRow; row < cells.lastRow; ++row) {
        const int centre = row * kCellHeight + kCellHeight / 2;
        next = drawDueItems(next, count, [centre](int32_t key) { return key <= centre; });
        recordPart(DepthPassPart::kBuildings);
        if (!idMode) drawRowBuildings(row, cells);
    }
    recordPart(DepthPassPart::kOver);
    // The numbers of hits on map objects stand over everything the rows drew.
    drawMapObjectEffects();
    drawUpperPlacements();
    drawHeroUnitsSeeThrough();
    drawMapObjectMarkers(s_field.viewX, s_field.viewY, s_frameCounter, true);
    drawSortedActorsOver(count);
    drawBuildingCaptions(cells);
    if (s_groundItemHooks.drawLabels) s_groundItemHooks.drawLabels(s_field.viewX, s_field.viewY);
}

void drawDepthPassHalf() {
    const int count = buildSortList();
    // Flat buildings have no half-size form: they are left out here.
    const CellRange cells =
        cellRange(s_field.viewHalfCellX, s_field.viewHalfCellY, s_field.visibleCols, s_field.visibleRows, 160);
    const bool idMode = s_field.objects.jpObjectIdMode != 0;
    recordPart(DepthPassPart::kBuildings);
    if (idMode) drawAllBuildings(cells);
    const int viewHalfY = s_field.viewHalfY;
    int next = 0;
    for (int row = cells.firstRow; row < cells.lastRow; ++row) {
        const int centre = row * 16 - viewHalfY + 8;
        next = drawDueItems(next, count, [centre, viewHalfY](int32_t key) {
            return (static_cast<int64_t>(key) - 2 * static_cast<int64_t>(viewHalfY)) / 2 <= centre;
        });
        recordPart(DepthPassPart::kBuildings);
        if (!idMode) drawRowBuildings(row, cells);
    }
    recordPart(DepthPassPart::kOver);
    drawMapObjectEffects();
    drawUpperPlacements();
    drawHeroUnitsSeeThrough();
    drawSortedActorsOver(count);
    if (s_groundItemHooks.drawLabels) s_groundItemHooks.drawLabels(s_field.viewHalfX, s_field.viewHalfY);
}

void resetWorldDraw() {
    s_sortList[0] = {kSortSentinel, 0};
    s_sortOverflowLogged = 0;
}
