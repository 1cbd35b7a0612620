/*
 * Places a chest, a label, a marker and a guardian post around the hero and answers requests for
 * the label's text. Positions are offsets from the hero's last point, worked out when the objects
 * are sent. serveFieldExtras triggers this on attack requests, once per connection, and remembers
 * in a shared map which connections are done.
 */
#include "testkit/test_server_field_extras.h"

#include <map>
#include <memory>

#include "engine/core/byte_order.h"
#include "testkit/field_list_writers.h"
#include "testkit/multi_hit_writers.h"

namespace testkit {

namespace {

// The sums are cut back to 16 bits, so the hero must stand far enough from the map's edge for the
// offset to fit.
MapPoint at(MapPoint hero, FieldExtrasOffset o) {
    return {static_cast<uint16_t>(hero.x + o.dx), static_cast<uint16_t>(hero.y + o.dy)};
}

}  // namespace

bool sendFieldExtras(TestServer& server, int connection, const DemoWorld& world) {
    auto it = server.demoSessions.find(connection);
    if (it == server.demoSessions.end() || !it->second.entered) return false;
    const MapPoint hero = lastHeroPoint(it->second, world);

    const MapPoint chest = at(hero, kExtrasChestAt);
    server.send(connection, makeChest({kExtrasChest, chest.x, chest.y, 0}));

    const MapPoint label = at(hero, kExtrasLabelAt);
    LabelWriter l;
    l.id = kExtrasLabel, l.x = label.x, l.y = label.y, l.title = kExtrasLabelTitle;
    server.send(connection, makeLabel(l));

    const MapPoint marker = at(hero, kExtrasMarkerAt);
    MarkerWriter m;
    m.slot = kExtrasMarker, m.x = marker.x, m.y = marker.y, m.targetMap = kExtrasMarkerMap;
    server.send(connection, makeMarker(m));

    const MapPoint post = at(hero, kExtrasPostAt);
    GuardianPostHead g;
    g.owner = world.join.actorIndex, g.noOwner = 1, g.key = kExtrasPostKey, g.x = post.x, g.y = post.y, g.kind = 0;
    server.send(connection, makeGuardianPost(g, {}));
    return true;
}

void serveFieldExtras(TestServer& server, const DemoWorld& world) {
    // The map is shared so that it lives as long as the handler does, after this function has
    // returned.
    auto sent = std::make_shared<std::map<int, bool>>();
    server.on(0x1025, [world, sent](TestServer& s, const ReceivedFrame& r) {
        bool& done = (*sent)[r.connection];
        // The flag starts as false and takes the result of the send, so an attack before entering
        // does not use up the turn; the next one tries again.
        if (!done) done = sendFieldExtras(s, r.connection, world);
    });
    server.on(0x10bd, [](TestServer& s, const ReceivedFrame& r) {
        // The requested id is the two bytes at offset 6, hence the length test first. Other ids
        // get no answer.
        if (r.plain.size() >= 8 && readU16LE(r.plain.data() + 6) == kExtrasLabel)
            s.send(r.connection, makeLabelText(kExtrasLabel, kExtrasLabelText));
    });
}

}  // namespace testkit
