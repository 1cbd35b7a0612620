#include "client/field/field_lists.h"

#include "client/field/chest_list.h"
#include "client/field/duel_timer.h"
#include "client/field/field_object_list.h"
#include "client/field/floating_labels.h"
#include "client/field/guardian_posts.h"
#include "client/field/map_markers.h"
#include "client/field/trap_list.h"
#include "client/field/world_draw.h"

void resetFieldLists() {
    s_fieldObjects.clear();
    s_mapMarkers.clear();
    clearTrapInstances();
    s_arcaList.clear();
    s_floatingLabels.clear();
    s_guardianPosts.clear();
    setDuelName(" ");
}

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
    if (id >= kSortTrapBase && id < kSortChestBase) {
        s_trapInstances.drawTrap(id - kSortTrapBase);
        return true;
    }
    if (id >= kSortChestBase && id < kSortLabelBase) {
        s_arcaList.drawChest(id - kSortChestBase);
        return true;
    }
    // not built yet: the guardian posts', signs', markers' and labels' own draws; their
    // sprites (which effect header slots and label frames they use) are not named yet.
    return (id >= kSortGuardianBase && id < kSortSpriteEffectBase) || id >= kSortLabelBase;
}
