#include "client/field/world_draw.h"

#include <algorithm>

#include "client/field/actor.h"
#include "client/field/field_lists.h"
#include "client/field/field_map.h"
#include "client/field/map_object_effects.h"
#include "client/field/sprite_effect_pool.h"
#include "client/field/view_globals.h"
#include "client/state/config_record.h"
#include "engine/core/text_log.h"

DrawEntry s_sortList[kSortListSize] = {{kSortSentinel, 0}};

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

// The cell rows of the depth pass: from `first` up to, not including, `last`.
struct RowRange {
    int first;
    int last;
};

RowRange rowRange(int viewCell, int visible, int margin) {
    RowRange r;
    r.first = std::max(0, viewCell - margin);
    r.last = std::min(viewCell + visible + margin, s_field.height - 1);
    return r;
}

void drawSortedItem(int32_t id) {
    if (id >= kSortActorBase && id < kSortGuardianBase) {
        cACTOR* a = getLiveActor(id - kSortActorBase);
        if (a) a->draw();
        return;
    }
    if (id >= kSortSpriteEffectBase && id < kSortTrapBase) {
        s_spriteEffectPools[1].drawEntry(id - kSortSpriteEffectBase);
        return;
    }
    if (drawFieldListItem(id)) return;
    // not built yet: placed decorations (0-9999, shadow first) are drawn by their owner here.
}

// Draws the sorted items due by `isDue`, starting at `next`; gives the first item not drawn.
template <class Due>
int drawDueItems(int next, int count, Due isDue) {
    while (next < count && isDue(s_sortList[next].key)) drawSortedItem(s_sortList[next++].id);
    return next;
}

}  // namespace

int buildSortList() {
    int count = 0;
    // not built yet: the placements of the sorted band inside s_worldViewRect (objects).
    count = appendCollected(count, s_actorManager.collectDrawEntries(s_collectScratch, kActorCount, s_worldViewRect));
    count = appendCollected(count, collectFieldListsBeforeEffects(s_collectScratch, kActorCount, s_worldViewRect));
    count = appendCollected(count, s_spriteEffectPools[1].collectInView(s_collectScratch, kActorCount, s_worldViewRect));
    count = appendCollected(count, collectFieldListsAfterEffects(s_collectScratch, kActorCount, s_worldViewRect));
    std::sort(s_sortList, s_sortList + count, [](const DrawEntry& a, const DrawEntry& b) { return a.key < b.key; });
    s_sortList[count] = {kSortSentinel, 0};
    return count;
}

void drawSpecialAreas(int level) {
    // not built yet: the triggered special areas of the map-object table (specialList) whose
    // level is at most `level` are outlined and filled at 50 % here.
    (void)level;
}

void drawDepthPass() {
    if (s_halfScaleView) {
        drawDepthPassHalf();
        return;
    }
    const int count = buildSortList();
    // The ground pass keeps the view's cell and the visible cells; they are derived here the
    // same way until it exists.
    const int viewCellY = s_field.viewY >> 5;
    const int visibleRows = s_screenHeight / kCellHeight + 1;
    const RowRange rows = rowRange(viewCellY, visibleRows, 80);
    // not built yet: the flat buildings (sort flag clear) of the cell range, drawn first.
    int next = 0;
    for (int row = rows.first; row < rows.last; ++row) {
        const int centre = row * kCellHeight + kCellHeight / 2;
        next = drawDueItems(next, count, [centre](int32_t key) { return key <= centre; });
        // not built yet: the row's upright building instances (shadows, then images) and
        // building placements; in id mode (jpObjectIdMode) those come before all rows.
    }
    // The numbers of hits on map objects stand over everything the rows drew.
    drawMapObjectEffects();
    // not built yet: the upper band of placements, the companions' and summons' see-through
    // redraws, the second-style map-object markers, every sorted actor's see-through redraw
    // and target marker, the building captions and the ground-item labels.
}

void drawDepthPassHalf() {
    const int count = buildSortList();
    const int viewHalfCellY = s_field.viewHalfY >> 4;
    const int visibleRows = s_screenHeight / (kCellHeight / 2) + 1;
    const RowRange rows = rowRange(viewHalfCellY, visibleRows, 160);
    const int viewHalfY = s_field.viewHalfY;
    int next = 0;
    for (int row = rows.first; row < rows.last; ++row) {
        const int centre = row * 16 - viewHalfY + 8;
        next = drawDueItems(next, count, [centre, viewHalfY](int32_t key) {
            return (static_cast<int64_t>(key) - 2 * static_cast<int64_t>(viewHalfY)) / 2 <= centre;
        });
        // not built yet: the row's upright building instances and building placements.
    }
    drawMapObjectEffects();
    // not built yet: the upper band, the companions' and summons' see-through redraws, every
    // sorted actor's see-through redraw and target marker, the ground-item labels.
}

void resetWorldDraw() {
    s_sortList[0] = {kSortSentinel, 0};
    s_sortOverflowLogged = 0;
}
