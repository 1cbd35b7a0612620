#include "client/data/item_track_value.h"

int64_t getItemTrackValue(const ItemInstance& item) {
    if (item.templateIndex() >= kFirstUntrackedTemplate || item.count() == 0) return 0;
    if (!getItemTemplate(item, 0)) return 0;
    const int64_t count = item.count();
    // The value of one piece; the count comes in as the share of a full stack.
    const int64_t value = getItemValue(item, 1);
    const int64_t most = getItemMaxStack(item);
    if (most == 0) return 0;
    if (most == 1) return value / 10;
    return value * (count * 100 / most) / 1000;
}
