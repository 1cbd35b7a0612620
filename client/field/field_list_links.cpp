/*
 * Connects decoded list messages to the field's chests, markers and labels.
 * installFieldListServices stores the handlers in s_fieldListServices; each handler then unpacks
 * its record into a call on the list that owns the data.
 */
#include "client/field/field_list_links.h"

#include "client/field/chest_list.h"
#include "client/field/field_messages.h"
#include "client/field/floating_labels.h"
#include "client/field/map_markers.h"
#include "client/net/messages/field_list_messages.h"

namespace {

// m.count must not exceed kChestListMax, the size of the buffer. The buffer is static, so each
// call overwrites the records of the one before.
void onChestList(const ChestListRecord& m) {
    static ChestRecord records[kChestListMax];
    for (int k = 0; k < m.count; ++k)
        records[k] = {m.chests[k].id, m.chests[k].x, m.chests[k].y, m.chests[k].lockLevel};
    s_arcaList.replaceAll(records, m.count, m.reset);
}

void onChest(const ChestWire& c) {
    // The event chest is announced to everyone as well.
    if (c.id == kChestNoticeId) fieldLog(fieldText(1279), 0xff00);
    s_arcaList.add(c.id, c.x, c.y, c.lockLevel);
}

void onMarker(const MarkerWire& m) { s_mapMarkers.set(m.slot, m.targetMap, m.value, m.x, m.y, m.style); }

// The old markers go first, so an empty list leaves none; the new ones take the same path as a
// single marker.
void onMarkerList(const MarkerListRecord& m) {
    s_mapMarkers.clear();
    for (int k = 0; k < m.count; ++k) onMarker(m.markers[k]);
}

void onMarkerRemoved(uint16_t slot) { s_mapMarkers.remove(slot); }

void onLabel(const LabelWire& l) { s_floatingLabels.set(l.id, l.x, l.y, 0, l.style, l.tall, l.title); }

void onLabelText(const LabelTextRecord& t) { s_floatingLabels.setText(t.id, t.text); }

}  // namespace

void installFieldListServices() {
    FieldListServices& s = s_fieldListServices;
    s.chestList = onChestList;
    s.chest = onChest;
    s.marker = onMarker;
    s.markerList = onMarkerList;
    s.markerRemoved = onMarkerRemoved;
    s.label = onLabel;
    s.labelText = onLabelText;
}
