/*
 * Gathers the field's separate lists behind one set of calls for reset, input, tick and drawing.
 * In a frame the collect functions fill the caller's array with entries, and drawFieldListItem
 * later takes an entry's id back to its list. The ids carry the link: each list has its own range,
 * starting at a kSort base.
 */
#include "client/field/field_lists.h"

#include "client/field/chest_list.h"
#include "client/field/duel_timer.h"
#include "client/field/field_object_list.h"
#include "client/field/floating_labels.h"
#include "client/field/guardian_posts.h"
#include "client/field/map_markers.h"
#include "client/field/trap_list.h"
#include "client/field/iso_geometry.h"
#include "client/field/world_draw.h"
#include "platform/clock.h"

void resetFieldLists() {
    s_fieldObjects.clear();
    s_mapMarkers.clear();
    clearTrapInstances();
    s_arcaList.clear();
    // With the labels their click's wait: the first click of the next map asks at once.
    resetFloatingLabels();
    s_guardianPosts.clear();
    setDuelName(" ");
}

// Two clocks are passed on: the duel and the labels run on milliseconds, the field objects on the
// frame counter.
void updateFieldListsInput(uint32_t nowMs, int frameCounter) {
    updateDuel(nowMs);
    s_fieldObjects.update(frameCounter);
    s_mapMarkers.update();
    s_arcaList.updateChests();
    s_floatingLabels.updateLabels(nowMs);
}

void tickFieldLists() {
    tickTrapInstances();
    s_guardianPosts.tick();
}

int collectFieldListsBeforeEffects(DrawEntry* out, int capacity, const IntRect& view) {
    int n = s_guardianPosts.collect(out, capacity, view);
    // Each list writes behind the previous one and gets only the room left: with capacity 100 and
    // 3 posts, the objects start at out + 3 with 97 places. This relies on collect returning the
    // number of entries it wrote.
    n += s_fieldObjects.collect(out + n, capacity - n, view);
    n += s_mapMarkers.collect(out + n, capacity - n, view);
    return n;
}

int collectFieldListsAfterEffects(DrawEntry* out, int capacity, const IntRect& view) {
    int n = s_trapInstances.collectSortEntries(out, capacity, view);
    n += s_arcaList.collect(out + n, capacity - n, view);
    n += s_floatingLabels.collect(out + n, capacity - n, view);
    return n;
}

bool drawFieldListItem(int32_t id) {
    // Subtracting the base gives the list's own index, so kSortTrapBase + 3 draws trap 3. A new
    // list needs a range that overlaps none of these.
    if (id >= kSortTrapBase && id < kSortChestBase) {
        s_trapInstances.drawTrap(id - kSortTrapBase);
        return true;
    }
    if (id >= kSortChestBase && id < kSortLabelBase) {
        s_arcaList.drawChest(id - kSortChestBase);
        return true;
    }
    if (id >= kSortGuardianBase && id < kSortFieldObjectBase) {
        s_guardianPosts.draw(id - kSortGuardianBase);
        return true;
    }
    if (id >= kSortFieldObjectBase && id < kSortMarkerBase) {
        s_fieldObjects.draw(id - kSortFieldObjectBase);
        return true;
    }
    if (id >= kSortMarkerBase && id < kSortSpriteEffectBase) {
        s_mapMarkers.draw(id - kSortMarkerBase);
        return true;
    }
    // This range has no upper end, so it is tested last. An entry past kLabelCapacity draws
    // nothing but still counts as handled.
    if (id >= kSortLabelBase) {
        const int entry = id - kSortLabelBase;
        if (entry < kLabelCapacity) {
            const FloatingLabel& l = s_floatingLabels.entries[entry];
            s_floatingLabels.draw(entry, worldToScreenX(l.x), worldToScreenY(l.y), plat::tickCount());
        }
        return true;
    }
    return false;
}
